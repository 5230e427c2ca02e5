// Archive downloads: the transfer itself, the download queue of the data hub, and the download page.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/files/Store.h"
#include "engine/net/Bridge.h"
#include "library/DataFunc.h"
#include "library/FolderParsingLayer.h"
#include "library/MusicDownloadLayer.h"
#include "library/QNAssetsManager.h"
#include "support/base/ScriptedServer.h"
#include "support/engine/Driver.h"
#include "support/library/Beatmaps.h"

namespace {

using support::Osu;
using support::ScriptedServer;

// Keeps what a manager reports. Codes are stored as plain ints in order of arrival, so comparing
// the whole list checks both the code and that it came exactly once.
struct Reports : QNAssetsManagerDelegateProtocol {
    void onError(QNAssetsManager*, QNAssetsManager::ErrorCode code) override {
        errors.push_back(static_cast<int>(code));
    }
    void onSuccess(QNAssetsManager*) override { ++successes; }
    std::vector<int> errors;
    int successes = 0;
};

// Takes the calls the page makes on its hub. The rescan flags are kept one by one, so a test can
// tell a call with false from no call at all.
struct PageHub : MusicDownloadLayerDelegate {
    void requestMusicList(bool rescan) override { rescans.push_back(rescan); }
    void musicDownloadStatusChange() override { ++changes; }
    std::vector<bool> rescans;
    int changes = 0;
};

class Download : public testing::Test {
protected:
    // The body runs after the members are built, so `sent` exists before the first message can be
    // appended. Messages are parsed on arrival, and lastSent searches the parsed form.
    Download() {
        engine::bridge::setHost([this](const std::string& message) { sent.push_back(engine::bridge::parse(message)); });
    }

    // Zips one map and one sound. The set id is what a caller varies: different ids give different
    // sets, and the same id gives the same set again.
    std::string archiveBytes(const std::string& setId = "77") const {
        return support::zipBytes({{"map.osu", Osu{.setId = setId}.text()}, {"song.mp3", "a"}});
    }

    /// Runs one manager to its report.
    Reports fetch(const std::string& url, const std::string& folder, const std::string& name = "set.osz") {
        // Declared before the manager, so that the object its delegate pointer names is still
        // there while the manager is destroyed.
        Reports reports;
        QNAssetsManager manager(url, folder, name);
        manager.setDelegate(&reports);
        manager.update();
        // The sum turns positive on either outcome, so a wrong result ends the wait too and shows
        // up in the caller's checks. An ASSERT would not compile here, because it returns without
        // a value.
        EXPECT_TRUE(driver.waitUntil([&] { return reports.successes + reports.errors.size() > 0; }));
        return reports;
    }

    /// The page asks for a download.
    static void ask(MusicDownloadLayer* page, const std::string& url, const std::string& callback = "") {
        // An empty address still makes a valid message, which two tests use to raise the day's
        // count without queueing anything. A callback of "close" has the page close after the ask.
        const engine::Dictionary message = {{"callname", "showWebView"},
                                            {"result", "request"},
                                            {"status", "download"},
                                            {"url", url},
                                            {"callback", callback}};
        page->returnCallFunc(&message);
    }

    // Searches from the newest message back and skips those whose params are not a dictionary. The
    // result points into `sent`, so it holds good only until the next message is appended; it is
    // null when no such call was sent.
    const engine::bridge::Message* lastSent(const std::string& call) const {
        for (auto message = sent.rbegin(); message != sent.rend(); ++message) {
            const engine::Dictionary* params = message->params.asDictionary();
            if (params && params->getString("callname") == call) return &*message;
        }
        return nullptr;
    }

    /// Blocks, delivering nothing to the game, until the download thread has let go of its part file.
    static bool waitForPartToGo(const std::string& part) {
        // Polls the file system on the real clock, since game time stands still here. A part file
        // that is not there counts as gone at once, and after a minute the answer is false.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::filesystem::exists(part)) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Members are destroyed from the last to the first, so the server goes before the folders, and
    // the driver goes last.
    support::Driver driver;
    support::Library folders;
    ScriptedServer web;
    std::vector<engine::bridge::Message> sent;
};

}  // namespace

// The good archive comes first on purpose of order: the failures after it use the same folder and
// file name, so each of them could damage it, and its unchanged bytes show that none did.
TEST_F(Download, OnlyAWholeAnswerBecomesTheArchive) {
    const std::string good = archiveBytes();
    web.on("/good.osz", {.body = good});
    web.on("/cut.osz", {.body = good, .cutAfterBytes = 100});
    web.on("/teapot.osz", {.status = 418, .body = "<html>no</html>"});

    // The test creates neither of these two folder levels before the fetch.
    Reports reports = fetch(web.url("/good.osz"), folders.songs() + "new/folder");
    EXPECT_EQ(reports.successes, 1);
    EXPECT_EQ(support::readFile(folders.songs() + "new/folder/set.osz"), good);
    EXPECT_FALSE(std::filesystem::exists(folders.songs() + "new/folder/set.osz.part"));

    // A body cut after 100 bytes, an error status that has a body, a path with no answer set up,
    // and a refused connection are all told to the delegate as code 1.
    const struct {
        std::string url;
        int error;
    } failures[] = {{web.url("/cut.osz"), 1},
                    {web.url("/teapot.osz"), 1},
                    {web.url("/missing"), 1},
                    {support::refusedUrl("/x.osz"), 1}};
    for (const auto& failure : failures) {
        // Assigning a fresh Reports drops the counts of the round before, so the checks below see
        // this transfer alone.
        reports = fetch(failure.url, folders.songs() + "new/folder");
        EXPECT_EQ(reports.errors, std::vector<int>{failure.error}) << failure.url;
        EXPECT_EQ(reports.successes, 0);
        EXPECT_EQ(support::readFile(folders.songs() + "new/folder/set.osz"), good) << "the earlier archive stays";
        EXPECT_FALSE(std::filesystem::exists(folders.songs() + "new/folder/set.osz.part"));
    }

    // The address is one that has already succeeded, so the file name with its "../" is what gets
    // turned down. Its code is 0, apart from the 1 of the transfer faults.
    EXPECT_EQ(fetch(web.url("/good.osz"), folders.songs(), "../escape.osz").errors, std::vector<int>{0});
    EXPECT_FALSE(std::filesystem::exists(folders.documents() + "escape.osz"));
}

TEST_F(Download, ProgressAndCancelFollowTheTransfer) {
    // Half of the body arrives and the rest is held: 512 of 1024 bytes is the 50 percent waited
    // for below.
    web.on("/slow.osz", {.body = std::string(1024, 'x'), .holdAfterBytes = 512});
    Reports reports;
    QNAssetsManager manager(web.url("/slow.osz"), folders.songs(), "slow.osz");
    manager.setDelegate(&reports);
    manager.update();
    // This second call comes while the first transfer is under way. The single report checked
    // below stands for both calls together.
    manager.update();
    ASSERT_TRUE(driver.waitUntil([&] { return manager.percent == 50; }));
    EXPECT_TRUE(manager.isRunning());

    // The server is not released, so the cancel has to end a transfer that is receiving nothing.
    // It is reported as code 4, which sets it apart from a network fault, and neither the archive
    // nor its part file remains.
    manager.cancelFlag = true;
    ASSERT_TRUE(driver.waitUntil([&] { return !reports.errors.empty(); })) << "the transfer waits for its end";
    EXPECT_EQ(reports.errors, std::vector<int>{4});
    EXPECT_FALSE(std::filesystem::exists(folders.songs() + "slow.osz"));
    EXPECT_FALSE(std::filesystem::exists(folders.songs() + "slow.osz.part"));
}

TEST_F(Download, ADeletedStreamWithoutEndWritesNoMore) {
    // 256 shifted left by 20 is 268,435,456 bytes. An eighth of that, 32 MiB, is the most that may
    // still be sent after the cancel.
    constexpr std::size_t kStream = std::size_t{256} << 20;
    web.on("/endless.osz", {.body = std::string(std::size_t{64} << 10, 'x'), .streamBytes = kStream});
    Reports reports;
    QNAssetsManager manager(web.url("/endless.osz"), folders.songs(), "endless.osz");
    manager.setDelegate(&reports);
    manager.update();
    // The cancel has to meet a transfer that is already receiving, so the first streamed bytes are
    // awaited.
    ASSERT_TRUE(driver.waitUntil([&] { return web.streamedBytes() > 0; }));

    manager.cancelFlag = true;
    // Read after the flag is set, so that what was sent before the cancel is not held against it.
    const std::size_t sentBeforeTheDelete = web.streamedBytes();
    ASSERT_TRUE(driver.waitUntil([&] { return reports.successes + reports.errors.size() > 0; }));
    // The server may still be writing when the report arrives. Its count is compared only once the
    // stream has ended and the number stands still.
    ASSERT_TRUE(web.waitForStreamEnds(1));
    EXPECT_EQ(reports.errors, std::vector<int>{4});
    // What the sockets between them held, and no more.
    EXPECT_LT(web.streamedBytes() - sentBeforeTheDelete, kStream / 8);
    EXPECT_FALSE(std::filesystem::exists(folders.songs() + "endless.osz.part"));
    EXPECT_FALSE(std::filesystem::exists(folders.songs() + "endless.osz"));
}

// Covers two kinds of silence: one answer stops after 100 bytes, the other does not begin. Both
// have to end as code 1 once the stall limit has passed in game time.
TEST_F(Download, ALineThatGoesQuietEndsAsANetworkFault) {
    web.on("/stalled.osz", {.body = archiveBytes(), .holdAfterBytes = 100});
    web.on("/silent.osz", {.body = archiveBytes(), .held = true});
    // The server's request count runs on over both rounds, so the first waits for one request and
    // the second for two.
    std::size_t asked = 0;
    for (const std::string path : {"/stalled.osz", "/silent.osz"}) {
        Reports reports;
        QNAssetsManager manager(web.url(path), folders.songs(), "quiet.osz");
        manager.setDelegate(&reports);
        manager.update();
        // Game time stands still until the transfer has had what comes before the silence.
        ASSERT_TRUE(web.waitForRequests(++asked));
        // The first bytes must have been taken in before game time moves on, or the silence would
        // not follow a transfer in progress. The silent answer has no progress to wait for.
        if (path == "/stalled.osz") {
            ASSERT_TRUE(driver.waitUntil([&] { return manager.percent > 0; }));
        }
        // One second past the limit, so the silence is longer than the limit and not just equal to
        // it.
        driver.run(QNAssetsManager::kStallSeconds + 1);
        ASSERT_TRUE(driver.waitUntil([&] { return reports.successes + reports.errors.size() > 0; })) << path;
        EXPECT_EQ(reports.errors, std::vector<int>{1}) << path;
        EXPECT_FALSE(std::filesystem::exists(folders.songs() + "quiet.osz.part")) << path;
        EXPECT_FALSE(std::filesystem::exists(folders.songs() + "quiet.osz")) << path;
    }
}

TEST_F(Download, ASlowLineThatKeepsSendingDeliversItsArchive) {
    const std::string bytes = archiveBytes();
    constexpr int kPieces = 4;
    // The added 1 rounds the piece size up, so four pieces cover the body. With 403 bytes a piece
    // is 403 / 4 + 1 = 101, and four make 404; without the 1, three bytes would be left for a
    // fifth.
    web.on("/slow.osz", {.body = bytes, .pieceBytes = bytes.size() / kPieces + 1});
    Reports reports;
    QNAssetsManager manager(web.url("/slow.osz"), folders.songs(), "slow.osz");
    manager.setDelegate(&reports);
    manager.update();
    // Longer than the stall limit in all, but never that long without a byte.
    for (int piece = 1; piece < kPieces; ++piece) {
        // The thresholds are 24, 49 and 74 percent; the 1 taken off leaves room for rounding down.
        // Waiting for the piece before moving the clock keeps a late arrival from counting as
        // silence.
        ASSERT_TRUE(driver.waitUntil([&] { return manager.percent >= piece * 100 / kPieces - 1; })) << piece;
        // Three waits of two thirds add up to twice the stall limit, while each one alone stays
        // under it.
        driver.run(QNAssetsManager::kStallSeconds * 2 / 3.0);
        // The first piece comes without a feed, so these three calls send the other three.
        web.feed();
    }
    ASSERT_TRUE(driver.waitUntil([&] { return reports.successes + reports.errors.size() > 0; }));
    EXPECT_EQ(reports.successes, 1);
    EXPECT_EQ(support::readFile(folders.songs() + "slow.osz"), bytes);
}

TEST_F(Download, ADownloadThatCannotConnectEndsAsANetworkFault) {
    // Declared before the manager, so it is still listening while the manager tries to connect and
    // until the manager is gone.
    const support::FullListener full;
    Reports reports;
    QNAssetsManager manager(full.url("/set.osz"), folders.songs(), "set.osz");
    // The default has to be read before it is replaced. The shorter timeout must then be set
    // before update starts the transfer.
    EXPECT_EQ(manager.getConnectionTimeout(), QNAssetsManager::kConnectSeconds);
    // The connection's wait is the system's own, in real time.
    manager.setConnectionTimeout(1);
    manager.setDelegate(&reports);
    manager.update();
    ASSERT_TRUE(driver.waitUntil([&] { return reports.successes + reports.errors.size() > 0; }));
    EXPECT_EQ(reports.errors, std::vector<int>{1});
    EXPECT_FALSE(std::filesystem::exists(folders.songs() + "set.osz.part"));
}

TEST_F(Download, AnArchivePastTheSizeBoundEndsAsANetworkFaultAndLeavesNoFile) {
    // 1 shifted left by 20 is 1,048,576 bytes. The bound itself is allowed: a body of exactly that
    // size is saved, and one byte more is refused.
    constexpr std::size_t kBound = std::size_t{1} << 20;
    web.on("/endless.osz", {.body = std::string(std::size_t{64} << 10, 'x'), .streamBytes = kBound * 64});
    web.on("/announced.osz", {.body = std::string(kBound + 1, 'x')});
    web.on("/whole.osz", {.body = std::string(kBound, 'x')});
    const struct {
        const char* path;
        bool saved;
    } cases[] = {{"/endless.osz", false}, {"/announced.osz", false}, {"/whole.osz", true}};
    for (const auto& [path, saved] : cases) {
        Reports reports;
        QNAssetsManager manager(web.url(path), folders.songs(), "big.osz");
        // The limit belongs to this one manager and is set before update, so it is in force from
        // the first byte.
        manager.setSizeLimit(kBound);
        manager.setDelegate(&reports);
        manager.update();
        ASSERT_TRUE(driver.waitUntil([&] { return reports.successes + reports.errors.size() > 0; })) << path;
        EXPECT_EQ(reports.successes, saved ? 1 : 0) << path;
        EXPECT_EQ(reports.errors, saved ? std::vector<int>{} : std::vector<int>{1}) << path;
        EXPECT_EQ(std::filesystem::exists(folders.songs() + "big.osz"), saved) << path;
        EXPECT_FALSE(std::filesystem::exists(folders.songs() + "big.osz.part")) << path;
        // The cases share one file name. An archive left by one would make the existence check of
        // the next meaningless.
        std::filesystem::remove(folders.songs() + "big.osz");
    }
    // One of the three answers is a stream, so there is one end to wait for. The full stream would
    // be 64 MiB, 64 times the bound.
    ASSERT_TRUE(web.waitForStreamEnds(1));
    EXPECT_LT(web.streamedBytes(), kBound * 64) << "the stream was taken to its end";
}

TEST_F(Download, AnAnnouncedLengthPastTwoGibibytesIsRefusedBeforeItsBody) {
    // Streams that announce a length and break off far short of it, so that only their header tells them apart. A
    // refused one goes no further than the sockets between them hold.
    constexpr std::size_t kSent = std::size_t{64} << 20;
    // 2 shifted left by 30 is 2,147,483,648. That length is still accepted, and 2,147,483,649 is
    // not.
    constexpr std::size_t kTwoGibibytes = std::size_t{2} << 30;
    const struct {
        std::size_t announced;
        bool refused;
    } cases[] = {{kTwoGibibytes, false}, {kTwoGibibytes + 1, true}};
    // Both this count and the server's byte count run on over the two cases, hence the increment
    // below and the difference from `before`.
    std::size_t ended = 0;
    for (const auto [announced, refused] : cases) {
        // Setting the path again replaces its answer, so the same address announces a new length
        // in each round.
        web.on("/big.osz",
               {.body = std::string(std::size_t{64} << 10, 'x'), .streamBytes = kSent, .announcedBytes = announced});
        const std::size_t before = web.streamedBytes();
        // The manager's own bound, as the game leaves it.
        EXPECT_EQ(fetch(web.url("/big.osz"), folders.songs(), "big.osz").errors, std::vector<int>{1}) << announced;
        ASSERT_TRUE(web.waitForStreamEnds(++ended));
        // Both cases end in code 1, so the error cannot tell them apart; the bytes sent can. An
        // accepted stream is taken in full, giving a difference of 64 MiB that is not below kSent,
        // while a refused one stops short of it.
        EXPECT_EQ(web.streamedBytes() - before < kSent, refused) << announced;
        EXPECT_FALSE(std::filesystem::exists(folders.songs() + "big.osz.part")) << announced;
    }
}

// Sets up the gap between the transfer acting on a cancel and the game hearing of it. Taking the
// flag back inside that gap must not change the outcome, because the file has already been
// removed.
TEST_F(Download, ACancelTheTransferHasActedOnStandsWhenTakenBack) {
    web.on("/slow.osz", {.body = archiveBytes(), .holdAfterBytes = 100});
    Reports reports;
    QNAssetsManager manager(web.url("/slow.osz"), folders.songs(), "slow.osz");
    manager.setDelegate(&reports);
    manager.update();
    ASSERT_TRUE(web.waitForRequests(1));
    // The flag goes up before the release, so the rest of the body meets a transfer that is
    // already cancelled.
    manager.cancelFlag = true;
    web.release();
    // Waiting through the driver could deliver the report here. This wait does not, so the flag is
    // cleared before the delegate has been told.
    ASSERT_TRUE(waitForPartToGo(folders.songs() + "slow.osz.part"));
    manager.cancelFlag = false;
    ASSERT_TRUE(driver.waitUntil([&] { return reports.successes + reports.errors.size() > 0; }));
    EXPECT_EQ(reports.errors, std::vector<int>{4}) << "the file is gone, so the download is not told as failed";
    EXPECT_EQ(reports.successes, 0);
}

// Asks again for a deleted archive while the manager of the first transfer is still in the list,
// its end not yet told to the game. The second ask must get a transfer of its own and not be lost
// with the first.
TEST_F(Download, AnArchiveAskedForAgainAfterItsDeletedTransferEndedIsFetchedAnew) {
    const std::string bytes = archiveBytes();
    web.on("/a.osz", {.body = bytes, .holdAfterBytes = 100});
    const std::string url = web.url("/a.osz");
    DataFunc* hub = DataFunc::create();
    driver.show(hub);
    hub->returnCallFuncAdmob(nullptr);  // Starts the download tick.
    __settingInfo.songsFolder = folders.songs();
    // The network state and the player's consent are both set, because the queue starts nothing on
    // mobile data that is refused.
    __settingInfo.networkStatus = NETWORK_MOBILE;
    __settingInfo.downloadLte = LTE_ALLOWED;
    PageHub pageHub;
    MusicDownloadLayer* page = MusicDownloadLayer::create();
    page->delegate = &pageHub;
    driver.show(page);

    ask(page, url);
    // Gives the download tick time to start the transfer and enter its manager in the list under
    // the address.
    driver.run(0.25);
    ASSERT_EQ(__settingInfo.assetsManagerList.count(url), 1u);
    ASSERT_TRUE(web.waitForRequests(1));
    // The player deletes it, as the list does.
    __settingInfo.assetsManagerList[url]->cancelFlag = true;
    // The row goes at once, but the manager stays in the list until the game hears that its
    // transfer has ended. The lookup a few lines down relies on that.
    __downloadMusicList.erase(url);
    // Set before the release, so the second request finds an answer that is not held.
    web.on("/a.osz", {.body = bytes});
    web.release();
    // The game is not stepped during this wait, so the old manager is still listed when the page
    // asks again.
    ASSERT_TRUE(waitForPartToGo(folders.songs() + __settingInfo.assetsManagerList[url]->getFileName() + ".part"));

    ask(page, url);
    ASSERT_TRUE(driver.waitUntil([&] {
        driver.step();
        return __downloadMusicList.empty();
    }));
    const std::vector<MusicInfo> rows = support::localRows(__musicPlayer.musicList);
    ASSERT_EQ(rows.size(), 1u) << "the archive asked for again was lost";
    EXPECT_EQ(rows[0].status, STATUS_PLAYABLE);
    // One request for the deleted transfer and one for the new, which shows that the second
    // archive was really fetched again.
    EXPECT_EQ(web.requests().size(), 2u);
}

// A manager destroyed in the middle of a transfer tells its delegate nothing, unlike a cancel,
// which reports code 4. The part file has to go in both cases.
TEST_F(Download, AManagerThatGoesTakesItsTransferAlong) {
    web.on("/slow.osz", {.body = std::string(1024, 'x'), .holdAfterBytes = 512});
    Reports reports;
    {
        // The inner scope ends the manager at 50 percent, while `reports` lives on to catch a late
        // call.
        QNAssetsManager manager(web.url("/slow.osz"), folders.songs(), "slow.osz");
        manager.setDelegate(&reports);
        manager.update();
        ASSERT_TRUE(driver.waitUntil([&] { return manager.percent == 50; }));
    }
    // Gives game time to anything still waiting to be delivered, so the empty reports below mean
    // something.
    driver.run(0.3);
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_EQ(reports.successes, 0);
    EXPECT_FALSE(std::filesystem::exists(folders.songs() + "slow.osz.part"));
}

TEST_F(Download, TheQueueFetchesWhatThePageAsksForOnce) {
    // A site for each archive, since the transfers run at once.
    ScriptedServer sites[3];
    // All three answers are held, so the transfers are still running when their status is checked.
    sites[0].on("/a.osz", {.body = archiveBytes("1"), .held = true});
    sites[1].on("/b.osz", {.body = archiveBytes("2"), .held = true});
    sites[2].on("/gone.osz", {.status = 404, .held = true});
    const std::string urls[] = {sites[0].url("/a.osz"), sites[1].url("/b.osz"), sites[2].url("/gone.osz")};
    DataFunc* hub = DataFunc::create();
    driver.show(hub);
    hub->returnCallFuncAdmob(nullptr);  // Starts the download tick.
    __settingInfo.songsFolder = folders.songs();
    PageHub pageHub;
    MusicDownloadLayer* page = MusicDownloadLayer::create();
    page->delegate = &pageHub;
    driver.show(page);

    for (const std::string& url : urls) ask(page, url);
    EXPECT_EQ(__downloadMusicList.size(), 3u);
    // Three asks give two rescans: the first finds a queue of one row and asks for none, while the
    // second and third each pass true. The status change is told all three times.
    EXPECT_EQ(pageHub.rescans, (std::vector<bool>{true, true}));
    EXPECT_EQ(pageHub.changes, 3);

    // Mobile data waits while the player refuses it.
    __settingInfo.networkStatus = NETWORK_MOBILE;
    // With consent refused, half a second of ticks starts no manager. Once it is given, half that
    // time is enough to start all three.
    __settingInfo.downloadLte = LTE_REFUSED;
    driver.run(0.5);
    EXPECT_TRUE(__settingInfo.assetsManagerList.empty());
    __settingInfo.downloadLte = LTE_ALLOWED;
    driver.run(0.25);
    EXPECT_EQ(__settingInfo.assetsManagerList.size(), 3u);
    for (const auto& [url, entry] : __downloadMusicList) EXPECT_EQ(entry.status, STATUS_DOWNLOADING) << url;
    // Each site is released after its own request has arrived, so the release meets a request that
    // is waiting.
    for (ScriptedServer& site : sites) {
        ASSERT_TRUE(site.waitForRequests(1));
        site.release();
    }

    // The 404 leaves the queue as well, but adds no row, so two of the three asks end in the list.
    ASSERT_TRUE(driver.waitUntil([&] { return __downloadMusicList.empty(); }));
    const std::vector<MusicInfo> rows = support::localRows(__musicPlayer.musicList);
    ASSERT_EQ(rows.size(), 2u);
    for (const MusicInfo& row : rows) {
        EXPECT_EQ(row.status, STATUS_PLAYABLE);
        EXPECT_EQ(row.fileInfo.folderType, FolderType::Songs);
        // 40 hex digits and the four characters of ".osz" make 44.
        EXPECT_EQ(row.fileInfo.zipFileName.size(), 44u);
    }

    // The same archive again replaces its row.
    sites[0].on("/a.osz", {.body = archiveBytes("1")});
    ask(page, urls[0]);
    // The ask puts the row in the queue before it returns, so the wait below cannot pass on a
    // queue that is empty from before.
    driver.run(0.25);
    ASSERT_TRUE(driver.waitUntil([&] { return __downloadMusicList.empty(); }));
    EXPECT_EQ(support::localRows(__musicPlayer.musicList).size(), 2u);
    // Writes the pending save, so the load reads the same two rows from storage and not just from
    // memory.
    FolderParsingLayer::flushMusicList();
    EXPECT_EQ(FolderParsingLayer::loadMusicList().size(), 2u);
}

TEST_F(Download, ThePageCountsTheDaysDownloads) {
    DataFunc* hub = DataFunc::create();
    driver.show(hub);
    __userInfo->download_limit = 20;
    PageHub pageHub;
    MusicDownloadLayer* page = MusicDownloadLayer::create();
    page->delegate = &pageHub;
    driver.show(page);

    // A count under another day's date is worth nothing today, and text that does not parse is
    // treated the same way, so both read as 0.
    engine::store::setString("DOWNLOAD_COUNT_LIMIT", R"({"date":"19990101","cnt":5})");
    EXPECT_EQ(MusicDownloadLayer::getTodayDownloadCnt(), 0);
    engine::store::setString("DOWNLOAD_COUNT_LIMIT", "not json");
    EXPECT_EQ(MusicDownloadLayer::getTodayDownloadCnt(), 0);

    page->showWebView();
    // Points into `sent`, so it is read before the asks below can append to that list.
    const auto* told = lastSent("returnDownloadCnt");
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->params.asDictionary()->getString("downloadLimit"), "20");
    EXPECT_EQ(told->params.asDictionary()->getString("downloadCnt"), "0");

    // A message without an address still counts, and asks for nothing else.
    ask(page, "");
    EXPECT_EQ(MusicDownloadLayer::getTodayDownloadCnt(), 1);
    // The unreadable text from before has been replaced by a proper record with today's date.
    const Json::Value stored = CommonFunc::stringToJson(engine::store::getString("DOWNLOAD_COUNT_LIMIT"));
    EXPECT_EQ(stored["date"], Common::getToday());
    EXPECT_TRUE(__downloadMusicList.empty());

    // One row alone asks for no rescan; the page closes when it asks to.
    ask(page, "http://example.test/one.osz", "close");
    EXPECT_TRUE(pageHub.rescans.empty());
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_NE(lastSent("closeWebView"), nullptr);

    JNIEnv env;
    // The limit comes first and the count second. The count is 2: one for the ask without an
    // address and one for the ask that closed the page.
    EXPECT_EQ(Java_com_morvex4_common_WebViewX_requestDownloadCnt(&env), (jobjectArray{"20", "2"}));
    std::string seen;
    // The same answer has to come on a thread that is not the game's. `seen` is read after the
    // join, so the two threads do not touch it at once.
    std::thread platform([&] { seen = Java_com_morvex4_common_WebViewX_requestDownloadCnt(&env)[1]; });
    platform.join();
    EXPECT_EQ(seen, "2");
}

// Each ask adds one to the stored count within bounds: -3 is taken as 0 and becomes 1, and
// INT32_MAX stays as it is, since adding one would overflow.
TEST_F(Download, TheDaysCountGoesOnFromTheStoredCountUpToItsLimit) {
    MusicDownloadLayer* page = MusicDownloadLayer::create();
    driver.show(page);
    // A count below 0 is none that the page ever stored, and counts as none.
    const struct {
        int stored, after;
    } cases[] = {{0, 1}, {5, 6}, {-3, 1}, {INT32_MIN, 1}, {INT32_MAX - 1, INT32_MAX}, {INT32_MAX, INT32_MAX}};
    for (auto [stored, after] : cases) {
        Json::Value count;
        // Today's date is needed, or the stored number would count as 0 whatever it is.
        count["date"] = Common::getToday();
        count["cnt"] = stored;
        engine::store::setString("DOWNLOAD_COUNT_LIMIT", CommonFunc::jsonToString(count));
        ask(page, "");
        EXPECT_EQ(MusicDownloadLayer::getTodayDownloadCnt(), after) << stored;
    }
}

// The two addresses differ only in their query and share the last path part "download", so a name
// built from that part would let one archive replace the other.
TEST(DownloadName, TheWholeAddressNamesTheArchive) {
    const std::string a = MusicDownloadLayer::archiveName("https://beatmaps.example.test/d/1234567/download");
    const std::string b = MusicDownloadLayer::archiveName("https://beatmaps.example.test/d/1234567/download?n=1");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, MusicDownloadLayer::archiveName("https://beatmaps.example.test/d/1234567/download"));
    EXPECT_EQ(a.size(), 44u);
    EXPECT_TRUE(a.ends_with(".osz"));
    // The first character outside the lower-case hex digits is the dot at index 40, so the name
    // proper is 40 digits long.
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), 40u);
    // A fixed input with its full name pins the naming down. A different hash of the same length
    // would pass the checks above and fail here.
    EXPECT_EQ(MusicDownloadLayer::archiveName("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d.osz");
}
