// The beatmap-set list, the main view: a horizontal strip of columns of one to three tiles, right of the left menu
// bar and above the bottom one. It decides which rows show (favourites, a search, the row filters) and hands a tapped
// row to the hub.
#pragma once

#include <vector>

#include "engine/ui/TableView.h"
#include "hub/MusicInfoObject.h"

class MusicListLayerDelegate {
public:
    virtual ~MusicListLayerDelegate() = default;
    virtual void showSubMusicList(const MusicInfo& /*info*/) {}
};

class MusicListCellDelegate {
public:
    virtual ~MusicListCellDelegate() = default;
    virtual void btnCellClick(const MusicInfo& /*info*/) {}
    virtual void btnLongClick(const MusicInfo& /*info*/) {}
};

/// One column of the list.
class MusicListCell : public engine::TableCell, public MusicInfoObjectDelegate {
public:
    static MusicListCell* create() { return engine::make<MusicListCell>(); }

    /// Builds the column's tiles; nothing for no rows.
    void dataInit(int column, std::vector<MusicInfo> columnRows);
    void btnCellClick(const MusicInfo& info) override;

    MusicListCellDelegate* delegate = nullptr;
    std::vector<MusicInfo> rows;
};

class MusicListLayer : public engine::Layer, public engine::TableSource, public MusicListCellDelegate {
public:
    static MusicListLayer* create() { return engine::make<MusicListLayer>(); }
    bool init() override;

    /// The list's height and the three tile layouts, from the screen and the banner.
    void initMusicListSize();
    /// Builds the rows to show from `list`, and reloads when they differ from those on show or when forced.
    /// True when it reloaded.
    bool showList(const std::vector<MusicInfo>& list, bool force);
    /// Builds every tile again and keeps the scroll position.
    void reload();
    void btnCellClick(const MusicInfo& info) override;

    bool touchBegan(const engine::Touch& touch) override;

    int numberOfCellsInTableView(engine::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, int index) override;
    engine::TableCell* tableCellAtIndex(engine::TableView* table, int index) override;

    engine::TableView* getTableView() const { return tableView; }
    const std::vector<MusicInfo>& getRows() const { return rows; }

    MusicListLayerDelegate* delegate = nullptr;

private:
    std::vector<MusicInfo> rows;
    engine::TableView* tableView = nullptr;
};
