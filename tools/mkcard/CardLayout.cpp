/*
 * Builds the recording plans and file paths of mkcard's cards from fixed times, so every run names
 * and times files identically. All times are Unix seconds, derived from BaseTime plus day and hour
 * offsets. SampleCard makes one plan per file, each covering a feature. LongRecording describes a
 * single long composite file. SearchCardNames lists the many paths of the search card, which share
 * one file's contents.
 */
#include "CardLayout.h"

#include <cmath>
#include <ctime>

#include "CardConstants.h"
#include "RecordingName.h"

namespace mkcard {

namespace {
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
}  // namespace

// timegm reads the fields as UTC, so the result does not depend on the machine's time zone; tm_mon
// counts from zero.
int64_t CardLayout::BaseTime() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 14;
    t.tm_hour = 8;
    t.tm_min = 15;
    return static_cast<int64_t>(timegm(&t));
}

int64_t CardLayout::SearchCardStart() {
    // Twenty days later, minus the 8 h 15 min of BaseTime's time of day, which gives midnight.
    return BaseTime() + 20 * kDay - 8 * kHour - 15 * 60;
}

std::vector<RecordingPlan> CardLayout::SampleCard(const std::filesystem::path& root, int seconds) {
    std::vector<RecordingPlan> descs;
    const int64_t day1 = BaseTime();  // 2026-03-14 08:15:00
    const int64_t day2 = day1 + kDay;
    const int64_t day3 = day2 + kDay;
    const auto dayA = root / RecordingName::DashedDay(day1);
    const auto dayB = root / RecordingName::CompactDay(day2, "1");

    // Each plan starts with the folder, name, start time and the caller's length; every other
    // field keeps RecordingPlan's default unless set below.
    auto base = [seconds](const std::filesystem::path& folder, const std::string& name,
                          int64_t start) {
        RecordingPlan desc;
        desc.path = folder / name;
        desc.startTime = start;
        desc.seconds = seconds;
        return desc;
    };

    // One period on four cameras, one file each, started within three seconds.
    for (int ch = 0; ch < 4; ++ch) {
        // One second apart per channel, so the four starts fall within three seconds and group
        // into one period.
        const int64_t start = day1 + ch;
        RecordingPlan s = base(dayA, RecordingName::FormA(ch, start, 0, 25), start);
        s.channel = ch;
        s.info = InfoMode::GpsAccel;
        s.region = GpsRegion::NorthEast;
        // Channels 0 and 3 keep record information in the AVI header, channel 1 gets the info list
        // and channel 2 the short list.
        s.infoVariant = ch == 1   ? RecordInfoVariant::InfoList
                        : ch == 2 ? RecordInfoVariant::InfoListShort
                                  : RecordInfoVariant::InAviHeader;
        descs.push_back(s);
    }
    // Two files six seconds apart: two periods.
    for (int ch = 0; ch < 2; ++ch) {
        // These start one minute after the first group, at +60 s and +66 s.
        const int64_t start = day1 + 60 + 6 * ch;
        RecordingPlan s = base(dayA, RecordingName::FormA(ch, start, 0, 25), start);
        s.channel = ch;
        s.info = InfoMode::Gps;
        s.region = GpsRegion::SouthEast;
        descs.push_back(s);
    }
    {
        // NTSC recorder with A-law audio and a receiver that loses its fix now and then.
        const int64_t start = day1 + 45 * 60;
        RecordingPlan s = base(dayA / "video", RecordingName::FormA(0, start, 0, 30), start);
        s.fps = 30;
        s.audio = AudioCodec::ALaw;
        s.info = InfoMode::Gps;
        s.region = GpsRegion::NorthWest;
        s.voidSeconds = 1;
        s.voidEvery = 3;
        s.infoVariant = RecordInfoVariant::InfoList;
        descs.push_back(s);
    }
    {
        // Alarm recording with AAC audio; its information chunks are 416 bytes long.
        const int64_t start = day1 + kHour;
        RecordingPlan s = base(dayA / "alarm", RecordingName::FormA(0, start, 1, 25), start);
        s.alarm = true;
        s.audio = AudioCodec::Aac;
        s.info = InfoMode::GpsShort;
        s.region = GpsRegion::SouthEast;
        descs.push_back(s);
    }
    {
        // Composite recording: four cameras in one picture, four audio channels.
        const int64_t start = day2 + 105 * 60;  // 10:00:00
        RecordingPlan s = base(dayB, RecordingName::FormA(0, start, 0, 25), start);
        s.composite = true;
        s.cameras = 4;
        s.audioChannels = 4;
        s.info = InfoMode::GpsAccel;
        s.region = GpsRegion::SouthWest;
        s.voidSeconds = 1;
        descs.push_back(s);
    }
    // A protected period on two cameras.
    for (int ch = 0; ch < 2; ++ch) {
        const int64_t start = day2 + 115 * 60 + ch;  // 10:10:00
        RecordingPlan s = base(dayB, RecordingName::FormA(ch, start, 0, 25), start);
        s.channel = ch;
        // Copied into an owned string, since the plan outlives nothing here but keeps its own
        // text.
        s.password = std::string(kSamplePassword);
        s.info = InfoMode::GpsAccel;
        s.region = GpsRegion::NorthEast;
        s.infoVariant = ch == 0 ? RecordInfoVariant::InAviHeader : RecordInfoVariant::InfoList;
        descs.push_back(s);
    }
    {
        // Name form B, raw PCM, a recorder without GPS receiver, old record information.
        const int64_t start = day2 + 125 * 60;  // 10:20:00
        RecordingPlan s = base(dayB, RecordingName::FormB(0, start), start);
        s.audio = AudioCodec::RawPcm;
        s.info = InfoMode::AccelOnly;
        s.infoVariant = RecordInfoVariant::InfoListShort;
        descs.push_back(s);
    }
    {
        const int64_t start = day2 + 135 * 60;  // 10:30:00
        RecordingPlan s = base(dayB / "video", RecordingName::FormA(0, start, 0, 25), start);
        s.audio = AudioCodec::VoiceAdpcm;
        s.info = InfoMode::Gps;
        s.region = GpsRegion::NorthWest;
        descs.push_back(s);
    }
    {
        const int64_t start = day2 + 140 * 60;  // 10:35:00
        RecordingPlan s = base(dayB / "video", RecordingName::FormA(1, start, 0, 25), start);
        s.channel = 1;
        s.audio = AudioCodec::VoiceG726;
        descs.push_back(s);
    }
    {
        // Cut off by a power loss: the header says so and the index is missing.
        const int64_t start = day2 + 145 * 60;  // 10:40:00
        RecordingPlan s = base(dayB / "alarm", RecordingName::FormA(0, start, 1, 25), start);
        s.alarm = true;
        s.cutOff = true;
        s.info = InfoMode::GpsAccel;
        descs.push_back(s);
    }
    {
        // Day folders below the root's "video/" and "alarm/".
        const int64_t start = day3 + 4 * kHour;  // 12:15:00
        // The video plan goes under root/video with a dashed day name; the alarm plan, fifteen
        // minutes later, goes under root/alarm with a compact day name.
        RecordingPlan s = base(root / "video" / RecordingName::DashedDay(day3),
                               RecordingName::FormA(0, start, 0, 25), start);
        s.info = InfoMode::Gps;
        s.region = GpsRegion::SouthWest;
        descs.push_back(s);
        const int64_t alarmStart = start + 15 * 60;
        RecordingPlan a = base(root / "alarm" / RecordingName::CompactDay(day3, "2"),
                               RecordingName::FormA(0, alarmStart, 1, 25), alarmStart);
        a.alarm = true;
        descs.push_back(a);
    }
    {
        // A channel digit outside 1-8: a valid file that searches must pass over.
        const int64_t start = day2 + 150 * 60;
        // The name built for channel 8 is replaced on the next lines by the channel-0 name with
        // its first character changed to "9", while the plan's channel is 7.
        RecordingPlan s = base(dayB, RecordingName::FormA(8, start, 0, 25), start);
        s.channel = 7;
        s.path = dayB / ("9" + RecordingName::FormA(0, start, 0, 25).substr(1));
        descs.push_back(s);
    }
    return descs;
}

RecordingPlan CardLayout::LongRecording(const std::filesystem::path& root, double hours,
                                        int cameras, int uniqueSeconds) {
    // Ten days after BaseTime, moved back to midnight the same way as SearchCardStart.
    const int64_t start = BaseTime() + 10 * kDay - 8 * kHour - 15 * 60;  // 2026-03-24 00:00:00
    RecordingPlan s;
    s.path = root / RecordingName::DashedDay(start) / RecordingName::FormA(0, start, 0, 25);
    s.startTime = start;
    // Rounded to whole seconds: 1.5 hours gives 5400.
    s.seconds = static_cast<int>(std::lround(hours * kHour));
    s.cameras = cameras;
    // A single camera is written as an ordinary recording, not a composite one.
    s.composite = cameras > 1;
    s.audioChannels = cameras;
    s.info = InfoMode::GpsAccel;
    s.uniqueSeconds = uniqueSeconds;
    return s;
}

std::vector<std::filesystem::path> CardLayout::SearchCardNames(const std::filesystem::path& root,
                                                               int recordings) {
    std::vector<std::filesystem::path> names;
    const int64_t first = SearchCardStart();
    constexpr int kPerDay = 100;
    for (int i = 0; i < recordings; ++i) {
        // i / 100 picks the day folder and i % 100 the ten-minute slot: recording 250 is in the
        // third folder, 500 minutes after midnight. Zero or negative counts give an empty list.
        const int64_t day = first + (i / kPerDay) * kDay;
        const int64_t start = day + (i % kPerDay) * 10 * 60;  // ten minutes apart
        names.push_back(root / RecordingName::DashedDay(day) /
                        RecordingName::FormA(0, start, 0, 25));
    }
    return names;
}

}  // namespace mkcard
