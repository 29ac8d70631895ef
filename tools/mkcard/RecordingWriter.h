#pragma once

#include "RecordingManifest.h"
#include "RecordingPlan.h"

namespace mkcard {

// Writes one recording file the way a recorder does:
//   RIFF AVI
//     LIST hdrl: avih (180 bytes: standard values, record header, early record information),
//                LIST strl of the audio stream (read by position), LIST strl of the video
//     LIST movi: per video frame "00dc", at every whole second an information chunk "00tx",
//                then the audio chunks "01wb".."04wb" that start before the next frame
//     LIST INFO with the record information (later firmware)
//     idx1 with absolute offsets (not in a cut-off recording)
// No chunk is padded to an even size.
class RecordingWriter {
  public:
    // keepPayloads: copy every chunk's payload into the manifest (for small test recordings).
    static RecordingManifest Write(const RecordingPlan& desc, bool keepPayloads = false);
};

}  // namespace mkcard
