/*
 * Shows the information frames of a recording as decoded GPS and acceleration records, or hands
 * the request over to an export. Run parses the shared options and its own. When --kml or --nmea
 * is given it calls Export. Otherwise it opens the recording and reads frames with the playback or
 * the info-only reader. Every frame that is not an information frame is skipped, and the rest are
 * decoded with InfoFrameView. Export opens the recording only to check it, closes it again, and
 * passes the path, channel and password to GpsExport::Run.
 */
#include "GpsCommand.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ExitCode.h"
#include "FrameReader.h"
#include "GpsExport.h"
#include "InfoFrameView.h"
#include "JsonWriter.h"
#include "RecordingOpener.h"
#include "TimeFormat.h"

namespace tarnctl {

int GpsCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    std::vector<std::string> valueOptions = RecordingOpener::ValueOptions();
    valueOptions.insert(valueOptions.end(), {"--kml", "--nmea"});
    const auto parsed = Arguments::Parse(args, {"--json", "--index"}, valueOptions, error);
    if (!parsed) {
        return RecordingOpener::Fail("gps", error, kExitUsage);
    }
    // The export form is chosen before the recording is opened here, so its checks on conflicting
    // options come first.
    if (parsed->Has("--kml") || parsed->Has("--nmea")) {
        return Export(*parsed);
    }
    RecordingHandle handle;
    std::string path;
    PasswordSource password;
    if (const int code = RecordingOpener::Open("gps", *parsed, handle, path, password);
        code != kExitOk) {
        return code;
    }
    // --index asks for information frames only; otherwise the playback request on audio
    // sub-channel 0 returns every frame, and the loop filters them.
    FrameReader reader = parsed->Has("--index") ? FrameReader::InfoOnly(handle.Handle())
                                                : FrameReader::Playback(handle.Handle(), 0);
    const bool json = parsed->Has("--json");
    JsonWriter out;
    if (json) {
        out.BeginArray();
    }
    uint32_t records = 0;
    while (const auto frame = reader.Next()) {
        if (frame->type != AVFILE_FRAME_INFO) {
            continue;
        }
        const InfoFrameView view = InfoFrameView::Parse(frame->data, frame->length);
        // Every information frame is counted, truncated ones included, so the "no information
        // frames" message appears only when none was read at all.
        ++records;
        if (json) {
            out.BeginObject()
                .Key("time_us")
                .UInt(frame->time)
                .Key("time")
                .String(TimeFormat::Micros(frame->time))
                .Key("flags")
                .Int(view.flags());
            out.Key("gps");
            // A record without a GPS part gives null, not an object of zeros.
            if (const auto& gps = view.gps()) {
                out.BeginObject()
                    .Key("valid")
                    .Int(gps->valid)
                    .Key("latitude")
                    .Double(gps->latitude, 7)
                    .Key("longitude")
                    .Double(gps->longitude, 7)
                    .Key("speed")
                    .Int(gps->speed)
                    .Key("speed_unit")
                    .Int(gps->speedUnit)
                    .Key("course")
                    .Int(gps->course)
                    .EndObject();
            } else {
                out.Null();
            }
            out.Key("accel");
            if (!view.accel().empty()) {
                out.BeginArray();
                for (const AccelSample& a : view.accel()) {
                    out.BeginArray().Int(a.x).Int(a.y).Int(a.z).Int(a.scale).EndArray();
                }
                out.EndArray();
            } else {
                out.Null();
            }
            out.EndObject();
            continue;
        }
        std::printf("%s", TimeFormat::Micros(frame->time).c_str());
        if (const auto& gps = view.gps()) {
            // A latitude of -33.5 prints as 33.500000 S. Speed is in hundredths, so 1234 prints as
            // 12.34. Unit code 2 prints mph and any other value km/h.
            std::printf("  %.6f %c  %.6f %c  %.2f %s  course %u", std::fabs(gps->latitude),
                        gps->latitude < 0 ? 'S' : 'N', std::fabs(gps->longitude),
                        gps->longitude < 0 ? 'W' : 'E', gps->speed / 100.0,
                        gps->speedUnit == 2 ? "mph" : "km/h", gps->course);
        } else {
            std::printf("  no fix");
        }
        if (!view.accel().empty()) {
            std::printf("  accel");
            for (const AccelSample& a : view.accel()) {
                std::printf(" %d/%d/%d", a.x, a.y, a.z);
            }
        }
        // A record that InfoFrameView does not mark valid is still printed with what it decoded,
        // then flagged.
        std::printf("%s\n", view.valid() ? "" : "  (truncated record)");
    }
    if (json) {
        out.EndArray();
        std::fputs(out.Text().c_str(), stdout);
    } else if (records == 0) {
        std::printf("no information frames in %s\n", path.c_str());
    }
    return kExitOk;
}

int GpsCommand::Export(const Arguments& args) {
    // Only one export target is allowed at a time; giving both is a usage error.
    if (args.Has("--kml") && args.Has("--nmea")) {
        return RecordingOpener::Fail("gps", "either --kml or --nmea", kExitUsage);
    }
    if (args.Has("--json") || args.Has("--index")) {
        return RecordingOpener::Fail("gps", "--json and --index do not apply to an export",
                                     kExitUsage);
    }
    // The plug-in checks the file first, so that its messages are the other commands' ones.
    RecordingHandle handle;
    std::string path;
    PasswordSource password;
    if (const int code = RecordingOpener::Open("gps", args, handle, path, password);
        code != kExitOk) {
        return code;
    }
    // The handle is closed before the export, because the playback library reads the recording
    // again on its own.
    handle.Close();
    std::string error;
    const auto number = args.Number("--channel", 0, RecordingHandle::kMaxChannel, error);
    // A --channel within 0 to kMaxChannel is used as given; otherwise the channel comes from the
    // file name.
    const int channel = number ? static_cast<int>(*number) : RecordingHandle::ChannelOfName(path);
    const bool kml = args.Has("--kml");
    // The option's value exists here, because Has found that option above.
    return GpsExport::Run(path, channel, password,
                          kml ? GpsExport::Kind::Kml : GpsExport::Kind::Nmea,
                          *args.Value(kml ? "--kml" : "--nmea"));
}

}  // namespace tarnctl
