/*
 * Checks what the ranking popup and its rows make of the shared __userInfo, and what they tell the
 * hub, the host and the server. The maps in __userInfo have to be filled before the popup opens,
 * since the rows are built from them. The invite tests add a Facebook identity and a server that
 * receives the report of sent invitations. The row tests do without the popup and put single cells
 * into the scene.
 */
#include <gmock/gmock.h>
#include <json/reader.h>

#include "app/Globals.h"
#include "app/Tags.h"
#include "common/Common.h"
#include "online/MRankingLayer.h"
#include "support/base/ScriptedServer.h"
#include "support/online/OnlineWorld.h"
#include "widgets/QNMenu.h"

namespace {

using support::OnlineWorld;
using support::ScriptedServer;
using testing::ElementsAre;

// The callbacks share one list, so a test can check their order as well as their number, such as
// the ad coming before the closing of the popup.
struct HubDouble : MRankingLayerDelegate {
    std::vector<std::string> events;
    void setPopupLayerStatus(bool open) override { events.push_back(open ? "popup open" : "popup closed"); }
    void btnAlertClick(engine::Node* button) override { events.push_back("alert " + std::to_string(button->getTag())); }
    void showAdmob() override { events.push_back("admob"); }
};

// The two ids differ on purpose, so a mix-up shows: person("A", 5) has user_id "u-A", facebook_id
// "A" and, with no name given, the name "A".
PeopleInfo person(const std::string& id, int total, const std::string& name = "") {
    return {.user_id = "u-" + id, .facebook_id = id, .user_name = name.empty() ? id : name, .totalScore = total};
}

// Keeps the order of the rows and reads facebook_id, so the expected lists hold the plain ids
// without the "u-" prefix.
std::vector<std::string> ids(const std::vector<PeopleInfo>& rows) {
    std::vector<std::string> found;
    for (const PeopleInfo& row : rows) found.push_back(row.facebook_id);
    return found;
}

class RankingTest : public testing::Test {
protected:
    // The index 42 is what a ranking entry must carry to count as the user's own, and 777 is the
    // total that row must then show.
    RankingTest() {
        UserInfo& user = *__userInfo;
        user.user_id = "u-me";
        user.user_idx = 42;
        user.totalScore = 777;
        user.rankLevel = 3;
    }

    // The tab is chosen before the popup enters the scene. The popup member keeps a reference, so
    // the rows can be read afterwards.
    MRankingLayer* open(int tab = tabTopRanking) {
        popup = MRankingLayer::create();
        popup->delegate = &hub;
        popup->show(tab);
        popup->setTag(TAG_RANKING_LAYER);
        world.driver.show(popup);
        world.driver.run(0.1);
        return popup;
    }

    HubDouble hub;  // Outlives the scene, which tells it of the popup's end.
    OnlineWorld world;
    engine::Ref<MRankingLayer> popup;
};

TEST_F(RankingTest, RankingsKeepTheFiftyHighestWithTheUserAsTheirOwnRow) {
    UserInfo& user = *__userInfo;
    // Totals run from 0 for p00 to 590 for p59, in steps of ten.
    for (int i = 0; i < 60; ++i)
        user.rankTotalMap[fmt::format("k{:02d}", i)] = person(fmt::format("p{:02d}", i), i * 10);
    // Has the highest total by far but neither a Facebook id nor a name, and must not take a
    // place.
    user.rankTotalMap["nobody"] = person("", 100000);
    // This entry came with 590 points and a name from the server. As its index matches the user's,
    // the row shows the user's current 777 and "You" instead.
    PeopleInfo& own = user.rankTotalMap["k59"];
    own.user_idx = 42;
    own.user_name = "server name";

    open();
    const auto& rows = popup->rowsOf(tabTopRanking);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows.front().rank, 1);
    EXPECT_EQ(rows.back().rank, 50);
    EXPECT_TRUE(rows.front().me);
    EXPECT_EQ(rows.front().totalScore, 777);
    EXPECT_EQ(rows.front().user_name, "You");
    EXPECT_EQ(rows.front().type, "me");
    // With the user in first place, 49 rows remain: p58 with 580 down to p10 with 100. The ten
    // lowest entries fall out.
    EXPECT_EQ(rows[1].totalScore, 580);
    EXPECT_EQ(rows.back().totalScore, 100);
    EXPECT_EQ(popup->numberOfCellsInTableView(nullptr), 50);
    world.driver.keepShot("ranking-top");
}

TEST_F(RankingTest, EqualTotalsEndInTheExchangeOrder) {
    UserInfo& user = *__userInfo;
    user.friendMap = {{"A", person("A", 5)}, {"B", person("B", 5)},  {"C", person("C", 3)},
                      {"D", person("D", 5)}, {"E", person("E", -2)}, {"F", person("F", 0)}};
    open(tabFriendsRanking);
    const auto& rows = popup->rowsOf(tabFriendsRanking);
    // A stable sort would start with A, B, D. This order comes from taking each slot i in turn,
    // going over the slots j from 0 and swapping whenever i holds the greater total; the three
    // fives then end as B, A, D. Replacing the sort changes the order of ties and breaks this
    // line.
    EXPECT_THAT(ids(rows), ElementsAre("B", "A", "D", "C", "F", "E"));
    // C is fourth, not second, because the three equal totals before it use up three places. Zero
    // and negative totals keep their rows too.
    EXPECT_EQ(rows[3].rank, 4);
    EXPECT_EQ(popup->numberOfCellsInTableView(nullptr), 6);
    world.driver.keepShot("ranking-friends");
}

TEST_F(RankingTest, RowsShowTheNameTheSocialNetworkGaveAFriend) {
    UserInfo& user = *__userInfo;
    user.friendMap["fb-ann"] = {.facebook_id = "fb-ann", .user_name = "Ann Social", .isFriend = true};
    // This friend has no name, so the row has to fall back to the name in the ranking.
    user.friendMap["fb-blank"] = {.facebook_id = "fb-blank"};
    PeopleInfo ann = person("u-ann", 50, "ann ranked");
    // The link to the friend's entry is friendFacebookId, not the row's own facebook_id, which is
    // "u-ann" here. Cid has no link and keeps the ranked name.
    ann.friendFacebookId = "fb-ann";
    PeopleInfo blank = person("u-blank", 40, "Blank Ranked");
    blank.friendFacebookId = "fb-blank";
    user.rankTotalMap = {{"u-ann", ann}, {"u-blank", blank}, {"u-cid", person("u-cid", 30, "Cid")}};
    open();
    EXPECT_NE(world.driver.findByText("Ann Social"), nullptr);
    EXPECT_EQ(world.driver.findByText("ann ranked"), nullptr);
    EXPECT_NE(world.driver.findByText("Blank Ranked"), nullptr);
    EXPECT_NE(world.driver.findByText("Cid"), nullptr);
    EXPECT_NE(world.driver.findByText("Lv.1"), nullptr);
}

TEST_F(RankingTest, TheInviteTabOffersALoginWithoutASocialIdentity) {
    open(tabInviteFriends);
    EXPECT_NE(world.driver.findButton(TAG_LOGOUT_GUEST), nullptr);
    EXPECT_EQ(world.driver.findButton(MRankingLayer::TAG_INVITE_SELECTED), nullptr);
    world.driver.tapButton(TAG_LOGOUT_GUEST);
    // The tap is passed on to the hub with the button itself, and the number is that button's tag.
    EXPECT_THAT(hub.events, ElementsAre("alert 30141"));
}

class InviteTest : public RankingTest {
protected:
    InviteTest() {
        UserInfo& user = *__userInfo;
        user.facebookInfo = {.facebook_id = "fb-me", .user_name = "Mia"};
        // Only i1 and i2 may be offered: i3 has no name, and f1 is already a friend.
        user.invitableFriendMap = {{"i1", person("i1", 0, "Ivy")},
                                   {"i2", person("i2", 0, "Ike")},
                                   {"i3", {.facebook_id = "i3"}},
                                   {"f1", person("f1", 0, "Fay")}};
        user.friendMap["f1"] = {.facebook_id = "f1", .isFriend = true};
        // Being in friendMap is not enough to drop someone from the list. This entry is not marked
        // as a friend, so i2 stays, and its user_id turns up later in the report.
        user.friendMap["i2"] = {.user_id = "u-2", .facebook_id = "i2"};
        web.on("/api/report.html", {.body = OnlineWorld::reply("[]")});
        __settingInfo.serverStatus.api_url_real = web.url("/api");
    }

    ScriptedServer web;
};

TEST_F(InviteTest, InviteesStartTickedAndTheBarTicksThemAll) {
    open(tabInviteFriends);
    EXPECT_THAT(ids(popup->rowsOf(tabInviteFriends)), ElementsAre("i1", "i2"));
    EXPECT_THAT(__userInfo->inviteCheckMap, ElementsAre(std::pair{"i1", true}, std::pair{"i2", true}));
    EXPECT_NE(world.driver.findButton(MRankingLayer::TAG_INVITE_SELECTED), nullptr);
    world.driver.keepShot("ranking-invite");

    // If the bar flipped the ticks one by one, two clicks would leave i1 unticked. Both end up
    // ticked, so it sets the rows to one common value.
    __userInfo->inviteCheckMap["i1"] = false;
    popup->btnClickAllCheck(nullptr);
    popup->btnClickAllCheck(nullptr);
    EXPECT_THAT(__userInfo->inviteCheckMap, ElementsAre(std::pair{"i1", true}, std::pair{"i2", true}));
}

TEST_F(InviteTest, ConfirmedInvitationsAreReportedAndClosingStillTellsTheHub) {
    open(tabInviteFriends);
    __userInfo->inviteCheckMap["i1"] = false;
    // The host confirms i1 as well, although only i2 was ticked, to show that the report follows
    // the host's answer and not the ticks. The comma at the end must not produce a third entry.
    world.host.answer("FB_requestInvite", {{"result", "success"}, {"msg", "i1,i2,"}});
    world.driver.tapButton(MRankingLayer::TAG_INVITE_SELECTED);

    const auto invites = world.host.calls("FB_requestInvite");
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].params.at("facebook_id"), "i2");
    EXPECT_EQ(invites[0].params.at("msg"), "Mia invites you all to play Tamvelo!");
    EXPECT_EQ(invites[0].params.at("type"), "invite");

    ASSERT_TRUE(world.driver.runUntil([&] { return !web.requests().empty(); }, 1));
    Json::Value report;
    Json::Reader().parse(world.requestText(web.requests()[0].body), report);
    EXPECT_EQ(report["procType"], "reportFacebookFriendInvite");
    // Entries are the Facebook id, a bar and the user_id from friendMap. i1 is missing from that
    // map, so nothing follows its bar; the "u-i1" in the invitable map is not used.
    EXPECT_EQ(report["facebook_user_list"], "i1|,i2|u-2");
    EXPECT_EQ(report["user_name"], "Mia");

    world.driver.back();
    world.driver.run(0.1);
    EXPECT_THAT(hub.events, ElementsAre("admob", "popup closed"));
    EXPECT_EQ(world.driver.find<MRankingLayer>(), nullptr);
}

TEST_F(InviteTest, RefusedInvitationsReportNothing) {
    open(tabInviteFriends);
    // An id is given along with the failure, so the result alone must stop the report.
    world.host.answer("FB_requestInvite", {{"result", "failure"}, {"msg", "i1"}});
    world.driver.tapButton(MRankingLayer::TAG_INVITE_SELECTED);
    world.driver.run(0.3);
    EXPECT_TRUE(web.requests().empty());
}

TEST_F(InviteTest, TheBackKeyWaitsWhileThePopupHasOneOfItsOwn) {
    open();
    // Stands for a second popup opened on top of this one. While it is marked open, the back key
    // must not close the ranking beneath it.
    popup->setPopupLayerStatus(true);
    world.driver.back();
    world.driver.run(0.1);
    EXPECT_TRUE(hub.events.empty());
    popup->setPopupLayerStatus(false);
    world.driver.tapButton(TAG_CLOSE);
    world.driver.run(0.1);
    EXPECT_THAT(hub.events, ElementsAre("admob", "popup closed"));
}

}  // namespace

namespace {

class RankingRowTest : public testing::Test {
protected:
    // The data goes in before the cell is shown. No delegate is set, so a test that presses the
    // row's button has to supply one.
    MRankingLayerCell* row(int tab, const PeopleInfo& who) {
        MRankingLayerCell* cell = MRankingLayerCell::create();
        cell->dataInit(tab, 0, 620, who);
        world.driver.show(cell);
        world.driver.step();
        return cell;
    }

    OnlineWorld world;
    ScriptedServer web;
};

TEST_F(RankingRowTest, ThePlaceIsAnIconForTheFirstThreeAndANumberOtherwise) {
    const struct {
        // The cases sit on both sides of the limit between 3 and 4. Zero and negative places must
        // appear as numbers and not ask for an icon.
        int rank;
        bool icon;
    } cases[] = {{1, true}, {3, true}, {4, false}, {0, false}, {-2, false}};
    for (const auto& [rank, icon] : cases) {
        PeopleInfo who = person("p", 5);  // No text of the row holds a digit of a place.
        who.rank = rank;
        who.rankLevel = 9;
        MRankingLayerCell* cell = row(tabTopRanking, who);
        const std::string frame = "icon/rank/rank" + std::to_string(rank) + ".png";
        EXPECT_EQ(world.driver.findByPicture(frame) != nullptr, icon) << rank;
        EXPECT_EQ(world.driver.findByText(std::to_string(rank)) != nullptr, !icon) << rank;
        EXPECT_NE(world.driver.findByText("Lv.9"), nullptr);
        // A cell left in the scene would still be found by the searches of the next case.
        cell->removeFromParent();
        world.driver.step();
    }
}

TEST_F(RankingRowTest, ABeatmapRowShowsItsGradeAndScoreAndHasNoButtons) {
    PeopleInfo who = person("p", 0);
    who.rank = 5;
    who.score = 98765;
    who.grade = "S";
    who.rankLevel = 12;
    row(tabMusicRanking, who);
    EXPECT_NE(world.driver.findByPicture("icon/rank/rankS.png"), nullptr);
    EXPECT_NE(world.driver.findByText("98,765"), nullptr);
    EXPECT_NE(world.driver.findByText("Lv.12"), nullptr);
    EXPECT_EQ(world.driver.find<QNMenu>(), nullptr);

    // There is no picture for this grade, and the row must not try to load one.
    who.grade = "Z";
    row(tabMusicRanking, who);
    EXPECT_TRUE(world.driver.takeMissingAssets().empty());
}

TEST_F(RankingRowTest, APhotoIsFetchedOnlyWhenThereIsOne) {
    web.on("/p/a.png", {.status = 404});
    PeopleInfo who = person("p", 0);
    row(tabFriendsRanking, who);
    EXPECT_NE(world.driver.findByText("Lv.1"), nullptr);
    who.user_photo = web.url("/p/a.png");
    row(tabFriendsRanking, who);
    ASSERT_TRUE(world.driver.runUntil([&] { return !web.requests().empty(); }, 1));
    world.driver.run(0.2);
    // One request for two rows: the row without a photo address asked for nothing, and the failed
    // download was not tried again within this time.
    EXPECT_EQ(web.requests().size(), 1u);
    EXPECT_NE(world.driver.findByPicture("userIcon/01.png"), nullptr);
}

TEST_F(RankingRowTest, AnInviteRowTogglesOnlyItsOwnTick) {
    __userInfo->inviteCheckMap = {{"a", true}, {"b", true}};
    struct Inviter : MRankingLayerCellDelegate {
        std::vector<std::string> invited;
        void btnCellClick(const PeopleInfo& who) override { invited.push_back(who.facebook_id); }
    } inviter;
    MRankingLayerCell* cell = row(tabInviteFriends, person("a", 0, "Ann"));
    cell->delegate = &inviter;
    cell->btnClickCheck(nullptr);
    EXPECT_THAT(__userInfo->inviteCheckMap, ElementsAre(std::pair{"a", false}, std::pair{"b", true}));
    // The tag 7 plays no part in the result: the row reports the person it was given.
    cell->btnClick(Common::setBtnTag(7));
    EXPECT_THAT(inviter.invited, ElementsAre("a"));
    // The inviter is a local and is gone before the fixture's world, which may still hold the
    // cell, so the pointer is cleared here.
    cell->delegate = nullptr;
}

}  // namespace
