/*
 * Encodes tracks as MP3 or Ogg Vorbis and drawings as PNG, and writes files and zip archives. The
 * encoders and the renderer build their whole result in memory as Bytes, which the two write
 * functions then put on disk. A library call that reports failure goes through require, which
 * throws, while own ties a C handle to its release function so that it is freed on a throw too.
 * The Ogg path has an order to keep: constructing the encoder emits the headers, write takes the
 * samples, and finish comes once, at the end.
 */
#include "Files.h"

#include <lame/lame.h>
#include <librsvg/rsvg.h>
#include <minizip/zip.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace sound {
namespace {

// The message reads on from "cannot", so `what` is a verb phrase such as "encode a PNG".
void require(bool done, const std::string& what) {
    if (!done) throw std::runtime_error("cannot " + what);
}

// The release function is not called for a null handle, so a result may be wrapped first and
// checked afterwards.
template <class Handle, class Release>
auto own(Handle* handle, Release release) {
    return std::unique_ptr<Handle, Release>(handle, release);
}

void append(Bytes& bytes, const unsigned char* data, std::size_t size) {
    bytes.append(reinterpret_cast<const char*>(data), size);
}

class OggEncoder {
public:
    OggEncoder() {
        constexpr float kQuality = 0.4f;
        vorbis_info_init(&info);
        require(vorbis_encode_init_vbr(&info, 2, kRate, kQuality) == 0, "start the Vorbis encoder");
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, 1);

        vorbis_comment comment;
        vorbis_comment_init(&comment);
        ogg_packet headers[3];
        vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
        for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
        // Flushing forces the headers out even though they do not fill a page; Vorbis needs the
        // audio to begin on a fresh one.
        takePages(ogg_stream_flush);
        vorbis_comment_clear(&comment);
    }
    // The block points at the dsp state and that at the info, so a copy would share their memory
    // and free it twice.
    OggEncoder(const OggEncoder&) = delete;
    ~OggEncoder() {
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_info_clear(&info);
    }

    void write(const float* left, const float* right, int frames) {
        float** buffer = vorbis_analysis_buffer(&dsp, frames);
        std::copy_n(left, frames, buffer[0]);
        std::copy_n(right, frames, buffer[1]);
        encode(frames);
    }

    Bytes finish() {
        // Zero frames mark the end of the stream: the encoder gives up the samples it still holds,
        // and its last packet pushes out the last page. Nothing may be written after this.
        encode(0);
        return bytes;
    }

private:
    void encode(int frames) {
        vorbis_analysis_wrote(&dsp, frames);
        for (ogg_packet packet; vorbis_analysis_blockout(&dsp, &block) == 1;) {
            // The packet can be taken straight from the analysis only because the encoder runs in
            // VBR mode; a managed bitrate would need libvorbis's bitrate calls in between.
            vorbis_analysis(&block, &packet);
            ogg_stream_packetin(&stream, &packet);
        }
        takePages(ogg_stream_pageout);
    }

    // With ogg_stream_pageout a page comes only once enough has gathered, with ogg_stream_flush at
    // once. A page points into the stream's own memory, so it is copied before the next call.
    void takePages(int (*nextPage)(ogg_stream_state*, ogg_page*)) {
        for (ogg_page page; nextPage(&stream, &page);) {
            append(bytes, page.header, page.header_len);
            append(bytes, page.body, page.body_len);
        }
    }

    vorbis_info info;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    Bytes bytes;
};

}  // namespace

Bytes encodeMp3(const Track& track) {
    const auto lame = own(lame_init(), lame_close);
    lame_set_in_samplerate(lame.get(), kRate);
    lame_set_brate(lame.get(), 160);
    require(lame_init_params(lame.get()) == 0, "start the MP3 encoder");

    const int frames = static_cast<int>(track.frames());
    // One second, 44100 frames, gets 55125 + 14400 = 69525 bytes.
    const int room = frames * 5 / 4 + 2 * 7200;  // The encoder's stated worst case, and as much again to flush.
    std::vector<unsigned char> data(room);
    const int body =
        lame_encode_buffer_ieee_float(lame.get(), track.left.data(), track.right.data(), frames, data.data(), room);
    require(body >= 0, "encode an MP3");
    const int tail = lame_encode_flush(lame.get(), data.data() + body, room - body);
    require(tail >= 0, "finish an MP3");
    // The first frame tells a decoder how much delay to cut, so that a click sounds at once.
    lame_get_lametag_frame(lame.get(), data.data(), data.size());
    // The tag overwrites the frame that the encoder had reserved at the front, so the length stays
    // body + tail. It has to wait for the flush, when the totals are known.
    return {data.begin(), data.begin() + body + tail};
}

Bytes encodeOgg(const Track& track) {
    constexpr std::size_t kChunk = 4096;
    OggEncoder encoder;
    for (std::size_t at = 0; at < track.frames(); at += kChunk) {
        encoder.write(&track.left[at], &track.right[at], static_cast<int>(std::min(kChunk, track.frames() - at)));
    }
    return encoder.finish();
}

Bytes renderPng(const std::filesystem::path& svg, int width, int height) {
    const auto drawing = own(rsvg_handle_new_from_file(svg.c_str(), nullptr), g_object_unref);
    require(drawing != nullptr, "read " + svg.string());
    // This format has no transparency and starts out black, so whatever the drawing leaves
    // uncovered is black.
    const auto surface = own(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    const auto canvas = own(cairo_create(surface.get()), cairo_destroy);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    require(rsvg_handle_render_document(drawing.get(), canvas.get(), &viewport, nullptr), "draw " + svg.string());

    Bytes png;
    const auto collect = [](void* target, const unsigned char* data, unsigned size) {
        append(*static_cast<Bytes*>(target), data, size);
        return CAIRO_STATUS_SUCCESS;
    };
    require(cairo_surface_write_to_png_stream(surface.get(), collect, &png) == CAIRO_STATUS_SUCCESS, "encode a PNG");
    return png;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // The flush comes before the check, so that an error in writing the buffered bytes is seen
    // here and not lost when the file closes.
    require((file << bytes).flush().good(), "write " + path.string());
}

void writeZip(const std::filesystem::path& path, const std::map<std::string, Bytes>& entries) {
    std::filesystem::create_directories(path.parent_path());
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    require(zip != nullptr, "create " + path.string());
    zip_fileinfo info{};  // A fixed date keeps the archive the same from build to build.
    info.tmz_date.tm_year = 2020;
    info.tmz_date.tm_mday = 1;
    // Stops at the first entry that fails, but keeps the result instead of throwing, so that the
    // archive is closed first. The map hands the entries over sorted by name, which keeps their
    // order fixed.
    const bool written = std::ranges::all_of(entries, [&](const auto& entry) {
        const auto& [name, bytes] = entry;
        return zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1) ==
                   ZIP_OK &&
               zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
               zipCloseFileInZip(zip) == ZIP_OK;
    });
    require(zipClose(zip, nullptr) == ZIP_OK && written, "write " + path.string());
}

}  // namespace sound
