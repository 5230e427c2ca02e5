/*
 * Edits a single line of UTF-8 with a caret, and keeps at most one box in focus through the file's
 * `focus`. Typed text and keys change `text_` and `cursor_`, and showText() then rebuilds the
 * label, the placeholder and the caret from them. Text that an input method is still composing
 * stays apart in `composition_`; it is shown at the caret and joins `text_` only through
 * insertText(). The delegate hears of edits by the player, but not of setText().
 */
#include "engine/ui/EditBox.h"

#include <algorithm>

#include "engine/text/Label.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

constexpr float kPadding = 8;
constexpr float kCaretWidth = 2;
constexpr float kBlinkSeconds = 0.5f;
constexpr float kFontShareOfHeight = 0.65f;
constexpr int kPlaceholderOpacity = 150;
/// A whole document pasted by mistake must not become one endless picture.
constexpr std::size_t kMaxBytes = 256;

Weak<EditBox> focus;

bool continuesCharacter(std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// Steps back over continuation bytes. The end of the text counts as a boundary, so `at` may equal
// the size.
std::size_t startOfCharacter(std::string_view text, std::size_t at) {
    while (at > 0 && continuesCharacter(text, at)) --at;
    return at;
}

// In 61 C3 A9, going back from 3 lands on the continuation byte at 2 and then on the lead at 1.
std::size_t previousCharacter(std::string_view text, std::size_t at) {
    return at == 0 ? 0 : startOfCharacter(text, at - 1);
}

std::size_t nextCharacter(std::string_view text, std::size_t at) {
    if (at < text.size()) ++at;
    while (continuesCharacter(text, at)) ++at;
    return at;
}

/// Without line breaks and other control characters, and cut between two characters.
std::string oneLine(std::string_view utf8, std::size_t maxBytes) {
    std::string line(utf8);
    // Compared as unsigned, the bytes of multi-byte characters are all 0x80 or more and stay.
    std::erase_if(line, [](unsigned char byte) { return byte < ' ' || byte == 0x7F; });
    if (line.size() > maxBytes) line.resize(startOfCharacter(line, maxBytes));
    return line;
}

Label* addLabel(Node* field) {
    const float height = field->getContentSize().height;
    // A field 40 high gets text of size 26. The field must have its size by now.
    Label* label = Label::create("", "", height * kFontShareOfHeight);
    label->setAnchorPoint({0, 0.5f});
    label->setPositionY(height / 2);
    field->addChild(label);
    return label;
}

}  // namespace

EditBox* EditBox::create(Size size, NineSlice* background) {
    auto* box = make<EditBox>();
    box->setStandsByCorner(false);
    box->setContentSize(size);
    if (background) {
        background->setContentSize(size);
        background->setAnchorPoint(kCenterAnchor);
        background->setPosition(size.center());
        box->addChild(background);
    }

    ScrollView* field = ScrollView::create({size.width - 2 * kPadding, size.height});
    // The view just holds the labels and the caret; taps are for the box itself.
    field->setTouchEnabled(false);
    field->setPositionX(kPadding);
    box->addChild(field);
    box->field_ = field;
    box->placeholder_ = addLabel(field);
    box->placeholder_->setOpacity(kPlaceholderOpacity);
    box->label_ = addLabel(field);
    box->caret_ = ColorLayer::create(kWhite);
    field->addChild(box->caret_);

    // Needs the field, both labels and the caret, so it comes after all of them.
    box->showText();
    box->enableTouch(TouchMode::Swallowing, 0);
    return box;
}

void EditBox::setText(const std::string& text) {
    text_ = text;
    // The old position may lie past the end of the new text or inside a character, so the caret
    // goes to the end.
    cursor_ = text_.size();
    composition_.clear();
    showText();
}

const std::string& EditBox::getText() const {
    return text_;
}

void EditBox::setFontSize(float size) {
    label_->setFontSize(size);
    placeholder_->setFontSize(size);
    // The caret's height and place depend on the font size.
    showText();
}

void EditBox::setFontColor(Color color) {
    label_->setColor(color);
    caret_->setColor(color);
}

void EditBox::setPlaceholder(const std::string& text, Color color) {
    placeholder_->setString(text);
    placeholder_->setColor(color);
}

// The delegate is not owned. It must outlive the box or be reset to null, as even leaving the
// scene can call it.
void EditBox::setDelegate(EditBoxDelegate* delegate) {
    delegate_ = delegate;
}

EditBox* EditBox::focused() {
    return focus;
}

void EditBox::beginEditing() {
    if (focus == this) return;
    // The other box ends first, so its delegate hears editingEnded before this one's hears
    // editingBegan.
    if (focus) focus->endEditing();
    focus = this;
    cursor_ = text_.size();
    showText();
    if (delegate_) delegate_->editingBegan(this);
}

void EditBox::endEditing() {
    if (focus != this) return;
    // Cleared before any delegate call, so an endEditing() from within textChanged returns at
    // once, and showText() already hides the caret.
    focus = nullptr;
    // What the player sees in the box counts, also a syllable that is still being composed.
    insertText(std::string(composition_));
    if (delegate_) delegate_->editingEnded(this);
}

void EditBox::onExit() {
    // A box that has left the scene must not keep receiving the host's text input.
    endEditing();
    Layer::onExit();
}

bool EditBox::touchBegan(const Touch& touch) {
    if (hitTest(touch.location)) return true;
    // A touch anywhere outside the box ends the editing, but is not claimed.
    endEditing();
    return false;
}

void EditBox::touchEnded(const Touch& touch) {
    if (hitTest(touch.location)) beginEditing();
}

void EditBox::insertText(std::string_view utf8) {
    // setText() does not limit the length, so min() keeps the subtraction from wrapping below
    // zero. With 251 bytes stored, 5 are left, and a paste of three 3-byte characters is cut to
    // one.
    const std::string added = oneLine(utf8, kMaxBytes - std::min(text_.size(), kMaxBytes));
    composition_.clear();
    // Still redraws, because the composition just cleared may have been on screen.
    if (added.empty()) return showText();
    text_.insert(cursor_, added);
    cursor_ += added.size();
    textEdited();
}

void EditBox::setComposition(std::string_view utf8) {
    composition_ = oneLine(utf8, kMaxBytes);
    showText();
}

void EditBox::pressKey(input::EditKey key) {
    using enum input::EditKey;
    if (!composition_.empty() && key != Return) return;  // The input method is using the keys.
    switch (key) {
        case Backspace: return erase(previousCharacter(text_, cursor_), cursor_);
        case Delete: return erase(cursor_, nextCharacter(text_, cursor_));
        case Left: cursor_ = previousCharacter(text_, cursor_); break;
        case Right: cursor_ = nextCharacter(text_, cursor_); break;
        case Home: cursor_ = 0; break;
        case End: cursor_ = text_.size(); break;
        case Return:
            // Commits a pending composition first, so returnPressed finds the finished text.
            endEditing();
            if (delegate_) delegate_->returnPressed(this);
            return;
    }
    showText();
}

void EditBox::erase(std::size_t from, std::size_t to) {
    // Backspace at the start or Delete at the end changes nothing, and the delegate is not told.
    if (from == to) return;
    text_.erase(from, to - from);
    cursor_ = from;
    textEdited();
}

void EditBox::textEdited() {
    showText();
    if (delegate_) delegate_->textChanged(this);
}

void EditBox::showText() {
    const bool editing = focus == this;
    const std::string beforeCaret = text_.substr(0, cursor_) + composition_;
    // Set to the part before the caret just to measure it; the whole text follows below.
    label_->setString(beforeCaret);
    const float caretX = editing ? label_->getContentSize().width : 0;
    label_->setString(beforeCaret + text_.substr(cursor_));
    placeholder_->setVisible(label_->getString().empty());

    // A text longer than the box slides left to keep the caret in view.
    const Size room = field_->getContentSize();
    // In a box 200 wide the room is 184. A caret at 250 gives 184 - 2 - 250 = -68, which puts it
    // at 182, at the right edge. Without focus caretX is 0, so the text shows from its start.
    const float shift = std::min(0.0f, room.width - kCaretWidth - caretX);
    const float caretHeight = label_->getFontSize();
    label_->setPositionX(shift);
    caret_->setContentSize({kCaretWidth, caretHeight});
    caret_->setPosition({caretX + shift, (room.height - caretHeight) / 2});
    caret_->setVisible(editing);
    caret_->setOpacity(255);
    // Each edit restarts the blinking from a visible caret; without the stop, the endless actions
    // would pile up.
    caret_->stopAllActions();
    if (editing) {
        caret_->runAction(
            repeatForever(sequence({delay(kBlinkSeconds), fadeTo(0, 0), delay(kBlinkSeconds), fadeTo(0, 255)})));
    }
}

}  // namespace engine
