// MIDIPACKET: the 20-byte packet that crosses the MIDI driver: the host hands
// packets in, the driver's timer sends them out to its sub-drivers, received
// MIDI is stored as packets for the host to read. The host and the driver
// both use this one declaration.
#pragma once

#include <cstddef>
#include <cstdint>

// Status bytes (the host's packet dump prints these names).
enum : uint8_t {
    MIDI_KEYOFF = 0x80,
    MIDI_KEYON = 0x90,
    MIDI_AFTERTOUCH = 0xA0,
    MIDI_CONTROLLER = 0xB0,
    MIDI_PATCH_CHANGE = 0xC0,
    MIDI_PRESSURE = 0xD0,
    MIDI_PITCHWHEEL = 0xE0,
    MIDI_SYSEX = 0xF0,
    MIDI_MTC = 0xF1,
    MIDI_SONGPOS = 0xF2,
    MIDI_SONGSEL = 0xF3,
    MIDI_TUNEREQ = 0xF6,
    MIDI_EOX = 0xF7,
    MIDI_CLOCK = 0xF8,
    MIDI_START = 0xFA,
    MIDI_CONTINUE = 0xFB,
    MIDI_STOP = 0xFC,
    MIDI_ACTIVESENSE = 0xFE,
    MIDI_METAEVENT = 0xFF,
};

// Bits of MIDIPACKET::flags.
enum : uint16_t {
    kMidiPacketKeepLastEtime = 0x0001,  // draining it does not move the queue's last position
    kMidiPacketMarker = 0x0002,         // with the status-0xFF marker forms
    kMidiPacketControlKindMask = 0x3000,
    kMidiPacketMarkStamp = 0x1000,
    kMidiPacketPassStamp = 0x2000,
};

// Every channel of every port.
constexpr uint16_t kMidiAllChannels = 0xFFFF;
// The time of a packet that is to go out at once, whatever the clock says.
constexpr int32_t kMidiTimeAtOnce = int32_t(0x80000000u);

#pragma pack(push, 1)
struct MIDIPACKET {
    uint16_t flags;
    int32_t time;          // due time (output) or arrival time (input), in the driver's time base
    int32_t etime;         // the host's position of the event, carried through
    uint16_t virtChannel;  // port base plus channel 0-15; 0xFFFF every channel
    uint8_t dataBytes;     // 0, 1 or 2; 0 with status 0 marks a control packet
    uint8_t status;        // for channel messages only the high nibble counts
    uint8_t data[6];       // data[0..1] the MIDI data; data[2..5] a 32-bit little-endian value
};
#pragma pack(pop)

static_assert(sizeof(MIDIPACKET) == 20, "MIDIPACKET is a 20-byte record shared by host and driver");
static_assert(offsetof(MIDIPACKET, time) == 2 && offsetof(MIDIPACKET, etime) == 6);
static_assert(offsetof(MIDIPACKET, virtChannel) == 10 && offsetof(MIDIPACKET, dataBytes) == 12);
static_assert(offsetof(MIDIPACKET, status) == 13 && offsetof(MIDIPACKET, data) == 14);

// The 32-bit value of data[2..5].
inline int32_t MidiPacketValue(const MIDIPACKET& packet)
{
    return int32_t(uint32_t(packet.data[2]) | uint32_t(packet.data[3]) << 8 | uint32_t(packet.data[4]) << 16 |
                   uint32_t(packet.data[5]) << 24);
}

inline void SetMidiPacketValue(MIDIPACKET& packet, int32_t value)
{
    for (int k = 0; k < 4; ++k)
        packet.data[2 + k] = uint8_t(uint32_t(value) >> (8 * k));
}

// The record of one configured output port, filled by StvGetMIDIDeviceInfo.
#pragma pack(push, 1)
struct MIDIDEVICEINFO {
    char portName[1024];
    int16_t baseChannel;
    int16_t filled;  // -1 when the record was filled, else 0
    int32_t reserved;
    char manufacturerName[1024];
    char modelName[1024];
    char reservedPath[260];
};
#pragma pack(pop)
static_assert(sizeof(MIDIDEVICEINFO) == 3340, "MIDIDEVICEINFO is the caller's 3340-byte record");
static_assert(offsetof(MIDIDEVICEINFO, baseChannel) == 1024 && offsetof(MIDIDEVICEINFO, manufacturerName) == 1032);
static_assert(offsetof(MIDIDEVICEINFO, reservedPath) == 3080);
