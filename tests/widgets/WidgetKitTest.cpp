/*
 * Checks the small widgets that other screens are built from: QNLabel with its outline, QNLabel2
 * with its shadow and QNMenu, a button with a caption. Most tests just make a widget, change it
 * and read its inner nodes back; only the press test shows it through the driver. The labels
 * remember earlier settings such as size and outline, so the order of the setString calls within a
 * test matters.
 */
#include <gmock/gmock.h>

#include "common/Common.h"
#include "engine/scene/RenderTexture.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"
#include "widgets/QNLabel.h"
#include "widgets/QNLabel2.h"
#include "widgets/QNMenu.h"

namespace {

class WidgetKitTest : public ::testing::Test {
protected:
    support::Driver driver;
    support::GameText text;
};

// The setString that takes text alone keeps the outline setting, and an empty text clears it. That
// is why GREAT comes back without an outline. Passing false removes one that is there.
TEST_F(WidgetKitTest, OutlineGoesWithAnEmptyText) {
    QNLabel* label = QNLabel::create("PERFECT", 30, "", true);
    ASSERT_NE(label->getOutline(), nullptr);
    label->setString("", 30, "", true);
    EXPECT_EQ(label->getOutline(), nullptr);
    // The flag went with it: a later text without one asks for no outline.
    label->setString("GREAT");
    EXPECT_EQ(label->getOutline(), nullptr);

    label->setString("GOOD", 30, "", true);
    ASSERT_NE(label->getOutline(), nullptr);
    label->setString("MISS", 30, "", false);
    EXPECT_EQ(label->getOutline(), nullptr);
}

// Size 0 means no change, so Lv. 3 keeps the 24 of Lv. 2. Two fallbacks cover a label with no size
// to keep: 20 when it is made with 0, and 30 when its inner label has been set to 0.
TEST_F(WidgetKitTest, SizeZeroKeepsTheSizeThatTheLabelHas) {
    QNLabel* label = QNLabel::create("Lv.", 0);
    EXPECT_EQ(label->getLabel()->getFontSize(), 20) << "the size it is made with";
    label->setString("Lv. 2", 24, "", false);
    label->setString("Lv. 3", 0, "", false);
    EXPECT_EQ(label->getLabel()->getFontSize(), 24);
    label->getLabel()->setFontSize(0);
    label->setString("Lv. 4", 0, "", false);
    EXPECT_EQ(label->getLabel()->getFontSize(), 30);
}

// The fraction is dropped, so 1.5 gives the same outline as 1. The thickness counts on both sides:
// 1 adds 2 to width and height, and 3 adds 6. The three share text, font and size, so one
// measurement of the text serves for all.
TEST_F(WidgetKitTest, OutlineIsAsThickAsTheWholePointsOfItsWidth) {
    QNLabel* thin = QNLabel::create("1,234", 30, kRobotoMedium, true, 1);
    QNLabel* same = QNLabel::create("1,234", 30, kRobotoMedium, true, 1.5f);
    QNLabel* thick = QNLabel::create("1,234", 30, kRobotoMedium, true, 3);
    const engine::Size text = thin->getLabel()->getContentSize();
    EXPECT_EQ(thin->getOutline()->getContentSize(), (engine::Size{text.width + 2, text.height + 2}));
    EXPECT_EQ(same->getOutline()->getContentSize(), thin->getOutline()->getContentSize());
    EXPECT_EQ(thick->getOutline()->getContentSize(), (engine::Size{text.width + 6, text.height + 6}));
}

// The anchor's ends shift the outline and its middle does not: x moves by -1 at 0 and by 1 at 1, y
// by -2 and 2. The shift is not in proportion, as an x of 0.3 gives 0. The text itself stays
// exactly at the position that was set.
TEST_F(WidgetKitTest, OutlineStandsOffTheTextByItsAnchor) {
    const struct {
        engine::Point anchor, offset;
    } cases[] = {{{0, 0}, {-1, -2}}, {{0.5f, 0.5f}, {0, 0}}, {{1, 1}, {1, 2}}, {{0, 1}, {-1, 2}}, {{0.3f, 0}, {0, -2}}};
    for (const auto& [anchor, offset] : cases) {
        QNLabel* label = QNLabel::create("Score", 28, "", true);
        label->setAnchorPoint(anchor);
        label->setPosition({100, 50});
        EXPECT_EQ(label->getLabel()->getPosition(), (engine::Point{100, 50}));
        EXPECT_EQ(label->getOutline()->getPosition(), (engine::Point{100, 50} + offset))
            << anchor.x << ", " << anchor.y;
        EXPECT_EQ(label->getOutline()->getAnchorPoint(), anchor);
    }
}

TEST_F(WidgetKitTest, OutlineFollowsTheTextWhenTheTextChanges) {
    QNLabel* label = QNLabel::create("1", 30, "", true);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition({40, 60});
    label->setRotation(15);
    label->setString("1,000,000");
    // Asked for after the text has changed, so the test holds whether or not the outline node was
    // replaced.
    engine::Node* outline = label->getOutline();
    ASSERT_NE(outline, nullptr);
    // An x anchor of 0 moves the outline by -1, from 40 to 39, and a y anchor of 0.5 leaves 60 as
    // it is. Position and rotation were set before the text changed and must carry over.
    EXPECT_EQ(outline->getPosition(), (engine::Point{39, 60}));
    EXPECT_EQ(outline->getRotation(), 15);
    EXPECT_GT(outline->getContentSize().width, label->getLabel()->getContentSize().width);
}

// A colour reaches the front label alone, while a new text reaches both. The copy sits one point
// right and one down, and the reported size is that of the front label, so the shadow does not
// count in a layout. An x anchor of 0 also makes the text align left.
TEST_F(WidgetKitTest, ShadowedTextKeepsItsCopyBlack) {
    QNLabel2* label = QNLabel2::create("Lv. 12", 22, "", {0, 0.5f});
    label->setColor({255, 220, 0});
    EXPECT_EQ(label->getFrontLabel()->getColor(), (engine::Color{255, 220, 0}));
    EXPECT_EQ(label->getBackLabel()->getColor(), engine::kBlack);
    EXPECT_EQ(label->getBackLabel()->getPosition(), (engine::Point{1, -1}));
    EXPECT_EQ(label->getFrontLabel()->getHorizontalAlignment(), engine::HAlign::Left);
    EXPECT_EQ(label->getContentSize(), label->getFrontLabel()->getContentSize());

    label->setString("Lv. 13");
    EXPECT_EQ(label->getBackLabel()->getString(), "Lv. 13");
}

TEST_F(WidgetKitTest, ButtonCaptionAndPressStyle) {
    QNMenu* button = QNMenu::createSpriteCache("main/btnPopup.png", {});
    EXPECT_EQ(button->getContentSize(), button->getItem()->getContentSize());
    EXPECT_TRUE(button->getCaption()->isVisible());
    EXPECT_EQ(button->getCaption()->getString(), "");

    button->setType(engine::PressStyle::Jump);
    // Asking for Jump still leaves the item with the Tint style.
    EXPECT_EQ(button->getItem()->getPressStyle(), engine::PressStyle::Tint);

    // Without the fourth argument the caption shows its front label only; passing true brings the
    // shadow copy back.
    button->setString("OK", 26);
    EXPECT_TRUE(button->getCaption()->getFrontLabel()->isVisible());
    EXPECT_FALSE(button->getCaption()->getBackLabel()->isVisible());
    EXPECT_EQ(button->getCaption()->getPosition(), button->getContentSize().center());
    button->setString("OK", 26, "", true);
    EXPECT_TRUE(button->getCaption()->getBackLabel()->isVisible());

    button->setEnabled(false);
    // A disabled button is told by its grey tint, and enabling it must restore plain white.
    EXPECT_EQ(button->getItem()->getColor(), (engine::Color{110, 110, 110}));
    button->setEnabled(true);
    EXPECT_EQ(button->getItem()->getColor(), engine::kWhite);
}

// The first tap finds the button by its tag. The second goes to the point where the button stands,
// so it does land on the disabled button, and the list must still hold one press.
TEST_F(WidgetKitTest, ButtonPressCarriesItsTagAndADisabledOneTakesNothing) {
    std::vector<int> pressed;
    engine::Ref<engine::Node> owner = engine::Node::create();
    QNMenu* button = QNMenu::createSpriteCache(
        "main/btnPopup.png", {owner, [&pressed](engine::Node* item) { pressed.push_back(item->getTag()); }});
    button->setBtnTag(30006);
    button->setPosition({320, 320});
    driver.show(button);
    driver.step();
    EXPECT_EQ(button->getBtnTag(), 30006);
    driver.tapButton(30006);
    button->setEnabled(false);
    driver.tap(engine::Point{320, 320});
    EXPECT_EQ(pressed, std::vector<int>{30006});
}

}  // namespace
