/*
 * Turns decoded characters into measured lines. wrap() cuts a paragraph into units and fills each
 * line greedily, measuring candidates with shape(), which groups a line's characters into runs by
 * font and adds up their sizes. Both read the shaper's fonts, so they need one that is usable().
 */
#include "engine/text/Shaper.h"

#include <algorithm>
#include <cstddef>

namespace engine::text {
namespace {

// Text in these ranges is written without spaces, so wrap() may break a line on either side of
// such a character.
bool isIdeographic(char32_t c) {
    return (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7B0) || (c >= 0xF900 && c < 0xFB00) ||
           (c >= 0xFF00 && c < 0xFFF0) || (c >= 0x20000 && c < 0x30000);
}

}  // namespace

Line Shaper::shape(std::vector<char32_t> characters) const {
    Line line{std::move(characters)};
    for (const char32_t c : line.characters) {
        TTF_Font* font = fontFor(c);
        if (line.runs.empty() || line.runs.back().font != font) line.runs.push_back({font, {}});
        line.runs.back().text += utf8::encode(c);
    }
    // Starting from the label's own font gives even a line without characters a height.
    line.ascent = TTF_FontAscent(own_);
    line.height = TTF_FontLineSkip(own_);
    for (Run& run : line.runs) {
        TTF_SizeUTF8(run.font, run.text.c_str(), &run.width, &run.height);
        line.width += run.width;
        // The highest ascent of all lets runs in different fonts share one baseline.
        line.ascent = std::max(line.ascent, TTF_FontAscent(run.font));
        line.height = std::max(line.height, TTF_FontLineSkip(run.font));
    }
    return line;
}

std::vector<Line> Shaper::wrap(const std::vector<char32_t>& paragraph, int width, int height, bool* full) const {
    std::vector<Line> lines;
    int linesHeight = 0;
    if (full) *full = false;
    // Whether the lines are high enough, with characters still to come.
    const auto addLine = [&](std::vector<char32_t> characters) {
        lines.push_back(shape(std::move(characters)));
        linesHeight += lines.back().height;
        if (linesHeight < height) return false;
        if (full) *full = true;
        return true;
    };
    std::vector<char32_t> current;
    const auto fits = [&](const std::vector<char32_t>& text) { return width <= 0 || shape(text).width <= width; };
    for (std::size_t at = 0; at < paragraph.size();) {
        // The next unit: a space, a CJK character, or a word.
        std::size_t end = at + 1;
        if (paragraph[at] != U' ' && !isIdeographic(paragraph[at])) {
            while (end < paragraph.size() && paragraph[end] != U' ' && !isIdeographic(paragraph[end])) ++end;
        }
        std::vector<char32_t> candidate = current;
        candidate.insert(candidate.end(), paragraph.begin() + static_cast<std::ptrdiff_t>(at),
                         paragraph.begin() + static_cast<std::ptrdiff_t>(end));
        if (fits(candidate)) {
            current = std::move(candidate);
            at = end;
            continue;
        }
        if (!current.empty()) {
            while (!current.empty() && current.back() == U' ') current.pop_back();
            if (addLine(std::move(current))) return lines;
            current.clear();
            while (at < paragraph.size() && paragraph[at] == U' ') ++at;
            // The unit is not used up yet: the next round tries it again on an empty line.
            continue;
        }
        // A word too wide for a line of its own goes character by character.
        for (; at < end; ++at) {
            // The first character is taken even if it does not fit, so the loop moves on. Where
            // four letters fit, "abcdefghij" gives "abcd" and "efgh", and "ij" stays in `current`
            // for what follows.
            std::vector<char32_t> longer = current;
            longer.push_back(paragraph[at]);
            if (!current.empty() && !fits(longer)) {
                if (addLine(std::move(current))) return lines;
                longer = {paragraph[at]};
            }
            current = std::move(longer);
        }
    }
    // Nothing follows the last line, so it bypasses addLine and leaves `full` false. An empty
    // paragraph gives one empty line.
    lines.push_back(shape(std::move(current)));
    return lines;
}

}  // namespace engine::text
