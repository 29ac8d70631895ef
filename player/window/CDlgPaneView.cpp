/*
 * Draws one channel window and turns its mouse input into signals. The constructor creates the
 * picture child, which stays hidden until SetPictureValid shows it. PlacePicture sets the
 * picture's geometry from the widget size and filmMode_ on construction, on resize and on each
 * mode change. paintEvent fills the widget black, draws the theme background into the picture's
 * rectangle while no picture is valid, then draws the frame. The mouse handlers map buttons to
 * selection, picture clicks, middle-button drag commands and the context menu, and the menu's
 * film-mode and mosaic entries come back as signals.
 */
#include "CDlgPaneView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "CPictureWindow.h"
#include "player/app/UiText.h"
#include "player/models/PreviewLayout.h"

namespace tv {

namespace {

constexpr int kTextFill = 10648;
constexpr int kText169 = 10646;
constexpr int kText43 = 10647;
constexpr int kTextDeleteMosaic = 10649;

}  // namespace

CDlgPaneView::CDlgPaneView(int index, const QString& themeFolder, QWidget* parent)
    : QWidget(parent), index_(index), picture_(new CPictureWindow(this)) {
    // A missing file leaves background_ null, and paintEvent then draws no background.
    background_.load(themeFolder + QStringLiteral("video_bk.jpg"));
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("channel window %1").arg(index + 1));
    picture_->setAccessibleName(QStringLiteral("picture %1").arg(index + 1));
    // Hidden until SetPictureValid(true), so the background shows in its place first.
    picture_->hide();
    PlacePicture();
}

uintptr_t CDlgPaneView::PictureId() {
    return picture_->NativeId();
}

QRect CDlgPaneView::PictureGlobalRect() const {
    return QRect(picture_->mapToGlobal(QPoint(0, 0)), picture_->size());
}

void CDlgPaneView::SetSelected(bool selected) {
    // Repaints only on a real change, since the frame colour is all that selected_ affects in
    // painting.
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

void CDlgPaneView::SetPictureValid(bool valid) {
    pictureValid_ = valid;
    picture_->setVisible(valid);
    update();
}

void CDlgPaneView::SetFilmMode(int mode) {
    filmMode_ = mode;
    PlacePicture();
    update();
}

void CDlgPaneView::PlacePicture() {
    // The frame takes one pixel on each side; the picture sits inside it.
    picture_->setGeometry(PreviewLayout::PictureRect(rect(), filmMode_));
}

bool CDlgPaneView::InPicture(QPoint local) const {
    return picture_->geometry().contains(local);
}

void CDlgPaneView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!pictureValid_) {
        const QRect target = picture_->geometry();
        if (!background_.isNull()) {
            painter.drawImage(target, background_);
        }
    }
    painter.setPen(selected_ ? QColor(255, 0, 0) : QColor(0, 0, 0));
    // The rectangle is one pixel smaller so the one-pixel outline falls inside the widget; a black
    // pen leaves the frame invisible against the black fill.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CDlgPaneView::resizeEvent(QResizeEvent* /*event*/) {
    PlacePicture();
}

void CDlgPaneView::mousePressEvent(QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    switch (event->button()) {
        case Qt::LeftButton:
            emit selectRequested(index_);
            // Selection comes first; the press is forwarded only inside the picture, so clicks on
            // the frame only select.
            if (InPicture(local)) {
                emit mousePressedAt(global);
            }
            break;
        case Qt::RightButton:
            emit selectRequested(index_);
            ShowContextMenu(local);
            break;
        case Qt::MiddleButton:
            dragging_ = true;
            emit dragRequested(kDragStart, global);
            break;
        default:
            break;
    }
    event->accept();
}

void CDlgPaneView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    // The end command is sent only for a drag this window started, so a stray middle release does
    // nothing.
    if (event->button() == Qt::MiddleButton && dragging_) {
        dragging_ = false;
        emit dragRequested(kDragEnd, QPoint());
    } else if (event->button() == Qt::LeftButton && InPicture(local)) {
        emit mouseReleasedAt(event->globalPosition().toPoint());
    }
    event->accept();
}

void CDlgPaneView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit aloneToggled(index_);
    }
    event->accept();
}

void CDlgPaneView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    // During a drag every move goes out, even outside the picture; otherwise only moves over the
    // picture are sent, with whether the left button is held.
    if (dragging_) {
        emit dragRequested(kDragMove, global);
    } else if (InPicture(event->position().toPoint())) {
        emit mouseMovedAt(global, (event->buttons() & Qt::LeftButton) != 0);
    }
    event->accept();
}

void CDlgPaneView::wheelEvent(QWheelEvent* event) {
    emit wheelTurned(event->angleDelta().y(), event->globalPosition().toPoint());
    event->accept();
}

void CDlgPaneView::ShowContextMenu(QPoint local) {
    // Not modal: the menu closes itself and is deleted then.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("channel menu"));
    struct Mode {
        int text;
        int mode;
    };
    for (const Mode& m : {Mode{kTextFill, 1}, Mode{kText169, 2}, Mode{kText43, 3}}) {
        QAction* action = menu->addAction(UiText(m.text));
        action->setCheckable(true);
        action->setChecked(filmMode_ == m.mode);
        // Copied so the lambda does not refer to the loop's temporary.
        const int mode = m.mode;
        connect(action, &QAction::triggered, this, [this, mode] { emit filmModeChosen(mode); });
    }
    // Thousandths of the whole window: x 100 in a width of 400 gives 250, and a zero size gives 0
    // instead of dividing by zero.
    const QPoint permille(width() > 0 ? local.x() * 1000 / width() : 0,
                          height() > 0 ? local.y() * 1000 / height() : 0);
    // The delete entry appears only when a hit test was set and it reports a mosaic at that point.
    if (mosaicHit_ && mosaicHit_(permille)) {
        QAction* remove = menu->addAction(UiText(kTextDeleteMosaic));
        connect(remove, &QAction::triggered, this, [this] { emit deleteMosaicRequested(); });
    }
    menu->popup(mapToGlobal(local));
}

}  // namespace tv
