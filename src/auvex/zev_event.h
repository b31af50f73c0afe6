// The audio library's MIDI events: one object per event of a track, the
// ZevEvent family, each with its time in ticks and the track (output) it
// came from, and each with a compact byte record of its own (read and
// written through the chunk layer's numbers, in the record's byte order, for
// the version of the file holding it). These are the library's own events,
// in zaLib, apart from the program's playback events of the same names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zaLib {

class ChunkFile;

enum ZevEventType : int32_t {
    kZevNote = 0,
    kZevKeyPressure = 1,
    kZevController = 2,
    kZevProgramChange = 3,
    kZevChannelPressure = 4,
    kZevPitchBend = 5,
    kZevSysEx = 6,
    kZevTempo = 7,
    kZevMeasure = 8,
    kZevEndOfTrack = 253,
    kZevText = 254,
    kZevIgnored = 255,
};

constexpr int32_t kZevNoOutput = 255;
// A program change without a bank or a bank slot.
constexpr int32_t kZevNone = 255;

class ZevEvent {
public:
    explicit ZevEvent(int32_t type = kZevIgnored, int32_t time = 0) : type(type), time(time) {}
    virtual ~ZevEvent() = default;

    // A new event of the same class with equal fields.
    virtual std::unique_ptr<ZevEvent> Clone() const;
    // The time as a packed number (added to the time already set), then the
    // output index; in version 7 files an index of 32 or more is kept 111
    // lower.
    virtual void Read(ChunkFile& record, int32_t version);
    virtual void Write(ChunkFile& record, int32_t version) const;

    int32_t type;
    int32_t time;  // ticks
    int32_t outputIndex = kZevNoOutput;
};

class DurationEvent : public ZevEvent {
public:
    using ZevEvent::ZevEvent;
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;
    // Duration up to time t; 0 for t = 0.
    virtual void SetEndTime(int32_t t);

    int32_t duration = 0;
};

// A note-off is a note of velocity 0.
class NoteEvent : public DurationEvent {
public:
    NoteEvent(int32_t time = 0, int32_t channel = 0, int32_t key = 0, int32_t velocity = 0, int32_t releaseVelocity = 0)
        : DurationEvent(kZevNote, time), channel(channel), key(key), velocity(velocity), releaseVelocity(releaseVelocity)
    {
    }
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;

    int32_t channel;
    int32_t key;
    int32_t velocity;
    int32_t releaseVelocity;
};

class ControllerEvent : public DurationEvent {
public:
    ControllerEvent(int32_t time = 0, int32_t channel = 0, int32_t controller = 0, int32_t value = 0)
        : DurationEvent(kZevController, time), channel(channel), controller(controller), value(value)
    {
    }
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;

    int32_t channel;
    int32_t controller;
    int32_t value;
};

// Key pressure, channel pressure (data 2 = 255) and pitch bend (data 1 the
// low, data 2 the high seven bits).
class StatusEvent : public ZevEvent {
public:
    StatusEvent(int32_t type = kZevKeyPressure, int32_t time = 0, int32_t channel = 0, int32_t data1 = 0,
                int32_t data2 = 0)
        : ZevEvent(type, time), channel(channel), data1(data1), data2(data2)
    {
    }
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;

    int32_t channel;
    int32_t data1;
    int32_t data2;
};

// data 1 is the program; the bank slot is not kept in the record.
class ProgramChangeEvent : public StatusEvent {
public:
    ProgramChangeEvent(int32_t time = 0, int32_t channel = 0, int32_t program = 0, int32_t bank = kZevNone,
                       int32_t slot = kZevNone)
        : StatusEvent(kZevProgramChange, time, channel, program, 0), bank(bank), slot(slot)
    {
    }
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;
    int32_t Program() const { return data1; }

    int32_t bank;
    int32_t slot;
};

// Ticks per second at the track's resolution.
class TempoEvent : public ZevEvent {
public:
    explicit TempoEvent(int32_t time = 0, float tempo = 0.0f) : ZevEvent(kZevTempo, time), tempo(tempo) {}
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;

    float tempo;
    // The file's own microseconds a quarter note, kept beside the rounded
    // rate so that offline renders time events exactly; 0 when the event
    // came from elsewhere (its rate is then all there is). Not stored in the
    // event's record.
    uint32_t quarterMicroseconds = 0;
};

class MeasureEvent : public ZevEvent {
public:
    // A repeated length of -1 takes the measure length.
    MeasureEvent(int32_t time = 0, int32_t measureLength = 0, int32_t second = 0, int32_t clicksPerMeasure = 0,
                 int32_t clickLength = 0, int32_t fourth = 0, int32_t repeatedLength = -1, int32_t last = 0);
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;

    int32_t measureLength;
    int32_t second;
    int32_t clicksPerMeasure;
    int32_t clickLength;
    int32_t fourth;
    int32_t repeatedLength;
    int32_t last;
};

class TextEvent : public ZevEvent {
public:
    TextEvent(int32_t time = 0, int32_t metaType = 1, std::string text = {})
        : ZevEvent(kZevText, time), metaType(metaType), text(std::move(text))
    {
    }
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;

    int32_t metaType;  // 1-9
    std::string text;
};

// The bytes include the leading 0xF0.
class SysExEvent : public ZevEvent {
public:
    SysExEvent(int32_t time = 0, std::vector<uint8_t> data = {})
        : ZevEvent(kZevSysEx, time), data(std::move(data))
    {
    }
    std::unique_ptr<ZevEvent> Clone() const override;
    void Read(ChunkFile& record, int32_t version) override;
    void Write(ChunkFile& record, int32_t version) const override;
    int32_t Length() const { return int32_t(data.size()); }

    std::vector<uint8_t> data;
};

}  // namespace zaLib
