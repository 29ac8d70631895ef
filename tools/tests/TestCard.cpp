/*
 * Writes recordings with mkcard's writer and keeps each one's plan together with the manifest the
 * writer returns. Describe fills only the path, start and length, leaving everything else to the
 * plan's defaults. The constructor builds the standard set in its own temporary folder, keyed by
 * name. It moves a running start time forward before each recording, so every start is unique.
 */
#include "TestCard.h"

#include "mkcard/CardConstants.h"
#include "mkcard/CardLayout.h"
#include "mkcard/RecordingName.h"
#include "mkcard/RecordingWriter.h"

namespace cardtest {

using mkcard::AudioCodec;
using mkcard::GpsRegion;
using mkcard::InfoMode;
using mkcard::RecordInfoVariant;
using mkcard::RecordingName;
using mkcard::RecordingPlan;

TestCard::Recording TestCard::Write(const RecordingPlan& desc) {
    // The parent folder is created first, because plans may point into folders that don't exist
    // yet, such as a day's video/ subfolder.
    std::filesystem::create_directories(desc.path.parent_path());
    return Recording{desc, mkcard::RecordingWriter::Write(desc, true)};
}

RecordingPlan TestCard::Describe(const std::filesystem::path& path, int64_t start, int seconds) {
    RecordingPlan desc;
    desc.path = path;
    desc.startTime = start;
    desc.seconds = seconds;
    return desc;
}

TestCard::TestCard() {
    const auto& root = folder_.Path();
    int64_t t = mkcard::CardLayout::BaseTime();
    // Uses emplace, so a repeated key would keep the first recording and drop the new one.
    auto add = [&](const std::string& key, const RecordingPlan& desc) {
        recordings_.emplace(key, Write(desc));
    };
    // t moves forward by 600 s before each name is built. The first recording therefore starts at
    // BaseTime() + 600 and the next at BaseTime() + 1200.
    auto named = [&](int channel, int type, int fps) {
        t += 600;  // ten minutes apart: no two group
        return Describe(root / RecordingName::FormA(channel, t, type, fps), t, 4);
    };

    RecordingPlan plain = named(0, 0, 25);
    plain.info = InfoMode::GpsAccel;
    add("plain", plain);

    RecordingPlan locked = named(0, 0, 25);
    locked.info = InfoMode::GpsAccel;
    locked.password = std::string(mkcard::kSamplePassword);
    add("protected", locked);
    RecordingPlan lockedInfo = named(1, 0, 25);
    lockedInfo.channel = 1;
    lockedInfo.info = InfoMode::GpsAccel;
    lockedInfo.password = std::string(mkcard::kSamplePassword);
    lockedInfo.infoVariant = RecordInfoVariant::InfoList;
    add("protected_info", lockedInfo);

    RecordingPlan composite = named(0, 0, 25);
    composite.composite = true;
    composite.cameras = 4;
    composite.audioChannels = 4;
    composite.info = InfoMode::GpsAccel;
    composite.region = GpsRegion::SouthWest;
    composite.voidSeconds = 1;
    add("composite", composite);

    // The 30 only goes into the name, so the plan's fps must be set to match.
    RecordingPlan alaw = named(0, 0, 30);
    alaw.fps = 30;
    alaw.audio = AudioCodec::ALaw;
    alaw.info = InfoMode::Gps;
    alaw.region = GpsRegion::NorthWest;
    alaw.voidSeconds = 1;
    alaw.voidEvery = 2;
    alaw.infoVariant = RecordInfoVariant::InfoList;
    add("alaw30", alaw);

    RecordingPlan aac = named(0, 1, 25);
    aac.alarm = true;
    aac.audio = AudioCodec::Aac;
    aac.info = InfoMode::GpsShort;
    aac.region = GpsRegion::SouthEast;
    add("aac", aac);

    // Form B takes no type or fps, so named can't be used; t is advanced here by hand to keep the
    // ten-minute spacing.
    t += 600;
    RecordingPlan pcm = Describe(root / RecordingName::FormB(0, t), t, 4);
    pcm.audio = AudioCodec::RawPcm;
    pcm.info = InfoMode::AccelOnly;
    pcm.infoVariant = RecordInfoVariant::InfoListShort;
    add("pcm", pcm);

    RecordingPlan adpcm = named(0, 0, 25);
    adpcm.audio = AudioCodec::VoiceAdpcm;
    add("adpcm", adpcm);
    RecordingPlan g726 = named(0, 0, 25);
    g726.audio = AudioCodec::VoiceG726;
    add("g726", g726);

    RecordingPlan cutoff = named(0, 1, 25);
    cutoff.alarm = true;
    cutoff.cutOff = true;
    cutoff.info = InfoMode::GpsAccel;
    add("cutoff", cutoff);
}

}  // namespace cardtest
