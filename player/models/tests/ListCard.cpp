/*
 * Builds a recording plan from the arguments and makes sure its folder exists. It names the file
 * from the channel, the start and the alarm flag, then has the card writer write it and returns
 * the path.
 */
#include "ListCard.h"

#include "mkcard/RecordingName.h"
#include "mkcard/RecordingPlan.h"
#include "mkcard/RecordingWriter.h"

namespace tv {

QString ListCard::Write(const std::string& sub, int channel, qint64 start, int seconds,
                        mkcard::InfoMode info, bool alarm) const {
    mkcard::RecordingPlan plan;
    plan.startTime = start;
    plan.seconds = seconds;
    plan.channel = channel;
    plan.info = info;
    plan.alarm = alarm;
    // An empty sub writes into the card's root. A nested sub such as "video/2015-01-09" is created
    // level by level by create_directories.
    const std::filesystem::path folder = sub.empty() ? folder_.Path() : folder_.Path() / sub;
    std::filesystem::create_directories(folder);
    plan.path = folder / mkcard::RecordingName::FormA(channel, start, alarm ? 1 : 0, plan.fps);
    mkcard::RecordingWriter::Write(plan);
    return QString::fromStdString(plan.path.string());
}

}  // namespace tv
