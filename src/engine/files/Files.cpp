/*
 * Gives the engine whole-file reads and writes, and keeps the writable folder and the search paths
 * behind one mutex. Relative names given to a read or an existence test are resolved by walking a
 * copy of the search list, so no lock is held during a file call. A write takes its path as it
 * stands, fills a temporary file beside the target and renames it into place. A process killed
 * before the rename leaves that temporary file behind, and the cleanup recognises it by its name.
 */
#include "engine/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"

namespace engine::files {
namespace {

// Relaxed order is enough, since the number stands alone and guards no other data.
std::atomic<std::uint64_t> searchCount{0};

// The mutex guards both members. The getters hand out copies, so no caller keeps a reference that
// another thread could change.
struct Folders {
    std::mutex mutex;
    std::string writable;
    std::vector<std::string> search{installedAssetFolder()};
};

// Owns one file descriptor. Copying is deleted because two owners would close the same number
// twice.
class Descriptor {
public:
    explicit Descriptor(int number) : number_(number) {}
    Descriptor(const Descriptor&) = delete;
    ~Descriptor() { close(); }

    operator int() const { return number_; }
    // The number becomes -1 before the system call, so the destructor does nothing after an
    // explicit close. A second call gives false.
    bool close() { return number_ >= 0 && ::close(std::exchange(number_, -1)) == 0; }

private:
    int number_;
};

/// A write's bytes go into a file of this name beside its target, and take the target's name once they are whole.
constexpr std::string_view kDraftPrefix = ".draft-";
constexpr std::string_view kDraftTemplate = "XXXXXX";
/// What mkostemp puts in place of the template.
constexpr std::string_view kDraftLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The length, prefix and letters must all fit, so that cleanup spares other files: ".draft-a1B2c3"
// passes, while ".draft-notes.txt" is too long.
bool isDraftName(std::string_view name) {
    return name.size() == kDraftPrefix.size() + kDraftTemplate.size() && name.starts_with(kDraftPrefix) &&
           name.find_first_not_of(kDraftLetters, kDraftPrefix.size()) == std::string_view::npos;
}

// An empty folder stays empty and so means the current directory; adding a slash would turn it
// into the root.
std::string withSlash(const std::string& folder) {
    return folder.empty() || folder.ends_with('/') ? folder : folder + '/';
}

// One write call may take only part of the bytes, so the rest is offered again until none is left.
// An interrupted call is repeated.
bool writeAll(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string writablePath() {
    auto& folders = immortal<Folders>();
    const std::lock_guard lock(folders.mutex);
    return folders.writable;
}

void setWritablePath(const std::string& folder) {
    auto& folders = immortal<Folders>();
    const std::lock_guard lock(folders.mutex);
    folders.writable = withSlash(folder);
}

std::vector<std::string> searchPaths() {
    auto& folders = immortal<Folders>();
    const std::lock_guard lock(folders.mutex);
    return folders.search;
}

void setSearchPaths(const std::vector<std::string>& paths) {
    auto& folders = immortal<Folders>();
    const std::lock_guard lock(folders.mutex);
    folders.search.clear();
    for (const auto& path : paths) folders.search.push_back(withSlash(path));
}

// The program's name and its folder are both dropped: /opt/game/bin/play gives
// /opt/game/share/tamvelo/. If the link cannot be read, the result is the relative share/tamvelo/.
std::string installedAssetFolder() {
    std::error_code ignored;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return (program.parent_path().parent_path() / "share/tamvelo/").string();
}

std::string fullPath(const std::string& path) {
    if (path.starts_with('/')) return path;
    searchCount.fetch_add(1, std::memory_order_relaxed);
    std::string candidate = path;
    // Without a match the candidate keeps its last value, the path in the last folder. With no
    // folders at all it stays the path as given.
    for (const auto& folder : searchPaths()) {
        candidate = folder + path;
        if (::access(candidate.c_str(), F_OK) == 0) break;
    }
    return candidate;
}

std::uint64_t searches() {
    return searchCount.load(std::memory_order_relaxed);
}

bool exists(const std::string& path) {
    // An empty path is ruled out first, since joined to a search folder it would name the folder
    // itself and seem to exist.
    return !path.empty() && ::access(fullPath(path).c_str(), F_OK) == 0;
}

std::optional<std::string> read(const std::string& path, std::size_t limit) {
    // Without O_NONBLOCK a named pipe among the songs would hang the open.
    const Descriptor file(::open(fullPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    // The checks use the opened descriptor, not the path, so they describe the very file that is
    // read below.
    if (file < 0 || ::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if (static_cast<std::size_t>(status.st_size) > limit) {
        log("file too large : {}", path);
        return std::nullopt;
    }

    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) continue;
        // A count of zero means that the file became shorter after its size was taken; a partial
        // text is never returned.
        if (count <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(count);
    }
    return bytes;
}

bool write(const std::string& path, std::string_view bytes, Durability durability) {
    // The draft must share the target's folder, because a rename cannot cross file systems.
    // "saves/a.txt" gives "saves/"; without a slash, npos + 1 wraps to 0 and the folder is empty.
    std::string draft = path.substr(0, path.rfind('/') + 1);
    draft.append(kDraftPrefix).append(kDraftTemplate);
    Descriptor file(::mkostemp(draft.data(), O_CLOEXEC));
    const bool created = file >= 0;
    // The order matters: the bytes are complete, synced if asked for, and closed before the rename
    // shows them under the target's name. Any failure stops the chain with the old file still in
    // place.
    if (created && writeAll(file, bytes) && (durability == Durability::Process || ::fdatasync(file) == 0) &&
        file.close() && ::rename(draft.c_str(), path.c_str()) == 0) {
        return true;
    }
    // The message is made before unlink, which could change errno.
    log("cannot write {} : {}", path, std::generic_category().message(errno));
    if (created) ::unlink(draft.c_str());
    return false;
}

void removeDrafts(const std::string& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::filesystem::path& path = entry->path();
        std::error_code ignored;
        // is_regular_file follows links, hence the separate test for a symlink. These calls have
        // their own error code, so trouble with one entry does not end the walk.
        if (isDraftName(path.filename().native()) && entry->is_regular_file(ignored) && !entry->is_symlink(ignored) &&
            std::filesystem::remove(path, ignored)) {
            log("removed the draft of a write that was cut short : {}", path.native());
        }
    }
}

}  // namespace engine::files
