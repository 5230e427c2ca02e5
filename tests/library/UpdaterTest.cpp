// The resource updater and the message helper, which nothing in the game starts.
#include <gtest/gtest.h>

#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "library/DownloadManager.h"
#include "library/QNMsgHelper.h"
#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"

namespace {

// Writes each callback down as text, so that a test can compare a whole run, order included, with
// one list of strings.
struct Updates : DownloadManagerDelegateProtocol {
    void onError(bool, DownloadManager::ErrorCode code) override {
        events.push_back("error " + std::to_string(static_cast<int>(code)));
    }
    void onProgress(bool, const std::string&, int percent, int total) override {
        events.push_back(std::to_string(percent) + "/" + std::to_string(total));
    }
    void onSuccess(bool jsonMode) override { events.push_back(jsonMode ? "json done" : "done"); }
    std::vector<std::string> events;
};

class Updater : public testing::Test {
protected:
    Updater() {
        web.on("/version", {.body = "2"});
        // Each body names its own path, so a file saved under the wrong name would show.
        for (const char* file : {"/one", "/two", "/three"}) web.on(file, {.body = std::string("bytes of ") + file});
    }

    // Puts the given entries, already joined by commas, into a JSON array and serves it in place
    // of any earlier list.
    std::string list(const std::string& files) {
        web.on("/list", {.body = "[" + files + "]"});
        return web.url("/list");
    }
    std::string file(const std::string& path, const std::string& name) {
        return R"({"url":")" + web.url(path) + R"(","filename":")" + name + R"("})";
    }

    /// Waits for the run's last word, and for any that would wrongly follow it.
    void settle() {
        // "done" and "json done" share their ending and errors share their beginning, so these two
        // checks recognise each way a run can finish.
        const auto ended = [&] {
            const std::string last = updates.events.empty() ? "" : updates.events.back();
            return last.ends_with("done") || last.starts_with("error");
        };
        ASSERT_TRUE(driver.waitUntil([&] {
            driver.step();
            return ended();
        }));
        driver.run(0.5);
    }

    support::Driver driver;
    support::ScriptedServer web;
    support::TempDir storage;
    Updates updates;
};

}  // namespace

TEST_F(Updater, ANewVersionIsFetchedFileByFileAndRecorded) {
    const std::string files =
        list(file("/one", "one.txt") + "," + file("/two", "a/b/two.txt") + "," + file("/three", "three.txt"));
    DownloadManager manager(files.c_str(), web.url("/version").c_str(), (storage / "store").c_str());
    manager.setDelegate(&updates);
    std::filesystem::create_directories(storage / "store");

    // 1 means that a run has started. While it is going on, a second call is turned away with -4.
    EXPECT_EQ(manager.update(), 1);
    EXPECT_EQ(manager.update(), -4);
    settle();
    // Progress counts files in whole percent, rounded down: 1 of 3 is 33, 2 of 3 is 66.
    EXPECT_EQ(updates.events, (std::vector<std::string>{"33/100", "66/100", "100/100", "done"}));
    // Only the store folder was made beforehand, so the manager has to create a/b itself.
    EXPECT_EQ(storage.read("store/a/b/two.txt"), "bytes of /two");
    EXPECT_EQ(engine::store::getString("current-version-image-code"), "2");
    // The code of the version being fetched is empty again once the run is over; only the current
    // version stays recorded.
    EXPECT_EQ(engine::store::getString("downloaded-version-code"), "");
    // The storage path was given without a slash, but is registered with one, ahead of the other
    // search paths.
    EXPECT_EQ(engine::files::searchPaths().front(), storage / "store/");

    updates.events.clear();
    // The server still offers version 2, which is now the recorded one, so no file is fetched: the
    // call returns 0 and error 2 is reported.
    EXPECT_EQ(manager.update(), 0);
    settle();
    EXPECT_EQ(updates.events, std::vector<std::string>{"error 2"});
}

TEST_F(Updater, AFailedFileOrListInstallsNothing) {
    std::filesystem::create_directories(storage / "store");
    const struct {
        std::string files;
        std::vector<std::string> events;
    } cases[] = {
        {file("/one", "one.txt") + "," + file("/missing", "two.txt"), {"50/100", "error 1"}},
        {file("/one", "../outside.txt"), {"error 0"}},
    };
    for (const auto& c : cases) {
        updates.events.clear();
        DownloadManager manager(list(c.files).c_str(), web.url("/version").c_str(), (storage / "store").c_str());
        manager.setDelegate(&updates);
        EXPECT_EQ(manager.update(), 1);
        settle();
        EXPECT_EQ(updates.events, c.events) << c.files;
        // No version is recorded after a failure, so the next update does not take the resources
        // for current; the second case starts with 1 again.
        EXPECT_EQ(engine::store::getString("current-version-image-code"), "");
        EXPECT_EQ(engine::store::getString("downloaded-version-code"), "");
    }
    EXPECT_FALSE(storage.exists("outside.txt"));

    web.on("/list", {.status = 500});
    updates.events.clear();
    DownloadManager broken(web.url("/list").c_str(), web.url("/version").c_str(), (storage / "store").c_str());
    broken.setDelegate(&updates);
    // When the list itself cannot be had, no run starts: update returns 0 rather than 1.
    EXPECT_EQ(broken.update(), 0);
    settle();
    EXPECT_EQ(updates.events, std::vector<std::string>{"error 1"});

    // A missing version address gives -3 and a missing list address -2, without a delegate or a
    // server.
    EXPECT_EQ(DownloadManager("x", "", "s").update(), -3);
    EXPECT_EQ(DownloadManager("", "y", "s").update(), -2);
}

TEST_F(Updater, JsonDataRunsSkipTheVersionTheyHave) {
    std::filesystem::create_directories(storage / "store");
    // Both addresses can stay empty here, because updateJsonData is handed its version and files
    // directly.
    DownloadManager manager("", "", (storage / "store").c_str());
    manager.setDelegate(&updates);
    engine::store::setString("current-version-json-code", "5");
    const DownloadManager::FileList files = {{{"url", web.url("/one")}, {"filename", "one.txt"}}};

    // The stored version is also 5, so with 0 as the last argument the run stops at error 2. The
    // same call with 1 fetches the file all the same.
    manager.updateJsonData("5", files, 0);
    settle();
    EXPECT_EQ(updates.events, std::vector<std::string>{"error 2"});
    updates.events.clear();
    manager.updateJsonData("5", files, 1);
    settle();
    EXPECT_EQ(updates.events, (std::vector<std::string>{"100/100", "json done"}));
    EXPECT_EQ(storage.read("store/one.txt"), "bytes of /one");
}

TEST(MessageHelper, HandsOutOneMessageAFrameWhileUnlocked) {
    support::Driver driver;
    struct Messages : QNMsgHelperDelegateProtocol {
        // Joins the text and the first number, so message "a" with 1 is seen as "a1".
        void onMessage(const std::string& text, int a, int, int) override { seen.push_back(text + std::to_string(a)); }
        void onSuccess() override { seen.push_back("success"); }
        std::vector<std::string> seen;
    } messages;
    QNMsgHelper helper;
    helper.setDelegate(&messages);

    // Messages set under the lock are kept, not dropped: both arrive after it is lifted.
    helper.setActionLock(true);
    helper.setMsg("a", 1, 0, 0);
    std::thread worker([&] { helper.setMsg("b", 2, 0, 0); });
    // Joining before going on fixes the order, "a" from this thread and then "b" from the worker.
    worker.join();
    driver.run(0.2);
    EXPECT_TRUE(messages.seen.empty());

    helper.setActionLock(false);
    // One step hands out one message although two are waiting; the second needs a step of its own.
    driver.step();
    EXPECT_EQ(messages.seen, std::vector<std::string>{"a1"});
    driver.step();
    EXPECT_EQ(messages.seen, (std::vector<std::string>{"a1", "b2"}));

    EXPECT_EQ(helper.update(), 1);
    // The success arrives through the driver's frames, so it has to be waited for after update has
    // returned.
    ASSERT_TRUE(driver.waitUntil([&] { return messages.seen.size() == 3; }));
    EXPECT_EQ(messages.seen.back(), "success");

    // After stop, a new message is no longer handed out, even though the lock is open and frames
    // keep running.
    helper.stop();
    helper.setMsg("c", 3, 0, 0);
    driver.run(0.2);
    EXPECT_EQ(messages.seen.size(), 3u);
}
