/*
 * Turns picture files into textures, on the calling thread or on one worker, and keeps recently
 * used ones alive within a budget of bytes. A request for a file looks in the cache first; after a
 * miss in the asynchronous path the worker reads, decodes and premultiplies, then posts the pixels
 * to the main thread, which makes the texture and answers the callbacks. Sprite frames hold their
 * sheet's texture themselves, whatever the budget says. The cache, the callback maps and the
 * sheets have no lock and belong to the main thread; the job queue, stop flag and pending count
 * are shared with the worker.
 */
#include "engine/render/Texture.h"

#include <SDL_thread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/files/Files.h"
#include "engine/files/PropertyList.h"
#include "engine/render/Caches.h"
#include "engine/render/Gl.h"
#include "engine/render/Images.h"

namespace engine {
namespace {

constexpr float kAssetPixelsPerPoint = 2;
// 384 MiB of pixel bytes. A picture of 4096 by 4096 takes 64 MiB, so six just fit and a seventh
// pushes out the longest unused.
constexpr std::size_t kDefaultBudget = std::size_t{384} << 20;

bool isAsset(const std::string& path) {
    return !path.empty() && path.front() != '/';
}

// Called on the worker by work() and on the caller's thread by textures::load(), so whatever it
// uses must bear both.
std::optional<Image> readPicture(const std::string& path) {
    const auto bytes = files::read(path);
    if (!bytes) {
        log("picture not found or unreadable: {}", path);
        return std::nullopt;
    }
    std::string reason;
    auto image = decodePicture(*bytes, reason, isAsset(path) ? PictureOrigin::OwnArt : PictureOrigin::Outside);
    if (!image) log("picture not shown, {}: {}", reason, path);
    return image;
}

/// The textures that came from files. All of them that live can be found; the budget decides how many the cache keeps
/// alive on its own.
class Cache {
public:
    Texture* find(const std::string& key) {
        const auto found = alive_.find(key);
        if (found == alive_.end()) return nullptr;
        Texture* texture = found->second.get();
        if (!texture) {
            // The weak reference does not leave the map when its texture dies, so the stale entry
            // goes at the next lookup.
            alive_.erase(found);
            return nullptr;
        }
        touch(key, texture);
        return texture;
    }

    void add(const std::string& key, Texture* texture) {
        alive_[key] = texture;
        touch(key, texture);
    }

    // Both containers must lose the key, or the next load would still find the old pixels. Whoever
    // holds the old texture keeps it.
    void forget(const std::string& key) {
        alive_.erase(key);
        drop(key);
    }

    void setBudget(std::size_t bytes) {
        budget_ = bytes;
        trim();
    }

    void clear() {
        alive_.clear();
        kept_.clear();
        keptBytes_ = 0;
        budget_ = kDefaultBudget;
    }

private:
    struct Kept {
        std::string key;
        Ref<Texture> texture;
    };

    // Moves the texture to the recently used end and trims from the other. One larger than the
    // whole budget empties the list, itself included, and then lives only through its other
    // holders.
    void touch(const std::string& key, Texture* texture) {
        const Ref<Texture> held = texture;  // The entry that drop() ends may be all that keeps it.
        drop(key);
        kept_.push_back({key, held});
        keptBytes_ += texture->byteSize();
        trim();
    }

    void drop(const std::string& key) {
        const auto found = std::ranges::find(kept_, key, &Kept::key);
        if (found == kept_.end()) return;
        // The size is read before the erase, which may free the texture.
        keptBytes_ -= found->texture->byteSize();
        kept_.erase(found);
    }

    /// The longest unused go first. One that something still shows lives on, and is found while it lives.
    void trim() {
        while (keptBytes_ > budget_ && !kept_.empty()) {
            keptBytes_ -= kept_.front().texture->byteSize();
            kept_.pop_front();
        }
    }

    std::map<std::string, Weak<Texture>> alive_;
    std::list<Kept> kept_;  ///< Longest unused first.
    std::size_t keptBytes_ = 0;
    std::size_t budget_ = kDefaultBudget;
};

/// Decodes pictures one after another on a thread of its own, and premultiplies them there, so that the main thread
/// only makes the texture.
class Loader {
public:
    ~Loader() { stop(); }

    // Only the first request for a path queues a job; later ones add their callback to it. Three
    // requests before the answer mean one decoding and three calls.
    void load(const std::string& path, Callback<Texture*> done) {
        auto& waiting = waiting_[path];
        waiting.push_back(std::move(done));
        if (waiting.size() > 1) return;
        queue({.path = path});
    }

    void read(std::function<std::optional<Image>()> read, Callback<Texture*> done) {
        // Ids start at 1, because 0 marks a job that reads a path.
        const int id = ++lastId_;
        reading_[id] = std::move(done);
        queue({.id = id, .read = std::move(read)});
    }

    int pendingCount() const { return pending_; }

    // Drops the queued jobs and waits for the running one to finish. An answer that is already
    // posted then finds its callback gone and does nothing.
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            // The running job is not in the queue and counts itself down: with one running and
            // three queued, 4 becomes 1 here and 0 before the join returns.
            pending_ -= static_cast<int>(queue_.size());
            queue_.clear();
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
        // No lock is needed once the thread has been joined. With the flag down, the next queue()
        // starts a new thread.
        stopping_ = false;
        waiting_.clear();
        reading_.clear();
    }

private:
    /// A file of the cache, or with an id, the caller's own reading.
    struct Job {
        std::string path;
        int id = 0;
        std::function<std::optional<Image>()> read;
    };

    void queue(Job job) {
        {
            const std::lock_guard lock(mutex_);
            ++pending_;
            queue_.push_back(std::move(job));
            // The thread starts with the first job, so a program that loads nothing in the
            // background has none.
            if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        }
        wake_.notify_one();
    }

    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) break;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            // Done outside the lock, so that the main thread can queue more while a picture
            // decodes.
            std::optional<Image> image = job.id == 0 ? readPicture(job.path) : job.read();
            // Frees what the caller's function captured before the answer is posted.
            job.read = nullptr;
            // Shared, so that copying the posted closure does not copy the pixels.
            auto pixels = std::make_shared<std::optional<Image>>();
            if (image) *pixels = premultiply(std::move(*image));
            if (job.id == 0) {
                mainThread::post([this, path = std::move(job.path), pixels] { deliver(path, std::move(*pixels)); });
            } else {
                mainThread::post([this, id = job.id, pixels] { deliverRead(id, std::move(*pixels)); });
            }
            // Counted down after the post, so a count of zero means that the answers are already
            // with the main thread.
            --pending_;
        }
        // SDL keeps the last error of each thread, which a thread of its own would free on leaving.
        SDL_TLSCleanup();
    }

    void deliver(const std::string& path, std::optional<Image> pixels);
    void deliverRead(int id, std::optional<Image> pixels);

    std::map<std::string, std::vector<Callback<Texture*>>> waiting_;  ///< Main thread only.
    std::map<int, Callback<Texture*>> reading_;                       ///< Main thread only.
    int lastId_ = 0;                                                  ///< Main thread only.
    std::atomic<int> pending_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

struct Sheets {
    std::map<std::string, SpriteFrame> frames;
    std::map<std::string, bool> added;
};

Cache& cache() {
    return immortal<Cache>();
}

Loader& loader() {
    return immortal<Loader>();
}

Sheets& sheets() {
    return immortal<Sheets>();
}

// Cache entries go by full path, but waiting callbacks go by the path as given. Two spellings of
// one file may thus decode twice, and the later delivery can still find the earlier texture.
std::string keyFor(const std::string& path) {
    return files::fullPath(path);
}

void Loader::deliver(const std::string& path, std::optional<Image> pixels) {
    const auto found = waiting_.find(path);
    if (found == waiting_.end()) return;
    const std::vector<Callback<Texture*>> callbacks = std::move(found->second);
    // Erased before the callbacks run, so that one which asks for the same path again starts a new
    // entry.
    waiting_.erase(found);

    const std::string key = keyFor(path);
    // A synchronous load may have made the texture meanwhile; it is then shared and the new pixels
    // are dropped. The reference keeps it alive through all the callbacks.
    Ref<Texture> texture = cache().find(key);
    if (!texture && pixels) {
        texture = Texture::createPremultiplied(std::move(*pixels), isAsset(path) ? kAssetPixelsPerPoint : 1);
        if (texture) cache().add(key, texture);
    }
    for (const auto& done : callbacks) done(texture);
}

void Loader::deliverRead(int id, std::optional<Image> pixels) {
    const auto found = reading_.find(id);
    if (found == reading_.end()) return;
    const Callback<Texture*> done = std::move(found->second);
    reading_.erase(found);
    const Ref<Texture> texture = pixels ? Texture::createPremultiplied(std::move(*pixels)) : nullptr;
    done(texture);
}

}  // namespace

Texture* Texture::create(Image image, float pixelsPerPoint) {
    return createPremultiplied(premultiply(std::move(image)), pixelsPerPoint);
}

Texture* Texture::createPremultiplied(Image pixels, float pixelsPerPoint) {
    // The buffer must hold exactly four bytes a pixel, 24 for 3 by 2. The sides are widened before
    // multiplying so that the product does not overflow an int.
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4) {
        return nullptr;
    }
    auto* texture = make<Texture>();
    texture->pixels_ = std::move(pixels);
    // Never zero or negative, since getSize() divides by it.
    texture->pixelsPerPoint_ = pixelsPerPoint > 0 ? pixelsPerPoint : 1;
    return texture;
}

Texture::~Texture() {
    // There is no active device without a window or once it has closed, and then there is nothing
    // to tell.
    if (gl::Device* device = gl::activeDevice()) device->forget(this);
}

Size Texture::getSize() const {
    return {static_cast<float>(pixels_.width) / pixelsPerPoint_, static_cast<float>(pixels_.height) / pixelsPerPoint_};
}

void Texture::replacePremultiplied(Image pixels) {
    pixels_ = std::move(pixels);
    ++version_;
}

namespace textures {

// Decodes at once, even when the worker has the same file in hand; deliver() then finds this
// texture.
Texture* load(const std::string& path) {
    const std::string key = keyFor(path);
    if (Texture* texture = cache().find(key)) return texture;
    auto image = readPicture(path);
    if (!image) return nullptr;
    Texture* texture = Texture::create(std::move(*image), isAsset(path) ? kAssetPixelsPerPoint : 1);
    if (texture) cache().add(key, texture);
    return texture;
}

void loadAsync(const std::string& path, Callback<Texture*> done) {
    if (Texture* texture = cache().find(keyFor(path))) {
        // A hit is posted too, so that the callback comes by the same route as after decoding. The
        // reference holds the texture until then.
        mainThread::post([done = std::move(done), kept = Ref<Texture>(texture)] { done(kept); });
        return;
    }
    loader().load(path, std::move(done));
}

void readAsync(std::function<std::optional<Image>()> read, Callback<Texture*> done) {
    loader().read(std::move(read), std::move(done));
}

int pendingCount() {
    return loader().pendingCount();
}

void forget(const std::string& path) {
    cache().forget(keyFor(path));
}

void setBudget(std::size_t bytes) {
    cache().setBudget(bytes);
}

}  // namespace textures

namespace spriteFrames {

bool addSheet(const std::string& plistPath) {
    Sheets& all = sheets();
    // The lookup leaves a false entry for a new sheet, so one that failed is tried again at the
    // next call.
    if (all.added[plistPath]) return true;
    const auto sheet = readPropertyList(plistPath);
    if (!sheet) return false;
    // The picture's path is relative to the sheet's folder: "ui/a.plist" naming "../img/a.png"
    // gives "img/a.png".
    const std::string picture =
        (std::filesystem::path(plistPath).parent_path() / sheet->getString("texture")).lexically_normal().string();
    Texture* texture = textures::load(picture);
    const Dictionary* frames = sheet->getDictionary("frames");
    if (!texture || !frames) {
        // A missing picture has been logged by readPicture() already.
        if (texture) log("sheet has no frames: {}", plistPath);
        return false;
    }
    // Sheets give pixels and frames hold points: at two pixels to the point, an x of 64 becomes
    // 32.
    const float scale = 1 / texture->getPixelsPerPoint();
    for (const auto& [name, value] : *frames) {
        const Dictionary* frame = value.asDictionary();
        if (!frame) continue;
        // A name that an earlier sheet used is overwritten in place.
        all.frames[name] = {texture, Rect{static_cast<float>(frame->getDouble("x")) * scale,
                                          static_cast<float>(frame->getDouble("y")) * scale,
                                          static_cast<float>(frame->getDouble("width")) * scale,
                                          static_cast<float>(frame->getDouble("height")) * scale}};
    }
    all.added[plistPath] = true;
    return true;
}

// The pointer stays good while other sheets are added, as map entries do not move, but not past
// dropTextures().
const SpriteFrame* find(const std::string& name) {
    const auto& frames = sheets().frames;
    const auto found = frames.find(name);
    return found == frames.end() ? nullptr : &found->second;
}

}  // namespace spriteFrames

// The loader stops first, so that no worker is still decoding while the frames and the cache let
// go of their textures. The budget returns to its default.
void dropTextures() {
    loader().stop();
    sheets().frames.clear();
    sheets().added.clear();
    cache().clear();
}

}  // namespace engine
