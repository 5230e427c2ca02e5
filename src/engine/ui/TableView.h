// A scrolling list of which only the visible cells exist. It runs left to right or top down.
#pragma once

#include <map>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {

class TableView;

/// Stands by its lower-left corner.
class TableCell : public Node {
public:
    static TableCell* create() { return make<TableCell>(); }
    int getIndex() const;

private:
    friend class TableView;

    int index_ = -1;
};

class TableSource {
public:
    virtual ~TableSource() = default;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, int index) = 0;
    virtual TableCell* tableCellAtIndex(TableView* table, int index) = 0;
    /// A tap that was no drag.
    virtual void tableCellTouched(TableView*, TableCell*) {}
};

class TableView : public ScrollView {
public:
    /// Asks the source for nothing before the first reloadData() or its entering the scene.
    static TableView* create(TableSource* source, Size viewSize, ScrollDirection direction);

    /// Asks for every cell again, and rests at the start of the list.
    void reloadData();
    /// A cell that has scrolled out, to be emptied and filled again; null when there is none.
    TableCell* dequeueCell();
    /// Null while that cell is out of view.
    TableCell* visibleCell(int index) const;

    void setContentSize(Size size) override;

protected:
    void onEnter() override;
    void didScroll() override;
    void tapped(Point location) override;

private:
    int cellCount() const { return static_cast<int>(edges_.size()) - 1; }
    /// How far a point of the container lies from the start of the list.
    float distanceInList(Point inContainer) const;
    void sizeContainer();
    void recycleOutside(int first, int end);
    void showCell(int index);
    void updateCells();

    TableSource* source_ = nullptr;
    bool loaded_ = false;
    std::vector<float> edges_{0};  ///< Where each cell begins, and where the last one ends.
    std::map<int, Ref<TableCell>> visible_;
    std::vector<Ref<TableCell>> spare_;
};

}  // namespace engine
