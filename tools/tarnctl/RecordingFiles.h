#pragma once

#include <string>
#include <vector>

namespace tarnctl {

// The files that a search of a folder considers: names of the recorder's form with a channel
// digit 1-8, in the folder and in its video/ and alarm/ subfolders, as the plug-in walks them.
// The list command compares them with what the search delivered to name the files left out.
class RecordingFiles {
  public:
    static std::vector<std::string> In(const std::string& folder);
};

}  // namespace tarnctl
