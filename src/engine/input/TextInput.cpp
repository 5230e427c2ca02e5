// Hands the host's text input to the edit box that has the focus.
#include "engine/input/Input.h"
#include "engine/ui/EditBox.h"

namespace engine::input {

bool isEditingText() {
    return EditBox::focused() != nullptr;
}

Rect editingBox() {
    const EditBox* box = EditBox::focused();
    return box ? box->getWorldBox() : Rect{};
}

void insertText(std::string_view utf8) {
    if (EditBox* box = EditBox::focused()) box->insertText(utf8);
}

void setComposition(std::string_view utf8) {
    if (EditBox* box = EditBox::focused()) box->setComposition(utf8);
}

void editKey(EditKey key) {
    if (EditBox* box = EditBox::focused()) box->pressKey(key);
}

void stopEditingText() {
    if (EditBox* box = EditBox::focused()) box->endEditing();
}

}  // namespace engine::input
