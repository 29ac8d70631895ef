// Conversion of recordings to AVI files.
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "avplay.h"
#include "common/Utils.h"
#include "playback/convert/CAVConvert.h"
#include "playback/convert/CXvidEncore.h"
#include "playback/exports/KinemaLibrary.h"

using tv::CAVConvert;

namespace {

// Most entries read from each ';'-separated list of AVPLAY_OpenConvertEx; pieces beyond it are
// ignored and a larger count is refused.
constexpr size_t kMaxTextEntries = 16;
// Longest plugin name kept, leaving room for the terminator in a 32-byte buffer.
constexpr size_t kMaxPluginName = 31;
// Longest password text; with its terminator it fills one 40-byte PasswordEntry, as the
// static_assert below checks.
constexpr size_t kMaxPasswordText = 39;

// The encoder library is set up once, when the library is loaded.
__attribute__((constructor)) void InitEncoderLibrary() {
    // As a constructor function this runs while the shared library loads, before any exported
    // function can be called.
    tv::CXvidEncore::InitLibrary();
}

// The leading decimal digits of a piece after an optional sign; 0 without digits.
int32_t PieceNumber(const std::string& piece) {
    // Examples: "-12ab" gives -12, "+7" gives 7, and "abc", " 5" and "" give 0; "99999999999"
    // clamps to 2147483647 and its negative to -2147483647.
    size_t i = 0;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
        negative = piece[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        value = value * 10 + (piece[i] - '0');
        // Clamping at every step keeps value at most INT32_MAX, so value * 10 + 9 never overflows
        // int64.
        if (value > INT32_MAX) {
            value = INT32_MAX;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

// out must hold maxLength + 1 bytes; longer text is cut at maxLength, and the result is always
// terminated.
void CopyText(const std::string& text, size_t maxLength, char* out) {
    const size_t length = std::min(text.size(), maxLength);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

}  // namespace

int32_t AVPLAY_OpenConvert(const char* plugin, FileRecord* files, int32_t* channels, int32_t count,
                           int32_t mosaic, int32_t audioIndex, PasswordEntry* passwords,
                           int32_t passwordCount, int32_t* widths, int32_t* heights,
                           AVPLAY_CONVERT* job) {
    // plugin, passwords, widths and heights are passed on to Open as given.
    if (files == nullptr || channels == nullptr || job == nullptr) {
        return 1;
    }
    try {
        // The job stays owned here until Open returns 0, so a failed or throwing Open frees it; on
        // success the caller owns it until AVPLAY_CloseConvert.
        auto convert = std::make_unique<CAVConvert>();
        int32_t result =
            convert->Open(tv::KinemaLibrary::Manager(), plugin, files, channels, count, mosaic != 0,
                          audioIndex, passwords, passwordCount, widths, heights);
        if (result != 0) {
            return result;
        }
        *job = convert.release();
        return 0;
    } catch (const std::exception&) {
        // Exceptions, std::bad_alloc included, become 1 so that none crosses the C interface.
        return 1;
    }
}

int32_t AVPLAY_OpenConvertEx(const char* plugin, const char* files, const char* channels,
                             int32_t count, int32_t mosaic, int32_t audioIndex,
                             const char* passwords, int32_t passwordCount, int32_t* widths,
                             int32_t* heights, AVPLAY_CONVERT* job) {
    if (plugin == nullptr || files == nullptr || channels == nullptr || passwords == nullptr) {
        return 1;
    }
    // count is checked against the fixed arrays below because it is passed on as their length.
    if (count < 0 || static_cast<size_t>(count) > kMaxTextEntries) {
        return 1;
    }
    try {
        std::array<char, kMaxPluginName + 1> pluginName{};
        CopyText(tv::Split(plugin, ';').front(), kMaxPluginName, pluginName.data());

        std::array<FileRecord, kMaxTextEntries> records{};
        std::vector<std::string> pieces = tv::Split(files, ';');
        for (size_t i = 0; i < pieces.size() && i < kMaxTextEntries; ++i) {
            // Each file piece fills only the path of a zeroed record, cut to AVFILE_PATH_SIZE - 1
            // characters; every other field stays zero.
            CopyText(pieces[i], AVFILE_PATH_SIZE - 1, records[i].path);
        }
        std::array<int32_t, kMaxTextEntries> numbers{};
        pieces = tv::Split(channels, ';');
        for (size_t i = 0; i < pieces.size() && i < kMaxTextEntries; ++i) {
            // Channel text "3;-1;x" gives 3, -1 and 0; slots without a piece stay 0.
            numbers[i] = PieceNumber(pieces[i]);
        }
        std::array<PasswordEntry, kMaxTextEntries> entries{};
        // With passwordCount 0 the password text is not read, and no entries are passed on.
        if (passwordCount != 0) {
            pieces = tv::Split(passwords, ';');
            for (size_t i = 0; i < pieces.size() && i < kMaxTextEntries; ++i) {
                static_assert(sizeof(PasswordEntry) == kMaxPasswordText + 1);
                // The entry's 40 bytes are filled as one terminated string of up to 39 characters.
                CopyText(pieces[i], kMaxPasswordText, reinterpret_cast<char*>(&entries[i]));
            }
        }
        // Negative counts pass none and counts above 16 pass 16; passwordCount 20 with three
        // pieces passes 16 entries, the last 13 of them zeroed.
        const int32_t entryCount =
            passwordCount < 0
                ? 0
                : std::min<int32_t>(passwordCount, static_cast<int32_t>(kMaxTextEntries));
        // The checks above keep count and entryCount within the 16-entry arrays; widths, heights
        // and job go through unchanged, and job is checked there.
        return AVPLAY_OpenConvert(pluginName.data(), records.data(), numbers.data(), count, mosaic,
                                  audioIndex, entryCount > 0 ? entries.data() : nullptr, entryCount,
                                  widths, heights, job);
    } catch (const std::exception&) {
        return 1;
    }
}

int32_t AVPLAY_SetConvertCallBack(AVPLAY_CONVERT job, void* user, AVPLAY_ConvertCallback callback) {
    if (job == nullptr) {
        return 1;
    }
    job->SetCallback(user, callback);
    return 0;
}

int32_t AVPLAY_StartConvert(AVPLAY_CONVERT job, int32_t startMs, int32_t endMs,
                            const char* outputPath, int32_t flag) {
    if (job == nullptr) {
        return 1;
    }
    try {
        // Start's own code is returned as it is; only an exception turns into 1.
        return job->Start(startMs, endMs, outputPath, flag);
    } catch (const std::exception&) {
        return 1;
    }
}

int32_t AVPLAY_StopConvert(AVPLAY_CONVERT job) {
    if (job == nullptr) {
        return 1;
    }
    // A false from StopConvert becomes 1; the job stays open either way and must still be closed.
    return job->StopConvert() ? 0 : 1;
}

int32_t AVPLAY_GetConvertError(AVPLAY_CONVERT job, int32_t* error) {
    if (job == nullptr || error == nullptr) {
        return 1;
    }
    *error = job->Error();
    return 0;
}

int32_t AVPLAY_CloseConvert(AVPLAY_CONVERT job) {
    if (job == nullptr) {
        return 1;
    }
    // Taking ownership first means the job is deleted after Close whatever Close returns, so the
    // handle is invalid afterwards even on 1.
    std::unique_ptr<CAVConvert> owned(job);
    return owned->Close() ? 0 : 1;
}
