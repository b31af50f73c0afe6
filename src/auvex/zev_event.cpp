/*
 * Converts the events of the ZevEvent family to byte records and back, and copies an event through
 * a base pointer. A derived Read or Write runs its base class's first and then handles its own
 * bytes, except that text and system exclusive records put a length in front. The record names
 * neither the event's type nor its fields, so the caller must build the right class before Read,
 * and each Write must keep the order and widths of its Read. The version changes some of those
 * widths, so both sides need the same one.
 */
#include "auvex/zev_event.h"

#include <algorithm>
#include <cmath>

#include "zalib/chunk_file.h"

namespace zaLib {

namespace {

// Version 7 records keep output indices of 32 and above this much lower.
constexpr int32_t kVersion7IndexShift = 111;
constexpr int32_t kVersion7 = 7;
// Tested against the stored byte when reading and the event's own index when writing. No output,
// 255, is written as 144 in version 7 and read back as 144 + 111 = 255.
constexpr int32_t kFirstShiftedIndex = 32;
// From version 6 the tempo is kept as ticks per minute in 32 bits.
constexpr int32_t kMinuteTempoVersion = 6;
constexpr float kSecondsPerMinute = 60.0f;
// From version 2 the measure's fourth value is 32 bits.
constexpr int32_t kLongFourthVersion = 2;
// Text and data longer than a 16-bit length are cut there.
constexpr size_t kMaxRecordBytes = 0xFFFF;

uint8_t ReadByte(ChunkFile& record)
{
    // Starts at 0 so that a read which stores nothing gives 0.
    uint8_t b = 0;
    record.Read(&b, 1);
    return b;
}

void WriteByte(ChunkFile& record, int32_t value)
{
    const uint8_t b = uint8_t(value);
    record.Write(&b, 1);
}

// Event is deduced from the static type of *this, so a class without its own Clone would be copied
// as its base and lose its added fields.
template <typename Event>
std::unique_ptr<ZevEvent> Copy(const Event& event)
{
    return std::make_unique<Event>(event);
}

}  // namespace

std::unique_ptr<ZevEvent> ZevEvent::Clone() const
{
    return Copy(*this);
}

// The starting time must be set before the call: with 480 set and 240 read the event lands at 720.
// A second Read into the same object would add again.
void ZevEvent::Read(ChunkFile& record, int32_t version)
{
    // Held at the largest time rather than wrapping round.
    time = int32_t(std::clamp<int64_t>(int64_t(time) + record.ReadVarLen(), INT32_MIN, INT32_MAX));
    outputIndex = ReadByte(record);
    if (version == kVersion7 && outputIndex >= kFirstShiftedIndex)
        outputIndex += kVersion7IndexShift;
}

void ZevEvent::Write(ChunkFile& record, int32_t version) const
{
    // The time goes out as it stands; a caller that wants the distance from an earlier event must
    // have put that in the field.
    record.WriteVarLen(uint32_t(time));
    int32_t index = outputIndex;
    // The shift is applied to the written byte only; the event keeps its
    // index, so writing it twice writes the same record.
    if (version == kVersion7 && index >= kFirstShiftedIndex)
        index -= kVersion7IndexShift;
    WriteByte(record, index);
}

std::unique_ptr<ZevEvent> DurationEvent::Clone() const
{
    return Copy(*this);
}

void DurationEvent::Read(ChunkFile& record, int32_t version)
{
    ZevEvent::Read(record, version);
    duration = int32_t(record.ReadVarLen());
}

void DurationEvent::Write(ChunkFile& record, int32_t version) const
{
    ZevEvent::Write(record, version);
    record.WriteVarLen(uint32_t(duration));
}

void DurationEvent::SetEndTime(int32_t t)
{
    // The start must be final by now, as the duration does not follow later changes of time. A
    // start of 480 ended at 720 gives 240.
    duration = t == 0 ? 0 : t - time;
}

std::unique_ptr<ZevEvent> NoteEvent::Clone() const
{
    return Copy(*this);
}

void NoteEvent::Read(ChunkFile& record, int32_t version)
{
    DurationEvent::Read(record, version);
    channel = ReadByte(record);
    key = ReadByte(record);
    velocity = ReadByte(record);
    releaseVelocity = ReadByte(record);
}

void NoteEvent::Write(ChunkFile& record, int32_t version) const
{
    DurationEvent::Write(record, version);
    WriteByte(record, channel);
    WriteByte(record, key);
    WriteByte(record, velocity);
    WriteByte(record, releaseVelocity);
}

std::unique_ptr<ZevEvent> ControllerEvent::Clone() const
{
    return Copy(*this);
}

void ControllerEvent::Read(ChunkFile& record, int32_t version)
{
    DurationEvent::Read(record, version);
    channel = ReadByte(record);
    controller = ReadByte(record);
    value = ReadByte(record);
}

void ControllerEvent::Write(ChunkFile& record, int32_t version) const
{
    DurationEvent::Write(record, version);
    WriteByte(record, channel);
    WriteByte(record, controller);
    WriteByte(record, value);
}

std::unique_ptr<ZevEvent> StatusEvent::Clone() const
{
    return Copy(*this);
}

// The type is left as constructed. Key pressure, channel pressure and pitch bend share this class,
// so the caller must pass the right one to the constructor.
void StatusEvent::Read(ChunkFile& record, int32_t version)
{
    ZevEvent::Read(record, version);
    channel = ReadByte(record);
    data1 = ReadByte(record);
    data2 = ReadByte(record);
}

void StatusEvent::Write(ChunkFile& record, int32_t version) const
{
    ZevEvent::Write(record, version);
    WriteByte(record, channel);
    WriteByte(record, data1);
    WriteByte(record, data2);
}

std::unique_ptr<ZevEvent> ProgramChangeEvent::Clone() const
{
    return Copy(*this);
}

// Bank and slot keep what the constructor gave them; the record has only the channel and the two
// data bytes.
void ProgramChangeEvent::Read(ChunkFile& record, int32_t version)
{
    StatusEvent::Read(record, version);
}

void ProgramChangeEvent::Write(ChunkFile& record, int32_t version) const
{
    StatusEvent::Write(record, version);
}

std::unique_ptr<ZevEvent> TempoEvent::Clone() const
{
    return Copy(*this);
}

// A stored 57630 reads as 960.5 from version 6 on; older records hold whole ticks per second.
// quarterMicroseconds is left untouched.
void TempoEvent::Read(ChunkFile& record, int32_t version)
{
    ZevEvent::Read(record, version);
    if (version < kMinuteTempoVersion)
        tempo = float(record.ReadWord());
    else
        tempo = float(record.ReadDword()) / kSecondsPerMinute;
}

void TempoEvent::Write(ChunkFile& record, int32_t version) const
{
    ZevEvent::Write(record, version);
    // Cuts the fraction, so 960.5 is kept as 960.
    if (version < kMinuteTempoVersion)
        record.WriteWord(uint16_t(tempo));
    else
        record.WriteDword(int32_t(std::lround(tempo * kSecondsPerMinute)));
}

MeasureEvent::MeasureEvent(int32_t time, int32_t measureLength, int32_t second, int32_t clicksPerMeasure,
                           int32_t clickLength, int32_t fourth, int32_t repeatedLength, int32_t last)
    : ZevEvent(kZevMeasure, time),
      measureLength(measureLength),
      second(second),
      clicksPerMeasure(clicksPerMeasure),
      clickLength(clickLength),
      fourth(fourth),
      repeatedLength(repeatedLength == -1 ? measureLength : repeatedLength),
      last(last)
{
}

std::unique_ptr<ZevEvent> MeasureEvent::Clone() const
{
    return Copy(*this);
}

void MeasureEvent::Read(ChunkFile& record, int32_t version)
{
    ZevEvent::Read(record, version);
    // The repeated length is not stored, so it falls back to the measure length even if the
    // written event had another. The last field keeps its constructed value.
    measureLength = repeatedLength = record.ReadWord();
    second = ReadByte(record);
    clicksPerMeasure = ReadByte(record);
    clickLength = record.ReadWord();
    fourth = version < kLongFourthVersion ? int32_t(record.ReadWord()) : record.ReadDword();
}

void MeasureEvent::Write(ChunkFile& record, int32_t version) const
{
    ZevEvent::Write(record, version);
    record.WriteWord(uint16_t(measureLength));
    WriteByte(record, second);
    WriteByte(record, clicksPerMeasure);
    record.WriteWord(uint16_t(clickLength));
    if (version < kLongFourthVersion)
        record.WriteWord(uint16_t(fourth));
    else
        record.WriteDword(fourth);
}

std::unique_ptr<ZevEvent> TextEvent::Clone() const
{
    return Copy(*this);
}

void TextEvent::Read(ChunkFile& record, int32_t version)
{
    // The length stands before the time and output index, so it must be read ahead of the base
    // part.
    const uint16_t length = record.ReadWord();
    ZevEvent::Read(record, version);
    std::string bytes(length, '\0');
    const int32_t got = length > 0 ? record.Read(bytes.data(), length) : 0;
    // A short read leaves just the bytes that came, without zero padding, and a failed one leaves
    // the text empty.
    bytes.resize(size_t(got > 0 ? got : 0));
    text = std::move(bytes);
}

void TextEvent::Write(ChunkFile& record, int32_t version) const
{
    // One cut length serves both the count and the bytes, so a text of 70000 bytes goes out as
    // 65535 with a count that matches. metaType is not written.
    const size_t length = std::min(text.size(), kMaxRecordBytes);
    record.WriteWord(uint16_t(length));
    ZevEvent::Write(record, version);
    if (length > 0)
        record.Write(text.data(), int32_t(length));
}

std::unique_ptr<ZevEvent> SysExEvent::Clone() const
{
    return Copy(*this);
}

void SysExEvent::Read(ChunkFile& record, int32_t version)
{
    const uint16_t length = record.ReadWord();
    ZevEvent::Read(record, version);
    std::vector<uint8_t> bytes(length);
    const int32_t got = length > 0 ? record.Read(bytes.data(), length) : 0;
    bytes.resize(size_t(got > 0 ? got : 0));
    data = std::move(bytes);
}

void SysExEvent::Write(ChunkFile& record, int32_t version) const
{
    // The leading 0xF0 is part of the data, so it is counted in the length too.
    const size_t length = std::min(data.size(), kMaxRecordBytes);
    record.WriteWord(uint16_t(length));
    ZevEvent::Write(record, version);
    if (length > 0)
        record.Write(data.data(), int32_t(length));
}

}  // namespace zaLib
