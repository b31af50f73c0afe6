#include "velmar/vihost/midi_message.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// One block still queued on an output device.
struct PendingSysex {
    MIDIHDR* header;
    HMIDIOUT device;
    HGLOBAL block;
};

// The pending table. Releases run on the sending thread and sweeps also on
// the device's callback thread, so the table has a lock of its own; it is
// never held across a call into the device, which takes the ports' lock
// (a device reports a finished block from under that lock).
struct PendingSysexTable {
    std::mutex lock;
    PendingSysex entries[kPendingSysexRoom] = {};
    int32_t count = 0;
};

PendingSysexTable& PendingSysexEntries()
{
    static PendingSysexTable table;
    return table;
}

void FreeSysexBlock(HGLOBAL block)
{
    GlobalUnlock(block);
    GlobalFree(block);
}

// Takes the finished entries out of the table; answers the first free index.
int32_t TakeFinishedSysex(PendingSysexTable& table, std::vector<PendingSysex>& finished)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < table.count; ++i) {
        PendingSysex& entry = table.entries[i];
        if (entry.header->dwFlags & MHDR_DONE)
            finished.push_back(entry);
        else
            table.entries[kept++] = entry;
    }
    table.count = kept;
    return kept;
}

void FreeFinishedSysex(const std::vector<PendingSysex>& finished)
{
    for (const PendingSysex& entry : finished) {
        midiOutUnprepareHeader(entry.device, entry.header, sizeof(MIDIHDR));
        FreeSysexBlock(entry.block);
    }
}

// The first `length` bytes (at most four) as a little-endian word; the
// bytes not given count as 0.
int32_t LittleEndianMessageWord(const void* bytes, int32_t length)
{
    uint8_t four[4] = {};
    std::memcpy(four, bytes, size_t(length < 0 ? 0 : (length > 4 ? 4 : length)));
    return int32_t(uint32_t(four[0]) | uint32_t(four[1]) << 8 | uint32_t(four[2]) << 16 | uint32_t(four[3]) << 24);
}

}  // namespace

int32_t MidiMessageLength(uint8_t status)
{
    if (status >= 0x80 && status <= 0xBF)
        return 3;
    if (status >= 0xC0 && status <= 0xDF)
        return 2;
    if (status >= 0xE0 && status <= 0xEF)
        return 3;
    switch (status) {
    case 0xF2:
        return 3;
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 1;
    default:
        return 0;
    }
}

int32_t SweepPendingSysex()
{
    PendingSysexTable& table = PendingSysexEntries();
    std::vector<PendingSysex> finished;
    int32_t firstFree;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        firstFree = TakeFinishedSysex(table, finished);
    }
    FreeFinishedSysex(finished);
    return firstFree;
}

int32_t PendingSysexCount()
{
    PendingSysexTable& table = PendingSysexEntries();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.count;
}

MidiMessage::MidiMessage(int32_t w)
{
    SetWord(w);
}

MidiMessage::MidiMessage(int32_t status, int32_t data1, int32_t data2, int32_t t)
{
    SetWord((status & 0xFF) | (data1 & 0xFF) << 8 | (data2 & 0xFF) << 16);
    // After the word, whose setting starts the message afresh.
    time = t;
}

MidiMessage::MidiMessage(MIDIHDR* h)
{
    SetHeader(h);
}

MidiMessage::MidiMessage(const void* bytes, int32_t length)
{
    SetBytes(bytes, length);
}

MidiMessage::MidiMessage(const MidiMessage& other)
{
    Assign(other);
}

MidiMessage& MidiMessage::operator=(const MidiMessage& other)
{
    Assign(other);
    return *this;
}

MidiMessage::~MidiMessage()
{
    Release();
}

void MidiMessage::Reset()
{
    ownsBlock = 0;
    word = 0;
    header = nullptr;
    block = nullptr;
    time = 0;
    lastWord = -1;
    device = nullptr;
}

void MidiMessage::Release()
{
    if (ownsBlock && block) {
        const DWORD flags = header ? header->dwFlags : 0;
        if ((flags & MHDR_PREPARED) && !(flags & MHDR_DONE)) {
            // Still queued on its device: the sweep frees it when it is done.
            PendingSysexTable& table = PendingSysexEntries();
            std::vector<PendingSysex> finished;
            {
                std::lock_guard<std::mutex> guard(table.lock);
                const int32_t at = TakeFinishedSysex(table, finished);
                if (at < kPendingSysexRoom) {
                    table.entries[at] = PendingSysex{header, device, block};
                    ++table.count;
                }
                // A full table drops the reference.
            }
            FreeFinishedSysex(finished);
        } else {
            FreeSysexBlock(block);
        }
    }
    Reset();
}

void MidiMessage::SetWord(int32_t w)
{
    Release();
    const uint32_t u = uint32_t(w);
    if ((u & 0xF0) == 0x90 && ((u >> 16) & 0xFF) == 0)
        w = int32_t((u & 0xFF00) | 0x80 | (u & 0x0F) | 0x400000);
    word = w;
}

void MidiMessage::SetHeader(MIDIHDR* h)
{
    Release();
    header = h;
    word = kMidiMessageOutsideHeader;
}

void MidiMessage::SetBytes(const void* bytes, int32_t length)
{
    if (!bytes || length <= 0) {
        SetWord(0);
        return;
    }
    if (length <= 3) {
        // Only the bytes given are read.
        SetWord(LittleEndianMessageWord(bytes, length));
        return;
    }
    Release();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(MIDIHDR) + size_t(length));
    if (!h)
        return;
    uint8_t* at = static_cast<uint8_t*>(GlobalLock(h));
    if (!at) {
        GlobalFree(h);
        return;
    }
    MIDIHDR* made = reinterpret_cast<MIDIHDR*>(at);
    std::memset(made, 0, sizeof(MIDIHDR));
    made->lpData = reinterpret_cast<LPSTR>(at + sizeof(MIDIHDR));
    made->dwBufferLength = DWORD(length);
    made->dwBytesRecorded = DWORD(length);
    std::memcpy(at + sizeof(MIDIHDR), bytes, size_t(length));
    header = made;
    block = h;
    ownsBlock = 1;
    word = kMidiMessageOwnedBlock;
}

void MidiMessage::Assign(const MidiMessage& other)
{
    if (&other == this)
        return;
    Release();
    word = other.word;
    if (other.header && other.header->lpData)
        SetBytes(other.header->lpData, int32_t(other.header->dwBufferLength));
    time = other.time;
}

const uint8_t* MidiMessage::Bytes() const
{
    if (header)
        return reinterpret_cast<const uint8_t*>(header->lpData);
    return reinterpret_cast<const uint8_t*>(&word);
}

int32_t MidiMessage::Word() const
{
    const uint8_t* bytes = Bytes();
    if (!bytes)
        return 0;
    return LittleEndianMessageWord(bytes, header ? Length() : 4);
}

int32_t MidiMessage::Length() const
{
    if (header)
        return int32_t(header->dwBytesRecorded ? header->dwBytesRecorded : header->dwBufferLength);
    return MidiMessageLength(uint8_t(word & 0xFF));
}
