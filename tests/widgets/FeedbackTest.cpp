/*
 * Checks helpers on Common that need no screen: press feedback, alert requests, JSON text, picture
 * names and the server address. What leaves as a notification is caught by a Watcher, which has to
 * be built before the call under test. Time comes from the fixture's now, so a test moves the
 * clock by changing that number. The fixture puts the clock and the globals back afterwards, which
 * keeps one test's settings out of the next.
 */
#include <gmock/gmock.h>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "common/NotiAlertInfo.h"
#include "engine/core/Notifications.h"
#include "engine/core/Platform.h"
#include "engine/ui/Menu.h"

namespace {

/// Keeps what one notification carried.
class Watcher {
public:
    explicit Watcher(const std::string& name) {
        // target_ has its default initialiser, so the node exists before this body registers it.
        // The callback holds this, so the registration must end before the Watcher does.
        engine::notifications::observe(name,
                                       {target_, [this](const engine::Value& value) { payloads.push_back(value); }});
    }
    ~Watcher() { engine::notifications::removeObserver(target_); }
    std::vector<engine::Value> payloads;

private:
    engine::Ref<engine::Node> target_ = engine::Node::create();
};

class FeedbackTest : public ::testing::Test {
protected:
    FeedbackTest() {
        // The clock reads now at the moment it is asked, not a copy of it. The destructor takes
        // the lambda away again because it points into this fixture.
        engine::setWallClock([this] { return now; });
    }
    ~FeedbackTest() override {
        engine::setWallClock(nullptr);
        resetGlobals();
    }

    std::int64_t now = 1'700'000'000'000;
};

// The gap is measured from the last reported press. 200 is exactly 70 after 130 and is still
// skipped; 201 is 71 after it and passes, which it could not if the skipped press at 200 had
// counted.
TEST_F(FeedbackTest, PressFeedbackSkipsWithin70MsOfTheTagsLastPress) {
    Watcher touches(NOTI_TOUCH_SCREEN);
    const std::int64_t start = now;
    const struct {
        int at;
        bool reported;
    } presses[] = {{0, true}, {50, false}, {130, true}, {200, false}, {201, true}};
    for (const auto& [at, reported] : presses) {
        now = start + at;
        const std::size_t before = touches.payloads.size();
        Common::effectClick(TAG_ALERT_OK, Common::setBtnTag(TAG_CLOSE));
        EXPECT_EQ(touches.payloads.size() > before, reported) << at;
    }
    // Another tag has its own time.
    Common::effectClick(TAG_CANCEL, engine::MenuItem::create());
    // Three reports came from the table, at 0, 130 and 201, and the fourth from TAG_CANCEL.
    EXPECT_EQ(touches.payloads.size(), 4u);
}

// setBtnTag starts the tag's interval without sending a notification. The press at 40 is skipped;
// the one at 80 is more than 70 after setBtnTag and is reported, with a two-element array as
// payload.
TEST_F(FeedbackTest, SimulatedPressCountsAsTheTagsLastPress) {
    Watcher touches(NOTI_TOUCH_SCREEN);
    engine::MenuItem* back = Common::setBtnTag(TAG_CANCEL);
    EXPECT_EQ(back->getTag(), TAG_CANCEL);
    now += 40;
    Common::effectClick(TAG_CANCEL, engine::MenuItem::create());
    EXPECT_THAT(touches.payloads, ::testing::IsEmpty());
    now += 40;
    Common::effectClick(TAG_CANCEL, engine::MenuItem::create());
    ASSERT_EQ(touches.payloads.size(), 1u);
    ASSERT_NE(touches.payloads[0].asArray(), nullptr);
    EXPECT_EQ(touches.payloads[0].asArray()->size(), 2u);
}

TEST_F(FeedbackTest, AlertRequestCarriesItsDictionaryOnlyWhenGiven) {
    Watcher alerts(NOTI_ALERT);
    Common::notiAlert(NOTI_ALERT, "You are out of hearts.", TAG_MENU_STORE, TAG_CLOSE, true, false);
    const engine::Dictionary extra{{"setID", "123"}};
    Common::notiAlert(NOTI_ALERT, "Delete?", TAG_DELETE_MUSIC, TAG_CANCEL, true, true, &extra);
    ASSERT_EQ(alerts.payloads.size(), 2u);
    // Without a dictionary its entry is left out altogether, not sent empty: five entries against
    // six. fromValue turns that absence into an empty optional.
    EXPECT_EQ(alerts.payloads[0].asDictionary()->size(), 5u);
    EXPECT_EQ(alerts.payloads[1].asDictionary()->size(), 6u);

    const NotiAlertInfo first = NotiAlertInfo::fromValue(alerts.payloads[0]);
    EXPECT_EQ(first.msg, "You are out of hearts.");
    EXPECT_EQ(first.confirmTag, TAG_MENU_STORE);
    EXPECT_EQ(first.cancelTag, TAG_CLOSE);
    EXPECT_TRUE(first.showCancel);
    EXPECT_FALSE(first.showClose);
    EXPECT_FALSE(first.dic.has_value());
    const NotiAlertInfo second = NotiAlertInfo::fromValue(alerts.payloads[1]);
    ASSERT_TRUE(second.dic.has_value());
    EXPECT_EQ(second.dic->getString("setID"), "123");
}

TEST_F(FeedbackTest, DictionaryBecomesJsonText) {
    EXPECT_EQ(Common::dicToJsonStr(nullptr), "{}");
    const engine::Dictionary empty;
    EXPECT_EQ(Common::dicToJsonStr(&empty), "{}");
    const engine::Dictionary answer{{"callname", "ADS_open"}, {"msg", "say \"hi\"\\\n"}};
    // Quote, backslash and newline are escaped in the JSON text, while dicToMapData below hands
    // over the raw characters.
    EXPECT_EQ(Common::dicToJsonStr(&answer), R"({"callname":"ADS_open","msg":"say \"hi\"\\\n"})");
    EXPECT_EQ(Common::dicToMapData(&answer),
              (std::map<std::string, std::string>{{"callname", "ADS_open"}, {"msg", "say \"hi\"\\\n"}}));
    EXPECT_TRUE(Common::dicToMapData(nullptr).empty());
}

// The expected names are the part up to and including the dot, then the last three characters
// before the query or the end: "me." and "peg" give "me.peg", "a." and "a." give "a.a.". The t of
// photo, avatar and picture comes out as b.
TEST_F(FeedbackTest, ProfilePictureName) {
    const struct {
        std::string url, name;
    } cases[] = {
        {"https://img.example/u/9/photo.jpg?sz=100", "phobo.jpg"},
        {"https://img.example/u/avatar.png", "avabar.png"},
        {"https://img.example/u/picture", "picbure"},
        {"me.jpeg", "me.peg"},
        // Too short for three characters before the query or the end: what there is, and nothing before it.
        {"https://img.example/a.?x", "a.a."},
        {"https://img.example/.j", "..j"},
        {"/", ""},
        {"", ""},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(Common::getProfileImageName(url), name) << url;
}

// With no mode set by the test, the real address is used; "dev" switches to the other one.
TEST_F(FeedbackTest, ServerAddressFollowsTheServerMode) {
    __settingInfo.serverStatus.api_url_real = "https://game.example/api/";
    __settingInfo.serverStatus.api_url_dev = "https://dev.example/api/";
    EXPECT_EQ(Common::getAPIServerURL(), "https://game.example/api/");
    __settingInfo.serverStatus.serverMode = "dev";
    EXPECT_EQ(Common::getAPIServerURL(), "https://dev.example/api/");
}

}  // namespace
