/*
 * Implements the snapshot command. It checks the command line, resolves the password, opens the
 * recording through PictureAt and decodes the picture asked for by a time. It then writes that
 * picture as a BMP or JPEG. The picture goes into a StagedOutput beside --out, is checked whole by
 * CompletePicture, and is only then renamed over --out, so a failure before the commit leaves
 * --out as it was. The result is printed to stdout as one line of text or as one JSON object.
 */
#include "SnapshotCommand.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Arguments.h"
#include "ExitCode.h"
#include "JsonWriter.h"
#include "OpenFailure.h"
#include "PasswordSource.h"
#include "PictureAt.h"
#include "RecordingHandle.h"
#include "RecordingOpener.h"
#include "StagedOutput.h"
#include "SystemReason.h"
#include "TimeFormat.h"

namespace tarnctl {

namespace {

// The command name that starts every failure message of this command.
constexpr const char* kName = "snapshot";

// The picture's type comes from the extension, whatever its case (".JPG" from a camera).
bool EndsWithAnyCase(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) {
        return false;
    }
    for (size_t i = 0; i < tail.size(); ++i) {
        // Only the text's character is lowered, so tail must be given in lower case: ".JPG" in
        // text matches the tail ".jpg", but a tail written ".JPG" would never match.
        const auto c = static_cast<unsigned char>(text[text.size() - tail.size() + i]);
        if (std::tolower(c) != tail[i]) {
            return false;
        }
    }
    return true;
}

// A second check after the write that a capture did not stop half-way (a full disk): a complete
// BMP is as long as its header says, a complete JPEG ends with its end-of-image marker.
bool CompletePicture(const std::string& path, bool jpeg) {
    // Opened at the end so that tellg gives the length; a file that does not open counts as length
    // 0 and fails just below.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    // Fewer than 4 bytes cannot hold a JPEG's start marker and end marker.
    if (size < 4) {
        return false;
    }
    std::array<unsigned char, 6> head{};
    std::array<unsigned char, 2> tail{};
    in.seekg(0);
    // The head read is capped at the length, so a 4- or 5-byte file still reads without failing;
    // the BMP branch then rejects it through size >= 6.
    in.read(reinterpret_cast<char*>(head.data()), std::min<std::streamoff>(size, 6));
    // The last two bytes, where a complete JPEG has FF D9.
    in.seekg(size - 2);
    in.read(reinterpret_cast<char*>(tail.data()), 2);
    if (!in) {
        return false;
    }
    if (jpeg) {
        return head[0] == 0xff && head[1] == 0xd8 && tail[0] == 0xff && tail[1] == 0xd9;
    }
    // Bytes 2 to 5 of a BMP hold its file length, little-endian: 36 10 0E 00 reads as 921654, the
    // 54-byte header plus 640×480 pixels of 3 bytes each.
    const uint32_t declared =
        head[2] | (head[3] << 8) | (head[4] << 16) | (static_cast<uint32_t>(head[5]) << 24);
    return size >= 6 && head[0] == 'B' && head[1] == 'M' && declared == size;
}

}  // namespace

int SnapshotCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    // These options take a value, and so do the password options added after them, so the parser
    // does not take their values for the FILE.
    std::vector<std::string> values = {"--at", "--out", "--channel"};
    values.insert(values.end(), PasswordSource::ValueOptions().begin(),
                  PasswordSource::ValueOptions().end());
    const auto parsed = Arguments::Parse(args, {"--json"}, values, error);
    if (!parsed) {
        return RecordingOpener::Fail(kName, error, kExitUsage);
    }
    const auto at = parsed->Value("--at");
    // A missing --at parses as "0", so atMs is empty only when --at was given; that is why *at in
    // the message below always holds a value.
    const auto atMs = TimeFormat::ParseMs(at.value_or("0"));
    // Empty when --channel is absent; any error it reports is checked below together with the
    // other usage errors.
    const auto channel = parsed->Number("--channel", 0, RecordingHandle::kMaxChannel, error);
    const auto out = parsed->Value("--out");
    if (!atMs) {
        return RecordingOpener::Fail(
            kName, "--at is milliseconds or [[HH:]MM:]SS[.mmm], not \"" + *at + "\"", kExitUsage);
    }
    if (!error.empty() || parsed->Positional().size() != 1 || !out) {
        return RecordingOpener::Fail(kName, error.empty() ? "needs one FILE and --out PATH" : error,
                                     kExitUsage);
    }
    // The extension decides the format in any case: "shot.JPEG" gives JPEG, "shot.Bmp" gives BMP,
    // and "shot.png" is refused.
    const bool jpeg = EndsWithAnyCase(*out, ".jpg") || EndsWithAnyCase(*out, ".jpeg");
    if (!jpeg && !EndsWithAnyCase(*out, ".bmp")) {
        return RecordingOpener::Fail(kName, "--out must end in .bmp, .jpg or .jpeg", kExitUsage);
    }
    PasswordSource password;
    if (const int code = password.Resolve(kName, *parsed); code != kExitOk) {
        return code;
    }
    const std::string& path = parsed->Positional().front();
    // Checked before the plug-in open, so a missing, unreadable or non-regular file gets the
    // system's reason with kExitUnreadable.
    if (const std::string reason = SystemReason::Of(path); !reason.empty()) {
        return RecordingOpener::Fail(kName, path + ": " + reason, kExitUnreadable);
    }
    // Only a channel given with --channel is checked against the file; without one, channel 0 is
    // asked for.
    if (channel) {
        if (const std::string outside =
                RecordingOpener::ChannelOutside(path, static_cast<int>(*channel));
            !outside.empty()) {
            return RecordingOpener::Fail(kName, outside, kExitUsage);
        }
    }
    PictureAt picture;
    // password.Open hands the password entries to this callback and returns its result; a non-zero
    // result becomes a message through OpenFailure::Report.
    const int opened = password.Open(path, [&](PasswordEntry* list, int32_t count) {
        return picture.Open(path, static_cast<int>(channel.value_or(0)), list, count);
    });
    if (opened != 0) {
        return OpenFailure::Report(kName, {path}, opened, password);
    }
    // The picture found may sit at a time other than atMs; PictureMs gives that time, and both
    // values are reported below.
    if (!picture.Decode(*atMs)) {
        return RecordingOpener::Fail(kName, path + ": no picture at " + TimeFormat::Position(*atMs),
                                     kExitUnreadable);
    }
    // The picture goes into a file of its own first: a capture that fails leaves --out as it was.
    StagedOutput staged(*out);
    if (!staged.Create(error)) {
        return RecordingOpener::Fail(kName, *out + ": cannot be written: " + error,
                                     kExitUnreadable);
    }
    // Both a failed write and a short file end here, and StagedOutput's destructor then removes
    // the staged file.
    if (!picture.Write(staged.Path(), jpeg) || !CompletePicture(staged.Path(), jpeg)) {
        return RecordingOpener::Fail(kName, "the picture could not be written whole to " + *out,
                                     kExitUnreadable);
    }
    if (!staged.Commit(error)) {
        return RecordingOpener::Fail(kName, *out + ": cannot be written: " + error,
                                     kExitUnreadable);
    }
    // For example {"out":"a.jpg","type":"jpeg","at_ms":1500,"picture_ms":…}, with at_ms the time
    // asked for and picture_ms the time of the picture written.
    if (parsed->Has("--json")) {
        JsonWriter json;
        json.BeginObject()
            .Key("out")
            .String(*out)
            .Key("type")
            .String(jpeg ? "jpeg" : "bmp")
            .Key("at_ms")
            .Int(*atMs)
            .Key("picture_ms")
            .Int(picture.PictureMs())
            .EndObject();
        std::fputs(json.Text().c_str(), stdout);
    } else {
        std::printf("%s: the picture at %s\n", out->c_str(),
                    TimeFormat::Position(picture.PictureMs()).c_str());
    }
    return kExitOk;
}

}  // namespace tarnctl
