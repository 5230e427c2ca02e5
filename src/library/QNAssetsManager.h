// One archive download, on a thread of its own. Destroying it ends the transfer, and nothing is reported after that.
// A download that cannot connect, that stalls or that grows past any real archive ends as failed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class QNAssetsManagerDelegateProtocol;

class QNAssetsManager {
public:
    enum class ErrorCode { CreateFile = 0, Network = 1, Cancelled = 4 };

    /// Seconds to make the connection.
    static constexpr unsigned kConnectSeconds = 20;
    /// Seconds in which nothing arrives. A slow line still sends something every few seconds.
    static constexpr unsigned kStallSeconds = 30;
    /// The largest set archives are a few hundred MB, videos and all; past this the stream is no set archive.
    static constexpr std::int64_t kMaxArchiveBytes = std::int64_t{2} << 30;

    QNAssetsManager(std::string packageUrl, std::string storagePath, std::string fileName);
    virtual ~QNAssetsManager() = default;

    /// Starts the download unless it is running.
    virtual void update();
    /// From update() until its report has been posted.
    bool isRunning() const { return running_; }

    void setDelegate(QNAssetsManagerDelegateProtocol* receiver) { delegate = receiver; }
    QNAssetsManagerDelegateProtocol* getDelegate() const { return delegate; }
    const std::string& getFileName() const { return fileName; }
    const std::string& getPackageUrl() const { return packageUrl; }
    const std::string& getStoragePath() const { return storagePath; }
    unsigned getConnectionTimeout() const { return connectionTimeout; }
    unsigned getStallTimeout() const { return stallTimeout; }
    std::int64_t getSizeLimit() const { return sizeLimit; }
    // Not while the download runs.
    void setPackageUrl(std::string url);
    void setStoragePath(std::string path);
    void setConnectionTimeout(unsigned seconds);
    void setStallTimeout(unsigned seconds);
    /// Bytes; a larger archive ends as failed.
    void setSizeLimit(std::int64_t bytes);

    /// Unpacks the archive into the storage folder. The game itself reads archives in place.
    bool uncompress();
    static bool createDirectory(const std::string& path);

    std::string key;  ///< Its key in the download queue.
    std::atomic<int> percent = 0;
    /// Stops the transfer within a moment; it leaves no file and reports Cancelled. Cleared before the transfer has
    /// seen it, the download goes on as though it had never been set.
    std::atomic<bool> cancelFlag = false;

private:
    enum class Outcome { Saved, NoFile, Failed, Cancelled, Discarded };

    void checkStoragePath();
    void QNAssetsManagerDownloadAndUncompress(const std::stop_token& stop);
    Outcome downLoad(const std::stop_token& stop);
    void report(Outcome outcome);
    void sendErrorMessage(ErrorCode code);

    std::string storagePath;
    std::string fileName;
    std::string packageUrl;
    unsigned connectionTimeout = kConnectSeconds;
    unsigned stallTimeout = kStallSeconds;
    std::int64_t sizeLimit = kMaxArchiveBytes;
    QNAssetsManagerDelegateProtocol* delegate = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>();
    std::atomic<bool> running_ = false;
    std::jthread thread;  // Last, so that it is joined before anything that it reads goes.
};

/// Called on the main thread. A handler may destroy the manager.
class QNAssetsManagerDelegateProtocol {
public:
    virtual ~QNAssetsManagerDelegateProtocol() = default;
    virtual void onError(QNAssetsManager*, QNAssetsManager::ErrorCode) {}
    virtual void onProgress(QNAssetsManager*, int /*percent*/) {}
    virtual void onSuccess(QNAssetsManager*) {}
};
