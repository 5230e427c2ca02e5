// The members of Common that give feedback, put up alerts and overlays, and talk to the host.
#include <algorithm>
#include <filesystem>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/CacheFiles.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "common/NativeCall.h"
#include "common/NotiAlertInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Notifications.h"
#include "engine/files/Files.h"
#include "engine/scene/RenderTexture.h"
#include "widgets/LoadingLayer.h"

namespace {

constexpr float kFeedbackGapMs = 70;
constexpr int kLoadingZOrder = 120;
constexpr std::size_t kExtensionLength = 3;

}  // namespace

// Makes an item that stands in for a pressed button, as the back key needs. It also stamps the
// tag's click time, so an effectClick() with the same tag right afterwards falls inside the gap
// and gives neither sound nor sparks.
engine::MenuItem* Common::setBtnTag(int tag) {
    engine::MenuItem* item = engine::MenuItem::create();
    item->setTag(tag);
    __settingInfo.btnClickTime[tag] = static_cast<int>(CommonFunc::getMilliCount());
    return item;
}

// Gives the feedback of a press: a touch notification and a sound. Repeats of a tag within
// kFeedbackGapMs are dropped: after 1000, a press at 1070 is ignored and one at 1071 counts. Only
// the feedback is held back; the caller is not told and carries on with the click.
void Common::effectClick(int tag, engine::Node* item) {
    const float now = CommonFunc::getMilliCount();
    const auto last = static_cast<float>(__settingInfo.btnClickTime[tag]);
    // A clock that has wrapped round is taken as late enough.
    if (now >= last && now <= last + kFeedbackGapMs) return;
    __settingInfo.btnClickTime[tag] = static_cast<int>(now);
    // A menu item knows where the finger came down; for other nodes the centre of their box is
    // used. Without an item nothing is posted, but the sound still plays.
    if (const auto* pressed = dynamic_cast<const engine::MenuItem*>(item)) {
        notiTouchScreen(pressed->getTouchStart());
    } else if (item) {
        notiTouchScreen(item->getWorldBox().center());
    }
    // Tag 10001 stays silent, though its touch has been posted above.
    if (__settingInfo.clickSound != 0 && tag != 10001) playEffect("sound/mFXBtnClose.mp3");
}

// The payload is x and then y, the order in which touchScreen() reads them.
void Common::notiTouchScreen(engine::Point location) {
    engine::notifications::post(NOTI_TOUCH_SCREEN,
                                engine::Array{static_cast<double>(location.x), static_cast<double>(location.y)});
}

// The keys must match those in fromValue(). "dic" is left out when there is none, so the receiver
// can tell that from an empty one.
engine::Value NotiAlertInfo::toValue() const {
    engine::Dictionary info{{"msg", msg},
                            {"confirmTag", confirmTag},
                            {"cancelTag", cancelTag},
                            {"showCancel", showCancel},
                            {"showClose", showClose}};
    if (dic) info.emplace("dic", *dic);
    return info;
}

// A payload that is not a dictionary gives an info with its default values, so a receiver need not
// check first.
NotiAlertInfo NotiAlertInfo::fromValue(const engine::Value& payload) {
    NotiAlertInfo info;
    const engine::Dictionary* members = payload.asDictionary();
    if (!members) return info;
    info.msg = members->getString("msg");
    info.confirmTag = members->getInt("confirmTag");
    info.cancelTag = members->getInt("cancelTag");
    info.showCancel = members->getBool("showCancel");
    info.showClose = members->getBool("showClose");
    if (const engine::Dictionary* dic = members->getDictionary("dic")) info.dic = *dic;
    return info;
}

// Packs the arguments for whoever listens to the notification and builds no alert itself. dic may
// be null.
void Common::notiAlert(const std::string& notification, const std::string& msg, int confirmTag, int cancelTag,
                       bool showCancel, bool showClose, const engine::Dictionary* dic) {
    NotiAlertInfo info{
        .msg = msg, .confirmTag = confirmTag, .cancelTag = cancelTag, .showCancel = showCancel, .showClose = showClose};
    if (dic) info.dic = *dic;
    engine::notifications::post(notification, info.toValue());
}

void Common::writeLog(const std::string& text) {
    engine::log("##writeLog : {}", text);
    NativeCall::callMap("writeLog", {{"MSG", text}});
}

void Common::alert(const std::string& title, const std::string& msg) {
    NativeCall::callMap("alert", {{"TITLE", title}, {"MSG", msg}});
}

// Only mode 0 shows the message and enables touch here; for other modes msg and fontSize are
// ignored. With a null node the overlay is returned unattached, and the caller has to add it.
LoadingLayer* Common::showLoadingLayer(int mode, engine::Node* node, const std::string& msg, float fontSize) {
    LoadingLayer* overlay = LoadingLayer::create();
    if (!overlay) return nullptr;
    if (mode == 0) {
        overlay->setMsg(msg, fontSize);
        overlay->setTouchEnabled(true);
    }
    if (node) node->addChild(overlay, kLoadingZOrder);
    return overlay;
}

// Has to be given the same node as showLoadingLayer(), because the overlay is found among its
// children by the tag that LoadingLayer::init() sets.
void Common::removeLoadingLayer(engine::Node* node) {
    if (node) node->removeChildByTag(TAG_LOADING_LAYER);
}

// Only the exact mode "dev" selects the development server; any other value, even an empty one,
// means the real one.
std::string Common::getAPIServerURL() {
    const SettingInfo::ServerStatus& server = __settingInfo.serverStatus;
    return server.serverMode == "dev" ? server.api_url_dev : server.api_url_real;
}

// Writes each value as a quoted string, numbers too: n = 5 becomes {"n":"5"}. A null dictionary
// gives "{}".
std::string Common::dicToJsonStr(const engine::Dictionary* dictionary) {
    std::string text = "{";
    if (dictionary) {
        for (const auto& [key, value] : *dictionary) {
            // More than the opening brace means that an entry has been written, so a comma is due.
            if (text.size() > 1) text += ',';
            text += json::quote(key) + ':' + json::quote(value.asString());
        }
    }
    return text + '}';
}

std::map<std::string, std::string> Common::dicToMapData(const engine::Dictionary* dictionary) {
    std::map<std::string, std::string> map;
    if (!dictionary) return map;
    for (const auto& [key, value] : *dictionary) map.emplace(key, value.asString());
    return map;
}

// Draws the node into a PNG of the given width, keeping its proportions: 400 by 300 at width 200
// is scaled by 0.5 to 200 by 150. file is relative to the writable folder. The comparisons are
// negated so that NaN is refused as well.
bool Common::screenShot(engine::Node* node, float width, const std::string& file, bool /*flag*/) {
    if (!node || !(width > 0) || !staysInFolder(file)) return false;
    const engine::Size size = node->getContentSize();
    if (!(size.width > 0) || !(size.height > 0)) return false;
    const float scale = width / size.width;
    // Puts the node's corner on the canvas's corner so that it fills the picture. Anchor, position
    // and scale are not put back, so a caller that goes on showing the node has to restore them.
    node->setAnchorPoint({0, 0});
    node->setPosition({0, 0});
    node->setScale(scale);
    engine::RenderTexture* canvas = engine::RenderTexture::create({width, size.height * scale});
    if (!canvas) return false;
    canvas->render(node);
    const std::filesystem::path path = engine::files::writablePath() + file;
    // The error code keeps create_directories from throwing; if the folder is missing, saving
    // reports the failure.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    return canvas->saveToPng(path);
}

// Turns an image address into a flat file name: the last part of the path, with q and t replaced
// by b and the slash removed. "host/pat.jpg?x=1" becomes "pab.jpg?x=1" and then "pab.jpg". Without
// a dot the name is returned as it is, query included.
std::string Common::getProfileImageName(const std::string& url) {
    const std::size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash);
    std::ranges::replace(name, 'q', 'b');
    std::ranges::replace(name, 't', 'b');
    std::erase(name, '/');

    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return name;
    // The extension is taken from before the query; a name too short for one gives what it has.
    const std::size_t query = name.find('?');
    const std::size_t end = query == std::string::npos ? name.size() : query;
    const std::size_t start = end >= kExtensionLength ? end - kExtensionLength : 0;
    // Joins the part up to the first dot with the last three characters before the query, so
    // "a.b.png" becomes "a.png".
    return name.substr(0, dot + 1) + name.substr(start, end - start);
}
