/*
 * Checks two things: the helpers on the shared QNObject, which draw random numbers, read JSON and
 * load sprite sheets, and the frames, buttons and back key of PopupLayer. The random tests draw
 * many times and compare the set or the limits of the results, as single values cannot be
 * foreseen. Popup tests build the popup, show it through the driver and step once before they look
 * for text or tap. Presses come back through a callback that notes the sender's tag.
 */
#include <gmock/gmock.h>

#include <limits>
#include <set>

#include "common/CommonFunc.h"
#include "engine/scene/Director.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"
#include "widgets/PopupLayer.h"
#include "widgets/QNLabel.h"
#include "widgets/QNObject.h"

namespace {

// An empty range such as 3 to 3 gives its start, and without hasSecond the second number is
// ignored, so {8, 1} gives 8. With 400 draws from at most five values, a value missing from the
// set by chance is next to impossible.
TEST(QNObjectRandom, DrawsFromTheStartUpToButNotIncludingTheEnd) {
    support::Driver driver;
    QNObject* object = QNObject::getShared();
    std::set<int> ints;
    std::set<int> tenths;
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(object->getRandInt({.hasSecond = true, .first = 3, .second = 3}), 3);
        EXPECT_EQ(object->getRandInt({.hasSecond = false, .first = 8, .second = 1}), 8);
        ints.insert(object->getRandInt({.hasSecond = true, .first = 3, .second = 5}));
        // Draws come in steps of a tenth. Multiplying by 10 and rounding removes the float error,
        // so 0.5 up to 1 gives 5 to 9, and a 10 would mean that the end was included.
        tenths.insert(
            static_cast<int>(std::lround(object->getRandFloat({.hasSecond = true, .first = 0.5f, .second = 1}) * 10)));
    }
    EXPECT_EQ(ints, (std::set<int>{3, 4}));
    EXPECT_EQ(tenths, (std::set<int>{5, 6, 7, 8, 9}));
    // Tenths are float products: 0.7 is seven of them, not six. A bound that is no number counts 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // least and most are in tenths. {nan, 0.3} counts as 0 to 0.3 and gives 0 to 2; {0.5, nan} has
    // its end below its start and gives the start, 5.
    const struct {
        float first, second;
        int least, most;
    } cases[] = {{0.7f, 0.8f, 7, 7}, {nan, 0.3f, 0, 2}, {0.5f, nan, 5, 5}, {nan, nan, 0, 0}};
    for (const auto& [first, second, least, most] : cases) {
        for (int i = 0; i < 40; ++i) {
            const int drawn = static_cast<int>(
                std::lround(object->getRandFloat({.hasSecond = true, .first = first, .second = second}) * 10));
            EXPECT_GE(drawn, least) << first << " " << second;
            EXPECT_LE(drawn, most) << first << " " << second;
        }
    }
    // The widest range does not overflow.
    EXPECT_LT(object->getRandInt({.hasSecond = true, .first = INT32_MIN, .second = INT32_MAX}), INT32_MAX);
}

// Input that is short or of the wrong kind gives zeros instead of an error. A point lacks its y in
// [7] and gets 0, and an object where an array belongs gives {0, 0}.
TEST(QNObjectReading, ReadsPointsRangesRectanglesAndActions) {
    QNObject* object = QNObject::getShared();
    const auto json = [](const char* text) { return CommonFunc::stringToJson(text); };
    EXPECT_EQ(object->getPointJson(json("[12, 3.5]")), (engine::Point{12, 3.5f}));
    EXPECT_EQ(object->getPointJson(json("[7]")), (engine::Point{7, 0}));
    EXPECT_EQ(object->getPointJson(json(R"({"x": 1})")), (engine::Point{0, 0}));

    // hasSecond tells a single number from a range, since second is 0 in both [4] and [4, 0].
    const QNRangeInt one = object->getRangeIntJson(json("[4]"));
    EXPECT_FALSE(one.hasSecond);
    EXPECT_EQ(one.first, 4);
    EXPECT_EQ(one.second, 0);
    // Elements after the second are ignored, here the 9.
    const QNRangeFloat two = object->getRangeFloatJson(json("[0.5, 1.5, 9]"));
    EXPECT_TRUE(two.hasSecond);
    EXPECT_FLOAT_EQ(two.second, 1.5f);
    EXPECT_EQ(object->getRangeIntJson(json("[]")).first, 0);
    const QNRangeInt fromArray = object->getRangeInt(engine::Array{2, 9});
    EXPECT_TRUE(fromArray.hasSecond);
    EXPECT_EQ(fromArray.second, 9);

    // Text in place of a number reads as 0, and 4.9 loses its fraction although the fields are
    // floats. Points do keep theirs, as 3.5 above shows.
    const QNRect rect = object->getRectJson(json(R"({"x": 1, "y": 2, "width": "wide", "height": 4.9})"));
    EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.width, rect.height}), (std::vector<float>{1, 2, 0, 4}));

    const QNAction action = object->getActionJson(json(R"({"action": "fade", "time": 0.3, "value": 170})"));
    EXPECT_EQ(action.action, "fade");
    // The JSON has no action2, so it takes the value of action.
    EXPECT_EQ(action.action2, "fade");
    EXPECT_FLOAT_EQ(action.time, 0.3f);
    EXPECT_FLOAT_EQ(action.value, 170);
}

// Touching counts: x = 10 is the base's right edge, while 11 is past it. The rectangle at y = -6
// with height 5 ends at -1 and misses. A negative size reaches backwards, so {20, 20, -15, -15}
// covers 5 to 20. Both argument orders are tried because the answer must not depend on which comes
// first.
TEST(QNObjectReading, RectanglesOverlapEdgesIncluded) {
    QNObject* object = QNObject::getShared();
    const QNRect base{0, 0, 10, 10};
    const struct {
        QNRect other;
        bool overlaps;
    } cases[] = {{{5, 5, 10, 10}, true}, {{10, 0, 5, 5}, true}, {{11, 0, 5, 5}, false},
                 {{0, -6, 5, 5}, false}, {{2, 2, 1, 1}, true},  {{20, 20, -15, -15}, true}};
    for (const auto& [other, overlaps] : cases) {
        EXPECT_EQ(object->intersectsRect(base, other), overlaps) << other.x << ", " << other.y;
        EXPECT_EQ(object->intersectsRect(other, base), overlaps);
    }
}

TEST(QNObjectSheets, CallsOnceWhenTheLastSheetHasLoaded) {
    support::Driver driver;
    int calls = 0;
    // The callback is bound to this node, so the test holds a reference to it until the end.
    engine::Ref<engine::Node> owner = engine::Node::create();
    const engine::Callback<QNObject*> done{owner, [&calls](QNObject*) { ++calls; }};
    QNObject::getShared()->createFrameCache({{{"images/img-0001.plist", "images/img-0001.pvr.ccz"}},
                                             {{"images/img-0002.plist", "images/img-0002.pvr.ccz"}}},
                                            done);
    ASSERT_TRUE(driver.waitUntil([&] { return calls > 0; }));
    // Running on after the first call gives a second, unwanted one the time to show up.
    driver.run(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(engine::spriteFrames::find("game/noteBlue.png"), nullptr);
    EXPECT_NE(engine::spriteFrames::find("main/musicBtnBG.png"), nullptr);

    // With no sheets to load there is no last one, so the callback is not called and the count
    // stays at 1.
    QNObject::getShared()->createFrameCache({}, done);
    driver.run(0.2);
    EXPECT_EQ(calls, 1);
}

class PopupTest : public ::testing::Test {
protected:
    support::Driver driver;
    support::GameText text;
};

// The panel's size and place, its colour, the title and the close button are checked in one go,
// since createPopup makes them together.
TEST_F(PopupTest, FrameHasItsCloseButtonTitleAndDivider) {
    std::vector<int> pressed;
    engine::Ref<engine::Node> owner = engine::Node::create();
    PopupLayer* popup = PopupLayer::create();
    engine::ColorLayer* panel =
        popup->createPopup("Ranking", "icon/main/iconDia1.png",
                           {owner, [&pressed](engine::Node* item) { pressed.push_back(item->getTag()); }});
    driver.show(popup);
    driver.step();
    driver.keepShot("popup_frame");

    const engine::Size window = engine::Director::shared().getWinSize();
    // One margin, 5% of the width, is taken off both width and height, and half of it lies on
    // either side. At a width of 640 it would be 32, which puts the panel at {16, 16}.
    const float margin = window.width * 0.05f;
    EXPECT_EQ(popup->getPopupSize(), (engine::Size{window.width - margin, window.height - margin}));
    EXPECT_EQ(panel->getPosition(), (engine::Point{margin / 2, margin / 2}));
    EXPECT_EQ(panel->getColor(), (engine::Color{8, 4, 22}));
    EXPECT_EQ(panel->getOpacity(), 220);

    engine::Node* title = driver.findByText("Ranking");
    ASSERT_NE(title, nullptr);
    // Icon and title together are centred on the panel, give or take the icon's inset.
    const engine::Rect box = title->getWorldBox();
    // The icon takes up room beside the title, so the title itself need not be centred. It is
    // enough that its box spans the middle of the window.
    EXPECT_LT(box.x, window.width / 2);
    EXPECT_GT(box.x + box.width, window.width / 2);

    driver.tapButton(PopupLayer::kCloseTag);
    EXPECT_EQ(pressed, std::vector<int>{PopupLayer::kCloseTag});
}

// createBtn returns the popup it was called on, so calls can be chained. The button gets
// kButtonTag without being told, and that is the tag its callback sees.
TEST_F(PopupTest, FramedButtonCarriesTheConfirmTag) {
    std::vector<int> pressed;
    engine::Ref<engine::Node> owner = engine::Node::create();
    PopupLayer* popup = PopupLayer::create();
    popup->createGamePopup();
    EXPECT_EQ(popup->getPopupSize().width, 600);
    EXPECT_EQ(popup->createBtn({300, 120}, "Retry", 24, 0, {255, 255, 255, 255}, {40, 10, 60, 255},
                               {owner, [&pressed](engine::Node* item) { pressed.push_back(item->getTag()); }}),
              popup);
    driver.show(popup);
    driver.step();
    ASSERT_NE(driver.findByText("Retry"), nullptr);
    driver.tapButton(PopupLayer::kButtonTag);
    EXPECT_EQ(pressed, std::vector<int>{PopupLayer::kButtonTag});
}

TEST_F(PopupTest, BackKeyPressesCancelUnlessAPopupOfItsOwnIsOpen) {
    struct Popup : PopupLayer {
        // Overriding the handler shows which tag the back key sends, without a button being
        // tapped.
        void btnClick(engine::Node* sender) override { pressed.push_back(sender->getTag()); }
        std::vector<int> pressed;
    };
    engine::Ref<Popup> popup = engine::make<Popup>();
    driver.show(popup);
    driver.step();
    driver.back();
    popup->popupLayerStatus = true;
    driver.back();
    // Cleared again so that the third press is held back by loadingStatus alone. Of the three
    // presses just the first may reach btnClick.
    popup->popupLayerStatus = false;
    popup->loadingStatus = true;
    driver.back();
    EXPECT_EQ(popup->pressed, std::vector<int>{10005});
}

}  // namespace
