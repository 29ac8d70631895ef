#pragma once

#include <QString>

#include "map/TileWorker.h"

namespace tv::carto {

// Tiles stored as files "<folder>/<z>/<x>/<y>.png" (or .jpg, .jpeg).
class FolderTileWorker : public TileWorker {
    Q_OBJECT
  public:
    explicit FolderTileWorker(QString folder) : folder_(std::move(folder)) {}

    void Open() override;
    void Fetch(TileKey key) override;

  private:
    QString folder_;
};

}  // namespace tv::carto
