// Lane choice and the notes that one row of the schedule makes.
#include <algorithm>
#include <cmath>

#include "game/GameRules.h"

namespace rules {
namespace {

constexpr int kMaxSearchDepth = 10;

bool isFree(GameInfo& info, int lane, float time) {
    return info.noteXPos[lane].time < time;
}

}  // namespace

int checkAllowNoteIdx(GameInfo& info, int lane, int prevLane, bool isChain, int depth, int objectId, float time) {
    if (depth > kMaxSearchDepth) return -1;
    const int n = info.line;

    // On six and seven lanes a lane is free only with both its neighbours.
    const bool allowed = (n <= 5 && isFree(info, lane, time)) ||
                         (isFree(info, lane - 1, time) && isFree(info, lane, time) && isFree(info, lane + 1, time)) ||
                         info.noteXPos[lane].noteId == objectId;
    int found = lane;
    if (!allowed) {
        // From the last two lanes the search starts again at lane 0.
        lane += 2;
        if (lane >= n) lane = 0;
        ++depth;
        found = checkAllowNoteIdx(info, lane, prevLane, isChain, depth, objectId, time);
    }

    if (isChain) {
        // A chain moves at most one lane a note, and gives up a move into a crowded neighbourhood.
        const int p = prevLane;
        if (found < p - 1) {
            found = (isFree(info, p - 2, time) && isFree(info, p - 1, time)) || n < 6 ? p - 1 : p;
        } else if (found > p + 1) {
            found = (isFree(info, p + 2, time) && isFree(info, p + 1, time)) || n < 6 ? p + 1 : p;
        }
    } else {
        if (found < 0) return -1;
        // Two notes of one moment do not share a half of the field.
        const float sameMoment = time + info.noteGapTime;
        const float middle = float(n - 1) / 2;
        int from = 0, to = -1;
        if (float(found) < middle) {
            from = 0;
            to = int(middle);
        } else if (float(found) > middle) {
            from = int(middle);
            to = n - 1;
        }
        for (int other = from; other <= to; ++other) {
            if (other == found || info.noteXPos[other].time != sameMoment) continue;
            int next = lane + 1;
            if (next == n) next = 0;
            found = checkAllowNoteIdx(info, next, prevLane, false, depth + 1, objectId, time);
            break;
        }
    }
    return found >= 0 && found < n ? found : -1;
}

void bookLane(GameInfo& info, int lane, float time, float offset, int objectId) {
    info.noteXPos[lane] = {(time + offset) + info.noteGapTime, objectId};
}

float chainStep(int pixelLength, float travelTime, float viewHeight, int speed, int pointCount) {
    if (viewHeight <= 0 || pointCount <= 0) return 0;
    return float(double(pixelLength) * (double(travelTime) + 1) / double(viewHeight) * double(speedRate(speed)) /
                 double(pointCount));
}

namespace {

/// A spinner turns for two to eight seconds from `t`; one that runs to the song's end stops two seconds before it.
RowPlan planSpinner(const GameScheduleInfo& row, float t, const RowContext& context) {
    RowPlan plan;
    float start = t;
    float end = float(row.endTime) / 1000;
    if (end >= context.duration) end = context.duration - 2;
    if (end - start > 8) {
        end = start + 8;
    } else if (end - start < 2) {
        return plan;  // Too short to turn.
    }
    plan.kind = RowPlan::Kind::Spinner;
    plan.spinStart = start;
    plan.spinEnd = end;
    return plan;
}

RowPlan planSingle(GameInfo& info, const GameScheduleInfo& row, float t, const RowContext& context, int objectId) {
    RowPlan plan;
    int lane = laneOf(context.areas, screenPointOf(row.points[0], context.win).x);
    lane = checkAllowNoteIdx(info, lane, lane, false, 0, objectId, t);
    if (lane < 0) return plan;
    bookLane(info, lane, t, 0, objectId);
    plan.kind = RowPlan::Kind::Single;
    plan.notes.push_back({lane, t, 0, true, {}});
    plan.cutSpinnersAt = t - 1;
    return plan;
}

/// A slider: its points walked in passes, there and back.
RowPlan planSlider(GameInfo& info, const GameScheduleInfo& row, float t, const RowContext& context, int objectId) {
    RowPlan plan;
    const int n = info.line;
    auto laneAt = [&](engine::Point screen) { return laneOf(context.areas, screen.x); };
    const int pointCount = int(row.points.size());
    if (pointCount == 0 || row.repeatCount <= 0) return plan;
    const float step = chainStep(row.pixelLength, info.noteMoveTime, context.viewHeight, info.speed, pointCount);
    plan.kind = RowPlan::Kind::Slider;

    int made = 0;  // chain notes
    int visits = 0;
    auto prev = [&plan]() -> const PlannedNote& { return plan.notes.back(); };
    for (int pass = 0; pass < row.repeatCount; ++pass) {
        for (int visit = pass == 0 ? 0 : 1; visit < pointCount; ++visit) {
            if (++visits > kMaxSliderNotes) return plan;
            const int index = pass % 2 == 1 ? pointCount - 1 - visit : visit;
            const engine::Point screen = screenPointOf(row.points[std::size_t(index)], context.win);

            if (plan.notes.empty()) {
                int lane =
                    checkAllowNoteIdx(info, laneAt(screen), laneAt(screen), false, 0, objectId, float(0) * step + t);
                if (lane < 0) {
                    plan.kind = RowPlan::Kind::Nothing;
                    plan.dropped = true;
                    return plan;
                }
                bookLane(info, lane, t, 0, objectId);
                plan.notes.push_back({lane, float(0) * step + t, 0, true, screen});

                // A note is coming, so a running spinner ends a second before it; a lone head too.
                plan.cutSpinnersAt = t - 1;
                if (info.style.difficulty < 5) {
                    // Below the top difficulty every few sliders keep only their heads.
                    if (int(info.style.difficulty + info.style.difficulty) <= info.sliderCount) {
                        info.sliderCount = 0;
                        return plan;
                    }
                    ++info.sliderCount;
                }
                continue;
            }

            int candidate;
            if (prev().point.x < screen.x) {
                candidate = prev().lane + 1;
            } else if (prev().point.x > screen.x) {
                candidate = prev().lane - 1;
            } else if (prev().point.x == screen.x) {
                candidate = prev().lane;
            } else {
                candidate = laneAt(screen);
            }
            candidate = std::clamp(candidate, 0, n - 1);
            const int lane = checkAllowNoteIdx(info, candidate, prev().lane, true, 0, objectId, float(made) * step + t);
            if (lane < 0) break;  // The rest of this pass makes nothing.
            ++made;
            const float offset = float(made) * step;
            bookLane(info, lane, t, offset, objectId);
            plan.notes.push_back({lane, t + offset, offset, false, screen});
        }
    }
    return plan;
}

}  // namespace

bool makesNotes(const GameSchedule& schedule) {
    return std::any_of(schedule.lower_bound(kFirstNoteMs), schedule.end(), [](const auto& entry) {
        return std::ranges::any_of(entry.second,
                                   [](const GameScheduleInfo& row) { return row.section == "HitObjects"; });
    });
}

RowPlan planRow(GameInfo& info, const GameScheduleInfo& row, float t, const RowContext& context) {
    const int objectId = ++info.lastNoteId;
    if (row.type == kSpinnerType) return planSpinner(row, t, context);
    if (row.points.size() == 1) return planSingle(info, row, t, context, objectId);
    return planSlider(info, row, t, context, objectId);
}

}  // namespace rules
