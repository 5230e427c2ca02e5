/*
 * Checks how RemoteImage brings a picture from a web address, or from the cache folder, onto a
 * node. A request goes to the scripted server, the answer returns to the main thread, a worker
 * decodes it and writes the cache file, and the main thread then adds a sprite to the target. Most
 * tests go through request(), which steps the driver twice to cover that path, and then look at
 * the target's sprites, the cache file and the server's request count. The last tests cover the
 * zip request, which calls its delegate on a worker, and the clearing of folders.
 */
#include <gmock/gmock.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "app/AppConfig.h"
#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"
#include "widgets/RemoteImage.h"

namespace {

namespace fs = std::filesystem;

// Makes a valid PNG of one flat colour, so that a test decides the size and nothing else matters.
std::string picture(int width, int height, engine::Color color = {30, 200, 120, 255}) {
    engine::Image image{.width = width, .height = height};
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
    return image.encodePng();
}

/// A PNG that claims to be enormous, which no reader should try to hold.
std::string enormousPicture() {
    // Builds one PNG chunk: the data's length, the type, the data and a checksum. Both numbers go
    // out with the highest byte first, so a length of 13 becomes 0, 0, 0, 13. The checksum covers
    // type and data but not the length; a wrong one could get the picture refused for that instead
    // of for its size.
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        for (const int shift : {24, 16, 8, 0}) out += static_cast<char>((data.size() >> shift) & 0xff);
        const std::string body = type + data;
        out += body;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        for (const int shift : {24, 16, 8, 0}) out += static_cast<char>((crc >> shift) & 0xff);
        return out;
    };
    // The length has to be given because the literal holds zero bytes; without it the string would
    // end at the first one and be empty. At four bytes a pixel, as Image keeps them, this size
    // would need 40 billion bytes.
    const std::string header{"\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\x00\x00\x00", 13};  // 100000 x 100000
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

class RemoteImageTest : public ::testing::Test {
protected:
    RemoteImageTest() {
        // Pictures are placed in the middle of the target, so {100, 50} is expected for this size.
        target->setContentSize({200, 100});
        driver.show(target);
        driver.step();
    }
    // The configuration is shared by the whole program, so an address set in one test would still
    // hold in the next.
    ~RemoteImageTest() override { appConfig().defaultPhotoUrl.clear(); }

    /// The pictures that the loaders have put on the target.
    std::vector<engine::Sprite*> shown() const {
        std::vector<engine::Sprite*> pictures;
        for (engine::Node* child : target->getChildren()) {
            // Children of other types are passed over, so the count is of pictures alone.
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) pictures.push_back(sprite);
        }
        return pictures;
    }

    void request(const std::string& path, const std::string& fileName, float width = 80) {
        RemoteImage::create()->requestImage(0, target, web.url(path), width, fileName);
        // The first step takes the server's answer and hands it to the worker; the second takes
        // the decoded picture. With a single step a fetched picture would not be on the target
        // yet.
        driver.step();
        driver.step();
    }

    support::Driver driver;
    support::GameText text;
    support::ScriptedServer web;
    engine::Ref<engine::Node> target = engine::Node::create();
};

// The scale comes from the asked width: 80 over 50 is 1.6. A second request adds a second sprite
// beside the first, but the server still sees one request.
TEST_F(RemoteImageTest, FetchesOnceAndThenShowsTheCachedPicture) {
    web.on("/u/7/photo.jpg", {.body = picture(50, 20)});
    request("/u/7/photo.jpg", "user_7phobo.jpg");
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_FLOAT_EQ(shown()[0]->getScaleX(), 80.0f / 50);
    EXPECT_EQ(shown()[0]->getPosition(), (engine::Point{100, 50}));
    EXPECT_TRUE(fs::exists(cacheFilePath("user_7phobo.jpg")));

    request("/u/7/photo.jpg", "user_7phobo.jpg");
    EXPECT_EQ(shown().size(), 2u);
    EXPECT_EQ(web.requests().size(), 1u);
}

// The file is kept as .png and asked for as .jpg. The server has no answer prepared, so the
// picture can come from the cache alone.
TEST_F(RemoteImageTest, FindsAPictureKeptUnderTheOtherEnding) {
    support::writeFile(cacheFilePath("user_8avabar.png"), picture(10, 10));
    request("/u/8/avatar.jpg", "user_8avabar.jpg");
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_THAT(web.requests(), ::testing::IsEmpty());
}

// The server would answer for /default.png, so an empty target shows that the address was
// recognised and not that the fetch failed.
TEST_F(RemoteImageTest, FetchesNothingForTheDefaultPhotoOrAnAddressThatIsNoWebAddress) {
    appConfig().defaultPhotoUrl = web.url("/default.png");
    web.on("/default.png", {.body = picture(10, 10)});
    request("/default.png", "user_1default.png");
    for (const std::string url : {"", "file:///etc/hosts", "ftp://127.0.0.1/x.png"}) {
        RemoteImage::create()->requestImage(0, target, url, 80, "user_2x.png");
        driver.step();
    }
    EXPECT_THAT(shown(), ::testing::IsEmpty());
    EXPECT_THAT(web.requests(), ::testing::IsEmpty());
}

// The cases fail for different reasons. The 404 carries a good picture, so the status alone must
// rule it out; the portal page comes without an error status, so its content must. The 4000 by 2
// picture is a proper PNG and is still refused.
TEST_F(RemoteImageTest, KeepsNoErrorPageAndNoPictureThatCannotBeRead) {
    const struct {
        std::string path;
        support::ScriptedServer::Reply reply;
    } cases[] = {
        {"/gone.png", {.status = 404, .body = picture(10, 10)}},
        {"/busy.png", {.status = 503, .body = "<html>Try later</html>"}},
        {"/portal.png", {.body = "<html>Sign in to the network</html>"}},
        {"/huge.png", {.body = enormousPicture()}},
        {"/thread.png", {.body = picture(4000, 2)}},
        {"/empty.png", {.body = ""}},
    };
    for (const auto& [path, reply] : cases) {
        web.on(path, reply);
        request(path, "recommend" + path.substr(1));
        EXPECT_FALSE(fs::exists(cacheFilePath("recommend" + path.substr(1)))) << path;
    }
    EXPECT_THAT(shown(), ::testing::IsEmpty());
    // One request for each case proves that the refusal comes after the answer and not before
    // asking.
    EXPECT_EQ(web.requests().size(), std::size(cases));
}

// cacheFilePath has to turn a name with slashes, with dots that climb upwards or with 404
// characters into one file directly inside tmp. Comparing the parent folder also catches a name
// that makes a subfolder.
TEST_F(RemoteImageTest, NamesFromOutsideStayInTheTemporaryFolder) {
    web.on("/p.png", {.body = picture(10, 10)});
    for (const std::string& name :
         std::vector<std::string>{"BeatmapSetID:../../escape.png", "A_AC/DC.png", std::string(400, 'n') + ".png"}) {
        request("/p.png", name);
        EXPECT_TRUE(fs::exists(cacheFilePath(name))) << name;
        EXPECT_EQ(fs::path(cacheFilePath(name)).parent_path(), fs::path(__docPath + "tmp"));
    }
    EXPECT_FALSE(fs::exists(__docPath + "escape.png"));
    // __docPath ends in a slash, so the first parent_path just drops that slash and the second
    // goes one folder up.
    EXPECT_FALSE(fs::exists(fs::path(__docPath).parent_path().parent_path() / "escape.png"));
    EXPECT_EQ(shown().size(), 3u);
}

// The picture is enlarged until it fills the target and the overhang is cut. For 200 by 100 from
// 100 by 100 the scale is 2, so 100 / 2 = 50 rows are visible, and (100 - 50) / 2 = 25 are cut at
// the top and as many at the bottom.
TEST_F(RemoteImageTest, CoverCutsTheLongerWayEquallyOnBothSides) {
    const struct {
        engine::Size target;
        int width, height;
        float scale;
        engine::Rect rect;
    } cases[] = {
        {{200, 100}, 100, 100, 2, {0, 25, 100, 50}},
        {{100, 200}, 100, 100, 2, {25, 0, 50, 100}},
        {{300, 100}, 300, 100, 1, {0, 0, 300, 100}},
    };
    int index = 0;
    for (const auto& [area, width, height, scale, rect] : cases) {
        // A new name for each case keeps the cache from serving the picture of the case before.
        const std::string path = "/cover" + std::to_string(++index) + ".png";
        web.on(path, {.body = picture(width, height)});
        target->removeAllChildren();
        target->setContentSize(area);
        RemoteImage::create()->requestImageRecommend(0, target, web.url(path), path.substr(1));
        driver.step();
        driver.step();
        ASSERT_EQ(shown().size(), 1u) << path;
        EXPECT_FLOAT_EQ(shown()[0]->getScaleX(), scale) << path;
        EXPECT_EQ(shown()[0]->getTextureRect(), rect) << path;
        EXPECT_EQ(shown()[0]->getPosition(), area.center()) << path;
    }
}

// waitForPosted waits until work for the main thread has been queued but does not run it; step
// runs it. That lets the test look at the state between the stages: answer queued, answer handed
// on, picture queued, picture shown.
TEST_F(RemoteImageTest, APictureIsDecodedOnAWorkerBeforeTheMainThreadTakesIt) {
    // The steps must not wait for the worker by themselves here, or the stages could not be told
    // apart.
    driver.setBusyCheck(nullptr);
    web.on("/u/9/photo.png", {.body = picture(64, 32)});
    const std::string url = web.url("/u/9/photo.png");
    const std::string name = "user_9photo.png";
    RemoteImage::create()->requestImage(0, target, url, 80, name);
    ASSERT_TRUE(driver.waitForPosted(1)) << "the server's answer";
    driver.step();
    ASSERT_THAT(shown(), ::testing::IsEmpty()) << "the answer is decoded on the main thread";
    ASSERT_TRUE(driver.waitForPosted(1)) << "the decoded picture";
    EXPECT_TRUE(fs::exists(cacheFilePath(name))) << "the worker keeps what decodes";
    driver.step();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->getContentSize(), (engine::Size{64, 32}));

    // From the cache as well: read and decoded already, so the main thread reads nothing.
    RemoteImage::create()->requestImage(0, target, url, 80, name);
    ASSERT_EQ(shown().size(), 1u) << "the cached picture is read on the main thread";
    ASSERT_TRUE(driver.waitForPosted(1));
    // Deleting the file before the main thread takes the picture proves that the worker had
    // already read all of it.
    fs::remove(cacheFilePath(name));
    driver.step();
    EXPECT_EQ(shown().size(), 2u);

    // A node that goes before its picture is decoded takes nothing, and the picture is kept for the next time.
    engine::Ref<engine::Node> gone = engine::Node::create();
    driver.show(gone);
    // A name not used before, so the cache has no file for it and the server is asked a second
    // time.
    RemoteImage::create()->requestImage(0, gone, url, 80, "user_10photo.png");
    ASSERT_TRUE(driver.waitForPosted(1));
    driver.step();
    gone->removeFromParent();
    // Drops the test's own reference, so that it no longer keeps the node alive while the worker
    // is busy.
    gone = nullptr;
    ASSERT_TRUE(driver.waitForPosted(1));
    driver.step();
    EXPECT_TRUE(fs::exists(cacheFilePath("user_10photo.png")));
    EXPECT_EQ(web.requests().size(), 2u);
}

// Notes what arrives and on which thread. The call comes from a worker, so done is atomic and is
// written last: a thread that reads it as true also sees the other fields. onMainThread starts as
// true, so it turns false only through a call from another thread.
class ZipImageDelegate : public RemoteImageDelegate {
public:
    void responseZipImage(const MusicInfo& set) override {
        setID = set.setID;
        onMainThread = std::this_thread::get_id() == mainThread;
        done = true;
    }
    std::thread::id mainThread = std::this_thread::get_id();
    std::string setID;
    std::atomic<bool> done = false;
    bool onMainThread = true;
};

TEST(RemoteImageWorker, HandsACopyOfTheSetToItsDelegateOnAWorker) {
    support::Driver driver;
    // Declared before the loader and so destroyed after it, because the loader holds just a plain
    // pointer to it.
    ZipImageDelegate delegate;
    engine::Ref<RemoteImage> loader = RemoteImage::create();
    loader->delegate = &delegate;
    MusicInfo set;
    set.setID = "123456";
    loader->requestZipImage(set);
    // The caller's set changes while the request may still be running; the delegate must get the
    // value from the time of the call.
    set.setID = "changed";
    loader->waitForWorker();
    ASSERT_TRUE(delegate.done);
    EXPECT_EQ(delegate.setID, "123456");
    EXPECT_FALSE(delegate.onMainThread);
}

// Files go unless their name is spared, and a subfolder goes only if it is empty: full stays with
// its picture, empty is removed.
TEST(RemoteImageFolder, EmptiesAFolderButForFullFoldersAndSparedNames) {
    support::TempDir folder;
    folder.write("a.json", "{}");
    folder.write("b.jpg", "x");
    folder.write("keep.json", "{}");
    folder.write("full/c.png", "x");
    fs::create_directory(folder.path() / "empty");
    RemoteImage::removeFolder(folder.path().string(), {"keep.json"});
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path())) left.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"full", "keep.json"}));
    EXPECT_TRUE(folder.exists("full/c.png"));

    EXPECT_TRUE(RemoteImage::removeFile(folder / "keep.json"));
    // The file is gone by now, and removeFile reports that with false. removeFolder below has to
    // put up with a missing folder as well.
    EXPECT_FALSE(RemoteImage::removeFile(folder / "keep.json"));
    RemoteImage::removeFolder(folder / "missing");
}

}  // namespace
