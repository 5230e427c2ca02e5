/*
 * Draws one row of a ranking or of the invite list and passes its presses on. dataInit keeps a
 * copy of the person, lays the background and lets the tab choose which parts go on it; the shared
 * helpers then add place, name, score and photo. Cells are reused, so whatever must survive
 * scrolling lives elsewhere: a tick is kept in the user's inviteCheckMap, and the cell only
 * mirrors it.
 */
#include "online/MRankingLayerCell.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"
#include "widgets/RemoteImage.h"

using namespace engine;

namespace {

constexpr float kNameX = 173, kNameY = 72;
constexpr float kScoreY = 33;
// Width of the picture inside its frame. A frame of 82 leaves a border of 1 on each side, one of
// 80 leaves none.
constexpr float kPhotoWidth = 80;
constexpr Color kLevelColor{78, 255, 0};
constexpr Color kPhotoFrameColor{150, 150, 150, 255};

/// The name that the social network gave a friend, when the friend map knows one under one of the keys.
const PeopleInfo* knownFriend(std::initializer_list<const std::string*> keys) {
    // The keys are tried in the order given, and an entry without a Facebook id does not count.
    // The result points into the shared map, so use it at once and do not keep it.
    const auto& friends = __userInfo->friendMap;
    for (const std::string* key : keys) {
        if (key->empty()) continue;
        const auto found = friends.find(*key);
        if (found != friends.end() && !found->second.facebook_id.empty()) return &found->second;
    }
    return nullptr;
}

}  // namespace

void MRankingLayerCell::dataInit(int tab, int index, float width, const PeopleInfo& info) {
    rowIndex = index;
    person = info;
    // The level shown starts at 1. Only the cell's copy is raised.
    if (person.rankLevel < 1) person.rankLevel = 1;
    // On a reused cell the old mark went with the other children, so the pointer must not outlive
    // it. Only the invite row sets it again.
    tickMark = nullptr;

    setVisible(true);
    setContentSize({width, kHeight});
    // Has to exist before the switch, since the parts of each kind of row are attached to it.
    background =
        ui::addSprite(this, person.me ? "main/rankingLine2.png" : "main/rankingLine.png", {{}, ui::kCornerAnchor});
    if (person.me) background->setOpacity(100);

    switch (tab) {
        case tabTopRanking: dataInitTop(); break;
        case tabFriendsRanking: dataInitFriends(); break;
        case tabMusicRanking: dataInitMusic(); break;
        case tabInviteFriends: dataInitInvite(); break;
        default: break;
    }
}

void MRankingLayerCell::dataInitTop() {
    addPlace();
    addScore(person.totalScore, kNameX);
    addPhoto(76, 82);
    // A friend may be listed under either id; friendFacebookId is tried first. If the friend's
    // name is empty, the name in the row is used.
    const PeopleInfo* known = knownFriend({&person.friendFacebookId, &person.facebook_id});
    addNameAndLevel(known && !known->user_name.empty() ? known->user_name : person.user_name);
}

void MRankingLayerCell::dataInitFriends() {
    addPlace();
    addScore(person.totalScore, kNameX);
    addPhoto(76, 82);
    const PeopleInfo* known = knownFriend({&person.facebook_id});
    addNameAndLevel(known && !known->user_name.empty() ? known->user_name : person.user_name);
}

void MRankingLayerCell::dataInitMusic() {
    addPlace();
    float scoreX = kNameX;
    const std::string gradeFrame = "icon/rank/rank" + person.grade + ".png";
    // A grade without a picture is left out rather than reported.
    if (spriteFrames::find(gradeFrame)) {
        Sprite* grade = ui::addSprite(background, gradeFrame, {{171, 31}, ui::kLeftAnchor, 0.4f, 2});
        // The content size ignores the scale, so it is applied here as well. A picture 100 wide
        // puts the score at 171 + 40 + 7 = 218; without a grade it stays at kNameX.
        scoreX = 171 + grade->getContentSize().width * 0.4f + 7;
    }
    addScore(person.score, scoreX);
    addPhoto(72, 80);
    const PeopleInfo* known = knownFriend({&person.facebook_id});
    addNameAndLevel(known && !known->user_name.empty() ? known->user_name : person.user_name);
}

void MRankingLayerCell::dataInitInvite() {
    ui::addText(background, person.user_name, 25, {{210, 50}, ui::kLeftAnchor});

    QNMenu* tick = QNMenu::createSpriteCache("main/rankingCheckBG.png", {this, &MRankingLayerCell::btnClickCheck});
    tick->setBtnPriority(TouchPriority::kRanking);
    tick->setAllowScroll(true);
    ui::add(background, tick, {{50, 50}});

    // Added after the tick box at the same spot, so that it shows on top of it.
    tickMark = ui::addSprite(background, "main/mCheck.png", {{50, 50}});
    const auto& ticks = __userInfo->inviteCheckMap;
    // Looked up with find, so that merely drawing a row adds no entry to the map. A person without
    // an entry appears unticked.
    const auto ticked = ticks.find(person.facebook_id);
    tickMark->setVisible(ticked != ticks.end() && ticked->second);

    QNMenu* invite = QNMenu::createSpriteCache("main/rankingBtnSend.png", {this, &MRankingLayerCell::btnClick});
    invite->setString(Common::lang("ranking::btnInvite"), Common::size("ranking::btnInvite"), "", false);
    invite->setBtnPriority(TouchPriority::kRanking);
    invite->setAllowScroll(true);
    ui::add(background, invite, {{background->getContentSize().width - 80, 50}});

    addPhoto(100, 82);
}

void MRankingLayerCell::addPlace() {
    const Point at{37, background->getContentSize().height / 2};
    // The first three places get a picture, the others their number: 3 loads
    // "icon/rank/rank3.png", 4 is written out.
    if (person.rank >= 1 && person.rank <= 3) {
        ui::addSprite(background, "icon/rank/rank" + std::to_string(person.rank) + ".png", {at, kCenterAnchor, 0.8f});
        return;
    }
    QNLabel* place = QNLabel::create(std::to_string(person.rank), 30, kRobotoMedium, false);
    place->setPosition(at);
    background->addChild(place);
}

// The user's own row ignores `name` and shows the row's own text in larger type. The level follows
// 10 units after the name, so a name 120 wide puts it at 173 + 120 + 10 = 303.
void MRankingLayerCell::addNameAndLevel(const std::string& name) {
    QNLabel2* label = ui::addText(background, person.me ? person.user_name : name, person.me ? 30 : 22,
                                  {{kNameX, kNameY}, ui::kLeftAnchor, 1, 2});
    ui::addText(background, "Lv." + std::to_string(person.rankLevel), 18,
                {{kNameX + label->getContentSize().width + 10, kNameY}, ui::kLeftAnchor, 1, 2}, kLevelColor);
}

void MRankingLayerCell::addScore(int score, float x) {
    BitmapLabel* label = BitmapLabel::create(CommonFunc::long2comma(score), "fonts/bmYellow.fnt");
    ui::add(background, label, {{x, kScoreY}, ui::kLeftAnchor, 0.7f, 2});
}

void MRankingLayerCell::addPhoto(float x, float side) {
    ColorLayer* frame = ColorLayer::create(kPhotoFrameColor, {side, side});
    frame->setPosition({x, 9.5f});
    background->addChild(frame);

    Sprite* placeholder = ui::addSprite(frame, "userIcon/01.png", {{side / 2, side / 2}});
    // Fits the placeholder to the photo's width: 160 wide gives the scale 0.5. The check avoids a
    // division by zero.
    if (const float width = placeholder->getContentSize().width; width > 0) placeholder->setScale(kPhotoWidth / width);

    // Without a photo address the placeholder simply stays.
    if (person.user_photo.empty()) return;
    RemoteImage::create()->requestImage(rowIndex, frame, person.user_photo, kPhotoWidth,
                                        "rank_" + person.facebook_id + Common::getProfileImageName(person.user_photo));
}

void MRankingLayerCell::btnClickCheck(Node* /*button*/) {
    log("btnClickCheck");
    // A person without an entry gets one that starts as false, so the first press ticks it. The
    // reference writes straight into the shared map, where the send button finds the choice.
    bool& ticked = __userInfo->inviteCheckMap[person.facebook_id];
    ticked = !ticked;
    if (tickMark) tickMark->setVisible(ticked);
}

// Hands over the cell's own copy of the person. Without a delegate the press has only its click
// effect and the log entry.
void MRankingLayerCell::btnClick(Node* button) {
    const int tag = button->getTag();
    Common::effectClick(tag, button);
    log("tag : {}", tag);
    if (delegate) delegate->btnCellClick(person);
}
