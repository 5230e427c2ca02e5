// The overlays as the player sees them. With TAMVELO_SHOTS set, each test also keeps its picture there.
#include <gmock/gmock.h>

#include "common/Common.h"
#include "engine/scene/Director.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"
#include "widgets/LoadingLayer.h"
#include "widgets/MAlertLayer.h"
#include "widgets/QNLabel.h"

namespace {

// Its brightness is 70 + 150 + 230 = 450, so the limit of a third used below is 150.
constexpr engine::Color kBackdrop{70, 150, 230, 255};

// Runs from 0 for black to 765 for white; alpha is left out.
int brightness(engine::Color color) {
    return color.r + color.g + color.b;
}

class LooksTest : public ::testing::Test {
protected:
    // The backdrop goes up first, so that a test can tell how much an overlay darkens a known
    // colour.
    LooksTest() {
        driver.show(engine::ColorLayer::create(kBackdrop));
        driver.step();
    }

    /// The pixel under a design point.
    engine::Color at(const engine::Image& image, engine::Point point) const {
        // Layout is in design points but the capture is in frame pixels, so the point is converted
        // and then cut to whole pixels.
        const engine::Point pixel = engine::Director::shared().designToFrame(point);
        return image.pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }

    // Members are built in this order, so the driver exists before window asks the shared Director
    // for its size.
    support::Driver driver;
    support::GameText text;
    const engine::Size window = engine::Director::shared().getWinSize();
};

// The point {8, 8} lies near the corner, outside the frame, so it shows the backdrop through the
// cover. It has to fall below 150, where the loading overlay must stay above that.
TEST_F(LooksTest, AlertDimsTheScreenAroundItsFrame) {
    MAlertLayer* alert = MAlertLayer::create();
    alert->setMsg(Common::lang("alert::lackOfHeart"));
    alert->show();
    alert->showClose(true);
    alert->showCancel(true);
    driver.show(alert);
    driver.step();
    const engine::Image shot = driver.capture();
    driver.keepShot("alert");

    EXPECT_LT(brightness(at(shot, {8, 8})), brightness(kBackdrop) / 3) << "the cover dims what lies behind";
    const engine::Rect frame = alert->getFrame()->getWorldBox();
    EXPECT_NE(at(shot, frame.center()), at(shot, {8, 8})) << "the frame stands out of the cover";
    EXPECT_NE(driver.findByText("Notice"), nullptr);
    EXPECT_NE(driver.findByText("OK"), nullptr);
    EXPECT_NE(driver.findByText("Close"), nullptr);
}

TEST_F(LooksTest, LoadingOverlayDimsAndSpins) {
    Common::showLoadingLayer(0, driver.nodes().front(), Common::lang("loading::sync"), Common::size("loading::sync"));
    driver.step();
    const engine::Image first = driver.capture();
    driver.keepShot("loading");
    const int dimmed = brightness(at(first, {8, 8}));
    EXPECT_LT(dimmed, brightness(kBackdrop));
    EXPECT_GT(dimmed, brightness(kBackdrop) / 3) << "a loading cover only dims";
    EXPECT_NE(driver.findByText("Looking for songs"), nullptr);

    engine::Node* logo = driver.findByPicture("logo/loading.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPosition(), (engine::Point{window.width / 2, window.height / 2 + 90}));
    const float before = logo->getRotation();
    driver.step(0.125);
    // Adding 360 before the remainder copes with an angle that wraps: from 300 to 30 gives 30 -
    // 300 + 360 = 90. Full extra turns would go unnoticed, since just the remainder is compared.
    EXPECT_NEAR(std::fmod(logo->getRotation() - before + 360, 360), 90, 1);
}

TEST_F(LooksTest, OutlinedLabelIsRingedInBlack) {
    QNLabel* label = QNLabel::create("PERFECT 1,234", 48, kRobotoMedium, true, 3);
    label->setPosition(window.center());
    driver.show(label);
    driver.step();
    const engine::Image shot = driver.capture();
    driver.keepShot("outlined_label");

    // The outline's box is used because it reaches beyond the text and so takes in the ring.
    const engine::Rect box = label->getOutline()->getWorldBox();
    int white = 0, black = 0;
    // Half-point steps make four samples to a square point, so 100 samples stand for about 25
    // square points. Above 720 of 765 is nearly pure white and below 60 nearly pure black; blended
    // edge pixels between them count for neither.
    for (float y = box.y; y < box.y + box.height; y += 0.5f) {
        for (float x = box.x; x < box.x + box.width; x += 0.5f) {
            const int light = brightness(at(shot, {x, y}));
            if (light > 720) ++white;
            if (light < 60) ++black;
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(black, 100);
}

}  // namespace
