/*
 * Lays cells end to end along a row of edges and keeps those in view as children of the container.
 * reloadData() asks the source for sizes and fills edges_; scrolling then leads to updateCells(),
 * which moves cells that left the view to spare_ and asks the source for those that came in. The
 * source can take a spare one back with dequeueCell().
 */
#include "engine/ui/TableView.h"

#include <algorithm>

namespace engine {
namespace {

/// Scrolling needs one or two; a source that never dequeues must not make them pile up.
constexpr std::size_t kMaxSpareCells = 2;

}  // namespace

int TableCell::getIndex() const {
    return index_;
}

TableView* TableView::create(TableSource* source, Size viewSize, ScrollDirection direction) {
    auto* table = make<TableView>();
    table->source_ = source;
    table->setDirection(direction);
    table->setViewSize(viewSize);
    return table;
}

void TableView::onEnter() {
    ScrollView::onEnter();
    if (!loaded_) reloadData();
}

void TableView::reloadData() {
    loaded_ = true;
    // An empty range, so that every visible cell is recycled.
    recycleOutside(0, 0);
    edges_ = {0};
    const int count = source_ ? source_->numberOfCellsInTableView(this) : 0;
    for (int index = 0; index < count; ++index) {
        // Sizes of 50, 80 and 50 give the edges 0, 50, 130 and 180.
        edges_.push_back(edges_.back() + std::max(0.0f, along(source_->tableCellSizeForIndex(this, index))));
    }
    sizeContainer();
    restAtStart();
    updateCells();
}

void TableView::setContentSize(Size size) {
    const float oldHeight = getViewSize().height;
    ScrollView::setContentSize(size);
    sizeContainer();
    if (!loaded_) return restAtStart();
    // A top-down list hangs from the view's upper edge.
    setContentOffset(getContentOffset() + Point{0, isVertical() ? getViewSize().height - oldHeight : 0});
    // Needed as well: an unchanged offset makes setContentOffset() skip didScroll(), yet a larger
    // view may show more cells.
    updateCells();
}

void TableView::sizeContainer() {
    const Size view = getViewSize();
    getContainer()->setContentSize(isVertical() ? Size{view.width, edges_.back()} : Size{edges_.back(), view.height});
}

TableCell* TableView::dequeueCell() {
    if (spare_.empty()) return nullptr;
    TableCell* cell = spare_.back();
    // Comes before pop_back(), which drops the list's reference while the caller gets a bare
    // pointer.
    keepUntilFrameEnd(cell);
    spare_.pop_back();
    return cell;
}

TableCell* TableView::visibleCell(int index) const {
    const auto found = visible_.find(index);
    return found == visible_.end() ? nullptr : found->second.get();
}

float TableView::distanceInList(Point inContainer) const {
    return isVertical() ? edges_.back() - inContainer.y : inContainer.x;
}

void TableView::didScroll() {
    updateCells();
}

void TableView::updateCells() {
    const float from = distanceInList(Point{0, getViewSize().height} - getContentOffset());
    const float to = from + along(getViewSize());
    // With edges 0, 50, 130 and 180 and a view from 60 to 140, first is 1 and end is 3, so cells 1
    // and 2 show. Leaving out the first edge here keeps first from falling below 0; leaving out
    // the last one below keeps end within the cell count.
    const auto first = static_cast<int>(std::upper_bound(edges_.begin() + 1, edges_.end(), from) - edges_.begin()) - 1;
    const auto end = static_cast<int>(std::lower_bound(edges_.begin(), edges_.end() - 1, to) - edges_.begin());

    recycleOutside(first, end);
    // The count is read again on each turn, as the source may reload the table meanwhile.
    for (int index = first; index < std::min(end, cellCount()); ++index) {
        if (!visible_.contains(index)) showCell(index);
    }
    if (spare_.size() > kMaxSpareCells) spare_.resize(kMaxSpareCells);
}

void TableView::recycleOutside(int first, int end) {
    // Walks a copy, since erasing the current entry would break the iteration.
    for (const auto& [index, cell] : std::map(visible_)) {
        if (index >= first && index < end) continue;
        visible_.erase(index);
        cell->removeFromParent();
        spare_.push_back(cell);
    }
}

void TableView::showCell(int index) {
    // The source's rows may have shrunk since the last reload.
    TableCell* cell =
        index < source_->numberOfCellsInTableView(this) ? source_->tableCellAtIndex(this, index) : nullptr;
    if (!cell || index >= cellCount()) return;
    cell->index_ = index;
    cell->setAnchorPoint({0, 0});
    cell->setPosition(isVertical() ? Point{0, edges_.back() - edges_[index + 1]} : Point{edges_[index], 0});
    visible_[index] = cell;
    getContainer()->addChild(cell);
}

void TableView::tapped(Point location) {
    const float distance = distanceInList(getContainer()->toLocal(location));
    const auto index = static_cast<int>(std::ranges::upper_bound(edges_, distance) - edges_.begin()) - 1;
    // A tap before the first edge or past the last finds no cell.
    if (TableCell* cell = visibleCell(index)) source_->tableCellTouched(this, cell);
}

}  // namespace engine
