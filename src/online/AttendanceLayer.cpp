/*
 * Builds a grid of day cells, seven to a row, and then plays a chain in which each step starts the
 * next. addStamps lets today's stamp fall, vibration shakes the board, and popup credits the
 * reward, clears the day and shows the close button. The reward list comes from the global
 * settings, and the day and the balances live in the global user record. The delegate may be null
 * and is checked before each call.
 */
#include "online/AttendanceLayer.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/scene/Director.h"
#include "widgets/Builders.h"

using namespace engine;

namespace {

constexpr int kDaysInRow = 7;
constexpr float kCellStepX = 94, kCellStepY = 158;
constexpr Color kCountColor{255, 204, 0};
constexpr Color kWeekEndColor{255, 3, 228};

// Null for any other type; the cell then shows its day and count without an icon.
const char* rewardIcon(const std::string& type) {
    if (type == "h") return "icon/main/iconHeart1.png";
    if (type == "d") return "icon/main/iconDia1.png";
    return nullptr;
}

}  // namespace

bool AttendanceLayer::init() {
    if (!Layer::init()) return false;
    setKeysEnabled(true);
    enableTouch(TouchMode::Swallowing, TouchPriority::kAttendance);

    // Must come first: the cells are children of bgSprite, and getPos reads its height.
    addFrame();
    for (const auto& [day, reward] : __settingInfo.attendanceList) {
        Sprite* cell = ui::addSprite(bgSprite, "main/attendanceItem.png", {getPos(day)});
        const Size item = cell->getContentSize();
        ui::addText(cell, formatText(Common::lang("attendance::day"), day), Common::size("attendance::day"),
                    {{item.width / 2, item.height - 18}}, kWhite, kRobotoMedium);
        if (const char* icon = rewardIcon(reward.rewardType)) {
            ui::addSprite(cell, icon, {{item.width / 2, item.height / 2 - 15}, kCenterAnchor, 0.65f});
        }
        // Days 7 and 14 end the first two rows and get a larger count in a colour of their own.
        const bool weekEnd = day == 7 || day == 14;
        ui::addText(cell, "x " + std::to_string(reward.rewardCount), weekEnd ? 33 : 27,
                    {{item.width / 2, item.height / 2 - 45}}, weekEnd ? kWeekEndColor : kCountColor, kRobotoMedium);
    }
    addStamps(__userInfo->attendance_day);
    return true;
}

void AttendanceLayer::addFrame() {
    ui::addCover(this);
    bgSprite = ui::addSprite(this, "main/attendanceBG.png", {Director::shared().getWinSize().center()});
    ui::addTitle(bgSprite, "attendance::title");
    const Size frame = bgSprite->getContentSize();
    btnClose = ui::addButton(bgSprite,
                             {.frame = "main/btnClose.png", .tag = TAG_CLOSE, .priority = TouchPriority::kAttendance},
                             {{frame.width - 10, frame.height - 10}}, {this, &AttendanceLayer::btnClick});
    // Stays hidden until popup has dealt with the reward.
    btnClose->setVisible(false);
}

void AttendanceLayer::addStamps(int today) {
    // With today at 3, days 1 and 2 are stamped at once and day 3 gets the animated stamp below.
    for (int day = 1; day < today; ++day) ui::addSprite(bgSprite, "main/attendanceCheck.png", {getPos(day)});

    Sprite* stamp = ui::addSprite(bgSprite, "main/attendanceCheck.png", {getPos(today), kCenterAnchor, 4.0f});
    stamp->setOpacity(0);
    // The stamp starts transparent at four times its size, waits a second, then fades in and
    // shrinks together over 0.8 seconds before the shake.
    stamp->runAction(
        sequence({delay(1.0f), spawn({fadeTo(0.8f, 255), scaleTo(0.8f, 1.0f)}), call([this] { vibration(); })}));
}

Point AttendanceLayer::getPos(int day) const {
    // Day 9 gives n = 8, so column 1 and row 1: x is 94 + 59 = 153, and y is the height less 158
    // and 160. Rows go downwards from the top edge.
    const int n = engine::subtractSaturated(day, 1);
    return {static_cast<float>(n % kDaysInRow) * kCellStepX + 59,
            bgSprite->getContentSize().height - static_cast<float>(n / kDaysInRow) * kCellStepY - 160};
}

void AttendanceLayer::vibration() {
    constexpr float kStep = 0.03f;
    // The steps add up to zero on both axes, so the board ends where it began. The reward follows
    // a second later.
    bgSprite->runAction(
        sequence({moveBy(kStep, {-5, 5}), moveBy(kStep, {0, -5}), moveBy(kStep, {10, 5}), moveBy(kStep, {0, -5}),
                  moveBy(kStep, {-5, 0}), delay(1.0f), call([this] { popup(); })}));
}

void AttendanceLayer::popup() {
    btnClose->setVisible(true);
    UserInfo& user = *__userInfo;
    const auto entry = __settingInfo.attendanceList.find(user.attendance_day);
    // A day without an entry, or with a count of zero or less, grants nothing, but it is still
    // cleared below and the close button still appears.
    if (entry != __settingInfo.attendanceList.end() && entry->second.rewardCount > 0) {
        const auto& [type, count] = entry->second;
        std::string name;
        if (type == "h") {
            name = Common::lang("attendance::heart");
            // Saturated, so a large balance stops at the limit instead of overflowing.
            user.heart = engine::addSaturated(user.heart, count);
        } else if (type == "d") {
            name = Common::lang("attendance::dia");
            user.dia = engine::addSaturated(user.dia, count);
        }
        const Dictionary reward = {{"type", type}, {"cnt", count}};
        Common::notiAlert(NOTI_ALERT, formatText(Common::lang("attendance::popupMsg"), name, count),
                          TAG_ATTENDANCE_REWARD, TAG_CLOSE, false, false, &reward);
    }
    // Cleared only after the lookup above, which goes by this day.
    user.attendance_day = 0;
    user.attendance_latest_date.clear();
    if (delegate) delegate->reloadHeart();
}

void AttendanceLayer::btnClick(Node* button) {
    const int tag = button->getTag();
    if (tag != TAG_CLOSE && tag != TAG_CANCEL) return;
    // Must come before the removal, because onExit sets the delegate to null. Nothing may touch
    // the layer after removeFromParent, which can destroy it.
    if (delegate) delegate->showAdmob();
    removeFromParent();
}

bool AttendanceLayer::touchBegan(const Touch& touch) {
    log("AttendanceLayer::touchBegan");
    Common::notiTouchScreen(touch.location);
    // Claims the touch, which in the swallowing mode set by init keeps it from the layers beneath.
    return true;
}

void AttendanceLayer::keyBackClicked() {
    log("AttendanceLayer::keyBackClicked");
    // Takes the same way out as the close button, under the other tag that btnClick accepts.
    btnClick(Common::setBtnTag(TAG_CANCEL));
}

void AttendanceLayer::keyMenuClicked() {
    log("AttendanceLayer::keyMenuClicked");
}

void AttendanceLayer::onExit() {
    if (delegate) delegate->setPopupLayerStatus(false);
    // Dropped after its last call, so that a layer kept alive elsewhere cannot reach a delegate
    // that is gone.
    delegate = nullptr;
    log("AttendanceLayer::onExit");
    Layer::onExit();
}
