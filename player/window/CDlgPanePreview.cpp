/*
 * Shows up to nine playback channels in a split above a control bar and turns user input into
 * calls on the shared playback object. A slot table ties window k to channel k. openPeriod fills
 * it and hands the picture windows' native ids to the player, while channel-end and stop signals
 * empty it. Relayout places the views from the layout, the slot table and the picture-in-picture
 * flag. Mouse events from the views become per-mille picture coordinates and then click zoom,
 * mosaic rectangles or drag commands, depending on the current mode.
 */
#include "CDlgPanePreview.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <algorithm>

#include "CDlgPaneView.h"
#include "CDlgPreviewCtrl.h"
#include "CPictureWindow.h"
#include "common/DiagLog.h"
#include "player/app/CSetting.h"
#include "player/app/UiText.h"
#include "player/dialogs/CDlgMsgTip.h"
#include "player/playback/CAVPlayer.h"
#include "player/snapshot/CDlgGetPicture.h"
#include "player/snapshot/SnapshotFolder.h"
#include "player/snapshot/SnapshotScene.h"

namespace tv {

namespace {

constexpr int kTextConfirmMosaic = 10813;
// Delay between retries of openPeriod while an earlier open is still reading its files.
constexpr int kOpenRetryMs = 20;

// A magnifier with a plus (zoom in) or a minus (zoom out).
QCursor ZoomCursor(bool in) {
    // The lens circle spans 2 to 16, so its centre (9, 9) is also the hot spot; the horizontal bar
    // at y 9 gets a vertical bar at x 9 only for zoom in.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QRect(2, 2, 14, 14));
    painter.drawLine(QPoint(14, 14), QPoint(22, 22));
    painter.drawLine(QPoint(6, 9), QPoint(12, 9));
    if (in) {
        painter.drawLine(QPoint(9, 6), QPoint(9, 12));
    }
    painter.end();
    return QCursor(pixmap, 9, 9);
}

}  // namespace

CDlgPanePreview::CDlgPanePreview(CAVPlayer& player, CSetting& setting, const QString& themeFolder,
                                 QWidget* parent)
    : QWidget(parent), player_(player), setting_(setting) {
    setAccessibleName(QStringLiteral("preview pane"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // Views start hidden; Relayout shows only those the layout places, plus the floating
    // picture-in-picture one. Each view's mosaic hit test passes its per-mille point to the
    // player.
    for (int i = 0; i < kWindows; ++i) {
        auto* view = new CDlgPaneView(i, themeFolder, this);
        view->hide();
        view->SetFilmMode(setting_.FilmMode());
        view->SetMosaicHitTest(
            [this](QPoint permille) { return player_.RightClick(permille.x(), permille.y()); });
        connect(view, &CDlgPaneView::selectRequested, this, &CDlgPanePreview::selectWindow);
        connect(view, &CDlgPaneView::aloneToggled, this, &CDlgPanePreview::toggleAlone);
        connect(view, &CDlgPaneView::mousePressedAt, this, &CDlgPanePreview::OnMousePress);
        connect(view, &CDlgPaneView::mouseMovedAt, this, &CDlgPanePreview::OnMouseMove);
        connect(view, &CDlgPaneView::mouseReleasedAt, this, &CDlgPanePreview::OnMouseRelease);
        connect(view, &CDlgPaneView::wheelTurned, this, &CDlgPanePreview::OnWheel);
        connect(view, &CDlgPaneView::dragRequested, this, &CDlgPanePreview::OnDrag);
        connect(view, &CDlgPaneView::filmModeChosen, this, &CDlgPanePreview::OnFilmMode);
        connect(view, &CDlgPaneView::deleteMosaicRequested, this,
                [this] { player_.UpdateMosaics(false); });
        views_[static_cast<size_t>(i)] = view;
    }
    bar_ = new CDlgPreviewCtrl(player_, setting_, themeFolder, this);
    connect(bar_, &CDlgPreviewCtrl::replayRequested, this,
            [this](const QList<PeriodFile>& files) { openPeriod(files, false); });
    connect(bar_, &CDlgPreviewCtrl::stopped, this, &CDlgPanePreview::OnStopped);
    connect(bar_, &CDlgPreviewCtrl::fullScreenToggled, this, &CDlgPanePreview::fullScreenRequested);
    connect(bar_, &CDlgPreviewCtrl::snapshotRequested, this, &CDlgPanePreview::snapshot);
    connect(bar_, &CDlgPreviewCtrl::nextPeriodRequested, this,
            &CDlgPanePreview::nextPeriodRequested);
    connect(bar_, &CDlgPreviewCtrl::priorPeriodRequested, this,
            &CDlgPanePreview::priorPeriodRequested);
    connect(bar_, &CDlgPreviewCtrl::mosaicModeChanged, this, &CDlgPanePreview::OnMosaicMode);
    connect(bar_, &CDlgPreviewCtrl::clickModeChanged, this, &CDlgPanePreview::OnClickMode);
    // The toggle only sets the flag; Relayout decides whether a window actually floats.
    connect(bar_, &CDlgPreviewCtrl::pictureInPictureChanged, this, [this](bool on) {
        pip_ = on;
        Relayout();
    });
    connect(bar_, &CDlgPreviewCtrl::windowCountChosen, this, &CDlgPanePreview::setWindowCount);
    connect(bar_, &CDlgPreviewCtrl::showAloneRequested, this, &CDlgPanePreview::OnShowAlone);
    connect(bar_, &CDlgPreviewCtrl::escapeUnhandled, this, &CDlgPanePreview::OnEscape);
    connect(bar_, &CDlgPreviewCtrl::clockTicked, this, &CDlgPanePreview::clockTicked);
    // Callbacks of the library arrive here as signals on the GUI thread, queued by the
    // playback object.
    connect(&player_, &CAVPlayer::channelEnded, this, &CDlgPanePreview::OnChannelEnded);
    connect(&player_, &CAVPlayer::playbackEnded, bar_, &CDlgPreviewCtrl::stop);
    connect(&player_, &CAVPlayer::periodOpened, this, &CDlgPanePreview::OnPeriodOpened);
    // The vehicle at the moment of a snapshot.
    connect(&player_, &CAVPlayer::gpsBlock, this,
            [this](const GpsBlock& block, quint64 /*timeUs*/) { lastGps_ = block; });
    // The latest block of this kind is kept, like the GPS block, only for the next snapshot's
    // scene.
    connect(&player_, &CAVPlayer::block28, this,
            [this](const Block28& block, quint64 /*timeUs*/) { last28_ = block; });
    // A picture size change gets the same player call that every Relayout ends with.
    connect(&player_, &CAVPlayer::pictureSizeChanging, this, [this] { player_.WindowsMoved(); });

    // The layout starts from the bar's window-count choice, and window 0 is highlighted to match.
    layout_ = PreviewLayout(bar_->WindowCountChoice(), 0);
    views_[0]->SetSelected(true);
}

CDlgPanePreview::~CDlgPanePreview() {
    // The display ports draw into the picture windows: stop them before the windows go.
    player_.Close();
}

void CDlgPanePreview::Relabel() {
    bar_->Relabel();
}

QList<PeriodFile> CDlgPanePreview::PlaySet() const {
    QList<PeriodFile> files;
    // Free slots are skipped, so the list holds only open channels in channel order; with channels
    // 0 and 3 open it has two entries.
    for (const Slot& slot : slots_) {
        if (!slot.path.isEmpty()) {
            files.push_back(PeriodFile{slot.path, slot.channel, static_cast<quint8>(slot.kind)});
        }
    }
    return files;
}

QString CDlgPanePreview::SlotPath(int window) const {
    // An out-of-range window gives an empty path rather than an error.
    return window >= 0 && window < kWindows ? slots_[static_cast<size_t>(window)].path : QString();
}

QVector<int> CDlgPanePreview::VisibleWindows() const {
    QVector<int> windows;
    // The layout is placed into a fixed 900 by 900 square only to learn which windows it shows and
    // in what order; the rectangles are discarded, so the pane's real size plays no part.
    for (const PreviewLayout::Placement& p : layout_.Place(QRect(0, 0, 900, 900))) {
        windows.push_back(p.window);
    }
    return windows;
}

QRect CDlgPanePreview::WindowArea() const {
    // In full screen the bar is hidden and the windows take the whole height; the height is
    // clamped at zero when the pane is shorter than the bar.
    const int barHeight = fullScreen_ ? 0 : CDlgPreviewCtrl::kHeight;
    return QRect(0, 0, width(), std::max(0, height() - barHeight));
}

void CDlgPanePreview::resizeEvent(QResizeEvent* /*event*/) {
    Relayout();
}

void CDlgPanePreview::ReturnPip() {
    pipWindow_ = -1;
}

void CDlgPanePreview::Relayout() {
    const QRect area = WindowArea();
    // The bar starts on the row just below the window area's last row and spans the full width.
    bar_->setGeometry(0, area.bottom() + 1, width(), CDlgPreviewCtrl::kHeight);
    bar_->setVisible(!fullScreen_);
    const int selected = layout_.Selected();
    // The floating window is cleared first, so a layout that no longer qualifies drops it; the
    // loop below picks it anew.
    ReturnPip();
    std::array<bool, kWindows> shown{};
    for (const PreviewLayout::Placement& p : layout_.Place(area)) {
        views_[static_cast<size_t>(p.window)]->setGeometry(p.rect);
        shown[static_cast<size_t>(p.window)] = true;
    }
    // Picture-in-picture: with one window and exactly two channels open, the other channel
    // floats over the lower right quarter of the selected window. It stays a child of the pane
    // (so it shows and hides with the main window): giving a native window another parent
    // would make Qt replace the X window that the playback library draws into.
    if (pip_ && PreviewLayout::HasPictureInPicture(layout_.Count(), player_.IsOpen(), openCount_)) {
        // If more than one non-selected slot is open, the last one found becomes the floating
        // window.
        for (int i = 0; i < kWindows; ++i) {
            if (i != selected && slots_[static_cast<size_t>(i)].channel >= 0) {
                pipWindow_ = i;
            }
        }
    }
    // A view is visible only if the layout placed it or it floats; other views hide even when
    // their channel is open.
    for (int i = 0; i < kWindows; ++i) {
        views_[static_cast<size_t>(i)]->setVisible(shown[static_cast<size_t>(i)] ||
                                                   i == pipWindow_);
    }
    if (pipWindow_ >= 0) {
        CDlgPaneView* floating = views_[static_cast<size_t>(pipWindow_)];
        floating->setGeometry(
            PreviewLayout::PictureInPicture(views_[static_cast<size_t>(selected)]->geometry()));
        // Both the view and its picture child are raised so the floating window draws over the
        // selected one beneath it.
        floating->raise();
        floating->Picture()->raise();
    }
    for (int i = 0; i < kWindows; ++i) {
        CDlgPaneView* view = views_[static_cast<size_t>(i)];
        // Picture validity and the highlight are reapplied from the slot table and the layout
        // after every placement.
        view->SetPictureValid(slots_[static_cast<size_t>(i)].channel >= 0);
        view->SetSelected(i == selected);
    }
    player_.WindowsMoved();
}

void CDlgPanePreview::SetSelected(int window) {
    // Selecting the window already selected does nothing, so the player is not asked for the same
    // channel again.
    if (window == layout_.Selected()) {
        return;
    }
    layout_.Select(window);
    OnSelectionChanged();
}

void CDlgPanePreview::OnSelectionChanged() {
    const int window = layout_.Selected();
    const Slot& slot = slots_[static_cast<size_t>(window)];
    // A free window can still be selected and highlighted, but the player keeps its current
    // channel.
    if (slot.channel >= 0) {
        player_.SelectChannel(slot.channel);
    }
    for (int i = 0; i < kWindows; ++i) {
        views_[static_cast<size_t>(i)]->SetSelected(i == window);
    }
    ShowCurrentFileInfo();
    // The bar's split kind follows the selected slot, which is 0 for a free window.
    bar_->setSplitKind(slot.kind);
}

void CDlgPanePreview::selectWindow(int window) {
    if (window < 0 || window >= kWindows) {
        return;
    }
    SetSelected(window);
}

void CDlgPanePreview::toggleAlone(int window) {
    if (window < 0 || window >= kWindows) {
        return;
    }
    // When ToggleAlone returns true the selection has changed, so the player's channel and the
    // file info follow; the layout is redone either way.
    if (layout_.ToggleAlone(window)) {
        OnSelectionChanged();
    }
    Relayout();
}

void CDlgPanePreview::OnShowAlone(int window) {
    // Keys 1-8: that channel alone, if it is open and not already alone.
    if (slots_[static_cast<size_t>(window)].channel < 0 ||
        (layout_.Count() == 1 && layout_.Selected() == window)) {
        return;
    }
    if (window == layout_.Selected() || layout_.Count() != 1) {
        toggleAlone(window);
    } else {
        // Another window is alone: show this one alone instead.
        layout_.Select(window);
        OnSelectionChanged();
        Relayout();
    }
}

void CDlgPanePreview::OnEscape() {
    // Escape only leaves a single-window view; when the saved count is also 1 nothing happens.
    if (layout_.Count() == 1 && layout_.SavedCount() != 1) {
        toggleAlone(layout_.Selected());
    }
}

void CDlgPanePreview::setWindowCount(int count) {
    // Any other count is ignored and the layout stays as it is.
    if (count != 1 && count != 2 && count != 4 && count != 9) {
        return;
    }
    layout_.SetCount(count);
    Relayout();
}

void CDlgPanePreview::setFullScreen(bool on) {
    fullScreen_ = on;
    bar_->setFullScreen(on);
    Relayout();
}

void CDlgPanePreview::openPeriod(const QList<PeriodFile>& files, bool add) {
    if (files.isEmpty()) {
        return;
    }
    if (player_.Opening()) {
        // Asked for by a timer or a queued call while the files of another open are being
        // read: it follows once that open is over.
        QTimer::singleShot(kOpenRetryMs, this, [this, files, add] { openPeriod(files, add); });
        return;
    }
    // An add only applies while something is open. Otherwise, as for a new period, the playing
    // group is stopped and every slot and the open count are cleared.
    const bool addToOpen = add && player_.IsOpen();
    if (!addToOpen) {
        if (player_.IsOpen()) {
            bar_->stop();
        }
        slots_ = {};
        openCount_ = 0;
    }
    // Each file goes to the slot of its channel, so that window k always shows channel k.
    QList<PeriodFile> opened;
    QList<quintptr> windows;
    for (const PeriodFile& file : files) {
        if (file.channel < 0 || file.channel >= kWindows) {
            continue;
        }
        Slot& slot = slots_[static_cast<size_t>(file.channel)];
        // A file whose channel slot is taken is skipped. Duplicate channels in files keep the
        // first one, and an add cannot replace a channel already playing.
        if (slot.channel >= 0) {
            continue;
        }
        slot = Slot{file.path, file.channel, file.kind};
        ++openCount_;
        CDlgPaneView* view = views_[static_cast<size_t>(file.channel)];
        view->SetPictureValid(true);
        opened.push_back(file);
        // The native picture ids are collected in the same order as opened, pairing each file with
        // the window of its channel.
        windows.push_back(static_cast<quintptr>(view->PictureId()));
    }
    // When no file qualified (every channel outside 0 to 8 or already open), nothing is opened;
    // for a new period the old playback has already been stopped by then.
    if (opened.isEmpty()) {
        return;
    }
    if (!addToOpen) {
        // The window count follows the channels of the new period.
        int highest = 0;
        for (const PeriodFile& file : opened) {
            highest = std::max(highest, file.channel);
        }
        const int count = PreviewLayout::CountForSelectedChannel(highest);
        if (slots_[static_cast<size_t>(layout_.Selected())].channel < 0) {
            layout_.Select(opened.front().channel);
        }
        layout_.SetCount(count);
        bar_->showWindowCount(count);
    }
    // The windows are placed and mapped before the library draws into them.
    Relayout();
    CAVPlayer::OpenOptions options;
    // The player opens with the selected channel and the bar's current sound switch and volume.
    options.selectedChannel = layout_.Selected();
    options.soundOn = bar_->SoundOn();
    options.volume = bar_->Volume();
    const CAVPlayer::OpenResult result = player_.OpenPeriod(opened, windows, addToOpen, options);
    if (result != CAVPlayer::OpenResult::Opened) {
        // A failed add closes every channel of the group: the playback has ended as on Stop.
        bar_->stop();
        return;
    }
    bar_->onPeriodOpened(opened, addToOpen);
    bar_->setSplitKind(slots_[static_cast<size_t>(layout_.Selected())].kind);
    ShowCurrentFileInfo();
}

void CDlgPanePreview::OnPeriodOpened(const FileInfo& /*current*/, const QByteArray& terminal,
                                     const FileInfo& first, bool added) {
    // The terminal information goes out on every open; the first file's information goes out only
    // for a new period, so an add leaves the bottom pane's file as it was.
    emit terminalInfo(terminal);
    if (!added) {
        emit firstFileInfo(first);
    }
}

void CDlgPanePreview::ShowCurrentFileInfo() {
    const Slot& slot = slots_[static_cast<size_t>(layout_.Selected())];
    // Nothing changes when no playback is open, the selected window is free or the player has no
    // info for the channel; the bar then keeps its previous info.
    if (!player_.IsOpen() || slot.channel < 0) {
        return;
    }
    if (const std::optional<FileInfo> info = player_.GetFileInfo(slot.channel)) {
        bar_->setFileInfo(*info);
    }
}

void CDlgPanePreview::closePlayback() {
    bar_->stop();
}

void CDlgPanePreview::OnStopped() {
    // Every slot and picture is cleared, and an empty FileInfo goes both to the bar and out of the
    // pane.
    slots_ = {};
    openCount_ = 0;
    for (CDlgPaneView* view : views_) {
        view->SetPictureValid(false);
    }
    bar_->setFileInfo(FileInfo{});
    emit firstFileInfo(FileInfo{});
    Relayout();
}

void CDlgPanePreview::OnChannelEnded(int channel) {
    for (int i = 0; i < kWindows; ++i) {
        Slot& slot = slots_[static_cast<size_t>(i)];
        // Every slot holding the channel is freed. The count is clamped at zero so a repeated end
        // signal cannot push it negative.
        if (slot.channel == channel) {
            slot = Slot{};
            openCount_ = std::max(0, openCount_ - 1);
            views_[static_cast<size_t>(i)]->SetPictureValid(false);
        }
    }
    // The signal is passed on even when no slot held the channel.
    emit channelEnded(channel);
}

QPoint CDlgPanePreview::Permille(QPoint global) const {
    const CDlgPaneView* view = views_[static_cast<size_t>(layout_.Selected())];
    const QRect r = view->PictureGlobalRect();
    // A picture of zero size maps every point to (0, 0).
    if (r.width() <= 0 || r.height() <= 0) {
        return {};
    }
    // With a picture at left 100 and 400 wide, a pointer at x 300 gives (300 - 100) * 1000 / 400 =
    // 500; points outside the picture clamp to 0 or 1000.
    const int x = std::clamp((global.x() - r.left()) * 1000 / r.width(), 0, 1000);
    const int y = std::clamp((global.y() - r.top()) * 1000 / r.height(), 0, 1000);
    return {x, y};
}

void CDlgPanePreview::OnClickMode(int mode) {
    clickMode_ = mode;
    mosaic_ = false;
    // Mode 0 gets the arrow, 1 the plus magnifier, any other mode the minus one. Choosing a click
    // mode switches mosaics off.
    const QCursor cursor = mode == 0 ? QCursor(Qt::ArrowCursor) : ZoomCursor(mode == 1);
    for (CDlgPaneView* view : views_) {
        view->setCursor(cursor);
    }
}

void CDlgPanePreview::OnMosaicMode(bool on) {
    // Switching resets any half-drawn rectangle. Turning mosaics on forces click mode 0, so a
    // press draws instead of zooming.
    mosaic_ = on;
    mosaicHeld_ = false;
    mosaicPending_ = false;
    if (on) {
        clickMode_ = 0;
    }
    for (CDlgPaneView* view : views_) {
        view->setCursor(on ? QCursor(Qt::CrossCursor) : QCursor(Qt::ArrowCursor));
    }
}

void CDlgPanePreview::OnMousePress(QPoint global) {
    if (!player_.IsOpen()) {
        return;
    }
    // In mosaic mode a press only records the start corner; the player sees the rectangle once the
    // mouse moves.
    if (mosaic_) {
        mosaicHeld_ = true;
        mosaicPending_ = false;
        mosaicValid_ = false;
        mosaicStart_ = Permille(global);
        return;
    }
    // Modes 1 and 2 zoom at the pressed point; mode 0 does nothing.
    if (clickMode_ == 1 || clickMode_ == 2) {
        bar_->zoomAt(clickMode_, Permille(global));
    }
}

void CDlgPanePreview::OnMouseMove(QPoint global, bool leftHeld) {
    if (!mosaic_ || !player_.IsOpen()) {
        return;
    }
    // Each move with the button held sends the normalized rectangle from the start to the pointer,
    // so dragging up or left works too. mosaicValid_ keeps the player's answer for the latest
    // rectangle.
    if (mosaicHeld_ && leftHeld) {
        const QPoint now = Permille(global);
        const QRect r = QRect(mosaicStart_, now).normalized();
        mosaicValid_ = player_.SetMosaic(r.left(), r.top(), r.right(), r.bottom());
        mosaicPending_ = true;
    } else if (mosaicHeld_) {
        // The button was released outside the picture.
        FinishMosaic();
    }
}

void CDlgPanePreview::OnMouseRelease(QPoint /*global*/) {
    if (mosaic_ && mosaicHeld_) {
        FinishMosaic();
    }
}

void CDlgPanePreview::FinishMosaic() {
    mosaicHeld_ = false;
    // A press without any move drew nothing, so no question is asked.
    if (!mosaicPending_) {
        return;
    }
    mosaicPending_ = false;
    // Refusing clears the player's rectangle. The mosaic is kept only when the user confirms and
    // the player accepted the last rectangle.
    const bool confirmed = CDlgMsgTip::Ask(this, UiText(kTextConfirmMosaic)) == CDlgMsgTip::kOk;
    if (!confirmed) {
        player_.SetMosaic(0, 0, 0, 0);
    }
    if (confirmed && mosaicValid_) {
        player_.UpdateMosaics(true);
    }
    mosaicValid_ = false;
}

void CDlgPanePreview::OnWheel(int delta, QPoint global) {
    // The wheel zooms only in the single-window layout: up zooms in (mode 1), down zooms out (mode
    // 2), at the pointer.
    if (layout_.Count() != 1 || delta == 0) {
        return;
    }
    bar_->zoomAt(delta > 0 ? 1 : 2, Permille(global));
}

void CDlgPanePreview::OnDrag(int command, QPoint global) {
    // The end command uses the origin. Both coordinates are capped at 1000.
    const QPoint p = command == CDlgPaneView::kDragEnd ? QPoint() : Permille(global);
    const int x = std::min(p.x(), 1000);
    const int y = std::min(p.y(), 1000);
    TV_LOG(2, "%d,%d,%d,%d", command >> 16, command & 0xFFFF, y, x);
    // Apart from the start command, a command whose upper 16 bits equal 1 is a move; any other
    // command ends the drag through DragStart(false).
    if (command == CDlgPaneView::kDragStart) {
        player_.DragStart(true, x, y);
    } else if ((command >> 16) == 1) {
        player_.DragMove(x, y);
    } else {
        player_.DragStart(false, x, y);
    }
}

void CDlgPanePreview::OnFilmMode(int mode) {
    // The mode is saved to the settings before it is applied to every view; the player is then
    // told the windows moved.
    setting_.SaveFilmMode(mode);
    for (CDlgPaneView* view : views_) {
        view->SetFilmMode(mode);
    }
    player_.WindowsMoved();
}

void CDlgPanePreview::snapshot() {
    // The busy flag blocks a second snapshot while the first one's modal page runs its own event
    // loop.
    if (!player_.IsOpen() || snapshotBusy_) {
        return;
    }
    snapshotBusy_ = true;
    // The captures live in the snapshot page's own folder, which goes with the page.
    SnapshotFolder folder;
    QStringList captures;
    // With no valid folder nothing is captured, but the page still opens with an empty list.
    if (folder.IsValid()) {
        // Only on-screen windows with an open channel are captured, each under a new base name; a
        // failed capture is left out of the list.
        for (int window : VisibleWindows()) {
            const Slot& slot = slots_[static_cast<size_t>(window)];
            if (slot.channel < 0) {
                continue;
            }
            const QString base = folder.NewName(QStringLiteral("player"));
            if (player_.Capture(slot.channel, base)) {
                captures.push_back(base);
            }
        }
    }
    lastSnapshot_ = captures;
    SnapshotScene scene;
    scene.gps = lastGps_;
    scene.status = last28_;
    scene.terminal = player_.GetTerminalInfo();
    // The player's clock is divided by 1000000 to whole seconds, e.g. 90500000 gives 90.
    scene.playSeconds = static_cast<qint64>(player_.GetClock() / 1000000);
    emit snapshotTaken(captures);
    CDlgGetPicture page(std::move(folder), captures, scene, setting_, window());
    // exec returns only when the page closes, and only then is the busy flag cleared.
    page.exec();
    snapshotBusy_ = false;
}

}  // namespace tv
