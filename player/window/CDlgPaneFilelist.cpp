/*
 * Lists the recordings or converted files found under a folder, filters them, and turns what the
 * user picks into play sets for the player. A SearchWorker reads the folder through the
 * CRecordSearch source and store_; its signals fill the day combo, append rows to the
 * FileListModel, and note which recordings carry GPS. The Browse button, the day combo and Apply
 * drive the worker and the filter. Play, playAt and the period stepping ask book_ to choose rows,
 * then send the chosen sets out as signals. Paint copies book_'s playing rows into the model;
 * book_, withGps_ and shownRows_ are reset whenever the rows are replaced.
 */
#include "CDlgPaneFilelist.h"

#include <algorithm>
#include <array>

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "player/app/UiText.h"
#include "player/models/ChannelTimeline.h"
#include "player/models/ListFilter.h"
#include "player/models/SearchWorker.h"
#include "player/playback/CRecordSearch.h"

namespace tv {

namespace {
// Keys handed to UiText; every use goes through Text with an English fallback, so a missing entry
// still shows a label.
constexpr int kTextRecordings = 10004;
constexpr int kTextConverted = 10036;
constexpr int kTextLocation = 10005;
constexpr int kTextConvertedLocation = 10037;
constexpr int kTextBrowse = 10006;
constexpr int kTextStop = 10015;
constexpr int kTextDate = 10038;
constexpr int kTextFilter = 10039;
constexpr int kTextKind = 10007;
constexpr int kTextBegin = 10009;
constexpr int kTextEnd = 10010;
constexpr int kTextCamera = 10012;
constexpr int kTextApply = 10040;
constexpr int kTextNumber = 10011;
constexpr int kTextLength = 9999;
constexpr int kTextNormal = 10001;
constexpr int kTextAlarm = 10000;
constexpr int kTextAll = 10002;
constexpr int kTextNote = 20802;
constexpr int kTextPlay = 10014;
constexpr int kTextBackup = 2022;
constexpr int kTextGps = 2025;
// Format codes passed unchanged with gpsExportRequested.
constexpr int kGpsKml = 2;
constexpr int kGpsText = 4;
constexpr int kTextRefresh = 21000;
constexpr int kTextBrowseTitle = 11096;
}  // namespace

CDlgPaneFilelist::CDlgPaneFilelist(Mode mode, const QString& location, QWidget* parent)
    : QWidget(parent),
      mode_(mode),
      source_(std::make_unique<CRecordSearch>()),
      model_(new FileListModel(mode == Mode::Converted, this)) {
    // The worker is built in the body, once source_ holds its CRecordSearch, and gets source_ and
    // store_; the last argument is true only in Recordings mode.
    worker_ = std::make_unique<SearchWorker>(*source_, store_, mode == Mode::Recordings);
    // The controls must exist before Connect wires them and Relabel writes their texts; Relabel
    // also fills the kind and camera combos.
    BuildControls();
    Connect();
    Relabel();
    location_->setText(location);
    // A non-empty starting location starts a search at once.
    if (!location.isEmpty()) {
        SearchLocation(location);
    }
}

CDlgPaneFilelist::~CDlgPaneFilelist() {
    // The worker stops and joins before the source and store it uses go.
    worker_.reset();
}

QString CDlgPaneFilelist::Text(int number, const char* fallback) const {
    const QString text = UiText(number);
    // An empty lookup falls back to the built-in English text.
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

void CDlgPaneFilelist::BuildControls() {
    const bool recordings = mode_ == Mode::Recordings;
    setAccessibleName(recordings ? QStringLiteral("recording list")
                                 : QStringLiteral("converted files"));
    locationGroup_ = new QGroupBox(this);
    locationLabel_ = new QLabel(locationGroup_);
    location_ = new QLineEdit(locationGroup_);
    location_->setReadOnly(true);
    location_->setAccessibleName(QStringLiteral("location"));
    browse_ = new QPushButton(locationGroup_);
    browse_->setAccessibleName(QStringLiteral("browse"));
    dayLabel_ = new QLabel(locationGroup_);
    days_ = new QComboBox(locationGroup_);
    days_->setAccessibleName(QStringLiteral("day"));
    auto* locationLayout = new QGridLayout(locationGroup_);
    locationLayout->addWidget(locationLabel_, 0, 0);
    locationLayout->addWidget(location_, 0, 1);
    locationLayout->addWidget(browse_, 0, 2);
    locationLayout->addWidget(dayLabel_, 1, 0);
    locationLayout->addWidget(days_, 1, 1, 1, 2);

    filterGroup_ = new QGroupBox(this);
    kindLabel_ = new QLabel(filterGroup_);
    kind_ = new QComboBox(filterGroup_);
    kind_->setAccessibleName(QStringLiteral("kind filter"));
    dateLabel_ = new QLabel(filterGroup_);
    date_ = new QDateEdit(filterGroup_);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setAccessibleName(QStringLiteral("filter date"));
    beginLabel_ = new QLabel(filterGroup_);
    begin_ = new QTimeEdit(QTime(0, 0, 0), filterGroup_);
    begin_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    begin_->setAccessibleName(QStringLiteral("begin time"));
    endLabel_ = new QLabel(filterGroup_);
    end_ = new QTimeEdit(QTime(23, 59, 59), filterGroup_);
    end_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    end_->setAccessibleName(QStringLiteral("end time"));
    cameraLabel_ = new QLabel(filterGroup_);
    camera_ = new QComboBox(filterGroup_);
    camera_->setAccessibleName(QStringLiteral("camera filter"));
    apply_ = new QPushButton(filterGroup_);
    apply_->setAccessibleName(QStringLiteral("apply filter"));
    auto* filterLayout = new QGridLayout(filterGroup_);
    filterLayout->addWidget(kindLabel_, 0, 0);
    filterLayout->addWidget(kind_, 0, 1);
    filterLayout->addWidget(dateLabel_, 0, 2);
    filterLayout->addWidget(date_, 0, 3);
    filterLayout->addWidget(beginLabel_, 1, 0);
    filterLayout->addWidget(begin_, 1, 1);
    filterLayout->addWidget(endLabel_, 1, 2);
    filterLayout->addWidget(end_, 1, 3);
    filterLayout->addWidget(cameraLabel_, 2, 0);
    filterLayout->addWidget(camera_, 2, 1);
    filterLayout->addWidget(apply_, 2, 3);
    // The kind filter only makes sense for recordings, so it is hidden in converted mode.
    kindLabel_->setVisible(recordings);
    kind_->setVisible(recordings);

    list_ = new QTableView(this);
    list_->setModel(model_);
    list_->setAccessibleName(recordings ? QStringLiteral("recordings") : QStringLiteral("files"));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->setShowGrid(true);
    // Per-mode starting widths, one for each model column; in converted mode column 1 gets width
    // 0.
    const std::array<int, FileListModel::ColumnCount> widths =
        recordings ? std::array<int, FileListModel::ColumnCount>{30, 70, 80, 120, 80, 80}
                   : std::array<int, FileListModel::ColumnCount>{30, 0, 70, 130, 70, 150};
    for (int c = 0; c < FileListModel::ColumnCount; ++c) {
        list_->setColumnWidth(c, widths[static_cast<size_t>(c)]);
    }
    // A start time is a whole date and time: size its column by the font, not a fixed guess.
    list_->setColumnWidth(
        FileListModel::Start,
        list_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) +
            2 * list_->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8);
    // The unit column is shown only for recordings.
    list_->setColumnHidden(FileListModel::UnitId, !recordings);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(locationGroup_);
    layout->addWidget(filterGroup_);
    // Stretch factor 1 gives all spare height to the table.
    layout->addWidget(list_, 1);
}

void CDlgPaneFilelist::Relabel() {
    const bool recordings = mode_ == Mode::Recordings;
    locationGroup_->setTitle(recordings ? Text(kTextRecordings, "Recordings")
                                        : Text(kTextConverted, "Converted files"));
    locationLabel_->setText(recordings ? Text(kTextLocation, "Location:")
                                       : Text(kTextConvertedLocation, "Location:"));
    browse_->setText(Searching() ? Text(kTextStop, "Stop") : Text(kTextBrowse, "Browse"));
    dayLabel_->setText(Text(kTextDate, "Date:"));
    filterGroup_->setTitle(Text(kTextFilter, "Filter"));
    kindLabel_->setText(Text(kTextKind, "Type:"));
    dateLabel_->setText(Text(kTextDate, "Date:"));
    beginLabel_->setText(Text(kTextBegin, "Begin:"));
    endLabel_->setText(Text(kTextEnd, "End:"));
    cameraLabel_->setText(Text(kTextCamera, "CH"));
    apply_->setText(Text(kTextApply, "Apply Filter"));

    // Relabel can run again after construction, so it saves each combo's index, refills the combo
    // and restores the index; a −1 from an empty combo is clamped to 0.
    const int kindIndex = std::max(0, kind_->currentIndex());
    kind_->clear();
    // The item data are what filters use: kAllKinds, 1 for alarm, 0 for normal; SetFilter looks
    // items up by this data.
    kind_->addItem(Text(kTextAll, "All"), ListFilter::kAllKinds);
    kind_->addItem(Text(kTextAlarm, "Alarm"), 1);
    kind_->addItem(Text(kTextNormal, "Normal"), 0);
    kind_->setCurrentIndex(kindIndex);
    const int cameraIndex = std::max(0, camera_->currentIndex());
    camera_->clear();
    camera_->addItem(Text(kTextAll, "All"), ListFilter::kAllCameras);
    // The camera items are labelled CH1 to CH8 but carry data 0 to 7, so "CH1" filters channel 0.
    for (int n = 1; n <= 8; ++n) {
        camera_->addItem(Text(kTextCamera, "CH") + QString::number(n), n - 1);
    }
    camera_->setCurrentIndex(cameraIndex);

    FileListModel::Texts texts;
    texts.number = Text(kTextNumber, "No.");
    texts.camera = Text(kTextCamera, "CH");
    texts.start = Text(kTextBegin, "Begin Time");
    texts.length = Text(kTextLength, "Length");
    texts.kind = Text(kTextKind, "Type");
    texts.note = Text(kTextNote, "Note");
    texts.normal = Text(kTextNormal, "Normal");
    texts.alarm = Text(kTextAlarm, "Alarm");
    texts.all = Text(kTextAll, "All");
    model_->SetTexts(texts);
}

void CDlgPaneFilelist::Connect() {
    SearchWorker* worker = worker_.get();
    connect(worker, &SearchWorker::searchStarted, this, &CDlgPaneFilelist::OnSearchStarted);
    connect(worker, &SearchWorker::searchEnded, this, &CDlgPaneFilelist::OnSearchEnded);
    // A new search empties the pane: it clears the rows, the play choices and the GPS set, and
    // brings the row count back to 4, sending shownRowsChanged only if the count was different;
    // all of this happens between searchStarting and listEmptied.
    connect(worker, &SearchWorker::listEmptied, this, [this] {
        emit searchStarting();
        model_->Clear();
        book_.Reset();
        withGps_.clear();
        if (shownRows_ != 4) {
            shownRows_ = 4;
            emit shownRowsChanged(4);
        }
        emit listEmptied();
    });
    connect(worker, &SearchWorker::locationSearched, this, [this](const QString& folder) {
        location_->setText(folder);
        emit locationSearched(folder);
    });
    connect(worker, &SearchWorker::daysFound, this,
            [this](const QList<DayDate>& dates, const QList<DayEntry>&) { OnDaysFound(dates); });
    connect(worker, &SearchWorker::dayChosen, this, &CDlgPaneFilelist::OnDayChosen);
    connect(worker, &SearchWorker::recordingsFound, this, &CDlgPaneFilelist::OnRecordings);
    connect(worker, &SearchWorker::eventFound, this, &CDlgPaneFilelist::eventFound);
    connect(worker, &SearchWorker::infoPassStarted, this, [this] { emit infoPassRunning(true); });
    connect(worker, &SearchWorker::infoPassEnded, this, [this] { emit infoPassRunning(false); });
    // Recordings with GPS are remembered so Open can decide on showMap; the track and accel data
    // are forwarded whether or not the recording has GPS.
    connect(worker, &SearchWorker::infoRead, this,
            [this](const RecordingPtr& recording, const RecordingInfo& info,
                   const std::vector<TrackStore::Point>& track,
                   const std::vector<AccelStore::Sample>& accel) {
                if (info.hasGps) {
                    withGps_.insert(recording);
                }
                emit vehicleData(track, accel);
            });

    connect(browse_, &QPushButton::clicked, this, &CDlgPaneFilelist::Browse);
    connect(apply_, &QPushButton::clicked, this, &CDlgPaneFilelist::ApplyFilter);
    connect(days_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // filling_ stops the clearing and refilling done in OnDaysFound and OnDayChosen from
        // starting a day search.
        if (filling_ || index < 0) {
            return;
        }
        const int code = days_->itemData(index).toInt();
        // The item data are a yyyymmdd number: 20150109 gives 2015, 1, 9.
        const DayDate date{code / 10000, code / 100 % 100, code % 100};
        // The filter date follows the chosen day, so Apply filters that day.
        date_->setDate(date.ToQDate());
        worker_->SearchDay(date);
    });
    connect(list_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { Play(index.row()); });
    connect(list_, &QTableView::customContextMenuRequested, this, &CDlgPaneFilelist::ContextMenu);
}

QString CDlgPaneFilelist::Location() const {
    return location_->text();
}

bool CDlgPaneFilelist::Searching() const {
    return worker_->Searching();
}

void CDlgPaneFilelist::SearchLocation(const QString& folder) {
    if (folder.isEmpty()) {
        return;
    }
    worker_->SearchLocation(folder);
}

void CDlgPaneFilelist::Refresh() {
    worker_->Refresh();
}

void CDlgPaneFilelist::Browse() {
    // While a search runs, the button stops it, and it stays disabled until OnSearchEnded enables
    // it again.
    if (Searching()) {
        worker_->Stop();
        browse_->setEnabled(false);
        browse_->setText(Text(kTextBrowse, "Browse"));
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(
        this, Text(kTextBrowseTitle, "Choose a folder"), location_->text());
    if (!folder.isEmpty()) {
        SearchLocation(folder);
    }
}

void CDlgPaneFilelist::OnSearchStarted() {
    browse_->setText(Text(kTextStop, "Stop"));
    browse_->setEnabled(true);
    // Day changes and filtering are blocked while the worker is running.
    days_->setEnabled(false);
    apply_->setEnabled(false);
}

void CDlgPaneFilelist::OnSearchEnded() {
    browse_->setText(Text(kTextBrowse, "Browse"));
    browse_->setEnabled(true);
    days_->setEnabled(true);
    apply_->setEnabled(true);
}

void CDlgPaneFilelist::OnDaysFound(const QList<DayDate>& dates) {
    // Each item carries the day's Code as data for the currentIndexChanged handler; filling_ keeps
    // clear and addItem from starting searches.
    filling_ = true;
    days_->clear();
    for (const DayDate& date : dates) {
        days_->addItem(date.Text(), date.Code());
    }
    filling_ = false;
    emit daysFound(dates);
}

void CDlgPaneFilelist::OnDayChosen(const DayDate& date) {
    filling_ = true;
    // The day is matched by its text; if no item matches, findText gives −1 and the combo ends up
    // with no selection.
    days_->setCurrentIndex(days_->findText(date.Text()));
    filling_ = false;
    date_->setDate(date.ToQDate());
    emit dayChosen(date);
}

void CDlgPaneFilelist::OnRecordings(const std::vector<RecordingPtr>& recordings) {
    // Rows are appended in both modes; only Recordings mode updates the row count and sends
    // recordingsFound.
    model_->Append(recordings);
    if (mode_ != Mode::Recordings) {
        return;
    }
    int rows = shownRows_;
    for (const RecordingPtr& recording : recordings) {
        // Folds ShownRowsFor over the batch, so the count grows to cover every channel seen so
        // far.
        rows = ChannelTimeline::ShownRowsFor(rows, *recording);
    }
    if (rows != shownRows_) {
        shownRows_ = rows;
        emit shownRowsChanged(rows);
    }
    emit recordingsFound(recordings);
}

void CDlgPaneFilelist::SetFilter(int kind, int camera, const QTime& begin, const QTime& end) {
    // Items are matched by data; a value not in the combo gives −1 and clears the selection.
    // Nothing is filtered until ApplyFilter runs.
    kind_->setCurrentIndex(kind_->findData(kind));
    camera_->setCurrentIndex(camera_->findData(camera));
    begin_->setTime(begin);
    end_->setTime(end);
}

void CDlgPaneFilelist::ApplyFilter() {
    // The rows are rebuilt from every stored recording, so their indices change and the old play
    // choices in book_ are dropped.
    model_->Clear();
    book_.Reset();
    ListFilter filter;
    filter.date = DayDate::FromQDate(date_->date());
    filter.begin = begin_->time();
    filter.end = end_->time();
    filter.kind = kind_->currentData().toInt();
    filter.camera = camera_->currentData().toInt();
    filter.convertedList = mode_ == Mode::Converted;
    model_->SetRows(filter.Apply(store_.Recordings()));
}

void CDlgPaneFilelist::ContextMenu(const QPoint& at) {
    const QModelIndex index = list_->indexAt(at);
    QMenu menu(this);
    if (index.isValid()) {
        // Each action holds a copy of the row number taken when the menu was built.
        menu.addAction(Text(kTextPlay, "Play"), this, [this, row = index.row()] { Play(row); });
        menu.addAction(Text(kTextBackup, "Backup"), this, [this, row = index.row()] {
            emit backup(model_->Rows()[static_cast<size_t>(row)].recording);
        });
        QMenu* gps = menu.addMenu(Text(kTextGps, "GPS"));
        // The GPS entries export only the file of the clicked row.
        const PeriodFile file = model_->Rows()[static_cast<size_t>(index.row())].File();
        gps->addAction(QStringLiteral("KML"), this,
                       [this, file] { emit gpsExportRequested({file}, kGpsKml); });
        gps->addAction(QStringLiteral("TXT"), this,
                       [this, file] { emit gpsExportRequested({file}, kGpsText); });
    }
    // Refresh is offered even when no row was hit.
    menu.addAction(Text(kTextRefresh, "Refresh"), this, &CDlgPaneFilelist::Refresh);
    menu.exec(list_->viewport()->mapToGlobal(at));
}

void CDlgPaneFilelist::Open(const PlayBook::Choice& choice, bool startNew, bool postSeek) {
    // An empty set opens nothing, seeks nothing and shows no map, but the extra single sets below
    // still open.
    if (!choice.set.Empty()) {
        emit playSetStart(choice.set.start);
        // The second argument is true when this is not a new start.
        emit openPlaySet(choice.set, !startNew);
        playbackOpen_ = true;
        // Seeks only when the caller asks for it and the book knows where to seek.
        if (postSeek && choice.seekKnown) {
            emit seek(choice.seekOffset, choice.seekChannel);
        }
        // The map is shown if any chosen row belongs to a recording seen with GPS.
        const bool gps =
            std::any_of(choice.chosenRows.begin(), choice.chosenRows.end(), [this](int row) {
                return withGps_.contains(model_->Rows()[static_cast<size_t>(row)].recording);
            });
        if (gps) {
            emit showMap();
        }
    }
    for (const PlaySet& single : choice.opened) {
        emit openPlaySet(single, true);
    }
    Paint();
}

void CDlgPaneFilelist::Play(int row) {
    // Out-of-range rows, including −1 from an invalid index, are ignored.
    if (row < 0 || row >= model_->rowCount()) {
        return;
    }
    PlayFrom(row, true);
}

void CDlgPaneFilelist::PlayFrom(int row, bool withRow) {
    const std::vector<ListRow>& rows = model_->Rows();
    // The start time is read before the playback is closed and the book is reset.
    const qint64 start = rows[static_cast<size_t>(row)].recording->start;
    emit closePlayback();
    book_.Reset();
    const PlayBook::Choice choice =
        book_.Choose(rows, withRow ? std::optional<int>(row) : std::nullopt, start, true, true);
    Open(choice, true, true);
    // Continuing from the start runs only while playbackOpen_ is set.
    if (playbackOpen_) {
        continueAt(start, true);
    }
    emit becameActive();
}

void CDlgPaneFilelist::playAt(qint64 seconds) {
    emit closePlayback();
    // Cleared first, so afterwards playbackOpen_ reflects only what Open does for this request.
    playbackOpen_ = false;
    book_.Reset();
    const PlayBook::Choice choice = book_.Choose(model_->Rows(), std::nullopt, seconds, true, true);
    // The set opens at its first period's start: seek to the time asked for.
    Open(choice, true, true);
    emit becameActive();
}

void CDlgPaneFilelist::channelEnded(int channel) {
    book_.ChannelEnded(channel);
    Paint();
}

void CDlgPaneFilelist::followingPeriod() {
    // The book works out the neighbouring row from the row count; if there is none, nothing plays.
    const std::optional<int> row = book_.FollowingRow(model_->rowCount());
    if (row) {
        PlayFrom(*row, false);
    }
}

void CDlgPaneFilelist::precedingPeriod() {
    const std::optional<int> row = book_.PrecedingRow(model_->rowCount());
    if (row) {
        PlayFrom(*row, false);
    }
}

void CDlgPaneFilelist::selectDay(const DayDate& date) {
    // Ignored while searching. Otherwise, setting the index fires the days_ handler, which starts
    // a SearchDay; if that day is already current, no new search starts.
    if (Searching()) {
        return;
    }
    const int index = days_->findText(date.Text());
    if (index >= 0 && index != days_->currentIndex()) {
        days_->setCurrentIndex(index);
    }
}

void CDlgPaneFilelist::continueAt(qint64 seconds, bool forward) {
    // continuing_ makes a call that arrives while the loop is sending openPlaySet return at once.
    if (continuing_) {
        return;
    }
    continuing_ = true;
    for (const PlaySet& single : book_.Continue(model_->Rows(), seconds, forward)) {
        emit openPlaySet(single, true);
    }
    Paint();
    continuing_ = false;
}

void CDlgPaneFilelist::setPlaybackOpen(bool open) {
    playbackOpen_ = open;
    // Closing drops the book's choices and clears the playing marks; opening only records the
    // state.
    if (!open) {
        book_.Reset();
        Paint();
    }
}

void CDlgPaneFilelist::Paint() {
    QSet<int> playing;
    // Collects the row each channel is playing; negative values mean no row, and a row shared by
    // several channels is counted once in the set.
    for (int channel = 0; channel < PlayBook::kChannels; ++channel) {
        if (book_.Playing(channel) >= 0) {
            playing.insert(book_.Playing(channel));
        }
    }
    model_->SetPlaying(playing);
}

}  // namespace tv
