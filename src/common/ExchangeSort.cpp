#include "common/ExchangeSort.h"

std::vector<int> exchangeOrder(const std::vector<int>& ranks) {
    const int count = static_cast<int>(ranks.size());
    std::vector<int> rank = ranks;
    std::vector<int> position(ranks.size());
    std::iota(position.begin(), position.end(), 0);
    const auto exchange = [&](int i, int j) {
        if (rank[i] < rank[j]) {
            std::swap(rank[i], rank[j]);
            std::swap(position[i], position[j]);
        }
    };
    // The first pass brings the greatest to the front. From then on the front holds the sorted rows with the
    // greatest last, so comparing a row with those behind it never exchanges anything.
    for (int j = 0; j < count; ++j) exchange(0, j);
    for (int i = 1; i < count; ++i) {
        for (int j = 0; j < i; ++j) exchange(i, j);
    }
    return position;
}
