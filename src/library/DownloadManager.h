// Brings a storage folder up to a version: fetches a version file and a list of files, downloads the files on a
// worker and puts the folder first among the search paths. Nothing in the game runs it.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Object.h"
#include "library/MessagePump.h"

class DownloadManagerDelegateProtocol;

class DownloadManager {
public:
    enum class ErrorCode { CreateFile = 0, Network = 1, NoNewVersion = 2 };
    using FileList = std::vector<std::map<std::string, std::string>>;  ///< Each with "url" and "filename".

    DownloadManager(const char* jsonFileUrl, const char* versionFileUrl, const char* storagePath);
    virtual ~DownloadManager();

    /// Fetches the version and, when it is new, the list. Blocks.
    virtual bool checkUpdate();
    /// 1 when a run has started, 0 when there is nothing new or the check failed, -2 without a list URL, -3
    /// without a version URL, -4 while a run is under way.
    virtual int update();
    /// A run over a given list; `force` 1 skips the version test.
    virtual void updateJsonData(const std::string& version, const FileList& list, int force);

    const std::string& getJsonFileUrl() const { return jsonFileUrl; }
    void setJsonFileUrl(std::string url) { jsonFileUrl = std::move(url); }
    const std::string& getStoragePath() const { return storagePath; }
    void setStoragePath(std::string path);
    void setDelegate(DownloadManagerDelegateProtocol* receiver) { delegate = receiver; }
    void setConnectionTimeout(unsigned seconds) { connectionTimeout = seconds; }
    unsigned getConnectionTimeout() const { return connectionTimeout; }

    /// Puts the storage folder first among the search paths.
    void setSearchPath();
    /// Unpacks kPackageFile of the storage folder into it.
    bool uncompress();
    static bool createDirectory(const std::string& path);

    static constexpr char kPackageFile[] = "package.zip";

private:
    enum Kind { Success = 0, RecordVersion = 1, Progress = 2, Error = 3 };
    struct Message {
        Kind what;
        int value = 0;  ///< The percent, or the error code.
    };
    /// Hands the worker's messages to the main thread, one a frame.
    using Helper = MessagePump<Message>;

    void checkStoragePath();
    void sendErrorMessage(ErrorCode code);
    void start();
    void DownloadManagerDownloadAndUncompress();
    /// False when a file could not be had.
    bool downLoad();
    void handle(const Message& message);

    std::string storagePath;
    std::string version;
    std::string listText;
    std::string jsonFileUrl;
    std::string versionFileUrl;
    std::string downloadedVersion;
    FileList fileList;
    int downloadedCount = 0;
    bool jsonMode = false;
    engine::Ref<Helper> pump;
    std::atomic<bool> running_ = false;
    std::thread thread;
    unsigned connectionTimeout = 0;
    DownloadManagerDelegateProtocol* delegate = nullptr;
};

/// Called on the main thread.
class DownloadManagerDelegateProtocol {
public:
    virtual ~DownloadManagerDelegateProtocol() = default;
    virtual void onError(bool /*jsonMode*/, DownloadManager::ErrorCode) {}
    virtual void onProgress(bool /*jsonMode*/, const std::string& /*text*/, int /*percent*/, int /*total*/) {}
    virtual void onSuccess(bool /*jsonMode*/) {}
};
