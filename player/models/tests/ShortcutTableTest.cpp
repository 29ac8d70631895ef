/*
 * Checks how ShortcutTable matches a key plus modifiers to an action. Control, Shift and Alt must
 * match exactly, while the keypad flag and Meta are ignored. The control bar keys map keypad Enter
 * to Return and Equal to Plus, and cover digits 1 to 8 but not 9. Added entries carry flags for
 * Ctrl, Shift, being enabled and being a hot key; a hot key entry never matches through Match.
 * SetEnabled picks the entry by its first field.
 */
#include <gtest/gtest.h>

#include "player/models/ShortcutTable.h"

namespace tv {
namespace {

TEST(ShortcutTableTest, ModifiersMustMatchExactly) {
    ShortcutTable table;
    table.AddControlBarKeys();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<int> action;
    };
    const Case cases[] = {
        {Qt::Key_Space, Qt::NoModifier, Qt::Key_Space},
        {Qt::Key_Space, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Space, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_Space, Qt::AltModifier, std::nullopt},
        {Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
        // The keypad flag and Meta are not part of the match.
        {Qt::Key_Plus, Qt::KeypadModifier, Qt::Key_Plus},
        {Qt::Key_Enter, Qt::KeypadModifier, Qt::Key_Return},
        {Qt::Key_Equal, Qt::NoModifier, Qt::Key_Plus},
        {Qt::Key_Left, Qt::MetaModifier, Qt::Key_Left},
        {Qt::Key_1, Qt::NoModifier, Qt::Key_1},
        {Qt::Key_8, Qt::NoModifier, Qt::Key_8},
        {Qt::Key_9, Qt::NoModifier, std::nullopt},
        {Qt::Key_Escape, Qt::NoModifier, Qt::Key_Escape},
        {Qt::Key_Q, Qt::NoModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        // The key is printed in hex so the Qt key code can be read off.
        EXPECT_EQ(table.Match(c.key, c.modifiers), c.action)
            << "key " << std::hex << c.key << " modifiers " << c.modifiers.toInt();
    }
}

TEST(ShortcutTableTest, ModifierEntriesDisabledEntriesAndHotKeys) {
    ShortcutTable table;
    // This entry needs Ctrl and Shift together; Ctrl alone matches nothing, since entry 3 has no
    // modifiers.
    table.Add({1, ShortcutTable::kEnabled | ShortcutTable::kCtrl | ShortcutTable::kShift, Qt::Key_S,
               100});
    table.Add({2, ShortcutTable::kEnabled | ShortcutTable::kHotKey, Qt::Key_H, 200});
    table.Add({3, ShortcutTable::kEnabled, Qt::Key_S, 300});
    EXPECT_EQ(table.Match(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier), 100);
    EXPECT_EQ(table.Match(Qt::Key_S, Qt::ControlModifier), std::nullopt);
    EXPECT_EQ(table.Match(Qt::Key_S, Qt::NoModifier), 300);
    EXPECT_EQ(table.Match(Qt::Key_H, Qt::NoModifier), std::nullopt);

    // The entry is found by its id 3, not by its key. Disabling it leaves Key_S with no modifiers
    // unmatched.
    table.SetEnabled(3, false);
    EXPECT_EQ(table.Match(Qt::Key_S, Qt::NoModifier), std::nullopt);
    table.SetEnabled(3, true);
    EXPECT_EQ(table.Match(Qt::Key_S, Qt::NoModifier), 300);
}

}  // namespace
}  // namespace tv
