// MidiWindowForwarder: hands MIDI messages to a window as a MIDI input
// device would: a short message posted as MM_MIM_DATA with its bytes in the
// second parameter, a longer one copied behind a MIDI header into the
// forwarder's own block and the header's address posted (or sent, with the
// synchronous switch on) as MM_MIM_LONGDATA. `DecodeMidiWindowMessage`
// turns such a window message back into a message. The engine does not use
// it.
#pragma once

#include <cstdint>

#include "velmar/vihost/midi_message.h"
#include "win32/windows.h"

// Bytes of the forwarder's block: the header and the longest message it
// passes.
constexpr size_t kMidiForwardBlockBytes = 64 * 1024;

class MidiWindowForwarder {
public:
    MidiWindowForwarder(HWND target, bool synchronous);
    ~MidiWindowForwarder();
    MidiWindowForwarder(const MidiWindowForwarder&) = delete;
    MidiWindowForwarder& operator=(const MidiWindowForwarder&) = delete;

    // A short message goes out with bit 24 set when `flag` is; a longer one
    // through the block. False for an empty message, one longer than the
    // block holds, no block or a post that fails. The block is reused by the
    // next long message, so a window handles one before the next is sent.
    bool Forward(const MidiMessage& message, bool flag);
    void SetSynchronous(bool on) { synchronous = on; }
    HWND GetTarget() const { return target; }

private:
    HWND target;
    HGLOBAL block = nullptr;
    bool synchronous;
};

// Turns MM_MIM_DATA or MM_MIM_LONGDATA back into a message (a long one
// copied) and the flag; false for any other window message or a null header.
bool DecodeMidiWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, MidiMessage& out, bool* flag);
