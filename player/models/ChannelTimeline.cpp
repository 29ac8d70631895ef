/*
 * Builds one day's timeline rows. Each recording of that day gives a segment coloured by its kind,
 * which goes into the combined row and into the row of each of its channel files.
 */
#include "player/models/ChannelTimeline.h"

namespace tv {

void ChannelTimeline::Rebuild(const DayDate& day, const std::vector<RecordingPtr>& recordings) {
    Clear();
    day_ = day;
    for (const RecordingPtr& recording : recordings) {
        if (recording->Day() != day) {
            continue;
        }
        const int start = recording->SecondOfDay();
        // The end adds the length in whole seconds, truncated: start 3600 with 90500 ms ends at
        // 3690. Kind 0 is normal, and every other kind is coloured as alarm.
        const Segment segment{start, start + static_cast<int>(recording->lengthMs / 1000),
                              recording->kind == 0 ? kNormal : kAlarm};
        combined_.push_back(segment);
        for (const PeriodFile& file : recording->files) {
            // Files on channels outside 0-15 still count in the combined row but get no channel
            // row.
            if (file.channel >= 0 && file.channel < kRows) {
                rows_[static_cast<size_t>(file.channel)].push_back(segment);
            }
        }
    }
}

void ChannelTimeline::Clear() {
    combined_.clear();
    for (auto& row : rows_) {
        row.clear();
    }
}

const std::vector<ChannelTimeline::Segment>& ChannelTimeline::Row(int channel) const {
    static const std::vector<Segment> kNone;
    return channel >= 0 && channel < kRows ? rows_[static_cast<size_t>(channel)] : kNone;
}

int ChannelTimeline::ShownRowsFor(int current, const Recording& recording) {
    int rows = current;
    for (const PeriodFile& file : recording.files) {
        // Only a channel at or above the current count raises it. With current 4, channel 5 gives
        // 8 and channel 2 changes nothing; channels of 8 or more also give 8.
        if (file.channel >= rows) {
            rows = file.channel >= 4 ? 8 : 4;
        }
    }
    return rows;
}

}  // namespace tv
