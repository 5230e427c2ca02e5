// Small values read from data files.
#pragma once

struct QNRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// One number, or with hasSecond the range from first to second.
template <class Number>
struct QNRange {
    bool hasSecond = false;
    Number first = 0, second = 0;
};

using QNRangeInt = QNRange<int>;
using QNRangeFloat = QNRange<float>;
