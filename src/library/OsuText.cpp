#include "library/OsuText.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/text/Utf8.h"

namespace osu {
namespace {

using Fields = std::vector<std::string_view>;

/// Calls visit(section, line, index) for each line of the wanted sections that is not empty without its "\r".
template <class Visit>
void forEachLine(std::string_view text, std::initializer_list<std::string_view> wanted, Visit visit) {
    std::string section, withoutReturns;
    bool isWanted = false;
    for (int index = 0; !text.empty(); ++index) {
        const std::string_view raw = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(raw.size() + 1, text.size()));

        const std::size_t first = raw.find_first_not_of('\r');
        if (first == std::string_view::npos) continue;
        const bool isHeader = raw[first] == '[';
        if (!isHeader && !isWanted) continue;

        // Only a line that holds a return is copied.
        std::string_view line = raw;
        if (raw.find('\r') != std::string_view::npos) {
            withoutReturns = raw;
            std::erase(withoutReturns, '\r');
            line = withoutReturns;
        }
        if (isHeader) {
            section = line.substr(1, line.find(']') - 1);
            isWanted = std::ranges::find(wanted, section) != wanted.end();
        } else {
            visit(section, line, index);
        }
    }
}

/// The first fields, at most so many: a line costs what its reader uses of it, however many fields it holds. A
/// separator at the very end adds no empty field.
Fields split(std::string_view text, char separator, std::size_t most) {
    Fields fields;
    while (!text.empty() && fields.size() < most) {
        fields.push_back(text.substr(0, text.find(separator)));
        text.remove_prefix(std::min(fields.back().size() + 1, text.size()));
    }
    return fields;
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\f\v\n\r";
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

engine::Point toPoint(std::string_view x, std::string_view y) {
    return {static_cast<float>(engine::leadingInt(x)), static_cast<float>(engine::leadingInt(y))};
}

/// Values between the bands count as the hardest.
const char* gradeOf(float hp, float cs, float ar, float od) {
    if (hp >= 6 && cs >= 0 && ar >= 9 && od >= 8) return "4";
    if (hp >= 6 && cs >= 0 && ar >= 7 && od >= 7) return "3";
    if (hp >= 6 && cs >= 4 && ar >= 6 && od >= 6) return "2";
    if (hp <= 5 && cs >= 3 && ar <= 5 && od <= 5) return "1";
    if (hp <= 4 && cs <= 3 && ar <= 4 && od <= 4) return "0";
    return "4";
}

/// What the key-value sections of one beatmap may keep. A real section has tens of keys, a real value tens of bytes and
/// the longest, a list of tags, a few hundred, and a real beatmap keeps a few kilobytes in all: the bounds lie far
/// above that, and keep a beatmap's text from costing the list and its cache more than a picture would.
constexpr std::size_t kMostKeys = 256;                    ///< Of one section.
constexpr std::size_t kLongestText = 4096;                ///< Bytes of one key or one value.
constexpr std::size_t kMostKept = std::size_t{64} << 10;  ///< Bytes of every key and value together.

/// Keeps the keys and values of one beatmap within the bounds, and counts what it cut or passed over.
class BoundedMeta {
public:
    explicit BoundedMeta(MetaInfo& meta) : meta_(meta) {}

    void set(const std::string& section, std::string_view key, std::string_view value) {
        std::string name(cut(key));
        value = cut(value);
        auto& keys = meta_[section];
        const auto found = keys.find(name);
        const std::size_t before = found == keys.end() ? 0 : name.size() + found->second.size();
        const bool full = found == keys.end() && keys.size() >= kMostKeys;
        if (full || kept_ - before + name.size() + value.size() > kMostKept) {
            ++passedOver_;
            if (keys.empty()) meta_.erase(section);
            return;
        }
        kept_ += name.size() + value.size() - before;
        if (found == keys.end()) {
            keys.emplace(std::move(name), value);
        } else {
            found->second = value;
        }
    }

    void log(std::string_view origin) const {
        if (cut_ == 0 && passedOver_ == 0) return;
        engine::log(
            "the beatmap {} holds more text than a beatmap keeps: {} keys or values cut to {} bytes, {} lines "
            "passed over",
            origin, cut_, kLongestText, passedOver_);
    }

private:
    std::string_view cut(std::string_view text) {
        if (text.size() <= kLongestText) return text;
        ++cut_;
        return engine::utf8::prefix(text, kLongestText);
    }

    MetaInfo& meta_;
    std::size_t kept_ = 0;
    int cut_ = 0, passedOver_ = 0;
};

void readBackground(BoundedMeta& meta, std::string_view line) {
    if (!line.starts_with("0,0,")) return;
    const Fields fields = split(line, ',', 3);
    if (fields.size() < 3) return;
    std::string name(fields[2]);
    std::erase(name, '"');
    meta.set("Events", "background", name);
}

void readKeyValue(BoundedMeta& meta, const std::string& section, std::string_view line) {
    const std::size_t colon = line.find(':');
    const std::string_view key = line.substr(0, colon);
    const std::string_view value = trim(colon == std::string_view::npos ? line : line.substr(colon + 1));
    if (!key.empty() && !value.empty()) meta.set(section, key, value);
}

enum HitObjectField { X, Y, Time, Type, Curve = 5, SpinnerEnd = 5, Slides, Length, kHitObjectFields };

void readHitObject(GameScheduleInfo& row, const Fields& fields) {
    // Whole numbers, not bits: an object with any other flag set plays as a circle.
    constexpr int kSlider = 2, kSliderNewCombo = 6, kSpinnerNewCombo = 12;

    row.points = {toPoint(fields[X], fields[Y])};
    row.time = engine::leadingInt(fields[Time]);
    row.type = engine::leadingInt(fields[Type]);
    row.repeatCount = 1;

    if (row.type == kSpinnerNewCombo && fields.size() > SpinnerEnd)
        row.endTime = engine::leadingInt(fields[SpinnerEnd]);
    if (row.type != kSlider && row.type != kSliderNewCombo) return;

    if (fields.size() > Slides) row.repeatCount = engine::leadingInt(fields[Slides]);
    if (fields.size() > Length) row.pixelLength = engine::leadingInt(fields[Length]);
    // A curve of one part has no points beyond the first. The parts are read one by one, so that only points cost.
    std::string_view curve = fields.size() > Curve ? fields[Curve] : std::string_view();
    if (split(curve, '|', 2).size() < 2) return;
    while (!curve.empty()) {
        const std::string_view part = curve.substr(0, curve.find('|'));
        curve.remove_prefix(std::min(part.size() + 1, curve.size()));
        if (const Fields xy = split(part, ':', 3); xy.size() == 2) row.points.push_back(toPoint(xy[0], xy[1]));
    }
}

}  // namespace

MetaInfo readMetaInfo(std::string_view text, std::string_view origin) {
    MetaInfo meta;
    BoundedMeta bounded(meta);
    forEachLine(text, {"General", "Editor", "Metadata", "Difficulty", "Colours", "Events"},
                [&](const std::string& section, std::string_view line, int) {
                    if (line.starts_with("//")) return;
                    section == "Events" ? readBackground(bounded, line) : readKeyValue(bounded, section, line);
                });
    bounded.log(origin);

    auto& difficulty = meta["Difficulty"];
    const auto number = [&](const char* key) { return std::strtof(difficulty[key].c_str(), nullptr); };
    difficulty["Grade"] =
        gradeOf(number("HPDrainRate"), number("CircleSize"), number("ApproachRate"), number("OverallDifficulty"));
    return meta;
}

GameSchedule readSchedule(std::string_view text) {
    GameSchedule schedule;
    forEachLine(text, {"Events", "TimingPoints", "HitObjects"},
                [&](const std::string& section, std::string_view line, int index) {
                    const Fields fields = split(line, ',', kHitObjectFields);
                    if (fields.size() < 4) return;
                    GameScheduleInfo row{.lineIndex = index, .section = section, .rawLine = std::string(line)};
                    if (section == "HitObjects") {
                        readHitObject(row, fields);
                    } else {
                        row.time = engine::leadingInt(fields[0]);
                    }
                    schedule[row.time].push_back(std::move(row));
                });
    return schedule;
}

}  // namespace osu
