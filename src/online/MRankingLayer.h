// The rankings popup: all players, the user's friends, and the friends who can be invited.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "online/MRankingLayerCell.h"

class QNLabel;
class QNMenu;
struct ServerResult;

class MRankingLayerDelegate {
public:
    virtual ~MRankingLayerDelegate() = default;

    /// With false, once the popup has left the scene.
    virtual void setPopupLayerStatus(bool /*open*/) {}
    virtual void btnClick(engine::Node* /*button*/) {}
    /// The login button of the invite tab, whose tag is TAG_LOGOUT_GUEST.
    virtual void btnAlertClick(engine::Node* /*button*/) {}
    virtual void reloadTopView() {}
    virtual void showTopPlusBtnView(bool /*shown*/) {}
    virtual void orderTopLayer(int /*zOrder*/) {}
    virtual void showAdmob() {}
};

class MRankingLayer : public engine::Layer, public engine::TableSource, public MRankingLayerCellDelegate {
public:
    static constexpr int TAG_INVITE_SELECTED = 117;

    static MRankingLayer* create() { return engine::make<MRankingLayer>(); }
    bool init() override;

    /// `tab` is a RankingTab.
    void show(int tab);
    /// While either is set the back key does nothing.
    void setPopupLayerStatus(bool open) { isPopupOpen = open; }
    void setLoadingStatus(bool loading) { isLoading = loading; }
    /// The rows of a tab, in the order shown.
    const std::vector<PeopleInfo>& rowsOf(int tab) const;

    void btnClick(engine::Node* button);
    void btnClickAllCheck(engine::Node* button);
    void btnCellClick(const PeopleInfo& person) override;
    void reportFacebookFriendWingAllow() override;

    bool touchBegan(const engine::Touch& touch) override;
    void keyBackClicked() override;
    void keyMenuClicked() override;

    int numberOfCellsInTableView(engine::TableView* view) override;
    engine::Size tableCellSizeForIndex(engine::TableView* view, int index) override;
    engine::TableCell* tableCellAtIndex(engine::TableView* view, int index) override;

    MRankingLayerDelegate* delegate = nullptr;

protected:
    void onExit() override;

private:
    void addLoginOffer();
    void addInviteBar();
    void initBtn();
    void addCloseButton();

    void initData();
    void initFriendData(const std::map<std::string, PeopleInfo>& people, RankingTab tab);
    void initDataInvite();

    void requestInvite(const std::string& textKey, const std::string& ids);
    void responseCallback(const engine::Dictionary* answer);
    /// The answer to the invitation report, which nothing reads.
    void responseInvite(const ServerResult& /*result*/) {}

    engine::Node* background = nullptr;
    engine::Size size;
    engine::TableView* table = nullptr;
    engine::Layer* inviteBar = nullptr;
    engine::Node* allCheckMark = nullptr;
    QNMenu* loginButton = nullptr;
    QNLabel* conditionLabel = nullptr;
    std::map<int, QNMenu*> tabButtons;

    std::map<int, std::vector<PeopleInfo>> rows;  ///< By tab; built once.
    int currentTab = tabTopRanking;
    bool allTicked = true;
    bool isPopupOpen = false;
    bool isLoading = false;
};
