/*
 * Writes the watermark verdict for a frame into one on-screen text slot of the channel's CDraw, or
 * blanks that slot while the shared switch is off.
 */
#include "playback/group/WaterMarkText.h"

#include "playback/decode/CDraw.h"
#include "playback/pluginhost/CAVFile.h"

namespace tv {
namespace {

constexpr int kSlot = 5;
constexpr int kX = 20;
constexpr int kY = 10;
constexpr COLORREF kRed = 0xff;
constexpr COLORREF kWhite = 0xffffff;

}  // namespace

std::atomic<int>& WaterMarkText::DisplaySwitch() {
    static std::atomic<int> on{0};
    return on;
}

void WaterMarkText::Show(const uint8_t* data, int length) {
    if (DisplaySwitch().load() == 0) {
        // Cleared on every frame while off, so a verdict left from before the switch went off does
        // not linger.
        draw_.SetOSDText(kSlot, "", kX, kY, 0, kRed);
        return;
    }
    if (file_ == nullptr) {
        return;
    }
    if (file_->CheckWaterMark(data, length)) {
        draw_.SetOSDText(kSlot, "WaterMark: Valid", kX, kY, 0, kWhite);
    } else {
        draw_.SetOSDText(kSlot, "WaterMark: UnValid", kX, kY, 0, kRed);
    }
}

}  // namespace tv
