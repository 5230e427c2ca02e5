// One song or effect on its way to the output, at the output's rate.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/Decoder.h"

struct SRC_STATE_tag;

namespace engine::audio {

class Voice {
public:
    /// Null, and a log line, for a file that is no sound.
    static std::unique_ptr<Voice> load(const std::string& path);
    explicit Voice(std::unique_ptr<Decoder> decoder);

    /// Adds the next frames to `samples`.
    void mixInto(std::span<float> samples, float volume);
    /// Costs nothing until the next mix, so the silent sink moves a voice on with it.
    void seek(double seconds);

    /// In seconds, like the duration: where the next mix begins.
    double position() const { return position_; }
    double duration() const;
    bool hasEnded() const { return position_ >= duration(); }

    bool paused = false;

private:
    using Block = std::array<float, 1024>;

    std::size_t read(std::span<float> samples);

    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<SRC_STATE_tag, SRC_STATE_tag* (*)(SRC_STATE_tag*)> resampler_;  ///< Null when the rates agree.
    Block resamplerInput_{};
    double position_ = 0;
    bool needsSeek_ = false;
};

}  // namespace engine::audio
