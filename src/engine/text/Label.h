// Text on screen. A label stands by its anchor, which starts at the centre, and its content size is that of its text.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class TextNode : public Node {
public:
    TextNode() { setAnchorPoint(kCenterAnchor); }
    /// Setting the same text again costs nothing.
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

/// TrueType text, drawn at the window's real resolution. What its font lacks comes from the CJK font.
class Label : public TextNode {
public:
    /// `font` is an asset path; empty means the CJK font. The size is the em in points.
    static Label* create(const std::string& text, const std::string& font, float size);
    Label();
    ~Label() override;

    void setString(const std::string& text) override;
    const std::string& getString() const override;
    void setFontName(const std::string& font);
    const std::string& getFontName() const;
    void setFontSize(float size);
    float getFontSize() const;
    /// A box to wrap and align the text in; a side of 0 follows the text.
    void setDimensions(Size size);
    Size getDimensions() const;
    /// Centred and at the top until set.
    void setHorizontalAlignment(HAlign alignment);
    HAlign getHorizontalAlignment() const;
    void setVerticalAlignment(VAlign alignment);
    VAlign getVerticalAlignment() const;

    Size getContentSize() const override;
    /// The text as a white picture of the content size; null for an empty text.
    Texture* getTexture();

protected:
    void draw(Renderer& renderer) override;

private:
    struct State;

    /// Lays the text out again when it, its look or the window's resolution has changed.
    void update() const;

    std::unique_ptr<State> state_;
};

/// Text in a baked font (docs/assets.md).
class BitmapLabel : public TextNode {
public:
    static BitmapLabel* create(const std::string& text, const std::string& fontFile);
    BitmapLabel();
    ~BitmapLabel() override;

    void setString(const std::string& text) override;
    const std::string& getString() const override;
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const;

protected:
    void draw(Renderer& renderer) override;

private:
    struct State;

    void layOut();

    std::unique_ptr<State> state_;
};

}  // namespace engine
