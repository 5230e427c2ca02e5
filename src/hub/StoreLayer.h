// The in-game store: a heart tab and a dia tab over the store rows that the game server sent. Free rows ask for a
// rewarded advert through the hub's alert; a row of hearts for dia buys them through the game server.
#pragma once

#include <string>
#include <vector>

#include "app/SettingInfo.h"
#include "engine/ui/TableView.h"
#include "widgets/MAlertLayer.h"
#include "widgets/ModalLayer.h"

struct ServerResult;
class QNMenu;

class StoreLayerDelegate {
public:
    virtual ~StoreLayerDelegate() = default;
    virtual void resortMusicList() = 0;
    virtual void setPopupLayerStatus(bool /*open*/) {}
    virtual void openAds(const std::string& /*productId*/) {}
    /// After a purchase paid in dia.
    virtual void reloadHeart() {}
    virtual void showAdmob() {}
};

class StoreLayerCellDelegate {
public:
    virtual ~StoreLayerCellDelegate() = default;
    virtual void btnCellClick(const StoreInfo& info) = 0;
};

/// One row of the store.
class StoreLayerCell : public engine::TableCell {
public:
    static StoreLayerCell* create() { return engine::make<StoreLayerCell>(); }

    void dataInit(const StoreInfo& row);
    void btnClick(engine::Node* sender);

    StoreLayerCellDelegate* delegate = nullptr;
    StoreInfo info;

private:
    void addFreeContent(engine::Node* button);
    void addPriceContent(engine::Node* button);

    engine::Sprite* background = nullptr;
};

class StoreLayer : public ModalLayer,
                   public engine::TableSource,
                   public StoreLayerCellDelegate,
                   public MAlertLayerDelegate {
public:
    static constexpr engine::Size kCellSize{190, 335};

    static StoreLayer* create() { return engine::make<StoreLayer>(); }
    /// The question before a free-heart advert, with the hearts that it brings.
    static std::string freeHeartQuestion(int hearts);
    /// The hearts of the store's free-heart row; 1 when the server sells none.
    static int freeHeartsOnSale();
    StoreLayer();
    bool init() override;

    /// Shows the rows of the tab with that tag.
    void show(int tab);
    void jumping() {}
    void btnClick(engine::Node* sender) override;
    void keyBackClicked() override;
    void btnCellClick(const StoreInfo& info) override;
    void setPopupLayerStatus(bool open) override { popupLayerStatus = open; }
    void setLoadingStatus(bool loading) { loadingStatus = loading; }
    void showLoading(const std::string& text);
    void hideLoading();
    void responseBuyProduct(const ServerResult& result);
    void keyMenuClicked() override;

    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int index) override;
    engine::TableCell* tableCellAtIndex(engine::TableView* table, int index) override;

    int getCurrentTab() const { return currentTab; }
    const std::vector<StoreInfo>& getRows() const { return rows; }

    StoreLayerDelegate* delegate = nullptr;

protected:
    void onDismissed() override;

private:
    QNMenu* addTab(int tag, const std::string& key, float x);

    engine::Sprite* panel = nullptr;
    engine::TableView* tableView = nullptr;
    QNMenu* heartTab = nullptr;
    QNMenu* diaTab = nullptr;
    int currentTab = 0;
    std::vector<StoreInfo> rows;
};
