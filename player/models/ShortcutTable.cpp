/*
 * Holds shortcut entries in insertion order. Match scans them, skips disabled and hot-key entries,
 * and returns the action of the first entry whose key and Ctrl/Alt/Shift bits equal the press.
 */
#include "player/models/ShortcutTable.h"

namespace tv {

namespace {

// Maps the Qt modifier state onto the entries' kCtrl, kAlt and kShift bits; any other modifier is
// dropped.
int HeldFlags(Qt::KeyboardModifiers modifiers) {
    int flags = 0;
    if (modifiers.testFlag(Qt::ControlModifier)) {
        flags |= ShortcutTable::kCtrl;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        flags |= ShortcutTable::kAlt;
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        flags |= ShortcutTable::kShift;
    }
    return flags;
}

}  // namespace

void ShortcutTable::Add(const Entry& entry) {
    entries_.push_back(entry);
}

void ShortcutTable::SetEnabled(int id, bool enabled) {
    for (Entry& entry : entries_) {
        if (entry.id == id) {
            // Entries from AddControlBarKeys all carry id -1, so SetEnabled(-1, ...) switches them
            // all together.
            entry.flags = enabled ? (entry.flags | kEnabled) : (entry.flags & ~kEnabled);
        }
    }
}

void ShortcutTable::Clear() {
    entries_.clear();
}

std::optional<int> ShortcutTable::Match(int key, Qt::KeyboardModifiers modifiers) const {
    constexpr int kModifierBits = kCtrl | kAlt | kShift;
    const int held = HeldFlags(modifiers);
    for (const Entry& entry : entries_) {
        if ((entry.flags & kEnabled) == 0 || (entry.flags & kHotKey) != 0) {
            continue;
        }
        // Needs exact equality: an entry without modifiers does not match when Shift is held.
        if (entry.key == key && (entry.flags & kModifierBits) == held) {
            return entry.action;
        }
    }
    return std::nullopt;
}

void ShortcutTable::AddControlBarKeys() {
    const auto add = [this](int key, int action) { Add(Entry{-1, kEnabled, key, action}); };
    // Qt::Key_1 to Qt::Key_8 are consecutive codes, so this loop covers the eight digits.
    for (int key = Qt::Key_1; key <= Qt::Key_8; ++key) {
        add(key, key);
    }
    for (const int key :
         {Qt::Key_A, Qt::Key_S, Qt::Key_R, Qt::Key_B, Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape,
          Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Plus, Qt::Key_Minus}) {
        add(key, key);
    }
    // The keypad's Enter and the "=" key that carries "+" do what their main keys do.
    add(Qt::Key_Enter, Qt::Key_Return);
    add(Qt::Key_Equal, Qt::Key_Plus);
}

}  // namespace tv
