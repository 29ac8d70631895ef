// The playback group functions: thin wrappers that check their arguments and hand the work to
// the group and its channel players. Inside one of a group's own callbacks, every function of
// that group that could wait for the group's threads refuses with 1 instead of hanging.
#include <array>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <optional>

#include "avplay.h"
#include "playback/decode/CDraw.h"
#include "playback/decode/CVDEC.h"
#include "playback/exports/KinemaLibrary.h"
#include "playback/group/CMulPlay.h"
#include "playback/group/TextArguments.h"
#include "playback/pluginhost/CAVFile.h"

using tv::CMulPlay;
using tv::CPlayer;
using tv::TextArguments;

namespace {

// Channel value of AVPLAY_ShowOSDText that puts the text on every player's port instead of one.
constexpr int kAllChannels = -1;

// The group when it may be controlled from this thread.
CMulPlay* Control(AVPLAY_GROUP group) {
    // A null handle and a call from inside the group's own callback both map to null, so callers
    // get 1 either way and cannot tell the two apart.
    return group != nullptr && !group->InOwnCallback() ? group : nullptr;
}

// Runs call on the group when it may be controlled from this thread: 0, or 1 without it.
template <class Call>
int32_t Controlled(AVPLAY_GROUP group, Call&& call) {
    CMulPlay* play = Control(group);
    if (play == nullptr) {
        return 1;
    }
    // Whatever call does, the result is 0 once the group may be controlled; the wrapped method's
    // outcome is not reported.
    call(*play);
    return 0;
}

// Forwards a display call to the channel's port: 1 for a bad channel or an empty slot.
template <class Call>
int32_t ToPort(AVPLAY_GROUP group, int32_t channel, Call&& call) {
    CMulPlay* play = Control(group);
    if (play == nullptr) {
        return 1;
    }
    // The display call's own return value is what the lambda hands back to WithPlayer for a filled
    // slot.
    return play->WithPlayer(channel, [&](CPlayer& player) { return call(player.Draw().Port()); });
}

template <class Call>
int32_t ToEveryPort(AVPLAY_GROUP group, Call&& call) {
    CMulPlay* play = Control(group);
    if (play == nullptr) {
        return 1;
    }
    // Each port's return value is dropped, so the result is 0 whenever the group may be
    // controlled.
    play->ForEachPlayer([&](CPlayer& player) { call(player.Draw().Port()); });
    return 0;
}

}  // namespace

int32_t AVPLAY_OpenFile(const char* plugin, FileRecord* files, int32_t* channels, HWND* windows,
                        int32_t count, PasswordEntry* passwords, int32_t passwordCount,
                        int32_t checkPassword, AVPLAY_GROUP* group) {
    // With count 0, files and channels may be null; any positive count needs both.
    if (group == nullptr || count < 0 || (count > 0 && (files == nullptr || channels == nullptr))) {
        return 1;
    }
    // A group already in the caller's handle is reopened in place and its own result returned,
    // with no new object made.
    if (*group != nullptr) {
        if (Control(*group) == nullptr) {
            return 1;
        }
        return (*group)->Open(tv::KinemaLibrary::Manager(), plugin, files, channels, windows, count,
                              passwords, passwordCount, checkPassword);
    }
    // A new group is stored in *group only when Open returns 0; otherwise unique_ptr destroys it
    // and *group stays null.
    auto created = std::make_unique<CMulPlay>();
    const int result = created->Open(tv::KinemaLibrary::Manager(), plugin, files, channels, windows,
                                     count, passwords, passwordCount, checkPassword);
    if (result == 0) {
        *group = created.release();
    }
    return result;
}

int32_t AVPLAY_OpenFileEx(const char* plugin, const char* files, const char* channels,
                          const char* windows, int32_t count, AVPLAY_GROUP* group) {
    if (plugin == nullptr || files == nullptr || channels == nullptr || windows == nullptr ||
        group == nullptr) {
        return 1;
    }
    // Fixed arrays of kMax entries replace the caller's arrays, so a count above kMax is refused
    // before anything is parsed.
    constexpr size_t kMax = TextArguments::kMaxEntries;
    if (count < 0 || static_cast<size_t>(count) > kMax) {
        return 1;
    }
    std::array<FileRecord, kMax> records{};
    std::array<int32_t, kMax> channelNumbers{};
    std::array<HWND, kMax> windowIds{};
    const auto filePieces = TextArguments::Pieces(files);
    const auto channelPieces = TextArguments::Pieces(channels);
    const auto windowPieces = TextArguments::Pieces(windows);
    // Pieces past kMax are ignored; one file piece that ToFileRecord rejects fails the whole call
    // with 1.
    for (size_t i = 0; i < filePieces.size() && i < kMax; ++i) {
        if (!TextArguments::ToFileRecord(filePieces[i], &records[i])) {
            return 1;
        }
    }
    for (size_t i = 0; i < channelPieces.size() && i < kMax; ++i) {
        channelNumbers[i] = static_cast<int32_t>(TextArguments::LeadingInteger(channelPieces[i]));
    }
    for (size_t i = 0; i < windowPieces.size() && i < kMax; ++i) {
        // Windows are given as numbers; each piece's leading integer is cast straight to a window
        // handle.
        windowIds[i] = static_cast<HWND>(TextArguments::LeadingInteger(windowPieces[i]));
    }
    // created starts null, so AVPLAY_OpenFile always builds a new group rather than reopening one
    // already in *group.
    AVPLAY_GROUP created = nullptr;
    // No passwords are passed and checking is off; count, not the number of pieces, is passed on,
    // so entries beyond the pieces given go through zeroed.
    const int32_t result = AVPLAY_OpenFile(plugin, records.data(), channelNumbers.data(),
                                           windowIds.data(), count, nullptr, 0, 0, &created);
    if (result == 0) {
        *group = created;
    }
    return result;
}

int32_t AVPLAY_CloseFile(AVPLAY_GROUP group) {
    CMulPlay* play = Control(group);
    if (play == nullptr) {
        return 1;
    }
    // Ownership is taken before Close, so the group is deleted once Close is done and the handle
    // must not be used again.
    std::unique_ptr<CMulPlay> owned(play);
    owned->Close();
    return 0;
}

int32_t AVPLAY_GetFileInfo(AVPLAY_GROUP group, int32_t channel, RecordFileInfo* out) {
    CMulPlay* play = Control(group);
    // Unlike the port calls, the channel is range-checked here against 0 to kSlots - 1 before
    // FileInfo is asked.
    if (play == nullptr || out == nullptr || channel < 0 || channel >= CMulPlay::kSlots) {
        return 1;
    }
    *out = play->FileInfo(channel);
    return 0;
}

int32_t AVPLAY_GetFileInfoEx(AVPLAY_GROUP group, int32_t channel, char* out) {
    if (out == nullptr) {
        return 1;
    }
    // Filled through AVPLAY_GetFileInfo, so the same checks apply. The text runs the six date and
    // time fields together with no separators or zero padding, then gives the length in ms (cut to
    // 32 bits), channel, alarm, and start and stop microseconds, comma-separated.
    RecordFileInfo info{};
    if (AVPLAY_GetFileInfo(group, channel, &info) != 0) {
        return 1;
    }
    // The caller's buffer size is not passed; the longest text is well below 160 characters.
    std::snprintf(out, 160, "%d%d%d%d%d%d,%d,%d,%d,%" PRId64 ",%" PRId64, info.start.wYear,
                  info.start.wMonth, info.start.wDay, info.start.wHour, info.start.wMinute,
                  info.start.wSecond, static_cast<int32_t>(info.lengthMs), info.channel, info.alarm,
                  static_cast<int64_t>(info.startUs), static_cast<int64_t>(info.stopUs));
    return 0;
}

int32_t AVPLAY_GetTerminalInfo(AVPLAY_GROUP group, int32_t channel, void* out) {
    CMulPlay* play = Control(group);
    if (play == nullptr || out == nullptr) {
        return 1;
    }
    // An empty slot or a number outside 0-9 gives no output and no failure.
    int32_t result = 0;
    play->WithPlayer(channel, [&](CPlayer& player) {
        result = player.File()->GetTerminalInfo(out);
        return 0;
    });
    return result;
}

int32_t AVPLAY_GetIOName(AVPLAY_GROUP group, int32_t channel, void* out) {
    CMulPlay* play = Control(group);
    if (play == nullptr || out == nullptr) {
        return 1;
    }
    // As for the terminal information, an empty slot or a bad channel leaves result at 0.
    int32_t result = 0;
    play->WithPlayer(channel, [&](CPlayer& player) {
        result = player.File()->GetIOName(out);
        return 0;
    });
    return result;
}

int32_t AVPLAY_GetVideoSize(AVPLAY_GROUP group, int32_t channel, int32_t* width, int32_t* height) {
    CMulPlay* play = Control(group);
    if (play == nullptr || width == nullptr || height == nullptr || channel < 0 ||
        channel >= CMulPlay::kSlots) {
        return 1;
    }
    // An empty slot leaves width and height as they were, and the call still gives 0.
    play->WithPlayer(channel, [&](CPlayer& player) {
        player.GetVideoSize(width, height);
        return 0;
    });
    return 0;
}

int32_t AVPLAY_Play(AVPLAY_GROUP group) {
    return Controlled(group, [&](CMulPlay& play) { play.Play(); });
}

int32_t AVPLAY_Stop(AVPLAY_GROUP group) {
    return Controlled(group, [&](CMulPlay& play) { play.Stop(); });
}

int32_t AVPLAY_Pause(AVPLAY_GROUP group, int32_t pause) {
    return Controlled(group, [&](CMulPlay& play) { play.Pause(pause != 0); });
}

int32_t AVPLAY_IsPause(AVPLAY_GROUP group) {
    // The callback check is skipped, so this answers inside the group's callbacks too; a null
    // group reads as not paused.
    return group != nullptr && group->IsPaused() ? 1 : 0;
}

int32_t AVPLAY_PlayOneByOne(AVPLAY_GROUP group) {
    // Only the handle is checked; no group state changes.
    return group != nullptr ? 0 : 1;
}

int32_t AVPLAY_SetPlayRate(AVPLAY_GROUP group, int32_t rate) {
    return Controlled(group, [&](CMulPlay& play) { play.SetPlayRate(rate); });
}

int32_t AVPLAY_SetMinPlayRate(AVPLAY_GROUP group, int32_t rate) {
    // No callback check: the minimum rate is set even from inside the group's own callbacks, and
    // the same holds for the frame and play modes below.
    if (group == nullptr) {
        return 1;
    }
    group->SetMinPlayRate(rate);
    return 0;
}

int32_t AVPLAY_SetFrameMode(AVPLAY_GROUP group, int32_t mode) {
    if (group == nullptr) {
        return 1;
    }
    // The numeric code becomes a frame mode through FrameModeFromCode before the group sees it.
    group->SetFrameMode(tv::FrameModeFromCode(mode));
    return 0;
}

int32_t AVPLAY_SetPlayMode(AVPLAY_GROUP group, int32_t channel, int32_t mode) {
    if (group == nullptr) {
        return 1;
    }
    // Mode 1 passes true and every other value passes false.
    group->SetPlayMode(channel, mode == 1);
    return 0;
}

int32_t AVPLAY_PlayOneFrame(AVPLAY_GROUP group, int32_t channel, int32_t direction) {
    CMulPlay* play = Control(group);
    if (play != nullptr) {
        play->PlayOneFrame(channel, tv::StepDirectionFromCode(direction));
    }
    return 1;
}

int32_t AVPLAY_PlayFirstFrame(AVPLAY_GROUP group) {
    return Controlled(group, [&](CMulPlay& play) { play.PlayFirstFrame(); });
}

int32_t AVPLAY_GetPlayTime(AVPLAY_GROUP group, int32_t channel, int32_t* milliseconds) {
    CMulPlay* play = Control(group);
    if (play == nullptr || milliseconds == nullptr) {
        return 1;
    }
    // An empty optional fails the call as a refused group does, and milliseconds is then left
    // untouched.
    const std::optional<int32_t> played = play->GetPlayTime(channel);
    if (!played) {
        return 1;
    }
    *milliseconds = *played;
    return 0;
}

int32_t AVPLAY_GetPlayFullTime(AVPLAY_GROUP group, uint64_t* microseconds) {
    // Clock is read without the callback check, so the full time in microseconds is also available
    // inside callbacks.
    if (group == nullptr || microseconds == nullptr) {
        return 1;
    }
    *microseconds = group->Clock();
    return 0;
}

int32_t AVPLAY_SetPlayTime(AVPLAY_GROUP group, int32_t channel, int32_t seconds) {
    CMulPlay* play = Control(group);
    // 1 when the group cannot be controlled or SetPlayTime returns false; seconds go through
    // unchanged.
    return play != nullptr && play->SetPlayTime(channel, seconds) ? 0 : 1;
}

int32_t AVPLAY_SetPlayRect(AVPLAY_GROUP group, int32_t channel, const RECT* rect) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_DWSetPlayRect(port, rect); });
}

int32_t AVPLAY_SetMirrorMode(AVPLAY_GROUP group, int32_t channel, int32_t mode) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_DWSetMirrorMode(port, mode); });
}

int32_t AVPLAY_SetZoom(AVPLAY_GROUP group, int32_t channel, int32_t x, int32_t y, int32_t factor) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_DWSetZoom(port, x, y, factor); });
}

int32_t AVPLAY_SetMosaics(AVPLAY_GROUP group, int32_t channel, int32_t x1, int32_t y1, int32_t x2,
                          int32_t y2) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_DWSetMosaics(port, x1, y1, x2, y2); });
}

int32_t AVPLAY_UpdateMosaics(AVPLAY_GROUP group, int32_t channel, int32_t commit) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_DWUpdateMosaics(port, commit); });
}

int32_t AVPLAY_SetRClickPt(AVPLAY_GROUP group, int32_t channel, int32_t x, int32_t y) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_DWSetRClickPt(port, x, y); });
}

int32_t AVPLAY_SetOffsetStart(AVPLAY_GROUP group, int32_t channel, int32_t start, int32_t x,
                              int32_t y) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_DWSetOffsetStart(port, start, x, y); });
}

int32_t AVPLAY_SetOffsetEnd(AVPLAY_GROUP group, int32_t channel, int32_t x, int32_t y) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_DWSetOffsetEnd(port, x, y); });
}

int32_t AVPLAY_SplitScreen(AVPLAY_GROUP group, int32_t channel, int32_t flags) {
    return ToPort(group, channel,
                  [&](AVSHOW_HANDLE port) { return AVSHOW_SplitScreen(port, flags); });
}

int32_t AVPLAY_ShowOSDText(AVPLAY_GROUP group, int32_t channel, int32_t index, const char* text,
                           int32_t x, int32_t y, int32_t anchor, COLORREF colour) {
    const auto show = [&](AVSHOW_HANDLE port) {
        return AVSHOW_DWSetOSDText(port, index, text, x, y, anchor, colour);
    };
    // kAllChannels (-1) puts the same text on every port and gives 0; any other channel goes
    // through ToPort and gives that port's own result.
    return channel == kAllChannels ? ToEveryPort(group, show) : ToPort(group, channel, show);
}

int32_t AVPLAY_AdjustedWnd(AVPLAY_GROUP group) {
    return ToEveryPort(group, [](AVSHOW_HANDLE port) { return AVSHOW_DWAdjustedWnd(port); });
}

int32_t AVPLAY_SetDisplayCallBack(AVPLAY_GROUP group, void* user, AVSHOW_DisplayCallback callback) {
    // Every current port gets the same user pointer and callback.
    return ToEveryPort(
        group, [&](AVSHOW_HANDLE port) { return AVSHOW_DWSetDisplayCB(port, user, callback); });
}

int32_t AVPLAY_SetMsgInitDraw(AVPLAY_GROUP group, HWND window, uint32_t message) {
    // The window and message are stored on the group without the callback check.
    if (group == nullptr) {
        return 1;
    }
    group->SetMsgInitDraw(window, message);
    return 0;
}

int32_t AVPLAY_PlaySound(AVPLAY_GROUP group, int32_t channel) {
    return Controlled(group, [&](CMulPlay& play) { play.PlaySound(channel); });
}

int32_t AVPLAY_StopSound(AVPLAY_GROUP group) {
    return Controlled(group, [&](CMulPlay& play) { play.StopSound(); });
}

int32_t AVPLAY_SetVolume(AVPLAY_GROUP group, int32_t volume) {
    return Controlled(group, [&](CMulPlay& play) { play.SetVolume(volume); });
}

int32_t AVPLAY_SetSplitScreenSound(AVPLAY_GROUP group, int32_t channel, int32_t sub) {
    CMulPlay* play = Control(group);
    if (play == nullptr) {
        return 1;
    }
    // The lambda always gives 0, so only what WithPlayer itself returns for a bad channel or an
    // empty slot can make this fail.
    return play->WithPlayer(channel, [&](CPlayer& player) {
        player.SetAudioSubChannel(sub);
        return 0;
    });
}

int32_t AVPLAY_CaptureBMP(AVPLAY_GROUP group, int32_t channel, const char* path) {
    CMulPlay* play = Control(group);
    if (play == nullptr || path == nullptr) {
        return 1;
    }
    // A channel without a picture, or a file that could not be written whole, is a failure:
    // callers keep the capture as evidence and must not be told it exists when it does not.
    return play->WithPlayer(channel, [&](CPlayer& player) {
        tv::CVDEC* video = player.Video();
        return video != nullptr && video->CaptureBMP(path) ? 0 : 1;
    });
}

int32_t AVPLAY_CaptureJPEG(AVPLAY_GROUP group, int32_t channel, const char* path) {
    CMulPlay* play = Control(group);
    if (play == nullptr || path == nullptr) {
        return 1;
    }
    return play->WithPlayer(channel, [&](CPlayer& player) {
        // Same rules as the BMP capture: no video, or no file written whole, gives 1.
        tv::CVDEC* video = player.Video();
        return video != nullptr && video->CaptureJPEG(path) ? 0 : 1;
    });
}

// All three arguments are ignored, and the result is always 0.
int32_t AVPLAY_SetDecCallBack(void* /*a*/, void* /*b*/, void* /*c*/) {
    return 0;
}

int32_t AVPLAY_SetBFrameCallBack(AVPLAY_GROUP group, void* user,
                                 AVPLAY_InfoFrameCallback callback) {
    if (group == nullptr) {
        return 1;
    }
    // Stored without the callback check, so the information-frame callback can be replaced from
    // inside a callback.
    group->SetInfoFrameCallback(user, callback);
    return 0;
}

int32_t AVPLAY_SetEndCallBack(AVPLAY_GROUP group, void* user, AVPLAY_EndCallback callback) {
    // Unlike the information-frame callback, the end callback goes through Control and is refused
    // inside the group's own callbacks.
    return Controlled(group, [&](CMulPlay& play) { play.SetEndCallback(user, callback); });
}

int32_t AVPLAY_ReadInfoFrame(AVPLAY_GROUP group) {
    return Controlled(group, [&](CMulPlay& play) { play.ReadInfoFrames(); });
}

int32_t AVPLAY_ReadFirstGPSInfo(AVPLAY_GROUP group, int32_t channel, int32_t maxReads, void* out) {
    CMulPlay* play = Control(group);
    if (play == nullptr || out == nullptr) {
        return 1;
    }
    // maxReads and out go through to the player unchanged; a false from ReadFirstGPSInfo becomes
    // 1.
    return play->WithPlayer(
        channel, [&](CPlayer& player) { return player.ReadFirstGPSInfo(maxReads, out) ? 0 : 1; });
}
