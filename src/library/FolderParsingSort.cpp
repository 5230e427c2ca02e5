// The orders of the beatmap list, and its special rows.
#include <algorithm>
#include <set>

#include "app/Globals.h"
#include "common/ExchangeSort.h"
#include "common/Json.h"
#include "library/FolderParsingLayer.h"

namespace {

// Each even value is an ascending order and the odd one after it is its reverse. The values travel
// as plain ints, so renumbering would change what a sort type held elsewhere selects.
enum SortType : int {
    SORT_OLDEST = 0,
    SORT_NEWEST = 1,
    SORT_TITLE = 2,
    SORT_TITLE_DESC = 3,
    SORT_ARTIST = 4,
    SORT_ARTIST_DESC = 5,
    SORT_CREATOR = 6,
    SORT_CREATOR_DESC = 7,
};
// Stops the build if the last order moves and the popup's bound does not follow.
static_assert(SORT_CREATOR_DESC == FolderParsingLayer::kLastSortType);

// The status alone tells the special rows apart, since they share the same setID.
MusicInfo specialRow(MusicInfoStatus status) {
    MusicInfo row = FolderParsingLayer::initMusicInfoStruct();
    row.setID = "0";
    row.status = status;
    return row;
}

/// Texts compare as unsigned bytes, the shorter prefix first: std::string's own order.
bool byTime(const MusicInfo& a, const MusicInfo& b) {
    return a.fileInfo.ctime != b.fileInfo.ctime ? a.fileInfo.ctime < b.fileInfo.ctime : a.title < b.title;
}

template <class Less>
auto descending(Less less) {
    // Swaps the arguments instead of negating the result. Two equal rows then compare false both
    // ways, as a sort needs; negation would make each one less than the other.
    return [less](const MusicInfo& a, const MusicInfo& b) { return less(b, a); };
}

// The field is a template argument, so each instance is a plain function that can be passed to the
// sort or to descending().
template <std::string MusicInfo::*field>
bool byText(const MusicInfo& a, const MusicInfo& b) {
    return a.*field < b.*field;
}

}  // namespace

void FolderParsingLayer::orderRows(Rows& rows, int sortType) {
    if (rows.size() < 2) return;
    switch (sortType) {
        case SORT_OLDEST: exchangeSort(rows, byTime); break;
        case SORT_NEWEST: exchangeSort(rows, descending(byTime)); break;
        case SORT_TITLE: exchangeSort(rows, byText<&MusicInfo::title>); break;
        case SORT_TITLE_DESC: exchangeSort(rows, descending(byText<&MusicInfo::title>)); break;
        case SORT_ARTIST: exchangeSort(rows, byText<&MusicInfo::artist>); break;
        case SORT_ARTIST_DESC: exchangeSort(rows, descending(byText<&MusicInfo::artist>)); break;
        case SORT_CREATOR: exchangeSort(rows, byText<&MusicInfo::creator>); break;
        case SORT_CREATOR_DESC: exchangeSort(rows, descending(byText<&MusicInfo::creator>)); break;
        default: break;  // The order of the walk, or of the cache, stays.
    }
}

FolderParsingLayer::Rows FolderParsingLayer::addSpecialRows(Rows rows) {
    std::set<std::string> listed;
    // The IDs have to be collected before the loop below moves the rows away.
    for (const MusicInfo& row : rows) listed.insert(row.setID);

    // A reference to the global settings: items removed here stay removed for later sorts too, so
    // this belongs on the main thread.
    Json::Value& recommended = __settingInfo.serverStatus.recommend_list;
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& item : json::elements(recommended)) {
        if (!listed.contains(json::asString(json::get(item, "id")))) kept.append(item);
    }
    recommended = std::move(kept);

    Rows result;
    result.reserve(rows.size() + 2);
    result.push_back(specialRow(STATUS_ROW_GET_MORE));
    // Depends on the filtering above. If items 7 and 9 are recommended and both sets are in the
    // list, nothing is left and this row is not added.
    if (!recommended.empty()) result.push_back(specialRow(STATUS_ROW_RECOMMEND));
    for (MusicInfo& row : rows) {
        // Drops special rows that came in with the list, so sorting an already sorted list again
        // does not double them.
        if (row.status != STATUS_ROW_GET_MORE && row.status != STATUS_ROW_RECOMMEND) result.push_back(std::move(row));
    }
    return result;
}

FolderParsingLayer::Rows FolderParsingLayer::sortMusicList(Rows list, int sortType) {
    orderRows(list, sortType);
    return addSpecialRows(std::move(list));
}
