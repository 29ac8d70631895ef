/*
 * Implements the preview's window arithmetic for nine windows and the window counts 1, 2, 4 and 9.
 * Every entry point first passes its inputs through ValidCount and ValidWindow, so a bad count
 * becomes 1 and a bad window is clamped into 0..8. An instance keeps the current count, the
 * selected window and a saved split, which ToggleAlone swaps with a single window. Place uses
 * FirstOfPage, Columns and Rows to turn a count and a selection into cell rectangles.
 */
#include "player/models/PreviewLayout.h"

#include <algorithm>

namespace tv {

namespace {

// Any count other than 2, 4 or 9 becomes 1: for example 3 becomes 1, and 0 becomes 1.
int ValidCount(int count) {
    return count == 2 || count == 4 || count == 9 ? count : 1;
}

// For example, -1 becomes 0 and 12 becomes 8.
int ValidWindow(int window) {
    return std::clamp(window, 0, PreviewLayout::kWindows - 1);
}

}  // namespace

PreviewLayout::PreviewLayout(int count, int selected)
    : count_(ValidCount(count)), selected_(ValidWindow(selected)) {
    // A double click on the one window shown must lead somewhere even before any split.
    savedCount_ = count_ == 1 ? 4 : count_;
}

void PreviewLayout::SetCount(int count) {
    count_ = ValidCount(count);
}

void PreviewLayout::Select(int window) {
    selected_ = ValidWindow(window);
}

// For example, with count 4 and window 2 selected, a click on window 5 saves 4, shows window 5
// alone and returns true. A second click on window 5 brings back count 4 and returns false.
bool PreviewLayout::ToggleAlone(int window) {
    window = ValidWindow(window);
    if (window != selected_) {
        // Only a real split is saved, so being alone already never overwrites the count to return
        // to.
        if (count_ != 1) {
            savedCount_ = count_;
        }
        count_ = 1;
        selected_ = window;
        return true;
    }
    if (count_ == 1) {
        count_ = savedCount_;
    } else {
        savedCount_ = count_;
        count_ = 1;
    }
    return false;
}

int PreviewLayout::FirstOfPage(int selected, int count) {
    count = ValidCount(count);
    selected = ValidWindow(selected);
    if (count == 1) {
        return selected;
    }
    // Pages start at multiples of the count, but the last page is pulled back so that it ends at
    // window 8. For count 4 and selected 7: 7/4*4 = 4, min(4, 5) = 4, so windows 4..7 are shown.
    // For selected 8: min(8, 5) = 5, so windows 5..8 are shown.
    return std::min(selected / count * count, kWindows - count);
}

int PreviewLayout::Columns(int count) {
    switch (ValidCount(count)) {
        case 2:
        case 4:
            return 2;
        case 9:
            return 3;
        default:
            return 1;
    }
}

int PreviewLayout::Rows(int count) {
    switch (ValidCount(count)) {
        case 4:
            return 2;
        case 9:
            return 3;
        default:
            return 1;
    }
}

std::vector<PreviewLayout::Placement> PreviewLayout::Place(const QRect& area) const {
    return Place(area, count_, selected_);
}

std::vector<PreviewLayout::Placement> PreviewLayout::Place(const QRect& area, int count,
                                                           int selected) {
    count = ValidCount(count);
    selected = ValidWindow(selected);
    if (count == 1) {
        return {Placement{selected, area}};
    }
    // Integer division leaves the leftover pixels at the right and bottom unused. For example, a
    // width of 301 in 2 columns gives cells 150 wide.
    const int columns = Columns(count);
    const int cellWidth = area.width() / columns;
    const int cellHeight = area.height() / Rows(count);
    const int first = FirstOfPage(selected, count);
    std::vector<Placement> placements;
    // Cells go row by row: i % columns is the column and i / columns is the row, so count 2 puts
    // its two windows side by side.
    for (int i = 0; i < count; ++i) {
        const int left = area.left() + (i % columns) * cellWidth;
        const int top = area.top() + (i / columns) * cellHeight;
        placements.push_back(
            Placement{first + i, QRect(left + 1, top + 1, cellWidth - 2, cellHeight - 2)});
    }
    return placements;
}

QRect PreviewLayout::PictureInPicture(const QRect& selectedRect) {
    const int left = selectedRect.left();
    const int top = selectedRect.top();
    const int right = left + selectedRect.width();
    const int bottom = top + selectedRect.height();
    // The offset is twice the quarter, rounded down. A width of 103 gives 2*(103/4) = 50, and the
    // floating window takes the remaining 53.
    const int pipLeft = left + 2 * ((right - left) / 4);
    const int pipTop = top + 2 * ((bottom - top) / 4);
    return QRect(pipLeft, pipTop, right - pipLeft, bottom - pipTop);
}

bool PreviewLayout::HasPictureInPicture(int count, bool open, int openChannels) {
    return count == 1 && open && openChannels == 2;
}

QRect PreviewLayout::PictureRect(const QRect& client, int mode) {
    const QRect area = client.adjusted(1, 1, -1, -1);
    // An area of no size gives an empty rectangle at its corner instead of a division by zero
    // below.
    if (area.width() <= 0 || area.height() <= 0) {
        return QRect(area.topLeft(), QSize(0, 0));
    }
    int wide = 0;
    int high = 0;
    if (mode == 2) {
        wide = 16;
        high = 9;
    } else if (mode == 3) {
        wide = 4;
        high = 3;
    } else {
        return area;
    }
    int width = area.width();
    int height = area.height();
    // The aspect ratios are compared by cross-multiplying in 64 bits, which avoids overflow. For
    // 1000x500 in mode 2: 9000 > 8000, so the width becomes 500*16/9 = 888 and the rectangle
    // starts (1000-888)/2 = 56 pixels in.
    if (int64_t{width} * high > int64_t{height} * wide) {
        width = static_cast<int>(int64_t{height} * wide / high);
    } else {
        height = static_cast<int>(int64_t{width} * high / wide);
    }
    return QRect(area.left() + (area.width() - width) / 2,
                 area.top() + (area.height() - height) / 2, width, height);
}

int PreviewLayout::CountForSelectedChannel(int channel) {
    // This picks the smallest count with at least channel+1 windows. Channel 0 gives 1, channel 1
    // gives 2, channels 2 and 3 give 4, and channel 4 or above gives 9. A negative channel gives
    // 1.
    const int shown = channel + 1;
    if (shown <= 1) {
        return 1;
    }
    if (shown == 2) {
        return 2;
    }
    return shown <= 4 ? 4 : 9;
}

int PreviewLayout::ItemForCount(int count) {
    switch (count) {
        case 2:
            return 1;
        case 4:
            return 2;
        case 9:
            return 3;
        default:
            return 0;
    }
}

// An index outside 0..3 falls back to count 1, just as ItemForCount maps unknown counts to item 0.
int PreviewLayout::CountForItem(int item) {
    constexpr int kCounts[] = {1, 2, 4, 9};
    return item >= 0 && item < 4 ? kCounts[item] : 1;
}

}  // namespace tv
