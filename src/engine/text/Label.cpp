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

/// The lines of the text: each written line break breaks, and so does the wrap width in pixels unless it is 0.
std::vector<text::Line> layOut(text::Shaper& shaper, const std::string& written, int pixels, int wrapWidth) {
    std::vector<char32_t> characters = utf8::decode(written);
    // Line breaks written as "\r\n" break once, and a carriage return draws nothing.
    std::erase(characters, U'\r');
    if (std::ranges::find(characters, utf8::kReplacement) != characters.end() && !shaper.hasGlyph(utf8::kReplacement)) {
        shaper.setMarkFont(text::openFont(kMarkFont, pixels));
    }
    for (char32_t& c : characters) c = shaper.drawable(c);
    std::vector<text::Line> lines;
    for (auto start = characters.begin();;) {
        const auto end = std::find(start, characters.end(), U'\n');
        for (text::Line& line : shaper.wrap({start, end}, wrapWidth)) lines.push_back(std::move(line));
        if (end == characters.end()) break;
        start = end + 1;
    }
    return lines;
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
        int x = horizontal == HAlign::Left     ? 0
                : horizontal == HAlign::Center ? (width - line.width) / 2
                                               : width - line.width;
        for (const text::Run& run : line.runs) {
            const std::unique_ptr<SDL_Surface, SurfaceDeleter> glyphs(
                TTF_RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255}));
            if (!glyphs) continue;
            SDL_LockSurface(glyphs.get());
            stamp(canvas, *glyphs, x, top + line.ascent - TTF_FontAscent(run.font));
            SDL_UnlockSurface(glyphs.get());
            int runWidth = 0, runHeight = 0;
            TTF_SizeUTF8(run.font, run.text.c_str(), &runWidth, &runHeight);
            x += runWidth;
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
    return state_->texture;
}

void Label::update() const {
    State& state = *state_;
    const float scale = windowScale();
    if (!state.stale && scale == state.scale) return;
    state.stale = false;
    state.scale = scale;
    state.texture = nullptr;
    state.contentSize = state.dimensions;
    if (state.text.empty()) return;

    const int pixels = std::clamp(static_cast<int>(std::lround(state.size * scale)), 1, kLargestPixelSize);
    text::Shaper shaper(text::openFont(state.font.empty() ? kCjkFont : state.font, pixels),
                        text::openFont(kCjkFont, pixels));
    if (!shaper.usable()) return;
    const int wrapWidth = static_cast<int>(std::floor(state.dimensions.width * scale));
    const std::vector<text::Line> lines = layOut(shaper, state.text, pixels, wrapWidth);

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
    state.texture = Texture::create(paint(lines, width, height, textHeight, state.horizontal, state.vertical), scale);
}

void Label::draw(Renderer& renderer) {
    update();
    if (!state_->texture) return;
    const Size size = state_->texture->getSize();
    const Size content = state_->contentSize;
    // A box smaller than the text shows its top left part.
    renderer.drawPixelAligned(state_->texture, {0, 0, size.width, size.height},
                              {0, content.height - size.height, size.width, size.height}, getColor(), getOpacity());
}

}  // namespace engine
