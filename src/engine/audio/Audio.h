// One song and any number of effects, mp3 or ogg, mixed into the sound device or into a silent sink.
// Main thread only, but for loadMusic(); a relative path names an asset.
#pragma once

#include <memory>
#include <span>
#include <string>

namespace engine::audio {

class Voice;

/// Replaces the song and starts it. A file that is no song leaves nothing loaded.
void playMusic(const std::string& path);
/// Reads and opens a song on any thread, so that starting it costs the main thread next to nothing. Null, and a log
/// line, for a file that is no song.
std::unique_ptr<Voice> loadMusic(const std::string& path);
/// The same for the bytes of that file, when the caller holds them already.
std::unique_ptr<Voice> loadMusic(const std::string& path, std::string bytes);
/// Replaces the song with one that loadMusic() opened, and starts it. Null leaves nothing loaded.
void playMusic(std::unique_ptr<Voice> song);
void stopMusic();
void pauseMusic();
void resumeMusic();
/// Whether a song is loaded.
bool willPlayMusic();
/// False while paused and after the end.
bool isMusicPlaying();
void setMusicVolume(float volume);
float musicVolume();
/// In seconds. The position is that of the sound being heard.
double musicDuration();
double musicPosition();
void setMusicPosition(double seconds);

void playEffect(const std::string& path);
void pauseEffects();
void resumeEffects();

inline constexpr int kOutputRate = 44100;

/// Moves from the silent sink to the sound device. False when there is none, and the game plays on in silence.
bool openDevice();
/// Closes the device and drops every sound.
void shutDown();

/// The director calls this once a frame. It moves the silent sink on by `seconds`, and gives the time that the frame
/// should take so that the sum of frames follows the music.
double steerFrame(double seconds);
/// Makes the silent sink stand in for a device whose clock is off: 1.001 runs 0.1 % fast.
void setSilentSinkRate(double rate);
/// Fills interleaved stereo frames with what comes next, as the device does.
void mix(std::span<float> samples);

}  // namespace engine::audio
