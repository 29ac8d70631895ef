#include "SnapshotCommand.h"

#include <filesystem>

#include "Arguments.h"
#include "ExitCode.h"
#include "KinemaSession.h"
#include "RecordingOpener.h"

namespace tarnctl {

namespace {

constexpr const char* kName = "snapshot";

// The group of one file, closed with this object.
class OpenGroup {
  public:
    OpenGroup() = default;
    ~OpenGroup() {
        if (group_ != nullptr) {
            AVPLAY_CloseFile(group_);
        }
    }
    OpenGroup(const OpenGroup&) = delete;
    OpenGroup& operator=(const OpenGroup&) = delete;

    int Open(KinemaSession::Recording recording) {
        HWND window = 0;
        return AVPLAY_OpenFile(nullptr, recording.files.data(), recording.channels.data(), &window,
                               1, nullptr, 0, 0, &group_);
    }
    AVPLAY_GROUP Get() const { return group_; }

  private:
    AVPLAY_GROUP group_ = nullptr;
};

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int SnapshotCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    const auto parsed = Arguments::Parse(args, {}, {"--at", "--out", "--channel"}, error);
    if (!parsed) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    const auto at = parsed->Number("--at", error);
    const auto channel = parsed->Number("--channel", error);
    const auto out = parsed->Value("--out");
    if (!error.empty() || parsed->Positional().size() != 1 || !out) {
        return RecordingOpener::Fail(kName, error.empty() ? "needs one FILE and --out PATH" : error,
                                     kExitUsage);
    }
    const bool jpeg = EndsWith(*out, ".jpg") || EndsWith(*out, ".jpeg");
    if (!jpeg && !EndsWith(*out, ".bmp")) {
        return RecordingOpener::Fail(kName, "--out must end in .bmp or .jpg", kExitUsage);
    }
    if (at.value_or(0) < 0) {
        return RecordingOpener::Fail(kName, "--at must not be negative", kExitUsage);
    }
    const KinemaSession session;
    const auto recording = KinemaSession::SingleFile(parsed->Positional().front(),
                                                     static_cast<int32_t>(channel.value_or(0)));
    if (recording.files.empty()) {
        return RecordingOpener::Fail(kName, "path too long", kExitUsage);
    }
    OpenGroup group;
    const int opened = group.Open(recording);
    if (opened != 0) {
        return RecordingOpener::Fail(kName, opened == 2 ? "wrong password" : "cannot open",
                                     opened == 2 ? kExitWrongPassword : kExitUnreadable);
    }
    const int32_t ch = recording.channels.front();
    if (at.value_or(0) == 0) {
        AVPLAY_PlayFirstFrame(group.Get());
    } else {
        AVPLAY_SetPlayTime(group.Get(), ch, static_cast<int32_t>(*at));
    }
    std::error_code ignored;
    std::filesystem::remove(*out, ignored);
    if (jpeg) {
        AVPLAY_CaptureJPEG(group.Get(), ch, out->c_str());
    } else {
        AVPLAY_CaptureBMP(group.Get(), ch, out->c_str());
    }
    std::error_code missing;
    if (std::filesystem::file_size(*out, missing) == 0 || missing) {
        return RecordingOpener::Fail(
            kName, "no picture at that position, or " + *out + " cannot be written",
            kExitUnreadable);
    }
    return kExitOk;
}

}  // namespace tarnctl
