// DirectSound of the platform layer: playback and capture devices over ALSA
// PCM, reached as the module "DSOUND.DLL" through LoadLibraryA and
// GetProcAddress (the entry points below are not linked directly; their
// types are given for the look-up).
//
// Devices are the PCM devices ALSA lists, by description ("HDA Intel PCH,
// ALC892 Analog"); their module name is the PCM name. Without a sound card
// the one device is ALSA's "null" PCM. A looping buffer is fed to (or filled
// from) its PCM device by a thread of the platform in 5 ms periods; the play
// or capture cursor is what that thread has consumed or produced, and a
// device that does not keep time itself (the null PCM) is paced by the
// monotonic clock. The write cursor stands one period past the play cursor;
// the read cursor of a capture buffer is its capture cursor.
//
// Test devices (hooks at the end) replace the ALSA list: their clock stands
// still until a test moves it, they keep what they played and they capture
// what the test gives them.
#pragma once

#include "win32/mmsystem.h"
#include "win32/wintypes.h"

#include <cstdint>

#ifndef STV_GUID_DEFINED
#define STV_GUID_DEFINED
typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
typedef GUID CLSID;
#endif
typedef GUID* LPGUID;
typedef const GUID* LPCGUID;
typedef GUID IID;
typedef const GUID& REFIID;

#ifndef STV_HRESULT_DEFINED
#define STV_HRESULT_DEFINED
typedef LONG HRESULT;
#endif
#ifndef S_OK
#define S_OK ((HRESULT)0)
#endif
#ifndef E_FAIL
#define E_FAIL ((HRESULT)0x80004005)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ((HRESULT)0x80070057)
#endif
#ifndef E_NOINTERFACE
#define E_NOINTERFACE ((HRESULT)0x80004002)
#endif
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

#define DS_OK S_OK
#define DSERR_ALLOCATED ((HRESULT)0x8878000A)
#define DSERR_CONTROLUNAVAIL ((HRESULT)0x8878001E)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046)
#define DSERR_OUTOFMEMORY ((HRESULT)0x00000007)
#define DSERR_BADFORMAT ((HRESULT)0x88780064)
#define DSERR_UNSUPPORTED ((HRESULT)0x80004001)
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_ALREADYINITIALIZED ((HRESULT)0x88780082)
#define DSERR_NOAGGREGATION ((HRESULT)0x80040110)
#define DSERR_BUFFERLOST ((HRESULT)0x88780096)
#define DSERR_OTHERAPPHASPRIO ((HRESULT)0x887800A0)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AA)
#define DSERR_NOINTERFACE E_NOINTERFACE

#define DSSCL_NORMAL 0x00000001
#define DSSCL_PRIORITY 0x00000002
#define DSSCL_EXCLUSIVE 0x00000003
#define DSSCL_WRITEPRIMARY 0x00000004

#define DSBCAPS_PRIMARYBUFFER 0x00000001
#define DSBCAPS_STATIC 0x00000002
#define DSBCAPS_LOCHARDWARE 0x00000004
#define DSBCAPS_LOCSOFTWARE 0x00000008
#define DSBCAPS_CTRLFREQUENCY 0x00000020
#define DSBCAPS_CTRLPAN 0x00000040
#define DSBCAPS_CTRLVOLUME 0x00000080
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000
#define DSBCAPS_GLOBALFOCUS 0x00008000

#define DSBPLAY_LOOPING 0x00000001
#define DSBSTATUS_PLAYING 0x00000001
#define DSBSTATUS_BUFFERLOST 0x00000002
#define DSBSTATUS_LOOPING 0x00000004

#define DSBLOCK_FROMWRITECURSOR 0x00000001
#define DSBLOCK_ENTIREBUFFER 0x00000002

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0

#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFF

#define DSCBSTART_LOOPING 0x00000001
#define DSCBSTATUS_CAPTURING 0x00000001
#define DSCBSTATUS_LOOPING 0x00000002
#define DSCBLOCK_ENTIREBUFFER 0x00000001

#define DSBPN_OFFSETSTOP 0xFFFFFFFF

typedef struct _DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
} DSBUFFERDESC, *LPDSBUFFERDESC;
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

typedef struct _DSCEFFECTDESC DSCEFFECTDESC, *LPDSCEFFECTDESC;
typedef struct _DSCBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    DWORD dwFXCount;
    LPDSCEFFECTDESC lpDSCFXDesc;
} DSCBUFFERDESC, *LPDSCBUFFERDESC;
typedef const DSCBUFFERDESC* LPCDSCBUFFERDESC;

typedef struct _DSBPOSITIONNOTIFY {
    DWORD dwOffset;
    HANDLE hEventNotify;
} DSBPOSITIONNOTIFY, *LPDSBPOSITIONNOTIFY;
typedef const DSBPOSITIONNOTIFY* LPCDSBPOSITIONNOTIFY;

// The interfaces, each a table of virtual functions like the original's.
struct IUnknown {
    virtual HRESULT WINAPI QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG WINAPI AddRef() = 0;
    virtual ULONG WINAPI Release() = 0;

protected:
    ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT WINAPI GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) = 0;
    virtual HRESULT WINAPI GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) = 0;
    virtual HRESULT WINAPI GetVolume(LONG* volume) = 0;
    virtual HRESULT WINAPI GetStatus(LPDWORD status) = 0;
    // Up to two parts: the second begins at the buffer's start when the
    // region wraps. DSERR_INVALIDPARAM for an offset or size beyond the buffer.
    virtual HRESULT WINAPI Lock(DWORD offset, DWORD bytes, void** part1, LPDWORD bytes1, void** part2,
                                LPDWORD bytes2, DWORD flags) = 0;
    virtual HRESULT WINAPI Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT WINAPI SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT WINAPI SetFormat(const WAVEFORMATEX* format) = 0;
    // Hundredths of a decibel, DSBVOLUME_MIN to DSBVOLUME_MAX; outside that
    // DSERR_INVALIDPARAM and the volume stays; without DSBCAPS_CTRLVOLUME
    // DSERR_CONTROLUNAVAIL.
    virtual HRESULT WINAPI SetVolume(LONG volume) = 0;
    virtual HRESULT WINAPI Stop() = 0;
    virtual HRESULT WINAPI Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    virtual HRESULT WINAPI Restore() = 0;

protected:
    ~IDirectSoundBuffer() = default;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

// Asked of a buffer with IID_IDirectSoundNotify: events signalled as the
// play (or capture) cursor passes the offsets.
struct IDirectSoundNotify : IUnknown {
    virtual HRESULT WINAPI SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) = 0;

protected:
    ~IDirectSoundNotify() = default;
};
typedef IDirectSoundNotify* LPDIRECTSOUNDNOTIFY;

struct IDirectSound : IUnknown {
    virtual HRESULT WINAPI CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer,
                                             LPUNKNOWN outer) = 0;
    virtual HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    ~IDirectSound() = default;
};
typedef IDirectSound* LPDIRECTSOUND;

struct IDirectSoundCaptureBuffer : IUnknown {
    virtual HRESULT WINAPI GetCurrentPosition(LPDWORD capturePosition, LPDWORD readPosition) = 0;
    virtual HRESULT WINAPI GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) = 0;
    virtual HRESULT WINAPI GetStatus(LPDWORD status) = 0;
    virtual HRESULT WINAPI Lock(DWORD offset, DWORD bytes, void** part1, LPDWORD bytes1, void** part2,
                                LPDWORD bytes2, DWORD flags) = 0;
    virtual HRESULT WINAPI Start(DWORD flags) = 0;
    virtual HRESULT WINAPI Stop() = 0;
    virtual HRESULT WINAPI Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;

protected:
    ~IDirectSoundCaptureBuffer() = default;
};
typedef IDirectSoundCaptureBuffer* LPDIRECTSOUNDCAPTUREBUFFER;

struct IDirectSoundCapture : IUnknown {
    virtual HRESULT WINAPI CreateCaptureBuffer(LPCDSCBUFFERDESC description, LPDIRECTSOUNDCAPTUREBUFFER* buffer,
                                               LPUNKNOWN outer) = 0;

protected:
    ~IDirectSoundCapture() = default;
};
typedef IDirectSoundCapture* LPDIRECTSOUNDCAPTURE;

extern "C" {

// The devices that stand for the system's defaults; GetDeviceID turns them
// into the GUID of a listed device.
STVPLATFORM_API extern const GUID DSDEVID_DefaultPlayback;
STVPLATFORM_API extern const GUID DSDEVID_DefaultCapture;
STVPLATFORM_API extern const GUID DSDEVID_DefaultVoicePlayback;
STVPLATFORM_API extern const GUID DSDEVID_DefaultVoiceCapture;
STVPLATFORM_API extern const GUID IID_IDirectSoundNotify;

// The enumeration callback: first the primary driver (null GUID), then each
// device; FALSE ends the enumeration.
typedef BOOL(CALLBACK* LPDSENUMCALLBACKA)(LPGUID guid, LPCSTR description, LPCSTR module, LPVOID context);

// The entry points of "DSOUND.DLL", by the names GetProcAddress finds them.
// DirectSoundCreate / DirectSoundCaptureCreate: a null GUID or a default
// GUID opens the default device; an unknown GUID gives DSERR_NODRIVER; an
// outer object DSERR_NOAGGREGATION. GetDeviceID: DSERR_NODRIVER when no
// device answers for the GUID.
typedef HRESULT(WINAPI* LPDIRECTSOUNDENUMERATEA)(LPDSENUMCALLBACKA callback, LPVOID context);
typedef HRESULT(WINAPI* LPDIRECTSOUNDCAPTUREENUMERATEA)(LPDSENUMCALLBACKA callback, LPVOID context);
typedef HRESULT(WINAPI* LPDIRECTSOUNDCREATE)(LPCGUID device, LPDIRECTSOUND* directSound, LPUNKNOWN outer);
typedef HRESULT(WINAPI* LPDIRECTSOUNDCAPTURECREATE)(LPCGUID device, LPDIRECTSOUNDCAPTURE* capture,
                                                    LPUNKNOWN outer);
typedef HRESULT(WINAPI* LPGETDEVICEID)(LPCGUID source, LPGUID dest);

// TRUE when nothing played can be heard: no sound card, and ALSA's default
// device not defined without one, so the only output is the null device.
STVPLATFORM_API BOOL StvSoundOutputIsSilent();

// ---- Test devices -------------------------------------------------------
// Replaces the ALSA devices with test devices of these descriptions (names
// separated by '\n'); null for both returns to ALSA. Open objects keep the
// devices they were made on. A test device stands at clock 0 and plays
// nothing until StvTestSoundAdvance moves its clock.
STVPLATFORM_API void StvUseTestSoundDevices(LPCSTR playbackNames, LPCSTR captureNames);
// Moves the clock of every test device by `ms` in 5 ms periods: each playing
// buffer gives up the period's frames (what it played is kept, at the
// buffer's volume) and each capturing buffer takes the period's frames of
// its source. After each period it waits (for at most a few seconds, on a
// condition, never sleeping) until every moved buffer that another thread
// polls has had its cursors read twice more, so a render or capture thread
// has caught up.
// Answers the milliseconds moved.
STVPLATFORM_API int StvTestSoundAdvance(int ms);
// The milliseconds the test clock has moved since StvUseTestSoundDevices.
STVPLATFORM_API int StvTestSoundClock();
// Waits (up to timeoutMs) until a secondary buffer of the named playback
// device, or a capture buffer of the named capture device, is playing or
// capturing and its client has read its cursors twice. FALSE on time-out.
STVPLATFORM_API BOOL StvTestSoundWaitPlaying(LPCSTR deviceName, int timeoutMs);
STVPLATFORM_API BOOL StvTestSoundWaitCapturing(LPCSTR deviceName, int timeoutMs);
// What the named playback device has played, as 16-bit samples interleaved
// at the channel count and rate of the buffer that played first. Copies at
// most maxSamples; answers the frames kept (-1 for an unknown device).
STVPLATFORM_API int StvTestSoundPlayed(LPCSTR deviceName, int16_t* samples, int maxSamples, int* channels,
                                       int* rate);
STVPLATFORM_API void StvTestSoundClearPlayed(LPCSTR deviceName);
// The volume last set with success on a buffer of the named device (0 before any).
STVPLATFORM_API LONG StvTestSoundVolume(LPCSTR deviceName);
// What the named capture device captures: interleaved float frames (-1 to
// +1) of `channels` channels, taken once from the start; silence after
// them. A mono source fills every channel of a stereo buffer; a stereo
// source gives a mono buffer its first channel.
STVPLATFORM_API void StvTestSoundSetCapture(LPCSTR deviceName, const float* frames, int frameCount, int channels);
// The same from a WAVE file of 8- or 16-bit PCM (its rate is not changed);
// FALSE, the source left as it was, when the file cannot be read as one.
STVPLATFORM_API BOOL StvTestSoundSetCaptureWav(LPCSTR deviceName, LPCSTR path);
// How often the playback (or capture) devices were enumerated since
// StvUseTestSoundDevices.
STVPLATFORM_API int StvTestSoundEnumerations(BOOL capture);
// The next `count` Lock calls of any test buffer fail with DSERR_BUFFERLOST.
STVPLATFORM_API void StvTestSoundFailLocks(int count);

}  // extern "C"
