/*
 * Makes folders, writes and copies files, and lists a folder tree as text. writeFile() and fcopy()
 * hand whole contents to engine::files, while filecopy() moves chunks between two streams that the
 * caller has opened and must close.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"

// False means either that the folder was there already or that mkdir() failed. The parent must
// exist, as only the last part of the path is made.
bool Common::createFolder(const std::string& path) {
    if (DIR* folder = opendir(path.c_str())) {
        closedir(folder);
        return false;
    }
    return mkdir(path.c_str(), 0700) == 0;
}

bool Common::writeFile(const std::string& path, const std::string& text) {
    if (engine::files::write(path, text)) return true;
    engine::log("데이터 생성 실패 : {}", path);
    return false;
}

std::string Common::getFileList(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (!folder) {
        std::fprintf(stderr, "%s\n", std::strerror(errno));
        return "";
    }
    std::vector<std::string> parts;
    for (const FileType& row : CommonFunc::getFolderList(path)) {
        // Passes over hidden entries, and with them "." and "..", which would make the recursion
        // endless.
        if (row.name.starts_with('.')) continue;
        const std::string full = path + "/" + row.name;
        if (row.type == FileType::Folder) {
            if (std::string inner = getFileList(full); !inner.empty()) parts.push_back(std::move(inner));
        } else if (row.type == FileType::Regular) {
            parts.push_back(full);
        }
    }
    closedir(folder);
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += ",\n";
        joined += part;
    }
    return joined;
}

bool Common::filecopy(std::FILE* destination, std::FILE* source) {
    char chunk[16384];
    bool whole = true;
    while (true) {
        const std::size_t read = std::fread(chunk, 1, sizeof chunk, source);
        if (read > 0 && std::fwrite(chunk, 1, read, destination) != read) {
            whole = false;
            break;
        }
        // A short read means the end or an error, and ferror() tells which.
        if (read < sizeof chunk) {
            whole = whole && !std::ferror(source);
            break;
        }
    }
    // The flush stands first so that it also runs after a failed copy.
    return std::fflush(destination) == 0 && whole;
}

bool Common::fcopy(const std::string& destinationPath, const std::string& sourcePath) {
    // Through memory, so that the copy appears whole or not at all.
    const std::optional<std::string> bytes = engine::files::read(sourcePath);
    return bytes && engine::files::write(destinationPath, *bytes);
}
