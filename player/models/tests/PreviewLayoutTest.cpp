/*
 * Checks the preview grid. It covers which windows a page shows for a given selection, where cells
 * sit inside a one-pixel margin, and how a window toggles to full size and back. It also checks
 * the picture-in-picture corner, the picture rectangle for each mode, and the maps between
 * channels, counts and list items. The layout helpers are static except ToggleAlone and its
 * getters, which keep the selection and the count to restore.
 */
#include <gtest/gtest.h>

#include "player/models/PreviewLayout.h"

namespace tv {
namespace {

// Lays out a fixed 900x600 area and keeps only the window numbers, in placement order.
std::vector<int> WindowsOnScreen(int count, int selected) {
    std::vector<int> windows;
    for (const auto& placement : PreviewLayout::Place(QRect(0, 0, 900, 600), count, selected)) {
        windows.push_back(placement.window);
    }
    return windows;
}

// The expectations fit pages aligned to multiples of the count, pulled back so the last page ends
// at window 8. With 4 per page, selecting 8 gives 5..8 rather than 8..11; with 2 per page,
// selecting 8 gives 7 and 8.
TEST(PreviewLayoutTest, PageHoldsTheSelectedWindow) {
    EXPECT_EQ(WindowsOnScreen(4, 7), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(WindowsOnScreen(4, 8), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(WindowsOnScreen(4, 3), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(WindowsOnScreen(2, 8), (std::vector<int>{7, 8}));
    EXPECT_EQ(WindowsOnScreen(2, 5), (std::vector<int>{4, 5}));
    EXPECT_EQ(WindowsOnScreen(9, 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(WindowsOnScreen(1, 6), (std::vector<int>{6}));
}

// For a 901x601 area at (10, 20), two cells split the width at 450. Each cell is shrunk by one
// pixel per side: x = 11 and 10 + 450 + 1 = 461, width 450 - 2 = 448, height 601 - 2 = 599. Nine
// cells take 300 x 200 each, giving 298 x 198; the third column starts at 10 + 600 + 1 = 611. A
// single window fills the area unshrunk.
TEST(PreviewLayoutTest, CellsOnePixelInside) {
    const QRect area(10, 20, 901, 601);
    const auto one = PreviewLayout::Place(area, 1, 2);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].rect, area);

    const auto two = PreviewLayout::Place(area, 2, 0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].rect, QRect(11, 21, 448, 599));
    EXPECT_EQ(two[1].rect, QRect(461, 21, 448, 599));

    const auto four = PreviewLayout::Place(area, 4, 0);
    EXPECT_EQ(four[3].rect, QRect(461, 321, 448, 298));

    const auto nine = PreviewLayout::Place(area, 9, 0);
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ(nine[0].rect, QRect(11, 21, 298, 198));
    EXPECT_EQ(nine[5].rect, QRect(611, 221, 298, 198));
    EXPECT_EQ(nine[8].rect, QRect(611, 421, 298, 198));
}

// ToggleAlone returns true only when the window differs from the selection, which it then selects.
// SavedCount keeps the grid size to restore, even while another window replaces the lone one.
TEST(PreviewLayoutTest, AloneAndBack) {
    PreviewLayout layout(4, 2);
    // Double click on the selected window: alone, and back to four.
    EXPECT_FALSE(layout.ToggleAlone(2));
    EXPECT_EQ(layout.Count(), 1);
    EXPECT_FALSE(layout.ToggleAlone(2));
    EXPECT_EQ(layout.Count(), 4);

    // Double click on another window: it is selected and shown alone; again: back to four.
    EXPECT_TRUE(layout.ToggleAlone(3));
    EXPECT_EQ(layout.Selected(), 3);
    EXPECT_EQ(layout.Count(), 1);
    EXPECT_EQ(layout.SavedCount(), 4);
    EXPECT_FALSE(layout.ToggleAlone(3));
    EXPECT_EQ(layout.Count(), 4);

    // Another window while one is alone keeps the saved count.
    layout.SetCount(9);
    EXPECT_TRUE(layout.ToggleAlone(7));
    EXPECT_TRUE(layout.ToggleAlone(8));
    EXPECT_EQ(layout.Count(), 1);
    EXPECT_FALSE(layout.ToggleAlone(8));
    EXPECT_EQ(layout.Count(), 9);

    // Starting with one window, the first way back leads to a split.
    PreviewLayout single(1, 0);
    single.ToggleAlone(0);
    EXPECT_EQ(single.Count(), 4);
}

TEST(PreviewLayoutTest, PictureInPicture) {
    // The inset takes the lower right part of the area: 400x300 of an 800x600 area, and 403x303 at
    // (410, 310) for an 803x603 area at (10, 10).
    EXPECT_EQ(PreviewLayout::PictureInPicture(QRect(0, 0, 800, 600)), QRect(400, 300, 400, 300));
    EXPECT_EQ(PreviewLayout::PictureInPicture(QRect(10, 10, 803, 603)), QRect(410, 310, 403, 303));
    // Among these cases, only count 1 with the flag set and mode 2 shows the inset.
    EXPECT_TRUE(PreviewLayout::HasPictureInPicture(1, true, 2));
    EXPECT_FALSE(PreviewLayout::HasPictureInPicture(1, true, 3));
    EXPECT_FALSE(PreviewLayout::HasPictureInPicture(4, true, 2));
    EXPECT_FALSE(PreviewLayout::HasPictureInPicture(1, false, 2));
}

TEST(PreviewLayoutTest, PictureModes) {
    const QRect client(0, 0, 402, 302);  // 400 x 300 inside the one-pixel border
    EXPECT_EQ(PreviewLayout::PictureRect(client, 1), QRect(1, 1, 400, 300));
    EXPECT_EQ(PreviewLayout::PictureRect(client, 0), QRect(1, 1, 400, 300));
    // Mode 2 fits 16:9 into 400x300: 400 * 9 / 16 = 225 high. It is centred by (300 - 225) / 2 =
    // 37, plus the border pixel, giving 38.
    EXPECT_EQ(PreviewLayout::PictureRect(client, 2), QRect(1, 38, 400, 225));
    EXPECT_EQ(PreviewLayout::PictureRect(client, 3), QRect(1, 1, 400, 300));

    const QRect wide(0, 0, 1002, 302);  // 1000 x 300
    // On a 1000x300 picture area, mode 2 is 300 * 16 / 9 = 533 wide, at 1 + (1000 - 533) / 2 =
    // 234. Mode 3 keeps 4:3 at 400 wide, at 1 + 300 = 301. A client with no inner area gives an
    // empty rectangle.
    EXPECT_EQ(PreviewLayout::PictureRect(wide, 2), QRect(234, 1, 533, 300));
    EXPECT_EQ(PreviewLayout::PictureRect(wide, 3), QRect(301, 1, 400, 300));
    EXPECT_EQ(PreviewLayout::PictureRect(QRect(0, 0, 2, 2), 2).size(), QSize(0, 0));
}

TEST(PreviewLayoutTest, CountsAndListItems) {
    // Channel 0 needs one window, 1 needs two, 2 and 3 need four, and 4 to 8 need nine.
    const int counts[] = {1, 2, 4, 4, 9, 9, 9, 9, 9};
    for (int channel = 0; channel < 9; ++channel) {
        EXPECT_EQ(PreviewLayout::CountForSelectedChannel(channel), counts[channel]) << channel;
    }
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(PreviewLayout::ItemForCount(PreviewLayout::CountForItem(item)), item);
    }
    // Item and count convert back and forth for items 0..3. Count 3 falls back to item 0, and item
    // 7 to count 1.
    EXPECT_EQ(PreviewLayout::ItemForCount(3), 0);
    EXPECT_EQ(PreviewLayout::CountForItem(7), 1);
}

}  // namespace
}  // namespace tv
