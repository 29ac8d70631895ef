#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <array>

#include "SnapshotFolder.h"
#include "SnapshotScene.h"
#include "player/map/CGMap.h"

class QLabel;
class QPrinter;
class QPushButton;

namespace tv {

class CDlgPrintNotes;
class CSetting;
class CWndImg;
struct PrintSheet;

// The snapshot page: the pictures of every shown channel at one moment in a grid, the speed and
// driver lines, and a map centred on the vehicle, with the notes dialog beside it. The captures
// and map captures live in the page's own folder, which goes when the page closes. In picture-
// viewer mode it shows one image over its whole client area instead.
class CDlgGetPicture : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kBoxes = 9;
    enum Mode { kSnapshotPage = 0, kPictureViewer = 1 };

    // The snapshot page over captures (base names in the folder; each has ".bmp" and ".jpg").
    CDlgGetPicture(SnapshotFolder folder, const QStringList& captures, const SnapshotScene& scene,
                   const CSetting& setting, QWidget* parent);
    // The picture viewer of one image file.
    CDlgGetPicture(const QString& image, QWidget* parent);
    ~CDlgGetPicture() override;

    Mode PageMode() const { return mode_; }
    const QStringList& Captures() const { return captures_; }
    int Selected() const { return selected_; }
    CDlgPrintNotes* Notes() const { return notes_; }
    CWndImg* Box(int index) const { return boxes_.at(static_cast<size_t>(index)); }
    QWidget* MapHost() const { return mapHost_; }
    const CGMap& Map() const { return map_; }
    // The vehicle is on the map (the map has loaded and the snapshot has a position).
    bool VehicleShown() const { return map_.HasVehicle(); }
    QString DriverLine() const;
    QString SpeedLine() const;
    // The folder of the captures and map captures (empty once the page has closed).
    QString Folder() const { return folder_.Path(); }
    const QString& LastMapCapture() const { return mapCapture_; }

    // Copies the selected capture to target: its JPEG for ".jpg", its BMP for ".bmp".
    bool SaveSelectedAs(const QString& target);
    // Captures the map anew into the page's folder, deleting the previous capture.
    bool CaptureMap();
    // What the two pages show now.
    PrintSheet Sheet() const;
    // Captures the map and prints both pages; false (document aborted) when a page is refused.
    bool PrintTo(QPrinter& printer);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  public slots:
    void selectCapture(int index);
    // Recentres the map on the snapshot position.
    void recentre();
    void done(int result) override;

  private:
    void BuildPage();
    void InitMap(const CSetting& setting);
    void OnMapTimer();
    void OnPrint();
    void OnSaveAs();
    void PlaceWithNotes();
    void Relayout();
    static QSize FitScreen(QSize size);

    Mode mode_;
    SnapshotFolder folder_;
    QStringList captures_;
    SnapshotScene scene_;
    int selected_ = 0;
    CGMap map_;
    QString lon_;
    QString lat_;
    int sector_ = 0;
    QString speed_;
    QString mapCapture_;
    std::array<CWndImg*, kBoxes> boxes_{};
    CWndImg* viewer_ = nullptr;
    QLabel* driverLine_ = nullptr;
    QLabel* speedLine_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* centre_ = nullptr;
    QWidget* mapHost_ = nullptr;
    CDlgPrintNotes* notes_ = nullptr;
    QTimer mapTimer_;
    bool placed_ = false;
};

}  // namespace tv
