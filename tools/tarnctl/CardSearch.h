#pragma once

#include <string>
#include <vector>

#include "avfile.h"

namespace tarnctl {

// The recordings of a card or folder as the player finds them: the plug-in's search on the
// folder and on each of its day folders, in time order.
class CardSearch {
  public:
    static std::vector<SearchResult> Recordings(const std::string& folder);

    // The files of a result that the search filled in, at most AVFILE_MAX_FILES.
    static int Count(const SearchResult& result);
    static std::string PathOf(const SearchResult& result, int index);
    // One file holding several cameras side by side or in a 2 x 2 split.
    static bool Composite(const SearchResult& result);
    // The channels a result shows: for a composite file the cameras its header names.
    static std::vector<int> Channels(const SearchResult& result);
};

}  // namespace tarnctl
