/*
 * Writes one recording file per channel plan into the fixture's temporary folder, each starting
 * offsetSeconds after the period's start, and collects the file entries and channel numbers side
 * by side in plan order, ready to be opened together as one group.
 */
#include "PeriodFixture.h"

#include <cstring>

#include "mkcard/RecordingName.h"
#include "mkcard/RecordingPlan.h"
#include "mkcard/RecordingWriter.h"

namespace tv {

PeriodFixture::PeriodFixture(const std::vector<ChannelPlan>& plans) {
    for (const ChannelPlan& plan : plans) {
        mkcard::RecordingPlan desc;
        desc.startTime = kStart + plan.offsetSeconds;
        desc.seconds = plan.seconds;
        desc.channel = plan.channel;
        desc.info = plan.info;
        desc.width = plan.width;
        desc.height = plan.height;
        desc.path = folder_ / mkcard::RecordingName::FormA(plan.channel, desc.startTime, 0, 25);
        mkcard::RecordingWriter::Write(desc);
        recording_.files.push_back(
            tarnctl::KinemaSession::SingleFile(desc.path.string(), 0).files.front());
        recording_.channels.push_back(plan.channel);
    }
}

}  // namespace tv
