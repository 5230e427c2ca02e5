// Whole scenes drawn offscreen and read back in pixels: the tilted playfield, text, clipping and particles.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Particles.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/ScrollView.h"
#include "support/engine/Driver.h"

using namespace engine;

namespace {

// Checks a renderer by its output: each test builds a small scene through a Driver, captures a
// frame and compares colours in the image with positions given in design points. Flat, strongly
// coloured layers serve as markers, so a colour threshold is enough to find where something
// landed. Design y grows upward from the bottom while image rows grow downward from the top, so
// the helpers and lambdas flip y and scale by kPixelsPerPoint. A capture shows the scene at that
// moment, so nodes must be added, moved or run forward before it is taken.
constexpr Color kRed{255, 0, 0};
constexpr Color kGreen{0, 255, 0};
constexpr float kPixelsPerPoint = 720.0f / 640;  // The driver's 1280 x 720 frame over a design 640 high.
// About 1137.8 points. Half of it, 568.9, falls on pixel column 640, the shot.width / 2 that the
// tests scan down.
constexpr float kDesignWidth = 640.0f * 16 / 9;
/// The game's container at 16:9: the window's shape over 2.5, times 0.8.
constexpr float kFieldXScale = 16.0f / 9 / 2.5f * 0.8f;

/// The playfield as the game stands it: an empty container hung from the top of the screen, which the camera turns
/// 55 degrees and whose x scale fits the field to the window, holding the 660 x 1800 picture shrunk to 0.34.
Sprite* addPlayfield(support::Driver& driver, float xScale) {
    Sprite* container = Sprite::create();
    container->setScaleX(xScale);
    // Anchored at its top edge, the container tilts about the line at y = 640. That edge keeps its
    // plain size: 660 * 0.34 * kFieldXScale is about 128 points, centred on 568.9, hence the 505
    // to 633 expected below.
    container->setAnchorPoint({0.5f, 1});
    container->setPosition({kDesignWidth / 2, 640});
    container->setTilt(55);
    Sprite* field = Sprite::fromFile("images/png2/screen/bgNull.png");
    field->setAnchorPoint({0.5f, 1});
    field->setScale(0.34f);
    container->addChild(field);
    driver.show(container);
    // Callers get the picture rather than the container, so what they add is placed in the
    // picture's own 660 x 1800 points and takes on both scales and the tilt.
    return field;
}

bool isRed(Color c) {
    // The thresholds leave out blended edge pixels: red at half strength over black has r near 128
    // and does not count.
    return c.r > 200 && c.g < 60 && c.b < 60;
}

/// Rows of the picture, from the top, in which the column is red; each run of rows gives its middle.
std::vector<float> redRunsDown(const Image& image, int column) {
    std::vector<float> middles;
    for (int y = 0; y < image.height;) {
        if (!isRed(image.pixel(column, y))) {
            ++y;
            continue;
        }
        const int start = y;
        while (y < image.height && isRed(image.pixel(column, y))) ++y;
        // The run is half-open, so y is already one past its last red row. Rows 10 to 14 give
        // start 10 and y 15, and a middle of 12.5, measured in pixel edges.
        middles.push_back((static_cast<float>(start) + static_cast<float>(y)) / 2);
    }
    return middles;
}

/// The first and last red column of a row, in design points.
std::pair<float, float> redSpan(const Image& image, int row) {
    // Gaps inside the span are ignored, as only the outermost red pixels matter. A row without red
    // leaves both at -1 and returns about {-0.89, 0}, which matches no expected span.
    int first = -1, last = -1;
    for (int x = 0; x < image.width; ++x) {
        if (!isRed(image.pixel(x, row))) continue;
        if (first < 0) first = x;
        last = x;
    }
    // The right end is the far edge of the last red pixel, hence the + 1; otherwise the span would
    // come out one pixel narrow.
    return {static_cast<float>(first) / kPixelsPerPoint, static_cast<float>(last + 1) / kPixelsPerPoint};
}

int rowOf(float designY) {
    // Design y 640 is row 0 and y 78 is row 632 (562 * 1.125 = 632.25, rounded). Design y 0 would
    // give 720, one past the last row, so callers must stay above it.
    return static_cast<int>(std::lround((640 - designY) * kPixelsPerPoint));
}

// The area is in pixels with y from the top, not in design points. Its edges are truncated to
// whole pixels, the right and bottom ones are exclusive, and nothing clamps them, so the area must
// lie within the image.
int countPixels(const Image& image, Rect area, const std::function<bool(Color)>& fits) {
    int count = 0;
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
            count += fits(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

TEST(SceneDrawing, ThePlayfieldStandsWhereTheCameraPutsIt) {
    support::Driver driver;
    Sprite* field = addPlayfield(driver, kFieldXScale);
    // A red band across the field at each row of the table, five playfield points either side. The top edge, which
    // meets the top of the screen, gets a band below it alone.
    const struct {
        // Listed from the top of the screen down, the order in which redRunsDown returns its runs,
        // so that index i means the same band in both. NAN marks a row whose left and right ends
        // are not checked.
        float fieldY, screenY, left, right;
    } rows[] = {{1800, 640, 505, 633}, {540, 523, 395, 743}, {180, 342, 226, 912}, {25, 78, NAN, NAN}};
    for (const auto& row : rows) {
        auto* band = ColorLayer::create(kRed, {660, row.fieldY == 1800 ? 100.0f : 10.0f});
        band->setPosition({0, row.fieldY == 1800 ? 1700 : row.fieldY - 5});
        field->addChild(band);
    }
    const Image shot = driver.capture();
    driver.keepShot("playfield");

    const std::vector<float> runs = redRunsDown(shot, shot.width / 2);
    ASSERT_EQ(runs.size(), 4u);
    // The top band lies wholly below its row, so its middle says nothing about y 1800. Red in the
    // very first pixel row shows instead that the edge meets the top of the screen, and the loop
    // starts at 1.
    EXPECT_TRUE(isRed(shot.pixel(shot.width / 2, 0)));
    for (std::size_t i = 1; i < runs.size(); ++i) {
        // Turns a middle in pixels back into design height: a middle of 335.25 gives 640 - 298 =
        // 342.
        EXPECT_NEAR(640 - runs[i] / kPixelsPerPoint, rows[i].screenY, 1.5) << "playfield y " << rows[i].fieldY;
    }
    for (const auto& row : rows) {
        if (std::isnan(row.left)) continue;
        const auto [left, right] = redSpan(shot, rowOf(row.screenY));
        EXPECT_NEAR(left, row.left, 2) << "playfield y " << row.fieldY;
        EXPECT_NEAR(right, row.right, 2) << "playfield y " << row.fieldY;
    }
}

TEST(SceneDrawing, FourLaneCentresCrossTheJudgementLineWhereTheGameTouchesThem) {
    support::Driver driver;
    Sprite* field = addPlayfield(driver, kFieldXScale);
    constexpr float kLaneWidth = 145;
    for (int lane = 0; lane < 4; ++lane) {
        auto* mark = ColorLayer::create(kRed, {10, 10});
        // Lane centres lie at 112.5, 257.5, 402.5 and 547.5 across the 660 wide picture; the - 5
        // centres the 10 wide mark on each. In height the mark spans 20 to 30, so its middle is
        // playfield y 25, which the table in the test above puts at screen y 78.
        mark->setPosition({330 + (static_cast<float>(lane) - 1.5f) * kLaneWidth - 5, 20});
        field->addChild(mark);
    }
    const Image shot = driver.capture();
    std::vector<float> centres;
    const int row = rowOf(78);
    // The same run search as redRunsDown, but along one row, with the middles turned into design
    // points.
    for (int x = 0; x < shot.width;) {
        if (!isRed(shot.pixel(x, row))) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < shot.width && isRed(shot.pixel(x, row))) ++x;
        centres.push_back((static_cast<float>(start + x) / 2) / kPixelsPerPoint);
    }
    // Stops the test here if marks are missing or merged, since the loop below indexes four
    // centres.
    ASSERT_EQ(centres.size(), 4u);
    const float expected[] = {180, 439, 699, 958};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(centres[i], expected[i], 2) << "lane " << i;
}

TEST(SceneDrawing, ADesignOfAnotherShapeStandsBetweenBlackBars) {
    support::Driver driver;
    Director::shared().setDesignSize({1000, 640});  // 1125 pixels wide in the 1280 of the frame.
    driver.show(ColorLayer::create(kWhite, {1000, 640}));
    const Image shot = driver.capture();
    // The bars are (1280 - 1125) / 2 = 77.5 pixels wide, so the picture runs from 77.5 to 1202.5.
    // The columns probe a few pixels to either side of both edges.
    for (const auto& [x, shown] : {std::pair{70, false}, {85, true}, {1195, true}, {1210, false}}) {
        EXPECT_EQ(shot.pixel(x, 360), shown ? kWhite : kBlack) << x;
    }
}

TEST(SceneDrawing, PassedNotesAreCutAtTheCamera) {
    support::Driver driver;
    Sprite* field = addPlayfield(driver, 1);
    // From y = -185 it lies just in front of the camera and fills the screen; from -195 on it lies behind it.
    auto* passed = ColorLayer::create(kRed, {660, 200});
    // The layer is 200 high, so here it spans -400 to -200, entirely behind the camera.
    passed->setPosition({0, -400});
    field->addChild(passed);
    const Image shot = driver.capture();
    EXPECT_EQ(countPixels(shot, {0, 0, 1280, 720}, isRed), 0);

    // Now it spans -185 to 15. Without this second capture, the zero above would also pass if the
    // layer never drew at all.
    passed->setPosition({0, -185});
    EXPECT_GT(countPixels(driver.capture(), {0, 0, 1280, 720}, isRed), 0);
}

TEST(SceneDrawing, KoreanInARobotoLabelComesFromTheCjkFont) {
    support::Driver driver;
    Label* mixed = Label::create("점수 Score", "fonts/Roboto-Medium.ttf", 30);
    Label* korean = Label::create("점수", "", 30);
    mixed->setPosition({300, 400});
    korean->setPosition({300, 300});
    driver.show(mixed);
    driver.show(korean);
    const Image shot = driver.capture();
    driver.keepShot("text");

    // The Korean part of each label covers much the same pixels.
    const Rect mixedBox = mixed->getWorldBox(), koreanBox = korean->getWorldBox();
    const auto lit = [](Color c) { return c.r > 128; };
    const auto inPixels = [](Rect box) {
        // A box's y is its bottom edge, so its top row comes from y plus height: a box at y 300
        // and 40 high starts at row 337.5.
        return Rect{box.x * kPixelsPerPoint, (640 - box.y - box.height) * kPixelsPerPoint, box.width * kPixelsPerPoint,
                    box.height * kPixelsPerPoint};
    };
    const Rect koreanPixels = inPixels(koreanBox);
    // The Korean text comes first in the mixed label, so its part is the left end of that box, as
    // wide as the purely Korean label. The height is the mixed label's own, since the two boxes
    // may differ.
    const Rect mixedKorean{inPixels(mixedBox).x, inPixels(mixedBox).y, koreanPixels.width, inPixels(mixedBox).height};
    const int shown = countPixels(shot, koreanPixels, lit);
    // Needed before the comparison, as two blank areas would agree with each other. The tolerance
    // below is a fifth of this count, so 1000 lit pixels allow 200 either way.
    EXPECT_GT(shown, 200);
    EXPECT_NEAR(countPixels(shot, mixedKorean, lit), shown, shown / 5);
}

TEST(SceneDrawing, NestedScrollViewsShowOnlyWhereBothOverlap) {
    support::Driver driver;
    ScrollView* outer = ScrollView::create({192, 192});
    outer->setPosition({128, 128});
    ScrollView* inner = ScrollView::create({192, 192});
    // Relative to the outer view's container, so on screen the inner view spans 192 to 384 while
    // the outer one spans 128 to 320.
    inner->setPosition({64, 64});
    outer->getContainer()->addChild(inner);
    auto* paint = ColorLayer::create(kGreen, {2000, 2000});
    paint->setPosition({-1000, -1000});
    inner->getContainer()->addChild(paint);
    driver.show(outer);
    const Image shot = driver.capture();
    driver.keepShot("clipping");

    // The overlap is the square from 192 to 320 points on both axes.
    const auto green = [](Color c) { return c.g > 200 && c.r < 50; };
    // Comes to whole pixels, 144 x 144 from column 216 and row 360, which is why the counts can be
    // compared exactly.
    const Rect overlap{192 * kPixelsPerPoint, (640 - 320) * kPixelsPerPoint, 128 * kPixelsPerPoint,
                       128 * kPixelsPerPoint};
    EXPECT_EQ(countPixels(shot, overlap, green), static_cast<int>(overlap.width * overlap.height));
    // The first count shows that the overlap is filled; an equal count over the whole frame shows
    // that no green leaks outside it.
    EXPECT_EQ(countPixels(shot, {0, 0, 1280, 720}, green), static_cast<int>(overlap.width * overlap.height));
}

TEST(SceneDrawing, ATapBurstGlowsAndFades) {
    support::Driver driver;
    ParticleSystem* burst = ParticleSystem::fromFile("images/png2/touchScreen.plist");
    burst->setPosition({400, 300});
    driver.show(burst);
    driver.run(0.1);
    EXPECT_GT(burst->getParticleCount(), 8);
    const Image shot = driver.capture();
    driver.keepShot("particles");
    const auto bright = [](Color c) { return c.r + c.g + c.b > 200; };
    // A square reaching 80 points each way from the burst's position, with y flipped for the
    // image.
    const Rect around{(400 - 80) * kPixelsPerPoint, (640 - 300 - 80) * kPixelsPerPoint, 160 * kPixelsPerPoint,
                      160 * kPixelsPerPoint};
    EXPECT_GT(countPixels(shot, around, bright), 500);

    // A further second outlasts the particles, so both the count and the picture must be empty
    // again.
    driver.run(1);
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(countPixels(driver.capture(), {0, 0, 1280, 720}, bright), 0);
}

TEST(SceneDrawing, PlayfieldTextClippingAndParticlesDrawTogether) {
    support::Driver driver;
    Sprite* field = addPlayfield(driver, kFieldXScale);
    auto* lanes = ColorLayer::create({40, 40, 120}, {660, 1800});
    // The z-order of -1 keeps the lanes beneath the judgement bar, which would otherwise be
    // painted over if it drew first.
    field->addChild(lanes, -1);
    auto* judgement = ColorLayer::create(kRed, {660, 10});
    judgement->setPosition({0, 20});
    field->addChild(judgement);
    Label* title = Label::create("탐벨로 Tamvelo 日本語", "fonts/Roboto-Medium.ttf", 36);
    title->setPosition({kDesignWidth / 2, 560});
    driver.show(title);
    ScrollView* outer = ScrollView::create({192, 128});
    outer->setPosition({64, 320});
    ScrollView* inner = ScrollView::create({192, 128});
    inner->setPosition({64, 64});
    outer->getContainer()->addChild(inner);
    auto* paint = ColorLayer::create(kGreen, {1000, 1000});
    paint->setPosition({-500, -500});
    inner->getContainer()->addChild(paint);
    driver.show(outer);
    ParticleSystem* burst = ParticleSystem::fromFile("images/png2/touchScreen.plist");
    burst->setPosition({900, 300});
    driver.show(burst);
    driver.run(0.1);
    const Image shot = driver.capture();
    driver.keepShot("scene");

    const auto inPixels = [](Rect box) {
        return Rect{box.x * kPixelsPerPoint, (640 - box.y - box.height) * kPixelsPerPoint, box.width * kPixelsPerPoint,
                    box.height * kPixelsPerPoint};
    };
    const auto white = [](Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    const auto green = [](Color c) { return c.g > 200 && c.r < 50; };
    EXPECT_GT(countPixels(shot, inPixels(title->getWorldBox()), white), 1000);
    // On screen the views span 64 to 256 by 320 to 448 and 128 to 320 by 384 to 512. They share
    // 128 x 64 points, or 144 x 72 = 10368 pixels.
    EXPECT_EQ(countPixels(shot, {0, 0, 1280, 720}, green), 128 * 64 * kPixelsPerPoint * kPixelsPerPoint);
    EXPECT_GT(countPixels(shot, inPixels({820, 220, 160, 160}), white), 500);
    // The judgement bar must be the only red down the centre column. The title is centred there
    // too, but white fails isRed because its green and blue are high.
    EXPECT_THAT(redRunsDown(shot, shot.width / 2), testing::SizeIs(1));
}
