/*
 * Writes the four test recordings into a temporary folder with the card writer when a FacadeCard
 * is built, and keeps their paths. Write fills a recording plan with GPS and acceleration info,
 * names the file from the channel, the start and the plan's frame rate, and returns the written
 * path.
 */
#include "FacadeCard.h"

#include "mkcard/CardConstants.h"
#include "mkcard/CardLayout.h"
#include "mkcard/RecordingName.h"
#include "mkcard/RecordingPlan.h"
#include "mkcard/RecordingWriter.h"

namespace tv {

namespace {

QString Write(const TempFolder& folder, int channel, int seconds, mkcard::GpsRegion region,
              const std::string& password, int64_t start) {
    mkcard::RecordingPlan plan;
    plan.startTime = start;
    plan.seconds = seconds;
    plan.channel = channel;
    plan.info = mkcard::InfoMode::GpsAccel;
    plan.region = region;
    plan.password = password;
    plan.path = folder.Path() / mkcard::RecordingName::FormA(channel, start, 0, plan.fps);
    mkcard::RecordingWriter::Write(plan);
    return QString::fromStdString(plan.path.string());
}

}  // namespace

FacadeCard::FacadeCard() {
    const int64_t start = mkcard::CardLayout::BaseTime();
    // An empty password leaves these two recordings unprotected.
    gps0_ = Write(folder_, 0, 2, mkcard::GpsRegion::NorthEast, {}, start);
    gps1_ = Write(folder_, 1, 7, mkcard::GpsRegion::SouthWest, {}, start);
    const std::string password(mkcard::kSamplePassword);
    // The locked pair starts 600 past the base time, so its file names differ from those of the
    // unprotected pair on the same channels.
    locked0_ = Write(folder_, 0, 2, mkcard::GpsRegion::NorthEast, password, start + 600);
    locked1_ = Write(folder_, 1, 2, mkcard::GpsRegion::NorthEast, password, start + 600);
}

}  // namespace tv
