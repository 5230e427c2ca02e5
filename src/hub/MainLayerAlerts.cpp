// The hub's one alert: showing it with its captions, and acting on the button that answers it.
#include <filesystem>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/NativeCall.h"
#include "common/NotiAlertInfo.h"
#include "engine/core/Log.h"
#include "hub/DeletionMark.h"
#include "hub/MainLayer.h"
#include "library/QNAssetsManager.h"
#include "online/Facebook.h"
#include "widgets/Builders.h"

using namespace engine;

namespace {

constexpr int Z_ALERT = 22;

// One row ties a confirm tag to the language keys of both buttons. Tags must stay unique in the
// table, since captionAlert does not stop at the first match and a later row would overwrite an
// earlier one.
struct AlertCaptions {
    int confirmTag;
    const char* confirmKey;
    const char* cancelKey;
};
/// Alerts whose buttons say more than "confirm" and "close".
constexpr AlertCaptions kCaptions[] = {
    {TAG_MENU_STORE, "alert::showStore", "alert::cancel"},
    {TAG_EXIT_GAME, "alert::gameExit", "alert::cancel"},
    {TAG_ADS_HEART, "alert::showAds", "alert::cancel"},
};

void setCaption(QNMenu* button, const std::string& key) {
    // Does nothing for a null button, so captionAlert can pass on whatever the alert returns.
    if (button) button->setString(Common::lang(key), Common::size(key), "", false);
}

}  // namespace

void MainLayer::callAlert(const Value& payload) {
    const NotiAlertInfo info = NotiAlertInfo::fromValue(payload);
    // The dictionary is optional and passed as a pointer into the local info, valid just for this
    // call. showAlert reads it before returning and does not keep it.
    showAlert(info.msg, info.confirmTag, info.cancelTag, info.showCancel, info.showClose,
              info.dic ? &*info.dic : nullptr);
}

void MainLayer::showAlert(const std::string& msg, int confirmTag, bool showClose, bool showCancel,
                          const Dictionary* dic) {
    // The two flags arrive here as close, cancel and go on as cancel, close. Both are bools, so
    // the compiler would not notice a mix-up. The cancel button gets TAG_CLOSE.
    showAlert(msg, confirmTag, TAG_CLOSE, showCancel, showClose, dic);
}

void MainLayer::showAlert(const std::string& msg, int confirmTag, int cancelTag, bool showCancel, bool showClose,
                          const Dictionary* dic) {
    // One alert at a time; a second one is dropped.
    if (getChildByTag(TAG_ALERT_LAYER)) return;
    MAlertLayer* alert = MAlertLayer::create();
    if (!alert) return;
    alert->delegate = this;
    alert->setMsg(msg);
    alert->show();
    alert->showClose(showClose);
    alert->showCancel(showCancel);
    alert->setBtnTag(confirmTag);
    alert->setBtnCancelTag(cancelTag);
    addChild(alert, Z_ALERT, TAG_ALERT_LAYER);
    // Remembers which question is open, because a click on cancel carries just the cancel tag.
    // btnAlertClick takes the value back out.
    alertConfirmTag_ = confirmTag;
    captionAlert(alert, confirmTag);
    if (confirmTag == TAG_ATTENDANCE_REWARD && dic) addAttendanceReward(alert, *dic);
}

void MainLayer::captionAlert(MAlertLayer* alert, int confirmTag) {
    for (const AlertCaptions& captions : kCaptions) {
        if (captions.confirmTag != confirmTag) continue;
        setCaption(alert->getConfirmButton(), captions.confirmKey);
        setCaption(alert->getCancelButton(), captions.cancelKey);
    }
    // The attendance reward has no row in the table: its buttons keep their captions and it gets a
    // title instead.
    if (confirmTag == TAG_ATTENDANCE_REWARD) alert->setTitle(Common::lang("attendance::popupTitle"));
}

// Moves the message 50 above the middle of the frame to make room, then puts picture and count on
// the alert itself. In an alert 960 high the picture sits at 480 - 30 = 450 and the count at 450 -
// 48 = 402. Type "h" with cnt 3 shows the heart and "+3".
void MainLayer::addAttendanceReward(MAlertLayer* alert, const Dictionary& dic) {
    Sprite* frame = alert->getFrame();
    if (Label* message = alert->getMessage(); message && frame) {
        const Size box = frame->getContentSize();
        message->setPosition({box.width / 2, box.height / 2 + 50});
    }
    const std::string type = dic.getString("type");
    const Point middle{alert->getContentSize().width / 2, alert->getContentSize().height / 2 - 30};
    // A reward of a kind without a picture still shows its count.
    const char* picture = type == "h" ? "icon/main/iconHeart1.png" : type == "d" ? "icon/main/iconDia1.png" : nullptr;
    if (picture) ui::addSprite(alert, picture, {.at = middle, .scale = 0.7f});
    ui::addText(alert, "+" + std::to_string(dic.getInt("cnt")), 30, {.at = {middle.x, middle.y - 48}}, {0, 255, 60});
}

// The tag of the button alone chooses the action, so a caller of notiAlert sets what happens next
// through the tags it passes. Tags without a case here do nothing.
void MainLayer::btnAlertClick(Node* button) {
    const bool fromAlert = getChildByTag(TAG_ALERT_LAYER) != nullptr;
    // The remembered question is read and reset to 0 in one step, so a later click cannot act on
    // an old one. Without an open alert the question counts as 0, and a close button elsewhere
    // does not trigger the logout branch.
    const int question = fromAlert ? std::exchange(alertConfirmTag_, 0) : 0;
    switch (button->getTag()) {
        case TAG_EXIT_GAME: NativeCall::callMap("gameExit"); break;
        case TAG_CLOSE:
        case TAG_CANCEL:
            popupLayerStatus = false;
            loadingStatus = false;
            // The settings went before this question: declining it brings back what they had hidden.
            if (question == TAG_LOGOUT_FACEBOOK) {
                showAdmob();
                reloadMusicList();
            }
            break;
        case TAG_DELETE_MUSIC: deleteMarkedSet(); break;
        case TAG_KEEP_MUSIC: clearDeletionMark(); break;
        case TAG_ADS_HEART: openAds("ads.to.heart"); break;
        case TAG_ADS_DIA: openAds("ads.to.dia"); break;
        case TAG_MENU_STORE:
        // btnMenuClick wants a button, so it is given one made to carry the tag. It reads nothing
        // else from it.
        case TAG_MENU_SYNC: btnMenuClick(Common::setBtnTag(button->getTag())); break;
        case TAG_LOGOUT_GUEST: showView(VIEW_LOGIN); break;
        case TAG_LOGOUT_FACEBOOK:
            // The identity is wiped before showView, because VIEW_LOGIN replaces the scene this
            // layer belongs to.
            forgetSocialIdentity();
            showView(VIEW_LOGIN);
            break;
        default: break;
    }
}

// Deletes the file first and touches the lists afterwards, so a file that cannot be removed leaves
// its row and its download entry as they were. The mark is cleared once the attempt has ended,
// whether it failed or succeeded.
void MainLayer::deleteMarkedSet() {
    const DeletionMark mark = deletionMark();
    if (mark.empty()) return;
    std::vector<MusicInfo>& rows = __musicPlayer.musicList;
    const auto marked = std::find_if(rows.begin(), rows.end(), [&](const MusicInfo& row) { return mark.matches(row); });
    if (marked == rows.end()) return;
    // A copy, so that the steps below do not depend on an iterator into the list they change.
    const MusicInfo row = *marked;

    // A set still downloading has its zip in the songs folder; any other is deleted at its own
    // full path.
    const std::string file =
        row.isDownload() ? __settingInfo.songsFolder + row.fileInfo.zipFileName : row.fileInfo.fullnamepath;
    std::error_code error;
    // A file that does not exist, or a path that is not a regular file, skips the removal and
    // counts as no failure, so the row still goes from the list.
    if (!file.empty() && std::filesystem::is_regular_file(file, error) && !std::filesystem::remove(file, error)) {
        engine::log("# deleteMarkedSet : could not remove {} : {}", file, error.message());
        clearDeletionMark();
        // Once the question that asked for the delete has gone: one alert shows at a time.
        runAction(after(0, [] {
            Common::notiAlert(NOTI_ALERT, Common::lang("alert::noDeleteMusic"), TAG_ALERT_OK, TAG_CLOSE, false, false);
        }));
        return;
    }
    if (row.isDownload()) {
        // A transfer may still be running for this url. It is flagged to cancel before the
        // download entry is erased, and a missing or null manager is passed over.
        if (const auto running = __settingInfo.assetsManagerList.find(row.url);
            running != __settingInfo.assetsManagerList.end() && running->second) {
            running->second->cancelFlag = true;
        }
        __downloadMusicList.erase(row.url);
        Common::saveDownloadMusic(__downloadMusicList);
    }

    // Takes out every row the mark matches, then saves and shows the shortened list, so the stored
    // and the visible list agree.
    std::erase_if(rows, [&](const MusicInfo& other) { return mark.matches(other); });
    FolderParsingLayer::saveMusicList(rows);
    if (MusicListLayer* list = musicListLayer.get()) list->showList(rows, true);
    clearDeletionMark();
}

// Clears the identity twice over: the stored strings, which would otherwise be read back later,
// and the copy in memory, which btnSettingClick checks to decide whether to ask before a logout.
void MainLayer::forgetSocialIdentity() {
    for (const char* key : {"FACEBOOK_ACCESS_TOKEN", "FACEBOOK_ID", "FACEBOOK_NAME", "FACEBOOK_IMAGE"}) {
        Common::saveStringData(key, "");
    }
    if (__userInfo) {
        UserInfo& user = *__userInfo;
        user.facebookInfo.facebook_id.clear();
        user.facebookInfo.user_name.clear();
        user.facebookInfo.user_photo.clear();
        user.user_idx = 0;
        user.user_id.clear();
        user.userName.clear();
        user.userPhoto.clear();
        user.googlePlayName.clear();
        user.googlePlayId.clear();
        user.googlePlayPhoto.clear();
    }
    // The answer is not awaited: the client goes with this hub.
    if (__settingInfo.loginType == LoginType::Facebook) Facebook::create(this)->requestLogout();
}
