// Where the host feeds input in. Everything is dispatched at once; locations are in design points.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Geometry.h"

namespace engine::input {

/// The host's own name for a finger, a mouse button or a key that acts as a finger.
using Pointer = std::int64_t;

void pointerDown(Pointer pointer, Point location);
void pointerMoved(Pointer pointer, Point location);
void pointerUp(Pointer pointer, Point location);
void cancelAllPointers();
void wheel(Point location, Point notches);

void backKey();
void menuKey();

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Return };

/// Whether an edit box has the focus, and its box in the window, where an input method shows its candidates.
bool isEditingText();
Rect editingBox();
/// Typed, committed or pasted text.
void insertText(std::string_view utf8);
/// What an input method has not committed yet.
void setComposition(std::string_view utf8);
void editKey(EditKey key);
void stopEditingText();

}  // namespace engine::input
