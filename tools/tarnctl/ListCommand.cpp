/*
 * Runs the list command: parses its options, checks the folder, gets the recordings from
 * CardSearch, warns about recording files the search left out, then prints either one JSON array
 * or a text block for each recording with its file paths. The whole output is built in one string
 * and written at once.
 */
#include "ListCommand.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "Arguments.h"
#include "CardFolders.h"
#include "CardSearch.h"
#include "ExitCode.h"
#include "JsonWriter.h"
#include "OpenFailure.h"
#include "RecordingFiles.h"
#include "RecordingOpener.h"
#include "TimeFormat.h"
#include "avfile.h"

namespace tarnctl {

namespace {

// What the recorder's type code means to a reader.
std::string KindName(int32_t type) {
    // Codes other than 0 and 1 are shown with their number, e.g. "type 7".
    switch (type) {
        case 0:
            return "normal";
        case 1:
            return "alarm";
        default:
            return "type " + std::to_string(type);
    }
}

// Comma-separated with no spaces: {0, 2, 3} gives "0,2,3", and an empty list gives an empty
// string.
std::string Joined(const std::vector<int>& numbers) {
    std::string text;
    for (const int n : numbers) {
        text += (text.empty() ? "" : ",") + std::to_string(n);
    }
    return text;
}

// The search leaves out the files that do not open (its recording keeps its other channels);
// each one is named on standard error with the reason.
void WarnLeftOut(const std::string& folder, const std::vector<SearchResult>& results) {
    // Paths are normalised so that a file found by the search and the same file found by the
    // folder walk compare equal.
    std::set<std::string> listed;
    for (const SearchResult& r : results) {
        for (int i = 0; i < CardSearch::Count(r); ++i) {
            listed.insert(
                std::filesystem::path(CardSearch::PathOf(r, i)).lexically_normal().string());
        }
    }
    // The card root and each day folder under it are the places searched for recording files.
    std::set<std::string> searched;
    const std::string root = CardFolders::WithSeparator(folder);
    searched.insert(root);
    for (const DayRecord& day : CardFolders::Days(root)) {
        searched.insert(day.path);
    }
    std::set<std::string> warned;
    for (const std::string& searchedFolder : searched) {
        for (const std::string& file : RecordingFiles::In(searchedFolder)) {
            // A file is skipped when the search listed it, when it was already seen, or when
            // AVFILE_CheckFileName returns non-zero for its name, so only recording files that
            // went missing are opened.
            if (listed.count(file) > 0 || !warned.insert(file).second ||
                AVFILE_CheckFileName(file.c_str()) != 0) {
                continue;
            }
            const std::string reason = OpenFailure::Reason(file);
            // An empty reason means the file opens on its own, so no warning is given for it.
            if (!reason.empty()) {
                std::fprintf(stderr, "tarnctl list: warning: %s: %s; not listed\n", file.c_str(),
                             reason.c_str());
            }
        }
    }
}

}  // namespace

int ListCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    // --json is the only option passed to the parser.
    const auto parsed = Arguments::Parse(args, {"--json"}, {}, error);
    if (!parsed) {
        return RecordingOpener::Fail("list", error, kExitUsage);
    }
    if (parsed->Positional().size() != 1) {
        return RecordingOpener::Fail("list", "needs exactly one folder", kExitUsage);
    }
    const std::string& folder = parsed->Positional().front();
    // A missing folder exits with kExitUnreadable, apart from the usage errors above.
    if (!CardFolders::IsFolder(folder)) {
        return RecordingOpener::Fail("list", folder + ": no such folder", kExitUnreadable);
    }
    const auto results = CardSearch::Recordings(folder);
    WarnLeftOut(folder, results);

    // One write for the whole listing: a card can hold tens of thousands of recordings.
    std::string text;
    if (parsed->Has("--json")) {
        JsonWriter json;
        json.BeginArray();
        for (const SearchResult& r : results) {
            json.BeginObject()
                .Key("start")
                .String(TimeFormat::Calendar(r.start))
                .Key("length_ms")
                .UInt(r.lengthMs)
                .Key("type")
                .Int(r.type)
                .Key("kind")
                .String(KindName(r.type))
                .Key("composite")
                .Bool(CardSearch::Composite(r))
                .Key("channels")
                .BeginArray();
            for (const int channel : CardSearch::Channels(r)) {
                json.Int(channel);
            }
            json.EndArray().Key("files").BeginArray();
            // Each file object pairs the channel at index i with the path at the same index.
            for (int i = 0; i < CardSearch::Count(r); ++i) {
                json.BeginObject()
                    .Key("channel")
                    .Int(r.channels[i])
                    .Key("path")
                    .String(CardSearch::PathOf(r, i))
                    .EndObject();
            }
            json.EndArray().EndObject();
        }
        json.EndArray();
        text = json.Text();
    } else if (results.empty()) {
        text = "no recordings in " + folder + "\n";
    } else {
        for (const SearchResult& r : results) {
            // One header line per recording (start, duration, kind, "channels 0,2" and "
            // composite" when set), followed by one indented line per file.
            text += TimeFormat::Calendar(r.start) + "  " + TimeFormat::Duration(r.lengthMs) + "  " +
                    KindName(r.type) + "  channels " + Joined(CardSearch::Channels(r)) +
                    (CardSearch::Composite(r) ? "  composite" : "") + "\n";
            for (int i = 0; i < CardSearch::Count(r); ++i) {
                text += "    " + CardSearch::PathOf(r, i) + "\n";
            }
        }
    }
    // The whole listing goes to standard output in a single fwrite.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
}

}  // namespace tarnctl
