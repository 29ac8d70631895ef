#pragma once

#include <QWidget>

#include <memory>

#include "player/models/AccelStore.h"
#include "player/models/EventList.h"
#include "player/models/FileListModel.h"
#include "player/models/PlayBook.h"
#include "player/models/RecordingStore.h"
#include "player/models/TrackStore.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimeEdit;

namespace tv {

class RecordingSource;
class SearchWorker;

// The file list: a location searched on a worker thread, its days, the filter, one row per
// channel file, and the channel bookkeeping that decides what plays. Used twice: the recording
// list and the converted-file list. It talks to the rest of the window only through its signals
// and slots.
class CDlgPaneFilelist : public QWidget {
    Q_OBJECT
  public:
    enum class Mode { Recordings, Converted };

    CDlgPaneFilelist(Mode mode, const QString& location, QWidget* parent = nullptr);
    ~CDlgPaneFilelist() override;

    Mode ListMode() const { return mode_; }
    FileListModel& Model() { return *model_; }
    QTableView* List() const { return list_; }
    const RecordingStore& Store() const { return store_; }
    const PlayBook& Book() const { return book_; }
    QString Location() const;
    bool Searching() const;
    // The main window refuses to close while a search runs.
    bool CanClose() const { return !Searching(); }
    QComboBox* DayCombo() const { return days_; }
    QPushButton* BrowseButton() const { return browse_; }

    // Searches a location (what Browse does after the folder dialog).
    void SearchLocation(const QString& folder);
    // Context-menu commands.
    void Play(int row);
    void Refresh();
    // Applies the filter of the controls.
    void ApplyFilter();
    void SetFilter(int kind, int camera, const QTime& begin, const QTime& end);
    void Relabel();

  public slots:
    // Plays what was recorded at the time (wall-clock seconds), e.g. from the timeline.
    void playAt(qint64 seconds);
    void channelEnded(int channel);
    void followingPeriod();
    void precedingPeriod();
    // The timeline chose a day.
    void selectDay(const tv::DayDate& date);
    // The play clock (wall-clock seconds): idle channels move on to their next (or previous) file.
    void continueAt(qint64 seconds, bool forward);
    void setPlaybackOpen(bool open);

  signals:
    // Before a search empties the list: the timeline empties its lists.
    void searchStarting();
    void listEmptied();
    void locationSearched(const QString& folder);
    void daysFound(const QList<tv::DayDate>& dates);
    void dayChosen(const tv::DayDate& date);
    // Every period found, for the timeline.
    void recordingsFound(const std::vector<tv::RecordingPtr>& recordings);
    // An event of the searched day, for the bottom pane.
    void eventFound(const tv::EventRecord& event);
    void infoPassRunning(bool running);
    void vehicleData(const std::vector<tv::TrackStore::Point>& track,
                     const std::vector<tv::AccelStore::Sample>& accel);
    void shownRowsChanged(int rows);
    // Playback requests for the main window.
    void closePlayback();
    void openPlaySet(const tv::PlaySet& set, bool add);
    void playSetStart(qint64 seconds);
    void seek(int seconds, int channel);
    void showMap();
    // "KML" (2) or "TXT" (4) of the GPS menu: export the row's file.
    void gpsExportRequested(const QList<tv::PeriodFile>& files, int format);
    void becameActive();
    // Backup of a row: its period goes to the conversion dialog.
    void backup(const tv::RecordingPtr& recording);

  private:
    void BuildControls();
    void Connect();
    void OnSearchStarted();
    void OnSearchEnded();
    void OnDaysFound(const QList<DayDate>& dates);
    void OnDayChosen(const DayDate& date);
    void OnRecordings(const std::vector<RecordingPtr>& recordings);
    void Browse();
    void ContextMenu(const QPoint& at);
    // Plays from the row's period start after closing what plays (Play, following, preceding).
    void PlayFrom(int row, bool withRow);
    void Open(const PlayBook::Choice& choice, bool startNew, bool postSeek);
    void Paint();
    QString Text(int number, const char* fallback) const;

    const Mode mode_;
    RecordingStore store_;
    std::unique_ptr<RecordingSource> source_;
    std::unique_ptr<SearchWorker> worker_;
    FileListModel* model_;
    PlayBook book_;
    QSet<RecordingPtr> withGps_;
    int shownRows_ = 4;
    bool playbackOpen_ = false;
    bool continuing_ = false;
    bool filling_ = false;

    QGroupBox* locationGroup_ = nullptr;
    QLabel* locationLabel_ = nullptr;
    QLineEdit* location_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLabel* dayLabel_ = nullptr;
    QComboBox* days_ = nullptr;
    QGroupBox* filterGroup_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLabel* beginLabel_ = nullptr;
    QTimeEdit* begin_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QTimeEdit* end_ = nullptr;
    QLabel* cameraLabel_ = nullptr;
    QComboBox* camera_ = nullptr;
    QPushButton* apply_ = nullptr;
    QTableView* list_ = nullptr;
};

}  // namespace tv
