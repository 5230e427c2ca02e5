/*
 * Turns data-file values into points, ranges, rectangles and actions, draws random numbers from
 * the ranges, and loads sprite sheets in two stages. Both kinds of input array go through a
 * rangeOf() template, and both random draws end in drawBetween() on whole numbers. Sheet loading
 * is the only part that keeps state: createFrameCache() stores the list and a count, each finished
 * picture lowers the count through createFrameCacheLoaded(), and the last one adds the sheets and
 * calls back. One list must finish before the next is started, since a new call replaces the count
 * and list that the earlier callbacks still use.
 */
#include "widgets/QNObject.h"

#include <algorithm>
#include <type_traits>

#include "common/Json.h"
#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Platform.h"
#include "engine/render/Texture.h"

namespace {

// The number type picks the reader at compile time, so a whole-number range goes through asInt()
// and a float one through asFloat().
template <class Number>
Number element(const Json::Value& array, int index) {
    if constexpr (std::is_integral_v<Number>) {
        return json::asInt(json::at(array, index));
    } else {
        return json::asFloat(json::at(array, index));
    }
}

template <class Number>
QNRange<Number> rangeOf(const Json::Value& json) {
    const Json::Value& array = json::elements(json);
    QNRange<Number> range{.first = element<Number>(array, 0)};
    // [3] leaves hasSecond false, which the draws take as a fixed value; [3, 8] sets both ends,
    // and elements after the second are ignored.
    if (array.size() >= 2) {
        range.hasSecond = true;
        range.second = element<Number>(array, 1);
    }
    return range;
}

template <class Number>
QNRange<Number> rangeOf(const engine::Array& array) {
    const auto read = [](const engine::Value& value) {
        if constexpr (std::is_integral_v<Number>) {
            return value.asInt();
        } else {
            return static_cast<float>(value.asDouble());
        }
    };
    QNRange<Number> range;
    // The array is indexed directly here, so its size is checked first; an empty one leaves the
    // range at its defaults.
    if (!array.empty()) range.first = read(array[0]);
    if (array.size() >= 2) {
        range.hasSecond = true;
        range.second = read(array[1]);
    }
    return range;
}

/// A whole number from low up to but not including high, which lies above it.
std::int64_t drawBetween(std::int64_t low, std::int64_t high) {
    // `high` must lie above `low`, or the remainder would be taken by zero. For 3 and 8 the
    // remainder runs from 0 to 4, giving 3 to 7. The 64-bit difference holds even the full span of
    // int.
    return low + static_cast<std::int64_t>(engine::random32() % static_cast<std::uint64_t>(high - low));
}

}  // namespace

QNObject* QNObject::getShared() {
    engine::Ref<QNObject>& shared = engine::immortal<engine::Ref<QNObject>>();
    if (!shared) shared = engine::make<QNObject>();
    return shared;
}

engine::Point QNObject::getPointJson(const Json::Value& json) const {
    const Json::Value& array = json::elements(json);
    return {element<float>(array, 0), element<float>(array, 1)};
}

QNRangeInt QNObject::getRangeIntJson(const Json::Value& json) const {
    return rangeOf<int>(json);
}

QNRangeFloat QNObject::getRangeFloatJson(const Json::Value& json) const {
    return rangeOf<float>(json);
}

QNRangeInt QNObject::getRangeInt(const engine::Array& array) const {
    return rangeOf<int>(array);
}

QNRangeFloat QNObject::getRangeFloat(const engine::Array& array) const {
    return rangeOf<float>(array);
}

int QNObject::getRandInt(const QNRangeInt& range) const {
    if (!range.hasSecond) return range.first;
    const std::int64_t low = range.first;
    // An empty or reversed range, such as 5 to 5 or 5 to 2, gives its first number. The sum is
    // 64-bit, so a first number at the top of int does not overflow.
    const std::int64_t high = low < range.second ? range.second : low + 1;
    return static_cast<int>(drawBetween(low, high));
}

float QNObject::getRandFloat(const QNRangeFloat& range) const {
    if (!range.hasSecond) return range.first;
    // The tenths are a float product, so 0.7 gives 7; a bound that is no number gives 0.
    const auto tenths = [](float value) {
        // The clamp bounds both ends, so that their difference and the step of 1 below stay far
        // inside 64 bits.
        return engine::saturate<std::int64_t>(std::clamp(value * 10, -1e15f, 1e15f));
    };
    const std::int64_t low = tenths(range.first);
    std::int64_t high = tenths(range.second);
    if (low >= high) high = low + 1;
    // From 1.0 to 1.5 the draw is from 10 up to 14, giving 1.0 to 1.4. The cast comes before the
    // division, which would otherwise drop the tenth.
    return static_cast<float>(drawBetween(low, high)) / 10;
}

QNRect QNObject::getRectJson(const Json::Value& json) const {
    // The members are read as whole numbers and only then turned into floats.
    return {static_cast<float>(json::getInt(json, "x")), static_cast<float>(json::getInt(json, "y")),
            static_cast<float>(json::getInt(json, "width")), static_cast<float>(json::getInt(json, "height"))};
}

QNRect QNObject::setRect(engine::Point origin, engine::Size size) const {
    return {origin.x, origin.y, size.width, size.height};
}

QNAction QNObject::getActionJson(const Json::Value& json) const {
    const std::string action = json::getString(json, "action");
    return {.action = action,
            .action2 = action,
            .time = json::getFloat(json, "time"),
            .x = json::getFloat(json, "x"),
            .y = json::getFloat(json, "y"),
            .value = json::getFloat(json, "value")};
}

bool QNObject::intersectsRect(const QNRect& a, const QNRect& b) const {
    // The corners of a rectangle whose width or height is negative still come in order.
    const auto span = [](float start, float length) {
        return std::pair{std::min(start, start + length), std::max(start, start + length)};
    };
    const auto [aLeft, aRight] = span(a.x, a.width);
    const auto [aBottom, aTop] = span(a.y, a.height);
    const auto [bLeft, bRight] = span(b.x, b.width);
    const auto [bBottom, bTop] = span(b.y, b.height);
    // They are apart only when one ends strictly before the other begins. Spans 0 to 10 and 10 to
    // 20 touch and so count as meeting; an x of 10 with width -4 is taken as 6 to 10.
    return !(aRight < bLeft || bRight < aLeft || aTop < bBottom || bTop < aBottom);
}

void QNObject::createFrameCache(const SheetList& sheets, engine::Callback<QNObject*> done) {
    pending_ = sheets;
    done_ = std::move(done);
    // The full count stands before the first load begins, so a picture that finishes early cannot
    // bring it to zero too soon.
    loading_ = static_cast<int>(pending_.size());
    // Walks a copy, because the last createFrameCacheLoaded() empties pending_ and can run inside
    // this loop: a list of one empty sheet does so on its first turn.
    for (const auto& sheet : SheetList(pending_)) {
        if (sheet.empty()) {
            // An empty sheet has nothing to load but was counted, so it is ticked off here;
            // otherwise the count would never reach zero.
            createFrameCacheLoaded();
            continue;
        }
        const std::string& picture = sheet.begin()->second;
        engine::log("cache name : {}", picture);
        // The callback does not look at the texture it is given; every call counts as one sheet
        // done.
        engine::textures::loadAsync(picture, {this, [this](engine::Texture*) { createFrameCacheLoaded(); }});
    }
}

void QNObject::createFrameCacheLoaded() {
    // With three sheets the count goes 2, 1, 0, and only the third call goes on.
    if (--loading_ > 0) return;
    const SheetList sheets = std::exchange(pending_, {});
    for (const auto& sheet : sheets) {
        if (sheet.empty()) continue;
        engine::log("#$# name : {}", sheet.begin()->first);
        engine::spriteFrames::addSheet(sheet.begin()->first);
    }
    // Comes after the loop, so the receiver runs once addSheet() has been called for every sheet
    // that is not empty.
    if (done_) done_(this);
}
