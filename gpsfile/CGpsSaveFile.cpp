/*
 * Keeps one track file open either as a writer or as a reader thread, never both at once. open_
 * refuses a second open, and Close clears it first, so Input and pausing are refused while
 * closing. The reader starts paused and delivers nothing until StartRead, so callbacks set between
 * OpenRead and StartRead see every record.
 */
#include "gpsfile/CGpsSaveFile.h"

#include <sys/stat.h>

#include <cstdio>

namespace tv {

CGpsSaveFile::~CGpsSaveFile() {
    Close();
}

bool CGpsSaveFile::OpenSave(int kind, const std::string& path) {
    if (path.empty() || open_) {
        return false;
    }
    writer_ = CTrackWriter::Create(kind, path);
    if (!writer_) {
        return false;
    }
    open_ = true;
    return true;
}

bool CGpsSaveFile::OpenRead(const std::string& path, GPSSAVEFILE_HANDLE handle) {
    if (path.empty() || open_) {
        return false;
    }
    // Read only: a track on a write-protected card must still be readable.
    FilePtr file(std::fopen(path.c_str(), "rb"));
    struct stat st {};
    // fopen can succeed on a directory, so fstat rejects one here instead of failing on the first
    // read.
    if (!file || ::fstat(fileno(file.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
        return false;
    }
    auto lines = std::make_unique<CLineReader>(std::move(file));
    reader_ = std::make_unique<CGpsReadThread>(std::move(lines), handle);
    // If the thread fails to start, the reader is dropped and the object stays closed.
    if (!reader_->Start()) {
        reader_.reset();
        return false;
    }
    open_ = true;
    return true;
}

bool CGpsSaveFile::Input(const _tagAVFILEGPSInfo_S& record, int64_t time) {
    if (!open_ || !writer_) {
        return false;
    }
    return writer_->Input(record, time);
}

bool CGpsSaveFile::Close() {
    bool ok = true;
    open_ = false;
    if (writer_) {
        // Only the writer's result counts; ending a reader cannot lose written data.
        ok = writer_->Finish();
        writer_.reset();
    }
    if (reader_) {
        // Blocks until the reader thread exits, however long a callback runs.
        reader_->Finish();
        reader_.reset();
    }
    return ok;
}

void CGpsSaveFile::SetDataCallback(GPSSAVEFILE_DataCallback callback, void* user) {
    if (reader_) {
        reader_->SetDataCallback(callback, user);
    }
}

void CGpsSaveFile::SetEndCallback(GPSSAVEFILE_EndCallback callback, void* user) {
    if (reader_) {
        reader_->SetEndCallback(callback, user);
    }
}

void CGpsSaveFile::SetPaused(bool paused) {
    if (open_ && reader_) {
        reader_->SetPaused(paused);
    }
}

}  // namespace tv
