/*
 * Writes a track through a stdio stream on a copy of ReplacingFile's descriptor. Create opens the
 * private file and writes the KML header. Input appends one coordinate or sentence per record, and
 * Finish flushes, closes, then commits or discards the file. failed_ is sticky: after one lost
 * write, every later Input and Finish reports failure.
 */
#include "gpsfile/CTrackWriter.h"

#include <unistd.h>

#include <cstdio>

#include "gpsfile/CKmlText.h"
#include "gpsfile/CRmcSentence.h"
#include "gpssavefile.h"

namespace tv {

std::unique_ptr<CTrackWriter> CTrackWriter::Create(int kind, const std::string& path) {
    auto writer = std::make_unique<CTrackWriter>(Key{}, kind);
    if (!writer->target_.Open(path)) {
        return nullptr;
    }
    // The stream gets a descriptor of its own; the private file keeps its own for the rename.
    const int fd = ::dup(writer->target_.Fd());
    writer->file_.reset(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
    if (!writer->file_) {
        if (fd >= 0) {
            ::close(fd);
        }
        return nullptr;
    }
    // The header is flushed at once, so a write error shows up here and Create returns null.
    if (writer->IsKml() &&
        !(writer->Write(CKmlText::Header()) && std::fflush(writer->file_.get()) == 0)) {
        return nullptr;
    }
    return writer;
}

bool CTrackWriter::IsKml() const {
    return (kind_ & GPSSAVEFILE_KIND_KML) != 0;
}

bool CTrackWriter::IsText() const {
    return (kind_ & GPSSAVEFILE_KIND_TEXT) != 0;
}

bool CTrackWriter::Write(std::string_view text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size()) {
        failed_ = true;
    }
    return !failed_;
}

bool CTrackWriter::Input(const _tagAVFILEGPSInfo_S& record, int64_t time) {
    // KML is checked first, so a kind with both bits set writes KML only.
    if (IsKml()) {
        // A line string has no room for positions without a fix.
        if (record.valid == 0) {
            return !failed_;
        }
        return Write(CKmlText::Coordinate(record.longitude, record.latitude));
    }
    if (IsText()) {
        return Write(CRmcSentence::Format(record, time));
    }
    // A kind with neither bit writes nothing and succeeds.
    return !failed_;
}

bool CTrackWriter::Finish() {
    if (!file_) {
        return false;
    }
    if (IsKml()) {
        // A trailer that fails to write sets failed_, so the file is discarded below.
        Write(CKmlText::Trailer());
    }
    bool flushed = std::fflush(file_.get()) == 0;
    // release keeps FilePtr from closing the stream again. file_ is null afterwards, so a second
    // Finish returns false.
    bool closed = std::fclose(file_.release()) == 0;  // NOLINT(cppcoreguidelines-owning-memory)
    if (failed_ || !flushed || !closed) {
        target_.Discard();
        return false;
    }
    return target_.Commit();
}

}  // namespace tv
