// What the instrument list window hears of the model's changes. The window
// registers itself while it exists; the model tells nobody when it is not
// there. An entry of -1 means the whole row.
#pragma once

#include <cstdint>

class InstrumentListListener {
public:
    virtual ~InstrumentListListener() = default;

    virtual void Reload() {}
    virtual void OnRowChannelChanged(int16_t /*row*/, int16_t /*entry*/) {}
    virtual void OnChannelsChanged() {}
    virtual void OnRowPatchChanged(int16_t /*row*/, int16_t /*entry*/) {}
    virtual void OnPatchesChanged() {}
    virtual void OnRowControllerChanged(int16_t /*row*/, int16_t /*entry*/, int16_t /*controller*/) {}
    virtual void OnRowMuteChanged(int16_t /*row*/, int16_t /*entry*/) {}
    virtual void OnRowSoloChanged(int16_t /*row*/, int16_t /*entry*/) {}
    virtual void OnRowRecordChannelChanged(int16_t /*row*/, int16_t /*entry*/) {}
    virtual void OnRowInstrumentChanged(int16_t /*row*/, int16_t /*entry*/) {}
    virtual void OnRowPatchKindChanged(int16_t /*row*/, int16_t /*entry*/) {}
    virtual void OnRecordModeChanged() {}
};

// Null while no instrument list window exists.
InstrumentListListener* GetInstrumentListListener();
void SetInstrumentListListener(InstrumentListListener* listener);
