// One line of text that the player types, composes or pastes.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {

class EditBox;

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
};

}  // namespace engine
