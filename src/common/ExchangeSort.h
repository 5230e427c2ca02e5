// The order of every sorted list in the game. It is the one left by
//     for each i, for each j: if before(rows[i], rows[j]), exchange them
// which settles ties in its own way, so a list never reshuffles between versions.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

/// The positions of `ranks` in that order, ascending.
std::vector<int> exchangeOrder(const std::vector<int>& ranks);

/// `before` is a strict weak order: less for an ascending list, greater for a descending one.
template <class Row, class Before>
void exchangeSort(std::vector<Row>& rows, Before before) {
    std::vector<int> byKey(rows.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    const auto comesBefore = [&](int a, int b) { return before(rows[a], rows[b]); };
    std::sort(byKey.begin(), byKey.end(), comesBefore);

    std::vector<int> ranks(rows.size());
    for (std::size_t i = 1; i < byKey.size(); ++i) {
        ranks[byKey[i]] = ranks[byKey[i - 1]] + (comesBefore(byKey[i - 1], byKey[i]) ? 1 : 0);
    }

    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const int index : exchangeOrder(ranks)) sorted.push_back(std::move(rows[index]));
    rows = std::move(sorted);
}
