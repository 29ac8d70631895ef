#pragma once

#include <string>
#include <vector>

#include "avfile.h"

namespace tarnctl {

// The day folders of a card the way the player finds them: the plug-in's day search on the
// folder itself and on its "video/" and "alarm/" subfolders.
class CardFolders {
  public:
    // The folder with a trailing separator, as the plug-in's searches expect it.
    static std::string WithSeparator(const std::string& folder);
    static bool IsFolder(const std::string& folder);
    static std::vector<DayRecord> Days(const std::string& folder);
};

}  // namespace tarnctl
