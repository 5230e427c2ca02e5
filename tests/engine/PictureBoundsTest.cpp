// The bounds on the size and shape of a picture, which hold for every format before the decoder allocates a pixel.
#include <gmock/gmock.h>

#include "engine/scene/Sprite.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"
#include "support/engine/Pictures.h"

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Before main, so before SDL allocates anything or starts a thread.
const support::SdlBlocks watch;

constexpr Color kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

/// Four quarters of four colours.
Image quarters(int width, int height) {
    // Four bytes per pixel, with the cast made first so that the product is not computed in int.
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color c = y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kWhite);
            // Copies four bytes starting at r, so it relies on Color holding its channels as
            // consecutive bytes in the order of rgba. In a 40 wide image, pixel (5, 5) starts at
            // byte (5 * 40 + 5) * 4 = 820.
            std::copy_n(&c.r, 4, &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4]);
        }
    }
    return image;
}

/// How far apart two colours are, in the largest difference of a channel.
int distance(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

}  // namespace

TEST(Pictures, AHostileHeaderIsRefusedBeforeAnyPixelIsAskedFor) {
    const support::TempDir folder;
    for (const auto& [what, bytes, reason] : support::hostilePictures()) {
        SCOPED_TRACE(what);
        // With so small a file, a large block could come only from the size its header claims.
        EXPECT_LT(bytes.size(), 1000u);
        support::Driver driver;
        // The result is dropped on purpose: the call clears what was recorded earlier, so the
        // check below sees the decoder's blocks alone.
        support::SdlBlocks::takeLargest();
        EXPECT_EQ(Image::decode(bytes), std::nullopt);
        EXPECT_THAT(driver.logLines(), ElementsAre(HasSubstr(reason)));
        EXPECT_LT(support::SdlBlocks::takeLargest(), std::size_t{1} << 20) << "bytes in one block";

        // The same file as a sprite's, as the ready screen reads a set folder's background.
        support::writeFile(folder / "picture", bytes);
        EXPECT_EQ(Sprite::fromFile(folder / "picture"), nullptr);
        // The log keeps its earlier line, so the first match belongs to decode and the second to
        // the sprite.
        EXPECT_THAT(driver.logLines(), ElementsAre(HasSubstr(reason), HasSubstr(reason)));
        EXPECT_LT(support::SdlBlocks::takeLargest(), std::size_t{1} << 20) << "bytes in one block";
    }
}

TEST(Pictures, OrdinaryPicturesOfEveryFormatDecodeAsBefore) {
    support::Driver driver;
    const Image original = quarters(40, 30);
    std::string filled = support::jpegOf(original);
    // JPEG allows extra FF bytes before a marker, so a search for the frame's header has to skip
    // them. Were the marker absent, insert would throw, so the case cannot pass unnoticed without
    // its fill byte.
    filled.insert(filled.find("\xFF\xC0"), "\xFF");
    const struct {
        const char* what;
        std::string bytes;
        // The largest difference allowed in a channel: 0 where the format keeps these four colours
        // exactly, 24 where compression is lossy.
        int tolerance;
    } cases[] = {
        {"PNG", original.encodePng(), 0},
        {"JPEG", support::jpegOf(original), 24},
        {"JPEG with a fill byte before its frame", filled, 24},
        {"lossless WebP", support::webpOf(original, true), 0},
        {"lossy WebP", support::webpOf(original, false), 24},
        {"GIF", support::gifOf(original, 40, 30), 0},
        {"GIF on a larger screen", support::gifOf(original, 64, 48), 0},
        {"BMP", support::bmpOf(original), 0},
    };
    for (const auto& [what, bytes, tolerance] : cases) {
        SCOPED_TRACE(what);
        const auto decoded = Image::decode(bytes);
        ASSERT_TRUE(decoded);
        // Also holds for the GIF on a 64 by 48 screen, so the size comes from the frame and not
        // from the screen.
        EXPECT_EQ(decoded->width, 40);
        EXPECT_EQ(decoded->height, 30);
        // One point well inside each quarter, away from the borders at x = 20 and y = 15 where
        // lossy formats blend colours, then two opposite corners of the image.
        for (const auto& [x, y] : {std::pair{5, 5}, {35, 5}, {5, 25}, {35, 25}, {0, 0}, {39, 29}}) {
            EXPECT_LE(distance(decoded->pixel(x, y), original.pixel(x, y)), tolerance) << x << ", " << y;
        }
    }
    EXPECT_THAT(driver.logLines(), testing::IsEmpty());
}

TEST(Pictures, APictureFromOutsideMayBeThirtyTwoTimesAsLongAsItIsWide) {
    const struct {
        int width, height;
        bool shown;
    } cases[] = {{64, 2, true}, {2, 64, true}, {66, 2, false}, {2, 66, false}, {16384, 512, true}};
    // 64 / 2 is exactly 32 and passes, 66 / 2 is 33 and does not, whichever side is the longer.
    // The 16384 by 512 case shows that the same ratio also passes at a large size.
    for (const auto [width, height, shown] : cases) {
        support::Driver driver;
        const Image picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 90)};
        EXPECT_EQ(Image::decode(picture.encodePng()).has_value(), shown) << width << " x " << height;
        EXPECT_EQ(Image::decode(support::jpegOf(picture)).has_value(), shown) << width << " x " << height;
        if (!shown) {
            // One line comes from the PNG and one from the JPEG.
            EXPECT_THAT(driver.logLines(), ElementsAre(HasSubstr("long and thin"), HasSubstr("long and thin")));
        }
    }
    // The game's own gauges are far longer.
    support::Driver driver;
    const Ref<Sprite> gauge = Sprite::fromFile("images/png2/topGauge.png");
    ASSERT_NE(gauge, nullptr);
    // About 222 times as long as it is wide, so the ratio must not be applied to this picture.
    EXPECT_EQ(gauge->getContentSize(), (Size{2000, 9}));
}
