// One person's row, in the rankings popup or in the ready screen's ranking of a beatmap.
#pragma once

#include <string>

#include "app/PeopleInfo.h"
#include "engine/ui/TableView.h"

/// The kinds of row. The first three are also the tags of the popup's tabs.
enum RankingTab : int {
    tabTopRanking = 11134,
    tabFriendsRanking = 11135,
    tabInviteFriends = 11137,
    tabMusicRanking = 11138,
};

class MRankingLayerCellDelegate {
public:
    virtual ~MRankingLayerCellDelegate() = default;

    /// The row's invite button was pressed.
    virtual void btnCellClick(const PeopleInfo& person) = 0;
    virtual void reportFacebookFriendWingAllow() {}
};

class MRankingLayerCell : public engine::TableCell {
public:
    static constexpr float kHeight = 100;

    static MRankingLayerCell* create() { return engine::make<MRankingLayerCell>(); }

    /// Builds the row anew, whatever it showed before.
    void dataInit(int tab, int index, float width, const PeopleInfo& info);

    void btnClickCheck(engine::Node* button);
    void btnClick(engine::Node* button);

    MRankingLayerCellDelegate* delegate = nullptr;

private:
    void dataInitTop();
    void dataInitFriends();
    void dataInitMusic();
    void dataInitInvite();

    void addPlace();
    void addNameAndLevel(const std::string& name);
    void addScore(int score, float x);
    void addPhoto(float x, float side);

    PeopleInfo person;
    int rowIndex = 0;
    engine::Node* background = nullptr;
    engine::Node* tickMark = nullptr;
};
