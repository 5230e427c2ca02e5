// A text with an optional outline. The widget itself stays at its parent's origin: position, anchor, rotation, colour
// and opacity all go to the text inside it, and it is scaled with setStringScale().
#pragma once

#include <string>

#include "engine/scene/RenderTexture.h"
#include "engine/text/Label.h"

class QNLabel : public engine::Sprite {
public:
    /// White and centred. An empty font is the default one.
    static QNLabel* create(const std::string& text, float size, const std::string& font = "", bool outline = false,
                           float outlineWidth = 1);
    bool init() override;

    /// A size of 0 keeps the present one.
    void setString(const std::string& text, float size, const std::string& font, bool outline);
    /// Keeps size, font and outline.
    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    engine::Label* getLabel() const { return label_; }
    /// Null while there is none.
    engine::Node* getOutline() const;

    void setPosition(engine::Point position) override;
    void setAnchorPoint(engine::Point anchor) override;
    void setRotation(float degrees) override;
    void setOpacity(int opacity) override;
    void setColor(engine::Color color) override;
    void setHorizontalAlignment(engine::HAlign alignment);
    void setVerticalAlignment(engine::VAlign alignment);
    void setDimensions(engine::Size size);

    /// Draws the outline anew.
    void shadow();
    static engine::RenderTexture* createStroke(engine::Sprite* sprite, float width, engine::Color color, int opacity);

    // Nothing in the game uses what follows.
    /// Draws the text larger and shows it scaled down.
    void setDelicate(bool delicate);
    void setStringScale(float scale);
    void setShadowColor(engine::Color color);
    void setActionStroke(const engine::Action& action);
    void setShadow(bool) {}
    void setActionShadow(const engine::Action&) {}

private:
    void alignOutline();

    engine::Ref<engine::Label> label_;
    engine::Color outlineColor_ = engine::kBlack;
    float outlineWidth_ = 1;
    float baseSize_ = 0;  ///< Before a delicate label's enlargement.
    bool outlined_ = false;
    bool delicate_ = false;
};
