#include "engine/text/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/Fonts.h"
#include "engine/text/Shaper.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

constexpr const char* kCjkFont = "fonts/NotoSansCJKkr-Medium.otf";
/// The CJK font has no replacement mark; this one draws it.
constexpr const char* kMarkFont = "fonts/Roboto-Medium.ttf";
constexpr int kLargestPixelSize = 1024;
/// Sides of the text's picture beyond this are cut, since a GPU takes no larger texture.
constexpr int kLargestSide = 8192;
/// Pixels across or down from its start beyond which a text is not laid out, unless its box shows less: no part of it
/// there could be drawn, and no real text comes near.
constexpr int kFarthest = 2 * kLargestSide;
/// Bytes of a paragraph laid out at first. A real one is laid out whole; one whose lines reach less far than they may
/// takes a start twice as long, again and again, so that a text far longer costs what its picture shows.
constexpr std::size_t kFirstPart = 1024;

/// Pixels to the point on the window, which text is drawn at.
float windowScale() {
    const Director& director = Director::shared();
    const Size frame = director.getFrameSize(), design = director.getWinSize();
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

/// The lines of one paragraph, from as long a start of it as they need to reach `height` pixels down, or `kFarthest`
/// across when the wrap width is 0.
std::vector<text::Line> layOutParagraph(text::Shaper& shaper, std::string_view paragraph, int pixels, int wrapWidth,
                                        int height) {
    for (std::size_t bytes = kFirstPart;; bytes *= 2) {
        const std::string_view part = utf8::prefix(paragraph, bytes);
        std::vector<char32_t> characters = utf8::decode(part);
        // Line breaks written as "\r\n" break once, and a carriage return draws nothing.
        std::erase(characters, U'\r');
        if (std::ranges::find(characters, utf8::kReplacement) != characters.end() &&
            !shaper.hasGlyph(utf8::kReplacement)) {
            shaper.setMarkFont(text::openFont(kMarkFont, pixels));
        }
        for (char32_t& c : characters) c = shaper.drawable(c);
        bool full = false;
        std::vector<text::Line> lines = shaper.wrap(characters, wrapWidth, height, &full);
        const bool farEnough = full || (wrapWidth <= 0 && lines.back().width >= kFarthest);
        if (farEnough || part.size() == paragraph.size()) return lines;
    }
}

/// The lines of the text, down to `height` pixels: each written line break breaks, and so does the wrap width in
/// pixels unless it is 0.
std::vector<text::Line> layOut(text::Shaper& shaper, std::string_view written, int pixels, int wrapWidth, int height) {
    std::vector<text::Line> lines;
    int linesHeight = 0;
    for (;;) {
        const std::size_t end = written.find('\n');
        for (text::Line& line :
             layOutParagraph(shaper, written.substr(0, end), pixels, wrapWidth, height - linesHeight)) {
            linesHeight += line.height;
            lines.push_back(std::move(line));
        }
        if (end == std::string_view::npos || linesHeight >= height) return lines;
        written.remove_prefix(end + 1);
    }
}

/// The start of the run that reaches `width` pixels and `margin` beyond, so that what the picture shows of it is drawn
/// as the whole run would be; the whole run when it reaches no farther.
std::string reaching(const text::Run& run, int width, int margin) {
    if (run.width <= width + margin) return run.text;
    for (std::size_t bytes = 256;; bytes *= 2) {
        const std::string part(utf8::prefix(run.text, bytes));
        if (part.size() == run.text.size()) return part;
        int partWidth = 0, partHeight = 0;
        TTF_SizeUTF8(run.font, part.c_str(), &partWidth, &partHeight);
        if (partWidth >= width + margin) return part;
    }
}

/// Copies white text into the canvas, keeping the stronger of the two alphas.
void stamp(Image& canvas, const SDL_Surface& glyphs, int left, int top) {
    for (int y = 0; y < glyphs.h; ++y) {
        const int row = top + y;
        if (row < 0 || row >= canvas.height) continue;
        const auto* source = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(glyphs.pixels) +
                                                                    static_cast<std::ptrdiff_t>(glyphs.pitch) * y);
        for (int x = 0; x < glyphs.w; ++x) {
            const int column = left + x;
            if (column < 0 || column >= canvas.width) continue;
            const auto alpha = static_cast<std::uint8_t>(source[x] >> glyphs.format->Ashift & 0xFF);
            std::uint8_t& target = canvas.rgba[(static_cast<std::size_t>(row) * canvas.width + column) * 4 + 3];
            target = std::max(target, alpha);
        }
    }
}

/// White text on a transparent picture of width by height pixels, the lines placed in it as aligned.
Image paint(const std::vector<text::Line>& lines, int width, int height, int textHeight, HAlign horizontal,
            VAlign vertical) {
    Image canvas{std::min(width, kLargestSide), std::min(height, kLargestSide)};
    canvas.rgba.assign(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height) * 4, 255);
    for (std::size_t i = 3; i < canvas.rgba.size(); i += 4) canvas.rgba[i] = 0;
    const int slack = height - textHeight;
    int top = vertical == VAlign::Top ? 0 : vertical == VAlign::Center ? slack / 2 : slack;
    for (const text::Line& line : lines) {
        if (top >= canvas.height) break;
        int x = horizontal == HAlign::Left     ? 0
                : horizontal == HAlign::Center ? (width - line.width) / 2
                                               : width - line.width;
        // Only what falls on the canvas is drawn.
        for (const text::Run& run : line.runs) {
            if (x >= canvas.width) break;
            const int runTop = top + line.ascent - TTF_FontAscent(run.font);
            if (x + run.width > 0 && runTop + run.height > 0) {
                const std::unique_ptr<SDL_Surface, SurfaceDeleter> glyphs(TTF_RenderUTF8_Blended(
                    run.font, reaching(run, canvas.width - x, line.height).c_str(), SDL_Color{255, 255, 255, 255}));
                if (glyphs) {
                    SDL_LockSurface(glyphs.get());
                    stamp(canvas, *glyphs, x, runTop);
                    SDL_UnlockSurface(glyphs.get());
                }
            }
            x += run.width;
        }
        top += line.height;
    }
    return canvas;
}

}  // namespace

struct Label::State {
    std::string text;
    std::string font;
    float size = 0;
    Size dimensions;
    HAlign horizontal = HAlign::Center;
    VAlign vertical = VAlign::Top;

    bool stale = true;
    float scale = 0;  ///< The window's pixels to the point when it was last laid out.
    Ref<Texture> texture;
    Size contentSize;
    /// The picture is painted from these when it is first wanted, so that a text measured and replaced before it is
    /// drawn costs no picture.
    std::vector<text::Line> lines;
    int width = 0, height = 0, textHeight = 0;
};

Label::Label() : state_(std::make_unique<State>()) {}

Label::~Label() = default;

Label* Label::create(const std::string& text, const std::string& font, float size) {
    auto* label = make<Label>();
    label->state_->text = text;
    label->state_->font = font;
    label->state_->size = size;
    return label;
}

void Label::setString(const std::string& text) {
    if (text == state_->text) return;
    state_->text = text;
    state_->stale = true;
}

const std::string& Label::getString() const {
    return state_->text;
}

void Label::setFontName(const std::string& font) {
    if (font == state_->font) return;
    state_->font = font;
    state_->stale = true;
}

const std::string& Label::getFontName() const {
    return state_->font;
}

void Label::setFontSize(float size) {
    if (size == state_->size) return;
    state_->size = size;
    state_->stale = true;
}

float Label::getFontSize() const {
    return state_->size;
}

void Label::setDimensions(Size size) {
    if (size == state_->dimensions) return;
    state_->dimensions = size;
    state_->stale = true;
}

Size Label::getDimensions() const {
    return state_->dimensions;
}

void Label::setHorizontalAlignment(HAlign alignment) {
    if (alignment == state_->horizontal) return;
    state_->horizontal = alignment;
    state_->stale = true;
}

HAlign Label::getHorizontalAlignment() const {
    return state_->horizontal;
}

void Label::setVerticalAlignment(VAlign alignment) {
    if (alignment == state_->vertical) return;
    state_->vertical = alignment;
    state_->stale = true;
}

VAlign Label::getVerticalAlignment() const {
    return state_->vertical;
}

Size Label::getContentSize() const {
    update();
    return state_->contentSize;
}

Texture* Label::getTexture() {
    update();
    State& state = *state_;
    if (!state.lines.empty()) {
        state.texture = Texture::create(
            paint(state.lines, state.width, state.height, state.textHeight, state.horizontal, state.vertical),
            state.scale);
        state.lines.clear();
    }
    return state.texture;
}

void Label::update() const {
    State& state = *state_;
    const float scale = windowScale();
    if (!state.stale && scale == state.scale) return;
    state.stale = false;
    state.scale = scale;
    state.texture = nullptr;
    state.lines.clear();
    state.contentSize = state.dimensions;
    if (state.text.empty()) return;

    const int pixels = std::clamp(static_cast<int>(std::lround(state.size * scale)), 1, kLargestPixelSize);
    text::Shaper shaper(text::openFont(state.font.empty() ? kCjkFont : state.font, pixels),
                        text::openFont(kCjkFont, pixels));
    if (!shaper.usable()) return;
    const int wrapWidth = static_cast<int>(std::floor(state.dimensions.width * scale));
    // Lines below a box that shows its top are never drawn.
    const int boxHeight = static_cast<int>(std::ceil(state.dimensions.height * scale));
    const int depth =
        state.dimensions.height > 0 && state.vertical == VAlign::Top ? std::min(boxHeight, kLargestSide) : kFarthest;
    std::vector<text::Line> lines = layOut(shaper, state.text, pixels, wrapWidth, depth);

    int textWidth = 0, textHeight = 0;
    for (const text::Line& line : lines) {
        textWidth = std::max(textWidth, line.width);
        textHeight += line.height;
    }
    const int width =
        state.dimensions.width > 0 ? static_cast<int>(std::ceil(state.dimensions.width * scale)) : textWidth;
    const int height =
        state.dimensions.height > 0 ? static_cast<int>(std::ceil(state.dimensions.height * scale)) : textHeight;
    state.contentSize = {state.dimensions.width > 0 ? state.dimensions.width : static_cast<float>(width) / scale,
                         state.dimensions.height > 0 ? state.dimensions.height : static_cast<float>(height) / scale};
    if (width <= 0 || height <= 0) return;
    state.lines = std::move(lines);
    state.width = width;
    state.height = height;
    state.textHeight = textHeight;
}

void Label::draw(Renderer& renderer) {
    if (!getTexture()) return;
    const Size size = state_->texture->getSize();
    const Size content = state_->contentSize;
    // A box smaller than the text shows its top left part.
    renderer.drawPixelAligned(state_->texture, {0, 0, size.width, size.height},
                              {0, content.height - size.height, size.width, size.height}, getColor(), getOpacity());
}

}  // namespace engine
