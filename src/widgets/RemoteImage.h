// Shows pictures from the web through a file cache, and hands thumbnail jobs to a worker thread. One loader serves one
// picture, and need not be kept:
//     RemoteImage::create()->requestImage(0, box, url, 80, fileName);
#pragma once

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "app/MusicInfo.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class RemoteImageDelegate {
public:
    virtual ~RemoteImageDelegate() = default;
    /// Runs on the loader's worker thread, so it touches no node and no global.
    virtual void responseZipImage(const MusicInfo& /*set*/) {}
};

class RemoteImage : public engine::Layer {
public:
    static RemoteImage* create() { return engine::make<RemoteImage>(); }
    ~RemoteImage() override;

    /// Adds the picture to the centre of the target, `width` points wide. `fileName` is any text that tells it from
    /// other pictures. Only http and https addresses are fetched, and only a picture is kept.
    void requestImage(int logTag, engine::Node* target, const std::string& url, float width,
                      const std::string& fileName);
    /// Covers the whole target with it, cropped.
    void requestImageRecommend(int logTag, engine::Node* target, const std::string& url, const std::string& fileName);

    /// Calls the delegate's responseZipImage() on a worker thread.
    void requestZipImage(const MusicInfo& set);
    /// Waits for that call to end, as the destructor does. A delegate calls it before it goes.
    void waitForWorker();

    /// Deletes the files and empty folders directly inside a folder, but for the spared names.
    static void removeFolder(const std::string& path, const std::set<std::string>& spared = {});

    // Nothing in the game uses these three.
    static bool removeFile(const std::string& path);
    static RemoteImage* getShared();
    static bool createZipImageFile(const RemoteImage* loader);

    RemoteImageDelegate* delegate = nullptr;

private:
    enum class Fit { Width, Cover };
    using AnswerHandler = void (RemoteImage::*)(const engine::HttpResponse&);
    /// Where a picture goes once its worker has read it, which the loader need not outlive.
    struct Placement {
        engine::Weak<engine::Node> target;
        engine::Weak<RemoteImage> loader;
        int request = 0;
        Fit fit = Fit::Width;
        float width = 0;
        engine::Size targetSize;
    };

    void request(const std::string& url, Fit fit, AnswerHandler handler);
    void responseImage(const engine::HttpResponse& response);
    void responseImageRecommend(const engine::HttpResponse& response);
    void answer(const engine::HttpResponse& response, Fit fit);
    /// Hands the target over to the picture of the latest request.
    Placement placement(Fit fit);
    /// On the texture loader's worker, also under the name that ends in ".png" when the file is no picture.
    static void loadCached(const std::string& path, const Placement& where);
    static void place(engine::Sprite* picture, const Placement& where);
    void updateZipImage();

    std::thread worker_;
    std::atomic<bool> working_ = false;
    MusicInfo musicInfo_;
    engine::Ref<engine::Node> target_;
    engine::Size targetSize_;
    float width_ = 0;
    std::string fileName_;
    int logTag_ = 0;
    int request_ = 0;  ///< Counts requests, so that a picture knows when a later one has overtaken it.
};
