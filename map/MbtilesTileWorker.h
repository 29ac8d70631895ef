#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

#include "map/TileWorker.h"

namespace tv::carto {

// Tiles of an MBTiles file (SQLite, rows counted from the south edge), opened read-only.
class MbtilesTileWorker : public TileWorker {
    Q_OBJECT
  public:
    explicit MbtilesTileWorker(QString file);
    ~MbtilesTileWorker() override;

    void Open() override;
    void Fetch(TileKey key) override;

  private:
    void Close();

    QString file_;
    QString connection_;
    std::optional<QSqlDatabase> db_;
    std::optional<QSqlQuery> select_;
};

}  // namespace tv::carto
