/*
 * Decodes a whole mp3 or Ogg Vorbis file from memory into interleaved stereo floats. open() picks
 * a subclass by the first bytes, and its constructor lets the library read through readBytes() and
 * seekBytes(), which share one cursor in the base class. The constructor reports through the rate
 * and frame count alone: a failure leaves numbers that open() turns down. After that, read() goes
 * on from where the last read() or seek() left the library.
 */
#include "engine/audio/Decoder.h"

#include <mpg123.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace engine::audio {
namespace {

constexpr long kLowestRate = 4000, kHighestRate = 384000;
constexpr long kLongestSeconds = 24 * 3600;
/// An mp3 frame borrows bits from earlier ones. At low bit rates a seek must decode this many first, or it stutters.
constexpr long kReservoirFrames = 16;

class Mp3Decoder final : public Decoder {
public:
    explicit Mp3Decoder(std::string bytes) : Decoder(std::move(bytes)) {
        mpg123_handle* mp3 = handle_.get();
        if (!mp3) return;
        // Forced float and stereo let read() hand the library's output on as it is, a mono file
        // included.
        mpg123_param(mp3, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT | MPG123_FORCE_STEREO, 0);
        mpg123_param(mp3, MPG123_PREFRAMES, kReservoirFrames, 0);
        // The handle keeps `this` for its callbacks, so the decoder must stay at one address while
        // the handle lives.
        mpg123_replace_reader_handle(
            mp3,
            [](void* self, void* into, std::size_t count) {
                return static_cast<ssize_t>(static_cast<Mp3Decoder*>(self)->readBytes(into, count));
            },
            [](void* self, off_t offset, int whence) -> off_t {
                return static_cast<Mp3Decoder*>(self)->seekBytes(offset, whence);
            },
            nullptr);

        // Only a scan gives the true length of a VBR file that has no length tag.
        int channels = 0, encoding = 0;
        // The steps depend on each other in this order. The first to fail leaves the frame count
        // at 0.
        if (mpg123_open_handle(mp3, this) == MPG123_OK && mpg123_scan(mp3) == MPG123_OK &&
            mpg123_getformat(mp3, &rate_, &channels, &encoding) == MPG123_OK && encoding == MPG123_ENC_FLOAT_32) {
            frameCount_ = mpg123_length(mp3);
        }
    }

    std::size_t read(std::span<float> samples) override {
        std::size_t bytes = 0;
        // A format notice can come without samples. Taken for the end, it would stop the sound
        // early, so the read is repeated.
        while (mpg123_read(handle_.get(), samples.data(), samples.size_bytes(), &bytes) == MPG123_NEW_FORMAT &&
               !bytes) {
        }
        // From bytes to frames: 4096 bytes / (4 * 2) = 512.
        return bytes / (sizeof(float) * kChannels);
    }

    void seek(std::int64_t frame) override { mpg123_seek(handle_.get(), frame, SEEK_SET); }

private:
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle_{mpg123_new(nullptr, nullptr), mpg123_delete};
};

class OggDecoder final : public Decoder {
public:
    explicit OggDecoder(std::string bytes) : Decoder(std::move(bytes)) {
        const ov_callbacks callbacks{
            [](void* into, std::size_t size, std::size_t count, void* self) {
                // As with fread, the result counts whole items, not bytes.
                return static_cast<OggDecoder*>(self)->readBytes(into, size * count) / size;
            },
            [](void* self, ogg_int64_t offset, int whence) {
                // The library expects fseek's 0 or -1, while seekBytes() gives the new position.
                return static_cast<OggDecoder*>(self)->seekBytes(offset, whence) < 0 ? -1 : 0;
            },
            nullptr, [](void* self) -> long { return static_cast<OggDecoder*>(self)->seekBytes(0, SEEK_CUR); }};
        isOpen_ = ov_open_callbacks(this, &file_, nullptr, 0, callbacks) == 0;
        if (!isOpen_) return;
        rate_ = ov_info(&file_, -1)->rate;
        // The library reads each link's length off the granule of its last page, which a file may set as it likes. A
        // claim beyond what the packets give is cut back to them: there the sound ends.
        for (int link = 0; link < ov_streams(&file_); ++link) {
            const ogg_int64_t claimed = ov_pcm_total(&file_, link);
            if (claimed < 0) {
                // An error code replaces the sum so far, and open() refuses the file for its
                // negative count.
                frameCount_ = claimed;
                return;
            }
            // A link that claims 1000000 frames but has packets for 44100 adds 44100. A smaller
            // claim stands, as the last page may trim the final block.
            frameCount_ += std::min<std::int64_t>(claimed, framesInPackets(link));
        }
    }

    ~OggDecoder() override {
        // A failed open has already cleaned up after itself, so only an open file is cleared.
        if (isOpen_) ov_clear(&file_);
    }

    std::size_t read(std::span<float> samples) override {
        float** planes = nullptr;
        long frames = OV_HOLE;
        while (frames == OV_HOLE) {
            // A hole is a gap in the data with sound perhaps still to come, so it is skipped.
            // Other errors end the sound below.
            frames = ov_read_float(&file_, &planes, static_cast<int>(samples.size() / kChannels), nullptr);
        }
        if (frames <= 0) return 0;

        // A mono file gives its one plane to both sides. The channel count is asked for after the
        // read, since it can differ between links.
        const float* right = planes[ov_info(&file_, -1)->channels > 1 ? 1 : 0];
        for (long i = 0; i < frames; ++i) {
            samples[i * kChannels] = planes[0][i];
            samples[i * kChannels + 1] = right[i];
        }
        return static_cast<std::size_t>(frames);
    }

    void seek(std::int64_t frame) override { ov_pcm_seek(&file_, frame); }

private:
    /// The frames that the audio packets of one link decode to: each after the first gives a quarter of its own block
    /// and a quarter of the one before. The link runs from where it begins to its last page, or to the next link.
    std::int64_t framesInPackets(int link) {
        constexpr std::size_t kChunk = 64 * 1024;
        vorbis_info* info = ov_info(&file_, link);
        const long serial = file_.serialnos[link];
        // substr() throws for a start beyond the end, hence the cap. At the cap the data is empty
        // and the count is 0.
        const std::string_view data =
            std::string_view(bytes()).substr(std::min(static_cast<std::size_t>(file_.offsets[link]), bytes().size()));

        ogg_sync_state sync;
        ogg_stream_state stream;
        ogg_sync_init(&sync);
        ogg_stream_init(&stream, static_cast<int>(serial));
        std::int64_t frames = 0;
        // Not positive until an audio packet has been seen. The first one only gives the next
        // something to overlap with.
        long previous = -1;
        for (std::size_t fed = 0;;) {
            ogg_page page;
            // 0 asks for more data, a negative result means bytes were skipped to find a page
            // again, and a positive one is a page.
            const int found = ogg_sync_pageout(&sync, &page);
            if (found == 0) {
                if (fed == data.size()) break;
                const std::size_t count = std::min(kChunk, data.size() - fed);
                char* into = ogg_sync_buffer(&sync, static_cast<long>(count));
                if (!into) break;
                std::memcpy(into, data.data() + fed, count);
                ogg_sync_wrote(&sync, static_cast<long>(count));
                fed += count;
                continue;
            }
            if (found < 0) continue;
            // The opening pages of a link all come before its audio, so one that follows audio
            // belongs to the next link.
            if (ogg_page_bos(&page) && previous > 0) break;
            if (ogg_page_serialno(&page) != serial || ogg_stream_pagein(&stream, &page) != 0) continue;
            ogg_packet packet;
            for (int step; (step = ogg_stream_packetout(&stream, &packet)) != 0;) {
                // Header packets give a negative size here and, like gaps, add nothing.
                const long block = step > 0 ? vorbis_packet_blocksize(info, &packet) : -1;
                if (block <= 0) continue;
                // Blocks of 256, 2048 and 2048 give 0, then 2304 / 4 = 576, then 4096 / 4 = 1024:
                // 1600 frames.
                if (previous > 0) frames += (previous + block) / 4;
                previous = block;
            }
            if (ogg_page_eos(&page)) break;
        }
        ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
        return frames;
    }

    OggVorbis_File file_{};
    bool isOpen_ = false;
};

}  // namespace

std::unique_ptr<Decoder> Decoder::open(std::string bytes) {
    std::unique_ptr<Decoder> decoder;
    if (bytes.starts_with("OggS")) {
        decoder = std::make_unique<OggDecoder>(std::move(bytes));
    } else {
        // Tags may stand before the first mp3 frame, so there is no one signature to look for.
        // Whatever is not Ogg is tried as mp3.
        decoder = std::make_unique<Mp3Decoder>(std::move(bytes));
    }
    // The rate is checked first, which keeps the divisor from being 0. At 44100 Hz the length
    // check refuses 86400 * 44100 = 3810240000 frames and more.
    const bool plausible = decoder->rate() >= kLowestRate && decoder->rate() <= kHighestRate &&
                           decoder->frameCount() > 0 && decoder->frameCount() / decoder->rate() < kLongestSeconds;
    return plausible ? std::move(decoder) : nullptr;
}

std::size_t Decoder::readBytes(void* into, std::size_t count) {
    // copy() stops at the end of the bytes and throws for a start beyond it; seekBytes() keeps the
    // cursor within the size.
    const std::size_t copied = bytes_.copy(static_cast<char*>(into), count, cursor_);
    cursor_ += copied;
    return copied;
}

std::int64_t Decoder::seekBytes(std::int64_t offset, int whence) {
    const std::int64_t size = std::ssize(bytes_);
    const std::int64_t origin = whence == SEEK_SET ? 0 : whence == SEEK_END ? size : static_cast<std::int64_t>(cursor_);
    // Compared this way, a huge offset cannot overflow the sum. With 100 bytes and the cursor at
    // 40, -40 to 60 pass, while 61 gives -1 and leaves the cursor alone.
    if (offset < -origin || offset > size - origin) return -1;
    cursor_ = static_cast<std::size_t>(origin + offset);
    return origin + offset;
}

}  // namespace engine::audio
