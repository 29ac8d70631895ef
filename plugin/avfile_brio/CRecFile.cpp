/*
 * Sets up the default description every reader starts from, adjusts the audio codec details and
 * copies out the two opaque blocks.
 */
#include "CRecFile.h"

#include <cstring>

namespace tv::brio {

CRecFile::CRecFile() {
    ResetDescription();
}

// Defaults are 25 fps and mono 8000 Hz 16-bit audio (8000 × 2 = 16000 bytes per second, 2-byte
// blocks) in 4096-byte frames.
void CRecFile::ResetDescription() {
    fileInfo_ = RecordFileInfo{};
    audio_ = AudioFormat{};
    fileInfo_.fps = 25;
    audio_.format.wFormatTag = 1;
    audio_.format.nChannels = 1;
    audio_.format.nSamplesPerSec = 8000;
    audio_.format.nAvgBytesPerSec = 16000;
    audio_.format.nBlockAlign = 2;
    audio_.format.wBitsPerSample = 16;
    audio_.format.cbSize = 0;
    audio_.frameLength = 4096;
    audio_.codec = AVFILE_CODEC_G711U;
}

void CRecFile::SetAudioFormat(int codec, int channels, int samplesPerSec, int bitsPerSample) {
    audio_.codec = codec;
    audio_.format.nChannels = static_cast<uint16_t>(channels);
    audio_.format.nSamplesPerSec = static_cast<uint32_t>(samplesPerSec);
    audio_.format.wBitsPerSample = static_cast<uint16_t>(bitsPerSample);
    // Average byte rate and block align keep their earlier values. AAC gets 8192-byte frames, and
    // every other codec gets 1280.
    audio_.frameLength = codec == AVFILE_CODEC_AAC ? 8192 : 1280;
}

bool CRecFile::TerminalInfo(uint8_t* out) const {
    if (!hasTerminalInfo_) {
        // out must hold the whole block, and it is zeroed so that no stale bytes remain.
        std::memset(out, 0, terminalInfo_.size());
        return false;
    }
    std::memcpy(out, terminalInfo_.data(), terminalInfo_.size());
    return true;
}

bool CRecFile::IoName(uint8_t* out) const {
    if (!hasIoName_) {
        std::memset(out, 0, ioName_.size());
        return false;
    }
    std::memcpy(out, ioName_.data(), ioName_.size());
    return true;
}

}  // namespace tv::brio
