// Grades, points, combo, fever and health.
#include <algorithm>

#include "engine/core/Numbers.h"
#include "game/GameRules.h"

namespace rules {
namespace {

// Grades a touch by its distance from the note and books the outcome in the GameInfo passed in.
// addGradeVal counts the grade, scores it through getPoint and moves the fever gauge and the
// combo, but it changes neither health nor the multiplier. Those belong to setHP and pointRateFor,
// and a new multiplier counts only once it is stored in info.pointRate. The accuracy functions
// work from the grade counts alone.
float basePoints(Grade grade) {
    switch (grade) {
        case Grade::Relay: return 1;
        case Grade::Good: return 5;
        case Grade::Great: return 8;
        case Grade::Perfect: return 12;
        case Grade::Bonus: return 100;
        default: return 0;
    }
}

float speedBonus(int speed) {
    constexpr float kBonus[] = {0, 0.1f, 0.15f, 0.3f, 0.45f, 0.65f, 0.8f, 1, 2};
    // Speeds count from 1, so speed 1 reads the first entry; one outside the table earns no bonus.
    return speed >= 1 && speed <= 9 ? kBonus[speed - 1] : 0;
}

float lineBonus(int line) {
    constexpr float kBonus[] = {0, 0.15f, 0.25f, 0.35f};
    return line >= 4 && line <= 7 ? kBonus[line - 4] : 0;
}

float hiddenBonus(int hiddenMode) {
    constexpr float kBonus[] = {0, 0.5f, 1};
    return hiddenMode >= 0 && hiddenMode <= 2 ? kBonus[hiddenMode] : 0;
}

}  // namespace

std::optional<Grade> touchGrade(float d) {
    const double early = d;
    // The range is tested negated so that a distance that is not a number also falls outside. Both
    // ends are exclusive.
    if (!(early > -kTouchWindow && early < kTouchWindow)) return std::nullopt;
    // Only an early touch can be PERFECT.
    if (early <= -0.1) return Grade::Good;
    if (early <= 0) return Grade::Great;
    if (early <= 0.1) return Grade::Perfect;
    if (early <= 0.15) return Grade::Great;
    return Grade::Good;
}

float getPoint(Grade grade, const GameInfo& info) {
    if (grade == Grade::Miss) return 0;
    const float a = basePoints(grade);
    const float difficulty = info.style.difficulty;
    // Each bonus is a share of the base points and they add up rather than compound. A PERFECT at
    // speed 4, six lanes, hidden mode 1 and difficulty 5 earns 12 * (1 + 0.3 + 0.25 + 0.5 + 0.5) =
    // 30.6 before the multiplier.
    float p = a * speedBonus(info.speed) + a;
    p += a * lineBonus(info.line);
    p += a * hiddenBonus(info.hiddenMode);
    p += a * float(double(difficulty + difficulty) / 10 * 0.5);
    // Bonus points take the bonuses above but not the combo multiplier.
    if (grade != Grade::Bonus) p *= float(info.pointRate);
    return p;
}

int getFeverPoint(Grade grade) {
    switch (grade) {
        case Grade::Good: return 1;
        case Grade::Great: return 2;
        case Grade::Perfect: return 3;
        default: return 0;
    }
}

int getCombo(Grade grade) {
    return grade == Grade::Good || grade == Grade::Great || grade == Grade::Perfect ? 1 : 0;
}

float healthChange(Grade grade) {
    switch (grade) {
        case Grade::Miss: return -10;
        case Grade::Good: return 0.2f;
        case Grade::Great: return 0.5f;
        case Grade::Perfect: return 1;
        default: return 0;
    }
}

Scored addGradeVal(GameInfo& info, Grade grade, bool isSub) {
    Scored scored;
    info.gradeCnt[grade] += 1;
    // The multiplier is the one already in info, so the combo step this judgement adds below has
    // no say in its points.
    float p = getPoint(grade, info);
    // A chain note earns a third, and the fraction is cut at each judgement: 30.6 becomes 10.2 and
    // adds 10.
    if (isSub) p /= 3.0f;
    // A long unbroken combo can earn more than an int holds: the total stops at its end.
    info.totalPoint = engine::addSaturated(info.totalPoint, int(p));

    // The gauge is looked at before this judgement adds to it, so fever starts with the next judgement after it
    // filled, whatever that one's grade.
    if (info.feverTime == 0 && info.feverPoint >= kFeverGaugeFull) {
        info.feverTime = kFeverSeconds;
        // The judgement that starts fever adds nothing to the gauge, and while fever time is left
        // neither branch runs.
        info.feverPoint = 0;
        scored.feverStarted = true;
    } else if (info.feverTime <= 0) {
        // Out of fever every judgement fills the gauge, and a fever that ran out rests at 0.
        info.feverPoint += getFeverPoint(grade);
        info.feverTime = 0;
    }

    scored.comboStep = getCombo(grade);
    info.combo += scored.comboStep;
    info.maxCombo = std::max(info.maxCombo, info.combo);
    return scored;
}

void setHP(GameInfo& info, Grade grade) {
    info.hp += healthChange(grade);
    if (info.hp > info.maxHp) info.hp = info.maxHp;
    if (info.hp < 0) info.hp = 0;
}

int pointRateFor(int combo, bool inFever) {
    // The multiplier grows by one with each full hundred: 99 gives 1, 100 gives 2 and 250 gives 3.
    // Fever doubles it.
    const int rate = combo >= 100 && combo - 100 < 999899 ? (combo + 100) / 100 : 1;
    return inFever ? rate * 2 : rate;
}

float accuracyRate(const std::map<Grade, int>& gradeCnt) {
    auto count = [&](Grade grade) {
        const auto found = gradeCnt.find(grade);
        return found == gradeCnt.end() ? 0 : found->second;
    };
    // Relay and Bonus judgements are left out of both sides of the rate.
    const int hits = count(Grade::Perfect) + count(Grade::Great) + count(Grade::Good);
    const int misses = count(Grade::Miss);
    if (hits + misses == 0) return 0;
    return float(hits) / float(hits + misses);
}

std::string accuracyGrade(const std::map<Grade, int>& gradeCnt, bool dead) {
    if (dead) return "F";
    const float rate = accuracyRate(gradeCnt);
    // Without a miss a number is divided by itself, which gives exactly 1. With nothing judged the
    // rate is 0 and the grade "D".
    if (rate == 1.0f) return "SS";
    // The float rate widened to double: exactly 95 % falls just short of "S".
    const double wide = rate;
    if (wide >= 0.95) return "S";
    if (wide >= 0.9) return "A";
    if (wide >= 0.8) return "B";
    if (wide >= 0.7) return "C";
    return "D";
}

int countUpPoint(int shown, int total) {
    if (shown > total) return shown;
    // The least step of 2 keeps the count moving once the gap is small: from 95 to 100 it shows
    // 97, 99 and 100, the last held back by the minimum.
    const int step = std::max((total - shown) / 10, 2);
    return std::min(engine::addSaturated(shown, step), total);
}

bool relayIncrement(float& gauge) {
    gauge = float(double(gauge) + 0.01);
    // The comparison in double matters: from 0 the second sum, rounded to float, lies just under
    // 0.02, so the tick falls on the third increment.
    if (double(gauge) >= 0.02) {
        gauge = 0;
        return true;
    }
    return false;
}

}  // namespace rules
