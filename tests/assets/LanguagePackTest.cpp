/*
 * Reads the language packs as flat maps from full key to value, and checks that the languages hold
 * the same texts, that their placeholders match the expected arguments and that placed buttons
 * have a caption and a size. readPack() feeds all three tests, and flatten() gives the keys their
 * "::" form.
 */
#include <gmock/gmock.h>
#include <json/json.h>

#include <fstream>
#include <map>
#include <set>

#include "support/base/Paths.h"

namespace {

/// Every value of a pack by its full key.
using Pack = std::map<std::string, Json::Value>;

const std::string kLanguages[] = {"kor", "eng", "jpn", "chn", "idn"};

// An array's index becomes a part of the key, so {"tip": [{"str": "Hi"}]} gives "tip::0::str". An
// empty object or array leaves no key.
void flatten(const Json::Value& value, const std::string& key, Pack& pack) {
    if (!value.isObject() && !value.isArray()) pack[key] = value;
    for (auto child = value.begin(); child != value.end(); ++child) {
        flatten(*child, (key.empty() ? "" : key + "::") + child.key().asString(), pack);
    }
}

Pack readPack(const std::string& name) {
    Json::Value root;
    // A missing or malformed file makes the JSON reader throw, so no test goes on with an empty
    // pack.
    std::ifstream(support::assetDir() / "lang" / (name + ".json")) >> root;
    Pack pack;
    flatten(root, "", pack);
    return pack;
}

// A text left empty counts as missing, and numbers are passed over.
std::set<std::string> textKeys(const Pack& pack) {
    std::set<std::string> keys;
    for (const auto& [key, value] : pack) {
        if (value.isString() && !value.asString().empty()) keys.insert(key);
    }
    return keys;
}

/// The letters of a format's conversions, in order. A per cent sign that ends the text counts as "?".
std::string conversions(const std::string& text) {
    std::string letters;
    for (auto at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        // Digits and dots are skipped, so "%.2f" gives "f"; "%%" gives nothing, and the search
        // goes on behind its second sign. A length letter would count as the conversion: "%ld"
        // gives "l".
        at = text.find_first_not_of("0123456789.", at + 1);
        if (at == std::string::npos) return letters + '?';
        if (text[at] != '%') letters += text[at];
    }
    return letters;
}

TEST(LanguagePacks, EveryLanguageHasEveryText) {
    const auto english = textKeys(readPack("eng"));
    // Keeps the comparison from passing on empty sets.
    ASSERT_TRUE(english.contains("tip::0::str"));
    for (const auto& language : kLanguages) {
        EXPECT_THAT(textKeys(readPack(language)), testing::ContainerEq(english)) << language;
    }
}

TEST(LanguagePacks, PlaceholdersFitWhatTheGameFillsIn) {
    for (const auto& language : kLanguages) {
        // These two languages put the number before the text in the purchase message.
        const bool countFirst = language == "eng" || language == "chn";
        std::map<std::string, std::string> formats = {
            {"ads::alertFreeHeart::str", "d"},  // the hearts of the store's free row
            {"ads::txtFailAdsDia::str", "s"},
            {"ads::txtFailAdsHeart::str", "s"},
            {"attendance::day::str", "d"},
            {"attendance::popupMsg::str", "sd"},
            {"game::ready::unlock::txtBonus::str", "s"},
            {"game::result::txtAccuracy::str", "f"},
            {"game::result::txtSoundSyncSec::str", "f"},
            {"login::alertServerCheck::str", "s"},
            {"login::errorFailedFacebookUserInfo::str", "s"},
            {"login::updateAppScore::str", "ss"},
            {"menuUserInfo::leftHeartTime::str", "dd"},
            {"ranking::request::invite::str", "s"},
            {"ranking::request::invite2::str", "s"},
            {"setting::list::logout::obj::text", "s"},
            {"store::purchase::success::str", countFirst ? "ds" : "sd"},
            {"store::purchase::txtBonus::str", "d"},
            {"tutorial::txtSyncAndroid::str", "s"},
        };
        for (const auto& [key, value] : readPack(language)) {
            // These captions are shown as they stand, per cent sign and all.
            if (key.starts_with("setting::list::playViewSize::obj")) continue;
            // Looking up a key that is not listed adds an empty entry, so an unlisted text must
            // hold no conversion at all.
            EXPECT_EQ(conversions(value.asString()), formats[key]) << language << " " << key;
        }
    }
}

TEST(LanguagePacks, EveryPlacedButtonHasACaptionAndASize) {
    const Pack common = readPack("common"), english = readPack("eng");
    int buttons = 0;
    for (const auto& [key, value] : common) {
        if (!key.ends_with("::seq")) continue;
        const std::string button = key.substr(0, key.rfind("::"));
        // English stands in for the other languages here, as the first test compares their keys
        // with it.
        EXPECT_TRUE(english.contains(button + "::str")) << button;
        EXPECT_TRUE(common.contains(button + "::size")) << button;
        ++buttons;
    }
    EXPECT_GT(buttons, 0);
}

}  // namespace
