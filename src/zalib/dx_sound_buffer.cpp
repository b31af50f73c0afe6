#include "zalib/dx_sound_buffer.h"

#include <cstring>
#include <vector>

#include "win32/winbase.h"

namespace zaLib {

namespace {

template <typename Buffer>
HRESULT FillSilence(Buffer* buffer, DWORD bytes, const WAVEFORMATEX& format)
{
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    const HRESULT locked = buffer->Lock(0, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (FAILED(locked))
        return locked;
    const int silence = format.wBitsPerSample == 8 ? 0x80 : 0;
    if (part1)
        std::memset(part1, silence, bytes1);
    if (part2)
        std::memset(part2, silence, bytes2);
    return buffer->Unlock(part1, bytes1, part2, bytes2);
}

template <typename Buffer>
HRESULT SetPositions(Buffer* buffer, DWORD bytes, DWORD step, HANDLE event)
{
    if (step == 0)
        return DSERR_INVALIDPARAM;
    IDirectSoundNotify* notify = nullptr;
    HRESULT result = buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify));
    if (FAILED(result))
        return result;
    std::vector<DSBPOSITIONNOTIFY> positions(bytes / step);
    for (DWORD i = 0; i < positions.size(); ++i)
        positions[i] = {step * (i + 1) - 1, event};
    result = notify->SetNotificationPositions(DWORD(positions.size()), positions.data());
    notify->Release();
    return result;
}

}  // namespace

DxSoundBuffer::DxSoundBuffer(IDirectSound* directSound, DWORD flags, DWORD bytes, const WAVEFORMATEX* newFormat)
{
    if (newFormat)
        format = *newFormat;
    description.dwSize = sizeof description;
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.dwReserved = 0;
    description.lpwfxFormat = newFormat ? &format : nullptr;
    if (!directSound)
        return;
    createResult = directSound->CreateSoundBuffer(&description, &buffer, nullptr);
    if (FAILED(createResult)) {
        buffer = nullptr;
        return;
    }
    if (!(flags & DSBCAPS_PRIMARYBUFFER)) {
        buffer->SetCurrentPosition(0);
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
}

DxSoundBuffer::~DxSoundBuffer()
{
    Release();
}

void DxSoundBuffer::Release()
{
    if (buffer) {
        buffer->Stop();
        buffer->Release();
        buffer = nullptr;
    }
    if (event) {
        CloseHandle(event);
        event = nullptr;
    }
}

HRESULT DxSoundBuffer::Play(DWORD flags)
{
    return buffer ? buffer->Play(0, 0, flags) : DSERR_UNINITIALIZED;
}

HRESULT DxSoundBuffer::Stop()
{
    return buffer ? buffer->Stop() : DSERR_UNINITIALIZED;
}

HRESULT DxSoundBuffer::SetFormat(const WAVEFORMATEX* newFormat)
{
    return buffer ? buffer->SetFormat(newFormat) : DSERR_UNINITIALIZED;
}

HRESULT DxSoundBuffer::SetVolume(LONG volume)
{
    return buffer ? buffer->SetVolume(volume) : DSERR_UNINITIALIZED;
}

HRESULT DxSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write)
{
    return buffer ? buffer->GetCurrentPosition(play, write) : DSERR_UNINITIALIZED;
}

HRESULT DxSoundBuffer::GetStatus(DWORD* status)
{
    return buffer ? buffer->GetStatus(status) : DSERR_UNINITIALIZED;
}

HRESULT DxSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2)
{
    return buffer ? buffer->Lock(offset, bytes, part1, bytes1, part2, bytes2, 0) : DSERR_UNINITIALIZED;
}

HRESULT DxSoundBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2)
{
    return buffer ? buffer->Unlock(part1, bytes1, part2, bytes2) : DSERR_UNINITIALIZED;
}

HRESULT DxSoundBuffer::FillWithSilence()
{
    if (!buffer)
        return DSERR_UNINITIALIZED;
    DWORD status = 0;
    if (SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_BUFFERLOST))
        buffer->Restore();
    return FillSilence(buffer, description.dwBufferBytes, format);
}

HRESULT DxSoundBuffer::SetNotifications(DWORD step)
{
    if (!buffer)
        return DSERR_UNINITIALIZED;
    notifyStep = step;
    return SetPositions(buffer, description.dwBufferBytes, step, event);
}

DxCaptureBuffer::DxCaptureBuffer(IDirectSoundCapture* capture, DWORD bytes, const WAVEFORMATEX* newFormat)
{
    if (newFormat)
        format = *newFormat;
    description.dwSize = sizeof description;
    description.dwFlags = 0;
    description.dwBufferBytes = bytes;
    description.dwReserved = 0;
    description.lpwfxFormat = newFormat ? &format : nullptr;
    description.dwFXCount = 0;
    description.lpDSCFXDesc = nullptr;
    if (!capture)
        return;
    if (FAILED(capture->CreateCaptureBuffer(&description, &buffer, nullptr))) {
        buffer = nullptr;
        return;
    }
    event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

DxCaptureBuffer::~DxCaptureBuffer()
{
    Release();
}

void DxCaptureBuffer::Release()
{
    if (buffer) {
        buffer->Stop();
        buffer->Release();
        buffer = nullptr;
    }
    if (event) {
        CloseHandle(event);
        event = nullptr;
    }
}

HRESULT DxCaptureBuffer::Start(DWORD flags)
{
    return buffer ? buffer->Start(flags) : DSERR_UNINITIALIZED;
}

HRESULT DxCaptureBuffer::Stop()
{
    return buffer ? buffer->Stop() : DSERR_UNINITIALIZED;
}

HRESULT DxCaptureBuffer::GetCurrentPosition(DWORD* capture, DWORD* read)
{
    return buffer ? buffer->GetCurrentPosition(capture, read) : DSERR_UNINITIALIZED;
}

HRESULT DxCaptureBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2)
{
    return buffer ? buffer->Lock(offset, bytes, part1, bytes1, part2, bytes2, 0) : DSERR_UNINITIALIZED;
}

HRESULT DxCaptureBuffer::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2)
{
    return buffer ? buffer->Unlock(part1, bytes1, part2, bytes2) : DSERR_UNINITIALIZED;
}

HRESULT DxCaptureBuffer::FillWithSilence()
{
    return buffer ? FillSilence(buffer, description.dwBufferBytes, format) : DSERR_UNINITIALIZED;
}

HRESULT DxCaptureBuffer::SetNotifications(DWORD step)
{
    if (!buffer)
        return DSERR_UNINITIALIZED;
    notifyStep = step;
    return SetPositions(buffer, description.dwBufferBytes, step, event);
}

}  // namespace zaLib
