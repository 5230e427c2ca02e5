#include <gmock/gmock.h>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/core/Log.h"

namespace {

struct Pack {
    Pack() {
        __langPackJson = CommonFunc::stringToJson(R"({
            "game": {"ready": {"txtStart": {"str": "Start", "size": 24, "desc": "Begins"},
                               "txtZero": {"str": "Z", "size": 0}, "txtNegative": {"size": -3},
                               "txtHalf": {"size": 18.5}, "txtFlag": {"str": true}, "txtList": {"str": [1]}},
                     "count": 3, "ratio": 0.5, "whole": 2.0},
            "color": {"pink": {"title": [10, 20, 30], "short": [10, 20], "mixed": [10, "x", 20, 30],
                               "wide": [266, -1, 30], "object": {"a": 1, "b": 2, "c": 3}}}
        })");
    }
    ~Pack() { resetGlobals(); }
};

}  // namespace

TEST(Lang, FindsCaptionsSizesAndDescriptions) {
    Pack pack;
    EXPECT_EQ(Common::lang("game::ready::txtStart"), "Start");
    EXPECT_EQ(Common::size("game::ready::txtStart"), 24);
    EXPECT_EQ(Common::desc("game::ready::txtStart"), "Begins");
    EXPECT_EQ(Common::langStr("game::ready::txtStart::str"), "Start");
    EXPECT_EQ(Common::langInt("game::ready::txtStart::size"), 24);
    EXPECT_EQ(Common::lang("game::ready::txtFlag"), "true");
    EXPECT_EQ(Common::lang("game::ready::txtList"), "");
    EXPECT_EQ(Common::lang("game::ready::txtNone"), "");
}

TEST(Lang, AMissingTextIsReportedYetStillLooksItsParentUp) {
    Pack pack;
    std::vector<std::string> missing;
    engine::setMissingAssetListener([&](std::string_view name) { missing.emplace_back(name); });
    EXPECT_EQ(Common::lang("game::ready::txtStart"), "Start");
    EXPECT_EQ(Common::desc("game::ready::txtStart"), "Begins");
    EXPECT_THAT(missing, testing::IsEmpty());

    // The missing middle part is passed over, so the text of "game::txtStart" would do; here there is none.
    EXPECT_EQ(Common::lang("game::menu::txtStart"), "");
    EXPECT_EQ(Common::lang("game::ready::txtNone"), "");
    engine::setMissingAssetListener(nullptr);
    EXPECT_THAT(missing, testing::ElementsAre("text game::menu::txtStart::str", "text game::ready::txtNone::str"));
}

TEST(Lang, SizesFallBackToTenUnlessPositive) {
    Pack pack;
    const struct {
        const char* key;
        float size;
    } cases[] = {{"game::ready::txtZero", 10},
                 {"game::ready::txtNegative", 10},
                 {"game::ready::txtHalf", 18.5f},
                 {"game::ready::missing", 10},
                 {"", 10}};
    for (const auto& [key, size] : cases) EXPECT_EQ(Common::size(key), size) << key;
}

TEST(Lang, PassesOverMissingPartsWithoutCopyingThePack) {
    Pack pack;
    // The middle part is missing: the walk goes on from "game".
    EXPECT_EQ(Common::langInt("game::nothing::count"), 3);
    EXPECT_EQ(&Common::langSeek("nothing::at::all"), &__langPackJson);
    EXPECT_EQ(&Common::langSeek("game::count"), &__langPackJson["game"]["count"]);
    EXPECT_EQ(Common::langStr("game::count"), "");
    EXPECT_EQ(Common::langInt("game::ratio"), 0);
    EXPECT_EQ(Common::langFloat("game::ratio"), 0.5f);
    EXPECT_EQ(Common::langFloat("game::whole"), 2.0f);
    EXPECT_EQ(Common::langFloat("game::count"), 0);
    EXPECT_EQ(__langPackJson["game"].size(), 4u);
}

TEST(Lang, ColoursNeedThreeIntegers) {
    Pack pack;
    const struct {
        const char* name;
        engine::Color color;
    } cases[] = {{"title", {10, 20, 30, 200}}, {"short", {255, 0, 0, 255}}, {"mixed", {10, 20, 30, 200}},
                 {"wide", {10, 255, 30, 200}}, {"object", {1, 2, 3, 200}},  {"missing", {255, 0, 0, 255}}};
    for (const auto& [name, color] : cases) EXPECT_EQ(Common::jColor("pink", name, 200), color) << name;
    for (const char* lang : {"kor", "jpn", "chn", "eng", "idn"}) {
        __lang = lang;
        EXPECT_EQ(Common::getDefaultFontTTF(), "fonts/NotoSansCJKkr-Medium.otf");
    }
}
