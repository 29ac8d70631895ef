/*
 * Qt table model for the file list, with rows as ListRows, one per channel file. The
 * converted-file list also keeps a note per row, read from a side .txt file and index-aligned with
 * rows_. Append and SetRows wrap their changes in insert or reset signals. SetPlaying repaints
 * only the rows whose playing state flips. data and headerData turn rows and language texts into
 * display strings and backgrounds.
 */
#include "player/models/FileListModel.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

namespace tv {

FileListModel::FileListModel(bool convertedList, QObject* parent)
    : QAbstractTableModel(parent), converted_(convertedList) {}

void FileListModel::SetTexts(const Texts& texts) {
    texts_ = texts;
    // A language change can alter headers and every cell's text, so both are announced.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!rows_.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

void FileListModel::Append(const std::vector<RecordingPtr>& recordings) {
    std::vector<ListRow> added;
    for (const RecordingPtr& recording : recordings) {
        // All rows are collected first so that one beginInsertRows covers them. Periods without
        // files emit nothing.
        const std::vector<ListRow> own = RowsOf(recording);
        added.insert(added.end(), own.begin(), own.end());
    }
    if (added.empty()) {
        return;
    }
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (ListRow& row : added) {
        if (converted_) {
            // notes_ must grow with rows_ because data() indexes it by row. Each note's file is
            // read here, once per row.
            notes_.push_back(Note(row.File().path));
        }
        rows_.push_back(std::move(row));
    }
    endInsertRows();
}

void FileListModel::SetRows(std::vector<ListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    notes_.clear();
    if (converted_) {
        for (const ListRow& row : rows_) {
            notes_.push_back(Note(row.File().path));
        }
    }
    // Playing marks hold row numbers of the old rows, so they are dropped with the reset, which
    // repaints everything anyway.
    playing_.clear();
    endResetModel();
}

void FileListModel::Clear() {
    SetRows({});
}

int FileListModel::PeriodCount() const {
    int count = 0;
    const Recording* last = nullptr;
    for (const ListRow& row : rows_) {
        // Counts changes of the shared period pointer, so a period's rows must be adjacent. A
        // period that appears again further down counts twice.
        if (row.recording.get() != last) {
            ++count;
            last = row.recording.get();
        }
    }
    return count;
}

void FileListModel::SetPlaying(const QSet<int>& rows) {
    // Symmetric difference: the rows that started or stopped playing. Rows outside the current
    // range stay in playing_ but are not signalled.
    const QSet<int> changed = (playing_ - rows) + (rows - playing_);
    playing_ = rows;
    for (const int row : changed) {
        if (row >= 0 && row < rowCount()) {
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {Qt::BackgroundRole});
        }
    }
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString FileListModel::KindText(int kind) const {
    switch (kind) {
        case 0:
            return texts_.normal;
        case 1:
            return texts_.alarm;
        case 2:
            return texts_.all;
        default:
            return {};
    }
}

QString FileListModel::Note(const QString& path) {
    // Reads at most 64 bytes of the file's ".txt" side file, cut at the first zero byte and
    // decoded in the local 8-bit encoding. A missing or unreadable file gives an empty note.
    QFile file(path + QStringLiteral(".txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray head = file.read(64);
    const qsizetype nul = head.indexOf('\0');
    if (nul >= 0) {
        head.truncate(nul);
    }
    return QString::fromLocal8Bit(head);
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ListRow& row = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::BackgroundRole) {
        return IsPlaying(index.row()) ? kYellow : kWhite;
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case Number:
            return QString::number(index.row() + 1);
        case UnitId:
            // The unit ID column is always blank.
            return QString();
        case Camera:
            // Channels show one-based: channel 0 reads "CH1".
            return texts_.camera + QString::number(row.Channel() + 1);
        case Start:
            // Formatted in UTC, so the stored seconds are shown without any time-zone shift.
            return QDateTime::fromSecsSinceEpoch(row.recording->start, QTimeZone::utc())
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case Length:
            // Whole seconds, truncated: 90500 ms shows as "90 s".
            return QStringLiteral("%1 s").arg(row.recording->lengthMs / 1000);
        case KindOrNote:
            // The converted list shows the row's note. Otherwise the kind word is shown, blank for
            // kinds other than 0-2.
            return converted_ ? notes_[static_cast<size_t>(index.row())]
                              : KindText(row.recording->kind);
        default:
            return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        // Vertical headers and roles other than display fall back to the base class.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case Number:
            return texts_.number;
        case UnitId:
            return QStringLiteral("Unit ID");
        case Camera:
            return texts_.camera;
        case Start:
            return texts_.start;
        case Length:
            return texts_.length;
        case KindOrNote:
            return converted_ ? texts_.note : texts_.kind;
        default:
            return {};
    }
}

}  // namespace tv
