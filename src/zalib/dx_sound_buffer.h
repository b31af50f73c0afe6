// DxSoundBuffer and DxCaptureBuffer: owners of one DirectSound playback or
// capture buffer with its format, its description, a notification step and
// an auto-reset event. A holder whose buffer could not be made answers
// DSERR_UNINITIALIZED to every buffer operation.
#pragma once

#include <cstdint>

#include "win32/dsound.h"

namespace zaLib {

class DxSoundBuffer {
public:
    // Fills the description (the format copied; none when null) and makes the
    // buffer; a secondary buffer is set to position 0 and gets its event.
    DxSoundBuffer(IDirectSound* directSound, DWORD flags, DWORD bytes, const WAVEFORMATEX* format);
    ~DxSoundBuffer();
    DxSoundBuffer(const DxSoundBuffer&) = delete;
    DxSoundBuffer& operator=(const DxSoundBuffer&) = delete;

    bool IsValid() const { return buffer != nullptr; }
    HRESULT GetCreateResult() const { return createResult; }
    // Stops and releases the buffer and closes the event.
    void Release();

    HRESULT Play(DWORD flags);
    HRESULT Stop();
    HRESULT SetFormat(const WAVEFORMATEX* newFormat);
    HRESULT SetVolume(LONG volume);
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
    HRESULT GetStatus(DWORD* status);
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2);
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
    // Silence over the whole buffer (0x80 for 8-bit formats, else 0); a lost
    // buffer is restored first.
    HRESULT FillWithSilence();
    // A notification every `step` bytes (at step x (i + 1) - 1), all on the
    // holder's event.
    HRESULT SetNotifications(DWORD step);
    HANDLE GetEvent() const { return event; }
    DWORD GetBytes() const { return description.dwBufferBytes; }

private:
    WAVEFORMATEX format{};
    DSBUFFERDESC description{};
    IDirectSoundBuffer* buffer = nullptr;
    DWORD notifyStep = 0;
    HANDLE event = nullptr;
    HRESULT createResult = DSERR_UNINITIALIZED;
};

class DxCaptureBuffer {
public:
    DxCaptureBuffer(IDirectSoundCapture* capture, DWORD bytes, const WAVEFORMATEX* format);
    ~DxCaptureBuffer();
    DxCaptureBuffer(const DxCaptureBuffer&) = delete;
    DxCaptureBuffer& operator=(const DxCaptureBuffer&) = delete;

    bool IsValid() const { return buffer != nullptr; }
    void Release();

    HRESULT Start(DWORD flags);
    HRESULT Stop();
    HRESULT GetCurrentPosition(DWORD* capture, DWORD* read);
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2);
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
    HRESULT FillWithSilence();
    HRESULT SetNotifications(DWORD step);
    HANDLE GetEvent() const { return event; }
    DWORD GetBytes() const { return description.dwBufferBytes; }

private:
    WAVEFORMATEX format{};
    DSCBUFFERDESC description{};
    IDirectSoundCaptureBuffer* buffer = nullptr;
    DWORD notifyStep = 0;
    HANDLE event = nullptr;
};

}  // namespace zaLib
