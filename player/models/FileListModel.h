#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QSet>
#include <QString>

#include <vector>

#include "player/models/ListRow.h"

namespace tv {

// The rows of the file list over the periods found: one row per channel file, each row's
// background from the model (white, yellow while playing). Filled and read on the GUI thread.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { Number, UnitId, Camera, Start, Length, KindOrNote, ColumnCount };

    // The words of the language in use; English until the pane sets them.
    struct Texts {
        QString number = QStringLiteral("No.");
        QString camera = QStringLiteral("CH");
        QString start = QStringLiteral("Begin Time");
        QString length = QStringLiteral("Length");
        QString kind = QStringLiteral("Type");
        QString note = QStringLiteral("Note");
        QString normal = QStringLiteral("Normal");
        QString alarm = QStringLiteral("Alarm");
        QString all = QStringLiteral("All");
    };

    static inline const QColor kWhite{0xFF, 0xFF, 0xFF};
    static inline const QColor kYellow{0xFF, 0xFF, 0x00};

    explicit FileListModel(bool convertedList, QObject* parent = nullptr);

    void SetTexts(const Texts& texts);
    bool ConvertedList() const { return converted_; }

    // Appends one row per file of each period, in one insertion.
    void Append(const std::vector<RecordingPtr>& recordings);
    void SetRows(std::vector<ListRow> rows);
    void Clear();

    const std::vector<ListRow>& Rows() const { return rows_; }
    // Distinct periods shown, in row order.
    int PeriodCount() const;

    void SetPlaying(const QSet<int>& rows);
    bool IsPlaying(int row) const { return playing_.contains(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QString KindText(int kind) const;
    static QString Note(const QString& path);

    bool converted_;
    Texts texts_;
    std::vector<ListRow> rows_;
    std::vector<QString> notes_;  // converted-file list: the first bytes of each file's .txt
    QSet<int> playing_;
};

}  // namespace tv
