#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <numbers>

#include "engine/audio/Audio.h"
#include "engine/files/ZipArchive.h"
#include "support/base/Song.h"
#include "support/base/TempDir.h"
#include "support/engine/Listen.h"

using namespace engine;
using support::listen;

namespace {

/// A VBR mp3 without a length tag, at 48 kHz: ten seconds of silence but for a tone from second 8 to 9.
std::string toneSong() {
    constexpr int kRate = 48000;
    std::vector<short> samples(10 * kRate);
    for (int i = 8 * kRate; i < 9 * kRate; ++i) {
        samples[i] = static_cast<short>(16000 * std::sin(i * 2 * std::numbers::pi * 440 / kRate));
    }
    const std::unique_ptr<lame_global_flags, int (*)(lame_t)> lame(lame_init(), lame_close);
    lame_set_in_samplerate(lame.get(), kRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_VBR(lame.get(), vbr_default);
    lame_set_bWriteVbrTag(lame.get(), 0);
    lame_init_params(lame.get());

    std::vector<unsigned char> mp3(samples.size());
    int size = lame_encode_buffer(lame.get(), samples.data(), nullptr, static_cast<int>(samples.size()), mp3.data(), 0);
    size += lame_encode_flush(lame.get(), mp3.data() + size, 0);
    return {mp3.begin(), mp3.begin() + size};
}

class Audio : public testing::Test {
protected:
    ~Audio() override { audio::shutDown(); }
    support::TempDir dir;
};

}  // namespace

TEST_F(Audio, AnUntaggedVbrSongHasItsTrueLengthAndSoundsWhereItsPositionSays) {
    audio::playMusic(dir.write("misnamed.ogg", toneSong()));
    EXPECT_NEAR(audio::musicDuration(), 10, 0.06);

    EXPECT_LT(listen(7.95), 0.01);
    EXPECT_GT(listen(0.1), 0.4);
    listen(3);
    EXPECT_FALSE(audio::isMusicPlaying());

    audio::pauseMusic();
    audio::setMusicPosition(8.5);
    EXPECT_EQ(listen(0.1), 0);
    audio::resumeMusic();
    audio::setMusicVolume(7);
    EXPECT_NEAR(listen(0.1), 0.49, 0.05);
    EXPECT_NEAR(audio::musicPosition(), 8.6, 1e-6);
}

TEST_F(Audio, OggPlaysAndEffectsOverlap) {
    ZipArchive starter("server/starter.osz");
    const auto song = std::ranges::find_if(starter.entries(), [](auto& name) { return name.ends_with(".ogg"); });
    ASSERT_NE(song, starter.entries().end());
    const auto path = dir.write("song", starter.read(*song).value());

    audio::playEffect(path);
    const float alone = listen(0.5);
    ASSERT_GT(alone, 0.01);
    audio::pauseEffects();
    EXPECT_EQ(listen(0.1), 0);

    audio::playEffect(path);
    audio::playMusic(path);
    EXPECT_GT(audio::musicDuration(), 120);
    EXPECT_FLOAT_EQ(listen(0.5), std::min(1.0f, 2 * alone));
}

TEST_F(Audio, AFileThatIsNoSongLeavesNothingLoaded) {
    for (const std::string& bytes : {std::string(), std::string("OggS cut short"), std::string(5000, 'x')}) {
        audio::playMusic(dir.write("good", support::silentSong(1)));
        ASSERT_TRUE(audio::willPlayMusic());
        audio::playMusic(dir.write("bad", bytes));
        audio::resumeMusic();
        EXPECT_FALSE(audio::willPlayMusic());
        EXPECT_EQ(audio::musicDuration(), 0);
    }
}

TEST_F(Audio, FrameTimeFollowsADeviceThatRunsOffAndGoesOnAfterTheSong) {
    for (const double rate : {0.999, 1.001}) {
        audio::setSilentSinkRate(rate);
        audio::playMusic(dir.write("song", support::silentSong(61)));
        double clock = 0;
        for (int frame = 0; frame < 3000; ++frame) clock += audio::steerFrame(frame % 2 ? 0.01 : 0.03);
        EXPECT_NEAR(clock, audio::musicPosition(), 0.002);

        audio::steerFrame(2);
        EXPECT_EQ(audio::steerFrame(0.02), 0.02);
    }
}
