// Texts, sizes and colours of the language pack.
#include <cmath>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "engine/core/Log.h"

namespace {

constexpr float kDefaultSize = 10;

/// Only texts, null and booleans are captions; anything else is a key without its caption.
std::string caption(const Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isBool()) return value.asBool() ? "true" : "false";
    return "";
}

/// Written without a fraction or an exponent.
bool isInteger(const Json::Value& value) {
    return value.type() == Json::intValue || value.type() == Json::uintValue;
}

}  // namespace

namespace {

/// A part that is missing is passed over, and the walk goes on from where it stood.
const Json::Value& seek(const std::string& key, bool& passedOver) {
    const Json::Value* current = &__langPackJson;
    passedOver = false;
    for (const std::string& part : CommonFunc::split3(key, "::", true)) {
        const Json::Value& member = json::get(*current, part);
        if (member.isNull()) {
            passedOver = true;
        } else {
            current = &member;
        }
    }
    return *current;
}

/// A text that the pack lacks still shows what the lookup finds, and is reported, so that tests can tell.
std::string captionOf(const std::string& key) {
    bool passedOver = false;
    const Json::Value& value = seek(key, passedOver);
    if (passedOver && !__langPackJson.isNull()) engine::reportMissingAsset("text " + key);
    return caption(value);
}

}  // namespace

const Json::Value& Common::langSeek(const std::string& key) {
    bool passedOver = false;
    return seek(key, passedOver);
}

std::string Common::lang(const std::string& key) {
    return captionOf(key + "::str");
}

std::string Common::desc(const std::string& key) {
    return captionOf(key + "::desc");
}

float Common::size(const std::string& key) {
    const Json::Value& value = langSeek(key + "::size");
    if (!value.isNumeric() || value.isBool()) return kDefaultSize;
    const float size = json::asFloat(value);
    return size > 0 && std::isfinite(size) ? size : kDefaultSize;
}

std::string Common::langStr(const std::string& key) {
    const Json::Value& value = langSeek(key);
    return value.isString() ? value.asString() : "";
}

int Common::langInt(const std::string& key) {
    const Json::Value& value = langSeek(key);
    return isInteger(value) ? json::asInt(value) : 0;
}

float Common::langFloat(const std::string& key) {
    const Json::Value& value = langSeek(key);
    return value.type() == Json::realValue ? json::asFloat(value) : 0;
}

engine::Color Common::jColor(const std::string& theme, const std::string& colorName, int alpha) {
    const Json::Value& value = langSeek("color::" + theme + "::" + colorName);
    std::vector<int> channels;
    if (value.isArray() || value.isObject()) {
        for (const Json::Value& element : value) {
            if (isInteger(element)) channels.push_back(static_cast<int>(json::asInt64(element) & 0xff));
            if (channels.size() == 3) break;
        }
    }
    if (channels.size() < 3) return {255, 0, 0, 255};
    const auto low = [](int channel) { return static_cast<std::uint8_t>(channel & 0xff); };
    return {low(channels[0]), low(channels[1]), low(channels[2]), low(alpha)};
}

std::string Common::getDefaultFontTTF() {
    return kDefaultFont;
}
