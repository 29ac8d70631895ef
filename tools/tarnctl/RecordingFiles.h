#pragma once

#include <string>
#include <vector>

namespace tarnctl {

// The files that a search of a folder may consider: ".avi" names that begin with a channel digit
// 1-8 and "_", in the folder and in its video/ and alarm/ subfolders, as the plug-in walks them.
// The list command compares them with what the search delivered to name the files left out.
class RecordingFiles {
  public:
    static std::vector<std::string> In(const std::string& folder);
};

}  // namespace tarnctl
