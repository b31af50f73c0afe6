#include "velmar/playback/host_playback_events.h"

namespace {

VirtualInstrumentHost* registeredHost = nullptr;

}  // namespace

VirtualInstrumentHost::VirtualInstrumentHost()
{
    SetVirtualInstrumentHost(this);
}

VirtualInstrumentHost::~VirtualInstrumentHost()
{
    if (registeredHost == this)
        registeredHost = nullptr;
}

void SetVirtualInstrumentHost(VirtualInstrumentHost* host)
{
    registeredHost = host;
}

VirtualInstrumentHost* GetVirtualInstrumentHost()
{
    return registeredHost;
}

void HostCheckDocumentChanged()
{
    if (registeredHost)
        registeredHost->CheckDocumentChanged();
}

int32_t HostSyncWithDocument()
{
    return registeredHost ? registeredHost->SyncWithDocument() : 0;
}

void HostOnPlaybackPrepare()
{
    if (registeredHost)
        registeredHost->OnPlaybackPrepare();
}

void HostOnPlaybackStart()
{
    if (registeredHost)
        registeredHost->OnPlaybackStart();
}

int32_t HostOnPlaybackEnd()
{
    return registeredHost ? registeredHost->OnPlaybackEnd() : 0;
}
