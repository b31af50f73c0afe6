// MIDI ports: the ALSA sequencer, or the tests' memory backend, behind the
// midiOut and midiIn calls.
#include "win32/mmsystem.h"
#include "win32/winbase.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kMidiClientName = "StvMidi";
// The longest wait in milliseconds before the reader looks at its stop flag again, and so about
// how long closing the last input may take.
constexpr int kMidiReaderPollMs = 50;
constexpr size_t kMidiEncoderBytes = 1024;

// One port of another client, as the device lists give it. A device id is just its index in such a
// list.
struct MidiPortDevice {
    std::string name;
    int client = 0;  // sequencer address; unused by the memory backend
    int port = 0;
};

// An open output. Its address is the handle the caller holds, so it must stay at one place until
// it is closed.
struct MidiOutHandle {
    UINT device = 0;
    LPMIDICALLBACK callback = nullptr;
    DWORD_PTR instance = 0;
    // Stays -1 with the memory backend, or until a port is made and connected; the clean-up in
    // midiOutOpen relies on that.
    int ownPort = -1;
    snd_midi_event_t* encoder = nullptr;
};

// An open input. Its own port is also the key by which the reader finds the input an event is for.
struct MidiInHandle {
    UINT device = 0;
    LPMIDICALLBACK callback = nullptr;
    DWORD_PTR instance = 0;
    int ownPort = -1;
    snd_midi_event_t* decoder = nullptr;
    // Events that come in while this is false are dropped, not kept for later.
    bool started = false;
    DWORD startTime = 0;
};

// Everything the MIDI calls and the reader thread share, guarded by the mutex. It is recursive
// because callbacks run with it held and may call these functions again on the same thread.
struct MidiPortState {
    std::recursive_mutex mutex;
    bool memory = false;
    std::vector<MidiPortDevice> memoryOutputs;
    std::vector<MidiPortDevice> memoryInputs;
    std::vector<StvMidiSentMessage> sent;
    bool holdLongDone = false;
    // Long messages sent but not yet reported done, oldest first. While one is here its handle
    // cannot be closed.
    std::deque<std::pair<MidiOutHandle*, LPMIDIHDR>> heldLong;
    // The handles now open; a handle from a caller is looked up here before it is used.
    std::set<MidiOutHandle*> outputs;
    std::set<MidiInHandle*> inputs;
    snd_seq_t* seq = nullptr;
    bool seqTried = false;
    int lastAlsaError = 0;
    std::thread reader;
    // Atomic because the reader tests it without taking the mutex.
    std::atomic<bool> readerStop{false};
};

// The state is never destroyed: a reader still running at exit keeps something valid to use, and
// no destructor meets a thread that was not joined.
MidiPortState& Midi()
{
    static auto* state = new MidiPortState;
    return *state;
}

// Takes the library's messages and drops them.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Opens the sequencer on the first call and keeps it for the life of the process. A failed try is
// not repeated: later calls get null, and the error stays for ErrorText. The caller holds the
// mutex.
snd_seq_t* Sequencer(MidiPortState& m)
{
    if (!m.seqTried) {
        m.seqTried = true;
        snd_seq_t* seq = nullptr;
        // A machine without a sequencer has no MIDI ports, which the port
        // lists say; the library's own line on standard error would only
        // alarm the person at the terminal, so it is kept quiet here.
        snd_lib_error_set_handler(QuietAlsaError);
        // Non-blocking, so that the reader's loop over waiting events ends with an error code when
        // the queue is empty instead of waiting with the mutex held.
        const int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
        // Null puts the library's own handler back.
        snd_lib_error_set_handler(nullptr);
        if (err < 0) {
            m.lastAlsaError = err;
        } else {
            snd_seq_set_client_name(seq, kMidiClientName);
            m.seq = seq;
        }
    }
    return m.seq;
}

// The other clients' ports that have all of `caps`.
std::vector<MidiPortDevice> SequencerPorts(MidiPortState& m, unsigned caps)
{
    std::vector<MidiPortDevice> devices;
    snd_seq_t* seq = Sequencer(m);
    // Without a sequencer the list is empty, which callers report as MMSYSERR_NODRIVER.
    if (!seq)
        return devices;
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    // These live on the stack until the function returns and need no free.
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The queries look for the next number after the one set, so -1 starts at the first client,
    // and likewise for the ports below.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // Our own ports are left out, or each device opened would show up as a new device; the
        // system client's are left out as well.
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            // Every wanted bit must be set; one of the two is not enough.
            if ((snd_seq_port_info_get_capability(port) & caps) != caps)
                continue;
            MidiPortDevice device;
            device.name = std::string(snd_seq_client_info_get_name(client)) + ":" + snd_seq_port_info_get_name(port);
            device.client = id;
            device.port = snd_seq_port_info_get_port(port);
            devices.push_back(device);
        }
    }
    return devices;
}

// Builds the list afresh at each call, so an index holds only as long as no port comes or goes. An
// output device is a port others may write to and subscribe to.
std::vector<MidiPortDevice> OutputDevices(MidiPortState& m)
{
    return m.memory ? m.memoryOutputs : SequencerPorts(m, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

// The mirror of the outputs: a port that others may read from.
std::vector<MidiPortDevice> InputDevices(MidiPortState& m)
{
    return m.memory ? m.memoryInputs : SequencerPorts(m, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
}

// The destination must have room for MAXPNAMELEN characters. Longer names are cut, and the zero
// fill leaves a terminator in every case.
void CopyDeviceName(CHAR* dest, const std::string& name)
{
    std::memset(dest, 0, MAXPNAMELEN);
    std::memcpy(dest, name.data(), std::min<size_t>(name.size(), MAXPNAMELEN - 1));
}

// Bytes of a short message by its status; 0 for what is no short message.
DWORD ShortMessageLength(BYTE status)
{
    // Data bytes have the top bit clear; a message must begin with a status, as running status is
    // not accepted.
    if (status < 0x80)
        return 0;
    // Program change and channel pressure carry one data byte, the other channel messages two.
    // Thus 0xC5 gives 2 and 0x95 gives 3.
    if (status < 0xF0)
        return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    // System exclusive has no fixed length and goes through midiOutLongMsg instead.
    case 0xF0:
    case 0xF7:
        return 0;
    default:
        return 1;
    }
}

// Keeps the library's code, since the caller just gets the general MMSYSERR_ERROR; ErrorText turns
// the kept code into words.
MMRESULT AlsaFailure(MidiPortState& m, int err)
{
    m.lastAlsaError = err;
    return MMSYSERR_ERROR;
}

void RecordSent(MidiPortState& m, UINT device, const BYTE* bytes, DWORD length)
{
    StvMidiSentMessage message{};
    message.time = timeGetTime();
    message.device = device;
    // A message longer than the record is cut, and the length noted is the cut one.
    message.length = std::min<DWORD>(length, sizeof message.bytes);
    std::memcpy(message.bytes, bytes, message.length);
    m.sent.push_back(message);
}

// Sends one message by the backend in use; the caller holds the mutex and passes at least one
// byte. Short and long messages both end here.
MMRESULT SendBytes(MidiPortState& m, MidiOutHandle& out, const BYTE* bytes, DWORD length)
{
    if (m.memory) {
        RecordSent(m, out.device, bytes, length);
        return MMSYSERR_NOERROR;
    }
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    if (bytes[0] == 0xF0) {
        // The event points at the caller's bytes without copying them. That is enough because the
        // event is sent before this function returns.
        snd_seq_ev_set_sysex(&event, length, const_cast<BYTE*>(bytes));
    } else {
        // Drops whatever an earlier, incomplete message left in the encoder.
        snd_midi_event_reset_encode(out.encoder);
        const long used = snd_midi_event_encode(out.encoder, bytes, long(length), &event);
        if (used < 0)
            return AlsaFailure(m, int(used));
        // The bytes made no complete message, so there is no event to send.
        if (event.type == SND_SEQ_EVENT_NONE)
            return MMSYSERR_INVALPARAM;
    }
    snd_seq_ev_set_source(&event, out.ownPort);
    // Addressed to the subscribers of our port, which is the device MakeOwnPort connected it to.
    snd_seq_ev_set_subs(&event);
    // Sent without a queue, so no timing is applied.
    snd_seq_ev_set_direct(&event);
    const int err = snd_seq_event_output_direct(m.seq, &event);
    return err < 0 ? AlsaFailure(m, err) : MMSYSERR_NOERROR;
}

// Compares the handle as an address and does not read through it, so an unknown or closed handle
// gives null. The caller holds the mutex for as long as it uses the result.
MidiOutHandle* FindOutput(MidiPortState& m, HMIDIOUT handle)
{
    auto* out = reinterpret_cast<MidiOutHandle*>(handle);
    return m.outputs.count(out) ? out : nullptr;
}

MidiInHandle* FindInput(MidiPortState& m, HMIDIIN handle)
{
    auto* in = reinterpret_cast<MidiInHandle*>(handle);
    return m.inputs.count(in) ? in : nullptr;
}

// Marks the header done before the callback runs, so that the procedure finds it free and may
// unprepare it or send it again.
void ReportLongDone(MidiOutHandle& out, LPMIDIHDR header)
{
    header->dwFlags = (header->dwFlags & ~DWORD(MHDR_INQUEUE)) | MHDR_DONE;
    if (out.callback)
        out.callback(reinterpret_cast<HANDLE>(&out), MOM_DONE, out.instance, reinterpret_cast<DWORD_PTR>(header), 0);
}

// Hands one received short message to its input's procedure.
void DeliverInput(MidiInHandle& in, DWORD message)
{
    if (!in.started || !in.callback)
        return;
    // Milliseconds since midiInStart. The unsigned subtraction stays right when the clock wraps
    // between the two readings.
    const DWORD stamp = timeGetTime() - in.startTime;
    in.callback(reinterpret_cast<HANDLE>(&in), MIM_DATA, in.instance, message, stamp);
}

// Reads the sequencer for every open input until told to stop.
void MidiReaderLoop()
{
    MidiPortState& m = Midi();
    std::vector<pollfd> fds;
    {
        // The descriptors are fetched once, as the sequencer stays open; the reader is started
        // only after an input was opened on it.
        std::lock_guard<std::recursive_mutex> lock(m.mutex);
        const int count = snd_seq_poll_descriptors_count(m.seq, POLLIN);
        fds.resize(size_t(count > 0 ? count : 0));
        if (!fds.empty())
            snd_seq_poll_descriptors(m.seq, fds.data(), unsigned(fds.size()), POLLIN);
    }
    while (!m.readerStop.load()) {
        // The wait runs without the mutex, so other MIDI calls go on meanwhile. A timeout or an
        // error leads back to the stop flag.
        if (poll(fds.data(), fds.size(), kMidiReaderPollMs) <= 0)
            continue;
        std::lock_guard<std::recursive_mutex> lock(m.mutex);
        snd_seq_event_t* event = nullptr;
        while (snd_seq_event_input(m.seq, &event) >= 0 && event) {
            // The destination port tells which open input an event belongs to; events for no open
            // input are dropped.
            for (MidiInHandle* in : m.inputs) {
                if (in->ownPort != event->dest.port)
                    continue;
                // Zeroed so that the bytes a shorter message does not fill are 0 in the packed
                // value. The bytes 90 3C 64 (hex) become 0x643C90, status lowest.
                BYTE bytes[16] = {};
                snd_midi_event_reset_decode(in->decoder);
                const long length = snd_midi_event_decode(in->decoder, bytes, sizeof bytes, event);
                // Long input is not asked for: only short messages go on.
                if (length > 0 && length <= 3 && bytes[0] != 0xF0)
                    DeliverInput(*in, DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16);
            }
            event = nullptr;
        }
    }
}

// One thread serves all inputs, so a second open finds it running and returns. The memory backend
// needs none: its input comes from StvMemoryMidiInject on the caller's thread.
void StartReader(MidiPortState& m)
{
    if (m.memory || m.reader.joinable())
        return;
    // Cleared before the thread starts, as closing the last input left it set and a new reader
    // would end at once.
    m.readerStop = false;
    m.reader = std::thread(MidiReaderLoop);
}

MMRESULT ErrorText(MMRESULT error, LPSTR text, UINT size)
{
    if (!text || size == 0)
        return MMSYSERR_INVALPARAM;
    const char* message = "Unknown MIDI error.";
    switch (error) {
    case MMSYSERR_NOERROR:
        message = "No error.";
        break;
    case MMSYSERR_ERROR: {
        // This is the last library error of any device, not necessarily that of the call the
        // caller asks about.
        const int alsa = Midi().lastAlsaError;
        message = alsa ? snd_strerror(alsa) : "Unspecified MIDI error.";
        break;
    }
    case MMSYSERR_BADDEVICEID:
        message = "The MIDI device does not exist.";
        break;
    case MMSYSERR_ALLOCATED:
        message = "The MIDI device is already in use.";
        break;
    case MMSYSERR_INVALHANDLE:
        message = "The MIDI handle is not valid.";
        break;
    case MMSYSERR_NODRIVER:
        message = "There is no MIDI sequencer.";
        break;
    case MMSYSERR_NOMEM:
        message = "Out of memory for the MIDI device.";
        break;
    case MMSYSERR_NOTSUPPORTED:
        message = "The MIDI device cannot do this.";
        break;
    case MMSYSERR_INVALPARAM:
        message = "A MIDI parameter is not valid.";
        break;
    case MIDIERR_UNPREPARED:
        message = "The MIDI header is not prepared.";
        break;
    case MIDIERR_STILLPLAYING:
        message = "The MIDI header is still in use.";
        break;
    case MIDIERR_NOTREADY:
        message = "The MIDI device is busy.";
        break;
    default:
        break;
    }
    // Cuts the text to the caller's size and ends it with a terminator.
    std::snprintf(text, size, "%s", message);
    return MMSYSERR_NOERROR;
}

// Our own sequencer port for an opened device, connected to or from it.
MMRESULT MakeOwnPort(MidiPortState& m, const char* kind, UINT number, unsigned caps, const MidiPortDevice& device,
                     bool output, int* port)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s %u", kind, number);
    // For an output our port is the source, for an input the destination; the callers pass the
    // capabilities that fit.
    const int made = snd_seq_create_simple_port(m.seq, name, caps,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (made < 0)
        return AlsaFailure(m, made);
    const int err = output ? snd_seq_connect_to(m.seq, made, device.client, device.port)
                           : snd_seq_connect_from(m.seq, made, device.client, device.port);
    if (err < 0) {
        // A port that could not be connected is removed and the caller's number left at -1, so the
        // caller has nothing to delete.
        snd_seq_delete_simple_port(m.seq, made);
        return AlsaFailure(m, err);
    }
    *port = made;
    return MMSYSERR_NOERROR;
}

}  // namespace

extern "C" {

UINT WINAPI midiOutGetNumDevs()
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    return UINT(OutputDevices(m).size());
}

MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR deviceId, LPMIDIOUTCAPSA caps, UINT size)
{
    if (!caps || size < sizeof(MIDIOUTCAPSA))
        return MMSYSERR_INVALPARAM;
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    const std::vector<MidiPortDevice> devices = OutputDevices(m);
    // Tells a machine without any device from a wrong index. MIDI_MAPPER is not translated here,
    // unlike in midiOutOpen.
    if (deviceId >= devices.size())
        return devices.empty() ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    CopyDeviceName(caps->szPname, devices[deviceId].name);
    caps->wTechnology = MOD_MIDIPORT;
    // One bit for each of the sixteen channels.
    caps->wChannelMask = 0xFFFF;
    return MMSYSERR_NOERROR;
}

// Opens an output by its index in the current list. The result is null on every failure after the
// first check; on success the handle is entered and stored before the callback hears MOM_OPEN, so
// the procedure can already use it.
MMRESULT WINAPI midiOutOpen(LPHMIDIOUT result, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    if (!result)
        return MMSYSERR_INVALPARAM;
    *result = nullptr;
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    const std::vector<MidiPortDevice> devices = OutputDevices(m);
    if (devices.empty())
        return MMSYSERR_NODRIVER;
    if (deviceId == MIDI_MAPPER)
        deviceId = 0;  // the first device stands for the system's default
    if (deviceId >= devices.size())
        return MMSYSERR_BADDEVICEID;
    auto* out = new MidiOutHandle;
    out->device = deviceId;
    // CALLBACK_FUNCTION is more than one bit, and other callback kinds share bits with it, so the
    // whole value is compared. Other kinds are accepted but get no callback.
    if ((flags & CALLBACK_FUNCTION) == CALLBACK_FUNCTION)
        out->callback = reinterpret_cast<LPMIDICALLBACK>(callback);
    out->instance = instance;
    if (!m.memory) {
        MMRESULT made = MakeOwnPort(m, "Out", UINT(m.outputs.size() + 1), SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                    devices[deviceId], true, &out->ownPort);
        if (made == MMSYSERR_NOERROR && snd_midi_event_new(kMidiEncoderBytes, &out->encoder) < 0)
            made = MMSYSERR_NOMEM;
        // Reached with a port when the encoder could not be made, and without one when the port
        // itself failed; the test below tells which.
        if (made != MMSYSERR_NOERROR) {
            if (out->ownPort >= 0)
                snd_seq_delete_simple_port(m.seq, out->ownPort);
            delete out;
            return made;
        }
        snd_midi_event_no_status(out->encoder, 1);
    }
    m.outputs.insert(out);
    *result = reinterpret_cast<HMIDIOUT>(out);
    if (out->callback)
        out->callback(reinterpret_cast<HANDLE>(out), MOM_OPEN, out->instance, 0, 0);
    return MMSYSERR_NOERROR;
}

// Refused while a long message is still held, since its entry points at this handle; midiOutReset
// or StvMemoryMidiFinishLong releases it first.
MMRESULT WINAPI midiOutClose(HMIDIOUT handle)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    MidiOutHandle* out = FindOutput(m, handle);
    if (!out)
        return MMSYSERR_INVALHANDLE;
    for (const auto& held : m.heldLong)
        if (held.first == out)
            return MIDIERR_STILLPLAYING;
    // Called while the handle is still entered and its memory valid.
    if (out->callback)
        out->callback(reinterpret_cast<HANDLE>(out), MOM_CLOSE, out->instance, 0, 0);
    if (!m.memory) {
        snd_seq_delete_simple_port(m.seq, out->ownPort);
        snd_midi_event_free(out->encoder);
    }
    m.outputs.erase(out);
    delete out;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutReset(HMIDIOUT handle)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    MidiOutHandle* out = FindOutput(m, handle);
    if (!out)
        return MMSYSERR_INVALHANDLE;
    // Held long messages are returned, as a reset returns every buffer.
    for (auto it = m.heldLong.begin(); it != m.heldLong.end();) {
        if (it->first == out) {
            const LPMIDIHDR header = it->second;
            it = m.heldLong.erase(it);
            ReportLongDone(*out, header);
        } else {
            ++it;
        }
    }
    // The memory backend records nothing for a reset, so the list of sent messages holds just what
    // the caller sent.
    if (m.memory)
        return MMSYSERR_NOERROR;
    // Each channel gets All Notes Off (123) and then Reset All Controllers (121). The first
    // failure ends the reset and is returned.
    for (BYTE channel = 0; channel < 16; ++channel) {
        for (BYTE controller : {BYTE(123), BYTE(121)}) {
            const BYTE bytes[3] = {BYTE(0xB0 | channel), controller, 0};
            const MMRESULT sent = SendBytes(m, *out, bytes, 3);
            if (sent != MMSYSERR_NOERROR)
                return sent;
        }
    }
    return MMSYSERR_NOERROR;
}

// Unpacks the message with the status in the lowest byte: 0x643C90 is sent as 90 3C 64 (hex).
// Bytes beyond the length its status calls for are ignored.
MMRESULT WINAPI midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    MidiOutHandle* out = FindOutput(m, handle);
    if (!out)
        return MMSYSERR_INVALHANDLE;
    const BYTE bytes[3] = {BYTE(message), BYTE(message >> 8), BYTE(message >> 16)};
    const DWORD length = ShortMessageLength(bytes[0]);
    if (length == 0)
        return MMSYSERR_INVALPARAM;
    return SendBytes(m, *out, bytes, length);
}

// Only sets flags, as no memory has to be locked; a long message is refused without this mark.
MMRESULT WINAPI midiOutPrepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    if (!FindOutput(m, handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(MIDIHDR) || !header->lpData)
        return MMSYSERR_INVALPARAM;
    header->dwFlags = (header->dwFlags | MHDR_PREPARED) & ~DWORD(MHDR_DONE);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutUnprepareHeader(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    if (!FindOutput(m, handle))
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(MIDIHDR))
        return MMSYSERR_INVALPARAM;
    // The header must stay prepared until its message is reported done.
    if (header->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    header->dwFlags &= ~DWORD(MHDR_PREPARED);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutLongMsg(HMIDIOUT handle, LPMIDIHDR header, UINT size)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    MidiOutHandle* out = FindOutput(m, handle);
    if (!out)
        return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(MIDIHDR) || !header->lpData || header->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (header->dwFlags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    // Sent before the flags change, so a failed send leaves the header prepared and free to be
    // tried again.
    const MMRESULT sent = SendBytes(m, *out, reinterpret_cast<const BYTE*>(header->lpData), header->dwBufferLength);
    if (sent != MMSYSERR_NOERROR)
        return sent;
    header->dwFlags = (header->dwFlags | MHDR_INQUEUE) & ~DWORD(MHDR_DONE);
    // Normally the message is reported done before this call returns, because the bytes are no
    // longer needed. With holding on, the header stays in the queue, as on a slow device, until a
    // finish or a reset.
    if (m.memory && m.holdLongDone)
        m.heldLong.emplace_back(out, header);
    else
        ReportLongDone(*out, header);
    return MMSYSERR_NOERROR;
}

// Not offered by any device here; the handle is still checked, so a wrong one is told apart from a
// missing feature.
MMRESULT WINAPI midiOutCachePatches(HMIDIOUT handle, UINT, LPWORD, UINT)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    return FindOutput(m, handle) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI midiOutCacheDrumPatches(HMIDIOUT handle, UINT, LPWORD, UINT)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    return FindOutput(m, handle) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI midiOutMessage(HMIDIOUT handle, UINT, DWORD_PTR, DWORD_PTR)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    return FindOutput(m, handle) ? MMSYSERR_NOTSUPPORTED : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI midiOutGetErrorTextA(MMRESULT error, LPSTR text, UINT size)
{
    return ErrorText(error, text, size);
}

UINT WINAPI midiInGetNumDevs()
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    return UINT(InputDevices(m).size());
}

MMRESULT WINAPI midiInGetDevCapsA(UINT_PTR deviceId, LPMIDIINCAPSA caps, UINT size)
{
    if (!caps || size < sizeof(MIDIINCAPSA))
        return MMSYSERR_INVALPARAM;
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    const std::vector<MidiPortDevice> devices = InputDevices(m);
    if (deviceId >= devices.size())
        return devices.empty() ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
    std::memset(caps, 0, sizeof *caps);
    CopyDeviceName(caps->szPname, devices[deviceId].name);
    return MMSYSERR_NOERROR;
}

// Opens an input but delivers nothing until midiInStart. There is no default device: MIDI_MAPPER
// fails as an index out of range.
MMRESULT WINAPI midiInOpen(LPHMIDIIN result, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    if (!result)
        return MMSYSERR_INVALPARAM;
    *result = nullptr;
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    const std::vector<MidiPortDevice> devices = InputDevices(m);
    if (devices.empty())
        return MMSYSERR_NODRIVER;
    if (deviceId >= devices.size())
        return MMSYSERR_BADDEVICEID;
    auto* in = new MidiInHandle;
    in->device = deviceId;
    if ((flags & CALLBACK_FUNCTION) == CALLBACK_FUNCTION)
        in->callback = reinterpret_cast<LPMIDICALLBACK>(callback);
    in->instance = instance;
    if (!m.memory) {
        MMRESULT made = MakeOwnPort(m, "In", UINT(m.inputs.size() + 1), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                    devices[deviceId], false, &in->ownPort);
        if (made == MMSYSERR_NOERROR && snd_midi_event_new(kMidiEncoderBytes, &in->decoder) < 0)
            made = MMSYSERR_NOMEM;
        if (made != MMSYSERR_NOERROR) {
            if (in->ownPort >= 0)
                snd_seq_delete_simple_port(m.seq, in->ownPort);
            delete in;
            return made;
        }
        // Makes the decoder write the status byte of every message. With running status it could
        // leave the byte out, and the packed value would begin with data.
        snd_midi_event_no_status(in->decoder, 1);
    }
    m.inputs.insert(in);
    *result = reinterpret_cast<HMIDIIN>(in);
    if (in->callback)
        in->callback(reinterpret_cast<HANDLE>(in), MIM_OPEN, in->instance, 0, 0);
    // Comes after the input is entered, so the reader finds it in its first batch.
    StartReader(m);
    return MMSYSERR_NOERROR;
}

// Closes an input and, with the last one, ends the reader thread. The next midiInOpen can then
// start a new one.
MMRESULT WINAPI midiInClose(HMIDIIN handle)
{
    MidiPortState& m = Midi();
    bool stopReader = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m.mutex);
        MidiInHandle* in = FindInput(m, handle);
        if (!in)
            return MMSYSERR_INVALHANDLE;
        if (in->callback)
            in->callback(reinterpret_cast<HANDLE>(in), MIM_CLOSE, in->instance, 0, 0);
        if (!m.memory) {
            snd_seq_delete_simple_port(m.seq, in->ownPort);
            snd_midi_event_free(in->decoder);
        }
        m.inputs.erase(in);
        delete in;
        // Decided under the mutex, but acted on after it is released.
        stopReader = m.inputs.empty() && m.reader.joinable();
        if (stopReader)
            m.readerStop = true;
    }
    // The reader takes the lock for each batch, so it is joined outside it.
    if (stopReader && m.reader.get_id() != std::this_thread::get_id())
        m.reader.join();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiInStart(HMIDIIN handle)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    MidiInHandle* in = FindInput(m, handle);
    if (!in)
        return MMSYSERR_INVALHANDLE;
    // Starting twice keeps the first start time, so time stamps do not jump back.
    if (!in->started) {
        in->started = true;
        in->startTime = timeGetTime();
    }
    return MMSYSERR_NOERROR;
}

// The sequencer port stays connected; DeliverInput drops what arrives until the next start, which
// counts time from 0 again.
MMRESULT WINAPI midiInStop(HMIDIIN handle)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    MidiInHandle* in = FindInput(m, handle);
    if (!in)
        return MMSYSERR_INVALHANDLE;
    in->started = false;
    return MMSYSERR_NOERROR;
}

// No input buffers are kept that would have to be returned, so a reset is just a stop.
MMRESULT WINAPI midiInReset(HMIDIIN handle)
{
    return midiInStop(handle);
}

MMRESULT WINAPI midiInGetErrorTextA(MMRESULT error, LPSTR text, UINT size)
{
    return ErrorText(error, text, size);
}

// Switches to devices named one per line, or back to the sequencer when both lists are null.
// Handles carry no mark of their backend and the calls go by the current setting, so the choice
// must be made before any device is opened.
void StvUseMemoryMidi(LPCSTR outputNames, LPCSTR inputNames)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    auto split = [](LPCSTR names) {
        std::vector<MidiPortDevice> devices;
        if (!names)
            return devices;
        std::string rest = names;
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            MidiPortDevice device;
            device.name = rest.substr(0, end);
            // Blank lines make no device: "A", a blank line and "B" give two devices, with ids 0
            // and 1.
            if (!device.name.empty())
                devices.push_back(device);
            rest = end == std::string::npos ? "" : rest.substr(end + 1);
        }
        return devices;
    };
    m.memory = outputNames || inputNames;
    m.memoryOutputs = split(outputNames);
    m.memoryInputs = split(inputNames);
    m.sent.clear();
    m.heldLong.clear();
    m.holdLongDone = false;
}

int StvMemoryMidiSentCount()
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    return int(m.sent.size());
}

// Copies the record out, so it stays valid after the list is cleared.
BOOL StvMemoryMidiSent(int index, StvMidiSentMessage* out)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    if (!out || index < 0 || size_t(index) >= m.sent.size())
        return FALSE;
    *out = m.sent[size_t(index)];
    return TRUE;
}

void StvMemoryMidiClearSent()
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    m.sent.clear();
}

// Plays the part of a device sending a short message. Gives FALSE when no started input is open on
// that device; the callback runs before this returns, with the mutex held.
BOOL StvMemoryMidiInject(UINT inputDevice, DWORD message)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    if (!m.memory)
        return FALSE;
    auto it = std::find_if(m.inputs.begin(), m.inputs.end(),
                           [&](MidiInHandle* in) { return in->device == inputDevice && in->started; });
    if (it == m.inputs.end())
        return FALSE;
    DeliverInput(**it, message);
    return TRUE;
}

// Affects later messages only; those already held stay held when this is turned off.
void StvMemoryMidiHoldLongDone(BOOL hold)
{
    MidiPortState& m = Midi();
    std::lock_guard<std::recursive_mutex> lock(m.mutex);
    m.holdLongDone = hold != FALSE;
}

// Reports the oldest held message done, one for each call, and gives FALSE when none is held.
BOOL StvMemoryMidiFinishLong()
{
    MidiPortState& m = Midi();
    std::unique_lock<std::recursive_mutex> lock(m.mutex);
    if (m.heldLong.empty())
        return FALSE;
    const auto [out, header] = m.heldLong.front();
    m.heldLong.pop_front();
    header->dwFlags = (header->dwFlags & ~DWORD(MHDR_INQUEUE)) | MHDR_DONE;
    // Copied while the mutex is held: once it is released another thread may close the handle,
    // which is no longer kept open by the entry just removed.
    const auto callback = out->callback;
    const DWORD_PTR instance = out->instance;
    // As a device reports a message done: from outside the ports' lock, which
    // the procedure's own sends take again after locks of its own.
    lock.unlock();
    if (callback)
        callback(reinterpret_cast<HANDLE>(out), MOM_DONE, instance, reinterpret_cast<DWORD_PTR>(header), 0);
    return TRUE;
}

}  // extern "C"
