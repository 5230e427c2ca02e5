/*
 * Mixes a song and effects into float samples, and stretches or shortens the game's frames so that
 * their sum follows the song. All state sits in one mixer reached through Locked, because the
 * sound device calls mix() on its own thread while the game changes the voices. With a device,
 * mix() moves the voices on; without one, steerFrame() does so by seeking. openDevice() switches
 * to the device, and shutDown() goes back to silence with the mixer's settings at their defaults.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/audio/Voice.h"
#include "engine/core/Immortal.h"
#include "engine/core/Log.h"

namespace engine::audio {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBufferFrames = 512;
// 512 / 44100, about 11.6 ms.
constexpr double kBufferSeconds = static_cast<double>(kBufferFrames) / kOutputRate;

struct Mixer {
    std::unique_ptr<Voice> music;
    std::vector<std::unique_ptr<Voice>> effects;
    float musicVolume = 1;

    SDL_AudioDeviceID device = 0;
    Clock::time_point lastMix;
    double silentSinkRate = 1;

    double startedAt = 0;  ///< Where the music last began, resumed or was put.
    double followed = 0;   ///< That, plus the frame times handed out since.

    bool isMusicPlaying() const { return music && !music->paused && !music->hasEnded(); }
    // Needed after every jump or restart of the music, or steerFrame() would take the jump for an
    // error and make the frames chase it.
    void anchor() { startedAt = followed = music->position(); }

    /// The device plays one buffer while the next waits, so what is heard trails the mix by one to two buffers.
    double heardPosition() const {
        if (!music) return 0;
        if (!device || !isMusicPlaying()) return music->position();
        const double sinceMix = std::chrono::duration<double>(Clock::now() - lastMix).count();
        // With the mix at 10 s and last called 5 ms ago, about 9.982 s is heard. The lower bound
        // hides the buffers that were filled before the music began or was moved; the upper one
        // stops the estimate from running past the mix when the device calls late.
        return std::clamp(music->position() - 2 * kBufferSeconds + sinceMix, startedAt, music->position());
    }

    template <class Function>
    void advanceVoices(Function advance) {
        if (music) advance(*music, musicVolume);
        for (const auto& effect : effects) advance(*effect, 1.0f);
    }
};

/// The mixer, for as long as this lives, against the device's thread.
class Locked {
public:
    Mixer* operator->() const { return &shared_.mixer; }
    Mixer& operator*() const { return shared_.mixer; }

private:
    struct Shared {
        std::mutex mutex;
        Mixer mixer;
    };

    // The mutex is not recursive: while one Locked lives, the same thread must not make another or
    // call a function here that does. A temporary, as in Locked()->music, holds it to the end of
    // the full expression.
    Shared& shared_ = immortal<Shared>();
    std::lock_guard<std::mutex> lock_{shared_.mutex};
};

/// What to add to a frame when the frames so far lie `error` seconds behind the music.
double correction(double error, double frameSeconds) {
    constexpr double kRoundingNoise = 1e-6;
    constexpr double kJitter = 0.05;     // The device's calls come about this unevenly.
    constexpr double kGentleGain = 2;    // Per second.
    constexpr double kCatchUpGain = 15;  // After an underrun or a stall.

    if (std::abs(error) < kRoundingNoise) return 0;
    const double gain = std::abs(error) < kJitter ? kGentleGain : kCatchUpGain;
    // At 1/60 s a frame, an error of 0.02 s adds about 0.0007 s, and one of 0.2 s adds 0.05 s. The
    // min keeps a long frame from overshooting the music, and the max keeps a frame from becoming
    // negative, so game time may stand still but does not run back.
    return std::max(error * std::min(1.0, gain * frameSeconds), -frameSeconds);
}

void pauseEffects(bool paused) {
    const Locked mixer;
    for (const auto& effect : mixer->effects) effect->paused = paused;
}

}  // namespace

void playMusic(const std::string& path) {
    playMusic(Voice::load(path));
}

std::unique_ptr<Voice> loadMusic(const std::string& path) {
    return Voice::load(path);
}

std::unique_ptr<Voice> loadMusic(const std::string& path, std::string bytes) {
    if (auto decoder = Decoder::open(std::move(bytes))) return std::make_unique<Voice>(std::move(decoder));
    log("not an mp3 or ogg file : {}", path);
    return nullptr;
}

void playMusic(std::unique_ptr<Voice> song) {
    // The song it replaces goes once the mixer is free again.
    const Locked mixer;
    mixer->music.swap(song);
    if (mixer->music) mixer->anchor();
}

void stopMusic() {
    Locked()->music.reset();
}

void pauseMusic() {
    if (const Locked mixer; mixer->music) mixer->music->paused = true;
}

void resumeMusic() {
    // Anchors only if the song really was paused, so a needless call leaves the steering
    // undisturbed.
    if (const Locked mixer; mixer->music && std::exchange(mixer->music->paused, false)) mixer->anchor();
}

bool willPlayMusic() {
    return Locked()->music != nullptr;
}

bool isMusicPlaying() {
    return Locked()->isMusicPlaying();
}

void setMusicVolume(float volume) {
    // Written so that NaN fails the comparison and gives 0, as negative volumes do.
    Locked()->musicVolume = volume > 0 ? std::min(volume, 1.0f) : 0;
}

float musicVolume() {
    return Locked()->musicVolume;
}

double musicDuration() {
    const Locked mixer;
    return mixer->music ? mixer->music->duration() : 0;
}

double musicPosition() {
    return Locked()->heardPosition();
}

void setMusicPosition(double seconds) {
    const Locked mixer;
    if (!mixer->music) return;
    mixer->music->seek(seconds);
    mixer->anchor();
}

void playEffect(const std::string& path) {
    // Loaded before the lock is taken, so that reading the file does not hold up the device's
    // thread.
    auto effect = Voice::load(path);
    const Locked mixer;
    // Effects that have ended stay in the list until the next one is played.
    std::erase_if(mixer->effects, [](const auto& earlier) { return earlier->hasEnded(); });
    if (effect) mixer->effects.push_back(std::move(effect));
}

void pauseEffects() {
    pauseEffects(true);
}

void resumeEffects() {
    pauseEffects(false);
}

void mix(std::span<float> samples) {
    // SDL expects the call-back to fill the whole buffer, so silence has to be written even when
    // no voice plays.
    std::ranges::fill(samples, 0.0f);
    const Locked mixer;
    mixer->lastMix = Clock::now();
    mixer->advanceVoices([&](Voice& voice, float volume) { voice.mixInto(samples, volume); });
    // Voices that each stay within range can add up to more than 1.
    for (float& sample : samples) sample = std::clamp(sample, -1.0f, 1.0f);
}

double steerFrame(double seconds) {
    const Locked mixer;
    if (!mixer->device) {
        mixer->advanceVoices([&](Voice& voice, float) {
            if (!voice.paused) voice.seek(voice.position() + seconds * mixer->silentSinkRate);
        });
    }
    if (!mixer->isMusicPlaying()) return seconds;

    // The error is measured at the end of this frame, as if it had its plain length. `followed`
    // then takes the corrected length, so the next frame sees only what remains.
    seconds += correction(mixer->heardPosition() - (mixer->followed + seconds), seconds);
    mixer->followed += seconds;
    return seconds;
}

void setSilentSinkRate(double rate) {
    Locked()->silentSinkRate = rate;
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("no sound : {}", SDL_GetError());
        return false;
    }
    // SDL's own silent driver does not keep real time; ours does.
    const bool isDummy = std::string_view(SDL_GetCurrentAudioDriver()) == "dummy";
    const SDL_AudioSpec format{.freq = kOutputRate,
                               .format = AUDIO_F32SYS,
                               .channels = kChannels,
                               .samples = kBufferFrames,
                               .callback = [](void*, Uint8* stream, int bytes) {
                                   // SDL counts bytes: 512 stereo frames of 4-byte floats are 4096
                                   // bytes, or 1024 samples.
                                   mix({reinterpret_cast<float*>(stream), bytes / sizeof(float)});
                               }};
    // Allowing no changes makes SDL convert for the hardware, so mix() can count on this format.
    const SDL_AudioDeviceID device = isDummy ? 0 : SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
    if (!device) {
        log("no sound device : {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused. Storing it before the start makes steerFrame() stop moving the
    // voices before mix() takes over.
    Locked()->device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void shutDown() {
    // The lock is released once the device has been read. Closing waits for a running call-back,
    // and that call-back may itself be waiting for the lock in mix(), so holding it here would
    // deadlock.
    if (const SDL_AudioDeviceID device = Locked()->device) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    *Locked() = {};
}

}  // namespace engine::audio
