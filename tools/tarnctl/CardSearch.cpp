/*
 * Gathers every recording the plug-in's file search reports on a folder and on each of its day
 * folders, sorts them by start time, and reads each result's paths and channel numbers. Channels
 * reads a composite file's header to learn how many cameras it shows.
 */
#include "CardSearch.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "CardFolders.h"
#include "RecordHeaderReader.h"

namespace tarnctl {

namespace {

auto TimeKey(const SYSTEMTIME& t) {
    return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                           t.wMilliseconds);
}

// A recorder has at most this many cameras in one file.
constexpr int kMaxCompositeCameras = 4;

}  // namespace

std::vector<SearchResult> CardSearch::Recordings(const std::string& folder) {
    std::vector<SearchResult> found;
    auto collect = [](SearchResult* result, void* user) {
        // Because strncmp runs over the whole path size, only a result whose first path is exactly
        // "stop" is left out.
        if (std::strncmp(result->paths[0], "stop", AVFILE_PATH_SIZE) != 0) {
            static_cast<std::vector<SearchResult>*>(user)->push_back(*result);
        }
    };
    const std::string root = CardFolders::WithSeparator(folder);
    AVFILE_SearchFile(root.c_str(), &found, collect);
    for (const DayRecord& day : CardFolders::Days(root)) {
        AVFILE_SearchFile(day.path, &found, collect);
    }
    // Day folders come in the order the file system gives, and names of several forms sort
    // apart; the reader wants the time.
    std::stable_sort(found.begin(), found.end(), [](const SearchResult& a, const SearchResult& b) {
        // The tuple compares from year down to milliseconds; the stable sort keeps search order
        // for equal starts.
        return TimeKey(a.start) < TimeKey(b.start);
    });
    return found;
}

int CardSearch::Count(const SearchResult& result) {
    // A negative count reads as 0.
    return std::clamp<int>(result.count, 0, AVFILE_MAX_FILES);
}

std::string CardSearch::PathOf(const SearchResult& result, int index) {
    // The name ends at a zero byte or at AVFILE_KIND_BYTE, the byte Composite reads.
    return std::string(result.paths[index], strnlen(result.paths[index], AVFILE_KIND_BYTE));
}

bool CardSearch::Composite(const SearchResult& result) {
    return result.paths[0][AVFILE_KIND_BYTE] != 0;
}

std::vector<int> CardSearch::Channels(const SearchResult& result) {
    std::vector<int> channels;
    if (Composite(result) && Count(result) == 1) {
        const auto header = RecordHeaderReader::Read(PathOf(result, 0));
        // A header naming 6 cameras gives 4; a missing header, or a file without one, gives 1.
        const int cameras =
            header && header->hasHeader
                ? std::clamp<int>(header->header.videoChannels, 1, kMaxCompositeCameras)
                : 1;
        for (int i = 0; i < cameras; ++i) {
            channels.push_back(i);
        }
        return channels;
    }
    for (int i = 0; i < Count(result); ++i) {
        channels.push_back(result.channels[i]);
    }
    return channels;
}

}  // namespace tarnctl
