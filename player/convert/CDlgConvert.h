#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "player/models/PeriodFile.h"
#include "player/models/Recording.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace tv {

class CAVConvertor;
class CAVFileFactory;
class CSetting;
class DialogPasswordPrompt;

// The conversion dialog: the channel files of one recording period go into one AVI file in the
// output folder, limited to a time range, with one channel's sound, either copying the pictures
// or re-encoding all channels side by side in one picture, with an optional note beside it.
// One instance lives with the main window; closing it hides it.
class CDlgConvert : public QDialog {
    Q_OBJECT
  public:
    // One file of the loaded period with its times (microseconds, the recorder's clock as UTC).
    struct SourceFile {
        PeriodFile file;
        qint64 startUs = 0;
        qint64 endUs = 0;
    };

    CDlgConvert(const CAVFileFactory& factory, CSetting& setting, QWidget* parent);
    ~CDlgConvert() override;
    CDlgConvert(const CDlgConvert&) = delete;
    CDlgConvert& operator=(const CDlgConvert&) = delete;

    // Loads a period of the file list (every file shares the period's times). Ignored while a
    // conversion runs.
    void LoadRecord(const Recording& recording);
    // Loads files whose times are known one by one (the playing recording).
    void LoadFiles(const std::vector<SourceFile>& files, qint64 recordStart);
    // Shows the dialog (restored when minimised) in front of the main window, which takes no
    // input meanwhile.
    void Present();

    bool Converting() const;
    const QString& OutputPath() const { return output_; }
    void Relabel();

  signals:
    // A conversion ended: finished, stopped or failed (tests wait for it).
    void conversionEnded(bool completed);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildControls();
    void OnItemChanged();
    void ShowFileTime();
    void ApplyReencodeRule();
    void RebuildAudioChoice();
    void StartOrStop();
    void Start();
    // Asks about the output path; empty when the conversion is not to go on.
    QString ChooseOutput(const QList<PeriodFile>& files, qint64 fromSeconds, bool later);
    void OnProgress(int state, int milliseconds);
    void Finish();
    void Stop();
    void Fail(bool starting);
    void SaveNote();
    void SetRunning(bool running);
    void OpenFolderOf(const QString& path) const;
    std::vector<int> CheckedRows() const;
    std::optional<std::pair<qint64, qint64>> WholeRange() const;
    QString Text(int number, const char* fallback) const;

    CSetting& setting_;
    std::unique_ptr<DialogPasswordPrompt> prompt_;
    CAVConvertor* convertor_;
    std::vector<SourceFile> files_;
    qint64 recordStart_ = 0;
    qint64 begin_ = 0;
    qint64 end_ = 0;
    QString output_;
    bool noteWritten_ = false;
    bool loading_ = false;

    QLabel* filesLabel_ = nullptr;
    QTableWidget* list_ = nullptr;
    QLabel* fileTimeLabel_ = nullptr;
    QLineEdit* fileTime_ = nullptr;
    QLabel* rangeLabel_ = nullptr;
    QDateTimeEdit* from_ = nullptr;
    QLabel* toLabel_ = nullptr;
    QDateTimeEdit* to_ = nullptr;
    QLabel* audioLabel_ = nullptr;
    QComboBox* audio_ = nullptr;
    QCheckBox* reencode_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* openFolder_ = nullptr;
    QLabel* targetLabel_ = nullptr;
    QLineEdit* target_ = nullptr;
    QPushButton* openTarget_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QTextEdit* note_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* start_ = nullptr;
};

}  // namespace tv
