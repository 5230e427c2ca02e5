/*
 * Reads beatmap, picture and song data from zip archives or plain files under a size limit set by
 * the kind of content, and lists archives and directories. readZipEntry and readSetFile are the
 * two bounded reads: each compares the announced size with the limit first, so that a refusal is
 * logged with its numbers, and then hands the same limit to the read itself. The text and
 * extraction calls go through readZipEntry. getFolderSize walks the rows of getFolderList, whose
 * types come from kindOf.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "common/CommonFunc.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/files/ZipArchive.h"

namespace {

// Directory entries end in a slash, and macOS archivers add a __MACOSX tree. The prefix is tested
// at the start of the name, so a/__MACOSX/b stays listed.
bool listed(const std::string& name) {
    return !name.empty() && !name.starts_with("__MACOSX") && !name.ends_with('/');
}

FileType::Kind kindOf(unsigned char type, const std::string& fullPath) {
    switch (type) {
        case DT_DIR: return FileType::Folder;
        case DT_REG: return FileType::Regular;
        case DT_LNK: return FileType::Link;
        case DT_UNKNOWN: break;
        default: return FileType::Other;
    }
    // Some file systems do not say; ask the entry itself, without following a link.
    struct stat status {};
    // An entry that vanished since readdir ends here as Other, which getFolderSize passes over.
    if (lstat(fullPath.c_str(), &status) != 0) return FileType::Other;
    if (S_ISDIR(status.st_mode)) return FileType::Folder;
    if (S_ISREG(status.st_mode)) return FileType::Regular;
    if (S_ISLNK(status.st_mode)) return FileType::Link;
    return FileType::Other;
}

// kind is the word for the log; bytes is the largest size still accepted: a song of 268435456
// bytes passes, one byte more is refused.
struct EntryBound {
    const char* kind;
    std::size_t bytes;
};

// The largest real beatmap is a few megabytes and the largest real background some tens; a song of two hours at
// 256 kbit/s is 230 MB, and songs keep the bound that every file had before.
constexpr EntryBound kEntryBounds[] = {
    {"beatmap", std::size_t{32} << 20},
    {"picture", std::size_t{128} << 20},
    {"song", std::size_t{256} << 20},
};
// The enum's value is the index, so the rows must keep the order of EntryKind; this checks their
// number, not their order.
static_assert(std::size(kEntryBounds) == static_cast<std::size_t>(EntryKind::Song) + 1, "a bound for every kind");

const EntryBound& boundOf(EntryKind kind) {
    return kEntryBounds[static_cast<std::size_t>(kind)];
}

/// Whether an entry of so many bytes may be read; one beyond its bound is logged.
bool withinBound(const EntryBound& bound, std::uint64_t size, const std::string& name, const std::string& set) {
    if (size <= bound.bytes) return true;
    engine::log("refused the {} {} of {} as damaged: it would take {} bytes, and a {} may take {}", bound.kind, name,
                set, size, bound.kind, bound.bytes);
    return false;
}

}  // namespace

std::size_t CommonFunc::entryBound(EntryKind kind) {
    return boundOf(kind).bytes;
}

std::optional<std::string> CommonFunc::readZipEntry(engine::ZipArchive& archive, const std::string& entryName,
                                                    EntryKind kind) {
    const EntryBound& bound = boundOf(kind);
    const std::optional<std::uint64_t> size = archive.size(entryName);
    // An unknown size is no refusal: the entry goes on to read, which gets the bound too.
    if (size && !withinBound(bound, *size, entryName, archive.path())) return std::nullopt;
    return archive.read(entryName, bound.bytes);
}

std::optional<std::string> CommonFunc::readSetFile(const std::string& path, EntryKind kind) {
    const EntryBound& bound = boundOf(kind);
    struct stat status {};
    // stat follows links, so a link is measured by its target. A path that is missing or no
    // regular file skips the check and leaves the answer to read.
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        // Split for the log alone: songs/a/b.mp3 is reported as b.mp3 of songs/a.
        const std::size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string set = slash == std::string::npos ? "" : path.substr(0, slash);
        if (!withinBound(bound, static_cast<std::uint64_t>(status.st_size), name, set)) return std::nullopt;
    }
    return engine::files::read(path, bound.bytes);
}

std::vector<std::string> CommonFunc::getZipDataList(const std::string& folder, const std::string& fileName) {
    // Joined as they stand, so folder must bring its own closing slash.
    const engine::ZipArchive archive(folder + fileName);
    if (!archive.isOpen()) {
        std::printf("## ZIP 파일 내용을 읽을 수 없음 \n");
        return {};
    }
    return getZipDataList(archive);
}

std::vector<std::string> CommonFunc::getZipDataList(const engine::ZipArchive& archive) {
    std::vector<std::string> names;
    for (const std::string& name : archive.entries()) {
        if (listed(name)) names.push_back(name);
    }
    return names;
}

std::string CommonFunc::getZipDataTxt(const std::string& zipPath, const std::string& entryName, EntryKind kind) {
    engine::ZipArchive archive(zipPath);
    return readZipEntry(archive, entryName, kind).value_or("");
}

bool CommonFunc::getZipDataCreateBinary(const std::string& zipPath, const std::string& entryName,
                                        const std::string& outPath) {
    engine::log("##pszZipFilePath : {}, {}, {}", zipPath, entryName, outPath);
    // The caller names no kind, so the largest of the three bounds applies. The whole entry is
    // held in memory before it is written.
    const std::string bytes = getZipDataTxt(zipPath, entryName, EntryKind::Song);
    if (bytes.empty()) {
        engine::log("\n\n#바이너리 파일 생성 실패\n{}\n{}\n{}\n\n", zipPath, entryName, outPath);
        return false;
    }
    if (!engine::files::write(outPath, bytes)) {
        engine::log("복사(목적) 할 파일을 찾지 못했음 : {}", outPath);
        return false;
    }
    return true;
}

std::vector<FileType> CommonFunc::getFolderList(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (!folder) {
        // errno is read before the log call, which could change it.
        std::fprintf(stderr, "%s\n", std::strerror(errno));
        engine::log("file open fail : {}", path);
        return {};
    }
    std::vector<FileType> rows;
    while (const dirent* entry = readdir(folder)) {
        // Copied, since the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        // If . and .. stayed in, getFolderSize would descend into the same folders without end.
        if (name == "." || name == ".." || name == ".DS_Store") continue;
        rows.push_back({kindOf(entry->d_type, path + "/" + name), name});
    }
    closedir(folder);
    return rows;
}

// Adds up file lengths through all subfolders: files of 100 and 50 bytes beside a folder holding
// 30 give 180. Links count nothing and are not followed, so a link to a parent cannot cause a
// loop. A folder that does not open adds 0.
std::uint64_t CommonFunc::getFolderSize(const std::string& path) {
    std::uint64_t total = 0;
    for (const FileType& row : getFolderList(path)) {
        const std::string full = path + "/" + row.name;
        if (row.type == FileType::Regular) {
            struct stat status {};
            if (stat(full.c_str(), &status) == 0) total += static_cast<std::uint64_t>(status.st_size);
        } else if (row.type == FileType::Folder) {
            total += getFolderSize(full);
        }
    }
    return total;
}
