#include <gmock/gmock.h>

#include "common/CommonFunc.h"
#include "common/Json.h"
#include "support/base/TempDir.h"

using testing::ElementsAre;

namespace {

Json::Value parse(const std::string& text) {
    return CommonFunc::stringToJson(text);
}

}  // namespace

TEST(Json, ReadersGiveNothingForTheWrongKindAndNeverInsert) {
    const Json::Value reply = parse(R"({"text": "7", "int": 7, "real": 12.9, "negative": -12.9, "yes": true,
        "list": [1, 2], "object": {"a": 1}, "null": null})");
    const struct {
        const char* key;
        std::string text;
        int number;
        bool flag;
        int loose;  ///< Numbers written as text count too.
    } cases[] = {
        {"text", "7", 0, false, 7},     {"int", "7", 7, true, 7},
        {"real", "12.9", 12, true, 12}, {"negative", "-12.9", -12, true, -12},
        {"yes", "", 0, true, 0},        {"list", "", 0, false, 0},
        {"object", "", 0, false, 0},    {"null", "", 0, false, 0},
        {"missing", "", 0, false, 0},
    };
    for (const auto& [key, text, number, flag, loose] : cases) {
        EXPECT_EQ(json::getString(reply, key), text) << key;
        EXPECT_EQ(json::getInt(reply, key), number) << key;
        EXPECT_EQ(json::getBool(reply, key), flag) << key;
        EXPECT_EQ(json::getLooseInt(reply, key), loose) << key;
        EXPECT_EQ(json::find(reply, key) != nullptr, std::string_view(key) != "missing") << key;
    }
    EXPECT_EQ(json::getInt(json::get(reply, "object"), "a"), 1);
    EXPECT_EQ(json::getString(json::get(reply, "text"), "a"), "");
    EXPECT_TRUE(json::at(json::get(reply, "list"), 5).isNull());
    EXPECT_TRUE(json::at(json::get(reply, "object"), 0).isNull());
    EXPECT_EQ(json::elements(json::get(reply, "object")).size(), 0u);
    EXPECT_EQ(reply.size(), 8u);
}

TEST(Json, AFigureThatMayBeLeftOutIsANumberOrATextHoldingOne) {
    const Json::Value reply = parse(R"({"int": 7, "real": -12.9, "text": "41.5", "spaced": " 3 ", "top": 2147483647,
        "bottom": -2147483648, "over": 2147483648, "overText": "1e12", "word": "many", "tail": "3 hearts",
        "empty": "", "inf": "inf", "nan": "nan", "yes": true, "list": [1], "object": {"a": 1}, "null": null})");
    const struct {
        const char* key;
        std::optional<int> figure;
    } cases[] = {
        {"int", 7},   {"real", -12},    {"text", 41}, {"spaced", 3},  {"top", INT32_MAX}, {"bottom", INT32_MIN},
        {"over", {}}, {"overText", {}}, {"word", {}}, {"tail", {}},   {"empty", {}},      {"inf", {}},
        {"nan", {}},  {"yes", {}},      {"list", {}}, {"object", {}}, {"null", {}},       {"missing", {}},
    };
    for (const auto& [key, figure] : cases) EXPECT_EQ(json::findLooseInt(reply, key), figure) << key;
}

TEST(Json, NumbersStopAtTheLimitsOfTheirType) {
    const Json::Value reply =
        parse(R"({"big": 1e30, "small": -1e30, "huge": 18446744073709551615, "edge": 2147483648})");
    EXPECT_EQ(json::getInt(reply, "big"), INT32_MAX);
    EXPECT_EQ(json::getInt(reply, "small"), INT32_MIN);
    EXPECT_EQ(json::getInt(reply, "huge"), INT32_MAX);
    EXPECT_EQ(json::getInt(reply, "edge"), INT32_MAX);
    EXPECT_EQ(json::getLooseInt(reply, "big"), 0) << "a loose read gives nothing beyond an int";
    EXPECT_EQ(json::getLooseInt(parse(R"({"x": "2147483648"})"), "x"), 0);
    EXPECT_EQ(json::getInt64(reply, "big"), INT64_MAX);
    EXPECT_EQ(json::getInt64(reply, "huge"), INT64_MAX);
    EXPECT_EQ(json::getFloat(reply, "big"), 1e30f);
    EXPECT_EQ(json::getFloat(parse(R"({"x": 1e300})"), "x"), std::numeric_limits<float>::max());
}

TEST(Json, AFailedParseGivesNull) {
    for (const std::string& text : {std::string("{\"a\": [1, 2"), std::string(""), std::string("{\"a\": }"),
                                    std::string(100000, '['), std::string("stdClass Object ( [a] => 1 )")}) {
        EXPECT_TRUE(parse(text).isNull()) << text.substr(0, 20);
    }
    EXPECT_TRUE(CommonFunc::fileToJson("/nonexistent/file.json").isNull());
}

TEST(Json, WritesOneCompactLineThatReadsBackTheSame) {
    EXPECT_EQ(CommonFunc::jsonToString(Json::Value(Json::objectValue)), "{}\n");
    EXPECT_EQ(CommonFunc::jsonToString(parse(R"({"b": [1, 2.5, 3.0, "x"], "a": null, "c": true})")),
              "{\"a\":null,\"b\":[1,2.5,3.0,\"x\"],\"c\":true}\n");
    const Json::Value value = parse(R"({"z": 0.1, "y": -3, "x": "tab\there", "w": 1e100})");
    EXPECT_EQ(parse(CommonFunc::jsonToString(value)), value);
    EXPECT_EQ(parse(CommonFunc::jsonToString(value))["z"].type(), Json::realValue);
}

TEST(Json, FilesTurnBracketedBreaksIntoLineBreaks) {
    const support::TempDir dir;
    EXPECT_EQ(CommonFunc::fileToJson(dir.write("pack.json", R"({"a": "x[br]y"})"))["a"], "x\r\ny");
}

TEST(Json, MergingLaysTheOverlayOverTheBase) {
    const Json::Value merged = CommonFunc::jsonMerge(parse(R"({"a": {"x": 1, "y": 2}, "b": 1, "c": {"k": 1}})"),
                                                     parse(R"({"a": {"y": 3}, "b": {"z": 1}, "c": 5, "d": []})"));
    EXPECT_EQ(merged, parse(R"({"a": {"x": 1, "y": 3}, "b": {"z": 1}, "c": {"k": 1}, "d": []})"));
    EXPECT_EQ(CommonFunc::jsonMerge(parse(R"({"a": 1})"), parse("[1]")), parse(R"({"a": 1})"));
}

TEST(Text, SplitsAsEachCallerExpects) {
    EXPECT_THAT(CommonFunc::split2("a,b", ','), ElementsAre("a", "b"));
    EXPECT_THAT(CommonFunc::split2("a,b,", ','), ElementsAre("a", "b"));
    EXPECT_THAT(CommonFunc::split2(",a", ','), ElementsAre("", "a"));
    EXPECT_THAT(CommonFunc::split2("", ','), ElementsAre());
    EXPECT_THAT(CommonFunc::split3("a::b::", "::", false), ElementsAre("a", "b"));
    EXPECT_THAT(CommonFunc::split3("a::b::", "::", true), ElementsAre("a", "b", ""));
    EXPECT_THAT(CommonFunc::split3("a::b", "", false), ElementsAre("a::b"));
    const auto pieces = [](std::string_view text) {
        std::vector<std::string> out;
        for (const engine::Value& piece : CommonFunc::split(text, "/")) out.push_back(piece.asString());
        return out;
    };
    EXPECT_THAT(pieces("a/b/c"), ElementsAre("a", "b", "c"));
    EXPECT_THAT(pieces("a//b"), ElementsAre("a", "", "b"));
    EXPECT_THAT(pieces("a/"), ElementsAre("a"));
    EXPECT_THAT(pieces(""), ElementsAre());
}

TEST(Text, ReplacesWithoutSearchingTheReplacement) {
    EXPECT_EQ(CommonFunc::replaceAll("x.jpg.jpg", ".jpg", ".png"), "x.png.png");
    EXPECT_EQ(CommonFunc::replaceAll("aa", "a", "aa"), "aaaa");
    EXPECT_EQ(CommonFunc::replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(CommonFunc::substring("abcdef", 1, 3), "bcd");
    EXPECT_EQ(CommonFunc::substring("abcdef", 3, 1), "");
    EXPECT_EQ(CommonFunc::substring("abc", 1, 99), "bc");
}

TEST(Text, GroupsDigitsInThrees) {
    EXPECT_EQ(CommonFunc::int2comma(0), "0");
    EXPECT_EQ(CommonFunc::int2comma(1000), "1,000");
    EXPECT_EQ(CommonFunc::int2comma(123), "123");
    EXPECT_EQ(CommonFunc::int2comma(-123456), "-123,456");
    EXPECT_EQ(CommonFunc::long2comma(1234567), "1,234,567");
    EXPECT_EQ(CommonFunc::str2comma(""), "");
}

TEST(Json, WhatFollowsAWholeValueIsIgnored) {
    EXPECT_EQ(parse("{\"a\": 1}\n\nPHP notice"), parse("{\"a\": 1}"));
}
