#include "desktop/Browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "desktop/DownloadPageHtml.h"
#include "engine/core/Log.h"

namespace desktop {
namespace {

/// Every command line on the machine can be read by every account, and the download page's address is all that keeps
/// other accounts off it. So the browser is handed a file instead, which only the player can read and which leads it
/// on to the address. The files live in a folder of the game's own, until the game ends.
class LeadingPages {
public:
    ~LeadingPages() {
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    /// The file's path, or empty when none could be written.
    std::string write(const std::string& url) {
        const std::lock_guard oneAtATime(mutex_);
        // A cleaner of temporary files may have taken the folder away meanwhile.
        std::error_code ignored;
        if (!std::filesystem::is_directory(folder_, ignored) && !makeFolder()) return "";
        const std::string path = folder_ + "/page-" + std::to_string(++written_) + ".html";
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            engine::log("cannot write the page that opens {}", path);
            return "";
        }
        const std::string to = escapedHtml(url);
        const std::string page =
            "<!doctype html>\n<meta charset=\"utf-8\"><meta name=\"referrer\" content=\"no-referrer\">\n"
            "<meta http-equiv=\"refresh\" content=\"0; url=" +
            to + "\">\n<title>Tamvelo</title>\n<a href=\"" + to + "\">" + to + "</a>\n";
        const bool whole = ::write(file, page.data(), page.size()) == static_cast<ssize_t>(page.size());
        close(file);
        return whole ? path : "";
    }

private:
    /// Only the player may enter it, wherever it stands: in the session's own runtime folder, or else among the
    /// temporary files.
    bool makeFolder() {
        std::vector<std::string> bases;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
            bases.emplace_back(runtime);
        std::error_code ignored;
        bases.push_back(std::filesystem::temp_directory_path(ignored).string());
        for (const std::string& base : bases) {
            std::string folder = base + "/tamvelo-XXXXXX";
            if (!mkdtemp(folder.data())) continue;
            folder_ = folder;
            return true;
        }
        engine::log("cannot make a private folder in {}", bases.back());
        return false;
    }

    std::mutex mutex_;
    std::string folder_;
    int written_ = 0;
};

}  // namespace

bool openInSystemBrowser(const std::string& url) {
    static LeadingPages pages;
    std::string page = pages.write(url);
    if (page.empty()) return false;

    // The browser outlives the game. It gets neither our terminal, nor our sockets, nor our secrets.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        posix_spawn_file_actions_addopen(&files, stream, "/dev/null", O_RDWR, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);

    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable) {
        if (!std::string_view(*variable).starts_with("TAMVELO_")) environment.push_back(*variable);
    }
    environment.push_back(nullptr);

    std::string program = "xdg-open";
    char* arguments[] = {program.data(), page.data(), nullptr};
    pid_t child = 0;
    const bool started = posix_spawnp(&child, arguments[0], &files, nullptr, arguments, environment.data()) == 0;
    posix_spawn_file_actions_destroy(&files);

    if (started) std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return started;
}

}  // namespace desktop
