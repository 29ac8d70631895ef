/*
 * Reads tiles from an MBTiles SQLite file through Qt SQL. Open makes a read-only connection under
 * a name unique to this object, prepares one SELECT that every Fetch reuses, and reports the
 * file's attribution through Opened. Fetch converts the TileKey row to the file's south-counted
 * row and reports the decoded image through Fetched. Close drops the query before the database and
 * removes the connection; it runs after each failed Open and on destruction.
 */
#include "map/MbtilesTileWorker.h"

#include <QFileInfo>
#include <QSqlError>
#include <QVariant>

#include "common/DiagLog.h"

namespace tv::carto {

MbtilesTileWorker::MbtilesTileWorker(QString file)
    : file_(std::move(file)),
      connection_(QStringLiteral("carto-mbtiles-%1").arg(reinterpret_cast<quintptr>(this))) {}

MbtilesTileWorker::~MbtilesTileWorker() {
    Close();
}

void MbtilesTileWorker::Close() {
    // The query is dropped before the database closes, so no query still uses the connection when
    // removeDatabase runs.
    select_.reset();
    if (db_) {
        db_->close();
        db_.reset();
        QSqlDatabase::removeDatabase(connection_);
    }
}

void MbtilesTileWorker::Open() {
    if (!QFileInfo(file_).isFile()) {
        emit Opened(false, {});
        return;
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_->setDatabaseName(file_);
    db_->setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db_->open()) {
        TV_LOG(1, "mbtiles %s: %s", qUtf8Printable(file_), qUtf8Printable(db_->lastError().text()));
        Close();
        emit Opened(false, {});
        return;
    }
    select_.emplace(*db_);
    if (!select_->prepare(QStringLiteral("SELECT tile_data FROM tiles WHERE zoom_level = ? AND "
                                         "tile_column = ? AND tile_row = ?"))) {
        TV_LOG(1, "mbtiles %s: no tiles table (%s)", qUtf8Printable(file_),
               qUtf8Printable(select_->lastError().text()));
        Close();
        emit Opened(false, {});
        return;
    }
    QString attribution;
    QSqlQuery meta(*db_);
    if (meta.exec(QStringLiteral("SELECT value FROM metadata WHERE name = 'attribution'")) &&
        meta.next()) {
        // Capped at 512 characters; a missing metadata table or row leaves the attribution empty.
        attribution = meta.value(0).toString().left(512);
    }
    emit Opened(true, attribution);
}

void MbtilesTileWorker::Fetch(TileKey key) {
    if (!select_) {
        emit Fetched(key, {}, TileResult::Missing);
        return;
    }
    // Flips the row count: at z 2 there are 4 rows, so y 0 becomes 3 and y 3 becomes 0.
    const int tmsRow = (1 << key.z) - 1 - key.y;
    select_->bindValue(0, key.z);
    select_->bindValue(1, key.x);
    select_->bindValue(2, tmsRow);
    if (!select_->exec()) {
        emit Fetched(key, {}, TileResult::Failed);
        return;
    }
    QImage image;
    if (select_->next()) {
        image = Decode(select_->value(0).toByteArray());
    }
    // Releases the result set so the prepared query can run again on the next Fetch.
    select_->finish();
    // No row, or a blob that does not decode, counts as Missing; only an SQL error counts as
    // Failed.
    emit Fetched(key, image, image.isNull() ? TileResult::Missing : TileResult::Ok);
}

}  // namespace tv::carto
