#include "stvmidi/host_callbacks.h"

#include <mutex>

#include "win32/winbase.h"

namespace stvmidi {

namespace {

// One callback: its name and the address found on its first use (null when
// the program does not export it; it is not looked for again).
template <typename Function>
class HostCallback {
public:
    explicit HostCallback(const char* name) : name(name) {}

    Function Get()
    {
        std::call_once(resolved, [this] {
            // Through void (*)(), the one function type any other converts from quietly.
            address = reinterpret_cast<Function>(
                reinterpret_cast<void (*)()>(GetProcAddress(FindHostModule(), name)));
        });
        return address;
    }

private:
    const char* name;
    std::once_flag resolved;
    Function address = nullptr;
};

// The host answers whether its last transmit went through; the tick does
// not need the answer.
using PlacePacketsFunction = bool (*)();
using ApproveXmitFunction = bool (*)(const MIDIPACKET*);
using StartMovieFunction = void (*)(int32_t, int32_t);
using MovieSyncTimeFunction = int32_t (*)(int32_t);
using OfflineTimeFunction = bool (*)(int32_t*);
// The host rewrites the packet in place; its answer is not used.
using EchoPacketFunction = int (*)(MIDIPACKET*);
// The names into the buffer, each ended by a NUL, an empty name after the
// last; the number of names written.
using VstNamesFunction = int32_t (*)(char*, int32_t);
using VstPortFunction = bool (*)(int32_t, const char*);
using TellFunction = bool (*)(const char*);

HostCallback<PlacePacketsFunction> g_placePackets("QMCB_PlacePacketsOnMIDIQueue");
HostCallback<ApproveXmitFunction> g_approveXmit("QMCB_ApproveXmitToMididrvr");
HostCallback<StartMovieFunction> g_startMovie("QMCB_StartMovie");
HostCallback<MovieSyncTimeFunction> g_movieSyncTime("QMCB_GetStvTimeMIDIForMovieSync");
HostCallback<OfflineTimeFunction> g_offlineTime("QMCB_GetStvTimeMIDIForOffline");
HostCallback<EchoPacketFunction> g_echoPacket("QMCB_GetEchoPacket");
HostCallback<VstNamesFunction> g_vstNames("QMCB_GetVstInstrumentNames");
HostCallback<VstPortFunction> g_vstPort("QMCB_SetVstPortInstrument");
HostCallback<TellFunction> g_tell("QMCB_TellOnceStarted");

constexpr int32_t kVstNamesBytes = 16384;

}  // namespace

HMODULE FindHostModule()
{
    // The running program's own module: the one that loaded the driver.
    static const HMODULE host = GetModuleHandleA(nullptr);
    return host;
}

void HostPlacePacketsOnMidiQueue()
{
    if (PlacePacketsFunction place = g_placePackets.Get())
        place();
}

bool HostApproveXmit(const MIDIPACKET* packet)
{
    ApproveXmitFunction approve = g_approveXmit.Get();
    return approve && approve(packet);
}

void HostStartMovie(int32_t rate, int32_t time)
{
    if (StartMovieFunction start = g_startMovie.Get())
        start(rate, time);
}

int32_t HostTimeForMovieSync(int32_t time)
{
    MovieSyncTimeFunction movieTime = g_movieSyncTime.Get();
    return movieTime ? movieTime(time) : time;
}

bool HostTimeForOffline(int32_t* time)
{
    OfflineTimeFunction offline = g_offlineTime.Get();
    if (!offline) {
        if (time)
            *time = 0;
        return false;
    }
    return offline(time);
}

void HostGetEchoPacket(MIDIPACKET* packet)
{
    if (EchoPacketFunction echo = g_echoPacket.Get())
        echo(packet);
}

std::vector<std::string> HostVstInstrumentNames()
{
    std::vector<std::string> names;
    VstNamesFunction list = g_vstNames.Get();
    if (!list)
        return names;
    std::vector<char> buffer(size_t(kVstNamesBytes), '\0');
    const int32_t count = list(buffer.data(), kVstNamesBytes - 1);
    // The buffer ends in a NUL whatever the program wrote.
    const char* at = buffer.data();
    const char* end = buffer.data() + buffer.size() - 1;
    for (int32_t k = 0; k < count && at < end && *at; ++k) {
        const std::string name(at);
        names.push_back(name);
        at += name.size() + 1;
    }
    return names;
}

bool HostSetVstPortInstrument(int32_t synthPort, const std::string& name)
{
    VstPortFunction set = g_vstPort.Get();
    return set && set(synthPort, name.c_str());
}

bool HostTellOnceStarted(const std::string& text)
{
    TellFunction tell = g_tell.Get();
    return tell && tell(text.c_str());
}

}  // namespace stvmidi
