#include <gmock/gmock.h>

#include <random>

#include "common/ExchangeSort.h"

namespace {

/// The exchange exactly as it is described, n × n comparisons.
std::vector<int> byTheBook(std::vector<int> ranks) {
    std::vector<int> positions(ranks.size());
    std::iota(positions.begin(), positions.end(), 0);
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        for (std::size_t j = 0; j < ranks.size(); ++j) {
            if (ranks[i] < ranks[j]) {
                std::swap(ranks[i], ranks[j]);
                std::swap(positions[i], positions[j]);
            }
        }
    }
    return positions;
}

}  // namespace

TEST(ExchangeSort, LeavesTiesWhereTheFullExchangeLeavesThem) {
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> ranks(random() % 40);
        const int spread = 1 + static_cast<int>(random() % 6);
        for (int& rank : ranks) rank = static_cast<int>(random() % spread);
        ASSERT_EQ(exchangeOrder(ranks), byTheBook(ranks)) << round;
    }
}

TEST(ExchangeSort, SortsRowsAscendingOrDescending) {
    struct Row {
        int key;
        char name;
    };
    std::vector<Row> rows = {{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}};
    exchangeSort(rows, [](const Row& a, const Row& b) { return a.key < b.key; });
    std::string names;
    for (const Row& row : rows) names += row.name;
    std::vector<int> ranks = {2, 0, 2, 1, 0};
    std::string expected;
    for (const int position : byTheBook(ranks)) expected += "abcde"[position];
    EXPECT_EQ(names, expected);

    exchangeSort(rows, [](const Row& a, const Row& b) { return a.key > b.key; });
    EXPECT_EQ(rows.front().key, 3);
    EXPECT_EQ(rows.back().key, 1);
}
