/*
 * Filters the sets down to the rows to show and lays them out as columns of a table that scrolls
 * sideways. showList replaces the rows and reloads the table, which asks this layer for the column
 * count, the widths and the cells; a cell builds one tile per row and passes taps up to the
 * layer's delegate. Tile sizes are kept in __gameInfo, so initMusicListSize must have filled them
 * before cells are built.
 */
#include "hub/MusicListLayer.h"

#include <cmath>

#include "app/Globals.h"
#include "app/TouchPriority.h"
#include "common/Common.h"
#include "hub/HubRules.h"

using namespace engine;

namespace {

// Layouts are keyed by tiles per column less one, so three tiles use key 2. An unknown key gives
// an empty layout, which is static so that a reference to it can be returned.
const GameInfo::MusicListStruct& currentLayout() {
    static const GameInfo::MusicListStruct none;
    const int layout = hub::tilesPerColumn(__settingInfo.musicListType) - 1;
    const auto found = __gameInfo.musicListStruct.find(layout);
    return found == __gameInfo.musicListStruct.end() ? none : found->second;
}

}  // namespace

void MusicListCell::dataInit(int column, std::vector<MusicInfo> columnRows) {
    if (columnRows.empty()) return;
    rows = std::move(columnRows);
    const GameInfo::MusicListStruct& layout = currentLayout();
    const float height = __gameInfo.musicListHeight;
    int place = 1;
    for (const MusicInfo& row : rows) {
        MusicInfoObject* tile = MusicInfoObject::create();
        tile->setAnchorPoint({0, 0});
        tile->info = row;
        // Needs info to be set already, since its status decides what is drawn.
        tile->setMusicInfo();
        tile->delegate = this;
        addChild(tile);
        // Tiles are anchored at their lower left corner and stacked from the top, hence place
        // starts at 1: a height of 400 with tiles of 120 and a margin of 10 gives 270, 140 and 10.
        // The first column is shifted by the gap that tableCellSizeForIndex adds to its width.
        tile->setPosition({column == 0 ? layout.gap : 0, height - (layout.height + layout.margin) * place});
        tile->setScale(layout.scale);
        registerTile(tileKey(row), tile);
        ++place;
    }
}

void MusicListCell::btnCellClick(const MusicInfo& info) {
    if (delegate) delegate->btnCellClick(info);
}

bool MusicListLayer::init() {
    if (!Layer::init()) return false;
    rows.clear();
    const Size win = __winSize;
    // The height is 0 only until initMusicListSize, called below, sets the real one.
    tableView = TableView::create(this, {win.width - 195, 0}, ScrollDirection::Horizontal);
    tableView->setPosition({195, 0.125f * win.height});
    tableView->setTouchPriority(TouchPriority::kMusicList);
    addChild(tableView);
    initMusicListSize();
    return true;
}

void MusicListLayer::initMusicListSize() {
    const hub::ListMetrics metrics = hub::listMetrics(__winSize, __gameInfo.bannerSize);
    __gameInfo.musicListHeight = metrics.height;
    __gameInfo.musicListStruct = metrics.layouts;
    if (tableView) tableView->setViewSize({__winSize.width - 195, metrics.height});
}

bool MusicListLayer::touchBegan(const Touch& touch) {
    Common::notiTouchScreen(touch.location);
    return true;
}

bool MusicListLayer::showList(const std::vector<MusicInfo>& list, bool force) {
    const hub::ListFilter filter{.favoriteMode = __musicPlayer.favoriteMode,
                                 .favorites = &__musicPlayer.favoriteList,
                                 .keyword = __musicPlayer.searchKeyword,
                                 .recommendEmpty = __settingInfo.serverStatus.recommend_list.empty()};
    std::vector<MusicInfo> result = hub::visibleRows(list, filter);
    // A keyword serves one call: it is cleared even when nothing is reloaded, so the next call
    // without a new one shows the unsearched list.
    __musicPlayer.searchKeyword.clear();
    if (!hub::needsReload(rows, result, force)) return false;

    // Read before the reload so that the scroll position can be put back afterwards.
    Point offset = tableView->getContentOffset();
    rows = std::move(result);
    tableView->reloadData();
    if (!rows.empty()) {
        // Offsets are negative when scrolled to the right. If the new content is 600 wide, an old
        // offset of -900 lies past its end and goes back to 0, while -500 is kept.
        if (offset.x < -tableView->getContainer()->getContentSize().width) offset.x = 0;
        tableView->setContentOffset({offset.x, 0});
    }
    return true;
}

void MusicListLayer::reload() {
    const Point offset = tableView->getContentOffset();
    tableView->reloadData();
    tableView->setContentOffset(offset);
}

void MusicListLayer::btnCellClick(const MusicInfo& info) {
    if (delegate) delegate->showSubMusicList(info);
}

int MusicListLayer::numberOfCellsInTableView(TableView*) {
    const int perColumn = hub::tilesPerColumn(__settingInfo.musicListType);
    // Rounds up so that a part-filled last column counts: 7 rows at 3 per column make 3 columns.
    return (static_cast<int>(rows.size()) + perColumn - 1) / perColumn;
}

Size MusicListLayer::tableCellSizeForIndex(TableView*, int index) {
    const GameInfo::MusicListStruct& layout = currentLayout();
    const float width = layout.width + layout.gap + (index == 0 ? layout.gap : 0);
    return {width, __gameInfo.musicListHeight};
}

TableCell* MusicListLayer::tableCellAtIndex(TableView* table, int index) {
    MusicListCell* cell = dynamic_cast<MusicListCell*>(table->dequeueCell());
    if (cell) {
        cell->removeAllChildren();
        // Cleared by hand because dataInit returns early for an empty column and would leave the
        // old rows in a reused cell.
        cell->rows.clear();
    } else {
        cell = MusicListCell::create();
        cell->delegate = this;
    }
    const int perColumn = hub::tilesPerColumn(__settingInfo.musicListType);
    const std::size_t first = static_cast<std::size_t>(index) * perColumn;
    std::vector<MusicInfo> column;
    // The last column may be short: with 7 rows at 3 per column, index 2 starts at row 6 and takes
    // just that one.
    for (std::size_t i = first; i < rows.size() && i < first + perColumn; ++i) column.push_back(rows[i]);
    cell->dataInit(index, std::move(column));
    return cell;
}
