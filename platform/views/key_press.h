#pragma once
// A key the keyboard sent, as the views see it: the host turns its toolkit's
// key events into these.

#include <string>

namespace mugzap {

class KeyboardFocus;
class View;

enum class Key { Tab, Enter, Space, Escape, Up, Down, Left, Right, Backspace, Delete, Character };

struct KeyPress {
    Key key = Key::Character;
    std::string text;  // for Character: what the key types, in UTF-8
    bool shift = false;
    bool control = false;

    KeyPress() = default;
    KeyPress(Key pressed, bool withShift = false, bool withControl = false)
        : key(pressed), shift(withShift), control(withControl) {}
    // A key that types this text (one character).
    static KeyPress typing(std::string text, bool withShift = false) {
        KeyPress typed(Key::Character, withShift);
        typed.text = std::move(text);
        return typed;
    }
    bool types(const char* character) const { return key == Key::Character && text == character; }
};

// Where a key is going: the focused control (nullptr: none), which a view that handles keys may look at.
struct KeyTarget {
    View* focused = nullptr;
    // Whether the view hearing the key is the focused control or holds it.
    bool holdsFocus = false;
    // The keyboard's focus, for a view that moves it itself.
    KeyboardFocus* keyboard = nullptr;
};

}  // namespace mugzap
