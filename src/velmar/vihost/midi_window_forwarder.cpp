/*
 * Carries MIDI messages to a window as MM_MIM_DATA or MM_MIM_LONGDATA and turns them back into a
 * MidiMessage on the receiving side. Up to three bytes travel inside the LPARAM together with a
 * flag. Longer data is copied behind a header in the one block the forwarder owns, and only its
 * address travels, so the forwarder must outlive the handling of the message.
 */
#include "velmar/vihost/midi_window_forwarder.h"

#include <cstring>

namespace {

constexpr uint32_t kForwardFlagBit = 1u << 24;

}  // namespace

MidiWindowForwarder::MidiWindowForwarder(HWND window, bool sync)
    : target(window), block(GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, kMidiForwardBlockBytes)),
      synchronous(sync)
{
}

MidiWindowForwarder::~MidiWindowForwarder()
{
    if (block)
        GlobalFree(block);
}

bool MidiWindowForwarder::Forward(const MidiMessage& message, bool flag)
{
    const int32_t length = message.Length();
    if (length <= 0)
        return false;
    if (length <= 3) {
        // The flag sits just above the three message bytes: 90 3C 64 with the flag set gives
        // 0x01643C90.
        const uint32_t bytes = (uint32_t(message.Word()) & 0xFFFFFFu) | (flag ? kForwardFlagBit : 0u);
        return PostMessageA(target, MM_MIM_DATA, 0, LPARAM(bytes)) != FALSE;
    }
    // The header takes the front of the block, so the data has only the rest.
    if (!block || size_t(length) > kMidiForwardBlockBytes - sizeof(MIDIHDR) || !message.Bytes())
        return false;
    uint8_t* at = static_cast<uint8_t*>(GlobalLock(block));
    if (!at)
        return false;
    MIDIHDR* header = reinterpret_cast<MIDIHDR*>(at);
    std::memset(header, 0, sizeof(MIDIHDR));
    header->lpData = reinterpret_cast<LPSTR>(at + sizeof(MIDIHDR));
    header->dwBufferLength = DWORD(length);
    header->dwBytesRecorded = DWORD(length);
    header->dwFlags = MHDR_DONE;
    std::memcpy(at + sizeof(MIDIHDR), message.Bytes(), size_t(length));
    const LPARAM address = reinterpret_cast<LPARAM>(header);
    bool handed;
    if (synchronous) {
        // Returns after the window has handled the message; its answer is not looked at.
        SendMessageA(target, MM_MIM_LONGDATA, 0, address);
        handed = true;
    } else {
        handed = PostMessageA(target, MM_MIM_LONGDATA, 0, address) != FALSE;
    }
    // Locked only while it is filled; the block is never reallocated, so
    // the address handed out stays good.
    GlobalUnlock(block);
    return handed;
}

bool DecodeMidiWindowMessage(UINT message, WPARAM, LPARAM lParam, MidiMessage& out, bool* flag)
{
    if (message == MM_MIM_DATA) {
        const uint32_t bytes = uint32_t(lParam);
        out.SetWord(int32_t(bytes & 0xFFFFFFu));
        if (flag)
            *flag = (bytes & kForwardFlagBit) != 0;
        return true;
    }
    if (message == MM_MIM_LONGDATA) {
        const MIDIHDR* header = reinterpret_cast<const MIDIHDR*>(lParam);
        if (!header || !header->lpData)
            return false;
        const DWORD length = header->dwBytesRecorded ? header->dwBytesRecorded : header->dwBufferLength;
        // SetBytes copies the data, so the result does not depend on the sender's block.
        out.SetBytes(header->lpData, int32_t(length));
        if (flag)
            *flag = false;
        return true;
    }
    return false;
}
