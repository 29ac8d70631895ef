/*
 * Lists the recording days of one card folder, either as a JSON array of objects or as one text
 * line per day. The arguments are parsed first. Exactly one positional folder is then required and
 * checked to be a folder before CardFolders::Days is asked for the list. Each failure goes through
 * RecordingOpener::Fail with a usage or an unreadable exit code.
 */
#include "DaysCommand.h"

#include <cstdio>

#include "Arguments.h"
#include "CardFolders.h"
#include "ExitCode.h"
#include "JsonWriter.h"
#include "RecordingOpener.h"

namespace tarnctl {

int DaysCommand::Run(const std::vector<std::string>& args) {
    std::string error;
    const auto parsed = Arguments::Parse(args, {"--json"}, {}, error);
    if (!parsed) {
        return RecordingOpener::Fail("days", error, kExitUsage);
    }
    // No folder and two or more folders are both usage errors, because the folder is the only
    // positional argument.
    if (parsed->Positional().size() != 1) {
        return RecordingOpener::Fail("days", "needs exactly one folder", kExitUsage);
    }
    const std::string& folder = parsed->Positional().front();
    if (!CardFolders::IsFolder(folder)) {
        return RecordingOpener::Fail("days", folder + ": no such folder", kExitUnreadable);
    }
    const auto days = CardFolders::Days(folder);
    if (parsed->Has("--json")) {
        JsonWriter json;
        json.BeginArray();
        for (const DayRecord& day : days) {
            json.BeginObject()
                .Key("year")
                .Int(day.year)
                .Key("month")
                .Int(day.month)
                .Key("day")
                .Int(day.day)
                .Key("path")
                .String(day.path)
                .EndObject();
        }
        json.EndArray();
        std::fputs(json.Text().c_str(), stdout);
        return kExitOk;
    }
    // Only the text form reports an empty result; the JSON form prints an array with no elements.
    if (days.empty()) {
        std::printf("no recording days in %s\n", folder.c_str());
    }
    for (const DayRecord& day : days) {
        // The year is zero-padded to four digits and the month and day to two, followed by two
        // spaces and the day's path.
        std::printf("%04d-%02d-%02d  %s\n", day.year, day.month, day.day, day.path);
    }
    return kExitOk;
}

}  // namespace tarnctl
