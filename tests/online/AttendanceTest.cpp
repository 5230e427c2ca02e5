/*
 * Shows the attendance popup in a driven scene and checks its cells, stamps, payment and closing.
 * The fixture fills a table of fourteen daily rewards and sets known balances, open() puts the
 * player on one day, and driver.run() lets the scene play for some seconds so that stamp and
 * payment come in turn. The popup reports along two paths: delegate calls become words in the hub
 * double, and alerts posted under NOTI_ALERT are collected by a listener node. Tests compare both
 * logs with the global __userInfo.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/Format.h"
#include "common/NotiAlertInfo.h"
#include "engine/core/Notifications.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "online/AttendanceLayer.h"
#include "support/online/OnlineWorld.h"

namespace {

using support::OnlineWorld;
using testing::ElementsAre;

struct HubDouble : AttendanceLayerDelegate {
    std::vector<std::string> events;
    void setPopupLayerStatus(bool open) override { events.push_back(open ? "popup open" : "popup closed"); }
    void showAdmob() override { events.push_back("admob"); }
    void reloadHeart() override { events.push_back("hearts"); }
};

/// Hears the alerts that the hub would show.
struct AlertListener : engine::Node {
    std::vector<NotiAlertInfo> alerts;
    void hear(const engine::Value& payload) { alerts.push_back(NotiAlertInfo::fromValue(payload)); }
};

class AttendanceTest : public testing::Test {
protected:
    AttendanceTest() {
        for (int day = 1; day <= 14; ++day) {
            // Odd days give "h" and even days "d", with the day number as the count, so an amount
            // tells which day was paid: day 3 gives 3 of "h".
            __settingInfo.attendanceList[day] = {.rewardType = day % 2 ? "h" : "d", .rewardCount = day};
        }
        __userInfo->heart = 2;
        __userInfo->dia = 10;
        world.driver.show(listener);
        // The observer is registered with a raw pointer; the Ref member keeps the node alive for
        // the whole test.
        engine::notifications::observe(NOTI_ALERT, {listener.get(), &AlertListener::hear});
    }

    // Sets the player's day before the popup is created, and the delegate before it is shown, so
    // that nothing it does on entering the scene bypasses the hub.
    void open(int today) {
        __userInfo->attendance_day = today;
        __userInfo->attendance_latest_date = "20270115";
        popup = AttendanceLayer::create();
        popup->delegate = &hub;
        world.driver.show(popup);
    }

    // Finds stamps by picture name, in the order in which the driver lists its nodes. The calendar
    // test relies on that order matching the days.
    std::vector<engine::Point> stamps() const {
        std::vector<engine::Point> found;
        for (engine::Node* node : world.driver.nodes()) {
            const auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite && sprite->getPictureName() == "main/attendanceCheck.png")
                found.push_back(sprite->getPosition());
        }
        return found;
    }

    HubDouble hub;  // Outlives the scene, which tells it of the popup's end.
    OnlineWorld world;
    engine::Ref<AlertListener> listener = engine::make<AlertListener>();
    engine::Ref<AttendanceLayer> popup;
};

TEST_F(AttendanceTest, CellsFollowTheCalendarAndEarlierDaysAreStamped) {
    open(8);
    world.driver.run(0.1);
    // The first row's height is read from the popup, so the numbers check the grid steps: seven
    // cells run from x 59 to 623, and the second row lies 318 - 160 = 158 lower.
    const float top = popup->getPos(1).y + 160;
    EXPECT_EQ(popup->getPos(1), (engine::Point{59, top - 160}));
    EXPECT_EQ(popup->getPos(7), (engine::Point{623, top - 160}));
    EXPECT_EQ(popup->getPos(8), (engine::Point{59, top - 318}));
    EXPECT_EQ(popup->getPos(14), (engine::Point{623, top - 318}));

    const auto placed = stamps();
    // Today's cell counts as well: days 1 to 7 plus day 8 give eight stamps.
    ASSERT_EQ(placed.size(), 8u);
    EXPECT_EQ(placed[6], popup->getPos(7));
    EXPECT_EQ(placed[7], popup->getPos(8));

    // The coloured text lies over its black copy.
    const auto* weekEnd = dynamic_cast<engine::Label*>(world.driver.findByText("x 14"));
    ASSERT_NE(weekEnd, nullptr);
    // Day 14 closes its week and has a larger font and another colour than the ordinary day 13.
    EXPECT_EQ(weekEnd->getFontSize(), 33);
    EXPECT_EQ(weekEnd->getColor(), (engine::Color{255, 3, 228}));
    const auto* weekDay = dynamic_cast<engine::Label*>(world.driver.findByText("x 13"));
    ASSERT_NE(weekDay, nullptr);
    EXPECT_EQ(weekDay->getFontSize(), 27);
    EXPECT_EQ(weekDay->getColor(), (engine::Color{255, 204, 0}));
    EXPECT_NE(world.driver.findByText("Day 14"), nullptr);
}

TEST_F(AttendanceTest, TheStampLandsAndTheRewardIsAddedOnce) {
    open(3);
    world.driver.run(2.5);
    world.driver.keepShot("attendance-stamp");
    // After 2.5 seconds the payment is still to come and there is no close button yet; the next
    // second brings both.
    EXPECT_TRUE(listener->alerts.empty());
    EXPECT_EQ(world.driver.findButton(TAG_CLOSE), nullptr);

    world.driver.run(1.0);
    ASSERT_EQ(listener->alerts.size(), 1u);
    const NotiAlertInfo& alert = listener->alerts[0];
    EXPECT_EQ(alert.msg, "Hearts +3. See you tomorrow!");
    EXPECT_EQ(alert.confirmTag, TAG_ATTENDANCE_REWARD);
    EXPECT_EQ(alert.cancelTag, TAG_CLOSE);
    ASSERT_TRUE(alert.dic.has_value());
    EXPECT_EQ(alert.dic->getString("type"), "h");
    EXPECT_EQ(alert.dic->getInt("cnt"), 3);
    EXPECT_EQ(__userInfo->heart, 5);
    EXPECT_EQ(__userInfo->dia, 10);
    // The day and date are cleared together with the payment, while the popup is still open, not
    // when it closes.
    EXPECT_EQ(__userInfo->attendance_day, 0);
    EXPECT_EQ(__userInfo->attendance_latest_date, "");
    EXPECT_THAT(hub.events, ElementsAre("hearts"));

    world.driver.keepShot("attendance-reward");
    world.driver.tapButton(TAG_CLOSE);
    world.driver.run(0.1);
    // The log is cumulative, so a second "hearts" here would reveal a second payment on closing.
    EXPECT_THAT(hub.events, ElementsAre("hearts", "admob", "popup closed"));
    EXPECT_EQ(listener->alerts.size(), 1u);
}

TEST_F(AttendanceTest, TheBackKeyBeforeTheRewardGrantsNothing) {
    open(2);
    world.driver.run(1.5);
    world.driver.back();
    // The back key comes at 1.5 seconds, ahead of the payment. The extra 3 seconds would expose a
    // payment that outlived the popup.
    world.driver.run(3.0);
    EXPECT_THAT(hub.events, ElementsAre("admob", "popup closed"));
    EXPECT_TRUE(listener->alerts.empty());
    EXPECT_EQ(__userInfo->dia, 10);
    EXPECT_EQ(__userInfo->attendance_day, 2);
}

TEST_F(AttendanceTest, AHugeRewardFillsABalanceToItsLimit) {
    // Added to balances of 2 and 10, these counts would overflow an int, so the sum has to stop at
    // INT32_MAX. Day 3 covers hearts, day 4 covers dia.
    __settingInfo.attendanceList[3].rewardCount = INT32_MAX;
    __settingInfo.attendanceList[4].rewardCount = INT32_MAX;
    for (int today : {3, 4}) {
        open(today);
        world.driver.run(3.5);
        popup->removeFromParent();
    }
    EXPECT_EQ(__userInfo->heart, INT32_MAX);
    EXPECT_EQ(__userInfo->dia, INT32_MAX);
}

TEST_F(AttendanceTest, ARowOfAnyDayHasItsCell) {
    // Extremes at which plain day arithmetic overflows: INT32_MIN - 1, for example, does not fit
    // in an int.
    const int days[] = {INT32_MIN, INT32_MIN + 1, 0, INT32_MAX};
    for (int day : days) __settingInfo.attendanceList[day] = {.rewardType = "h", .rewardCount = 1};
    open(3);
    world.driver.run(0.1);
    for (int day : days) {
        const engine::Point at = popup->getPos(day);
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << day;
        EXPECT_NE(world.driver.findByText(formatText(Common::lang("attendance::day"), day)), nullptr) << day;
    }
}

TEST_F(AttendanceTest, ADayWithoutARewardIsStillCleared) {
    __settingInfo.attendanceList.erase(4);
    __settingInfo.attendanceList[5].rewardType = "coin";
    // Day 4 has no row and raises no alert. Day 5 has a row of an unknown type, so it raises an
    // alert but changes no balance.
    for (const auto& [today, alerts] : std::vector<std::pair<int, std::size_t>>{{4, 0}, {5, 1}}) {
        listener->alerts.clear();
        open(today);
        world.driver.run(3.5);
        EXPECT_EQ(listener->alerts.size(), alerts) << today;
        EXPECT_EQ(__userInfo->attendance_day, 0) << today;
        EXPECT_EQ(__userInfo->heart, 2) << today;
        popup->removeFromParent();
    }
    // What is left is the alert of day 5, since the loop clears the list each round. An unknown
    // type has no name to show, so the text starts with the space before "+5".
    EXPECT_EQ(listener->alerts[0].msg, " +5. See you tomorrow!");
}

}  // namespace
