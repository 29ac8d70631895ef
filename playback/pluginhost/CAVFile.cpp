/*
 * Wraps one plug-in file handle, passing each query and read to the CAVFileEntity that opened it,
 * together with the stored handle. Close releases the handle once through the entity, and the
 * destructor does the same, so the entity must still be loaded at that point.
 */
#include "playback/pluginhost/CAVFile.h"

namespace tv {

namespace {

void ClearLengths(FrameDescriptor* first, FrameDescriptor* second) {
    if (first != nullptr) {
        first->length = 0;
    }
    if (second != nullptr) {
        second->length = 0;
    }
}

}  // namespace

void CAVFile::Close() {
    if (handle_ != nullptr) {
        entity_->CloseFile(handle_);
        handle_ = nullptr;
    }
}

int32_t CAVFile::GetWaveFormat(AudioFormat* format, int32_t* parameter) const {
    // The format, frame length and codec land in the caller's AudioFormat. The result is the
    // plug-in's code, or 1 when the plug-in lacks the function.
    return entity_->GetWaveFormat(handle_, &format->format, &format->frameLength, &format->codec,
                                  parameter);
}

int32_t CAVFile::GetFileInfo(RecordFileInfo* info) const {
    return entity_->GetFileInfo(handle_, info);
}

uint64_t CAVFile::FirstFrameTime() const {
    // When the plug-in has no such function, info stays zeroed and the answer is 0.
    RecordFileInfo info{};
    entity_->GetFileInfo(handle_, &info);
    return info.startUs;
}

int32_t CAVFile::LengthMs() const {
    RecordFileInfo info{};
    entity_->GetFileInfo(handle_, &info);
    return static_cast<int32_t>(info.lengthMs);
}

int32_t CAVFile::GetIOName(void* out) const {
    return entity_->GetIOName(handle_, out);
}

int32_t CAVFile::GetTerminalInfo(void* out) const {
    return entity_->GetTerminalInfo(handle_, out);
}

bool CAVFile::HasWaterMark() const {
    uint8_t info[AVFILE_TERMINAL_INFO_SIZE] = {};
    entity_->GetTerminalInfo(handle_, info);
    return static_cast<int8_t>(info[90]) != 0;
}

bool CAVFile::CheckWaterMark(const uint8_t* data, int32_t length) const {
    return entity_->CheckWaterMark(reinterpret_cast<const char*>(data), length) == 0;
}

int32_t CAVFile::SeekBegin() const {
    return entity_->SeekBegin(handle_);
}

int32_t CAVFile::Read(FrameDescriptor* first, FrameDescriptor* second) const {
    ClearLengths(first, second);
    return entity_->ReadFrame(handle_, first, second);
}

int32_t CAVFile::SeekKeyFrame(uint64_t time) const {
    // The 64-bit time goes over as two 32-bit halves: 0x100000002 is sent as low 2, high 1.
    return entity_->SeekIFrame(handle_, static_cast<uint32_t>(time),
                               static_cast<uint32_t>(time >> 32));
}

int32_t CAVFile::PreviousKeyFrame(FrameDescriptor* first, FrameDescriptor* second) const {
    ClearLengths(first, second);
    return entity_->ForwardIFrame(handle_, first, second);
}

int32_t CAVFile::NextKeyFrame(FrameDescriptor* first, FrameDescriptor* second) const {
    ClearLengths(first, second);
    return entity_->BackwardIFrame(handle_, first, second);
}

}  // namespace tv
