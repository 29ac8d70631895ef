#pragma once

#include <QRect>

#include <vector>

namespace tv {

// The arithmetic of the preview pane: which of the nine channel windows are on screen for a
// window count (1, 2, 4 or 9) and the selected window, where each goes, showing one window alone
// and back, the picture-in-picture rectangle and the picture modes.
class PreviewLayout {
  public:
    static constexpr int kWindows = 9;

    struct Placement {
        int window = 0;
        QRect rect;
    };

    PreviewLayout() = default;
    // count 1, 2, 4 or 9 (anything else counts as 1); selected 0..8.
    PreviewLayout(int count, int selected);

    int Count() const { return count_; }
    int SavedCount() const { return savedCount_; }
    int Selected() const { return selected_; }
    void SetCount(int count);
    void Select(int window);

    // Double click on window k: k alone, or back to the saved count. True when k became the
    // selected window (the caller then selects its channel).
    bool ToggleAlone(int window);

    // First window of the page that holds the selected one.
    static int FirstOfPage(int selected, int count);
    // Columns and rows of a count: 2 x 1, 2 x 2, 3 x 3; 1 x 1 otherwise.
    static int Columns(int count);
    static int Rows(int count);
    // The windows on screen and their rectangles inside the area, row by row, each one pixel
    // inside its cell.
    std::vector<Placement> Place(const QRect& area) const;
    static std::vector<Placement> Place(const QRect& area, int count, int selected);

    // The floating window of picture-in-picture: the lower right quarter of the selected
    // window's rectangle.
    static QRect PictureInPicture(const QRect& selectedRect);
    // Picture-in-picture is shown only with one window, a playback open and exactly two
    // channels open.
    static bool HasPictureInPicture(int count, bool open, int openChannels);

    // The picture window inside a channel window's client area (shrunk by one pixel on each
    // side): mode 2 the largest 16:9 rectangle, mode 3 the largest 4:3, centred; anything else
    // fills it.
    static QRect PictureRect(const QRect& client, int mode);

    // The window count after a new period opened with channel k selected.
    static int CountForSelectedChannel(int channel);
    // Item of the window-count list for a count (1, 2, 4, 9 -> 0, 1, 2, 3) and back.
    static int ItemForCount(int count);
    static int CountForItem(int item);

  private:
    int count_ = 1;
    int savedCount_ = 1;
    int selected_ = 0;
};

}  // namespace tv
