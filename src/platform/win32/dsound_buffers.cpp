// The DirectSound objects: the device objects that make buffers, and the
// looping playback and capture buffers whose cursors their feeders move.
#include "win32/dsound_internal.h"
#include "win32/winbase.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr int kPeriodMs = 5;

bool SameIid(REFIID a, const GUID& b)
{
    return StvSameGuid(a, b);
}

// A PCM format the buffers take: 8- or 16-bit integers, 1 or 2 channels.
bool UsableFormat(const WAVEFORMATEX* format)
{
    return format && format->wFormatTag == WAVE_FORMAT_PCM && (format->nChannels == 1 || format->nChannels == 2) &&
           (format->wBitsPerSample == 8 || format->wBitsPerSample == 16) && format->nSamplesPerSec >= 1000 &&
           format->nSamplesPerSec <= 192000 &&
           format->nBlockAlign == format->nChannels * format->wBitsPerSample / 8;
}

// The two parts of a region of a looping buffer.
HRESULT LockRegion(StvLoopBuffer& state, DWORD offset, DWORD bytes, void** part1, LPDWORD bytes1, void** part2,
                   LPDWORD bytes2, DWORD flags, bool fromWriteCursor)
{
    if (!part1 || !bytes1)
        return DSERR_INVALIDPARAM;
    if (StvTestSoundActive() && state.device.test && StvTestSoundTakeLockFailure())
        return DSERR_BUFFERLOST;
    std::lock_guard<std::mutex> lock(state.mutex);
    const DWORD size = DWORD(state.data.size());
    if (size == 0)
        return DSERR_INVALIDCALL;
    if (fromWriteCursor)
        offset = (state.position + state.WriteLead()) % size;
    if (flags & (state.capture ? DSCBLOCK_ENTIREBUFFER : DSBLOCK_ENTIREBUFFER))
        bytes = size;
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    const DWORD first = std::min(bytes, size - offset);
    state.staging.resize(size);
    std::memcpy(state.staging.data() + offset, state.data.data() + offset, first);
    if (first < bytes)
        std::memcpy(state.staging.data(), state.data.data(), bytes - first);
    *part1 = state.staging.data() + offset;
    *bytes1 = first;
    if (part2)
        *part2 = first < bytes ? state.staging.data() : nullptr;
    if (bytes2)
        *bytes2 = first < bytes ? bytes - first : 0;
    return DS_OK;
}

// Puts what the caller wrote into a locked region of a playback buffer back
// into the buffer the feeder reads. Parts that Lock did not hand out are
// refused.
HRESULT UnlockRegion(StvLoopBuffer& state, void* part1, DWORD bytes1, void* part2, DWORD bytes2)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto* begin = state.staging.data();
    const size_t size = std::min(state.staging.size(), state.data.size());
    for (const auto& [part, bytes] : {std::pair{part1, bytes1}, std::pair{part2, bytes2}}) {
        if (!part || bytes == 0)
            continue;
        const auto* at = static_cast<const uint8_t*>(part);
        if (at < begin || at >= begin + size || size_t(at - begin) + bytes > size)
            return DSERR_INVALIDPARAM;
        std::memcpy(state.data.data() + (at - begin), at, bytes);
    }
    return DS_OK;
}

HRESULT CopyFormat(const StvLoopBuffer& state, LPWAVEFORMATEX format, DWORD size, LPDWORD written)
{
    if (!format && !written)
        return DSERR_INVALIDPARAM;
    if (written)
        *written = sizeof(WAVEFORMATEX);
    if (format) {
        if (size < sizeof(WAVEFORMATEX))
            return DSERR_INVALIDPARAM;
        std::memcpy(format, &state.format, sizeof(WAVEFORMATEX));
    }
    return DS_OK;
}

class SoundBuffer final : public IDirectSoundBuffer, public IDirectSoundNotify {
public:
    explicit SoundBuffer(std::shared_ptr<StvLoopBuffer> state) : state_(std::move(state)) {}

    HRESULT WINAPI QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_INVALIDARG;
        *object = nullptr;
        if (!SameIid(iid, IID_IDirectSoundNotify))
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectSoundNotify*>(this);
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return ++refs_; }
    ULONG WINAPI Release() override
    {
        const ULONG left = --refs_;
        if (left == 0) {
            StvStopFeeder(state_);
            delete this;
        }
        return left;
    }

    HRESULT WINAPI GetCurrentPosition(LPDWORD play, LPDWORD write) override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        const DWORD size = DWORD(state_->data.size());
        if (play)
            *play = state_->position;
        if (write)
            *write = size ? (state_->position + state_->WriteLead()) % size : 0;
        ++state_->cursorReads;
        state_->lastReader = std::this_thread::get_id();
        state_->changed.notify_all();
        return DS_OK;
    }
    HRESULT WINAPI GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return CopyFormat(*state_, format, size, written);
    }
    HRESULT WINAPI GetVolume(LONG* volume) override
    {
        if (!volume)
            return DSERR_INVALIDPARAM;
        if (!(state_->flags & DSBCAPS_CTRLVOLUME))
            return DSERR_CONTROLUNAVAIL;
        std::lock_guard<std::mutex> lock(state_->mutex);
        *volume = state_->volume;
        return DS_OK;
    }
    HRESULT WINAPI GetStatus(LPDWORD status) override
    {
        if (!status)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(state_->mutex);
        *status = (state_->running ? DSBSTATUS_PLAYING : 0) | (state_->running && state_->looping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }
    HRESULT WINAPI Lock(DWORD offset, DWORD bytes, void** part1, LPDWORD bytes1, void** part2, LPDWORD bytes2,
                        DWORD flags) override
    {
        if (state_->primary)
            return DSERR_PRIOLEVELNEEDED;
        return LockRegion(*state_, offset, bytes, part1, bytes1, part2, bytes2, flags,
                          (flags & DSBLOCK_FROMWRITECURSOR) != 0);
    }
    HRESULT WINAPI Play(DWORD, DWORD, DWORD flags) override
    {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->looping = (flags & DSBPLAY_LOOPING) != 0;
            if (state_->running || state_->primary) {
                state_->running = true;
                return DS_OK;
            }
            state_->running = true;
        }
        StvStartFeeder(state_);
        return DS_OK;
    }
    HRESULT WINAPI SetCurrentPosition(DWORD position) override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->primary)
            return DSERR_INVALIDCALL;
        if (position >= state_->data.size())
            return DSERR_INVALIDPARAM;
        state_->position = position - position % state_->BlockAlign();
        return DS_OK;
    }
    HRESULT WINAPI SetFormat(const WAVEFORMATEX* format) override
    {
        if (!state_->primary)
            return DSERR_INVALIDCALL;
        if (!UsableFormat(format))
            return DSERR_BADFORMAT;
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->format = *format;
        return DS_OK;
    }
    HRESULT WINAPI SetVolume(LONG volume) override
    {
        if (!(state_->flags & DSBCAPS_CTRLVOLUME))
            return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->volume = volume;
        }
        if (state_->device.test)
            StvTestSoundNoteVolume(state_->device.description, volume);
        return DS_OK;
    }
    HRESULT WINAPI Stop() override
    {
        StvStopFeeder(state_);
        return DS_OK;
    }
    HRESULT WINAPI Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override
    {
        if (state_->primary)
            return DSERR_PRIOLEVELNEEDED;
        return UnlockRegion(*state_, part1, bytes1, part2, bytes2);
    }
    HRESULT WINAPI Restore() override { return DS_OK; }

    HRESULT WINAPI SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) override
    {
        if (count > 0 && !positions)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->running)
            return DSERR_INVALIDCALL;
        for (DWORD i = 0; i < count; ++i) {
            if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= state_->data.size())
                return DSERR_INVALIDPARAM;
        }
        state_->notifications.assign(positions, positions + count);
        return DS_OK;
    }

private:
    std::shared_ptr<StvLoopBuffer> state_;
    std::atomic<ULONG> refs_{1};
};

class CaptureBuffer final : public IDirectSoundCaptureBuffer, public IDirectSoundNotify {
public:
    explicit CaptureBuffer(std::shared_ptr<StvLoopBuffer> state) : state_(std::move(state)) {}

    HRESULT WINAPI QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_INVALIDARG;
        *object = nullptr;
        if (!SameIid(iid, IID_IDirectSoundNotify))
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectSoundNotify*>(this);
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return ++refs_; }
    ULONG WINAPI Release() override
    {
        const ULONG left = --refs_;
        if (left == 0) {
            StvStopFeeder(state_);
            delete this;
        }
        return left;
    }

    HRESULT WINAPI GetCurrentPosition(LPDWORD capture, LPDWORD read) override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (capture)
            *capture = state_->position;
        if (read)
            *read = state_->position;
        ++state_->cursorReads;
        state_->lastReader = std::this_thread::get_id();
        state_->changed.notify_all();
        return DS_OK;
    }
    HRESULT WINAPI GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return CopyFormat(*state_, format, size, written);
    }
    HRESULT WINAPI GetStatus(LPDWORD status) override
    {
        if (!status)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(state_->mutex);
        *status = (state_->running ? DSCBSTATUS_CAPTURING : 0) |
                  (state_->running && state_->looping ? DSCBSTATUS_LOOPING : 0);
        return DS_OK;
    }
    HRESULT WINAPI Lock(DWORD offset, DWORD bytes, void** part1, LPDWORD bytes1, void** part2, LPDWORD bytes2,
                        DWORD flags) override
    {
        return LockRegion(*state_, offset, bytes, part1, bytes1, part2, bytes2, flags, false);
    }
    HRESULT WINAPI Start(DWORD flags) override
    {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->looping = (flags & DSCBSTART_LOOPING) != 0;
            if (state_->running)
                return DS_OK;
            state_->running = true;
        }
        StvStartFeeder(state_);
        return DS_OK;
    }
    HRESULT WINAPI Stop() override
    {
        StvStopFeeder(state_);
        return DS_OK;
    }
    HRESULT WINAPI Unlock(void*, DWORD, void*, DWORD) override { return DS_OK; }

    HRESULT WINAPI SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) override
    {
        if (count > 0 && !positions)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->running)
            return DSERR_INVALIDCALL;
        state_->notifications.assign(positions, positions + count);
        return DS_OK;
    }

private:
    std::shared_ptr<StvLoopBuffer> state_;
    std::atomic<ULONG> refs_{1};
};

class DirectSoundObject final : public IDirectSound {
public:
    explicit DirectSoundObject(const StvSoundDevice& device) : device_(device) {}

    HRESULT WINAPI QueryInterface(REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return ++refs_; }
    ULONG WINAPI Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT WINAPI CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer,
                                     LPUNKNOWN outer) override
    {
        if (!buffer)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer)
            return DSERR_NOAGGREGATION;
        if (!description || description->dwSize < sizeof(DSBUFFERDESC))
            return DSERR_INVALIDPARAM;
        if (level_ == 0)
            return DSERR_PRIOLEVELNEEDED;
        auto state = std::make_shared<StvLoopBuffer>();
        state->device = device_;
        state->flags = description->dwFlags;
        if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (description->dwBufferBytes != 0 || description->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            state->primary = true;
            state->format = {WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0};
        } else {
            if (!UsableFormat(description->lpwfxFormat))
                return DSERR_BADFORMAT;
            if (description->dwBufferBytes < DSBSIZE_MIN || description->dwBufferBytes > DSBSIZE_MAX)
                return DSERR_INVALIDPARAM;
            state->format = *description->lpwfxFormat;
            state->data.assign(description->dwBufferBytes, state->format.wBitsPerSample == 8 ? 0x80 : 0);
        }
        *buffer = new SoundBuffer(std::move(state));
        return DS_OK;
    }
    HRESULT WINAPI SetCooperativeLevel(HWND, DWORD level) override
    {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
            return DSERR_INVALIDPARAM;
        level_ = level;
        return DS_OK;
    }

private:
    StvSoundDevice device_;
    DWORD level_ = 0;
    std::atomic<ULONG> refs_{1};
};

class DirectSoundCaptureObject final : public IDirectSoundCapture {
public:
    explicit DirectSoundCaptureObject(const StvSoundDevice& device) : device_(device) {}

    HRESULT WINAPI QueryInterface(REFIID, void** object) override
    {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return ++refs_; }
    ULONG WINAPI Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT WINAPI CreateCaptureBuffer(LPCDSCBUFFERDESC description, LPDIRECTSOUNDCAPTUREBUFFER* buffer,
                                       LPUNKNOWN outer) override
    {
        if (!buffer)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer)
            return DSERR_NOAGGREGATION;
        if (!description || description->dwSize < offsetof(DSCBUFFERDESC, dwFXCount))
            return DSERR_INVALIDPARAM;
        if (!UsableFormat(description->lpwfxFormat))
            return DSERR_BADFORMAT;
        if (description->dwBufferBytes < DSBSIZE_MIN || description->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        auto state = std::make_shared<StvLoopBuffer>();
        state->device = device_;
        state->capture = true;
        state->flags = description->dwFlags;
        state->format = *description->lpwfxFormat;
        state->data.assign(description->dwBufferBytes, state->format.wBitsPerSample == 8 ? 0x80 : 0);
        *buffer = new CaptureBuffer(std::move(state));
        return DS_OK;
    }

private:
    StvSoundDevice device_;
    std::atomic<ULONG> refs_{1};
};

}  // namespace

DWORD StvLoopBuffer::WriteLead() const
{
    const DWORD frames = format.nSamplesPerSec * kPeriodMs / 1000;
    return frames * BlockAlign();
}

void StvLoopBuffer::AdvanceLocked(DWORD bytes)
{
    const DWORD size = DWORD(data.size());
    if (size == 0)
        return;
    const DWORD before = position;
    uint64_t end = uint64_t(position) + bytes;
    if (!looping && end >= size) {
        end = size;
        running = false;
    }
    for (const DSBPOSITIONNOTIFY& note : notifications) {
        const DWORD offset = note.dwOffset;
        if (offset == DSBPN_OFFSETSTOP) {
            if (!running && note.hEventNotify)
                SetEvent(note.hEventNotify);
            continue;
        }
        // Passed when it lies within the stretch just moved over (with its wrap).
        const uint64_t at = offset >= before ? offset : uint64_t(offset) + size;
        if (at < end && note.hEventNotify)
            SetEvent(note.hEventNotify);
    }
    position = DWORD(end % size);
    changed.notify_all();
}

void StvLoopBuffer::ConsumeLocked(DWORD frames, std::vector<uint8_t>& out)
{
    const DWORD align = BlockAlign();
    const DWORD size = DWORD(data.size());
    out.resize(size_t(frames) * align);
    const bool eight = format.wBitsPerSample == 8;
    const double gain = volume <= DSBVOLUME_MIN ? 0.0 : std::pow(10.0, volume / 2000.0);
    DWORD at = position;
    DWORD taken = 0;
    for (; taken < frames && running; ++taken) {
        std::memcpy(out.data() + size_t(taken) * align, data.data() + at, align);
        at += align;
        if (at >= size) {
            if (!looping)
                break;
            at = 0;
        }
    }
    std::fill(out.begin() + size_t(taken) * align, out.end(), uint8_t(eight ? 0x80 : 0));
    if (volume != 0) {
        if (eight) {
            for (uint8_t& b : out)
                b = uint8_t(std::lround((int(b) - 128) * gain) + 128);
        } else {
            for (size_t i = 0; i + 1 < out.size(); i += 2) {
                const int16_t v = int16_t(out[i] | (out[i + 1] << 8));
                const int16_t s = int16_t(std::lround(v * gain));
                out[i] = uint8_t(s & 0xFF);
                out[i + 1] = uint8_t((s >> 8) & 0xFF);
            }
        }
    }
    AdvanceLocked(frames * align);
}

void StvLoopBuffer::ProduceLocked(const uint8_t* bytes, DWORD count)
{
    const DWORD size = DWORD(data.size());
    if (size == 0)
        return;
    DWORD at = position;
    for (DWORD i = 0; i < count; ++i) {
        data[at] = bytes[i];
        if (++at >= size)
            at = 0;
    }
    AdvanceLocked(count);
}

void StvStartFeeder(const std::shared_ptr<StvLoopBuffer>& buffer)
{
    if (buffer->device.test)
        StvRegisterTestBuffer(buffer);
    else
        StvStartAlsaFeeder(buffer);
}

void StvStopFeeder(const std::shared_ptr<StvLoopBuffer>& buffer)
{
    {
        std::lock_guard<std::mutex> lock(buffer->mutex);
        buffer->running = false;
        buffer->changed.notify_all();
    }
    if (buffer->device.test)
        StvUnregisterTestBuffer(*buffer);
    else
        StvStopAlsaFeeder(*buffer);
}

HRESULT StvCreateDirectSound(const StvSoundDevice& device, LPDIRECTSOUND* out)
{
    *out = new DirectSoundObject(device);
    return DS_OK;
}

HRESULT StvCreateDirectSoundCapture(const StvSoundDevice& device, LPDIRECTSOUNDCAPTURE* out)
{
    *out = new DirectSoundCaptureObject(device);
    return DS_OK;
}
