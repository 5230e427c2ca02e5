// Members that nothing in the game calls yet, where a fault would bite whoever calls them first.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/files/Files.h"
#include "engine/render/Texture.h"
#include "support/base/ScriptedServer.h"
#include "support/base/TempDir.h"
#include "support/engine/Driver.h"
#include "support/widgets/GameText.h"
#include "widgets/QNLabel.h"

namespace {

// Fractions are cut towards zero, so 2.75 gives 2 and -2.75 gives -2. Numbers beyond the range
// stop at its ends: 1e300 becomes the largest float and the largest int. NaN, text, booleans and
// null all read as 0, even the text "12".
TEST(ObjectNumbers, ReadOnlyTheNumbersThatTheObjectHolds) {
    const struct {
        engine::Value object;
        float asFloat;
        int asInt;
    } cases[] = {
        {engine::Value(2.75), 2.75f, 2},
        {engine::Value(-2.75), -2.75f, -2},
        {engine::Value(7), 7, 7},
        {engine::Value(-3), 0, 0},
        {engine::Value(0.0), 0, 0},
        {engine::Value(std::nan("")), 0, 0},
        {engine::Value(1e300), std::numeric_limits<float>::max(), std::numeric_limits<int>::max()},
        {engine::Value(-1e300), std::numeric_limits<float>::lowest(), std::numeric_limits<int>::min()},
        {engine::Value("12"), 0, 0},
        {engine::Value(true), 0, 0},
        {engine::Value(), 0, 0},
    };
    for (const auto& [object, asFloat, asInt] : cases) {
        EXPECT_EQ(CommonFunc::getObjectFloat(object), asFloat) << object.asString();
        EXPECT_EQ(CommonFunc::getObjectInt(object), asInt) << object.asString();
    }
}

class RemoteFileTest : public ::testing::Test {
protected:
    support::TempDir folder;
    support::ScriptedServer web;
    // Built from folder, so it has to be declared after it.
    const std::string into = folder / "";
};

TEST_F(RemoteFileTest, KeepsABinaryBodyWholeInTheFoldersOfItsPath) {
    // The length is given because the bytes hold zeros: 8 of header and 4 of "tail" make 12, while
    // a plain C string would end after the first 4.
    const std::string bytes("PK\x03\x04\0\0\xff\0tail", 12);
    web.on("/pack/skin.zip", {.body = bytes});
    // Neither "skins" nor "skins/blue" exists yet, so the copy has to make both.
    ASSERT_TRUE(CommonFunc::copyRemoteFile({.path = "skins/blue/skin.zip", .url = web.url("/pack/skin.zip")}, into));
    EXPECT_EQ(folder.read("skins/blue/skin.zip"), bytes);
}

// Four ways to get no usable body: an error status with a page in it, a good status with nothing
// in it, an address that is not a web one, and a connection refused.
TEST_F(RemoteFileTest, RefusesErrorPagesEmptyAnswersAndOtherAddresses) {
    web.on("/missing.png", {.status = 404, .body = "<html>Not here</html>"});
    web.on("/empty.png", {.body = ""});
    EXPECT_FALSE(CommonFunc::copyRemoteFile({.path = "missing.png", .url = web.url("/missing.png")}, into));
    EXPECT_FALSE(CommonFunc::copyRemoteFile({.path = "empty.png", .url = web.url("/empty.png")}, into));
    EXPECT_FALSE(CommonFunc::copyRemoteFile({.path = "local.png", .url = "file:///etc/passwd"}, into));
    EXPECT_FALSE(CommonFunc::copyRemoteFile({.path = "down.png", .url = support::refusedUrl("/x.png")}, into));
    // A refusal must leave no file behind, or later code could take an error page for the picture.
    EXPECT_FALSE(folder.exists("missing.png"));
    EXPECT_FALSE(folder.exists("empty.png"));
    EXPECT_FALSE(folder.exists("local.png"));
}

TEST_F(RemoteFileTest, RefusesPathsThatLeaveItsFolder) {
    web.on("/x", {.body = "bytes"});
    // "a/../../x" goes down one folder and up two, so it ends outside although it starts inside.
    // The last two name no file at all.
    for (const std::string path : {"../x", "a/../../x", "/tmp/x", "", "a/"}) {
        EXPECT_FALSE(CommonFunc::copyRemoteFile({.path = path, .url = web.url("/x")}, into)) << path;
    }
    // The server would have answered "/x", so an empty list shows that the path is checked before
    // anything is requested.
    EXPECT_THAT(web.requests(), ::testing::IsEmpty());
}

class DormantScreenTest : public ::testing::Test {
protected:
    support::Driver driver;
    support::GameText text;
};

// One character, be it 7 or the "!" for -1, fits between the two ends with a middle of no width.
// Two or more stretch the middle, and 150 is shown as "99+".
TEST_F(DormantScreenTest, CountBadgeWidensWithItsText) {
    const struct {
        int count;
        std::string shown;
        bool hasMiddle;
    } cases[] = {{7, "7", false}, {-1, "!", false}, {42, "42", true}, {150, "99+", true}};
    for (const auto& [count, shown, hasMiddle] : cases) {
        engine::Sprite* badge = Common::setPointBGCnt(count, true, false);
        EXPECT_FLOAT_EQ(badge->getScaleX(), 0.65f);
        ASSERT_EQ(badge->getChildren().size(), 3u);
        std::map<std::string, engine::Node*> pieces;
        for (engine::Node* child : badge->getChildren()) {
            // The pieces are sorted by picture name, so the test does not depend on the order of
            // the children.
            pieces[static_cast<engine::Sprite*>(child)->getPictureName()] = child;
        }
        engine::Node* left = pieces["images/png/mRedPointLeft.png"];
        engine::Node* middle = pieces["images/png/mRedPointCenter.png"];
        engine::Node* right = pieces["images/png/mRedPointRight.png"];
        // Looking up a name that is not in the map yields null, so a missing piece stops the test
        // here.
        ASSERT_TRUE(left && middle && right);
        const float middleWidth = middle->getContentSize().width;
        EXPECT_EQ(middleWidth > 0, hasMiddle) << count;
        if (hasMiddle) {
            EXPECT_GE(middleWidth, 4);
        }
        // Left to right, edge to edge.
        EXPECT_FLOAT_EQ(middle->getPosition().x, left->getContentSize().width);
        // With a middle of no width this puts the right end directly against the left one.
        EXPECT_FLOAT_EQ(right->getPosition().x, left->getContentSize().width + middleWidth);
        // The text hangs on the middle piece even when that piece has no width.
        auto* label = dynamic_cast<QNLabel*>(middle->getChildren().at(0).get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), shown);
    }
}

// The height follows the width: a card of 100 by 50 asked for at 300 is enlarged three times, to
// 300 by 150.
TEST_F(DormantScreenTest, ScreenShotIsAsWideAsAsked) {
    auto* card = engine::ColorLayer::create({200, 40, 120, 255}, {100, 50});
    ASSERT_TRUE(Common::screenShot(card, 300, "tmp/shot.png"));
    const auto bytes = engine::files::read(engine::files::writablePath() + "tmp/shot.png");
    ASSERT_TRUE(bytes.has_value());
    const auto image = engine::Image::decode(*bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 150);
    // The pixel in the centre shows that the card was really drawn, with its colour and full alpha
    // kept.
    EXPECT_EQ(image->pixel(150, 75), (engine::Color{200, 40, 120, 255}));

    // A path that leaves the writable folder, a width of zero and a width far too large are each
    // refused with false.
    EXPECT_FALSE(Common::screenShot(card, 300, "../outside.png"));
    EXPECT_FALSE(Common::screenShot(card, 0, "tmp/none.png"));
    EXPECT_FALSE(Common::screenShot(card, 100000, "tmp/huge.png"));
}

}  // namespace
