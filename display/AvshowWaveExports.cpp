// The sound side of the exported interface.
#include <exception>
#include <memory>
#include <new>

#include "avshow.h"
#include "display/WavePort.h"

using tv::WavePort;

TV_API int32_t AVSHOW_WVOpenWave(AVSHOW_HANDLE* out) {
    if (out == nullptr) {
        return 1;
    }
    // nothrow new makes an allocation failure answer 1. On success, the caller owns the raw handle
    // until AVSHOW_WVCloseWave.
    auto port = std::unique_ptr<WavePort>(new (std::nothrow) WavePort);
    if (!port) {
        return 1;
    }
    *out = port.release();
    return 0;
}

TV_API int32_t AVSHOW_WVSetWaveFormat(AVSHOW_HANDLE handle, const WAVEFORMATEX* format,
                                      int32_t bufferSize) {
    auto* port = static_cast<WavePort*>(handle);
    // Handles are taken to be WavePort objects from AVSHOW_WVOpenWave. A null handle or a null
    // format answers 1 without touching the port.
    if (port == nullptr || format == nullptr) {
        return 1;
    }
    port->SetFormat(*format, bufferSize);
    return 0;
}

TV_API int32_t AVSHOW_WVSetWriteWaveCB(AVSHOW_HANDLE handle, void* user,
                                       AVSHOW_WriteWaveCallback callback) {
    auto* port = static_cast<WavePort*>(handle);
    if (port == nullptr) {
        return 1;
    }
    port->SetCallback(user, callback);
    return 0;
}

TV_API int32_t AVSHOW_WVPlayWave(AVSHOW_HANDLE handle) {
    auto* port = static_cast<WavePort*>(handle);
    if (port == nullptr) {
        return 1;
    }
    // Exceptions from Play stop here, so the caller sees 0 whether or not playback started.
    try {
        port->Play();
    } catch (const std::exception&) {
        // Out of memory for the buffers: the port stays idle, as without a device.
    }
    return 0;
}

TV_API int32_t AVSHOW_WVStopWave(AVSHOW_HANDLE handle) {
    auto* port = static_cast<WavePort*>(handle);
    if (port == nullptr) {
        return 1;
    }
    port->Stop();
    return 0;
}

TV_API int32_t AVSHOW_WVPauseWave(AVSHOW_HANDLE handle, int32_t pause) {
    auto* port = static_cast<WavePort*>(handle);
    if (port == nullptr) {
        return 1;
    }
    port->Pause(pause);
    return 0;
}

TV_API int32_t AVSHOW_WVSetVolume(AVSHOW_HANDLE handle, int32_t volume) {
    auto* port = static_cast<WavePort*>(handle);
    if (port == nullptr) {
        return 1;
    }
    port->SetVolume(volume);
    return 0;
}

TV_API int32_t AVSHOW_WVCloseWave(AVSHOW_HANDLE handle) {
    auto* port = static_cast<WavePort*>(handle);
    if (port == nullptr) {
        return 1;
    }
    // Playback is stopped first so the port is not destroyed while still playing. The unique_ptr
    // then deletes the port when the function returns.
    port->Stop();
    std::unique_ptr<WavePort> owned(port);
    return 0;
}
