/*
 * Creates a card's root folder and fills it with recordings, guarding existing folders with a
 * marker file. The constructor runs first, WriteRecordings and WriteShared create the files, and
 * Finish refreshes the marker's time stamp at the end.
 */
#include "CardWriter.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "RecordingWriter.h"

namespace mkcard {

namespace fs = std::filesystem;

CardWriter::CardWriter(fs::path root, bool replace, Report report)
    : root_(std::move(root)), report_(std::move(report)) {
    // A missing or empty folder is used as it is; a non-empty one is removed only if it holds the
    // marker and replace is set.
    if (fs::exists(root_) && !fs::is_empty(root_)) {
        if (!fs::exists(root_ / kMarker)) {
            throw std::runtime_error(root_.string() +
                                     " exists and was not written by mkcard; not touching it");
        }
        if (!replace) {
            throw std::runtime_error(root_.string() + " exists; use --force to replace it");
        }
        fs::remove_all(root_);
    }
    fs::create_directories(root_);
    // The marker comes first: a run that fails half-way leaves a folder the next run may replace.
    std::ofstream marker(root_ / kMarker);
    marker << "written by mkcard\n";
    if (!marker) {
        throw std::runtime_error("cannot write " + (root_ / kMarker).string());
    }
}

void CardWriter::WriteRecordings(const std::vector<RecordingPlan>& descs) {
    for (const RecordingPlan& desc : descs) {
        // Parent folders are created per plan, so nested video and alarm trees need no separate
        // step.
        fs::create_directories(desc.path.parent_path());
        const RecordingManifest manifest = RecordingWriter::Write(desc);
        if (report_) {
            report_(fs::relative(desc.path, root_).string() + ": " +
                    std::to_string(manifest.videoFrames) + " frames, " +
                    std::to_string(manifest.fileSize) + " bytes");
        }
    }
}

void CardWriter::WriteShared(const RecordingPlan& first, const std::vector<fs::path>& paths) {
    WriteRecordings({first});
    for (const fs::path& path : paths) {
        // The first path already holds the real file; linking it to itself would fail.
        if (path == first.path) {
            continue;
        }
        fs::create_directories(path.parent_path());
        std::error_code error;
        // The error_code overload lets a failed hard link fall back to a copy instead of throwing.
        fs::create_hard_link(first.path, path, error);
        if (error) {
            fs::copy_file(first.path, path, fs::copy_options::overwrite_existing);
        }
    }
    if (report_) {
        // The count is paths.size(), which includes the first path when the list contains it.
        report_(std::to_string(paths.size()) + " recordings sharing " +
                fs::relative(first.path, root_).string());
    }
}

void CardWriter::Finish() {
    // Touching the marker last gives the build a time stamp newer than every recording.
    fs::last_write_time(root_ / kMarker, fs::file_time_type::clock::now());
}

}  // namespace mkcard
