/*
 * Downloads one archive on a worker thread and tells the delegate on the main thread how it ended.
 * update() starts the thread, which runs downLoad() to fill a part file and rename it once whole,
 * then report() to post the outcome. The setters write plain members that the worker reads without
 * a lock, so they must come before update(); the progress, the cancel flag and the running flag
 * are atomics and may be used meanwhile. uncompress() is a separate step on the finished file,
 * which the download does not start itself.
 */
#include "library/QNAssetsManager.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/CacheFiles.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/files/ZipArchive.h"
#include "engine/net/Transfer.h"

namespace {

constexpr char kUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_10_4) AppleWebKit/600.7.12 (KHTML, like Gecko) Version/8.0.7 "
    "Safari/600.7.12";
/// The archive grows under this name, and takes its own only once it is whole.
constexpr char kPartEnding[] = ".part";
// HTTP answers from 400 up are errors, so a 404 counts as failed even though its body arrived
// completely.
constexpr int kFirstFailingStatus = 400;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

/// A name of one file in the destination folder, and no way out of it.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

/// Makes each missing folder of the path in turn.
bool makeFolders(const std::string& path) {
    // The search starts at 1 so that the leading slash of an absolute path yields no empty folder
    // name. For "/a/b" the loop makes "/a", and the return below makes "/a/b".
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (!QNAssetsManager::createDirectory(path.substr(0, slash))) return false;
    }
    return QNAssetsManager::createDirectory(path);
}

}  // namespace

QNAssetsManager::QNAssetsManager(std::string packageUrl, std::string storagePath, std::string fileName)
    : storagePath(std::move(storagePath)), fileName(std::move(fileName)), packageUrl(std::move(packageUrl)) {
    checkStoragePath();
}

void QNAssetsManager::checkStoragePath() {
    // File names are appended directly, so "/songs" has to become "/songs/". An empty path stays
    // empty instead of turning into the root "/", and downLoad() refuses it.
    if (!storagePath.empty() && !storagePath.ends_with('/')) storagePath += '/';
}

void QNAssetsManager::setPackageUrl(std::string url) {
    packageUrl = std::move(url);
}

void QNAssetsManager::setStoragePath(std::string path) {
    storagePath = std::move(path);
    checkStoragePath();
}

void QNAssetsManager::setConnectionTimeout(unsigned seconds) {
    connectionTimeout = seconds;
}

void QNAssetsManager::setStallTimeout(unsigned seconds) {
    stallTimeout = seconds;
}

void QNAssetsManager::setSizeLimit(std::int64_t bytes) {
    sizeLimit = bytes;
}

void QNAssetsManager::update() {
    // The flag falls only in the report on the main thread, so a call between the end of the
    // transfer and its report is ignored too.
    if (running_) return;
    running_ = true;
    // Assigning over an earlier jthread joins it first. That one has already posted its report, so
    // the wait is short.
    thread = std::jthread([this](const std::stop_token& stop) { QNAssetsManagerDownloadAndUncompress(stop); });
}

void QNAssetsManager::QNAssetsManagerDownloadAndUncompress(const std::stop_token& stop) {
    report(downLoad(stop));
}

QNAssetsManager::Outcome QNAssetsManager::downLoad(const std::stop_token& stop) {
    const std::string destination = storagePath + fileName;
    const std::string part = destination + kPartEnding;
    // The test for an empty path must stay before the substr, where size() - 1 would otherwise
    // wrap around.
    if (!isPlainFileName(fileName) || storagePath.empty() ||
        !makeFolders(storagePath.substr(0, storagePath.size() - 1))) {
        engine::log("cannot make the download folder of {}", destination);
        return Outcome::NoFile;
    }
    // Opening with "wb" empties a part file left from an earlier run, so each download starts from
    // its first byte.
    File file(std::fopen(part.c_str(), "wb"), std::fclose);
    if (!file) {
        engine::log("cannot create {}", part);
        return Outcome::NoFile;
    }

    bool written = true;
    bool cancelled = false;
    engine::Transfer transfer{.url = packageUrl,
                              .userAgent = kUserAgent,
                              .connectTimeout = static_cast<int>(connectionTimeout),
                              .stallTimeout = static_cast<int>(stallTimeout),
                              .maxBytes = sizeLimit};
    transfer.onData = [&](std::string_view bytes) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
        return written;
    };
    transfer.onProgress = [&](std::int64_t received, std::int64_t total) {
        // Without a known total the share stays 0. With 50 of 200 bytes received it is 25.
        const double share = total > 0 ? static_cast<double>(received) / static_cast<double>(total) * 100 : 0;
        percent = share < 0 || share > 1000 ? 0 : static_cast<int>(share);
        // A deleted download stops at once, so that it writes no more; once seen, the cancel stands.
        if (cancelFlag) cancelled = true;
        return !cancelled && !stop.stop_requested();
    };
    const engine::TransferResult result = engine::perform(transfer);
    // Buffered bytes may reach the disk only here, so a full disk can show up this late. The flush
    // stands left of the && so that it runs even after a failed write.
    written = std::fflush(file.get()) == 0 && written;
    file.reset();

    // Destroying the manager requests this stop through its jthread. It is tested before the other
    // endings because nobody is left to receive a report.
    if (stop.stop_requested()) {
        std::remove(part.c_str());
        return Outcome::Discarded;
    }
    // Read once here: once the file is gone, a cancel taken back later cannot bring it back.
    if (cancelled || cancelFlag) {
        std::remove(part.c_str());
        return Outcome::Cancelled;
    }
    // Tested before the network result: a failed write also breaks off the transfer, which would
    // otherwise pass for a network error.
    if (!written) {
        engine::log("cannot write {} whole", part);
        std::remove(part.c_str());
        return Outcome::NoFile;  // The disk, not the network: the player is told so.
    }
    // An error page is no archive.
    if (!result.completed || result.status >= kFirstFailingStatus) {
        engine::log("download of {} ended : {} {}", packageUrl, result.status, result.error);
        std::remove(part.c_str());
        // The network or the server, not the disk: also a stall or an endless stream. A cancel has taken its own way.
        return Outcome::Failed;
    }
    // Both names lie in the same folder, so this copies no bytes and replaces an older archive of
    // that name in one step.
    if (std::rename(part.c_str(), destination.c_str()) != 0) {
        engine::log("cannot rename {} : {}", part, std::strerror(errno));
        std::remove(part.c_str());
        return Outcome::Failed;
    }
    return Outcome::Saved;
}

void QNAssetsManager::report(Outcome outcome) {
    // The weak pointer is taken on the worker, while the manager surely exists because its
    // destructor joins the thread. If the manager goes before the posted call runs, the pointer
    // has expired and the call returns without touching it.
    engine::mainThread::post([alive = std::weak_ptr<bool>(alive_), this, outcome] {
        if (alive.expired()) return;
        // Cleared before the delegate is called, so that a handler can start the next download
        // with update().
        running_ = false;
        // A handler may destroy this manager, so nothing here touches it after the call.
        if (cancelFlag || outcome == Outcome::Cancelled) {
            sendErrorMessage(ErrorCode::Cancelled);
            return;
        }
        // The last two cases send nothing: Cancelled has been answered above, and Discarded
        // belongs to a manager that is being destroyed.
        switch (outcome) {
            case Outcome::Saved:
                if (delegate) delegate->onSuccess(this);
                break;
            case Outcome::NoFile: sendErrorMessage(ErrorCode::CreateFile); break;
            case Outcome::Failed: sendErrorMessage(ErrorCode::Network); break;
            case Outcome::Cancelled:
            case Outcome::Discarded: break;
        }
    });
}

void QNAssetsManager::sendErrorMessage(ErrorCode code) {
    if (delegate) delegate->onError(this, code);
}

bool QNAssetsManager::createDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    struct stat status {};
    // EEXIST also comes back for a plain file of that name, so only an existing folder counts as
    // success.
    return errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Stops at the first entry that fails; what was unpacked before it stays in the folder. Each entry
// is held in memory whole while it is written.
bool QNAssetsManager::uncompress() {
    engine::ZipArchive archive(storagePath + fileName);
    if (!archive.isOpen()) return false;
    for (const std::string& name : archive.entries()) {
        if (!staysInFolder(name)) {
            engine::log("zip entry outside its folder : {}", name);
            return false;
        }
        const std::string path = storagePath + name;
        // A name ending in "/" is a folder entry and has no bytes to write.
        if (name.ends_with('/')) {
            if (!makeFolders(path.substr(0, path.size() - 1))) return false;
            continue;
        }
        const std::size_t slash = path.find_last_of('/');
        const std::optional<std::string> bytes = archive.read(name);
        // An archive need not list a folder before the files in it, so the parents of each file
        // are made here.
        if (!bytes || (slash != std::string::npos && !makeFolders(path.substr(0, slash)))) return false;
        File out(std::fopen(path.c_str(), "wb"), std::fclose);
        if (!out || std::fwrite(bytes->data(), 1, bytes->size(), out.get()) != bytes->size()) return false;
    }
    return true;
}
