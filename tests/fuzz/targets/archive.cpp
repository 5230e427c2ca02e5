// A beatmap set's archive, damaged in any way: the archive functions' listing, texts, pictures and song copy, then the
// library's scan of a songs folder that holds it, the schedule and notes of each beatmap that the scan finds, the
// set's way through the list cache, and its song through the decoders as the player reads it.
//
// An input that does not begin as a zip archive lists entries instead, each after a line "==> name", so that sets of
// any shape come about: those entries make the archive, and the ones with a safe name make a set folder as well.
#include "Library.h"
#include "Target.h"
#include "common/CommonFunc.h"
#include "engine/audio/Decoder.h"
#include "engine/scene/Sprite.h"
#include "library/SetFiles.h"
#include "support/base/Zip.h"

namespace {

constexpr std::string_view kEntryMark = "==> ";

std::vector<support::ZipEntry> entriesOf(std::string_view text) {
    std::vector<support::ZipEntry> entries;
    for (std::size_t at = text.find(kEntryMark); at != std::string_view::npos;) {
        const std::size_t nameStart = at + kEntryMark.size();
        const std::size_t nameEnd = std::min(text.find('\n', nameStart), text.size());
        const std::size_t next = text.find(std::string("\n") + std::string(kEntryMark), nameEnd);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        const std::size_t bytesStart = std::min(nameEnd + 1, end);
        entries.push_back({std::string(text.substr(nameStart, nameEnd - nameStart)),
                           std::string(text.substr(bytesStart, end - bytesStart))});
        at = next == std::string_view::npos ? next : next + 1;
    }
    return entries;
}

/// A name that stays inside the set folder when it is written there.
bool isSafe(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\0') != std::string::npos) return false;
    for (const auto& part : std::filesystem::path(name)) {
        if (part == ".." || part == ".") return false;
    }
    return true;
}

/// Reads the song's start, then seeks near its end and reads on until it ends, as the player does.
void playSong(std::string bytes) {
    constexpr std::size_t kMostReads = 64;
    const std::unique_ptr<engine::audio::Decoder> decoder = engine::audio::Decoder::open(std::move(bytes));
    if (!decoder) return;
    std::vector<float> samples(1024 * engine::audio::kChannels);
    for (std::size_t i = 0; i < kMostReads && decoder->read(samples) > 0; ++i) {
    }
    decoder->seek(std::max<std::int64_t>(0, decoder->frameCount() - 4096));
    for (std::size_t i = 0; i < kMostReads && decoder->read(samples) > 0; ++i) {
    }
}

void makeSets(const fuzz::SongsFolder& folder, std::string_view bytes) {
    const std::string archive = folder.songs() + "set.osz";
    if (bytes.starts_with("PK")) {
        support::writeFile(archive, bytes);
        return;
    }
    const std::vector<support::ZipEntry> entries = entriesOf(bytes);
    try {
        support::writeZip(archive, entries);
        for (const support::ZipEntry& entry : entries) {
            if (isSafe(entry.name)) support::writeFile(folder.songs() + "folder/" + entry.name, entry.bytes);
        }
    } catch (const std::exception&) {
        // Names that the file system refuses, such as one that is a file and a folder at once, leave what was made.
    }
}

}  // namespace

FUZZ_TARGET(archive) {
    const fuzz::SongsFolder folder;
    makeSets(folder, bytes);
    const std::string archive = folder.songs() + "set.osz";
    const std::string copy = folder.songs() + "song.mp3";

    for (const std::string& entry : CommonFunc::getZipDataList(folder.songs(), "set.osz")) {
        CommonFunc::getZipDataTxt(archive, entry, EntryKind::Beatmap);
        if (entry.ends_with(".png") || entry.ends_with(".jpg")) {
            const engine::Ref<engine::Sprite> picture = CommonFunc::getZipDataSprite(archive, entry);
        }
        CommonFunc::getZipDataCreateBinary(archive, entry, copy);
    }
    std::filesystem::remove(copy);

    const FolderParsingLayer::Rows sets = folder.scan();
    fuzz::checkCacheKeeps(folder, sets);
    for (const MusicInfo& set : sets) {
        SetFiles files(set.fileInfo);
        files.readPicture(set.background);
        playSong(files.read(files.songOf(set), EntryKind::Song));
        fuzz::planEveryBeatmap(set, bytes.size());
    }
}
