// The difficulty list of one set: its titles, a favourite toggle, a close button and a row of difficulty cards. A card
// opens the ready screen over it, for which the list stands in as delegate and passes the hub's calls on.
#pragma once

#include <string>
#include <vector>

#include "game/GameReady.h"
#include "hub/MusicSubCellLayer.h"

class QNLabel;
class QNMenu;

class MusicSubLayerDelegate {
public:
    virtual ~MusicSubLayerDelegate() = default;
    virtual void showView(int /*view*/) {}
    virtual void reloadHeart() {}
    virtual void requestMusicScoreRank(const MusicInfo& set) = 0;
};

class MusicSubLayer : public engine::Layer,
                      public engine::TableSource,
                      public MusicSubCellLayerDelegate,
                      public GameReadyDelegate {
public:
    static MusicSubLayer* create() { return engine::make<MusicSubLayer>(); }
    bool init() override;

    void showList(MusicInfo set);
    void setMusicInfo();
    void setFavoriteBtn();
    void setLoadingStatus(bool loading) { loadingStatus = loading; }

    /// Opens the ready screen for that beatmap.
    void btnCellClick(const MusicInfo& info) override;
    void btnClick(engine::Node* sender) override;
    void requestMusicScoreRank(const MusicInfo& set) override;
    void reloadHeart() override;
    void showView(int view) override;
    void setPopupLayerStatus(bool open) override { popupLayerStatus = open; }

    bool touchBegan(const engine::Touch& touch) override;
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int index) override;
    engine::TableCell* tableCellAtIndex(engine::TableView* table, int index) override;

    const std::vector<std::string>& getBeatmapKeys() const { return beatmapKeys; }
    engine::TableView* getTableView() const { return tableView; }

    MusicSubLayerDelegate* delegate = nullptr;
    bool popupLayerStatus = false;
    bool loadingStatus = false;

private:
    MusicInfo musicInfo;
    std::vector<std::string> beatmapKeys;
    engine::TableView* tableView = nullptr;
    float firstCellOffset = 0;
    float panelHeight = 0;
    engine::Sprite* infoPanel = nullptr;
    QNLabel* titleLabel = nullptr;
    QNLabel* artistLabel = nullptr;
    QNLabel* sourceLabel = nullptr;
    QNMenu* favoriteBtn = nullptr;
};
