// A text with a black copy one point below and to the right of it.
#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"

class QNLabel2 : public engine::Sprite {
public:
    /// White. The text stands at the widget's position by `anchor`, which also aligns its lines. An empty font is the
    /// default one.
    static QNLabel2* create(const std::string& text, float size, const std::string& font = "",
                            engine::Point anchor = engine::kCenterAnchor);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return front_->getString(); }
    void setFontName(const std::string& font);
    void setFontSize(float size);
    void setDimensions(engine::Size size);
    /// Where the text stands by the widget's position; the widget itself keeps its own at (0, 0).
    void setAnchorPoint(engine::Point anchor) override;
    /// The copy stays black.
    void setColor(engine::Color color) override;
    void setOpacity(int opacity) override;
    /// The size of the text.
    engine::Size getContentSize() const override;

    engine::Label* getFrontLabel() const { return front_; }
    engine::Label* getBackLabel() const { return back_; }

private:
    engine::Ref<engine::Label> back_, front_;
};
