// One line of text that the player types, composes or pastes.
#pragma once

#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {

class EditBox;
class Label;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editingBegan(EditBox*) {}
    virtual void editingEnded(EditBox*) {}
    virtual void textChanged(EditBox*) {}
    virtual void returnPressed(EditBox*) {}
};

/// Stands by its anchor, which starts at the centre. A tap gives it the focus; return ends the editing.
class EditBox : public Layer {
public:
    static EditBox* create(Size size, NineSlice* background);

    void setText(const std::string& text);
    const std::string& getText() const;
    void setFontSize(float size);
    void setFontColor(Color color);
    void setPlaceholder(const std::string& text, Color color);
    void setDelegate(EditBoxDelegate* delegate);

    void beginEditing();
    void endEditing();

    /// The box that is being edited, or null. The host's text input goes to it.
    static EditBox* focused();
    void insertText(std::string_view utf8);
    void setComposition(std::string_view utf8);
    void pressKey(input::EditKey key);

    bool touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    bool blocksWheel() const override { return false; }

protected:
    void onExit() override;

private:
    void erase(std::size_t from, std::size_t to);
    void textEdited();
    void showText();

    std::string text_, composition_;
    std::size_t cursor_ = 0;  ///< In bytes, always between two characters.
    EditBoxDelegate* delegate_ = nullptr;
    Ref<Node> field_;
    Ref<Label> label_, placeholder_;
    Ref<ColorLayer> caret_;
};

}  // namespace engine
