/*
 * Builds a caption from two nested clipping boxes and, when the text overflows, two copies of it
 * that follow each other to the left. makeMarquee decides by measuring the first label and hands
 * both copies to runMarquee, which starts the next lap when one ends. Equal widths and one speed
 * keep the copies exactly one width apart.
 */
#include "hub/Marquee.h"

#include "common/Common.h"
#include "engine/text/Label.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace hub {

namespace {

constexpr float kPointsPerSecond = 62.5f;
const std::string kGap = "      ";

ScrollView* clipBox(Size size) {
    ScrollView* box = ScrollView::create(size);
    box->setTouchEnabled(false);
    box->getContainer()->setContentSize(size);
    return box;
}

}  // namespace

Node* makeMarquee(Size box, const std::string& text, float fontSize, Color color, const MarqueeStyle& style) {
    ScrollView* outer = clipBox({box.width + style.outerExtra, box.height});
    ScrollView* inner = clipBox(box);
    inner->setPosition({style.indent, 0});
    outer->getContainer()->addChild(inner);

    auto makeLabel = [&](const std::string& shown, float x) {
        Label* label = Label::create(shown, Common::getDefaultFontTTF(), fontSize);
        label->setColor(color);
        label->setAnchorPoint(style.anchor);
        label->setPosition({x, box.height * style.anchor.y});
        inner->getContainer()->addChild(label);
        return label;
    };
    Label* first = makeLabel(text, 0);
    if (first->getContentSize().width > box.width) {
        first->setString(text + kGap);
        // The second copy starts where the first ends, gap included. A text that fits gets neither
        // gap nor copy.
        Label* second = makeLabel(text + kGap, first->getContentSize().width);
        runMarquee(first);
        runMarquee(second);
    }
    return outer;
}

void runMarquee(Node* label) {
    const float width = label->getContentSize().width;
    // A label 250 wide at x = 0 runs 250 points in 4 s; put back at x = 250, it then runs 500 in 8
    // s.
    const float distance = width + label->getPosition().x;
    const float y = label->getPosition().y;
    Weak<Node> weak(label);
    label->runAction(sequence({moveBy(distance / kPointsPerSecond, {-distance, 0}), call([weak, width, y] {
                                   if (Node* node = weak.get()) {
                                       node->setPosition({width, y});
                                       runMarquee(node);
                                   }
                               })}));
}

}  // namespace hub
