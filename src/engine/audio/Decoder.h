// Turns an mp3 or ogg file in memory into stereo samples at the file's own rate.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine::audio {

inline constexpr int kChannels = 2;

class Decoder {
public:
    /// Knows the format by its content. Null for anything else, and for a file without sound.
    static std::unique_ptr<Decoder> open(std::string bytes);
    virtual ~Decoder() = default;

    /// Fills interleaved frames and gives their number; 0 at the end.
    virtual std::size_t read(std::span<float> samples) = 0;
    virtual void seek(std::int64_t frame) = 0;

    long rate() const { return rate_; }
    std::int64_t frameCount() const { return frameCount_; }

protected:
    explicit Decoder(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& bytes() const { return bytes_; }
    // The file as the two libraries want to see it.
    std::size_t readBytes(void* into, std::size_t count);
    std::int64_t seekBytes(std::int64_t offset, int whence);

    long rate_ = 0;
    std::int64_t frameCount_ = 0;

private:
    std::string bytes_;
    std::size_t cursor_ = 0;
};

}  // namespace engine::audio
