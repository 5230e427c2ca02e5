/*
 * Runs an update in two halves, a worker that downloads files and a pump that hands its messages
 * to handle() on the main thread. update() and updateJsonData() settle the version, the file list
 * and the mode on the calling thread, then start() launches the worker. The worker reads those
 * members without a lock, so they may only change while running_ is false. Stored version keys and
 * the delegate are touched in handle() alone, once a message arrives.
 */
#include "library/DownloadManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "common/CacheFiles.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "engine/files/ZipArchive.h"
#include "engine/net/Transfer.h"

namespace {

constexpr char kImageVersionKey[] = "current-version-image-code";
constexpr char kJsonVersionKey[] = "current-version-json-code";
// Names a version whose files are all on disk but whose Success message has not been handled yet.
// A later run that finds it equal to the wanted version skips the download.
constexpr char kDownloadedVersionKey[] = "downloaded-version-code";
constexpr int kFirstFailingStatus = 400;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Both tests are needed: a transfer can complete and still bring an error page, so 404 fails here
// while 200 passes.
bool fetched(const engine::TransferResult& result) {
    return result.completed && result.status < kFirstFailingStatus;
}

/// Each missing folder of a relative path below the root, from the first down.
bool makeFoldersBelow(const std::string& root, const std::string& relative, mode_t mode) {
    // Only the parts before a slash are made: "a/b/c.png" gives "a" and then "a/b", "c.png" gives
    // nothing, and "a/b/" gives both folders.
    for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
        const std::string folder = root + relative.substr(0, slash);
        if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

// Null arguments become empty strings, since a std::string must not be built from a null pointer.
// update() later tests the URLs for being empty.
DownloadManager::DownloadManager(const char* jsonFileUrl, const char* versionFileUrl, const char* storagePath)
    : storagePath(storagePath ? storagePath : ""),
      jsonFileUrl(jsonFileUrl ? jsonFileUrl : ""),
      versionFileUrl(versionFileUrl ? versionFileUrl : ""),
      pump(engine::make<MessagePump<Message>>([this](const Message& message) { handle(message); })) {
    checkStoragePath();
}

DownloadManager::~DownloadManager() {
    engine::log("# release DownloadManager #");
    // The pump's callback holds this, so the pump stops before the members go. The worker uses
    // them too, and destroying a joinable std::thread ends the program, so the destructor waits
    // until the rest of the list has been worked through.
    pump->stop();
    if (thread.joinable()) thread.join();
}

void DownloadManager::checkStoragePath() {
    // File paths are made by plain concatenation, so the folder must end in a slash. An empty path
    // stays empty, because a lone slash would mean the root of the file system.
    if (!storagePath.empty() && !storagePath.ends_with('/')) storagePath += '/';
}

void DownloadManager::setStoragePath(std::string path) {
    storagePath = std::move(path);
    checkStoragePath();
}

void DownloadManager::sendErrorMessage(ErrorCode code) {
    pump->push({Error, static_cast<int>(code)});
}

bool DownloadManager::checkUpdate() {
    if (versionFileUrl.empty()) return false;
    const auto fetch = [&](const std::string& url) {
        return engine::perform({.url = url, .connectTimeout = static_cast<int>(connectionTimeout)});
    };

    const engine::TransferResult versionFile = fetch(versionFileUrl);
    if (!fetched(versionFile)) {
        sendErrorMessage(ErrorCode::Network);
        engine::log("can not get version file content, error code is {}", versionFile.status);
        return false;
    }
    version = versionFile.body;
    // The whole body is compared byte for byte, so a line break at the end of the version file
    // counts as part of the version.
    if (version == engine::store::getString(kImageVersionKey)) {
        sendErrorMessage(ErrorCode::NoNewVersion);
        engine::log("## Resource Download 최신 버전이 아닙니다 ##");
        // No run follows here and so no Success message, which would otherwise put the folder
        // among the search paths.
        setSearchPath();
        return false;
    }

    engine::log("there is a new version: {}", version);
    const engine::TransferResult list = fetch(jsonFileUrl);
    // A failed fetch yields a null value, so the array test below catches it together with a body
    // of the wrong shape.
    const Json::Value files = fetched(list) ? CommonFunc::stringToJson(list.body) : Json::Value();
    if (!files.isArray()) {
        // Without its list a version cannot be installed.
        sendErrorMessage(ErrorCode::Network);
        engine::log("can not get the file list, error code is {}", list.status);
        return false;
    }
    listText = list.body;
    fileList.clear();
    for (const Json::Value& file : files) {
        fileList.push_back({{"url", json::getString(file, "url")}, {"filename", json::getString(file, "filename")}});
    }
    return true;
}

int DownloadManager::update() {
    // Tested before anything else, because checkUpdate() rewrites the version and the list that a
    // running worker reads.
    if (running_) return -4;
    if (versionFileUrl.empty()) {
        engine::log("no version file url");
        return -3;
    }
    if (jsonFileUrl.empty()) {
        engine::log("no package url");
        return -2;
    }
    if (!checkUpdate()) return 0;
    jsonMode = false;
    downloadedVersion = engine::store::getString(kDownloadedVersionKey);
    start();
    return 1;
}

void DownloadManager::updateJsonData(const std::string& newVersion, const FileList& list, int force) {
    if (running_) return;
    fileList = list;
    // Set ahead of the version test, because handle() passes the mode on to the delegate with the
    // NoNewVersion error too.
    jsonMode = true;
    version = newVersion;
    // A force of 1 passes over this test only; the worker still skips the download when the files
    // of this version are already recorded as fetched.
    if (force != 1 && engine::store::getString(kJsonVersionKey) == version) {
        engine::log("## JsonData Download 현재 설치된 버전이 최신 버전이므로 업데이트 안함 ##");
        sendErrorMessage(ErrorCode::NoNewVersion);
        return;
    }
    downloadedVersion = engine::store::getString(kDownloadedVersionKey);
    start();
}

void DownloadManager::start() {
    // An ended thread stays joinable, and assigning over a joinable std::thread ends the program.
    // The wait is short, as clearing running_ is the worker's last step.
    if (thread.joinable()) thread.join();
    running_ = true;
    thread = std::thread([this] { DownloadManagerDownloadAndUncompress(); });
}

void DownloadManager::DownloadManagerDownloadAndUncompress() {
    engine::log("DownloadManager : {}, {}", downloadedVersion, version);
    if (downloadedVersion == version) {
        pump->push({Success});
    } else if (downLoad()) {
        // The order matters: the version is recorded as downloaded before Success marks it
        // installed and clears the record. If the program ends between the two messages, the next
        // run needs only the Success step. After a failed download neither is sent, and the errors
        // have already been pushed.
        pump->push({RecordVersion});
        pump->push({Success});
    }
    running_ = false;
}

// A failing file does not end the loop: of three files with a bad second one, the first and third
// are kept, one error is sent and the result is false.
bool DownloadManager::downLoad() {
    bool complete = true;
    for (const auto& file : fileList) {
        const std::string& name = file.contains("filename") ? file.at("filename") : std::string();
        const std::string& url = file.contains("url") ? file.at("url") : std::string();
        const std::string destination = storagePath + name;
        // The name is checked before any folder is made, so a name that leaves the storage folder
        // creates nothing.
        if (name.empty() || !staysInFolder(name) || !makeFoldersBelow(storagePath, name, 0700)) {
            sendErrorMessage(ErrorCode::CreateFile);
            engine::log("can not create file {}", destination);
            complete = false;
            continue;
        }
        File out(std::fopen(destination.c_str(), "wb"), std::fclose);
        if (!out) {
            sendErrorMessage(ErrorCode::CreateFile);
            engine::log("can not create file {}", destination);
            complete = false;
            continue;
        }
        bool written = true;
        engine::Transfer transfer{.url = url};
        transfer.onData = [&](std::string_view bytes) {
            // A short write, as on a full disk, is remembered here and fails the file even if the
            // transfer itself reports success.
            written = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
            return written;
        };
        const engine::TransferResult result = engine::perform(transfer);
        // Closes the file before its fate is decided, so that a partial one can be removed by name
        // below.
        out.reset();
        if (!fetched(result) || !written) {
            sendErrorMessage(ErrorCode::Network);
            engine::log("error when download package {}", url);
            std::remove(destination.c_str());
            complete = false;
            continue;
        }

        const auto percentOf = [&](int count) {
            return static_cast<int>(static_cast<double>(count) / static_cast<double>(fileList.size()) * 100);
        };
        ++downloadedCount;
        const int percent = percentOf(downloadedCount);
        // A message goes out only when the whole percent changes: with 300 files, counts 1 and 2
        // both give 0, and count 3 gives 1 and is sent.
        if (percent != percentOf(downloadedCount - 1)) {
            pump->push({Progress, percent});
            engine::log("downloading...{}/{}({}%)", downloadedCount, fileList.size(), percent);
        }
    }
    return complete;
}

void DownloadManager::handle(const Message& message) {
    switch (message.what) {
        case Success:
            engine::store::setString(jsonMode ? kJsonVersionKey : kImageVersionKey, version);
            engine::store::setString(kDownloadedVersionKey, "");
            setSearchPath();
            if (delegate) delegate->onSuccess(jsonMode);
            break;
        case RecordVersion: engine::store::setString(kDownloadedVersionKey, version); break;
        case Progress:
            if (delegate) delegate->onProgress(jsonMode, "", message.value, 100);
            break;
        case Error:
            if (delegate) delegate->onError(jsonMode, static_cast<ErrorCode>(message.value));
            break;
    }
}

void DownloadManager::setSearchPath() {
    std::vector<std::string> paths = engine::files::searchPaths();
    // Erasing first keeps the folder from being listed twice when this runs again; the other paths
    // keep their order.
    std::erase(paths, storagePath);
    paths.insert(paths.begin(), storagePath);
    engine::files::setSearchPaths(paths);
}

bool DownloadManager::createDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    struct stat status {};
    // An existing path counts as success only if it is a folder, not a plain file of that name.
    // Missing parents are not created.
    return errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Stops at the first entry that fails and leaves those already unpacked in place. No step of the
// download run calls it.
bool DownloadManager::uncompress() {
    const std::string package = storagePath + kPackageFile;
    engine::ZipArchive archive(package);
    if (!archive.isOpen()) {
        engine::log("can not open downloaded zip file {}", package);
        return false;
    }
    for (const std::string& name : archive.entries()) {
        const std::string path = storagePath + name;
        if (!staysInFolder(name)) {
            engine::log("can not open destination file {}", path);
            return false;
        }
        if (name.ends_with('/')) {
            if (!makeFoldersBelow(storagePath, name, 0777)) {
                engine::log("can not create directory {}", path);
                return false;
            }
            continue;
        }
        const std::optional<std::string> bytes = archive.read(name);
        if (!bytes) {
            engine::log("can not read zip file {}, error code is {}", name, -1);
            return false;
        }
        // An archive need not list a folder before the files in it, or at all, so the parents are
        // made for each file as well.
        if (!makeFoldersBelow(storagePath, name, 0777) || !engine::files::write(path, *bytes)) {
            engine::log("can not open destination file {}", path);
            return false;
        }
    }
    return true;
}
