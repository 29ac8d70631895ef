#pragma once

#include <QList>
#include <QString>

#include "player/models/PeriodFile.h"

namespace tv {

// The recording periods of a card or folder as the plug-in finds them: the folder's own
// recordings, then those of its day folders (also below "video/" and "alarm/"). It blocks on the
// disk: run it off the GUI thread. The file list pane's search takes its place later.
class FolderSearch {
  public:
    static QList<QList<PeriodFile>> Periods(const QString& folder);
    // The first period found; empty when there is none.
    static QList<PeriodFile> FirstPeriod(const QString& folder);
};

}  // namespace tv
