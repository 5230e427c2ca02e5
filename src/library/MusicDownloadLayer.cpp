/*
 * Opens the platform's download page and turns its answers into a daily count, queue entries and
 * unpacked sets. For a download, returnCallFunc() stores the new count, puts an entry into
 * __downloadMusicList under its URL, saves the queue and may ask the delegate for a new list.
 * unzip() moves an archive into a folder of its own, writes out its entries and asks for the list
 * again. The limit and the day's count are computed on the main thread, and each computation also
 * refreshes an atomic copy, from which the platform's thread is answered.
 */
#include "library/MusicDownloadLayer.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "app/Globals.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/NativeCall.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "engine/files/ZipArchive.h"
#include "engine/net/HttpClient.h"
#include "library/FolderParsingLayer.h"
#include "library/Sha1.h"

namespace {

constexpr char kCountKey[] = "DOWNLOAD_COUNT_LIMIT";
constexpr int kPagePriority = -129;

// The copy of the two numbers that the platform's thread reads.
std::atomic<int> publishedLimit = 0;
std::atomic<int> publishedToday = 0;

// Accepts a single path component: "a.osz" passes, while "x/a.osz", ".." and an empty name do not.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

engine::Scene* MusicDownloadLayer::scene() {
    return engine::Scene::with(create());
}

bool MusicDownloadLayer::init() {
    return Layer::init();
}

void MusicDownloadLayer::send(const std::string& call, const std::map<std::string, std::string>& params) {
    NativeCall::callMap(call, params, {this, &MusicDownloadLayer::returnCallFunc});
}

void MusicDownloadLayer::showWebView() {
    send("showWebView", {{"barSize", "75"}});
    // The page gets both numbers right after it opens, without having to ask.
    sendDownloadCnt();
}

void MusicDownloadLayer::sendDownloadCnt() {
    send("returnDownloadCnt", {{"downloadLimit", std::to_string(getDownloadLimit())},
                               {"downloadCnt", std::to_string(getTodayDownloadCnt())}});
}

void MusicDownloadLayer::returnCallFunc(const engine::Dictionary* answer) {
    // send() names this callback for each of its calls, so answers to the others can arrive here
    // too. Only a request made by the page goes on.
    if (!answer || answer->getString("callname") != "showWebView" || answer->getString("result") != "request") return;
    const std::string status = answer->getString("status");
    if (status == "requestDownloadCnt") {
        sendDownloadCnt();
        return;
    }
    if (status != "download") return;

    // Counted before anything else is looked at; the page decides what the limit allows.
    Json::Value count;
    count["date"] = Common::getToday();
    // On the first download of a day the old count reads as 0, so 1 is stored. At the largest int
    // the sum stays there instead of overflowing.
    count["cnt"] = engine::addSaturated(getTodayDownloadCnt(), 1);
    // The game's own count, not the player's setting: on a full disk the download itself tells of the disk.
    engine::store::setString(kCountKey, CommonFunc::jsonToString(count));
    // Called for its side effect: it reads the stored count back and publishes it to the
    // platform's thread.
    getTodayDownloadCnt();

    const std::string url = answer->getString("url");
    if (url.empty()) return;
    NativeCall::callMap(
        "alert", {{"TITLE", Common::lang("download::downloadTitle")}, {"MSG", Common::lang("download::downloadMsg")}});
    queueDownload(url);
    if (delegate) delegate->musicDownloadStatusChange();
    Common::saveDownloadMusic(__downloadMusicList);
    // A single queued download with an empty music list makes 1 and asks for nothing; with one
    // more row in either it is 2 and the list is rebuilt.
    if (__downloadMusicList.size() + __musicPlayer.musicList.size() > 1 && delegate) delegate->requestMusicList(true);
    // Stays last, because closing takes this layer off its parent, which may release it.
    if (answer->getString("callback") == "close") btnClick(Common::setBtnTag(TAG_CLOSE));
}

// The URL is the key, so queueing the same one again replaces the entry and sets it back to
// queued. It also stands in as setID, since no beatmap has been read yet.
void MusicDownloadLayer::queueDownload(const std::string& url) {
    MusicInfo entry = FolderParsingLayer::initMusicInfoStruct();
    entry.status = STATUS_QUEUED;
    entry.url = url;
    entry.setID = url;
    entry.fileInfo.fileType = SetFileType::Archive;
    entry.fileInfo.zipFileName = archiveName(url);
    __downloadMusicList[url] = std::move(entry);
}

void MusicDownloadLayer::btnClick(engine::Node* button) {
    if (!button || button->getTag() != TAG_CLOSE) return;
    NativeCall::callMap("closeWebView");
    removeFromParent();
}

int MusicDownloadLayer::getTodayDownloadCnt() {
    const Json::Value stored = CommonFunc::stringToJson(Common::loadStringData(kCountKey));
    // JsonCpp's lookup by key must not be used on an array or a number. The null value instead
    // fails the type tests below and counts as 0.
    const Json::Value& count = stored.isObject() ? stored["cnt"] : Json::Value::nullSingleton();
    const Json::Value& date = stored.isObject() ? stored["date"] : Json::Value::nullSingleton();
    // The page counts up from 0; a count below it would let more downloads through than the limit.
    const bool counted =
        count.isInt() && count.asInt() >= 0 && date.isString() && date.asString() == Common::getToday();
    // A count from another day is not carried over: 5 stored yesterday reads as 0 today.
    const int today = counted ? count.asInt() : 0;
    publishedToday = today;
    return today;
}

int MusicDownloadLayer::getDownloadLimit() {
    // Without user information the limit is 0.
    const int limit = __userInfo ? __userInfo->download_limit : 0;
    publishedLimit = limit;
    return limit;
}

// Reads only the atomics, so it can run off the main thread. The two loads are separate, so a pair
// may hold one number from before an update and one from after it.
MusicDownloadLayer::Counts MusicDownloadLayer::publishedCounts() {
    return {publishedLimit, publishedToday};
}

// The same URL gives the same name each time, and no character of the URL gets into it. The ending
// is one that the folder walk looks for.
std::string MusicDownloadLayer::archiveName(const std::string& url) {
    return sha1Hex(url) + ".osz";
}

void MusicDownloadLayer::showDownloadAlert(const std::string& url) {
    send("showDownloadAlert", {{"url", url}});
}

// The request's tag carries the target name, relative to the documents folder. An empty body
// counts as a missing file and leaves an existing one untouched.
void MusicDownloadLayer::responseWriteFile(const engine::HttpResponse& answer) {
    const std::string name = answer.request ? answer.request->tag : "";
    if (answer.body.empty()) {
        engine::log("file not found({})", answer.request ? answer.request->url : "");
        return;
    }
    // An empty name is refused as well, since the target would then be the folder itself.
    if (!staysInFolder(name) || name.empty()) {
        engine::log("refused to write outside the documents : {}", name);
        return;
    }
    engine::files::write(__docPath + "/" + name, answer.body);
}

// The path must end in a slash, as the name is appended directly. Any failure returns midway:
// files written so far stay, and the closing request for the list is not made.
void MusicDownloadLayer::unzip(const std::string& path, const std::string& name) {
    if (delegate) delegate->requestMusicList(true);
    if (!isPlainName(name)) {
        engine::log("refused to unpack {}", name);
        return;
    }
    // For "/docs" and "a.osz" this is "/docs//ma.osz", a folder directly below the documents,
    // where the walk finds loose beatmaps. POSIX reads repeated slashes as one.
    const std::string folder = __docPath + "/" + "/m" + name;
    Common::createFolder(folder);
    const std::string archivePath = folder + "/" + name;
    // rename() does not copy, so a source on another file system makes it fail and the archive
    // stays where it was.
    if (std::rename((path + name).c_str(), archivePath.c_str()) != 0) {
        engine::log("cannot move {} : {}", path + name, errno);
        return;
    }
    engine::ZipArchive archive(archivePath);
    for (const std::string& entry : archive.entries()) {
        // Tested for each entry before its target is built, because names inside an archive can
        // contain "..".
        if (!staysInFolder(entry)) {
            engine::log("zip entry outside its folder : {}", entry);
            return;
        }
        const std::string target = folder + "/" + entry;
        if (entry.ends_with('/')) {
            // A directory entry ends in a slash, which is cut off before the folder is made.
            if (!createDirectory(target.substr(0, target.size() - 1))) return;
            continue;
        }
        const std::optional<std::string> bytes = archive.read(entry);
        if (!bytes || !engine::files::write(target, *bytes)) return;
    }
    if (const auto queued = __downloadMusicList.find(name); queued != __downloadMusicList.end()) {
        queued->second.status = STATUS_PLAYABLE;
    }
    if (delegate) delegate->requestMusicList(true);
}

bool MusicDownloadLayer::createDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    struct stat status {};
    // An existing path is fine only if it is a directory, since a plain file gives EEXIST too.
    // errno is tested first because stat() may overwrite it.
    return errno == EEXIST && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void MusicDownloadLayer::registerWithTouchDispatcher() {
    setTouchPriority(kPagePriority);
}

bool MusicDownloadLayer::touchBegan(const engine::Touch& touch) {
    Common::notiTouchScreen(touch.location);
    return true;
}

// The caller must supply at least n texts, as the range is copied without a check.
jobjectArray getJavaStringArray(JNIEnv* /*env*/, const std::string* texts, int n) {
    return jobjectArray(texts, texts + n);
}

jobjectArray Java_com_morvex4_common_WebViewX_requestDownloadCnt(JNIEnv* env) {
    const MusicDownloadLayer::Counts counts = MusicDownloadLayer::publishedCounts();
    // The order is part of the contract, limit first and then today's count, because the array
    // carries no names.
    const std::string texts[] = {std::to_string(counts.limit), std::to_string(counts.today)};
    return getJavaStringArray(env, texts, 2);
}
