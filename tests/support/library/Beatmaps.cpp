/*
 * Writes beatmap text, one-colour pictures and whole sets into a temporary songs folder, and lists
 * them through the game's own folder parser. A Library has to be alive first, because its
 * constructor points the global paths at its folder; what archive() and folder() write there is
 * what scan() reads. The free functions at the end pick rows out of such a list.
 */
#include "support/library/Beatmaps.h"

#include <algorithm>

#include "app/Globals.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "library/FolderParsingLayer.h"

namespace support {

std::string Osu::text() const {
    std::string out = "osu file format v14\n\n[General]\nAudioFilename: " + audio + "\nMode: 3\n\n[Metadata]\n";
    out += "Title:" + title + "\nArtist:" + artist + "\nCreator:" + creator + "\nVersion:" + version + "\n";
    out += "BeatmapID:" + beatmapId + "\nBeatmapSetID:" + setId + "\n\n[Difficulty]\n";
    out += "HPDrainRate:" + hp + "\nCircleSize:" + cs + "\nOverallDifficulty:" + od + "\nApproachRate:" + ar + "\n\n";
    out += "[Events]\n//Background and Video events\n";
    if (!background.empty()) out += "0,0,\"" + background + "\",0,0\n";
    // The one timing point starts at 0 ms with 500 ms a beat, which is 120 beats a minute.
    out += "\n[TimingPoints]\n0,500,4,2,0,100,1,0\n\n[HitObjects]\n";
    for (const std::string& line : hitObjects) out += line + "\n";
    // The hit objects are the last section, so extra lines continue it unless they open a section
    // of their own.
    return out + extra;
}

std::string pictureBytes(int width, int height) {
    // Four bytes a pixel, alpha included: the default 64 by 48 takes 12,288 bytes, all of them
    // 200.
    engine::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 200)};
    return image.encodePng();
}

Library::Library() {
    // The closing slash matters, as later paths are made by plain joining, such as documents_ +
    // "tmp".
    documents_ = root_ / "documents/";
    songs_ = root_ / "songs/";
    std::filesystem::create_directories(documents_ + "tmp");
    std::filesystem::create_directories(songs_);
    engine::files::setWritablePath(documents_);
    __docPath = documents_;
    __settingInfo.songsFolder = songs_;
    __downloadMusicList.clear();
}

Library::~Library() {
    FolderParsingLayer::flushMusicList();
}

std::string Library::archive(const std::string& name, const std::vector<ZipEntry>& entries) const {
    writeZip(songs_ + name, entries);
    return songs_ + name;
}

std::string Library::folder(const std::string& name, const std::vector<ZipEntry>& files) const {
    for (const ZipEntry& file : files) writeFile(songs_ + name + "/" + file.name, file.bytes);
    // Makes the folder even when the list of files is empty.
    std::filesystem::create_directories(songs_ + name);
    return songs_ + name;
}

std::vector<MusicInfo> Library::scan() const {
    return FolderParsingLayer::getMusicList(FolderParsingLayer::Snapshot::take(), true);
}

std::vector<MusicInfo> localRows(const std::vector<MusicInfo>& list) {
    std::vector<MusicInfo> rows;
    std::ranges::copy_if(list, std::back_inserter(rows), [](const MusicInfo& row) { return row.isLocal(); });
    return rows;
}

const MusicInfo* findBySetId(const std::vector<MusicInfo>& list, const std::string& setID) {
    const auto found = std::ranges::find(list, setID, &MusicInfo::setID);
    // The pointer leads into the caller's list and is good only while that list stands unchanged.
    return found == list.end() ? nullptr : &*found;
}

}  // namespace support
