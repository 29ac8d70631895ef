#pragma once

#include <map>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "mkcard/RecordingManifest.h"
#include "mkcard/RecordingPlan.h"

namespace cardtest {

// A folder of recordings written by mkcard's writer, each kept with its manifest (the chunks
// in file order with their payloads), for tests that compare what the plug-in reads with what
// was written.
class TestCard {
  public:
    struct Recording {
        mkcard::RecordingPlan desc;
        mkcard::RecordingManifest manifest;
        std::string Path() const { return desc.path.string(); }
    };

    // Writes the standard set:
    //   plain          mu-law, GPS with acceleration (north-east), record info in avih
    //   protected      plain with a password, record info in avih
    //   protected_info plain with a password, record info in LIST INFO
    //   composite      four cameras, four audio channels, GPS south-west, first second void
    //   alaw30         30 fps, A-law, GPS north-west with void seconds, LIST INFO
    //   aac            alarm, AAC, 416-byte information chunks (south-east)
    //   pcm            name form B, raw PCM, acceleration without GPS, short LIST INFO
    //   adpcm, g726    voice frames
    //   cutoff         incomplete, no index
    TestCard();

    const Recording& operator[](const std::string& key) const { return recordings_.at(key); }
    const std::filesystem::path& Root() const { return folder_.Path(); }

    // Writes one more recording (into any folder) and returns it.
    static Recording Write(const mkcard::RecordingPlan& desc);
    // A desc for path starting at start, one camera, 25 fps, mu-law, no information chunks.
    static mkcard::RecordingPlan Describe(const std::filesystem::path& path, int64_t start,
                                          int seconds);

  private:
    TempFolder folder_;
    std::map<std::string, Recording> recordings_;
};

}  // namespace cardtest
