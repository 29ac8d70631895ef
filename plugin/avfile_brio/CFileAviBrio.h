#pragma once

#include <memory>
#include <optional>

#include "AviInfo.h"
#include "BrioSettings.h"
#include "CRecFile.h"
#include "DesCipher.h"
#include "MoviScanner.h"

namespace tv::brio {

// A recording of the recorders' AVI form: open with the password check, frames in file order
// with time stamps taken from the index position, seeks and key-frame steps through the index.
// A recording whose index is missing or cut short (a recorder that lost power) is timed by its
// frames instead: each video frame one frame period after the one before.
class CFileAviBrio : public CRecFile {
  public:
    static constexpr size_t kFrameBufferSize = 512000;
    // Bytes of a protected key frame that are enciphered, and where they start.
    static constexpr size_t kCipherAt = 24;
    static constexpr size_t kCipherBlocks = 32;

    explicit CFileAviBrio(const BrioSettings& settings = BrioSettings::Current());
    ~CFileAviBrio() override;

    int Open(const FileRecord& file, int channel, const PasswordEntry* passwords, int count,
             int checkPassword) override;
    void Close() override;
    int SeekBegin() override;
    int ReadFrame(FrameDescriptor& result, const FrameDescriptor& request) override;
    int SeekTime(uint64_t micros) override;
    int NextKeyFrame(FrameDescriptor& result, const FrameDescriptor& request) override;
    int PrevKeyFrame(FrameDescriptor& result, const FrameDescriptor& request) override;

    // The composite byte of this recording's header (0 before an open).
    uint8_t Composite() const { return composite_; }
    // The container as read, for tools and tests; null when closed.
    const AviInfo* Info() const { return avi_.get(); }
    uint64_t CurrentTime() const { return current_; }
    uint32_t IndexCursor() const { return cursor_; }

    // True when the H.264 payload starts with a sequence parameter set (or an access unit
    // delimiter and then one): the frames a protected recording enciphers.
    static bool StartsWithSps(const uint8_t* payload, size_t length);
    // The enciphered 8-byte blocks of such a frame.
    static size_t CipherBlocks(size_t length);

  private:
    // What Close does, without virtual dispatch (also used by the destructor).
    void Release();
    bool Ready() const { return avi_ != nullptr && scanner_.Usable(); }
    uint64_t FrameTime(uint64_t position) const;
    // Video chunks in movi, counted by reading it through; leaves the scanner at its start.
    size_t CountVideoChunks();
    void DeriveAudioFormat();
    int ReadInfoOnly(FrameDescriptor& result);
    // Moves index cursor and scanner to entry i; false when its offset lies outside movi.
    bool MoveTo(size_t i);
    static void SetTime(FrameDescriptor& result, uint64_t micros);

    BrioSettings settings_;
    std::unique_ptr<uint8_t[]> frame_;
    InfoFrame infoFrame_{};

    std::unique_ptr<AviInfo> avi_;
    MoviScanner scanner_;
    uint32_t cursor_ = 0;
    uint32_t textCursor_ = 0;
    uint64_t startUs_ = 0;
    uint64_t stopUs_ = 0;
    uint64_t current_ = 0;
    // Without a whole index the frames are counted and timed by the frame rate.
    size_t videoFrames_ = 0;
    bool timedByRate_ = false;
    int channel_ = 0;
    bool protected_ = false;
    uint8_t composite_ = 0;
    std::optional<DesCipher> frameCipher_;
};

}  // namespace tv::brio
