// Reads points, ranges, rectangles and action descriptions out of data files, draws numbers in a range, and loads a
// list of sprite sheets in the background with one call at the end. Nothing in the game uses it yet.
#pragma once

#include <json/value.h>

#include <map>
#include <string>
#include <vector>

#include "app/Ranges.h"
#include "engine/core/Callback.h"
#include "engine/core/Geometry.h"
#include "engine/core/Value.h"

class QNObject;

/// One step of an animation described in a data file.
struct QNAction {
    std::string action;
    std::string action2;  ///< Read from "action" as well; a second kind has no member of its own yet.
    float time = 0, x = 0, y = 0, value = 0;
};

class QNObject : public engine::Object {
public:
    /// Each sheet is one pair: its description file, then its picture.
    using SheetList = std::vector<std::map<std::string, std::string>>;

    /// Made at the first call and kept for the whole run.
    static QNObject* getShared();

    /// [x, y]; what is missing is 0.
    engine::Point getPointJson(const Json::Value& json) const;
    /// [first] or [first, second].
    QNRangeInt getRangeIntJson(const Json::Value& json) const;
    QNRangeFloat getRangeFloatJson(const Json::Value& json) const;
    QNRangeInt getRangeInt(const engine::Array& array) const;
    QNRangeFloat getRangeFloat(const engine::Array& array) const;

    /// From first up to but not including second; a range without a second gives its first.
    int getRandInt(const QNRangeInt& range) const;
    /// In steps of 0.1.
    float getRandFloat(const QNRangeFloat& range) const;

    /// From the members "x", "y", "width" and "height".
    QNRect getRectJson(const Json::Value& json) const;
    QNRect setRect(engine::Point origin, engine::Size size) const;
    QNAction getActionJson(const Json::Value& json) const;
    /// Whether they overlap, edges included.
    bool intersectsRect(const QNRect& a, const QNRect& b) const;

    /// Loads every sheet's picture in the background, then adds the sheets and calls `done` once. An empty list
    /// calls nothing.
    void createFrameCache(const SheetList& sheets, engine::Callback<QNObject*> done);

private:
    void createFrameCacheLoaded();

    SheetList pending_;
    int loading_ = 0;
    engine::Callback<QNObject*> done_;
};
