// Text in the baked fonts: each character is a frame of the font's picture.
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Immortal.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/files/PropertyList.h"
#include "engine/render/Caches.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

struct Glyph {
    Rect source;   ///< In points of the font's picture.
    Point offset;  ///< From the pen, at the top of the line, right and down.
    float advance = 0;
};

struct BitmapFont {
    Ref<Texture> texture;
    float lineHeight = 0;
    std::map<char32_t, Glyph> glyphs;
    std::set<char32_t> reported;  ///< Characters that it lacks, each logged once.
};

std::shared_ptr<BitmapFont> readFont(const std::string& path) {
    if (!files::exists(path)) {
        reportMissingAsset(path);
        return nullptr;
    }
    const auto description = readPropertyList(path);
    if (!description) return nullptr;
    const std::string picture =
        (std::filesystem::path(path).parent_path() / description->getString("texture")).lexically_normal().string();
    auto font = std::make_shared<BitmapFont>();
    font->texture = textures::load(picture);
    const Dictionary* glyphs = description->getDictionary("glyphs");
    if (!font->texture || !glyphs) {
        if (font->texture) log("bitmap font has no glyphs: {}", path);
        return nullptr;
    }
    const float scale = 1 / font->texture->getPixelsPerPoint();
    font->lineHeight = static_cast<float>(description->getDouble("lineHeight")) * scale;
    for (const auto& [name, value] : *glyphs) {
        const Dictionary* glyph = value.asDictionary();
        const std::vector<char32_t> characters = utf8::decode(name);
        if (!glyph || (characters.size() != 1 && name != "space")) continue;
        const auto number = [&](const char* key) { return static_cast<float>(glyph->getDouble(key)) * scale; };
        font->glyphs[name == "space" ? U' ' : characters.front()] = {
            {number("x"), number("y"), number("width"), number("height")},
            {number("offsetX"), number("offsetY")},
            number("advance")};
    }
    return font;
}

/// Fonts by file; a font that cannot be read is tried once.
std::map<std::string, std::shared_ptr<BitmapFont>>& loadedFonts() {
    return immortal<std::map<std::string, std::shared_ptr<BitmapFont>>>();
}

std::shared_ptr<BitmapFont> fontFor(const std::string& path) {
    auto& loaded = loadedFonts();
    const auto found = loaded.find(path);
    if (found != loaded.end()) return found->second;
    return loaded[path] = readFont(path);
}

}  // namespace

void dropBitmapFonts() {
    loadedFonts().clear();
}

struct BitmapLabel::State {
    std::string text;
    std::string fontFile;
    std::shared_ptr<BitmapFont> font;

    struct Placed {
        Rect source, area;
    };
    std::vector<Placed> placed;  ///< In the label's own coordinates.
    /// What the font lacks of the text, told once the label draws: a caller that changes the font and then the
    /// text in one go is judged on the pair it ends with, not on the old text in the new font.
    std::vector<char32_t> missing;
};

BitmapLabel::BitmapLabel() : state_(std::make_unique<State>()) {}

BitmapLabel::~BitmapLabel() = default;

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fontFile) {
    auto* label = make<BitmapLabel>();
    label->state_->text = text;
    label->setFontFile(fontFile);
    return label;
}

void BitmapLabel::setString(const std::string& text) {
    if (text == state_->text) return;
    state_->text = text;
    layOut();
}

const std::string& BitmapLabel::getString() const {
    return state_->text;
}

void BitmapLabel::setFontFile(const std::string& fontFile) {
    if (fontFile == state_->fontFile && state_->font) return;
    state_->fontFile = fontFile;
    state_->font = fontFor(fontFile);
    layOut();
}

const std::string& BitmapLabel::getFontFile() const {
    return state_->fontFile;
}

void BitmapLabel::layOut() {
    State& state = *state_;
    state.placed.clear();
    state.missing.clear();
    if (!state.font) {
        setContentSize({});
        return;
    }
    BitmapFont& font = *state.font;
    struct LineEnd {
        std::size_t end;
        float width;
    };
    std::vector<LineEnd> lines;
    float pen = 0, widest = 0;
    for (const char32_t c : utf8::decode(state.text)) {
        if (c == U'\n') {
            lines.push_back({state.placed.size(), pen});
            widest = std::max(widest, pen);
            pen = 0;
            continue;
        }
        const auto glyph = font.glyphs.find(c);
        if (glyph == font.glyphs.end()) {
            state.missing.push_back(c);
            continue;
        }
        const Glyph& g = glyph->second;
        // Lines are placed once their count is known; for now y counts down from the line's top.
        state.placed.push_back(
            {g.source, {pen + g.offset.x, -g.offset.y - g.source.height, g.source.width, g.source.height}});
        pen += g.advance;
    }
    lines.push_back({state.placed.size(), pen});
    widest = std::max(widest, pen);

    const float height = font.lineHeight * static_cast<float>(lines.size());
    std::size_t line = 0;
    for (std::size_t i = 0; i < state.placed.size(); ++i) {
        while (i >= lines[line].end) ++line;
        state.placed[i].area.y += height - font.lineHeight * static_cast<float>(line);
    }
    setContentSize({widest, height});
}

void BitmapLabel::draw(Renderer& renderer) {
    if (!state_->font) return;
    for (const char32_t c : state_->missing) {
        if (state_->font->reported.insert(c).second)
            log("bitmap font {} has no '{}'", state_->fontFile, utf8::encode(c));
    }
    state_->missing.clear();
    for (const auto& [source, area] : state_->placed) {
        renderer.drawPicture(state_->font->texture, source, area, getColor(), getOpacity());
    }
}

}  // namespace engine
