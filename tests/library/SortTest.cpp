// The orders of the beatmap list, ties included, and its special rows.
#include <gtest/gtest.h>

#include <random>

#include "app/Globals.h"
#include "library/FolderParsingLayer.h"

namespace {

// The other fields come from initMusicInfoStruct, which leaves the status playable, so ids()
// counts these rows.
MusicInfo row(const std::string& id, int ctime, const std::string& title, const std::string& artist = "",
              const std::string& creator = "") {
    MusicInfo info = FolderParsingLayer::initMusicInfoStruct();
    info.setID = id;
    info.fileInfo.ctime = ctime;
    info.title = title;
    info.artist = artist;
    info.creator = creator;
    return info;
}

/// The order as the game has always made it: every pair, exchanged when the one in front has the smaller key.
std::vector<MusicInfo> exchangedLikeBefore(std::vector<MusicInfo> rows, int sortType) {
    // Half the type picks the field and its lowest bit the direction: type 5 gives 5 / 2 = 2, the
    // artist, and 5 % 2 = 1, descending. Only the date falls back on the title in a tie.
    const auto key = [&](const MusicInfo& info) {
        switch (sortType / 2) {
            case 0: return std::pair<int, std::string>(info.fileInfo.ctime, info.title);
            case 1: return std::pair<int, std::string>(0, info.title);
            case 2: return std::pair<int, std::string>(0, info.artist);
            default: return std::pair<int, std::string>(0, info.creator);
        }
    };
    const bool ascending = sortType % 2 == 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The inner loop starts at 0, not behind i, and that decides how ties end up. Rows a and b
        // with key 1 followed by c with key 0 come out as c, b, a, because c is exchanged with a.
        // A stable sort would give c, a, b.
        for (std::size_t j = 0; j < rows.size(); ++j) {
            if (ascending ? key(rows[i]) < key(rows[j]) : key(rows[j]) < key(rows[i])) std::swap(rows[i], rows[j]);
        }
    }
    return rows;
}

// Skips the special rows and the queued ones, so that only the order of the playable sets is
// compared.
std::vector<std::string> ids(const std::vector<MusicInfo>& rows) {
    std::vector<std::string> out;
    for (const MusicInfo& info : rows) {
        if (info.status == STATUS_PLAYABLE) out.push_back(info.setID);
    }
    return out;
}

}  // namespace

TEST(Sort, EveryTypeKeepsTheExchangeOrderOfTies) {
    // A fixed seed, so that a failure can be repeated. Six words over 120 rows make sure that ties
    // are plentiful.
    std::mt19937 random(7);
    const std::string words[] = {"Alpha", "alpha", "Beta", "가나", "Alp", ""};
    std::vector<MusicInfo> rows;
    for (int i = 0; i < 120; ++i) {
        // The cast comes before the subtraction, so the dates run from -1 to 2 and a 0 does not
        // wrap around as an unsigned number.
        rows.push_back(row(std::to_string(i), static_cast<int>(random() % 4) - 1, words[random() % 6],
                           words[random() % 6], words[random() % 6]));
    }
    for (int type = 0; type < 8; ++type) {
        EXPECT_EQ(ids(FolderParsingLayer::sortMusicList(rows, type)), ids(exchangedLikeBefore(rows, type))) << type;
    }
    // Types outside 0 to 7 leave the sets in the order they came in.
    for (int type : {8, 9, 10, 11, -1}) EXPECT_EQ(ids(FolderParsingLayer::sortMusicList(rows, type)), ids(rows));
}

TEST(Sort, BytesDecideWithoutCaseOrLocale) {
    const std::vector<MusicInfo> rows = {row("k", 5, "가나다"), row("b", 5, "beta"), row("B", 5, "Beta"),
                                         row("a", 9, "Alpha"), row("z", 1, "Zulu")};
    // Capitals sort before small letters, and the UTF-8 bytes of Hangul after both, so "Zulu"
    // comes before "beta".
    EXPECT_EQ(ids(FolderParsingLayer::sortMusicList(rows, 2)), (std::vector<std::string>{"a", "B", "z", "b", "k"}));
    EXPECT_EQ(ids(FolderParsingLayer::sortMusicList(rows, 0)), (std::vector<std::string>{"z", "B", "b", "k", "a"}));
    EXPECT_EQ(ids(FolderParsingLayer::sortMusicList(rows, 1)), (std::vector<std::string>{"a", "k", "b", "B", "z"}));
}

TEST(Sort, SpecialRowsLeadAndRecommendationsArePruned) {
    Json::Value recommended(Json::arrayValue);
    // The second id is a number, not text, and must still match the set with id "2".
    for (const Json::Value& id : {Json::Value("1"), Json::Value(2), Json::Value("3")}) {
        Json::Value item;
        item["id"] = id;
        item["osz"] = "http://example.test/set";
        recommended.append(item);
    }
    __settingInfo.serverStatus.recommend_list = recommended;

    std::vector<MusicInfo> list = FolderParsingLayer::sortMusicList({row("1", 0, "a"), row("2", 0, "b")}, 2);
    // Two special rows and the two sets. Sorting also removes the owned ids 1 and 2 from the
    // global recommendations, which leaves only 3.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].status, STATUS_ROW_GET_MORE);
    EXPECT_EQ(list[0].setID, "0");
    EXPECT_EQ(list[1].status, STATUS_ROW_RECOMMEND);
    ASSERT_EQ(__settingInfo.serverStatus.recommend_list.size(), 1u);
    EXPECT_EQ(__settingInfo.serverStatus.recommend_list[0]["id"], "3");

    // Sorting the rows on show again keeps one row of each kind; with the last recommendation owned there is none.
    list.push_back(row("3", 0, "c"));
    MusicInfo queued = row("http://example.test/q", 0, "");
    queued.status = STATUS_QUEUED;
    list.push_back(queued);
    // The input already holds the two special rows of the last sort, so they have to be replaced
    // rather than added to. It now owns set 3 as well, which empties the recommendations.
    list = FolderParsingLayer::sortMusicList(list, 3);
    EXPECT_EQ(std::ranges::count(list, STATUS_ROW_GET_MORE, &MusicInfo::status), 1);
    EXPECT_EQ(std::ranges::count(list, STATUS_ROW_RECOMMEND, &MusicInfo::status), 0);
    EXPECT_TRUE(__settingInfo.serverStatus.recommend_list.empty());
    EXPECT_EQ(list.back().status, STATUS_QUEUED);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"3", "2", "1"}));

    // Even an empty list gets the row for fetching more.
    EXPECT_EQ(FolderParsingLayer::sortMusicList({}, 0).size(), 1u);
}
