/*
 * Fetches a picture by its address, keeps it in the file cache and adds it to a node. A request
 * parks its target in the loader's fields; request() then goes to the cached file or to the
 * server, and both ways lead to place() with a Placement that no longer needs the loader. The
 * request counter and target_ tie late results to their request. Apart from that, one worker
 * thread at a time runs the delegate's job, and it must be joined before the loader or the
 * delegate goes.
 */
#include "widgets/RemoteImage.h"

#include <dirent.h>

#include <cstdio>
#include <filesystem>

#include "app/AppConfig.h"
#include "common/CacheFiles.h"
#include "common/CommonFunc.h"
#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/net/Transfer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "widgets/Builders.h"

namespace {

/// An address without its query, which may carry a token.
std::string forLog(const std::string& url) {
    // Without a '?' find() gives npos, and substr() then keeps the whole address.
    return url.substr(0, url.find('?'));
}

/// No photo or banner is this much longer one way than the other.
constexpr float kLongestShape = 32;

// With a limit of 32, a picture of 320 x 10 passes and one of 321 x 10 does not. A side of zero is
// refused first, which also keeps place() from dividing by a width of zero.
bool hasSaneShape(engine::Size size) {
    return size.width > 0 && size.height > 0 && size.width <= size.height * kLongestShape &&
           size.height <= size.width * kLongestShape;
}

std::string asPng(const std::string& path) {
    return CommonFunc::replaceAll(path, ".jpg", ".png");
}

}  // namespace

// The worker writes working_ through the loader, and destroying a std::thread that is still
// joinable ends the program, so the join comes first.
RemoteImage::~RemoteImage() {
    waitForWorker();
}

void RemoteImage::requestImage(int logTag, engine::Node* target, const std::string& url, float width,
                               const std::string& fileName) {
    width_ = width;
    logTag_ = logTag;
    fileName_ = fileName;
    target_ = target;
    request(url, Fit::Width, &RemoteImage::responseImage);
}

void RemoteImage::requestImageRecommend(int logTag, engine::Node* target, const std::string& url,
                                        const std::string& fileName) {
    logTag_ = logTag;
    fileName_ = fileName;
    target_ = target;
    request(url, Fit::Cover, &RemoteImage::responseImageRecommend);
}

void RemoteImage::request(const std::string& url, Fit fit, AnswerHandler handler) {
    // Counted before the checks, so that even a refused request makes place() drop a picture still
    // loading from an earlier one.
    ++request_;
    if (!target_ || url.empty() || url == appConfig().defaultPhotoUrl) {
        target_ = nullptr;
        return;
    }
    if (!engine::isWebUrl(url)) {
        engine::log("RemoteImage: not fetched, for it is no web address: {}", forLog(url));
        target_ = nullptr;
        return;
    }
    // Taken now, and used by place() for the centre even if the target changes size before the
    // picture arrives.
    targetSize_ = target_->getContentSize();
    engine::log("#####filename1 : {}, {}, {}", logTag_, fileName_, forLog(url));

    std::string path = cacheFilePath(fileName_);
    // loadCached() may have moved this picture to its ".png" name. The changed path serves this
    // lookup alone; a download is stored by its tag.
    if (!engine::files::exists(path) && path.find(".jpg") != std::string::npos) path = asPng(path);
    if (engine::files::exists(path)) {
        loadCached(path, placement(fit));
        return;
    }
    CommonFunc::HttpRequest2(url, "", fileName_, HttpRequestType::Get, {this, handler});
}

RemoteImage::Placement RemoteImage::placement(Fit fit) {
    // The exchange empties target_, so the loader stops holding the node; the local Ref keeps it
    // until the weak reference is made.
    const engine::Ref<engine::Node> target = std::exchange(target_, nullptr);
    return {target.get(), this, request_, fit, width_, targetSize_};
}

void RemoteImage::loadCached(const std::string& path, const Placement& where) {
    engine::Node* target = where.target;
    engine::textures::loadAsync(path, {target, [path, where](engine::Texture* texture) {
                                           if (texture) {
                                               place(engine::Sprite::fromTexture(texture), where);
                                               return;
                                           }
                                           // A picture saved under the wrong ending moves once to ".png", where it is
                                           // found from then on.
                                           const std::string renamed = asPng(path);
                                           // This ends the retries: "a.jpg" is tried again as
                                           // "a.png", whose new name equals the old one. A failed
                                           // rename ends them too, without a picture.
                                           if (renamed == path || std::rename(path.c_str(), renamed.c_str()) != 0) {
                                               return;
                                           }
                                           loadCached(renamed, where);
                                       }});
}

void RemoteImage::responseImage(const engine::HttpResponse& response) {
    answer(response, Fit::Width);
}

void RemoteImage::responseImageRecommend(const engine::HttpResponse& response) {
    answer(response, Fit::Cover);
}

void RemoteImage::answer(const engine::HttpResponse& response, Fit fit) {
    engine::log("dataSize : {}, {}", logTag_, response.body.size());
    if (response.body.empty()) {
        engine::log("file not found(url)");
        target_ = nullptr;
        return;
    }
    if (!response.success) {
        engine::log("RemoteImage: the server answered {}; nothing is kept", response.status);
        target_ = nullptr;
        return;
    }
    const std::string tag = response.request ? response.request->tag : fileName_;
    const bool wanted = tag == fileName_ && target_;
    Placement where = placement(fit);
    engine::Node* target = wanted ? where.target.get() : nullptr;
    // A large picture takes a good part of a second to decode, so the worker decodes it, and writes it to the cache
    // only when it decodes, so that no error page or broken picture sits there.
    engine::textures::readAsync(
        [bytes = response.body, path = cacheFilePath(tag)]() -> std::optional<engine::Image> {
            // This runs on the worker, so it uses its own copies of the bytes and the path and
            // reads no field of the loader.
            std::optional<engine::Image> image = engine::Image::decode(bytes);
            if (!image || !hasSaneShape({static_cast<float>(image->width), static_cast<float>(image->height)})) {
                engine::log("RemoteImage: the answer is no picture; nothing is kept");
                return std::nullopt;
            }
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
            if (!engine::files::write(path, bytes)) {
                engine::log("can not create file : {}", path);
                return std::nullopt;
            }
            return image;
        },
        {target, [where = std::move(where)](engine::Texture* texture) {
             if (texture) place(engine::Sprite::fromTexture(texture), where);
         }});
}

// Cached and downloaded pictures both end here. A loader that is gone cannot have taken a newer
// request, so its picture is still placed.
void RemoteImage::place(engine::Sprite* picture, const Placement& where) {
    // A later request of the same loader overtakes this one.
    if (const RemoteImage* loader = where.loader.get(); loader && loader->request_ != where.request) return;
    engine::Node* target = where.target;
    if (!picture || !target) return;
    const engine::Size size = picture->getContentSize();
    if (!hasSaneShape(size)) {
        engine::log("RemoteImage: a picture of {} x {} is not shown", size.width, size.height);
        return;
    }
    picture->setPosition(where.targetSize.center());
    if (where.fit == Fit::Width) {
        // A picture of 200 x 100 with a width of 80 gets the scale 0.4 and shows as 80 x 40.
        picture->setScale(where.width / size.width);
        target->addChild(picture);
    } else {
        target->addChild(picture);
        ui::cropToCover(picture, target->getContentSize());
    }
}

void RemoteImage::requestZipImage(const MusicInfo& set) {
    musicInfo_ = set;
    if (working_) return;
    updateZipImage();
}

void RemoteImage::updateZipImage() {
    // A thread that has finished stays joinable until it is joined, and assigning over a joinable
    // std::thread ends the program.
    if (worker_.joinable()) worker_.join();
    // Set before the thread starts, or a quick worker's false could be overwritten with true and
    // block later jobs.
    working_ = true;
    // The worker gets its own copies, so the loader may take the next set while it runs.
    worker_ = std::thread([this, delegate = delegate, set = musicInfo_] {
        if (delegate) delegate->responseZipImage(set);
        engine::Image::releaseThread();
        working_ = false;
    });
}

void RemoteImage::waitForWorker() {
    // A second call finds nothing to join and returns at once. The worker itself must not come
    // here, since a thread that joins itself gets an exception.
    if (worker_.joinable()) worker_.join();
}

void RemoteImage::removeFolder(const std::string& path, const std::set<std::string>& spared) {
    engine::log("#removeFolder");
    DIR* folder = ::opendir(path.c_str());
    if (!folder) {
        engine::log("removeFolder: cannot open {}", path);
        return;
    }
    // The names are gathered first and deleted after closedir(), as readdir() need not give a
    // steady list while entries vanish.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && !spared.contains(name)) names.push_back(name);
    }
    ::closedir(folder);
    const std::string prefix = path.ends_with('/') ? path : path + "/";
    // A folder goes only when it is empty.
    for (const std::string& name : names) std::remove((prefix + name).c_str());
}

bool RemoteImage::removeFile(const std::string& path) {
    // Opening it for reading is the test: a file that cannot be read counts as absent and stays.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return std::remove(path.c_str()) == 0;
}

RemoteImage* RemoteImage::getShared() {
    engine::Ref<RemoteImage>& shared = engine::immortal<engine::Ref<RemoteImage>>();
    if (!shared) shared = create();
    return shared;
}

bool RemoteImage::createZipImageFile(const RemoteImage* loader) {
    if (loader) engine::log("createZipImageFile : {}", thumbnailName(loader->musicInfo_));
    return true;
}
