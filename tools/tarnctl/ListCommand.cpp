#include "ListCommand.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "Arguments.h"
#include "CardFolders.h"
#include "ExitCode.h"
#include "JsonWriter.h"
#include "OpenFailure.h"
#include "RecordingFiles.h"
#include "RecordingOpener.h"
#include "TimeFormat.h"
#include "avfile.h"

namespace tarnctl {

namespace {

std::vector<SearchResult> Search(const std::string& folder) {
    std::vector<SearchResult> found;
    auto collect = [](SearchResult* result, void* user) {
        static_cast<std::vector<SearchResult>*>(user)->push_back(*result);
    };
    const std::string root = CardFolders::WithSeparator(folder);
    AVFILE_SearchFile(root.c_str(), &found, collect);
    for (const DayRecord& day : CardFolders::Days(root)) {
        AVFILE_SearchFile(day.path, &found, collect);
    }
    return found;
}

bool Composite(const SearchResult& result) {
    return result.paths[0][AVFILE_KIND_BYTE] != 0;
}

int Count(const SearchResult& result) {
    return result.count < 0 ? 0 : result.count > AVFILE_MAX_FILES ? AVFILE_MAX_FILES : result.count;
}

std::string PathOf(const SearchResult& result, int index) {
    return std::string(result.paths[index], strnlen(result.paths[index], AVFILE_KIND_BYTE));
}

// The search leaves out the files that do not open (its recording keeps its other channels);
// each one is named on standard error with the reason.
void WarnLeftOut(const std::string& folder, const std::vector<SearchResult>& results) {
    std::set<std::string> listed;
    for (const SearchResult& r : results) {
        for (int i = 0; i < Count(r); ++i) {
            listed.insert(std::filesystem::path(PathOf(r, i)).lexically_normal().string());
        }
    }
    std::set<std::string> searched;
    const std::string root = CardFolders::WithSeparator(folder);
    searched.insert(root);
    for (const DayRecord& day : CardFolders::Days(root)) {
        searched.insert(day.path);
    }
    std::set<std::string> warned;
    for (const std::string& searchedFolder : searched) {
        for (const std::string& file : RecordingFiles::In(searchedFolder)) {
            if (listed.count(file) > 0 || !warned.insert(file).second ||
                AVFILE_CheckFileName(file.c_str()) != 0) {
                continue;
            }
            const std::string reason = OpenFailure::Reason(file);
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
    const auto parsed = Arguments::Parse(args, {"--json"}, {}, error);
    if (!parsed) {
        return RecordingOpener::Fail("list", error, kExitUsage);
    }
    if (parsed->Positional().size() != 1) {
        return RecordingOpener::Fail("list", "needs exactly one folder", kExitUsage);
    }
    const std::string& folder = parsed->Positional().front();
    if (!CardFolders::IsFolder(folder)) {
        return RecordingOpener::Fail("list", folder + ": no such folder", kExitUnreadable);
    }
    const auto results = Search(folder);
    WarnLeftOut(folder, results);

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
                .Key("composite")
                .Bool(Composite(r))
                .Key("files")
                .BeginArray();
            for (int i = 0; i < Count(r); ++i) {
                json.BeginObject()
                    .Key("channel")
                    .Int(r.channels[i])
                    .Key("path")
                    .String(PathOf(r, i))
                    .EndObject();
            }
            json.EndArray().EndObject();
        }
        json.EndArray();
        std::fputs(json.Text().c_str(), stdout);
        return kExitOk;
    }
    if (results.empty()) {
        std::printf("no recordings in %s\n", folder.c_str());
    }
    for (const SearchResult& r : results) {
        std::string channels;
        for (int i = 0; i < Count(r); ++i) {
            channels += (i > 0 ? "," : "") + std::to_string(r.channels[i]);
        }
        std::printf("%s  %7.3f s  type %d  channels %s%s\n", TimeFormat::Calendar(r.start).c_str(),
                    r.lengthMs / 1000.0, r.type, channels.c_str(),
                    Composite(r) ? "  composite" : "");
        for (int i = 0; i < Count(r); ++i) {
            std::printf("    %.*s\n", AVFILE_KIND_BYTE, r.paths[i]);
        }
    }
    return kExitOk;
}

}  // namespace tarnctl
