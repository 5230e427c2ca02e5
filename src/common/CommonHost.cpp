// Button feedback, alerts, the host's log and message box, and the small conversions that go with them.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/Json.h"
#include "common/NativeCall.h"
#include "common/NotiAlertInfo.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Notifications.h"
#include "engine/ui/Menu.h"

#include "common/CommonFunc.h"

namespace {

constexpr float kDebounceMs = 70;
constexpr float kEffectGapMs = 30;
constexpr int kCloseTag = 10001;
constexpr char kClickSound[] = "sound/mFXBtnClose.mp3";
constexpr char kFreeItem[] = "boostRand";

// The day is part of the key, so when serverStatus.today changes, the flag saved before is no
// longer found and the item is free again without a reset.
std::string freeItemKey(const std::string& name) {
    return name + "_FREE4_" + __settingInfo.serverStatus.today;
}

}  // namespace

// Each tag has its own window. After a press at 1000, one at 1070 is dropped, with neither
// notification nor sound, and one at 1071 counts. A dropped press is not stored, so it does not
// lengthen the window.
void Common::effectClick(int tag, engine::Node* item) {
    const float now = CommonFunc::getMilliCount();
    const auto last = __settingInfo.btnClickTime.find(tag);
    const float lastPress = last == __settingInfo.btnClickTime.end() ? 0 : static_cast<float>(last->second);
    // The clock wraps every twelve days; a time before the last press is a new press.
    if (now >= lastPress && now <= lastPress + kDebounceMs) return;
    __settingInfo.btnClickTime[tag] = static_cast<int>(now);
    // A null item, or one that is no MenuItem, sends no touch position but still gets the sound.
    if (const auto* button = dynamic_cast<engine::MenuItem*>(item)) notiTouchScreen(button->getTouchStart());
    if (__settingInfo.clickSound != 0 && tag != kCloseTag) playEffect(kClickSound);
}

void Common::notiTouchScreen(engine::Point location) {
    engine::notifications::post(NOTI_TOUCH_SCREEN,
                                engine::Array{static_cast<double>(location.x), static_cast<double>(location.y)});
}

void Common::notiAlert(const std::string& notification, const std::string& msg, int confirmTag, int cancelTag,
                       bool showCancel, bool showClose, const engine::Dictionary* dic) {
    NotiAlertInfo info{msg, confirmTag, cancelTag, showCancel, showClose, std::nullopt};
    // Without dic the field stays unset, which is not the same as an empty dictionary.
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

void Common::playEffect(const std::string& file) {
    const float now = CommonFunc::getMilliCount();
    const auto last = __settingInfo.effectPlayTime.find(file);
    if (last != __settingInfo.effectPlayTime.end() && !(last->second < now)) return;
    engine::audio::playEffect(file);
    // Holds the time up to which the file stays silent, not the time it was played: a play at 1000
    // stores 1030, so a call at 1030 is skipped and one at 1031 plays. Other files are not held
    // back.
    __settingInfo.effectPlayTime[file] = now + kEffectGapMs;
}

std::string Common::getAPIServerURL() {
    const SettingInfo::ServerStatus& status = __settingInfo.serverStatus;
    // Any mode but the exact text dev, an unset one included, uses the real server.
    return status.serverMode == "dev" ? status.api_url_dev : status.api_url_real;
}

std::string Common::dicToJsonStr(const engine::Dictionary* dictionary) {
    std::string text = "{";
    if (dictionary) {
        for (const auto& [key, value] : *dictionary) {
            // Longer than the opening brace means that a pair has been written already.
            if (text.size() > 1) text += ',';
            // Values are written as text whatever their type, so the number 5 becomes "5".
            text += json::quote(key) + ":" + json::quote(value.asString());
        }
    }
    return text + "}";
}

std::map<std::string, std::string> Common::dicToMapData(const engine::Dictionary* dictionary) {
    std::map<std::string, std::string> map;
    if (dictionary) {
        for (const auto& [key, value] : *dictionary) map[key] = value.asString();
    }
    return map;
}

// Makes a flat file name from the last part of the address: /a/photo.png?type=jpg gives phobo.png.
// The query is dropped, and the ending is the three characters before it.
std::string Common::getProfileImageName(const std::string& url) {
    const std::size_t slash = url.rfind('/');
    std::string name = slash == std::string::npos ? url : url.substr(slash);
    for (char& c : name) {
        // Applies to the ending and the query as well; neither the dot nor the question mark is
        // touched, so the searches below still work.
        if (c == 'q' || c == 't') c = 'b';
    }
    std::erase(name, '/');
    const std::size_t dot = name.find('.');
    // Without a dot there is no ending to rebuild, and a query stays in the name.
    if (dot == std::string::npos) return name;
    const std::size_t question = name.find('?');
    const std::size_t end = question == std::string::npos ? name.size() : question;
    // Never before the start of the text: a short name gives what it has.
    const std::size_t start = end >= 3 ? end - 3 : 0;
    // Cuts at the first dot, so anything between it and the last three characters is lost:
    // a.b.jpeg gives a.peg.
    return name.substr(0, dot + 1) + name.substr(start, end - start);
}

bool Common::getFreeItemStatus(const std::string& name) {
    // Any other name is never free, whatever setFreeItemStatus saved for it. The item counts as
    // free until a 1 is stored.
    return name == kFreeItem && loadIntData(freeItemKey(name)) != 1;
}

void Common::setFreeItemStatus(const std::string& name, bool used) {
    saveIntData(freeItemKey(name), used ? 1 : 0);
}

std::string Common::filename(const std::string& folder, const std::string& file) {
    // The path depends on __lang at the time of the call: folder shop with kor gives
    // images/shop/kor/ before the file name.
    return folder == "common" ? file : "images/" + folder + "/" + __lang + "/" + file;
}

std::map<std::string, std::string> Common::setPlistInfo(const std::string& key, const std::string& value) {
    return {{key, value}};
}
