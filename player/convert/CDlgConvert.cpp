/*
 * Dialog that copies or re-encodes the files of a recording into one output file. LoadRecord or
 * LoadFiles fill a table with one row per source file, each with a tick box. Changing a tick runs
 * OnItemChanged, which rebuilds the audio choice, the time range and the re-encode rule from the
 * ticked rows. Start checks the range, opens the CAVConvertor, chooses an output path, starts the
 * job and writes a note beside the output. The convertor's progress signal then drives OnProgress
 * into Finish or Fail. Whether a job runs is read from the convertor being open, so every end of a
 * job closes it, resets the controls and emits conversionEnded.
 */
#include "CDlgConvert.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>

#include "ConvertRange.h"
#include "NoteFile.h"
#include "OutputName.h"
#include "player/app/CLanguage.h"
#include "player/app/CSetting.h"
#include "player/dialogs/CDlgMsgTip.h"
#include "player/dialogs/DialogPasswordPrompt.h"
#include "player/playback/CAVConvertor.h"

namespace tv {

namespace {
// Text numbers looked up in the current language. Text falls back to the English string given at
// each call when a number has no text.
constexpr int kTextTitle = 11004;
constexpr int kTextFiles = 11051;
constexpr int kTextFileTime = 11086;
constexpr int kTextRange = 11089;
constexpr int kTextBetween = 11093;
constexpr int kTextAudio = 11091;
constexpr int kTextReencode = 11090;
constexpr int kTextFolder = 11054;
constexpr int kTextTarget = 11061;
constexpr int kTextNote = 20802;
constexpr int kTextProgress = 11055;
constexpr int kTextOpen = 11058;
constexpr int kTextStart = 11059;
constexpr int kTextStop = 11060;
constexpr int kTextChannel = 10012;
constexpr int kTextSize = 11085;
constexpr int kTextPath = 11087;
constexpr int kTextNoFile = 11088;
constexpr int kTextBadRange = 11092;
constexpr int kTextOpenFailed = 11081;
constexpr int kTextFinished = 11082;
constexpr int kTextStillRunning = 11084;
constexpr int kTextOverSource = 20900;
constexpr int kTextOverwrite = 20901;
constexpr int kTextWriteFailed = 11180;
constexpr int kTextStartFailed = 11181;

// Column indexes of the file table built in BuildControls.
constexpr int kColumnChannel = 0;
constexpr int kColumnSize = 1;
constexpr int kColumnPath = 2;
// File times are held in microseconds and the pickers work in whole seconds; this is the factor
// between them.
constexpr qint64 kMicro = 1000000;

// The progress states of the conversion job.
constexpr int kStateFinished = 1;
constexpr int kStateFailed = 2;

// The pickers are switched to UTC in BuildControls, so times go through UTC in both directions and
// no local offset enters.
QDateTime AtSeconds(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// canonicalFilePath is empty for a path that does not exist yet, so a new output falls back to its
// absolute path. This lets outputs and sources be compared either way.
QString CanonicalOrSelf(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}
}  // namespace

// The prompt is owned through prompt_ and lent to the convertor as a raw pointer. convertor_ is a
// Qt child of the dialog.
CDlgConvert::CDlgConvert(const CAVFileFactory& factory, CSetting& setting, QWidget* parent)
    : QDialog(parent),
      setting_(setting),
      prompt_(std::make_unique<DialogPasswordPrompt>(setting, this)),
      convertor_(new CAVConvertor(factory, setting, this)) {
    setAccessibleName(QStringLiteral("conversion"));
    // The main window takes no input while the dialog is shown.
    setWindowModality(Qt::WindowModal);
    convertor_->SetPasswordPrompt(prompt_.get());
    BuildControls();
    // Relabel reads Converting(), so it must run after convertor_ is set. With no rows loaded,
    // ApplyReencodeRule leaves re-encode ticked and disabled.
    Relabel();
    ApplyReencodeRule();
    SetRunning(false);
    connect(convertor_, &CAVConvertor::progress, this, &CDlgConvert::OnProgress);
}

// The body runs before the members are destroyed, so prompt_ still exists here. The convertor is
// deleted later, with the dialog's other children.
CDlgConvert::~CDlgConvert() {
    // A job still running is stopped and closed before the prompt it might use goes.
    convertor_->Close();
}

QString CDlgConvert::Text(int number, const char* fallback) const {
    const QString text = CLanguage::Instance().GetText(number);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

void CDlgConvert::BuildControls() {
    filesLabel_ = new QLabel(this);
    list_ = new QTableWidget(0, 3, this);
    list_->setAccessibleName(QStringLiteral("files"));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->verticalHeader()->hide();
    list_->setColumnWidth(kColumnChannel, 60);
    list_->setColumnWidth(kColumnSize, 80);
    list_->setColumnWidth(kColumnPath, 360);
    list_->horizontalHeader()->setStretchLastSection(true);
    fileTimeLabel_ = new QLabel(this);
    fileTime_ = new QLineEdit(this);
    fileTime_->setReadOnly(true);
    fileTime_->setAccessibleName(QStringLiteral("file time"));
    rangeLabel_ = new QLabel(this);
    from_ = new QDateTimeEdit(this);
    from_->setAccessibleName(QStringLiteral("from time"));
    toLabel_ = new QLabel(this);
    to_ = new QDateTimeEdit(this);
    to_->setAccessibleName(QStringLiteral("to time"));
    for (QDateTimeEdit* picker : {from_, to_}) {
        picker->setTimeSpec(Qt::UTC);
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    }
    audioLabel_ = new QLabel(this);
    audio_ = new QComboBox(this);
    audio_->setAccessibleName(QStringLiteral("audio channel"));
    reencode_ = new QCheckBox(this);
    reencode_->setAccessibleName(QStringLiteral("re-encode"));
    folderLabel_ = new QLabel(this);
    folder_ = new QLineEdit(this);
    folder_->setReadOnly(true);
    folder_->setAccessibleName(QStringLiteral("output folder"));
    openFolder_ = new QPushButton(this);
    openFolder_->setAccessibleName(QStringLiteral("open output folder"));
    targetLabel_ = new QLabel(this);
    target_ = new QLineEdit(this);
    target_->setReadOnly(true);
    target_->setAccessibleName(QStringLiteral("target file"));
    openTarget_ = new QPushButton(this);
    openTarget_->setAccessibleName(QStringLiteral("open target folder"));
    noteLabel_ = new QLabel(this);
    note_ = new QTextEdit(this);
    note_->setAcceptRichText(false);
    note_->setAccessibleName(QStringLiteral("note"));
    progressLabel_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setAccessibleName(QStringLiteral("progress"));
    start_ = new QPushButton(this);
    start_->setAccessibleName(QStringLiteral("start"));
    start_->setAutoDefault(false);
    openFolder_->setAutoDefault(false);
    openTarget_->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    int row = 0;
    // The grid has five columns: labels in column 0, fields across columns 1 to 3, and buttons in
    // column 4. Columns 1 and 3 take the extra width.
    layout->addWidget(filesLabel_, row++, 0, 1, 5);
    layout->addWidget(list_, row++, 0, 1, 5);
    layout->addWidget(fileTimeLabel_, row, 0);
    layout->addWidget(fileTime_, row++, 1, 1, 4);
    layout->addWidget(rangeLabel_, row, 0);
    layout->addWidget(from_, row, 1);
    layout->addWidget(toLabel_, row, 2, Qt::AlignCenter);
    layout->addWidget(to_, row++, 3);
    layout->addWidget(audioLabel_, row, 0);
    layout->addWidget(audio_, row, 1);
    layout->addWidget(reencode_, row++, 2, 1, 3);
    layout->addWidget(folderLabel_, row, 0);
    layout->addWidget(folder_, row, 1, 1, 3);
    layout->addWidget(openFolder_, row++, 4);
    layout->addWidget(targetLabel_, row, 0);
    layout->addWidget(target_, row, 1, 1, 3);
    layout->addWidget(openTarget_, row++, 4);
    layout->addWidget(noteLabel_, row++, 0, 1, 5);
    layout->addWidget(note_, row++, 0, 1, 5);
    layout->addWidget(progressLabel_, row, 0);
    layout->addWidget(progress_, row, 1, 1, 3);
    layout->addWidget(start_, row++, 4);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(3, 1);
    resize(620, 560);

    connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // loading_ silences this while LoadFiles fills the rows. Only changes in the tick-box
        // column matter.
        if (!loading_ && item->column() == kColumnChannel) {
            OnItemChanged();
        }
    });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The bound check keeps a click from reading past files_.
        if (row >= 0 && row < static_cast<int>(files_.size())) {
            OpenFolderOf(files_[static_cast<size_t>(row)].file.path);
        }
    });
    connect(start_, &QPushButton::clicked, this, &CDlgConvert::StartOrStop);
    connect(openFolder_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(setting_.OutputFolder())); });
    connect(openTarget_, &QPushButton::clicked, this, [this] {
        if (!target_->text().isEmpty()) {
            OpenFolderOf(target_->text());
        }
    });
}

void CDlgConvert::Relabel() {
    setWindowTitle(Text(kTextTitle, "Backup and Conversion"));
    filesLabel_->setText(Text(kTextFiles, "Files:"));
    fileTimeLabel_->setText(Text(kTextFileTime, "File time:"));
    rangeLabel_->setText(Text(kTextRange, "Range:"));
    toLabel_->setText(Text(kTextBetween, "to"));
    audioLabel_->setText(Text(kTextAudio, "Audio:"));
    reencode_->setText(Text(kTextReencode, "Re-encode (all channels in one picture)"));
    folderLabel_->setText(Text(kTextFolder, "Output folder:"));
    targetLabel_->setText(Text(kTextTarget, "Target file:"));
    noteLabel_->setText(Text(kTextNote, "Note"));
    progressLabel_->setText(Text(kTextProgress, "Progress:"));
    openFolder_->setText(Text(kTextOpen, "Open"));
    openTarget_->setText(Text(kTextOpen, "Open"));
    start_->setText(Converting() ? Text(kTextStop, "Stop") : Text(kTextStart, "Start"));
    list_->setHorizontalHeaderLabels(
        {Text(kTextChannel, "CH"), Text(kTextSize, "Picture Size"), Text(kTextPath, "Path")});
}

bool CDlgConvert::Converting() const {
    return convertor_->IsOpen();
}

void CDlgConvert::LoadRecord(const Recording& recording) {
    // recording.start is in seconds and lengthMs in milliseconds, and both become microseconds.
    // For example, start 100 with length 2500 gives 100000000 to 102500000.
    const qint64 startUs = recording.start * kMicro;
    const qint64 endUs = startUs + static_cast<qint64>(recording.lengthMs) * 1000;
    std::vector<SourceFile> files;
    for (const PeriodFile& file : recording.files) {
        files.push_back(SourceFile{file, startUs, endUs});
    }
    LoadFiles(files, recording.start);
}

void CDlgConvert::LoadFiles(const std::vector<SourceFile>& files, qint64 recordStart) {
    // Loading is refused while a job runs, because the listed files belong to that job.
    if (Converting()) {
        return;
    }
    // Without this flag, each setItem below would fire itemChanged and rebuild the state from
    // half-built rows.
    loading_ = true;
    folder_->setText(setting_.OutputFolder());
    files_ = files;
    recordStart_ = recordStart;
    list_->setRowCount(0);
    audio_->clear();
    list_->setRowCount(static_cast<int>(files_.size()));
    for (int row = 0; row < static_cast<int>(files_.size()); ++row) {
        const PeriodFile& file = files_[static_cast<size_t>(row)].file;
        // The channel is shown one-based (channel 0 reads " 1"), while the audio list keeps the
        // zero-based channel as item data.
        auto* channel = new QTableWidgetItem(QStringLiteral(" %1").arg(file.channel + 1));
        channel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        channel->setCheckState(Qt::Checked);
        list_->setItem(row, kColumnChannel, channel);
        list_->setItem(row, kColumnSize, new QTableWidgetItem);
        list_->setItem(row, kColumnPath, new QTableWidgetItem(file.path));
        audio_->addItem(Text(kTextChannel, "CH") + QStringLiteral(" %1").arg(file.channel + 1),
                        file.channel);
    }
    // The first channel is preselected, or none when there are no files.
    audio_->setCurrentIndex(audio_->count() > 0 ? 0 : -1);
    loading_ = false;
    // Every row starts ticked, so the shown time covers all files.
    ShowFileTime();
    progress_->setValue(0);
    ApplyReencodeRule();
}

void CDlgConvert::Present() {
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

std::vector<int> CDlgConvert::CheckedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < list_->rowCount(); ++row) {
        const QTableWidgetItem* item = list_->item(row, kColumnChannel);
        if (item != nullptr && item->checkState() == Qt::Checked) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Returns the union of the ticked files' spans in whole seconds; the division truncates. It is
// empty when nothing is ticked. For example, files at 100–160 s and 130–200 s give 100–200.
std::optional<std::pair<qint64, qint64>> CDlgConvert::WholeRange() const {
    std::optional<std::pair<qint64, qint64>> range;
    for (int row : CheckedRows()) {
        const SourceFile& file = files_[static_cast<size_t>(row)];
        const qint64 start = file.startUs / kMicro;
        const qint64 end = file.endUs / kMicro;
        if (!range) {
            range = std::pair{start, end};
        } else {
            range->first = std::min(range->first, start);
            range->second = std::max(range->second, end);
        }
    }
    return range;
}

void CDlgConvert::ShowFileTime() {
    const auto range = WholeRange();
    // With no ticked row, the time field and pickers keep their previous values.
    if (!range) {
        return;
    }
    const QDateTime start = AtSeconds(range->first);
    const QDateTime end = AtSeconds(range->second);
    fileTime_->setText(start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                       QStringLiteral(" - ") + end.toString(QStringLiteral("HH:mm:ss")));
    from_->setDateTime(start);
    to_->setDateTime(end);
}

void CDlgConvert::ApplyReencodeRule() {
    // Several channels can only go into one picture: the copy keeps one channel's frames.
    const bool single = CheckedRows().size() == 1;
    reencode_->setEnabled(single && !Converting());
    // Zero ticked rows also count as not single, so re-encode stays ticked and cannot be changed.
    reencode_->setChecked(!single);
}

void CDlgConvert::RebuildAudioChoice() {
    // The choice is remembered by its channel number, so it survives the rebuild as long as that
    // channel is still ticked.
    const QVariant chosen = audio_->currentData();
    std::vector<int> channels;
    for (int row : CheckedRows()) {
        channels.push_back(files_[static_cast<size_t>(row)].file.channel);
    }
    // Several ticked files of one channel give a single entry.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    audio_->clear();
    for (int channel : channels) {
        audio_->addItem(Text(kTextChannel, "CH") + QStringLiteral("%1").arg(channel + 1), channel);
    }
    const int kept = audio_->findData(chosen);
    // When the chosen channel's files were all unticked, the first remaining channel is selected.
    audio_->setCurrentIndex(kept >= 0 ? kept : (audio_->count() > 0 ? 0 : -1));
}

void CDlgConvert::OnItemChanged() {
    RebuildAudioChoice();
    ShowFileTime();
    ApplyReencodeRule();
}

void CDlgConvert::StartOrStop() {
    if (!Converting()) {
        Start();
        return;
    }
    // A stop that did not complete is reported through Fail, which emits conversionEnded(false). A
    // completed stop counts as success.
    const bool completed = convertor_->Stop();
    if (!completed) {
        Fail(false);
        return;
    }
    convertor_->Close();
    SetRunning(false);
    emit conversionEnded(true);
}

void CDlgConvert::Start() {
    const std::vector<int> rows = CheckedRows();
    if (rows.empty()) {
        CDlgMsgTip::Ask(this, Text(kTextNoFile, "Please tick at least one file."),
                        CDlgMsgTip::kKindOk);
        return;
    }
    QList<PeriodFile> gathered;
    // audioIndex is a position within gathered, not a table row. When several ticked files share
    // the chosen channel, the last one wins; when none does, it stays 0.
    const int audioChannel = audio_->currentData().toInt();
    int audioIndex = 0;
    for (int row : rows) {
        const PeriodFile& file = files_[static_cast<size_t>(row)].file;
        if (file.channel == audioChannel) {
            audioIndex = static_cast<int>(gathered.size());
        }
        gathered.push_back(file);
    }
    const auto whole = WholeRange();
    // Rows is not empty here, so whole always holds a range.
    const ConvertRange range(whole->first, whole->second);
    const qint64 from = from_->dateTime().toSecsSinceEpoch();
    const qint64 to = to_->dateTime().toSecsSinceEpoch();
    if (!range.Accepts(from, to)) {
        CDlgMsgTip::Ask(this, Text(kTextBadRange, "The time range is not valid."),
                        CDlgMsgTip::kKindOk);
        from_->setFocus();
        return;
    }
    const bool reencode = reencode_->isChecked();
    QList<QSize> sizes;
    // Any result other than 0 ends the start. Only results other than 2 show the open-failed
    // message, and 2 returns silently.
    const int opened = convertor_->Open(gathered, reencode, audioIndex, &sizes);
    if (opened != 0) {
        if (opened != 2) {
            CDlgMsgTip::Ask(this, Text(kTextOpenFailed, "The recording could not be opened."),
                            CDlgMsgTip::kKindOk);
        }
        return;
    }
    // sizes follow the order of gathered, which is the order of rows, so sizes[i] belongs to
    // rows[i]. A zero width or height leaves the cell blank.
    for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(sizes.size()); ++i) {
        const QSize size = sizes[static_cast<qsizetype>(i)];
        if (size.width() != 0 && size.height() != 0) {
            list_->item(rows[i], kColumnSize)
                ->setText(QStringLiteral("%1 X %2").arg(size.width()).arg(size.height()));
        }
    }
    // begin_ and end_ are kept for OnProgress's percentage and are passed to Start multiplied by
    // 1000.
    begin_ = range.Offset(from);
    end_ = range.Offset(to);
    const QString output = ChooseOutput(gathered, from, begin_ > 0);
    if (output.isEmpty()) {
        // The convertor was already opened, so it is closed to make Converting() false again.
        convertor_->Close();
        return;
    }
    output_ = output;
    // This is reset so a failure cannot remove a note left by an earlier job.
    noteWritten_ = false;
    progress_->setValue(0);
    if (!convertor_->Start(static_cast<int>(begin_ * 1000), static_cast<int>(end_ * 1000), output,
                           setting_.TwoFrameDiffTime())) {
        // Passing true keeps Fail from emitting conversionEnded for a job that never began.
        Fail(true);
        return;
    }
    target_->setText(output);
    SetRunning(true);
    // Before any progress is taken: a conversion that fails at once takes its note along.
    SaveNote();
}

QString CDlgConvert::ChooseOutput(const QList<PeriodFile>& files, qint64 fromSeconds, bool later) {
    const OutputName name(files.front().path, AtSeconds(recordStart_).time(),
                          AtSeconds(fromSeconds).time(), later);
    const auto exists = [](const QString& path) { return QFileInfo::exists(path); };
    const bool reencode = reencode_->isChecked();
    QString path = name.Path(setting_.OutputFolder(), reencode, exists);
    // A re-encoded output skips the source and overwrite checks below.
    if (reencode) {
        return path;
    }
    // Paths are compared after resolving links, so a copy cannot be written over one of its own
    // source files through another spelling of the same path.
    const QString target = CanonicalOrSelf(path);
    for (const PeriodFile& file : files) {
        if (CanonicalOrSelf(file.path) == target) {
            CDlgMsgTip::Ask(this, Text(kTextOverSource, "The output would overwrite the source."),
                            CDlgMsgTip::kKindOk);
            return {};
        }
    }
    // An existing file is replaced only when the user answers OK.
    if (QFileInfo::exists(path) &&
        CDlgMsgTip::Ask(this, Text(kTextOverwrite, "The output file exists. Overwrite it?"),
                        CDlgMsgTip::kKindOkCancel) != CDlgMsgTip::kOk) {
        return {};
    }
    return path;
}

void CDlgConvert::OnProgress(int state, int milliseconds) {
    // Progress that arrives after the job was closed is ignored.
    if (!Converting()) {
        return;
    }
    if (state == kStateFailed) {
        Fail(false);
        return;
    }
    if (state == kStateFinished) {
        progress_->setValue(100);
        Finish();
        return;
    }
    // Reaching 100 percent by position finishes the job even without a finished state.
    const int percent = ConvertRange::Percent(milliseconds, begin_, end_);
    progress_->setValue(percent);
    if (percent >= 100) {
        Finish();
    }
}

void CDlgConvert::Finish() {
    // Finish only reports success after a completed stop; otherwise the failure path runs.
    if (!convertor_->Stop()) {
        Fail(false);
        return;
    }
    convertor_->Close();
    SetRunning(false);
    CDlgMsgTip::Ask(this, Text(kTextFinished, "The conversion has finished."), CDlgMsgTip::kKindOk);
    emit conversionEnded(true);
}

void CDlgConvert::Fail(bool starting) {
    // The error is read before Close. Zero gives the could-not-start message, while any other
    // value is turned into the system's error text.
    const int error = convertor_->LastError();
    convertor_->Close();
    SetRunning(false);
    if (noteWritten_) {
        // A note written for an output that failed is removed with it.
        NoteFile(output_).Remove();
        noteWritten_ = false;
    }
    const QString message =
        error != 0 ? Text(kTextWriteFailed, "The output file could not be written (%1).")
                         .arg(qt_error_string(error))
                   : Text(kTextStartFailed, "The conversion could not be started.");
    CDlgMsgTip::Ask(this, message, CDlgMsgTip::kKindOk);
    // starting is true only when called from Start, so conversionEnded reports only jobs that had
    // begun.
    if (!starting) {
        emit conversionEnded(false);
    }
}

void CDlgConvert::SaveNote() {
    // There is no output yet before the first start, so there is nowhere to write a note.
    if (output_.isEmpty()) {
        return;
    }
    // Recording whether the write succeeded lets Fail remove only a note that exists.
    noteWritten_ = NoteFile(output_).Write(note_->toPlainText());
}

void CDlgConvert::SetRunning(bool running) {
    start_->setText(running ? Text(kTextStop, "Stop") : Text(kTextStart, "Start"));
    from_->setEnabled(!running);
    to_->setEnabled(!running);
    audio_->setEnabled(!running);
    // The checked files belong to the running job.
    list_->setEnabled(!running);
    // Re-encode is locked while a job runs; when idle, the ticked rows decide it again.
    if (running) {
        reencode_->setEnabled(false);
    } else {
        ApplyReencodeRule();
    }
}

void CDlgConvert::OpenFolderOf(const QString& path) const {
    // The desktop's file manager shows the folder; nothing from the path is run.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void CDlgConvert::keyPressEvent(QKeyEvent* event) {
    // Enter and Return are swallowed so they do not press a button, and Escape so it does not
    // reject and close the dialog.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

void CDlgConvert::closeEvent(QCloseEvent* event) {
    // The close is always refused and the dialog hidden instead, so it stays alive for reuse. A
    // running job is stopped only if the user agrees, and it is then reported as not completed.
    event->ignore();
    if (Converting()) {
        if (CDlgMsgTip::Ask(this, Text(kTextStillRunning, "A conversion is running. Stop it?"),
                            CDlgMsgTip::kKindOkCancel) != CDlgMsgTip::kOk) {
            return;
        }
        convertor_->Close();
        SetRunning(false);
        emit conversionEnded(false);
    }
    hide();
}

}  // namespace tv
