#include "engine/text/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/render/Caches.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

constexpr const char* kCjkFont = "fonts/NotoSansCJKkr-Medium.otf";
/// The CJK font has no replacement mark; this one draws it.
constexpr const char* kMarkFont = "fonts/Roboto-Medium.ttf";
constexpr int kLargestPixelSize = 1024;
/// Sides of the text's picture beyond this are cut, since a GPU takes no larger texture.
constexpr int kLargestSide = 8192;
/// A font file larger than this is taken for damage.
constexpr std::size_t kLargestFontFile = std::size_t{64} << 20;
/// The faces of a CJK collection, in the order of its files: the name's region picks one.
constexpr std::pair<const char*, int> kCollectionFaces[] = {{"jp", 0}, {"kr", 1}, {"sc", 2}, {"tc", 3}, {"hk", 4}};

/// 0 for a file that cannot be measured.
std::uintmax_t fileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::string headerOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string header(4, '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return header;
}

int faceFor(const std::string& asset, const std::string& fullPath) {
    if (headerOf(fullPath) != "ttcf") return 0;
    std::string name = std::filesystem::path(asset).stem().string();
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto cjk = name.find("cjk");
    if (cjk == std::string::npos) return 0;
    for (const auto& [region, face] : kCollectionFaces) {
        if (name.compare(cjk + 3, 2, region) == 0) return face;
    }
    return 0;
}

/// The open fonts, by file and size in pixels. Main thread only.
class Fonts {
public:
    /// Null, reported once, for a font that is missing or damaged.
    TTF_Font* get(const std::string& asset, int pixels) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            if (!reported_.contains("")) log("fonts unavailable: {}", TTF_GetError());
            reported_.insert("");
            return nullptr;
        }
        const auto key = std::pair(asset, pixels);
        if (const auto found = open_.find(key); found != open_.end()) return found->second;
        if (reported_.contains(asset)) return nullptr;

        TTF_Font* font = nullptr;
        const std::string path = files::fullPath(asset);
        if (!files::exists(asset)) {
            reportMissingAsset(asset);
        } else if (const std::uintmax_t size = fileSize(path); size == 0 || size > kLargestFontFile) {
            log("font is empty, unreadable or too large: {}", asset);
        } else if (font = TTF_OpenFontIndex(path.c_str(), pixels, faceFor(asset, path)); !font) {
            log("font cannot be read ({}): {}", TTF_GetError(), asset);
        }
        if (!font) {
            reported_.insert(asset);
            return nullptr;
        }
        open_[key] = font;
        return font;
    }

    void clear() {
        for (const auto& [key, font] : open_) TTF_CloseFont(font);
        open_.clear();
        reported_.clear();
    }

private:
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
    std::set<std::string> reported_;
};

Fonts& fonts() {
    return immortal<Fonts>();
}

/// Pixels to the point on the window, which text is drawn at.
float windowScale() {
    const Director& director = Director::shared();
    const Size frame = director.getFrameSize(), design = director.getWinSize();
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

struct Run {
    TTF_Font* font;
    std::string text;
};

struct Line {
    std::vector<char32_t> characters;
    std::vector<Run> runs;
    int width = 0, ascent = 0, height = 0;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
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

    Line shape(std::vector<char32_t> characters) const {
        Line line{std::move(characters)};
        for (const char32_t c : line.characters) {
            TTF_Font* font = fontFor(c);
            if (line.runs.empty() || line.runs.back().font != font) line.runs.push_back({font, {}});
            line.runs.back().text += utf8::encode(c);
        }
        line.ascent = TTF_FontAscent(own_);
        line.height = TTF_FontLineSkip(own_);
        for (const Run& run : line.runs) {
            int width = 0, height = 0;
            TTF_SizeUTF8(run.font, run.text.c_str(), &width, &height);
            line.width += width;
            line.ascent = std::max(line.ascent, TTF_FontAscent(run.font));
            line.height = std::max(line.height, TTF_FontLineSkip(run.font));
        }
        return line;
    }

    /// Breaks at spaces, or between any two characters of a word that is wider than the line on its own.
    std::vector<Line> wrap(const std::vector<char32_t>& paragraph, int width) const {
        std::vector<Line> lines;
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
                lines.push_back(shape(std::move(current)));
                current.clear();
                while (at < paragraph.size() && paragraph[at] == U' ') ++at;
                continue;
            }
            // A word too wide for a line of its own goes character by character.
            for (; at < end; ++at) {
                std::vector<char32_t> longer = current;
                longer.push_back(paragraph[at]);
                if (!current.empty() && !fits(longer)) {
                    lines.push_back(shape(std::move(current)));
                    longer = {paragraph[at]};
                }
                current = std::move(longer);
            }
        }
        lines.push_back(shape(std::move(current)));
        return lines;
    }

private:
    static bool isIdeographic(char32_t c) {
        return (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7B0) || (c >= 0xF900 && c < 0xFB00) ||
               (c >= 0xFF00 && c < 0xFFF0) || (c >= 0x20000 && c < 0x30000);
    }

    TTF_Font* own_;
    TTF_Font* cjk_;
    TTF_Font* mark_ = nullptr;
};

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

}  // namespace

void dropFonts() {
    fonts().clear();
}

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
    Shaper shaper(fonts().get(state.font.empty() ? kCjkFont : state.font, pixels), fonts().get(kCjkFont, pixels));
    if (!shaper.usable()) return;

    std::vector<char32_t> characters = utf8::decode(state.text);
    // Line breaks written as "\r\n" break once, and a carriage return draws nothing.
    std::erase(characters, U'\r');
    if (std::ranges::find(characters, utf8::kReplacement) != characters.end() && !shaper.hasGlyph(utf8::kReplacement)) {
        shaper.setMarkFont(fonts().get(kMarkFont, pixels));
    }
    for (char32_t& c : characters) c = shaper.drawable(c);
    std::vector<Line> lines;
    const int wrapWidth = static_cast<int>(std::floor(state.dimensions.width * scale));
    for (auto start = characters.begin();;) {
        const auto end = std::find(start, characters.end(), U'\n');
        for (Line& line : shaper.wrap({start, end}, wrapWidth)) lines.push_back(std::move(line));
        if (end == characters.end()) break;
        start = end + 1;
    }

    int textWidth = 0, textHeight = 0;
    for (const Line& line : lines) {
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

    Image canvas{std::min(width, kLargestSide), std::min(height, kLargestSide)};
    canvas.rgba.assign(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height) * 4, 255);
    for (std::size_t i = 3; i < canvas.rgba.size(); i += 4) canvas.rgba[i] = 0;
    const int slack = height - textHeight;
    int top = state.vertical == VAlign::Top ? 0 : state.vertical == VAlign::Center ? slack / 2 : slack;
    for (const Line& line : lines) {
        int x = state.horizontal == HAlign::Left     ? 0
                : state.horizontal == HAlign::Center ? (width - line.width) / 2
                                                     : width - line.width;
        for (const Run& run : line.runs) {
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
    state.texture = Texture::create(std::move(canvas), scale);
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
