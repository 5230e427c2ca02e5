// The result screen's frame, figures, level block and buttons.
#include "game/GameResult.h"

#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Format.h"
#include "engine/core/Numbers.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "game/GameData.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel2.h"
#include "widgets/QNMenu.h"

namespace {

// Shared by the layer and its three buttons, so a change moves them together.
constexpr int kPriority = -135;
constexpr float kButtonY = 60;
constexpr engine::Color kYellowCaption{255, 236, 30};
constexpr engine::Color kBestCaption{255, 0, 0};
constexpr engine::Color kTotalCaption{36, 244, 71};
constexpr engine::Color kBestLine{255, 255, 0};
constexpr engine::Color kLevelColor{255, 0, 204};
constexpr engine::Color kGainColor{18, 255, 0};

// The member pointer says which field receives the label, so one loop can fill five separate
// fields of GameResult.
struct JudgementRow {
    const char* name;
    const char* font;
    engine::Label* GameResult::*value;
};

}  // namespace

engine::Scene* GameResult::scene() {
    return engine::Scene::with(create());
}

GameResult::GameResult() : ModalLayer(kPriority) {}

GameResult::~GameResult() = default;

// Sets up just the cover, the card and the music details. The figures and buttons wait for result,
// because they depend on whether the player died.
bool GameResult::init() {
    if (!ModalLayer::init()) return false;
    setKeysEnabled(true);
    ui::addCover(this, 200);
    const engine::Size window = __winSize;
    background = ui::addSprite(this, "main/resultBG.png", {.at = window.center()});
    const float cardWidth = background->getContentSize().width;
    // Shrinks the card when the window cannot hold it with 80 units to spare. A card of 1200 in a
    // window of 1000 gets 1000 / 1280 = 0.78 and is drawn about 938 wide; its children shrink
    // along with it.
    if (window.width < cardWidth + 80) background->setScale(window.width / (cardWidth + 80));
    initMusicInfo();
    return true;
}

// Stores the flag before building, since both the grade and the button layout read it. Each call
// adds the buttons and labels anew, so it belongs once after init.
void GameResult::result(bool dead) {
    isDead = dead;
    resultShow();
}

// The order matters: the grade feeds the experience preview, the preview feeds addLevel, and
// showReqResultValue comes last, when the labels exist.
void GameResult::resultShow() {
    grade = GameData::getAccuracyGrade(isDead);

    if (__userInfo) {
        const UserInfo& user = *__userInfo;
        // The preview changes this screen's own fields and leaves the user record alone, which is
        // read through a const reference. Without a user record the fields keep the values they
        // already had.
        const LevelFigures preview =
            previewExperience({level, exp, levelStartExp, nextLevelExp, 0}, __musicPlayer.duration, grade,
                              user.EXP_GRADE_POINT_ARR, user.EXP_RANK_UP_VAL, user.EXP_BEGIN_VAL);
        level = preview.level;
        exp = preview.exp;
        levelStartExp = preview.levelStartExp;
        nextLevelExp = preview.nextLevelExp;
        gainedExp = preview.gained;
    }

    addButtons();
    addScore();
    addLevel();
    addJudgementTable();
    showReqResultValue();
}

void GameResult::addButtons() {
    const float w = background->getContentSize().width;
    // Three places counted from the card's right edge. On a card 1000 wide they are 387, 627 and
    // 867: a living player gets main at 627 and retry at 867, a dead one main at 387, retry at 627
    // and revive at 867.
    const float slots[] = {w - 613, w - 373, w - 133};
    const int first = isDead ? 0 : 1;
    const engine::ButtonHandler handler{this, &GameResult::btnClick};

    QNMenu* main = ui::addButton(background,
                                 {.frame = "main/btnType2Blue.png",
                                  .tag = TAG_MAIN,
                                  .priority = kPriority,
                                  .captionKey = "game::result::btnMain"},
                                 {.at = {slots[first], kButtonY}}, handler);
    main->getCaption()->setColor(engine::kWhite);

    QNMenu* retry = ui::addButton(background,
                                  {.frame = "main/btnType2Purple.png",
                                   .tag = TAG_RETRY,
                                   .priority = kPriority,
                                   .captionKey = "game::result::btnRetry"},
                                  {.at = {slots[first + 1], kButtonY}}, handler);
    retry->getCaption()->setColor(kYellowCaption);

    if (!isDead) return;
    QNMenu* revive = ui::addButton(background,
                                   {.frame = "main/btnType2Purple.png",
                                    .tag = TAG_REVIVE,
                                    .priority = kPriority,
                                    .captionKey = "game::result::btnRevive"},
                                   {.at = {slots[2], kButtonY}}, handler);
    revive->getCaption()->setColor(kYellowCaption);
    const engine::Point centre = revive->getContentSize().center();
    // The caption moves 30 to the right of the middle to make room for the icon, which stands 60
    // to the left.
    revive->setStringPosition({centre.x + 30, centre.y});
    ui::addSprite(revive, "icon/menu/iconFreeCharge.png", {.at = {centre.x - 60, centre.y}, .z = 3});
}

void GameResult::addScore() {
    const engine::Size card = background->getContentSize();
    const float cx = card.width / 2, cy = card.height / 2;

    // Made as "0" and kept in scoreLabel, so the figure can be replaced later without building the
    // label again.
    auto* score = engine::BitmapLabel::create("0", "fonts/bmWhite.fnt");
    scoreLabel = ui::add(background, score, {.at = {cx, cy + 116}, .scale = 0.6f});

    const char* captionKey = __gameInfo.isNewRecord ? "game::result::txtBestScore" : "game::result::txtTotalScore";
    ui::addLabel(background, captionKey, {.at = {cx, cy + 172}, .z = 2},
                 __gameInfo.isNewRecord ? kBestCaption : kTotalCaption);

    // Without an earlier best score the text stays empty; the label is still made but shows
    // nothing.
    std::string bestLine;
    if (previousBest) {
        bestLine = Common::lang("musicList::txtBestScore") + " : " + CommonFunc::int2comma(*previousBest);
    }
    auto* best = engine::Label::create(bestLine, kRobotoMedium, 20);
    best->setColor(kBestLine);
    ui::add(background, best, {.at = {cx, cy + 70}, .z = 3});
}

// Prints the fields that resultShow has just updated, so it shows the level after the gained
// experience.
void GameResult::addLevel() {
    const engine::Size card = background->getContentSize();
    const float cx = card.width / 2, cy = card.height / 2;

    levelLabel =
        ui::addText(background, "Lv." + std::to_string(level), 30,
                    {.at = {cx + 60, cy - 120}, .anchor = ui::kLeftAnchor, .z = 2}, kLevelColor, kRobotoMedium);
    engine::Sprite* bar = ui::addPicture(background, "images/png2/resultExpBG.png",
                                         {.at = {cx + 60, cy - 145}, .anchor = ui::kLeftAnchor, .z = 2});
    ui::addText(background, "EXP", 20, {.at = {cx + 60, cy - 160}, .anchor = ui::kLeftAnchor, .z = 2}, engine::kWhite,
                kRobotoMedium);
    // The bar is anchored at its left edge, so its x plus its scaled width is its right end: x
    // 500, width 400 and scale 0.5 give 700. The progress and the gain are right-aligned to that
    // point.
    const float barEnd = bar->getPosition().x + bar->getContentSize().width * bar->getScaleX();
    // The user record's figures are the server's: a difference beyond an int stops at its end.
    const int intoLevel = engine::subtractSaturated(exp, levelStartExp);
    // Progress is counted within the level, not from zero: exp 250 in a level from 200 to 300
    // reads "50/100".
    const int levelSpan = engine::subtractSaturated(nextLevelExp, levelStartExp);
    expLabel =
        ui::addText(background, formatText("%d/%d", intoLevel, levelSpan), 20,
                    {.at = {barEnd, cy - 160}, .anchor = ui::kRightAnchor, .z = 2}, engine::kWhite, kRobotoMedium);
    ui::addText(background, "+" + std::to_string(gainedExp), 23,
                {.at = {barEnd, cy - 125}, .anchor = ui::kRightAnchor, .z = 2}, kGainColor, kRobotoMedium);
}

void GameResult::addJudgementTable() {
    const engine::Size card = background->getContentSize();
    judgementPanel = engine::Sprite::create();
    // The panel has the card's size and is anchored at its left middle, so positions inside it
    // match the card's own coordinates.
    judgementPanel->setContentSize(card);
    ui::add(background, judgementPanel, {.at = {0, card.height / 2}, .anchor = {0, 0.5f}});

    static constexpr JudgementRow rows[] = {
        {"PERFECT", "fonts/bmPerfect.fnt", &GameResult::perfectLabel},
        {"GREAT", "fonts/bmGreat.fnt", &GameResult::greatLabel},
        {"GOOD", "fonts/bmGood.fnt", &GameResult::goodLabel},
        {"MISS", "fonts/bmMiss.fnt", &GameResult::missLabel},
        {"MAX COMBO", "fonts/bmCombo.fnt", &GameResult::maxComboLabel},
    };
    // The first row begins at half the card's height and each next one lies 46 lower: on a card
    // 600 high, y runs 300, 254, 208, 162, 116.
    float y = card.height / 2;
    for (const JudgementRow& row : rows) {
        ui::add(judgementPanel, engine::BitmapLabel::create(row.name, row.font),
                {.at = {30, y + 27}, .anchor = ui::kLeftAnchor, .scale = 0.33f, .z = 2});
        engine::Label* value = engine::Label::create("0", kRobotoLight, 37);
        // Stores the new label in the field named by the row. The values start at "0" and are
        // right-aligned at 370, so longer numbers grow to the left.
        this->*row.value = ui::add(judgementPanel, value, {.at = {370, y + 32}, .anchor = ui::kRightAnchor, .z = 2});
        y -= 46;
    }
}

// Once the screen is closed, further presses are dropped, so the delegate hears of one choice at
// most.
void GameResult::btnClick(engine::Node* sender) {
    if (!sender || closed) return;
    switch (sender->getTag()) {
        case TAG_MAIN:
        case TAG_RETRY:
        case TAG_REVIVE:
            // The delegate is told before close, because close takes this layer, and with it the
            // sender, out of the scene.
            if (delegate) delegate->btnClick(sender);
            close();
            break;
        case TAG_CANCEL:
        case TAG_CLOSE:
            // Cancel and close lead back to the music list. The view and play state are set first,
            // so the delegate already finds them when it receives what looks like a press of the
            // main button.
            __gameInfo.currentView = VIEW_MUSIC_LIST;
            __gameInfo.playState = PlayState::None;
            if (delegate) delegate->btnClick(Common::setBtnTag(TAG_MAIN));
            close();
            break;
        default: break;
    }
}

// The flag goes up before the delegate is called, so a call that comes back here returns at once.
// The removal stands last because it can end this object's life; no member may be used after it.
void GameResult::close() {
    if (closed) return;
    closed = true;
    if (delegate) delegate->setPopupLayerStatus(false);
    removeFromParent();
}

// The back key counts as cancel, but not while another popup is open or something is loading.
void GameResult::keyBackClicked() {
    if (popupLayerStatus || loadingStatus || closed) return;
    btnClick(Common::setBtnTag(TAG_CANCEL));
}

// Clears the delegate's popup status, as close does, but without setting the closed flag or
// removing the layer.
void GameResult::onDismissed() {
    if (delegate) delegate->setPopupLayerStatus(false);
}
