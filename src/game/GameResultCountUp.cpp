// The result screen's count-up, its grade icon and its beatmap panel.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Format.h"
#include "engine/text/Label.h"
#include "game/AlbumThumbnail.h"
#include "game/GameData.h"
#include "game/GameResult.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"

namespace {

// Schedules the card's figures as delayed actions and writes each into its label when it falls
// due, then brings in the grade icon with the accuracy under it. showReqResultValue takes the
// figures from the global game info and has resultSchedule time them; each step ends in
// showViewResultValue, where the GradeIcon kind leads on to showGrade. The beatmap panel is built
// apart from this, out of the global music player's info. Both drawing methods use the background
// without testing it, so it must exist before they run.
constexpr engine::Color kFrameColor{107, 0, 68, 255};
constexpr engine::Color kCaptionColor{3, 255, 0};

// A grade outside the six listed, "F" among them, gets the F icon, so the path is one of seven.
std::string gradeIconFrame(const std::string& grade) {
    for (const char* known : {"SS", "S", "A", "B", "C", "D"}) {
        if (grade == known) return std::string("icon/rank/rank") + known + ".png";
    }
    return "icon/rank/rankF.png";
}

// Looks the grade up with find, because operator[] would add an entry to the shared map for a
// grade that never fell.
int figureOf(Grade grade) {
    const auto found = __gameInfo.gradeCnt.find(grade);
    return found == __gameInfo.gradeCnt.end() ? 0 : found->second;
}

}  // namespace

void GameResult::showReqResultValue() {
    // The figures are read once, here. Each step carries its own value, so a later change to the
    // global info does not alter a count-up under way.
    const RunFigures figures{.score = __gameInfo.totalPoint,
                             .perfect = figureOf(Grade::Perfect),
                             .great = figureOf(Grade::Great),
                             .good = figureOf(Grade::Good),
                             .miss = figureOf(Grade::Miss),
                             .maxCombo = __gameInfo.maxCombo};
    for (const ResultStep& step : resultSchedule(figures)) {
        // The step is captured by copy: the schedule is a temporary that is gone by the time the
        // action fires.
        runAction(engine::after(step.at, [this, step] { showViewResultValue(step); }));
    }
}

float GameResult::showProcResultValue(ResultValueKind kind, long value, float start) {
    const CountUp countUp = countUpSteps(kind, value, start);
    for (const ResultStep& step : countUp.steps) {
        // step.at serves as the whole delay, counted from this call; `start` has already gone into
        // countUpSteps and is not added again.
        runAction(engine::after(step.at, [this, step] { showViewResultValue(step); }));
    }
    return countUp.end;
}

void GameResult::showViewResultValue(const ResultStep& step) {
    const std::string shown = CommonFunc::long2comma(step.value);
    switch (step.kind) {
        case ResultValueKind::Score:
            // The labels start out null, and a figure whose label was not built is passed over.
            if (scoreLabel) scoreLabel->setString(shown);
            break;
        case ResultValueKind::Perfect:
            if (perfectLabel) perfectLabel->setString(shown);
            break;
        case ResultValueKind::Great:
            if (greatLabel) greatLabel->setString(shown);
            break;
        case ResultValueKind::Good:
            if (goodLabel) goodLabel->setString(shown);
            break;
        case ResultValueKind::Miss:
            if (missLabel) missLabel->setString(shown);
            break;
        case ResultValueKind::MaxCombo:
            if (maxComboLabel) maxComboLabel->setString(shown);
            break;
        case ResultValueKind::GradeIcon: showGrade(); break;
    }
}

void GameResult::showGrade() {
    const engine::Size card = background->getContentSize();
    const engine::Point at{card.width / 2 + 180, card.height / 2};
    engine::Sprite* icon = ui::addSprite(background, gradeIconFrame(grade), {.at = at, .scale = 4, .z = 2});
    icon->setOpacity(0);
    // The icon lands: from four times its size and invisible to full size and opaque. spawn runs
    // both actions together over the same 0.2 s.
    icon->runAction(engine::spawn({engine::scaleTo(0.2f, 1), engine::fadeTo(0.2f, 255)}));
    // The test is on the text itself, so a grade that gradeIconFrame does not know shows the F
    // icon but still gets its accuracy line.
    if (grade == "F") return;

    // Nothing judged gives no rate; the screen then shows 0 rather than a rate that is not a number. The percentage
    // is a float product, widened only for the text: 159 of 160 reads 99.38.
    const float rate = GameData::getAccuracyRate();
    // Only a value that is not a number compares unequal to itself.
    const double percent = rate == rate ? static_cast<double>(rate * 100) : 0.0;
    QNLabel* accuracy = QNLabel::create(formatText(Common::lang("game::result::txtAccuracy"), percent), 22,
                                        Common::getDefaultFontTTF());
    accuracy->setPosition({at.x, at.y - 75});
    background->addChild(accuracy, 2);
}

void GameResult::initMusicInfo() {
    const MusicInfo& set = __musicPlayer.musicInfo;
    const float h = background->getContentSize().height;
    const float w = background->getContentSize().width;

    auto* frame = engine::ColorLayer::create(kFrameColor, {125, 84});
    frame->setPosition({14, h - 98});
    background->addChild(frame);

    if (engine::Sprite* thumbnail = makeAlbumThumbnail(set, {123, 82})) {
        // A picture that fills 123 by 82 leaves one point of the 125 by 84 frame showing on each
        // side. Its present scale is passed on so that placing it keeps the size.
        ui::add(background, thumbnail, {.at = {15, h - 15}, .anchor = {0, 1}, .scale = thumbnail->getScaleX(), .z = 3});
    }

    const std::string font = Common::getDefaultFontTTF();
    const auto addLine = [&](const std::string& text, float size, engine::Color color, float y, bool boxed) {
        auto* label = engine::Label::create(text, font, size);
        label->setColor(color);
        if (boxed) {
            // The box starts at x 155 and ends at 155 + w - 175, 20 points short of the card's
            // right edge. Its height is read before the width is fixed, from the text as first
            // laid out.
            label->setDimensions({w - 175, label->getContentSize().height});
            label->setHorizontalAlignment(engine::HAlign::Left);
        }
        ui::add(background, label, {.at = {155, y}, .anchor = ui::kLeftAnchor, .z = 3});
    };
    // The four lines stand 21 points apart, at h - 23, h - 44, h - 65 and h - 86.
    const float titleY = h - 23;
    addLine("Title", 15, kCaptionColor, titleY, false);
    addLine(set.title, 22, engine::kWhite, titleY - 21, true);
    addLine("Artist", 15, kCaptionColor, titleY - 42, false);
    addLine(set.artist, 22, engine::kWhite, titleY - 42 - 21, true);
}
