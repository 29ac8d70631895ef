#pragma once

#include <Qt>

#include <optional>
#include <vector>

namespace tv {

// The player's keyboard shortcuts: an entry matches a key press only when its key is the key
// pressed and Ctrl, Alt and Shift are held exactly as the entry says (Space pauses, Ctrl+Space
// does nothing). The keypad and Meta modifiers play no part.
class ShortcutTable {
  public:
    enum Flag {
        kCtrl = 0x01,
        kAlt = 0x02,
        kShift = 0x04,
        kHotKey = 0x10,      // system-wide hot key: never matched here, the player adds none
        kRegistered = 0x20,  // hot key currently registered
        kEnabled = 0x40,
    };

    struct Entry {
        int id = -1;
        int flags = kEnabled;
        int key = 0;     // Qt::Key
        int action = 0;  // handed to the target (the control bar: the key it stands for)
    };

    void Add(const Entry& entry);
    // Enables or disables every entry with that id.
    void SetEnabled(int id, bool enabled);
    void Clear();
    const std::vector<Entry>& Entries() const { return entries_; }

    // The action of the first enabled entry that matches, or nothing (the key is not consumed).
    std::optional<int> Match(int key, Qt::KeyboardModifiers modifiers) const;

    // The control bar's keys, each without modifiers and with the key as its action: "1".."8",
    // A, S, R, B, Enter (both Return and the keypad's Enter), Space, Esc, Left, Right, Up,
    // Down, "+" (also the unshifted "=" key that carries it) and "-".
    void AddControlBarKeys();

  private:
    std::vector<Entry> entries_;
};

}  // namespace tv
