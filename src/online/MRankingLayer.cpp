/*
 * Builds the rankings popup from the shared user data and sends invitations to friends. On
 * opening, the people in the user's maps are filtered and copied into one list of rows per tab;
 * switching tabs only selects another list and lays out the table anew. The table then asks this
 * class for its cells, which call back when a single person is invited. Ticks live in the shared
 * inviteCheckMap, written here and by the cells. An invitation goes to the native side first, and
 * a successful answer is reported to the server. init must run before show, which decides what is
 * visible.
 */
#include "online/MRankingLayer.h"

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/ExchangeSort.h"
#include "common/Format.h"
#include "common/NativeCall.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "online/ServerRequest.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"

using namespace engine;

namespace {

// Names the native call and is compared with the "callname" of the answer, so both uses must stay
// the same.
constexpr char kInviteCall[] = "FB_requestInvite";
constexpr int kNodeTag = 301;
// Limits the two ranking tabs. The list of people to invite has no limit.
constexpr std::size_t kMostRankingRows = 50;
constexpr float kTableBottom = 0;
constexpr float kBarHeight = 100;

struct TabButton {
    RankingTab tab;
    const char* captionKey;
};
// The order here is the order on screen, from left to right. Each tab's value is also its button's
// tag, which btnClick hands to show.
constexpr TabButton kTabs[] = {{tabTopRanking, "ranking::tabTopRanking"},
                               {tabFriendsRanking, "ranking::tabFriendsRanking"},
                               {tabInviteFriends, "ranking::tabInviteFriends"}};

std::string inviteText(const std::string& key) {
    return formatText(Common::lang(key), __userInfo->facebookInfo.user_name);
}

/// "social id|user id" for each invited person, joined by ",".
std::string invitedList(const std::string& ids) {
    // With "11,22", where only 11 is in the friend map and has the user id "a", the result is
    // "11|a,22|". An unknown person keeps the bar with nothing after it, so each entry still has
    // two parts.
    std::string list;
    for (const std::string& id : CommonFunc::split3(ids, ",", false)) {
        const auto& friends = __userInfo->friendMap;
        const auto found = friends.find(id);
        list += (list.empty() ? "" : ",") + id + '|' + (found == friends.end() ? "" : found->second.user_id);
    }
    return list;
}

}  // namespace

// The order matters: the background gives the size that the later parts are placed by, the rows
// and the current tab are set before the table that reads them, and the table exists before
// initData reloads it. No tab is laid out here; the caller follows up with show.
bool MRankingLayer::init() {
    if (!Layer::init()) return false;
    setKeysEnabled(true);
    enableTouch(TouchMode::Swallowing, TouchPriority::kRanking);
    setTag(kNodeTag);
    currentTab = tabTopRanking;
    rows.clear();

    ui::addCover(this);
    const Size window = Director::shared().getWinSize();
    background = ui::addSprite(this, "main/rankingBG.png", {{window.width / 2, window.height / 2 - 40}});
    size = background->getContentSize();

    table = TableView::create(this, {size.width, size.height - kTableBottom}, ScrollDirection::Vertical);
    table->setPosition({0, kTableBottom});
    table->setTouchPriority(TouchPriority::kRanking);
    background->addChild(table, 2);

    addLoginOffer();
    addInviteBar();
    initData();
    initBtn();
    addCloseButton();
    return true;
}

// Both parts stay hidden until show finds the invite tab open without a Facebook id. A press
// reaches the popup's opener through btnClick and btnAlertClick.
void MRankingLayer::addLoginOffer() {
    loginButton = ui::addButton(background,
                                {.frame = "main/btnBlue.png",
                                 .tag = TAG_LOGOUT_GUEST,
                                 .priority = TouchPriority::kRankingLogin,
                                 .captionKey = "ranking::btnFacebookLogin",
                                 .captionShadow = true},
                                {{size.width / 2, size.height / 2 + 150}}, {this, &MRankingLayer::btnClick});
    loginButton->setType(PressStyle::Picture);
    loginButton->setAllowScroll(true);
    loginButton->setVisible(false);

    const std::string key = "ranking::txtInviteFriendsCondMsg";
    conditionLabel = QNLabel::create(Common::lang(key), Common::size(key), kDefaultFont, false);
    conditionLabel->setPosition({size.width / 2, size.height / 2 + 80});
    conditionLabel->setVisible(false);
    background->addChild(conditionLabel, 2);
}

// The strip lies over the table's lower edge, in a higher layer. show makes it visible only on the
// invite tab and lifts the table clear of it.
void MRankingLayer::addInviteBar() {
    inviteBar = Layer::create();
    inviteBar->setContentSize({size.width, kBarHeight});
    inviteBar->setPosition({0, kTableBottom});
    background->addChild(inviteBar, 3);

    QNMenu* tickBox = QNMenu::createSpriteCache("main/rankingCheckBG.png", {this, &MRankingLayer::btnClickAllCheck});
    tickBox->setBtnPriority(TouchPriority::kRanking);
    tickBox->setAllowScroll(true);
    ui::add(inviteBar, tickBox, {{50, 50}});
    allCheckMark = ui::addSprite(inviteBar, "main/mCheck.png", {{50, 50}});
    allCheckMark->setVisible(allTicked);

    const std::string key = "ranking::btnAllSelect";
    QNLabel* caption = QNLabel::create(Common::lang(key), Common::size(key), kDefaultFont, true);
    caption->setAnchorPoint(ui::kLeftAnchor);
    caption->setPosition({100, kBarHeight / 2});
    inviteBar->addChild(caption, 2);

    QNMenu* send = ui::addButton(inviteBar,
                                 {.frame = "main/rankingBtnSelectSend.png",
                                  .tag = TAG_INVITE_SELECTED,
                                  .priority = TouchPriority::kRanking,
                                  .captionKey = "ranking::btnInviteSelectedFriends"},
                                 {{size.width - 80, kBarHeight / 2}}, {this, &MRankingLayer::btnClick});
    send->setType(PressStyle::Picture);
    send->setAllowScroll(true);
}

// Lays the tabs side by side with gaps of 2: buttons 200 wide would start at 0, 202 and 404. They
// are kept by tab, so that show can change their pictures.
void MRankingLayer::initBtn() {
    float x = 0;
    for (const auto& [tab, captionKey] : kTabs) {
        QNMenu* button = ui::addButton(background,
                                       {.frame = "main/rankingTabOff.png",
                                        .tag = tab,
                                        .priority = TouchPriority::kRanking,
                                        .captionKey = captionKey,
                                        .captionShadow = true},
                                       {{x, size.height}, ui::kCornerAnchor}, {this, &MRankingLayer::btnClick});
        const Size buttonSize = button->getContentSize();
        button->setStringPosition(buttonSize.center());
        tabButtons[tab] = button;
        x += buttonSize.width + 2;
    }
}

void MRankingLayer::addCloseButton() {
    QNMenu* close =
        ui::addCloseButton(background, TAG_CLOSE, TouchPriority::kRanking, {this, &MRankingLayer::btnClick}, 3);
    close->setPosition({size.width + 60, size.height + 60});
    close->setAllowScroll(true);
}

// The fillers append to their lists, so the old rows must go first. The table is reloaded once,
// after all three lists are complete.
void MRankingLayer::initData() {
    rows.clear();
    initFriendData(__userInfo->rankTotalMap, tabTopRanking);
    initFriendData(__userInfo->friendMap, tabFriendsRanking);
    initDataInvite();
    table->reloadData();
}

// Builds one ranking from a map of people: those without a Facebook id are dropped, the rest are
// sorted by falling score, and the first 50 are numbered from 1. Equal scores still get different
// places: 900, 900 and 500 become 1, 2 and 3. A user placed below the limit has no row.
void MRankingLayer::initFriendData(const std::map<std::string, PeopleInfo>& people, RankingTab tab) {
    const UserInfo& user = *__userInfo;
    std::vector<PeopleInfo> ranking;
    for (const auto& [key, entry] : people) {
        if (entry.facebook_id.empty()) continue;
        PeopleInfo row = entry;
        // The user's own entry in the map may lag behind, so its level, photo and score are taken
        // from the user's data. Only the copy changes, not the shared map. This must precede the
        // sort, which goes by that score.
        if (row.me || row.user_idx == user.user_idx) {
            row.rankLevel = user.rankLevel;
            row.user_photo = user.userPhoto;
            row.user_name = Common::lang("ranking::me");
            row.isFriend = true;
            row.me = true;
            row.type = "me";
            row.user_id = user.user_id;
            row.totalScore = user.totalScore;
        }
        ranking.push_back(std::move(row));
    }
    // The sort covers everyone before the cut below, otherwise the 50 rows would be the first in
    // the map and not the best.
    exchangeSort(ranking, [](const PeopleInfo& a, const PeopleInfo& b) { return a.totalScore > b.totalScore; });

    std::vector<PeopleInfo>& shown = rows[tab];
    for (std::size_t place = 0; place < ranking.size() && place < kMostRankingRows; ++place) {
        ranking[place].rank = static_cast<int>(place) + 1;
        shown.push_back(ranking[place]);
    }
}

// Rebuilds the rows to invite together with their ticks. Clearing the ticks first matters because
// btnClick sends each ticked id in the map, whether or not it has a row.
void MRankingLayer::initDataInvite() {
    UserInfo& user = *__userInfo;
    user.inviteCheckMap.clear();
    std::vector<PeopleInfo>& shown = rows[tabInviteFriends];
    for (const auto& [key, entry] : user.invitableFriendMap) {
        if (entry.facebook_id.empty() || entry.user_name.empty()) continue;
        // Being in the friend map is not enough to be left out: an entry whose isFriend is false
        // can still be invited.
        if (const auto known = user.friendMap.find(entry.facebook_id);
            known != user.friendMap.end() && known->second.isFriend) {
            continue;
        }
        PeopleInfo person = entry;
        person.rankLevel = 0;
        person.totalScore = 0;
        person.isFriend = false;
        person.type = "invite";
        // Follows the strip's tick box, which starts ticked, so at first everybody listed is
        // selected.
        user.inviteCheckMap[person.facebook_id] = allTicked;
        shown.push_back(std::move(person));
    }
}

// Hides all that belongs to the invite tab and gives the table its full height, then puts back
// what the chosen tab needs. Any tab can thus follow any other.
void MRankingLayer::show(int tab) {
    setVisible(true);
    currentTab = tab;
    inviteBar->setVisible(false);
    loginButton->setVisible(false);
    conditionLabel->setVisible(false);
    table->setViewSize({size.width, size.height - kTableBottom});
    table->setPosition({0, kTableBottom});

    for (const auto& [buttonTab, button] : tabButtons) {
        const char* frame = buttonTab == tab ? "main/rankingTabOn.png" : "main/rankingTabOff.png";
        button->getItem()->setNormalImage(Sprite::fromFrame(frame));
        button->getItem()->setSelectedImage(Sprite::fromFrame(frame));
    }
    if (tab == tabInviteFriends) {
        // Without a Facebook id the login offer takes the place of the strip.
        if (__userInfo->facebookInfo.facebook_id.empty()) {
            loginButton->setVisible(true);
            conditionLabel->setVisible(true);
        } else {
            inviteBar->setVisible(true);
            // The height shrinks by as much as the table rises, so its upper edge stays put. With
            // a height of 600, the view goes from 600 at 0 to 500 at 100.
            table->setViewSize({size.width, size.height - (kTableBottom + kBarHeight)});
            table->setPosition({0, kTableBottom + kBarHeight});
        }
    }
    // Must follow the change of currentTab and of the view's size, since the reload asks for cells
    // by both.
    table->reloadData();
}

// Serves the tabs, the strip's send button, the login offer and the close button, told apart by
// tag. A tab's tag is its RankingTab value, so new tags must not collide with those.
void MRankingLayer::btnClick(Node* button) {
    const int tag = button->getTag();
    log("tag {}", tag);
    Common::effectClick(tag, button);
    switch (tag) {
        case TAG_CLOSE:
            // Has to come before the removal, because onExit clears the delegate.
            if (delegate) delegate->showAdmob();
            removeFromParent();
            break;
        case tabTopRanking:
        case tabFriendsRanking:
        case tabInviteFriends: show(tag); break;
        case TAG_INVITE_SELECTED: {
            std::string ids;
            for (const auto& [id, ticked] : __userInfo->inviteCheckMap) {
                // The comma goes before each id but the first, so ticked ids 11 and 33 give
                // "11,33".
                if (ticked) ids += (ids.empty() ? "" : ",") + id;
            }
            requestInvite("ranking::request::invite", ids);
            break;
        }
        case TAG_LOGOUT_GUEST:
            if (delegate) delegate->btnAlertClick(button);
            break;
        default: break;
    }
}

// Sets every person's tick to the new state, overriding single choices. The map must change before
// the reload, as the cells read their ticks from it.
void MRankingLayer::btnClickAllCheck(Node* /*button*/) {
    allTicked = !allTicked;
    allCheckMark->setVisible(allTicked);
    for (auto& [id, ticked] : __userInfo->inviteCheckMap) ticked = allTicked;
    // The scroll position is saved and put back around the reload, so the list stays where the
    // user was.
    const Point offset = table->getContentOffset();
    table->reloadData();
    table->setContentOffset(offset);
}

// Invites this one person, whatever the ticks say.
void MRankingLayer::btnCellClick(const PeopleInfo& person) {
    requestInvite("ranking::request::invite2", person.facebook_id);
}

// Sends one id or a comma-separated list alike. The outcome arrives later in responseCallback.
void MRankingLayer::requestInvite(const std::string& textKey, const std::string& ids) {
    NativeCall::callMap(kInviteCall, {{"msg", inviteText(textKey)}, {"facebook_id", ids}, {"type", "invite"}},
                        {this, &MRankingLayer::responseCallback});
}

void MRankingLayer::responseCallback(const Dictionary* answer) {
    if (!answer) return;
    // Both must match: the call has succeeded and it is the invitation that is being answered.
    // Otherwise the reason is logged and the server hears nothing.
    if (answer->getString("result") != "success" || answer->getString("callname") != kInviteCall) {
        log("MRankingLayer::responseCallback : {}, {}", answer->getString("result"), answer->getString("reason"));
        return;
    }
    // The ids come from the answer's "msg" and not from the ticks, which may have changed in the
    // meantime.
    ServerRequest::getShared()->reportFacebookFriendInvite(invitedList(answer->getString("msg")),
                                                           {this, &MRankingLayer::responseInvite});
}

void MRankingLayer::reportFacebookFriendWingAllow() {
    ServerRequest::getShared()->reportFacebookFriendWingAllow();
}

bool MRankingLayer::touchBegan(const Touch& touch) {
    Common::notiTouchScreen(touch.location);
    return true;
}

// Closes through btnClick with the close button's tag, so the back key notifies the opener just as
// the button does.
void MRankingLayer::keyBackClicked() {
    if (isPopupOpen || isLoading) return;
    btnClick(Common::setBtnTag(TAG_CLOSE));
}

void MRankingLayer::keyMenuClicked() {
    log("MRankingLayer::keyMenuClicked");
}

const std::vector<PeopleInfo>& MRankingLayer::rowsOf(int tab) const {
    // Gives an unknown tab an empty list that outlives the call, since the result is a reference.
    static const std::vector<PeopleInfo> none;
    const auto found = rows.find(tab);
    return found == rows.end() ? none : found->second;
}

int MRankingLayer::numberOfCellsInTableView(TableView* /*view*/) {
    const auto found = rows.find(currentTab);
    return found == rows.end() ? 0 : static_cast<int>(found->second.size());
}

Size MRankingLayer::tableCellSizeForIndex(TableView* /*view*/, int /*index*/) {
    return {size.width, MRankingLayerCell::kHeight};
}

// Reuses a cell that has scrolled away when there is one. Its old children must go first, as
// dataInit adds a full new set. The delegate is set only on creation and stays with the cell.
TableCell* MRankingLayer::tableCellAtIndex(TableView* view, int index) {
    auto* cell = static_cast<MRankingLayerCell*>(view->dequeueCell());
    if (cell) {
        cell->removeAllChildren();
    } else {
        cell = MRankingLayerCell::create();
        cell->delegate = this;
    }
    // The index lies within the list because numberOfCellsInTableView counts the same one.
    cell->dataInit(currentTab, index, size.width, rows[currentTab][index]);
    return cell;
}

void MRankingLayer::onExit() {
    // Whatever still holds the popup, its opener must hear at once that it has gone.
    if (delegate) delegate->setPopupLayerStatus(false);
    // Cuts the link once the notice is out: button handlers that run later find null and skip the
    // opener. A popup shown again needs its delegate set anew.
    delegate = nullptr;
    Layer::onExit();
}
