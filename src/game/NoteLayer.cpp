#include "game/NoteLayer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "app/Globals.h"
#include "common/Common.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "widgets/QNLabel.h"

using namespace engine;

namespace {

constexpr char kWhiteFrame[] = "game/white.png";
constexpr char kLineBlue[] = "images/png2/noteLineBlue.png";
constexpr char kLineRed[] = "images/png2/noteLineRed.png";

/// The playfield's node of chain lines, or null. Found once for each playfield: while a row's notes are made the
/// playfield's children wait to be put in drawing order, which a look-up by tag for every note would do each time.
Node* chainLinesOf(Sprite* playView) {
    static Weak<Node> found;
    if (Node* lines = found; lines && lines->getParent() == playView) return lines;
    found = playView->getChildByTag(TAG_CHAIN_LINES);
    return found;
}

/// A line picture, read once while any line shows it: a chain of thousands of notes would otherwise look its file up
/// on disk for every note, and again for each as fever turns the lines red.
void showLinePicture(Sprite*& line, const char* path) {
    static Weak<Texture> blue, red;
    Weak<Texture>& known = path == kLineBlue ? blue : red;
    if (Texture* texture = known) {
        if (line) {
            line->setTexture(texture);
        } else {
            line = Sprite::fromTexture(texture);
        }
        return;
    }
    if (line) {
        line->setFile(path);
    } else {
        line = Sprite::fromFile(path);
    }
    if (line) known = line->getTexture();
}

/// A fever glow's blink: out, away, in, shown, five times a second.
Action glowBlink() {
    return repeatForever(sequence({fadeTo(0.05f, 0), delay(0.05f), fadeTo(0.05f, 255), delay(0.05f)}));
}

}  // namespace

/// The blink of the fever glows that began in one frame. They blink alike for as long as they live, so one hidden
/// pacer on the playfield blinks for all of them and hands its opacity to each glow that shows: a chain note that
/// waited out of sight gets its glow in the step that the glow would have had from the start.
class GlowBeat {
public:
    /// The beat of glows beginning in this frame.
    static std::shared_ptr<GlowBeat> now() {
        static std::weak_ptr<GlowBeat> latest;
        const std::uint64_t frame = Director::shared().frameNumber();
        if (auto beat = latest.lock(); beat && beat->frame_ == frame && beat->pacer_ && beat->pacer_->getParent()) {
            return beat;
        }
        auto beat = std::make_shared<GlowBeat>(frame);
        if (Sprite* playView = __gameInfo.playView) {
            Node* pacer = Node::create();
            pacer->setVisible(false);
            playView->addChild(pacer, kPacerZOrder);
            pacer->runAction(glowBlink());
            // After each step of the blink, in the same frame.
            pacer->runAction(repeatForever(call([pacer, glows = beat->glows_] {
                const int opacity = pacer->getOpacity();
                std::erase_if(*glows, [opacity](const Weak<Node>& glow) {
                    if (Node* shown = glow) shown->setOpacity(opacity);
                    return !glow;
                });
            })));
            beat->pacer_ = pacer;
        }
        latest = beat;
        return beat;
    }

    explicit GlowBeat(std::uint64_t frame) : frame_(frame) {}
    GlowBeat(const GlowBeat&) = delete;
    GlowBeat& operator=(const GlowBeat&) = delete;
    ~GlowBeat() {
        if (Node* pacer = pacer_) pacer->removeFromParent();
    }

    /// Keeps the glow in step from now on; without a playfield it blinks on its own.
    void lead(Sprite* glow) {
        Node* pacer = pacer_;
        if (!pacer) {
            glow->runAction(glowBlink());
            return;
        }
        glow->setOpacity(pacer->getOpacity());
        glows_->emplace_back(glow);
    }

private:
    /// Behind the notes; it draws nothing anyway.
    static constexpr int kPacerZOrder = -1;
    std::uint64_t frame_;
    Weak<Node> pacer_;
    std::shared_ptr<std::vector<Weak<Node>>> glows_ = std::make_shared<std::vector<Weak<Node>>>();
};

bool NoteLayer::LineDrawing::operator==(const LineDrawing& other) const {
    const auto bits = [](const LineDrawing& drawing) {
        return std::array{
            std::bit_cast<std::uint32_t>(drawing.from.x),     std::bit_cast<std::uint32_t>(drawing.from.y),
            std::bit_cast<std::uint32_t>(drawing.to.x),       std::bit_cast<std::uint32_t>(drawing.to.y),
            std::bit_cast<std::uint32_t>(drawing.hiddenMode), std::bit_cast<std::uint32_t>(drawing.viewHeight)};
    };
    return bits(*this) == bits(other);
}

NoteLayer::~NoteLayer() = default;

Scene* NoteLayer::scene() {
    return Scene::with(NoteLayer::create());
}

bool NoteLayer::init() {
    return Layer::init();
}

void NoteLayer::addLinePicture() {
    lineSprite = nullptr;
    showLinePicture(lineSprite, kLineBlue);
    lineSprite->setAnchorPoint(kCenterAnchor);
    lineSprite->setOpacity(255);
    lineSprite->setVisible(false);
    // On the playfield the lines of all notes stand together beneath them: one batch, however many chains show.
    Node* lines = nullptr;
    if (Sprite* playView = __gameInfo.playView) lines = chainLinesOf(playView);
    if (lines) {
        lineSprite->setPosition(holder->getPosition());
        if (linePlace_.arrival != 0) {
            lines->addChild(lineSprite, linePlace_);
        } else {
            lines->addChild(lineSprite);
        }
    } else {
        lineSprite->setPosition(holder->getContentSize().center());
        holder->addChild(lineSprite, 2);
    }
}

void NoteLayer::detach() {
    if (lineSprite && holder && lineSprite->getParent() != holder) lineSprite->removeFromParent();
    removeFromParent();
}

void NoteLayer::createManiaNote(Point point, float /*travelTime*/, int noteLane) {
    const int line = __gameInfo.line;
    holder = Sprite::fromFrame(kWhiteFrame);
    holder->setPosition(point);

    noteSprite = Sprite::fromFrame("game/noteBlue.png");
    noteSprite->setAnchorPoint(kCenterAnchor);
    noteSprite->setPosition(holder->getContentSize().center());
    noteSprite->setScaleX(line == 4 || line == 5 ? 1.1f : 1.0f);
    noteSprite->setScaleY(__gameInfo.playViewRate * 6);
    noteSprite->setSkewX(float(Common::getSkew(line, noteLane)));
    holder->addChild(noteSprite, 3);
    addLinePicture();

    subOffset = 0;
    posX = point.x;
    noteKind = NOTE_KIND_HEAD;
    addChild(holder);
    if (__gameInfo.feverTime > 0) setFever(true);
}

void NoteLayer::createManiaNoteSub(Point point, float /*travelTime*/, int noteLane, float offset) {
    createWaitingNoteSub(point, noteLane, offset);
    linePlace_ = {};
    makeSubPictures();
}

void NoteLayer::createWaitingNoteSub(Point point, int noteLane, float offset) {
    // As high above its head as the height law puts a note that much further away.
    const float travel = __gameInfo.noteMoveTime;
    const float rest = travel - offset * 0.5f;
    if (rest > 0) point.y += offset / rest * (__gameInfo.playViewHeight - Common::getAreaPerfectCenter());
    waitPoint_ = point;
    madeScaleY_ = __gameInfo.playViewRate * 2.8f;
    lane = noteLane;
    // Its line's place among the lines, taken where making the line would have taken it.
    linePlace_ = Node::takePlace(0);

    subOffset = offset;
    posX = point.x;
    noteKind = NOTE_KIND_CHAIN;
    if (__gameInfo.feverTime > 0) setFever(true);
}

void NoteLayer::makeSubPictures() {
    const int line = __gameInfo.line;
    holder = Sprite::fromFrame(kWhiteFrame);
    holder->setPosition(waitPoint_);

    noteSprite = Sprite::fromFrame("game/noteBlueSub.png");
    if (feverEnded_ && !isFever) noteSprite->setFrame("game/noteBlue.png");
    noteSprite->setAnchorPoint(kCenterAnchor);
    noteSprite->setPosition(holder->getContentSize().center());
    noteSprite->setScaleX(line == 5 ? 0.38f : 0.4f);
    noteSprite->setScaleY(madeScaleY_);
    noteSprite->setSkewX(float(Common::getSkew(line, lane)));
    holder->addChild(noteSprite, 3);
    addLinePicture();
    addChild(holder);
    if (isFever) showFever();
}

void NoteLayer::build() {
    if (isBuilt()) return;
    makeSubPictures();
    if (Sprite* playView = __gameInfo.playView) playView->addChild(this, drawPlace);
}

void NoteLayer::moveTo(Point point) {
    if (holder) {
        holder->setPosition(point);
    } else {
        waitPoint_ = point;
    }
}

void NoteLayer::createManiaNoteCircle() {
    const Point centre = __winSize.center();

    noteSprite = Sprite::fromFrame("game/circleB.png");
    noteSprite->setAnchorPoint(kCenterAnchor);
    noteSprite->setPosition(centre);
    noteSprite->setScale(0.9f);
    addChild(noteSprite, 1);

    holder = Sprite::fromFrame("game/circleA.png");
    holder->setAnchorPoint(kCenterAnchor);
    holder->setPosition(centre);
    holder->setScale(0.9f);
    addChild(holder, 2);

    circleSprite = Sprite::fromFrame("game/circle.png");
    circleSprite->setAnchorPoint(kCenterAnchor);
    circleSprite->setPosition(holder->getContentSize().center());
    holder->addChild(circleSprite);

    fingerSprite = Sprite::fromFrame("game/finger.png");
    fingerSprite->setPosition({centre.x - 200, centre.y});
    addChild(fingerSprite, 3);

    spinSprite = Sprite::fromFrame("game/spin.png");
    spinSprite->setPosition(centre);
    addChild(spinSprite, 3);
    spinSprite->runAction(repeatForever(sequence({scaleTo(0.05f, 0.8f), scaleTo(0.15f, 1.0f)})));

    spinLabel = QNLabel::create(Common::lang("game::play::spin"), Common::size("game::play::spin"),
                                Common::getDefaultFontTTF(), true);
    spinLabel->setAnchorPoint(kCenterAnchor);
    spinLabel->setPosition({centre.x, centre.y - 120});
    addChild(spinLabel, 3);

    // Clockwise round the centre at 200 points, from the left through the top, once every 2 s.
    fingerSprite->runAction(repeatForever(sequence({
        bezierBy(0.5f, {0, 100}, {100, 200}, {200, 200}),
        bezierBy(0.5f, {100, 0}, {200, -100}, {200, -200}),
        bezierBy(0.5f, {0, -100}, {-100, -200}, {-200, -200}),
        bezierBy(0.5f, {-100, 0}, {-200, 100}, {-200, 200}),
    })));
}

void NoteLayer::createCircleNull() {
    holder = Sprite::fromFrame(kWhiteFrame);
    holder->setPosition(__winSize.center());
    addChild(holder);
    subOffset = 0;
    posX = __winSize.width / 2;
    noteSprite = Sprite::fromFrame(kWhiteFrame);
    addChild(noteSprite, 1);
}

void NoteLayer::setFever(bool on) {
    if (on == isFever || (!noteSprite && noteKind != NOTE_KIND_CHAIN)) return;
    isFever = on;
    feverEnded_ = !on;
    glowBeat_ = on && __settingInfo.graphicQuality == QUALITY_HIGH ? GlowBeat::now() : nullptr;
    if (noteSprite) showFever();
}

void NoteLayer::showFever() {
    noteSprite->removeAllChildren();
    if (isFever) {
        noteSprite->setFrame("game/noteRed.png");
        if (glowBeat_) {
            Sprite* glow = Sprite::fromFrame("game/noteRed3.png");
            glow->setPosition(noteSprite->getContentSize().center());
            noteSprite->addChild(glow);
            glowBeat_->lead(glow);
        }
        if (lineSprite) showLinePicture(lineSprite, kLineRed);
        lineDrawn.reset();
    } else {
        noteSprite->stopAllActions();
        noteSprite->setFrame("game/noteBlue.png");
        if (lineSprite) showLinePicture(lineSprite, kLineBlue);
        lineDrawn.reset();
    }
}

void NoteLayer::setDisable() {
    if (noteKind == NOTE_KIND_HEAD && noteSprite)
        noteSprite->setOpacity(std::min(noteSprite->getOpacity(), kDimmedOpacity));
}

void NoteLayer::hideObject(Node* node) {
    if (node) node->runAction(fadeTo(0.2f, 0));
}

void NoteLayer::removeObject(Node* node) {
    if (node) node->removeFromParent();
}
