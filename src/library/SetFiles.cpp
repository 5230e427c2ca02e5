/*
 * Gives access to the files of one beatmap set, whether it is an archive or a folder. The entry
 * list is read on first use and kept, so later changes on disk do not show in it. songOf() and
 * backgroundOf() turn the name in a beatmap into an entry of that list, which read() can then
 * fetch.
 */
#include "library/SetFiles.h"

#include <algorithm>

#include "common/CommonFunc.h"

namespace {

// Folds only ASCII letters and the backslash: "SB\BG.JPG" matches "sb/bg.jpg", while other bytes
// must be equal.
char foldAscii(char c) {
    if (c == '\\') return '/';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameLoosely(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal takes the length from a alone and would read
    // past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldAscii(x) == foldAscii(y); });
}

/// The folder part of an entry name, with its "/".
std::string folderOf(const std::string& entry) {
    const std::size_t slash = entry.find_last_of('/');
    return slash == std::string::npos ? "" : entry.substr(0, slash + 1);
}

/// A folder set's files lie at its top, so a name with a separator or a step up reaches past it.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

SetFiles::SetFiles(std::string path, bool isFolder) : path_(std::move(path)) {
    if (!isFolder) archive_.emplace(path_);
}

SetFiles::SetFiles(const FileInfoStruct& file) : SetFiles(file.fullnamepath, file.fileType != SetFileType::Archive) {}

const std::vector<std::string>& SetFiles::entries() const {
    if (names_) return *names_;
    // Set before it is filled, so an empty set also counts as read and is not listed again.
    names_.emplace();
    if (archive_) {
        *names_ = CommonFunc::getZipDataList(*archive_);
    } else {
        for (const FileType& entry : CommonFunc::getFolderList(path_)) {
            if (entry.type == FileType::Regular) names_->push_back(entry.name);
        }
    }
    return *names_;
}

std::string SetFiles::read(const std::string& entry, EntryKind kind) {
    // A missing entry and an empty one both give "".
    if (archive_) return CommonFunc::readZipEntry(*archive_, entry, kind).value_or("");
    if (!isPlainName(entry)) return "";
    return CommonFunc::readSetFile(path_ + "/" + entry, kind).value_or("");
}

std::optional<engine::Image> SetFiles::readPicture(const std::string& entry) {
    const std::string bytes = read(entry, EntryKind::Picture);
    if (bytes.empty()) return std::nullopt;
    return engine::Image::decode(bytes);
}

std::string SetFiles::songOf(const MusicInfo& set) const {
    return namedBy(set, set.meta("General", "AudioFilename"), set.mp3);
}

std::string SetFiles::backgroundOf(const MusicInfo& set) const {
    return namedBy(set, set.meta("Events", "background"), set.background);
}

std::string SetFiles::namedBy(const MusicInfo& set, const std::string& name, const std::string& fallback) const {
    // Without this, an empty name would search for the bare folder. For a beatmap "maps/easy.osu"
    // that names "song.mp3", the search below is for "maps/song.mp3".
    if (name.empty()) return fallback;
    // A beatmap names its files from its own folder.
    const std::string found = find(folderOf(set.arrFile.get(set.beatmapID)) + name);
    return found.empty() ? fallback : found;
}

std::string SetFiles::find(const std::string& name) const {
    const std::vector<std::string>& names = entries();
    // An exact match goes first, since a set may hold both "BG.jpg" and "bg.jpg". A loose match
    // returns the entry's own spelling, not the one asked for.
    if (std::ranges::find(names, name) != names.end()) return name;
    const auto loose = std::ranges::find_if(names, [&](const std::string& entry) { return sameLoosely(entry, name); });
    return loose == names.end() ? "" : *loose;
}
