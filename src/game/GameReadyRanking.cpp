// The ready screen's beatmap panel, and its ranking with the pull-down refresh.
#include "app/Globals.h"
#include "common/Common.h"
#include "common/CommonFunc.h"
#include "common/Json.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "game/AlbumThumbnail.h"
#include "game/GameReady.h"
#include "game/ResultRules.h"
#include "online/MRankingLayerCell.h"
#include "widgets/Builders.h"
#include "widgets/QNLabel.h"
#include "widgets/QNLabel2.h"

namespace {

constexpr engine::Color kThumbnailBacking{107, 0, 68, 255};
constexpr engine::Color kCaptionColor{3, 255, 0};
// One unit smaller on each side than the 282 by 179 backing. With the backing at 14 and the
// thumbnail at 15 from the panel's corner, a thin border stays visible around the picture.
constexpr engine::Size kThumbnailBox{280, 177};

/// The cache entry of the current beatmap's ranking; made when missing, since marking it makes it.
Json::Value& rankingEntry() {
    const MusicInfo& set = __musicPlayer.musicInfo;
    // Needs a user record: the callers test __userInfo before they come here.
    Json::Value& rankings = __userInfo->musicRank;
    // A value of another type is replaced by an empty object at each of the three levels, because
    // indexing by key works on objects (or null) and fails on, say, an array. The result is a
    // reference into the user's cache, so setting "status" on it changes the cache itself.
    if (!rankings.isObject()) rankings = Json::Value(Json::objectValue);
    Json::Value& bySet = rankings[set.setID];
    if (!bySet.isObject()) bySet = Json::Value(Json::objectValue);
    Json::Value& entry = bySet[set.beatmapID];
    if (!entry.isObject()) entry = Json::Value(Json::objectValue);
    return entry;
}

/// The user's own record of the current beatmap; null when there is none.
const Json::Value* ownRecord() {
    const MusicInfo& set = __musicPlayer.musicInfo;
    // The records are nested by user, then set, then beatmap. A missing step ends the search with
    // null, and unlike rankingEntry nothing is added on the way.
    const Json::Value* user = json::find(__userInfo->userMusicScore, Common::intToStr(__userInfo->user_idx));
    const Json::Value* bySet = user ? json::find(*user, set.setID) : nullptr;
    return bySet ? json::find(*bySet, set.beatmapID) : nullptr;
}

// Gives null when the beatmap names no background or, for a set kept as a folder, when the named
// file does not exist. A set of another kind is read out of its archive under the same prefixed
// name.
engine::Sprite* loadBackground(const MusicInfo& set) {
    const std::string name = set.prefix + set.meta("Events", "background");
    if (name == set.prefix || set.meta("Events", "background").empty()) return nullptr;
    if (set.fileInfo.fileType == SetFileType::Folder) {
        const std::string path = set.fileInfo.fullnamepath + "/" + name;
        if (!engine::files::exists(path)) return nullptr;
        return engine::Sprite::fromFile(path);
    }
    return CommonFunc::getZipDataSprite(set.fileInfo.fullnamepath, name);
}

}  // namespace

// Fills readyBG from the back to the front through z: background at 1, the top frame and the
// thumbnail's backing at 2, thumbnail and texts at 3.
void GameReady::initMusicInfo() {
    const MusicInfo& set = __musicPlayer.musicInfo;
    const engine::Size panel = readyBG->getContentSize();
    const float w = panel.width, h = panel.height;

    // The width test guards the division that follows; a picture without width is not shown.
    if (engine::Sprite* picture = loadBackground(set); picture && picture->getContentSize().width > 0) {
        // The picture is scaled to 100 units more than the visible strip, which leaves room for
        // the crop that starts at 50. With w 1000 and a picture 547 wide the scale is 1094 / 547 =
        // 2; the cut is then 497 by 100 from x 50, ends exactly at 547 and is drawn 994 by 200.
        const float scale = (w - 6 + 100) / picture->getContentSize().width;
        picture->setTextureRect({50, 50, (w - 6) / scale, 200 / scale});
        ui::add(readyBG, picture, {.at = {3, h - 3}, .anchor = {0, 1}, .scale = scale, .z = 1});
    }
    ui::addSprite(readyBG, "main/readyTopBG.png", {.at = {0, h}, .anchor = {0, 1}, .z = 2});
    auto* backing = engine::ColorLayer::create(kThumbnailBacking, {282, 179});
    backing->setPosition({14, h - 14 - 179});
    readyBG->addChild(backing, 2);
    if (!set.background.empty()) {
        if (engine::Sprite* thumbnail = makeAlbumThumbnail(set, kThumbnailBox)) {
            // The thumbnail's own scale is handed on, so that placing it keeps the size
            // makeAlbumThumbnail fitted to the box.
            ui::add(readyBG, thumbnail,
                    {.at = {15, h - 15}, .anchor = {0, 1}, .scale = thumbnail->getScaleX(), .z = 3});
        }
    }

    const float x = 282 + 30;
    const auto caption = [&](const char* key, float y) {
        return ui::addLabel(readyBG, key, {.at = {x, y}, .anchor = ui::kLeftAnchor, .z = 3}, kCaptionColor);
    };
    // A boxed text is made first without limits, to learn the height of its line, and then held to
    // the width right of the thumbnail at that height. Title and artist are boxed; the version is
    // not.
    const auto value = [&](const std::string& text, float size, float y, bool boxed) {
        QNLabel2* label = ui::addText(readyBG, text, size, {.at = {x, y}, .anchor = ui::kLeftAnchor, .z = 3});
        if (boxed) label->setDimensions({w - 282 - 50, label->getContentSize().height});
    };
    const float titleY = h - 23;
    caption("game::ready::info::title", titleY);
    value(set.title, 30, titleY - 25, true);
    const float artistY = titleY - 65;
    caption("game::ready::info::artist", artistY);
    value(set.artist, 30, artistY - 25, true);
    const float versionY = artistY - 65;
    caption("game::ready::info::version", versionY);
    value(set.meta("Metadata", "Version"), 25, versionY - 25, false);

    const std::string bestCaption = Common::lang("musicList::txtBestScore") + " " + ":";
    QNLabel2* bestTitle =
        ui::addText(readyBG, bestCaption, 30, {.at = {w - 20, h - 175}, .anchor = ui::kRightAnchor, .z = 3},
                    engine::kWhite, kRobotoMedium);
    // The "0" remains when there is no user record or no score for this beatmap.
    QNLabel2* best = ui::addText(readyBG, "0", 30, {.at = {w - 20, h - 175}, .anchor = ui::kRightAnchor, .z = 3},
                                 engine::kWhite, kRobotoMedium);
    if (__userInfo) {
        const std::optional<int> score =
            bestLineScore(__userInfo->userMusicScore, __userInfo->user_idx, set.setID, set.beatmapID);
        if (score) best->setString(CommonFunc::int2comma(*score));
    }
    // Has to wait for the final score, since the caption ends 5 units left of the number. A score
    // 100 wide fills w - 120 to w - 20, and the caption's right edge goes to w - 125.
    bestTitle->setPositionX(w - (best->getContentSize().width + 25));
}

// Builds the table and its status label, then picks one of three states: no data, loading with a
// poll, or the cached ranking at once.
void GameReady::initRankingView() {
    const engine::Size panel = readyBG->getContentSize();
    rankingBG = ui::addSprite(readyBG, "main/readyRankingBG.png",
                              {.at = {panel.width - 20, 165}, .anchor = {1, 0}, .scale = 0.95f});
    ui::addSprite(readyBG, "main/readyRankingRound.png",
                  {.at = {panel.width - 20, 165}, .anchor = {1, 0}, .scale = 0.95f, .z = 2});
    const engine::Size area = rankingBG->getContentSize();
    rankingStatusLabel = QNLabel::create("", 30, "", false);
    rankingStatusLabel->setColor(engine::kWhite);
    rankingStatusLabel->setPosition(area.center());
    rankingBG->addChild(rankingStatusLabel, 3);

    rankingTable =
        engine::TableView::create(this, {area.width - 3, area.height - 3}, engine::ScrollDirection::Vertical);
    rankingTable->setDelegate(this);
    rankingTable->setTouchPriority(kTouchPriority);
    rankingTable->setPosition({2, 2});
    rankingBG->addChild(rankingTable, 1);

    const MusicInfo& set = __musicPlayer.musicInfo;
    // The cache is keyed by set and beatmap and belongs to the user, so without one of the three
    // there is nothing to look up or request.
    if (set.setID.empty() || set.beatmapID.empty() || !__userInfo) {
        showRankingStatus("game::ready::txtNoData");
        return;
    }
    Json::Value& entry = rankingEntry();
    if (rankingIsStale(entry, Common::getNow())) {
        // Status 1 marks a request under way. It is written before the poll starts, because
        // updateRanking takes any other status as the answer and would stop at its first tick.
        entry["status"] = 1;
        if (delegate) delegate->requestMusicScoreRank(MusicInfo(set));
        showRankingStatus("game::ready::loadingRanking");
        startRankingPoll();
    } else {
        showRanking();
    }
}

void GameReady::showRankingStatus(const std::string& key) {
    rankingStatusLabel->setString(Common::lang(key), Common::size(key), "", false);
    rankingStatusLabel->setVisible(true);
}

void GameReady::startRankingPoll() {
    schedule({this, &GameReady::updateRanking}, kRankingPoll);
}

// Waits until the entry's status is no longer 1, then removes itself from the schedule and draws.
// What arrives is not passed in; it is read from the cache.
void GameReady::updateRanking(float /*seconds*/) {
    if (!__userInfo || json::getLooseInt(rankingEntry(), "status") == 1) return;
    unschedule({this, &GameReady::updateRanking});
    showRanking();
}

void GameReady::showRanking() {
    rankingList.clear();
    if (!__userInfo) return;
    const Json::Value list = rankingEntry().get("list", Json::Value(Json::arrayValue));
    const Json::Value* own = ownRecord();
    const bool noList = !list.isArray() || list.empty();
    // An empty list alone is not enough for the "no data" text: the user's own record can still
    // provide a row. Both must be missing or empty.
    if (noList && (!own || !own->isObject() || own->empty())) {
        showRankingStatus("game::ready::txtNoData");
        return;
    }
    rankingStatusLabel->setVisible(false);
    // A missing own record goes in as a null JSON value. The rows are stored before reloadData,
    // since the table asks for their number and content through the methods below.
    rankingList =
        rankingRows(list, own ? *own : Json::Value(), *__userInfo, Common::lang("ranking::me"), kMaxRankingRows);
    rankingTable->reloadData();
}

int GameReady::numberOfCellsInTableView(engine::TableView* /*table*/) {
    return static_cast<int>(rankingList.size());
}

engine::Size GameReady::tableCellSizeForIndex(engine::TableView* /*table*/, int /*index*/) {
    return {cellSize_.width, kRankingRowHeight};
}

// An index outside the list gives null. A cell the table hands back for reuse still holds its
// former row and is emptied first, so dataInit does not draw on top of it.
engine::TableCell* GameReady::tableCellAtIndex(engine::TableView* table, int index) {
    if (index < 0 || index >= static_cast<int>(rankingList.size())) return nullptr;
    const PeopleInfo row = rankingList[static_cast<std::size_t>(index)];
    auto* cell = dynamic_cast<MRankingLayerCell*>(table->dequeueCell());
    if (cell) {
        cell->removeAllChildren();
    } else {
        cell = MRankingLayerCell::create();
    }
    // The row is drawn wide enough that, scaled down, it spans the table.
    const float width = table->getViewSize().width / (kRankingRowHeight / MRankingLayerCell::kHeight);
    cell->dataInit(tabMusicRanking, index, width, row);
    // If the row height were half of kHeight, the scale would be 0.5 and a table 300 wide would
    // have its row laid out at 600, which comes out at 300 again.
    cell->setScale(kRankingRowHeight / MRankingLayerCell::kHeight);
    return cell;
}

// Starts a new request when the list has been pulled far enough for its top edge to fall below
// kPullToRefresh. The rows on screen stay while it runs; showRanking replaces them when the poll
// ends.
void GameReady::scrollViewDidScroll(engine::ScrollView* view) {
    if (!view || !__userInfo || closed) return;
    const MusicInfo& set = __musicPlayer.musicInfo;
    if (set.setID.empty() || set.beatmapID.empty()) return;
    const float top =
        rankingTopEdge(static_cast<int>(rankingList.size()), kRankingRowHeight, view->getContentOffset().y);
    if (top >= kPullToRefresh) return;
    Json::Value& entry = rankingEntry();
    // Scrolling calls this again and again while the list is held down. After the first pass the
    // status is 1, so the later calls stop here and do not send the request twice.
    if (json::getLooseInt(entry, "status") != 0) return;
    entry["status"] = 1;
    if (delegate) delegate->requestMusicScoreRank(MusicInfo(set));
    startRankingPoll();
}
