/*
 * Runs the art baker on tiny catalogs in a temporary folder, and checks how many files it redraws
 * and how it words mistakes. Two further tests call the atlas and the pixel packer directly.
 */
#include <gmock/gmock.h>
#include <unistd.h>
#include <zlib.h>

#include "art/Bake.h"
#include "art/Output.h"

namespace art {
namespace {

namespace fs = std::filesystem;

class Baker : public testing::Test {
protected:
    // A picture fills the braces with its own size: a height of 4 makes the rect (4+2)/2 = 3 high.
    Baker() { writeFile(root / "a.svg", R"(<svg><g id="box"><rect width="{w}" height="{(h+2)/2}"/></g></svg>)"); }
    ~Baker() override { fs::remove_all(root); }

    // Rewrites the catalog alone; the output and the records stay, so a second call in one test
    // shows what the baker skips.
    size_t bakeCatalog(const std::string& entries) {
        writeFile(root / "catalog.xml", "<art draw='box' w='4' h='4'>" + entries + "</art>");
        return bake({root, root / "out", root / "records", "1"});
    }

    const fs::path root = fs::temp_directory_path() / ("tamvelo-art-" + std::to_string(getpid()));
};

TEST_F(Baker, RedrawsOnlyWhatChangedOrWentMissing) {
    const std::string sheet = "<sheet name='s.plist'><picture name='frame'/></sheet>";
    // The sheet counts as one and the loose picture as another.
    EXPECT_EQ(bakeCatalog(sheet + "<picture name='a.png'/>"), 2u);
    EXPECT_EQ(bakeCatalog(sheet + "<picture name='a.png'/>"), 0u);
    EXPECT_EQ(bakeCatalog(sheet + "<picture name='a.png' w='5'/>"), 1u);
    EXPECT_TRUE(fs::remove(root / "out/s.pvr.ccz"));
    EXPECT_EQ(bakeCatalog(sheet + "<picture name='a.png' w='5'/>"), 1u);
}

TEST_F(Baker, AMistakeIsReportedWithItsPicture) {
    const struct {
        const char *entries, *message;
    } cases[] = {{"<picture name='a' draw='ball'/>", "a: no drawing"},
                 {"<picture name='a' w='{wide}'/>", "a: \"wide\" has no value"},
                 {"<picture name='a' w='{h/0}'/>", "a: cannot work out"},
                 {"<picture name='a'/><picture name='a'/>", "a: is listed twice"},
                 {"<sheet name='s'><picture name='a' w='2048'/></sheet>", "s: the pictures do not fit"}};
    for (const auto& c : cases)
        EXPECT_THAT([&] { bakeCatalog(c.entries); },
                    testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr(c.message)));
}

// The picture at index i is filled with i + 1, so a pixel from a neighbour or a gap would show.
// The loops run one pixel past all four edges, corners included.
TEST(Atlas, FramesAreRingedByTheirOwnPixels) {
    std::vector<Image> images;
    for (int i = 1; i <= 20; ++i) std::ranges::fill(images.emplace_back(i * 7 % 13 + 1, i * 5 % 11 + 1).pixels, i);
    const Atlas atlas = makeAtlas(images, 80);
    for (size_t i = 0; i < images.size(); ++i)
        for (int y = -1; y <= images[i].height; ++y)
            for (int x = -1; x <= images[i].width; ++x)
                ASSERT_EQ(atlas.image.at(atlas.places[i].x + x, atlas.places[i].y + y), i + 1);
}

TEST(PackedPixels, AreStraightRgba) {
    Image image(1, 1);
    // Alpha 0x80 leads, and the colours are already multiplied by it: red 0x80 unfolds to 255, and
    // green 0x40 to 64 * 255 / 128, rounded to 128.
    image.at(0, 0) = 0x80804000;
    const std::string packed = packPixels(image);
    // The length is given because the text holds zero bytes.
    EXPECT_EQ(packed.substr(0, 12), std::string("TVPX\1\0\0\0\1\0\0\0", 12));
    Bytef pixel[4] = {};
    uLongf size = sizeof pixel;
    ASSERT_EQ(uncompress(pixel, &size, reinterpret_cast<const Bytef*>(&packed[12]), packed.size() - 12), Z_OK);
    EXPECT_THAT(pixel, testing::ElementsAre(255, 128, 0, 128));
}

}  // namespace
}  // namespace art
