// The ready screen's option panel: the four selectors, the difficulty slider, the bonus line and the start button.
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "common/Common.h"
#include "common/Format.h"
#include "engine/core/Log.h"
#include "engine/text/Label.h"
#include "game/GameData.h"
#include "game/GameReady.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"
#include "widgets/QNLabel2.h"
#include "widgets/QNMenu.h"

namespace {

constexpr engine::Color kPointTitle{255, 64, 230};
constexpr engine::Color kPointValue{1, 210, 255};
constexpr engine::Color kYellow{255, 255, 0};

std::string difficultyText(float difficulty) {
    return formatText("%0.1f", 2.0 * static_cast<double>(difficulty));
}

// Looks the key up as raw JSON and gives back an empty text when the entry is not a string. An
// object or array under the key therefore leaves a label blank instead of reaching asString, which
// cannot convert it.
std::string langText(const std::string& key) {
    const Json::Value& text = Common::langSeek(key);
    return text.isString() ? text.asString() : "";
}

// The label starts empty in the middle of its selector; setBtnInfo writes the text. The selector
// must have its content size by now, because the centre is read once, here.
engine::Label* addValueLabel(engine::Sprite* selector, float size) {
    engine::Label* label = engine::Label::create("", kRobotoMedium, size);
    return ui::add(selector, label, {.at = selector->getContentSize().center(), .z = 2});
}

}  // namespace

// Builds the panel inside optionLayer, which must exist and have its size, since positions are
// derived from that size. The bonus labels come before the selectors are filled because setBtnInfo
// ends in setGradePoint, which does nothing until pointLayer and both labels are set.
void GameReady::initLevel() {
    const engine::Size panel = optionLayer->getContentSize();
    const float pw = panel.width, ph = panel.height;

    // A bare container for the bonus title and its value. Its size is not set here; setGradePoint
    // sizes it around the two labels once the value is known.
    pointLayer = engine::Sprite::create();
    ui::add(optionLayer, pointLayer, {.at = {pw / 2, ph - 240}});
    pointTitleLabel = ui::addLabel(pointLayer, "game::ready::txtPoint", {.anchor = ui::kCornerAnchor, .z = 2},
                                   kPointTitle, kRobotoMedium);
    // The value begins 10 units after the measured title, so the title has to be made first. A
    // title 120 wide puts the value at x 130. The "x 0%" stands until the first setGradePoint.
    pointLabel = ui::addText(pointLayer, "x 0%", 33,
                             {.at = {pointTitleLabel->getContentSize().width + 10,
                                     static_cast<float>(Common::langInt("game::ready::txtPoint::y"))},
                              .anchor = ui::kCornerAnchor,
                              .z = 2},
                             kPointValue, kRobotoMedium);

    engine::Sprite* track = engine::Sprite::fromFrame("main/readyDiffBG.png");
    difficultySlider = engine::Slider::create(track, engine::Sprite::fromFrame("main/readyDiffBG.png"),
                                              engine::Sprite::fromFrame("main/readyDiffBtn.png"));
    difficultySlider->setRange(0, 5);
    difficultySlider->setValue(__gameInfo.style.difficulty);
    difficultySlider->setTag(TAG_DIFFICULTY_SLIDER);
    difficultySlider->setTouchPriority(kTouchPriority);
    // The handler is attached after the stored difficulty has been set, so that first setting does
    // not go through valueChanged.
    difficultySlider->setValueHandler(
        {this, [this](engine::Slider* slider) { valueChanged(slider, kValueChangedEvent); }});
    ui::add(optionLayer, difficultySlider, {.at = {pw / 2, ph - 250}, .anchor = {0.5f, 1}, .z = 3});
    difficultyLabel = QNLabel::create(difficultyText(__gameInfo.style.difficulty), 23, kRobotoMedium, false);
    // The label is a child of the thumb and placed in the thumb's own coordinates, so it travels
    // with the thumb and needs no moving in valueChanged.
    difficultyLabel->setPosition(difficultySlider->getThumb()->getContentSize().center());
    difficultySlider->getThumb()->addChild(difficultyLabel);

    // The captions keep clear of the thumb: the caption above the track's start, the marks under its two ends and its
    // middle, where the thumb of a slider that hangs from its top edge never reaches.
    const float sx = pw / 2, trackWidth = track->getContentSize().width;
    // The slider is anchored at its top edge, so its middle lies half its height below ph - 250.
    // With ph 600 and a slider 40 high, trackY is 600 - 250 - 20 = 330, which puts the caption at
    // 364 and the marks at 296.
    const float trackY = ph - 250 - difficultySlider->getContentSize().height / 2;
    ui::addLabel(optionLayer, "game::ready::txtDifficulty",
                 {.at = {sx - trackWidth / 2, trackY + 34}, .anchor = ui::kLeftAnchor, .z = 2}, kYellow);
    // The anchor goes with the place: 0 lets the first text start at the track's left end, 0.5
    // centres the second and 1 ends the third at the right end. Longer translations thus grow
    // inward from the ends and do not stick out past the track.
    const struct {
        const char* key;
        float x, anchorX;
    } marks[] = {{"game::ready::txtDifficultyEasy", sx - trackWidth / 2, 0},
                 {"game::ready::txtDifficultyNormal", sx, 0.5f},
                 {"game::ready::txtDifficultyHard", sx + trackWidth / 2, 1}};
    for (const auto& mark : marks) {
        QNLabel* label = QNLabel::create(Common::lang(mark.key), Common::size(mark.key), "", false);
        label->setAnchorPoint({mark.anchorX, 0.5f});
        label->setPosition({mark.x, trackY - 34});
        optionLayer->addChild(label, 2);
    }

    // The row number must occur in kOptionRows, since the search result is dereferenced directly.
    // The entry found supplies the tags for the lower and raise arrows, and btnClick receives
    // those tags.
    const auto addSelector = [&](int row, engine::Point at, const char* captionKey) {
        const OptionRow& option = *std::find_if(std::begin(kOptionRows), std::end(kOptionRows),
                                                [row](const OptionRow& o) { return o.row == row; });
        engine::Sprite* selector = createArrowBtn(option.lowerTag, option.raiseTag, Common::lang(captionKey));
        return ui::add(optionLayer, selector, {.at = at, .scale = 0.95f});
    };
    // These row numbers are the ones that setBtnInfo switches on: 0 speed, 1 line, 2 play time, 3
    // hidden mode. A number changed here must change there too, or a selector would show another
    // option's value.
    speedSelector = addSelector(0, {pw / 2 - 130, 185}, "game::ready::txtSpeed");
    lineSelector = addSelector(1, {pw / 2 - 130, 80}, "game::ready::txtLine");
    hiddenModeSelector = addSelector(3, {pw / 2 + 130, 185}, "game::ready::txtHiddenMode");
    playTimeSelector = addSelector(2, {pw / 2 + 130, 80}, "game::ready::txtPlayTime");
    speedLabel = addValueLabel(speedSelector, 28);
    lineLabel = addValueLabel(lineSelector, 28);
    hiddenModeLabel = addValueLabel(hiddenModeSelector, Common::size("game::ready::optionHiddenMode"));
    playTimeLabel = addValueLabel(playTimeSelector, 25);

    // The labels are still empty and the locks hidden at this point; this pass gives them their
    // first state and must follow the creation of the selectors and labels.
    for (const int row : kSelectorRefreshOrder) setBtnInfo(row);
}

// Returns a selector that is not yet attached; the caller adds it to a parent. Both arrows report
// to btnClick and differ there by tag alone.
engine::Sprite* GameReady::createArrowBtn(int leftTag, int rightTag, const std::string& caption) {
    engine::Sprite* background = engine::Sprite::fromFrame("main/btnType1BG.png");
    const engine::Size size = background->getContentSize();
    const engine::Point centre = size.center();
    const engine::ButtonHandler handler{this, &GameReady::btnClick};

    // Both arrows stand at the centre of the background. Anchor 1 puts the left arrow's right edge
    // there and anchor 0 the right arrow's left edge, so they meet in the middle without
    // overlapping.
    const auto addArrow = [&](const char* pressed, int tag, float anchorX) {
        QNMenu* arrow = QNMenu::createSpriteCache("main/btnType1Null.png", pressed, handler);
        arrow->setType(engine::PressStyle::Picture);
        arrow->setBtnPriority(kArrowPriority);
        arrow->setBtnTag(tag);
        ui::add(background, arrow, {.at = centre, .anchor = {anchorX, 0.5f}});
    };
    addArrow("main/btnType1Left.png", leftTag, 1);
    addArrow("main/btnType1Right.png", rightTag, 0);

    ui::addText(background, caption, 22, {.at = {centre.x, 0}, .z = 2}, kYellow);
    engine::Sprite* lock = ui::addSprite(background, "icon/main/iconLock.png", {.at = {centre.x + 80, centre.y}});
    // setBtnInfo finds the lock through this tag among the selector's children, so no field is
    // kept for it. It stays hidden until that method has compared value and allowance.
    lock->setTag(TAG_LOCK_ICON);
    lock->setVisible(false);
    return background;
}

// Redraws one selector from __gameInfo: its text, its lock, then the bonus line. It changes no
// option itself, so callers store the new value or allowance first. An unknown row touches no
// selector but still refreshes the bonus.
void GameReady::setBtnInfo(int row) {
    const GameInfo& game = __gameInfo;
    const auto refresh = [&](engine::Sprite* selector, engine::Label* label, const std::string& text) {
        if (label) label->setString(text);
        if (!selector) return;
        const OptionRow* option = nullptr;
        for (const OptionRow& candidate : kOptionRows) {
            if (candidate.row == row) option = &candidate;
        }
        if (engine::Node* lock = selector->getChildByTag(TAG_LOCK_ICON); lock && option) {
            // The option row names the user field that holds its allowance through a member
            // pointer, so one line serves all four options. Without a user record the option's
            // maximum takes its place.
            const int allowance = __userInfo ? (*__userInfo).*option->allowance : option->max;
            lock->setVisible(showsLock(*option, game.*option->value, allowance));
        }
    };
    switch (row) {
        case 0: refresh(speedSelector, speedLabel, "X " + Common::getSpeedTxt(game.speed)); break;
        case 1:
            refresh(lineSelector, lineLabel, std::to_string(game.line) + " " + Common::lang("game::ready::txtLine"));
            break;
        case 2: refresh(playTimeSelector, playTimeLabel, getPlayTime(game.playTime)); break;
        case 3: refresh(hiddenModeSelector, hiddenModeLabel, getHiddenMode(game.hiddenMode)); break;
        default: break;
    }
    setGradePoint();
}

// Also names the level on offer in the unlock dialog. A mode outside the three cases gives an
// empty text.
std::string GameReady::getHiddenMode(int mode) {
    switch (mode) {
        case HIDDEN_NONE: return langText("game::ready::optionHiddenMode::obj::none");
        case HIDDEN_HALF: return langText("game::ready::optionHiddenMode::obj::half");
        case HIDDEN_ALL: return langText("game::ready::optionHiddenMode::obj::all");
        default: return "";
    }
}

// The value and the key's ending express the same length: 90 seconds pairs with 0130 and 180 with
// 0300. Like getHiddenMode, it serves both the selector and the unlock dialog, and gives an empty
// text for other values.
std::string GameReady::getPlayTime(int time) {
    switch (time) {
        case PLAY_TIME_WHOLE: return langText("game::ready::optionPlayTime::obj::all");
        case PLAY_TIME_90: return langText("game::ready::optionPlayTime::obj::0130");
        case PLAY_TIME_180: return langText("game::ready::optionPlayTime::obj::0300");
        default: return "";
    }
}

// The cast drops a fraction, so 12.9 shows as "x 12%". The text is set before the label is
// measured, because the container's width follows from it: a title of 120 and a value of 60 with
// the gap of 10 make 190.
void GameReady::setGradePoint() {
    if (!pointLabel || !pointTitleLabel || !pointLayer) return;
    const int percent = static_cast<int>(GameData::getPoint(Grade::Bonus));
    pointLabel->setString("x " + std::to_string(percent) + "%");
    const engine::Size title = pointTitleLabel->getContentSize(), value = pointLabel->getContentSize();
    pointLayer->setContentSize({title.width + value.width + 10, value.height});
    const engine::Size panel = optionLayer->getContentSize();
    pointLayer->setPosition({panel.width / 2, panel.height - 240});
}

void GameReady::valueChanged(engine::Node* sender, int controlEvent) {
    engine::log("controlEvent : {}", controlEvent);
    if (!sender || sender->getTag() != TAG_DIFFICULTY_SLIDER || controlEvent != kValueChangedEvent) return;
    float value = static_cast<engine::Slider*>(sender)->getValue();
    // Compares whole hundredths, so tiny movements cause no redraw: 2.504 and 2.508 both give 250
    // and the stored value stays as it was.
    if (static_cast<int>(value * 100) == static_cast<int>(__gameInfo.style.difficulty * 100)) return;
    // Keeps the stored difficulty above zero: a thumb dragged to the far left gives 0, and 0.01 is
    // stored.
    if (value < 0.01f) value = 0.01f;
    __gameInfo.style.difficulty = value;
    if (difficultyLabel) difficultyLabel->setString(difficultyText(value), 23, kRobotoMedium, false);
    setGradePoint();
}

// Works on readyBG, not on optionLayer. The offsets x1 and x2 come from the language table, so
// each language can shift the heart and the caption to suit the length of its text.
void GameReady::initBottom() {
    const engine::Size panel = readyBG->getContentSize();
    const float w = panel.width;
    const float x1 = static_cast<float>(Common::langInt("game::ready::txtStart::x1"));
    const float x2 = static_cast<float>(Common::langInt("game::ready::txtStart::x2"));

    ui::addLabel(readyBG, "game::ready::playTimeDesc", {.at = {w - 240, 132}});
    QNMenu* start = QNMenu::createSpriteCache("main/btnStart.png", "main/btnStart3.png", {this, &GameReady::btnClick});
    start->setType(engine::PressStyle::Tint);
    start->setBtnPriority(kTouchPriority);
    start->setBtnTag(TAG_START);
    ui::add(readyBG, start, {.at = {w - 240, 60}, .scale = 0.8f});
    start->setString(Common::lang("game::ready::txtStart"), Common::size("game::ready::txtStart"), "", true);
    const engine::Size button = start->getContentSize();
    start->setStringPosition({button.width / 2 + 30 + x2, button.height / 2 + 2});

    // The glow and the pulsing heart lie between the button's picture and its caption.
    const engine::Point centre = button.center();
    engine::Sprite* glow = ui::addSprite(start, "main/btnStart2.png", {.at = centre});
    // Starts invisible; the action then takes half a second up to full opacity and half a second
    // back, so one glow lasts a second.
    glow->setOpacity(0);
    glow->runAction(engine::repeatForever(engine::sequence({engine::fadeTo(0.5f, 255), engine::fadeTo(0.5f, 0)})));
    const engine::Point heartAt{centre.x - 80 + x1, centre.y};
    engine::Sprite* heart = ui::addSprite(start, "icon/main/iconHeart1.png", {.at = heartAt, .scale = 0.6f, .z = 1});
    heart->runAction(ui::pulse(0.1f, 0.65f, 0.3f, 0.6f));
    engine::Sprite* shine = ui::addSprite(start, "icon/main/iconHeart2.png", {.at = heartAt, .scale = 0.6f, .z = 1});
    // Takes the same pulse values as the heart under it, so the two pictures swell together. The
    // fade between 255 and 100 runs beside it on its own 0.4 second cycle.
    shine->runAction(ui::pulse(0.1f, 0.65f, 0.3f, 0.6f));
    shine->runAction(engine::repeatForever(engine::sequence({engine::fadeTo(0.2f, 255), engine::fadeTo(0.2f, 100)})));
}
