// Text cut into lines of runs, each run in the one font that draws all of its characters.
#pragma once

#include <SDL_ttf.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace engine::text {

struct Run {
    TTF_Font* font;
    std::string text;
    int width = 0, height = 0;  ///< Of its picture, in pixels.
};

/// Sizes are in pixels.
struct Line {
    std::vector<char32_t> characters;
    std::vector<Run> runs;
    int width = 0, ascent = 0, height = 0;
};

/// Which font draws each character: the label's own, else the CJK font, else the label's own as it can.
class Shaper {
public:
    Shaper(TTF_Font* own, TTF_Font* cjk) : own_(own ? own : cjk), cjk_(cjk ? cjk : own) {}

    bool usable() const { return own_ != nullptr; }

    bool hasGlyph(char32_t c) const {
        return TTF_GlyphIsProvided32(own_, c) || TTF_GlyphIsProvided32(cjk_, c) ||
               (mark_ && TTF_GlyphIsProvided32(mark_, c));
    }

    void setMarkFont(TTF_Font* mark) { mark_ = mark; }

    TTF_Font* fontFor(char32_t c) const {
        if (c < 0x80 || TTF_GlyphIsProvided32(own_, c)) return own_;
        if (TTF_GlyphIsProvided32(cjk_, c)) return cjk_;
        return c == utf8::kReplacement && mark_ ? mark_ : own_;
    }

    /// A question mark stands in for a replacement mark that no font has.
    char32_t drawable(char32_t c) const { return c != utf8::kReplacement || hasGlyph(c) ? c : U'?'; }

    Line shape(std::vector<char32_t> characters) const;

    /// Breaks at spaces, or between any two characters of a word that is wider than the line on its own. A width of
    /// 0 or less keeps the paragraph on one line. Stops once the lines are `height` high in all, and then says so in
    /// `full`: the lines it gives are whole.
    std::vector<Line> wrap(const std::vector<char32_t>& paragraph, int width,
                           int height = std::numeric_limits<int>::max(), bool* full = nullptr) const;

private:
    TTF_Font* own_;
    TTF_Font* cjk_;
    TTF_Font* mark_ = nullptr;
};

}  // namespace engine::text
