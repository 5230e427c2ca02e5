// Pictures, textures, sprites, labels and render textures, checked in pixels where it matters.
#include <gmock/gmock.h>

#include <cstdlib>

#include "engine/render/Window.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"
#include "support/base/Paths.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"

using namespace engine;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr Color kRed{255, 0, 0};
constexpr Color kBlue{0, 0, 255};
// The design is 640 points high and the driver's usual window 720 pixels, which makes 1.125 pixels
// to the point.
constexpr float kPixelsPerPoint = 720.0f / 640;

/// Top half red, bottom half blue, at one pixel to the point.
Image twoTone(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The integer division gives the middle row of an odd height to the blue half.
            const Color c = y < height / 2 ? kRed : kBlue;
            // Copies four bytes from `r` on, so it relies on Color holding its red, green, blue
            // and alpha in a row.
            std::copy_n(&c.r, 4, &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4]);
        }
    }
    return image;
}

/// Colour and alpha that change from pixel to pixel, a quarter of them transparent and a quarter opaque.
Image grainy(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        const std::size_t pixel = i / 4, x = pixel % width, y = pixel / width;
        // Keeps bits 24 to 31 of the product. The pattern has no random source, because the stored
        // fingerprints further down depend on each of its bytes.
        const auto grain = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        const std::size_t colour[] = {x * 3, y * 5, x + y * 2};
        std::uint8_t& byte = image.rgba[i];
        if (i % 4 < 3) {
            // A gradient with noise on top, wrapped at 256, so that neighbouring pixels differ and
            // a wrong weight in the scaler shows.
            byte = static_cast<std::uint8_t>((colour[i % 4] + grain) & 0xFF);
        } else {
            // Of the 256 grain values the first 64 become transparent and the next 64 opaque. The
            // others stand as they are, so 200 gives an alpha of 200.
            byte = grain < 64 ? 0 : grain < 128 ? 255 : grain;
        }
    }
    return image;
}

// Folds the bytes in one by one, with a product that wraps at 64 bits, so a change of order shows
// as well as a change of value.
std::uint64_t fingerprint(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211u;
    return hash;
}

/// The colour on screen at a design point.
Color at(const Image& shot, Point design) {
    return shot.pixel(static_cast<int>(design.x * kPixelsPerPoint),
                      static_cast<int>((640 - design.y) * kPixelsPerPoint));
}

// Builds a packed picture: the four-letter mark, width and height with the lowest byte first, then
// the pixel data as given. A width of 4 becomes 04 00 00 00. The data is not checked here, so the
// tests can pass damaged bytes.
std::string packed(std::uint32_t width, std::uint32_t height, std::string_view zlibPixels) {
    std::string bytes = "TVPX";
    for (const std::uint32_t value : {width, height}) {
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift & 0xFF));
    }
    return bytes + std::string(zlibPixels);
}

}  // namespace

TEST(Pictures, BadPicturesGiveNothingAndOneLogLine) {
    const std::string png = twoTone(4, 4).encodePng();
    std::string huge = png;
    // A PNG has its width and height in bytes 16 to 23, behind the signature and the first chunk's
    // length and type. The string's length is spelled out because the bytes contain zeros, at
    // which a plain literal would end; the JPEG cases need the same.
    huge.replace(16, 8, std::string("\x00\x01\x00\x00\x00\x01\x00\x00", 8));  // 65536 x 65536 in the header.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"cut short", png.substr(0, png.size() / 2), ""},
        {"absurdly large", huge, "absurdly large"},
        {"not a picture", "hello, this is text", ""},
        {"packed and cut short", packed(4, 4, "x"), "damaged or cut short"},
        {"packed and absurdly large", packed(100000, 100000, ""), "absurdly large"},
        {"a cut JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), "cut short"},
        {"a JPEG of absurd size", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03\xFF\xD9", 14),
         "absurdly large"},
    };
    for (const auto& [what, bytes, reason] : cases) {
        // A new driver for each case, so that the log holds the lines of this picture alone and
        // ElementsAre can ask for exactly one.
        support::Driver driver;
        EXPECT_EQ(Image::decode(bytes), std::nullopt) << what;
        EXPECT_THAT(driver.logLines(), ElementsAre(testing::HasSubstr(reason))) << what;
    }
}

TEST(Pictures, KnownByContentAndKeptThroughPng) {
    const Image original = twoTone(3, 4);
    const auto decoded = Image::decode(original.encodePng());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, original.rgba);
    // The last column and row, which would differ if rows came back upside down. Column 3 of a
    // picture 3 wide is just outside and reads as transparent black.
    EXPECT_EQ(decoded->pixel(2, 3), kBlue);
    EXPECT_EQ(decoded->pixel(3, 0), (Color{0, 0, 0, 0})) << "outside";

    // An asset in another container, recognised by the same decode().
    const auto sheet = Image::decode(support::readFile(support::assetDir() / "images/img-0001.pvr.ccz"));
    ASSERT_TRUE(sheet);
    EXPECT_GT(sheet->width, 0);
}

TEST(Pictures, ScalingAveragesWithoutDarkFringes) {
    // One opaque white pixel beside a transparent black one. Alpha averages to 127.5 and rounds to
    // 128. The colour is weighted by alpha and stays 255, where a plain average would give a grey
    // edge.
    Image image{2, 1, {255, 255, 255, 255, 0, 0, 0, 0}};
    const Image half = image.scaled(1, 1);
    EXPECT_EQ(half.pixel(0, 0), (Color{255, 255, 255, 128}));
    const Image grown = twoTone(2, 2).scaled(4, 4);
    EXPECT_EQ(grown.pixel(0, 0), kRed);
    EXPECT_EQ(grown.pixel(3, 3), kBlue);
}

// Thumbnails already in a player's data folder were made by this scaler, so a new one of the same picture must match
// them byte for byte: these are the fingerprints of what it has always given.
TEST(Pictures, ScalingGivesTheSamePixelsItAlwaysHas) {
    // A mismatch need not lie in the scaler: the values also hang on grainy() and fingerprint(),
    // so those two have to stay as they are.
    const struct {
        int width, height, newWidth, newHeight;
        std::uint64_t pixels;
    } cases[] = {
        {3840, 2160, 300, 168, 0x5026387a539e6384},  // A UHD background's list thumbnail.
        {1366, 768, 300, 168, 0x25a644473c798fd0},   // Footprints that start and end inside a pixel.
        {333, 1000, 300, 900, 0xad650278e5bd836a},   // Barely smaller.
        {7, 5, 3, 2, 0xbc7fccf248af4108},            // A few pixels each.
        {3, 2, 8, 7, 0xf39f784979347aed},            // Enlarged.
        {1000, 3, 300, 10, 0x6254004fd264fae6},      // Smaller across, larger down.
    };
    for (const auto& [width, height, newWidth, newHeight, pixels] : cases) {
        const Image scaled = grainy(width, height).scaled(newWidth, newHeight);
        EXPECT_EQ(fingerprint(scaled.rgba), pixels)
            << width << " x " << height << " to " << newWidth << " x " << newHeight;
    }
}

TEST(Sprites, ANegativeHeightShowsThePicturesLowestPartUprightAboveThePosition) {
    support::Driver driver;
    Sprite* gauge = Sprite::fromTexture(Texture::create(twoTone(40, 80)));
    // The lowest quarter of the picture, which is blue, reaching up from its bottom edge.
    gauge->setTextureRect({0, 80, 40, -20});
    // An anchor at the top would hang an ordinary sprite below its position. With the negative
    // height the picture reaches up from there instead, from 300 to 320.
    gauge->setAnchorPoint({0.5f, 1});
    gauge->setPosition({200, 300});
    driver.show(gauge);
    const Image shot = driver.capture();
    // One point inside the strip, one just below the position and one above the strip's top at
    // 320.
    EXPECT_EQ(at(shot, {200, 310}), kBlue);
    EXPECT_EQ(at(shot, {200, 290}), kBlack);
    EXPECT_EQ(at(shot, {200, 325}), kBlack);
    EXPECT_EQ(gauge->getBoundingBox(), (Rect{180, 300, 40, 20}));
}

TEST(Sprites, ARectanglePastThePictureRepeatsItsEdge) {
    support::Driver driver;
    Sprite* strip = Sprite::fromTexture(Texture::create(twoTone(10, 10)));
    strip->setTextureRect({0, 5, 10, 60});  // Only the top 5 points lie below the blue half's top; then the edge.
    strip->setPosition({100, 100});
    driver.show(strip);
    const Image shot = driver.capture();
    // The strip spans 70 to 130 up the screen. Its top 5 points come from the picture, so 128
    // tests the picture itself and the other two the repeated edge.
    for (const float y : {72.0f, 100.0f, 128.0f}) EXPECT_EQ(at(shot, {100, y}), kBlue) << y;
}

TEST(Sprites, ChildrenDrawByZThenOrderOfAddingAndKeepTheirOwnOpacity) {
    support::Driver driver;
    auto* parent = ColorLayer::create(kRed, {100, 100});
    // The children below still show in full, so a parent's opacity is not passed on to them.
    parent->setOpacity(0);
    auto* first = ColorLayer::create({0, 255, 0}, {100, 100});
    auto* second = ColorLayer::create(kBlue, {100, 100});
    auto* behind = ColorLayer::create({255, 255, 0}, {100, 100});
    parent->addChild(first, 1);
    parent->addChild(second, 1);
    // Added last but with the lowest z, so it is drawn beneath both others. Those share z 1, where
    // the later one is on top.
    parent->addChild(behind, 0);
    driver.show(parent);
    EXPECT_EQ(at(driver.capture(), {50, 50}), kBlue);

    // Hiding the top layer uncovers the green one and not the yellow, which shows the order of the
    // rest.
    second->setVisible(false);
    EXPECT_EQ(at(driver.capture(), {50, 50}), (Color{0, 255, 0}));
}

TEST(Sprites, PicturesOfOneSheetShareADrawCall) {
    support::Driver driver;
    ASSERT_TRUE(spriteFrames::addSheet("images/img-0001.plist"));
    Texture* other = Texture::create(twoTone(4, 4));
    // Neighbours with the same texture go into one draw call. Another texture in between splits
    // three pictures into three calls, while two of the other and then one of the sheet need two.
    const struct {
        std::vector<const char*> pictures;  ///< Null for the other texture.
        int drawCalls;
    } cases[] = {
        {{"game/noteBlue.png", "game/noteRed.png", "game/noteYellow.png"}, 1},
        {{"game/noteBlue.png", nullptr, "game/noteRed.png"}, 3},
        {{nullptr, nullptr, "game/noteRed.png"}, 2},
    };
    for (const auto& [pictures, drawCalls] : cases) {
        Node* row = Node::create();
        for (const char* name : pictures) row->addChild(name ? Sprite::fromFrame(name) : Sprite::fromTexture(other));
        driver.show(row);
        // Draws a frame directly, so that the statistics read next are those of this row.
        Director::shared().draw();
        EXPECT_EQ(lastFrameStats().drawCalls, drawCalls);
        EXPECT_EQ(lastFrameStats().quads, pictures.size());
        // Without this the next row would be drawn together with this one, and its quads would add
        // up.
        row->removeFromParent();
    }
}

TEST(Sprites, AMissingAssetIsReportedAndGivesAnEmptySprite) {
    support::Driver driver;
    const support::TempDir dir;
    Sprite* missing = Sprite::fromFile("images/nothing.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), (Size{0, 0}));
    // Taking the list also empties it, so each later check sees what was reported since.
    EXPECT_THAT(driver.takeMissingAssets(), ElementsAre("images/nothing.png"));
    // A file that exists but holds no picture gives null, unlike the missing asset above, and is
    // not reported as missing.
    EXPECT_EQ(Sprite::fromFile(dir.write("notes.png", "not a picture")), nullptr);
    EXPECT_THAT(driver.takeMissingAssets(), IsEmpty());

    Sprite* frame = Sprite::fromFrame("game/none.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_THAT(driver.takeMissingAssets(), ElementsAre("game/none.png"));
}

TEST(Sprites, ANineSliceKeepsItsCornersAndStretchesItsMiddle) {
    support::Driver driver;
    const support::TempDir dir;
    // Nine blocks of 10 x 10, each of its own colour.
    Image blocks{30, 30, std::vector<std::uint8_t>(30 * 30 * 4, 255)};
    // A colour tells which block it came from: column 2, row 1 is 240, 120, 77. Row 0 is the
    // picture's top.
    const auto colorOf = [](int column, int row) {
        return Color{static_cast<std::uint8_t>(column * 120), static_cast<std::uint8_t>(row * 120), 77};
    };
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const Color c = colorOf(x / 10, y / 10);
            // Copies three bytes, which leaves the alpha at the 255 it was filled with.
            std::copy_n(&c.r, 3, &blocks.rgba[(static_cast<std::size_t>(y) * 30 + x) * 4]);
        }
    }
    NineSlice* panel = NineSlice::fromFile(dir.write("panel.png", blocks.encodePng()));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), (Size{30, 30}));
    panel->setContentSize({200, 100});
    panel->setPosition({300, 300});  // From 200 to 400 across and 250 to 350 up.
    driver.show(panel);
    const Image shot = driver.capture();
    // Borders keep their 10 points at any size: the left one covers 200 to 210 across, the right
    // one 390 to 400, the top one 340 to 350 up and the bottom one 250 to 260. Points further in
    // have to show the stretched middle blocks.
    const struct {
        Point at;
        int column, row;
    } cases[] = {{{205, 345}, 0, 0}, {{250, 345}, 1, 0}, {{395, 345}, 2, 0}, {{205, 300}, 0, 1},
                 {{300, 300}, 1, 1}, {{350, 300}, 1, 1}, {{395, 255}, 2, 2}, {{300, 255}, 1, 2}};
    for (const auto& [point, column, row] : cases) {
        EXPECT_EQ(at(shot, point), colorOf(column, row)) << point.x << ", " << point.y;
    }
}

TEST(Textures, AssetsHaveTwoPixelsToThePointAndUserPicturesOne) {
    support::Driver driver;
    const support::TempDir dir;
    Texture* asset = textures::load("images/png2/screen/bgNull.png");
    ASSERT_NE(asset, nullptr);
    // Sizes are in points, so at two pixels to the point this is a picture of 1320 x 3600.
    EXPECT_EQ(asset->getSize(), (Size{660, 1800}));
    // The same path gives the same object and not a second copy of the pixels.
    EXPECT_EQ(textures::load("images/png2/screen/bgNull.png"), asset);
    Texture* cover = textures::load(dir.write("cover.png", twoTone(6, 8).encodePng()));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->getSize(), (Size{6, 8}));
}

TEST(Textures, PixelsPremultipliedOnAWorkerMakeTheSameTexture) {
    support::Driver driver;
    Image picture = twoTone(4, 4);
    // Sets every alpha byte. The product wraps at 256, so the values 48, 112, 176 and 240 repeat
    // and none is 255; premultiplying therefore has to change the colours.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = static_cast<std::uint8_t>(i * 16);
    const Ref<Texture> made = Texture::create(picture, 2);
    // Premultiplies a copy, because the untouched picture is compared further down.
    const Ref<Texture> taken = Texture::createPremultiplied(Image(picture).premultiplied(), 2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->premultiplied().rgba, made->premultiplied().rgba);
    EXPECT_NE(taken->premultiplied().rgba, picture.rgba) << "some alpha is below 255";
    // Four pixels at a scale of 2 make two points.
    EXPECT_EQ(taken->getSize(), (Size{2, 2}));
    // The size promises 64 bytes of pixels and there are none, so no texture is made.
    EXPECT_EQ(Texture::createPremultiplied(Image{4, 4, {}}), nullptr);
}

TEST(Textures, TheBudgetLetsUnusedTexturesGoLongestUnusedFirst) {
    support::Driver driver;
    const support::TempDir dir;
    const std::string a = dir.write("a.png", twoTone(10, 10).encodePng());
    const std::string b = dir.write("b.png", twoTone(10, 10).encodePng());
    const std::string c = dir.write("c.png", twoTone(10, 10).encodePng());
    // 800 bytes, room for two of these pictures at 400 each.
    textures::setBudget(2 * 10 * 10 * 4);
    // A Weak watches a texture without keeping it, a Ref keeps it in use. Three pictures take 1200
    // bytes, so one has to go. The second is in use, and of the other two the first has gone
    // unused longer.
    const Weak<Texture> first = textures::load(a);
    const Ref<Texture> used = textures::load(b);
    const Weak<Texture> third = textures::load(c);
    // The step gives the engine its chance to trim; the checks that follow look at what is left.
    driver.step();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_NE(third.get(), nullptr);
    EXPECT_EQ(textures::load(b), used.get()) << "still found while in use";
}

TEST(Textures, LoadAsyncGivesTheTextureOrNull) {
    support::Driver driver;
    const support::TempDir dir;
    Node* receiver = Node::create();
    driver.show(receiver);
    std::vector<Texture*> got;
    // The callback is tied to the receiver node and appends to `got`, which has to stay alive
    // until both answers are in.
    const Callback<Texture*> collect(receiver, [&got](Texture* texture) { got.push_back(texture); });
    textures::loadAsync(dir.write("good.png", twoTone(4, 4).encodePng()), collect);
    textures::loadAsync(dir.write("bad.png", "truncated"), collect);
    ASSERT_TRUE(driver.waitUntil([&] { return got.size() == 2; }));
    // Answers come in the order of the requests: the good picture first, then null for the bad
    // one, which also leaves the single log line.
    EXPECT_NE(got[0], nullptr);
    EXPECT_EQ(got[1], nullptr);
    EXPECT_THAT(driver.logLines(), SizeIs(1));
}

TEST(Labels, SettingTheSameTextKeepsThePicture) {
    support::Driver driver;
    Label* label = Label::create("Score", "fonts/Roboto-Medium.ttf", 20);
    Texture* picture = label->getTexture();
    ASSERT_NE(picture, nullptr);
    label->setString("Score");
    // The same pointer means that the text was not drawn again.
    EXPECT_EQ(label->getTexture(), picture);
    label->setString("Combo");
    EXPECT_NE(label->getTexture(), picture);
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), (Size{0, 0}));
}

TEST(Labels, BrokenUtf8DrawsTheReplacementMark) {
    support::Driver driver;
    // C3 starts a two-byte character but "(" follows, and FF cannot occur in UTF-8 at all. Each
    // counts as one replacement mark, EF BF BD in the label below, and the "(" survives.
    Label* broken = Label::create("a\xC3(b\xFF", "fonts/Roboto-Medium.ttf", 20);
    Label* marked = Label::create("a\xEF\xBF\xBD(b\xEF\xBF\xBD", "fonts/Roboto-Medium.ttf", 20);
    ASSERT_NE(broken->getTexture(), nullptr);
    // The label keeps the bytes it was given; the marks exist in the drawing alone.
    EXPECT_EQ(broken->getString(), "a\xC3(b\xFF");
    EXPECT_EQ(broken->getTexture()->premultiplied().rgba, marked->getTexture()->premultiplied().rgba);

    // The CJK font has no mark of its own, and borrows one rather than show a question mark.
    Label* korean = Label::create("\xFF", "", 20);
    Label* question = Label::create("?", "", 20);
    ASSERT_NE(korean->getTexture(), nullptr);
    EXPECT_NE(korean->getTexture()->premultiplied().rgba, question->getTexture()->premultiplied().rgba);
}

TEST(Labels, AWindowsLineBreakBreaksOnceAndDrawsNoMark) {
    support::Driver driver;
    Label* windows = Label::create("Sync:\r\nDone", "fonts/Roboto-Medium.ttf", 20);
    Label* plain = Label::create("Sync:\nDone", "fonts/Roboto-Medium.ttf", 20);
    ASSERT_NE(windows->getTexture(), nullptr);
    EXPECT_EQ(windows->getContentSize(), plain->getContentSize());
    // Equal pixels show that the carriage return left neither a mark nor a second break.
    EXPECT_EQ(windows->getTexture()->premultiplied().rgba, plain->getTexture()->premultiplied().rgba);
}

TEST(Labels, ADamagedFontIsLoggedOnceAndTheCjkFontStandsIn) {
    support::Driver driver;
    const support::TempDir dir;
    // The first 2000 bytes of a real font: it starts out right and then lacks most of its data,
    // unlike the empty file.
    const std::string roboto = support::readFile(support::assetDir() / "fonts/Roboto-Medium.ttf");
    for (const std::string& font : {dir.write("empty.ttf", ""), dir.write("cut.ttf", roboto.substr(0, 2000))}) {
        const std::size_t before = driver.logLines().size();
        Label* first = Label::create("Tamvelo", font, 20);
        // Another size of the same font, and still no second log line: the damage is told once for
        // the font, not for each size.
        Label* second = Label::create("Tamvelo", font, 24);
        EXPECT_NE(first->getTexture(), nullptr) << font;
        EXPECT_NE(second->getTexture(), nullptr) << font;
        EXPECT_EQ(driver.logLines().size(), before + 1) << font;
    }
}

TEST(Labels, TextIsDrawnAtTheWindowsResolution) {
    support::Driver driver({.frameSize = {2560, 1440}});
    Label* label = Label::create("Tamvelo", "fonts/Roboto-Light.ttf", 20);
    const Size points = label->getContentSize();
    const Image& pixels = label->getTexture()->premultiplied();
    // 1440 pixels over 640 points make 2.25 to the point. Rounding to whole pixels may cost one.
    EXPECT_NEAR(static_cast<float>(pixels.height), points.height * 2.25f, 1);
    EXPECT_GT(points.height, 20);
    EXPECT_LT(points.height, 30);

    // Wherever it stands, each pixel of its picture lands on one pixel of the window.
    label->setAnchorPoint({0, 0});
    label->setPosition({100.3f, 200.7f});
    driver.show(label);
    const Image shot = driver.capture();
    // The position falls between pixels and is rounded to a whole one: 100.3 * 2.25 = 225.675 goes
    // to 226. Upwards, 439.3 * 2.25 = 988.4 goes to 988, which is the label's bottom edge, so its
    // height is taken off to get the top row.
    const int left = static_cast<int>(std::lround(100.3f * 2.25f));
    const int top = static_cast<int>(std::lround((640 - 200.7f) * 2.25f)) - pixels.height;
    int mismatches = 0;
    for (int y = 0; y < pixels.height; ++y) {
        // White text on black: the red on screen equals the alpha in the label's picture, as long
        // as no pixel is blended with its neighbour.
        for (int x = 0; x < pixels.width; ++x) mismatches += shot.pixel(left + x, top + y).r != pixels.pixel(x, y).a;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Labels, ABoxWrapsAndAlignsTheText) {
    support::Driver driver;
    Label* label = Label::create("one two three four five", "fonts/Roboto-Medium.ttf", 20);
    const float oneLine = label->getContentSize().height;
    // A height of 0 leaves it open, so the box grows with its lines. When both sides are set, the
    // label takes the size of the box whatever the text needs.
    label->setDimensions({90, 0});
    EXPECT_EQ(label->getContentSize().width, 90);
    EXPECT_GT(label->getContentSize().height, 2.5f * oneLine);
    label->setDimensions({300, 200});
    EXPECT_EQ(label->getContentSize(), (Size{300, 200}));
}

TEST(Labels, TextFarPastWhatThePictureShowsIsNeitherLaidOutNorDrawn) {
    support::Driver driver;
    constexpr int kLargestSide = 8192;
    std::string text;
    while (text.size() < 200'000) text += "Tamvelo \xED\x83\x90\xEB\xB2\xA8\xEB\xA1\x9C ";
    // Starts that already reach past the picture, yet are laid out whole.
    const struct {
        const char* what;
        Size box;
        std::size_t start;
    } cases[] = {{"one line", {0, 0}, 1200}, {"lines in a box", {300, 90}, 1200}, {"lines down", {300, 0}, 12000}};
    // Compares a label of the whole text with one of its start. If the pixels are equal, the rest
    // of the text had no effect on the picture.
    for (const auto& c : cases) {
        Label* whole = Label::create(text, "fonts/Roboto-Medium.ttf", 20);
        Label* start = Label::create(std::string(utf8::prefix(text, c.start)), "fonts/Roboto-Medium.ttf", 20);
        whole->setDimensions(c.box);
        start->setDimensions(c.box);
        ASSERT_NE(whole->getTexture(), nullptr) << c.what;
        const Image& shown = start->getTexture()->premultiplied();
        // The start must itself fill the picture to its largest side, or equal pixels would prove
        // nothing. A box with a fixed height is excused, since it cuts the text off earlier.
        EXPECT_TRUE(c.box.height > 0 || std::max(shown.width, shown.height) == kLargestSide) << c.what;
        EXPECT_EQ(whole->getTexture()->premultiplied().rgba, shown.rgba) << c.what;
        const Size size = whole->getContentSize();
        // The measured size shows where layout stopped: under 24576 pixels, while 200,000 bytes
        // laid out in full would reach far beyond that.
        EXPECT_LT(std::max(size.width, size.height) * kPixelsPerPoint, 3 * kLargestSide) << c.what;
    }
}

TEST(BitmapLabels, MeasureInPointsAndSkipWhatTheFontLacks) {
    support::Driver driver;
    BitmapLabel* combo = BitmapLabel::create("12", "fonts/bmCombo.fnt");
    const Size two = combo->getContentSize();
    EXPECT_GT(two.width, 0);
    EXPECT_EQ(two.height, 130);  // 260 pixels of line at two to the point.
    // Two lines of 130 points each.
    combo->setString("12\n3");
    EXPECT_EQ(combo->getContentSize().height, 260);
    // The literal is split because a hex escape takes in all hex digits that follow, so "\x83" and
    // "2" in one piece would be read as one number. The font lacks the snowman, which must add no
    // width.
    combo->setString(
        "1\xE2\x98\x83"
        "2\xE2\x98\x83");
    EXPECT_EQ(combo->getContentSize().width, two.width);

    combo->setPosition({300, 300});
    driver.show(combo);
    const Image shot = driver.capture();
    int lit = 0;
    // Counts bright pixels along one row. Being 340 points from the top, it is 300 from the bottom
    // and runs through the label's middle.
    for (int x = 0; x < shot.width; ++x) lit += shot.pixel(x, static_cast<int>(340 * kPixelsPerPoint)).r > 100;
    EXPECT_GT(lit, 20);
    EXPECT_THAT(driver.logLines(), Contains("bitmap font fonts/bmCombo.fnt has no '\xE2\x98\x83'"));
}

TEST(BitmapLabels, TellWhatTheFontLacksOfTheTextTheyShow) {
    support::Driver driver;
    // Draws a frame first, because a label tells what is lacking when it is shown and not when its
    // text is set. The log is not emptied in between, so each result holds all such lines so far.
    const auto lacks = [&] {
        driver.capture();
        std::vector<std::string> lines;
        for (const std::string& line : driver.logLines()) {
            if (line.find(" has no ") != std::string::npos) lines.push_back(line);
        }
        return lines;
    };
    BitmapLabel* grade = BitmapLabel::create("PERFECT", "fonts/bmPerfect.fnt");
    grade->setPosition({300, 300});
    driver.show(grade);
    EXPECT_THAT(lacks(), IsEmpty());

    // A judgement takes its own font and then its own word: the old word in the new font is never shown.
    grade->setFontFile("fonts/bmMiss.fnt");
    grade->setString("MISS");
    EXPECT_THAT(lacks(), IsEmpty());

    grade->setString("MISSED");
    EXPECT_THAT(lacks(),
                ElementsAre("bitmap font fonts/bmMiss.fnt has no 'E'", "bitmap font fonts/bmMiss.fnt has no 'D'"));
    grade->setString("DIMMED");
    // The count stays at 2 because the log still holds the two earlier lines, and D and E are not
    // told again.
    EXPECT_THAT(lacks(), SizeIs(2)) << "each lacking character is told once";
}

TEST(RenderTextures, ComposeWithoutAWindowAndSaveAsPng) {
    support::Driver driver;
    const support::TempDir dir;
    // 64 x 32 points at two pixels to the point, so the saved picture is 128 x 64.
    RenderTexture* picture = RenderTexture::create({64, 32}, 2);
    ASSERT_NE(picture, nullptr);
    auto* half = ColorLayer::create(kRed, {32, 32});
    half->setOpacity(128);
    picture->render(half);
    Sprite* square = Sprite::fromTexture(Texture::create(twoTone(8, 8)));
    square->setPosition({4, 4});
    // A second render adds to the picture without clearing it: the red from before is still there
    // in the checks below.
    picture->render(square);

    ASSERT_TRUE(picture->saveToPng(dir / "out.png"));
    const auto saved = Image::decode(support::readFile(dir / "out.png"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 128);
    EXPECT_EQ(saved->height, 64);
    // The file holds plain colours and not premultiplied ones, so half-transparent red keeps its
    // 255 beside an alpha of 128. Pixel 100 is at point 50, right of the red layer, and stays
    // clear.
    EXPECT_EQ(saved->pixel(20, 20), (Color{255, 0, 0, 128}));
    EXPECT_EQ(saved->pixel(100, 20), (Color{0, 0, 0, 0}));
    // Row 60 of 64 is 2 points above the bottom. The sprite covers the lowest 8 points, and its
    // lower 4 are blue.
    EXPECT_EQ(saved->pixel(4, 60), kBlue) << "the sprite's lower half, over the red";

    // A side of zero, a negative one and one far too long all give null instead of a texture.
    for (const Size absurd : {Size{0, 10}, Size{10, -1}, Size{100000, 10}}) {
        EXPECT_EQ(RenderTexture::create(absurd), nullptr);
    }
}

TEST(Windows, WithNoDisplayTheWindowSaysSo) {
    // Names a video driver that SDL does not have, so opening fails on a machine with a display as
    // well.
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
    std::string error;
    EXPECT_EQ(Window::open({.title = "Tamvelo"}, error), nullptr);
    EXPECT_THAT(error, testing::HasSubstr("no display"));
    // The variable holds for the whole process and would spoil later windows. The checks above are
    // EXPECTs, so a failure still gets here.
    unsetenv("SDL_VIDEODRIVER");
}
