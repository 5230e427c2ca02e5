/*
 * Adds one decoded file to a mix at the output's rate. mixInto() first carries out a postponed
 * seek, then moves the position on, then pulls blocks through read(). That takes frames straight
 * from the decoder or, where the rates differ, from a resampler that calls the decoder for its
 * input.
 */
#include "engine/audio/Voice.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace engine::audio {

std::unique_ptr<Voice> Voice::load(const std::string& path) {
    if (auto decoder = Decoder::open(files::read(path).value_or("")))
        return std::make_unique<Voice>(std::move(decoder));
    // Only a relative path counts as one of the game's own assets and reaches the missing-asset
    // listener.
    if (path.empty() || path.starts_with('/')) {
        log("not an mp3 or ogg file : {}", path);
    } else {
        reportMissingAsset(path);
    }
    return nullptr;
}

Voice::Voice(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder)), resampler_(nullptr, src_delete) {
    if (decoder_->rate() == kOutputRate) return;
    const auto pull = [](void* self, float** frames) {
        auto& voice = *static_cast<Voice*>(self);
        *frames = voice.resamplerInput_.data();
        return static_cast<long>(voice.decoder_->read(voice.resamplerInput_));
    };
    int error = 0;
    // The resampler keeps `this`, so a voice must not move in memory.
    resampler_.reset(src_callback_new(pull, SRC_SINC_FASTEST, kChannels, &error, this));
}

double Voice::duration() const {
    return static_cast<double>(decoder_->frameCount()) / static_cast<double>(decoder_->rate());
}

void Voice::seek(double seconds) {
    // NaN fails the comparison and goes to the start, like a negative time.
    position_ = seconds > 0 ? std::min(seconds, duration()) : 0;
    needsSeek_ = true;
}

std::size_t Voice::read(std::span<float> samples) {
    if (!resampler_) return decoder_->read(samples);
    const double ratio = kOutputRate / static_cast<double>(decoder_->rate());
    return std::max(0L, src_callback_read(resampler_.get(), ratio, std::ssize(samples) / kChannels, samples.data()));
}

void Voice::mixInto(std::span<float> samples, float volume) {
    if (paused || hasEnded()) return;
    if (std::exchange(needsSeek_, false)) {
        decoder_->seek(std::llround(position_ * static_cast<double>(decoder_->rate())));
        // Without this, the resampler would still play out input from before the seek.
        if (resampler_) src_reset(resampler_.get());
    }
    // The position moves on even where a damaged file gives nothing, so that every song reaches its end.
    position_ = std::min(duration(), position_ + static_cast<double>(samples.size()) / kChannels / kOutputRate);

    Block block;
    while (samples.size() >= kChannels) {
        // A block holds 1024 samples, so one round mixes at most 512 frames.
        const std::size_t count = kChannels * read(std::span(block).first(std::min(block.size(), samples.size())));
        if (count == 0) break;
        for (std::size_t i = 0; i < count; ++i) samples[i] += block[i] * volume;
        samples = samples.subspan(count);
    }
}

}  // namespace engine::audio
