// Multimedia services of the platform layer: the audio mixer on the ALSA
// simple mixer of each sound card, the multimedia timer on a timer thread of
// the monotonic clock, and MIDI ports on the ALSA sequencer.
#pragma once

#include "win32/wintypes.h"

extern "C" {

typedef UINT MMRESULT;
STV_DECLARE_HANDLE(HMIXER);
typedef HMIXER* LPHMIXER;
typedef HANDLE HMIXEROBJ;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_BADDEVICEID 2
#define MMSYSERR_ALLOCATED 4
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NODRIVER 6
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11
#define MIXERR_INVALLINE 1024
#define MIXERR_INVALCONTROL 1025

#define MIXER_SHORT_NAME_CHARS 16
#define MIXER_LONG_NAME_CHARS 64
#define MAXPNAMELEN 32

// How the object argument of the mixer calls is read: a device number or an
// open mixer handle.
#define MIXER_OBJECTF_MIXER 0x00000000L
#define MIXER_OBJECTF_HMIXER 0x80000000L
#define MIXER_OBJECTF_WAVEOUT 0x10000000L
#define MIXER_OBJECTF_WAVEIN 0x20000000L
#define MIXER_OBJECTF_TYPEMASK 0xF0000000L

// Line kinds. A mixer here has two destinations: 0 the speakers (the card's
// playback volume, "Master" when it has one) and 1 the recording input; the
// recording input's sources are the card's capture elements, a microphone
// being one whose name holds "Mic" and a line input one whose name holds "Line".
#define MIXERLINE_COMPONENTTYPE_DST_UNDEFINED 0x00000000L
#define MIXERLINE_COMPONENTTYPE_DST_SPEAKERS 0x00000004L
#define MIXERLINE_COMPONENTTYPE_DST_WAVEIN 0x00000007L
#define MIXERLINE_COMPONENTTYPE_SRC_FIRST 0x00001000L
#define MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED 0x00001000L
#define MIXERLINE_COMPONENTTYPE_SRC_LINE 0x00001002L
#define MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE 0x00001003L

#define MIXERLINE_LINEF_ACTIVE 0x00000001L
#define MIXERLINE_LINEF_SOURCE 0x80000000L

// What mixerGetLineInfoA is asked: by destination index, by the source index
// within a destination, by line id, or by component type.
#define MIXER_GETLINEINFOF_DESTINATION 0x00000000L
#define MIXER_GETLINEINFOF_SOURCE 0x00000001L
#define MIXER_GETLINEINFOF_LINEID 0x00000002L
#define MIXER_GETLINEINFOF_COMPONENTTYPE 0x00000003L
#define MIXER_GETLINEINFOF_QUERYMASK 0x0000000FL

typedef struct tagMIXERLINEA {
    DWORD cbStruct;
    DWORD dwDestination;
    DWORD dwSource;
    DWORD dwLineID;
    DWORD fdwLine;
    DWORD_PTR dwUser;
    DWORD dwComponentType;
    DWORD cChannels;
    DWORD cConnections;
    DWORD cControls;
    CHAR szShortName[MIXER_SHORT_NAME_CHARS];
    CHAR szName[MIXER_LONG_NAME_CHARS];
    struct {
        DWORD dwType;
        DWORD dwDeviceID;
        WORD wMid;
        WORD wPid;
        DWORD vDriverVersion;
        CHAR szPname[MAXPNAMELEN];
    } Target;
} MIXERLINEA, *LPMIXERLINEA;

// Control kinds a line has here: a volume (unsigned 0-65535) and a mute switch.
#define MIXERCONTROL_CONTROLTYPE_MUTE 0x20010002L
#define MIXERCONTROL_CONTROLTYPE_VOLUME 0x50030001L
#define MIXERCONTROL_CONTROLF_UNIFORM 0x00000001L

typedef struct tagMIXERCONTROLA {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD dwControlType;
    DWORD fdwControl;
    DWORD cMultipleItems;
    CHAR szShortName[MIXER_SHORT_NAME_CHARS];
    CHAR szName[MIXER_LONG_NAME_CHARS];
    union {
        struct {
            LONG lMinimum;
            LONG lMaximum;
        };
        struct {
            DWORD dwMinimum;
            DWORD dwMaximum;
        };
        DWORD dwReserved[6];
    } Bounds;
    union {
        DWORD cSteps;
        DWORD cbCustomData;
        DWORD dwReserved[6];
    } Metrics;
} MIXERCONTROLA, *LPMIXERCONTROLA;

#define MIXER_GETLINECONTROLSF_ALL 0x00000000L
#define MIXER_GETLINECONTROLSF_ONEBYID 0x00000001L
#define MIXER_GETLINECONTROLSF_ONEBYTYPE 0x00000002L
#define MIXER_GETLINECONTROLSF_QUERYMASK 0x0000000FL

typedef struct tagMIXERLINECONTROLSA {
    DWORD cbStruct;
    DWORD dwLineID;
    union {
        DWORD dwControlID;
        DWORD dwControlType;
    };
    DWORD cControls;
    DWORD cbmxctrl;
    LPMIXERCONTROLA pamxctrl;
} MIXERLINECONTROLSA, *LPMIXERLINECONTROLSA;

typedef struct tMIXERCONTROLDETAILS {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD cChannels;  // 1: every channel at once (uniform), else one value per channel
    union {
        HWND hwndOwner;
        DWORD cMultipleItems;
    };
    DWORD cbDetails;
    LPVOID paDetails;
} MIXERCONTROLDETAILS, *LPMIXERCONTROLDETAILS;

typedef struct tMIXERCONTROLDETAILS_UNSIGNED {
    DWORD dwValue;
} MIXERCONTROLDETAILS_UNSIGNED;
typedef struct tMIXERCONTROLDETAILS_BOOLEAN {
    LONG fValue;
} MIXERCONTROLDETAILS_BOOLEAN;

// An item of a list control (a recording-source selector); this mixer has
// none, but callers read them where a system offers them.
typedef struct tagMIXERCONTROLDETAILS_LISTTEXTA {
    DWORD dwParam1;
    DWORD dwParam2;
    CHAR szName[MIXER_LONG_NAME_CHARS];
} MIXERCONTROLDETAILS_LISTTEXTA;
static_assert(sizeof(MIXERCONTROLDETAILS_LISTTEXTA) == 72);

#define MIXER_GETCONTROLDETAILSF_VALUE 0x00000000L
#define MIXER_GETCONTROLDETAILSF_LISTTEXT 0x00000001L
#define MIXER_SETCONTROLDETAILSF_VALUE 0x00000000L

typedef struct tagMIXERCAPSA {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD fdwSupport;
    DWORD cDestinations;
} MIXERCAPSA, *LPMIXERCAPSA;

// A system without a sound card (or without ALSA) has no mixer: the count is
// 0 and every call answers MMSYSERR_NODRIVER. Device ids count the cards.
STVPLATFORM_API UINT WINAPI mixerGetNumDevs();
STVPLATFORM_API MMRESULT WINAPI mixerOpen(LPHMIXER mixer, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                                          DWORD flags);
STVPLATFORM_API MMRESULT WINAPI mixerClose(HMIXER mixer);
// The product name is the card's name ("HDA Intel PCH"); two destinations.
STVPLATFORM_API MMRESULT WINAPI mixerGetDevCapsA(UINT_PTR deviceId, LPMIXERCAPSA caps, UINT size);
STVPLATFORM_API MMRESULT WINAPI mixerGetLineInfoA(HMIXEROBJ mixer, LPMIXERLINEA line, DWORD flags);
STVPLATFORM_API MMRESULT WINAPI mixerGetLineControlsA(HMIXEROBJ mixer, LPMIXERLINECONTROLSA controls, DWORD flags);
STVPLATFORM_API MMRESULT WINAPI mixerGetControlDetailsA(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);
STVPLATFORM_API MMRESULT WINAPI mixerSetControlDetails(HMIXEROBJ mixer, LPMIXERCONTROLDETAILS details, DWORD flags);


// ---- Wave devices ---------------------------------------------------------
// The sound format of wave data and DirectSound buffers (18 bytes, packed).
#pragma pack(push, 1)
typedef struct tWAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
} WAVEFORMATEX, *LPWAVEFORMATEX;
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
#define WAVE_FORMAT_PCM 1

// Wave devices are the sound cards that play (waveOut) or record (waveIn),
// counted in card order; a device's product name is its card's name, the
// same text as the card's mixer (mixerOpen with MIXER_OBJECTF_WAVEOUT or
// MIXER_OBJECTF_WAVEIN and the wave device's id opens that card's mixer).
// Only the names are offered: no wave device opens here.
typedef struct tagWAVEOUTCAPSA {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
} WAVEOUTCAPSA, *LPWAVEOUTCAPSA;
typedef struct tagWAVEINCAPSA {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
} WAVEINCAPSA, *LPWAVEINCAPSA;

STVPLATFORM_API UINT WINAPI waveOutGetNumDevs();
STVPLATFORM_API MMRESULT WINAPI waveOutGetDevCapsA(UINT_PTR deviceId, LPWAVEOUTCAPSA caps, UINT size);
STVPLATFORM_API UINT WINAPI waveInGetNumDevs();
STVPLATFORM_API MMRESULT WINAPI waveInGetDevCapsA(UINT_PTR deviceId, LPWAVEINCAPSA caps, UINT size);


// ---- Multimedia timer ----------------------------------------------------
// timeGetTime is the millisecond tick count (the monotonic clock, or the test
// clock while one is set). One-shot and periodic events run on one timer
// thread that sleeps to an absolute deadline; a kill from another thread
// returns only after a tick in progress has finished, so a caller that has
// killed its event knows no tick of it still runs.
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIME_CALLBACK_FUNCTION 0x0000
#define TIME_KILL_SYNCHRONOUS 0x0100

typedef struct timecaps_tag {
    UINT wPeriodMin;
    UINT wPeriodMax;
} TIMECAPS, *LPTIMECAPS;

typedef void(CALLBACK* LPTIMECALLBACK)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                       DWORD_PTR reserved2);

STVPLATFORM_API DWORD WINAPI timeGetTime();
// The timer's range: 1 ms to a day.
STVPLATFORM_API MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS caps, UINT size);
// Raising the resolution is counted, as on the original platform; each begin
// needs its end with the same period. Periods outside the range: TIMERR_NOCANDO.
STVPLATFORM_API MMRESULT WINAPI timeBeginPeriod(UINT period);
STVPLATFORM_API MMRESULT WINAPI timeEndPeriod(UINT period);
// Answers the event's id (never 0), or 0 when the delay is out of range or
// the callback is null.
STVPLATFORM_API UINT WINAPI timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user,
                                         UINT flags);
STVPLATFORM_API MMRESULT WINAPI timeKillEvent(UINT timerId);
// Test hooks. In manual mode the timer thread runs nothing: a test moves the
// test clock and calls StvRunDueTimerEvents, which runs on the caller's
// thread every event due by timeGetTime (an event armed by a callback runs in
// the same call when it is due too) and answers how many ran.
STVPLATFORM_API void StvSetManualTimerEvents(BOOL manual);
STVPLATFORM_API int StvRunDueTimerEvents();
// How many events are pending, and the due time (timeGetTime) of the
// earliest; false when none is.
STVPLATFORM_API int StvPendingTimerEvents();
STVPLATFORM_API BOOL StvNextTimerEventDue(DWORD* due);
// The timer periods begun and not yet ended.
STVPLATFORM_API int StvActiveTimerPeriods();


// ---- MIDI ports -----------------------------------------------------------
// MIDI ports on the ALSA sequencer. The platform is the sequencer client
// "StvMidi"; the devices are the other clients' ports, named "client:port"
// (outputs: ports that can be written to, inputs: ports that can be read).
// An opened output is a port "Out n" of our own connected to its device:
// short messages go out directly, a long message goes out whole and is
// reported done at once, and a reset sends all-notes-off and
// reset-controllers on every channel. An opened input is a port "In n"
// connected from its device; a reader thread hands each short message to the
// input procedure. Without a sequencer there are no devices. A memory
// backend (test hooks below) stands behind the same calls.
STV_DECLARE_HANDLE(HMIDIOUT);
STV_DECLARE_HANDLE(HMIDIIN);
typedef HMIDIOUT* LPHMIDIOUT;
typedef HMIDIIN* LPHMIDIIN;

#define MIDI_MAPPER ((UINT)-1)
#define CALLBACK_NULL 0x00000000L
#define CALLBACK_FUNCTION 0x00030000L
// The other callback kinds are named so that callers can refuse them; the
// ports here call only function callbacks.
#define CALLBACK_WINDOW 0x00010000L
#define CALLBACK_THREAD 0x00020000L
#define CALLBACK_EVENT 0x00050000L
#define CALLBACK_TYPEMASK 0x00070000L
#define MIDI_IO_STATUS 0x00000020L

#define MIM_OPEN 0x3C1
#define MIM_CLOSE 0x3C2
#define MIM_DATA 0x3C3
// The window messages a MIDI input device posts to a window callback.
#define MM_MIM_DATA 0x3C3
#define MM_MIM_LONGDATA 0x3C4
#define MIM_LONGDATA 0x3C4
#define MIM_ERROR 0x3C5
#define MOM_OPEN 0x3C7
#define MOM_CLOSE 0x3C8
#define MOM_DONE 0x3C9

#define MIDIERR_UNPREPARED 64
#define MIDIERR_STILLPLAYING 65
#define MIDIERR_NOTREADY 67

#define MHDR_DONE 0x00000001
#define MHDR_PREPARED 0x00000002
#define MHDR_INQUEUE 0x00000004

#define MIDICAPS_VOLUME 0x0001
#define MIDICAPS_LRVOLUME 0x0002
#define MIDICAPS_CACHE 0x0004
#define MOD_MIDIPORT 1
#define MIDI_CACHE_BESTFIT 1
#define MAXERRORLENGTH 256

typedef WORD PATCHARRAY[128];
typedef WORD* LPPATCHARRAY;

typedef struct tagMIDIOUTCAPSA {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    WORD wTechnology;
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
} MIDIOUTCAPSA, *LPMIDIOUTCAPSA;

typedef struct tagMIDIINCAPSA {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    CHAR szPname[MAXPNAMELEN];
    DWORD dwSupport;
} MIDIINCAPSA, *LPMIDIINCAPSA;

typedef struct midihdr_tag {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    struct midihdr_tag* lpNext;
    DWORD_PTR reserved;
    DWORD dwOffset;
    DWORD_PTR dwReserved[8];
} MIDIHDR, *LPMIDIHDR;

// The procedure given with CALLBACK_FUNCTION. Inputs: MIM_DATA with the
// message's bytes in param1 (status in the low byte) and its time stamp in
// param2, milliseconds since midiInStart. Outputs: MOM_DONE with the header.
typedef void(CALLBACK* LPMIDICALLBACK)(HANDLE device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                       DWORD_PTR param2);

STVPLATFORM_API UINT WINAPI midiOutGetNumDevs();
STVPLATFORM_API MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR deviceId, LPMIDIOUTCAPSA caps, UINT size);
STVPLATFORM_API MMRESULT WINAPI midiOutOpen(LPHMIDIOUT out, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                                            DWORD flags);
STVPLATFORM_API MMRESULT WINAPI midiOutClose(HMIDIOUT out);
STVPLATFORM_API MMRESULT WINAPI midiOutReset(HMIDIOUT out);
STVPLATFORM_API MMRESULT WINAPI midiOutShortMsg(HMIDIOUT out, DWORD message);
STVPLATFORM_API MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT size);
STVPLATFORM_API MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT out, LPMIDIHDR header, UINT size);
STVPLATFORM_API MMRESULT WINAPI midiOutLongMsg(HMIDIOUT out, LPMIDIHDR header, UINT size);
// No device here caches patches: MMSYSERR_NOTSUPPORTED.
STVPLATFORM_API MMRESULT WINAPI midiOutCachePatches(HMIDIOUT out, UINT bank, LPWORD patches, UINT flags);
STVPLATFORM_API MMRESULT WINAPI midiOutCacheDrumPatches(HMIDIOUT out, UINT patch, LPWORD keys, UINT flags);
// No device here takes driver messages: MMSYSERR_NOTSUPPORTED for an open
// output.
STVPLATFORM_API MMRESULT WINAPI midiOutMessage(HMIDIOUT out, UINT message, DWORD_PTR param1, DWORD_PTR param2);
STVPLATFORM_API MMRESULT WINAPI midiOutGetErrorTextA(MMRESULT error, LPSTR text, UINT size);

STVPLATFORM_API UINT WINAPI midiInGetNumDevs();
STVPLATFORM_API MMRESULT WINAPI midiInGetDevCapsA(UINT_PTR deviceId, LPMIDIINCAPSA caps, UINT size);
STVPLATFORM_API MMRESULT WINAPI midiInOpen(LPHMIDIIN in, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                                           DWORD flags);
STVPLATFORM_API MMRESULT WINAPI midiInClose(HMIDIIN in);
STVPLATFORM_API MMRESULT WINAPI midiInStart(HMIDIIN in);
STVPLATFORM_API MMRESULT WINAPI midiInStop(HMIDIIN in);
STVPLATFORM_API MMRESULT WINAPI midiInReset(HMIDIIN in);
STVPLATFORM_API MMRESULT WINAPI midiInGetErrorTextA(MMRESULT error, LPSTR text, UINT size);

// Test hooks: the memory backend. Its devices are named by the two lists
// (names separated by '\n'); null for both returns to the sequencer. What
// the outputs send is recorded with the time and device; input is injected
// and reaches the input procedure on the caller's thread. With long messages
// held, a long message is reported done only when the test finishes it.
typedef struct StvMidiSentMessage {
    DWORD time;
    UINT device;
    DWORD length;
    BYTE bytes[512];
} StvMidiSentMessage;
STVPLATFORM_API void StvUseMemoryMidi(LPCSTR outputNames, LPCSTR inputNames);
STVPLATFORM_API int StvMemoryMidiSentCount();
STVPLATFORM_API BOOL StvMemoryMidiSent(int index, StvMidiSentMessage* out);
STVPLATFORM_API void StvMemoryMidiClearSent();
// False when the input is not open and started.
STVPLATFORM_API BOOL StvMemoryMidiInject(UINT inputDevice, DWORD message);
STVPLATFORM_API void StvMemoryMidiHoldLongDone(BOOL hold);
// Reports the oldest held long message done; false when none is held.
STVPLATFORM_API BOOL StvMemoryMidiFinishLong();

}  // extern "C"
