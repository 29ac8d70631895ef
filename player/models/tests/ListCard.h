#pragma once

#include <QString>

#include <filesystem>

#include "common/testing/TempFolder.h"
#include "mkcard/InfoChunkBuilder.h"

namespace tv {

// Writes one-second recordings into a temporary card for the search tests.
class ListCard {
  public:
    // 2015-01-09 00:00:00 on the recorder's clock.
    static constexpr qint64 kDay = 1420761600;

    // A recording of `channel` starting at `start` in folder `sub` ("" for the card's root);
    // returns its path.
    QString Write(const std::string& sub, int channel, qint64 start, int seconds = 1,
                  mkcard::InfoMode info = mkcard::InfoMode::None, bool alarm = false) const;
    QString Root() const { return QString::fromStdString(folder_.Folder()); }

  private:
    TempFolder folder_;
};

}  // namespace tv
