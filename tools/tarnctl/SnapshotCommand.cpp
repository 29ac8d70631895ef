#include "SnapshotCommand.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Arguments.h"
#include "ExitCode.h"
#include "JsonWriter.h"
#include "KinemaSession.h"
#include "OpenFailure.h"
#include "PasswordSource.h"
#include "RecordingHandle.h"
#include "RecordingOpener.h"
#include "StagedOutput.h"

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

    // With the password check on.
    int Open(KinemaSession::Recording recording, PasswordEntry* passwords, int32_t count) {
        HWND window = 0;
        return AVPLAY_OpenFile(nullptr, recording.files.data(), recording.channels.data(), &window,
                               1, passwords, count, 1, &group_);
    }
    AVPLAY_GROUP Get() const { return group_; }

  private:
    AVPLAY_GROUP group_ = nullptr;
};

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The library says nothing of a capture that failed half-way (a full disk): a complete BMP is as
// long as its header says, a complete JPEG ends with its end-of-image marker.
bool CompletePicture(const std::string& path, bool jpeg) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size < 4) {
        return false;
    }
    std::array<unsigned char, 6> head{};
    std::array<unsigned char, 2> tail{};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head.data()), std::min<std::streamoff>(size, 6));
    in.seekg(size - 2);
    in.read(reinterpret_cast<char*>(tail.data()), 2);
    if (!in) {
        return false;
    }
    if (jpeg) {
        return head[0] == 0xff && head[1] == 0xd8 && tail[0] == 0xff && tail[1] == 0xd9;
    }
    const uint32_t declared =
        head[2] | (head[3] << 8) | (head[4] << 16) | (static_cast<uint32_t>(head[5]) << 24);
    return size >= 6 && head[0] == 'B' && head[1] == 'M' && declared == size;
}

}  // namespace

int SnapshotCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    std::vector<std::string> values = {"--at", "--out", "--channel"};
    values.insert(values.end(), PasswordSource::ValueOptions().begin(),
                  PasswordSource::ValueOptions().end());
    const auto parsed = Arguments::Parse(args, {"--json"}, values, error);
    if (!parsed) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    const auto at = parsed->Number("--at", error);
    const auto channel = parsed->Number("--channel", 0, RecordingHandle::kMaxChannel, error);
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
    PasswordSource password;
    if (const int code = password.Resolve(kName, *parsed); code != kExitOk) {
        return code;
    }
    const std::string& path = parsed->Positional().front();
    const KinemaSession session;
    const auto recording =
        KinemaSession::SingleFile(path, static_cast<int32_t>(channel.value_or(0)));
    if (recording.files.empty()) {
        return RecordingOpener::Fail(kName, "path too long", kExitUsage);
    }
    OpenGroup group;
    const int opened = password.Open(path, [&](PasswordEntry* list, int32_t count) {
        return group.Open(recording, list, count);
    });
    if (opened != 0) {
        return OpenFailure::Report(kName, {path}, opened, password);
    }
    const int32_t ch = recording.channels.front();
    if (at.value_or(0) == 0) {
        AVPLAY_PlayFirstFrame(group.Get());
    } else {
        AVPLAY_SetPlayTime(group.Get(), ch, static_cast<int32_t>(*at));
    }
    // The picture goes into a file of its own first: a capture that fails leaves --out as it was.
    StagedOutput staged(*out);
    if (!staged.Create(error)) {
        return RecordingOpener::Fail(kName, *out + ": cannot be written: " + error,
                                     kExitUnreadable);
    }
    const int captured = jpeg ? AVPLAY_CaptureJPEG(group.Get(), ch, staged.Path().c_str())
                              : AVPLAY_CaptureBMP(group.Get(), ch, staged.Path().c_str());
    // The library does not say which of the two it was.
    if (captured != 0 || !CompletePicture(staged.Path(), jpeg)) {
        return RecordingOpener::Fail(kName,
                                     path + ": no picture at " + std::to_string(at.value_or(0)) +
                                         " s, or it could not be written whole to " + *out,
                                     kExitUnreadable);
    }
    if (!staged.Commit(error)) {
        return RecordingOpener::Fail(kName, *out + ": cannot be written: " + error,
                                     kExitUnreadable);
    }
    if (parsed->Has("--json")) {
        JsonWriter json;
        json.BeginObject()
            .Key("out")
            .String(*out)
            .Key("type")
            .String(jpeg ? "jpeg" : "bmp")
            .Key("channel")
            .Int(ch)
            .Key("at_ms")
            .Int(at.value_or(0) * 1000)
            .EndObject();
        std::fputs(json.Text().c_str(), stdout);
    }
    return kExitOk;
}

}  // namespace tarnctl
