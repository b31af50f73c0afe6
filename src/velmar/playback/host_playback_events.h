// The virtual-instrument host as playback and the editing tools reach it:
// one program-wide host that registers itself, and the five events they
// send it. Every event does nothing (answers 0) while no host is
// registered, so playback runs without one. UI thread only.
#pragma once

#include <cstdint>

// What the host hears from playback and the tools.
class PlaybackEventListener {
public:
    virtual ~PlaybackEventListener() = default;
    // The document may have changed since the host last looked.
    virtual void CheckDocumentChanged() = 0;
    // Brings the host's instruments in line with the document.
    virtual int32_t SyncWithDocument() = 0;
    virtual void OnPlaybackPrepare() = 0;
    virtual void OnPlaybackStart() = 0;
    // The answer becomes the play command's result.
    virtual int32_t OnPlaybackEnd() = 0;
};

// The host object: constructing one registers it; destroying the
// registered one unregisters it, so no event reaches a host that is gone.
class VirtualInstrumentHost : public PlaybackEventListener {
public:
    ~VirtualInstrumentHost() override;
    VirtualInstrumentHost(const VirtualInstrumentHost&) = delete;
    VirtualInstrumentHost& operator=(const VirtualInstrumentHost&) = delete;

protected:
    VirtualInstrumentHost();
};

void SetVirtualInstrumentHost(VirtualInstrumentHost* host);
VirtualInstrumentHost* GetVirtualInstrumentHost();

void HostCheckDocumentChanged();
// 0 without a host.
int32_t HostSyncWithDocument();
void HostOnPlaybackPrepare();
void HostOnPlaybackStart();
// 0 without a host.
int32_t HostOnPlaybackEnd();
