/*
 * Checks music, effects and the decoder on songs that are mostly encoded in memory, by measuring
 * the sound that comes out. The tests write such a song to a temporary folder and play it, or hand
 * its bytes straight to Decoder::open. listen() moves the sound on by some seconds and gives the
 * level it heard, so the calls build on each other: each starts where the last one stopped. The
 * audio state belongs to the whole process, and the fixture shuts it down after each test.
 */
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <numbers>

#include "engine/audio/Audio.h"
#include "engine/audio/Decoder.h"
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
        // The peak of 16000 out of 32768 is 0.49 of full scale, the level that the tests listen
        // for.
        samples[i] = static_cast<short>(16000 * std::sin(i * 2 * std::numbers::pi * 440 / kRate));
    }
    const std::unique_ptr<lame_global_flags, int (*)(lame_t)> lame(lame_init(), lame_close);
    lame_set_in_samplerate(lame.get(), kRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_VBR(lame.get(), vbr_default);
    // A length guessed from the first frames' bit rate would be wrong here, since silence takes
    // far fewer bits than the tone.
    lame_set_bWriteVbrTag(lame.get(), 0);
    lame_init_params(lame.get());

    std::vector<unsigned char> mp3(samples.size());
    // The 0 as buffer size turns off LAME's own check, so the buffer has to be large enough. It
    // holds 480000 bytes, one per sample, and ten seconds at mp3's highest rate of 320 kbit/s take
    // 400000.
    int size = lame_encode_buffer(lame.get(), samples.data(), nullptr, static_cast<int>(samples.size()), mp3.data(), 0);
    // LAME holds back its last frames until it is flushed; they go behind what is already written.
    size += lame_encode_flush(lame.get(), mp3.data() + size, 0);
    return {mp3.begin(), mp3.begin() + size};
}

/// An ogg of a tone, `frames` long at 44.1 kHz. A last page that claims `lastGranule` frames, when given, still has a
/// sound checksum.
std::string toneOgg(long frames, ogg_int64_t lastGranule = -1, int serial = 7) {
    constexpr long kRate = 44100;
    vorbis_info info;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, kRate, 0.1f);
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    // The serial tells the streams of a chain apart, so songs that are to be joined need different
    // ones.
    ogg_stream_init(&stream, serial);
    vorbis_comment_init(&comment);

    std::string ogg;
    ogg_page page;
    // Moves finished pages into `ogg`. With ogg_stream_pageout as `next` these are the full pages;
    // ogg_stream_flush also gives up one that is partly filled.
    const auto take = [&](int (*next)(ogg_stream_state*, ogg_page*)) {
        while (next(&stream, &page)) {
            if (ogg_page_eos(&page) && lastGranule >= 0) {
                // The granule position is bytes 6 to 13 of the page header, lowest byte first:
                // 44100 is written as 44 AC and six zeros. The checksum covers the header, so it
                // has to be set again or a reader would reject the page.
                for (int i = 0; i < 8; ++i) page.header[6 + i] = static_cast<unsigned char>(lastGranule >> (8 * i));
                ogg_page_checksum_set(&page);
            }
            ogg.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
            ogg.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
        }
    };
    ogg_packet headers[3];
    vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
    // Vorbis wants the sound to begin on a fresh page, so the headers' page is closed here.
    take(ogg_stream_flush);

    // Turns all samples handed in so far into packets and then pages. It has to run after every
    // write, the one of 0 samples included.
    const auto encode = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) ogg_stream_packetin(&stream, &packet);
        }
        take(ogg_stream_pageout);
    };
    for (long done = 0; done < frames;) {
        const int count = static_cast<int>(std::min(frames - done, 4096L));
        float* samples = vorbis_analysis_buffer(&dsp, count)[0];
        // The phase comes from the position in the whole song, so the tone has no jump between
        // chunks of 4096.
        for (int i = 0; i < count; ++i) samples[i] = 0.5f * std::sin((done + i) * 2 * std::numbers::pi * 440 / kRate);
        vorbis_analysis_wrote(&dsp, count);
        done += count;
        encode();
    }
    // Writing 0 samples tells the encoder that the sound is over. It then marks the last packet as
    // the stream's end, which `take` looks for.
    vorbis_analysis_wrote(&dsp, 0);
    encode();
    take(ogg_stream_flush);

    vorbis_comment_clear(&comment);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    // Cleared last, since the encoder's state refers to it.
    vorbis_info_clear(&info);
    return ogg;
}

/// Frames until the decoder gives no more.
std::int64_t framesDecoded(audio::Decoder& decoder) {
    // read() counts frames and not floats, so a full buffer is 4096 of them, with one float for
    // each channel.
    std::vector<float> samples(4096 * audio::kChannels);
    std::int64_t frames = 0;
    while (const std::size_t count = decoder.read(samples)) frames += static_cast<std::int64_t>(count);
    return frames;
}

class Audio : public testing::Test {
protected:
    // Runs before `dir` is destroyed, so playback has ended by the time the song files are
    // removed.
    ~Audio() override { audio::shutDown(); }
    support::TempDir dir;
};

}  // namespace

TEST_F(Audio, AnUntaggedVbrSongHasItsTrueLengthAndSoundsWhereItsPositionSays) {
    // An mp3 under an ogg's name: the kind has to be told from the bytes.
    audio::playMusic(dir.write("misnamed.ogg", toneSong()));
    EXPECT_NEAR(audio::musicDuration(), 10, 0.06);

    // Silence up to 7.95; the next 0.1 seconds cross second 8, where the tone starts. Three more
    // reach 11.05, past the end at 10.
    EXPECT_LT(listen(7.95), 0.01);
    EXPECT_GT(listen(0.1), 0.4);
    listen(3);
    EXPECT_FALSE(audio::isMusicPlaying());

    audio::pauseMusic();
    audio::setMusicPosition(8.5);
    // Paused music is silent and stands still, which is why the position below is 8.5 + 0.1 = 8.6.
    EXPECT_EQ(listen(0.1), 0);
    audio::resumeMusic();
    // A volume above 1 counts as full: the level stays at the tone's own 0.49.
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
    // Effect and music start together on the same file, so their peaks add up, cut off at full
    // scale. The effect paused above must add nothing.
    EXPECT_FLOAT_EQ(listen(0.5), std::min(1.0f, 2 * alone));
}

TEST_F(Audio, AnOggLastsWhereItsSoundEndsWhateverItsLastPageClaims) {
    // 264723 frames: the odd 123 put the end inside a block, where rounding to blocks would show.
    constexpr long kFrames = 6 * 44100 + 123;
    constexpr ogg_int64_t kDay = ogg_int64_t{23} * 3600 * 44100;
    // The same sound, as written and with a last page that claims 23 hours.
    for (const ogg_int64_t claim : {ogg_int64_t{-1}, kDay}) {
        const std::unique_ptr<audio::Decoder> decoder = audio::Decoder::open(toneOgg(kFrames, claim));
        ASSERT_TRUE(decoder) << claim;
        const std::int64_t length = decoder->frameCount();
        // The length given before decoding has to match what decoding then yields, even when the
        // last page lies.
        EXPECT_EQ(framesDecoded(*decoder), length) << claim;
        if (claim < 0) {
            EXPECT_EQ(length, kFrames);
        } else {
            EXPECT_NEAR(length, kFrames, 2048) << "no more than the encoder's last block";
        }
    }

    // In a chain of two songs, each ends where its own sound does, whichever of them lies.
    const struct {
        const char* what;
        std::string bytes;
    } chains[] = {
        {"the last lies", toneOgg(kFrames) + toneOgg(kFrames, kDay, 9)},
        {"the first lies", toneOgg(kFrames, kDay) + toneOgg(kFrames, -1, 9)},
    };
    for (const auto& [what, bytes] : chains) {
        const std::unique_ptr<audio::Decoder> chain = audio::Decoder::open(bytes);
        ASSERT_TRUE(chain) << what;
        EXPECT_EQ(framesDecoded(*chain), chain->frameCount()) << what;
        EXPECT_NEAR(chain->frameCount(), 2 * kFrames, 2048) << what;
    }

    audio::playMusic(dir.write("lying.ogg", toneOgg(kFrames, kDay)));
    EXPECT_NEAR(audio::musicDuration(), 6.0, 0.1);
    // Past the real end at about 6 seconds; a player that believed the page would go on for 23
    // hours.
    listen(6.2);
    EXPECT_FALSE(audio::isMusicPlaying());
}

TEST_F(Audio, AFileThatIsNoSongLeavesNothingLoaded) {
    for (const std::string& bytes : {std::string(), std::string("OggS cut short"), std::string(5000, 'x')}) {
        // A good song goes first in each round, so that anything left of it after the bad one
        // would show. Resuming must not bring it back either.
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
        // The simulated device runs 0.1 % slow, then 0.1 % fast.
        audio::setSilentSinkRate(rate);
        audio::playMusic(dir.write("song", support::silentSong(61)));
        double clock = 0;
        // Uneven frames of 0.03 and 0.01 seconds add up to 60, just short of the 61-second song.
        // Uncorrected, the device would be 0.06 seconds off by then, thirty times what is allowed
        // below.
        for (int frame = 0; frame < 3000; ++frame) clock += audio::steerFrame(frame % 2 ? 0.01 : 0.03);
        EXPECT_NEAR(clock, audio::musicPosition(), 0.002);

        // Carries the song past its end. From then on there is no music to follow, and a frame's
        // time comes back unchanged.
        audio::steerFrame(2);
        EXPECT_EQ(audio::steerFrame(0.02), 0.02);
    }
}
