/*
 * Turns a finger's place along the track into a value, and draws that value as the thumb's
 * position and the cut of the progress bar. Touches and outside calls meet in setValue(), which
 * clamps, redraws through showValue() and then tells the handler.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider* Slider::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!track || !progress || !thumb) return nullptr;
    auto* slider = make<Slider>();
    slider->track_ = track;
    slider->progress_ = progress;
    slider->thumb_ = thumb;
    // Kept whole here, as showValue() cuts the sprite's own rectangle down to the value's share.
    slider->fullProgress_ = progress->getTextureRect();

    // At either end half of the thumb reaches past the track.
    const Size trackSize = track->getContentSize(), thumbSize = thumb->getContentSize();
    // A track of 200 and a thumb of 40 make the slider 240 wide, with the bars starting at 20.
    const Size size{trackSize.width + thumbSize.width, std::max(trackSize.height, thumbSize.height)};
    slider->setStandsByCorner(false);
    slider->setContentSize(size);
    for (Sprite* bar : {track, progress}) {
        bar->setAnchorPoint({0, 0.5f});
        bar->setPosition({thumbSize.width / 2, size.height / 2});
        slider->addChild(bar);
    }
    slider->addChild(thumb);
    slider->showValue();
    slider->enableTouch(TouchMode::Swallowing, 0);
    return slider;
}

void Slider::setRange(float minimum, float maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    // A value moved by the new range is shown but not reported to the handler.
    value_ = std::clamp(value_, minimum_, maximum_);
    showValue();
}

void Slider::setValue(float value) {
    // NaN has to be caught first, as clamping would let it through.
    value_ = std::isnan(value) ? minimum_ : std::clamp(value, minimum_, maximum_);
    showValue();
    handler_(this);
}

float Slider::getValue() const {
    return value_;
}

void Slider::setValueHandler(Callback<Slider*> handler) {
    handler_ = std::move(handler);
}

Sprite* Slider::getThumb() const {
    return thumb_;
}

void Slider::showValue() {
    const float share = maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
    thumb_->setPosition(track_->getPosition() + Point{share * track_->getContentSize().width, 0});
    progress_->setTextureRect({fullProgress_.x, fullProgress_.y, share * fullProgress_.width, fullProgress_.height});
}

bool Slider::touchBegan(const Touch& touch) {
    if (held_ || !hitTest(touch.location)) return false;
    held_ = true;
    // A grabbed thumb keeps its distance from the finger; a touch beside it brings the thumb under
    // the finger at once.
    if (thumb_->hitTest(touch.location)) {
        grip_ = toLocal(touch.location).x - thumb_->getPosition().x;
    } else {
        grip_ = 0;
        touchMoved(touch);
    }
    return true;
}

void Slider::touchMoved(const Touch& touch) {
    const float way = toLocal(touch.location).x - grip_ - track_->getPosition().x;
    setValue(minimum_ + (maximum_ - minimum_) * way / track_->getContentSize().width);
}

void Slider::touchEnded(const Touch&) {
    held_ = false;
}

void Slider::touchCancelled(const Touch&) {
    held_ = false;
}

}  // namespace engine
