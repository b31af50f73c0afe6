/*
 * Writes a MIDI file chunk by chunk into an open file and builds the text strings of the practice
 * variant. A track is opened with a blank length, filled with events, then closed by going back to
 * fill the length in. The event writers all end in WriteMidiEvent, which turns absolute times into
 * deltas and counts the bytes. That time and count live in one shared state, so only one track can
 * be in progress at once. Writers return 0 or the first failing status, and write nothing more
 * after a failure.
 */
#include "velmar/midifile/midi_file_writer.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "velmar/util/velmarfile.h"

namespace {

// The track being written.
struct TrackWriteState {
    // Absolute time of the last event written with a delta; the next delta is measured from it.
    int32_t lastTime = 0;
    // Bytes written after the chunk's length field, deltas included; this becomes the chunk
    // length.
    int32_t byteTotal = 0;
};
TrackWriteState midiTrackWriteState;

constexpr uint8_t kWriterMetaTrackName = 0x03;
constexpr uint8_t kWriterMetaLyric = 0x05;
constexpr uint8_t kWriterMetaMarker = 0x06;

// Handles at most 4 bytes, the size of the buffer; 0x0180 in 2 bytes goes out as 01 80.
int32_t WriteMidiBigEndian(VELMARFILE& file, uint32_t value, int32_t bytes)
{
    uint8_t out[4];
    for (int32_t i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
    return file.Write(out, bytes);
}

// Assembles the event after its delta as FF, type, length, data, and hands it over in one piece.
// If memory runs out, nothing has reached the file and the track state is unchanged.
int32_t WriteMidiMeta(VELMARFILE& file, int32_t time, uint8_t type, const uint8_t* data, int32_t count)
{
    uint8_t length[4];
    int32_t lengthBytes = 0;
    EncodeVariableLengthQuantity(uint32_t(count), length, &lengthBytes);
    std::vector<uint8_t> bytes;
    try {
        // Room for the whole event is taken here, so the insertions below need no further
        // allocation and can stay outside the try.
        bytes.reserve(size_t(2 + lengthBytes + count));
    } catch (const std::bad_alloc&) {
        return kMidiWriteNoMemory;
    }
    bytes.push_back(0xFF);
    bytes.push_back(type);
    bytes.insert(bytes.end(), length, length + lengthBytes);
    // The end-of-track event comes with null data and a count of 0, so the pointer is left alone
    // then.
    if (count > 0)
        bytes.insert(bytes.end(), data, data + count);
    return WriteMidiEvent(file, time, int32_t(bytes.size()), bytes.data(), true);
}

}  // namespace

// Writes 1 to 4 bytes, so the caller's buffer must hold 4. Each byte carries 7 bits, and the high
// bit marks that more follow: 200 is 1 * 128 + 72 and becomes 81 48.
void EncodeVariableLengthQuantity(uint32_t value, uint8_t* out, int32_t* count)
{
    if (value > kMidiLargestDelta)
        value = kMidiLargestDelta;
    uint8_t groups[4];
    int32_t n = 0;
    // The lowest group is the last byte in the file, so it has no continuation bit. Storing it
    // before the loop gives a value of 0 its one byte.
    groups[n++] = uint8_t(value & 0x7F);
    value >>= 7;
    while (value != 0 && n < 4) {
        groups[n++] = uint8_t(0x80 | (value & 0x7F));
        value >>= 7;
    }
    // The groups were collected lowest first, but the file wants the highest first.
    for (int32_t i = 0; i < n; ++i)
        out[i] = groups[n - 1 - i];
    *count = n;
}

// Stays readable after the track is closed, until the next BeginMidiTrackChunk clears it.
int32_t GetMidiTrackByteTotal() { return midiTrackWriteState.byteTotal; }

// The length of 6 covers the three 2-byte fields after it. The practice flag changes the tag and
// nothing else.
int32_t WriteMidiHeaderChunk(VELMARFILE& file, uint16_t format, uint16_t trackCount, bool practice)
{
    int32_t status = file.Write(practice ? "txph" : "MThd", 4);
    if (status == 0)
        status = WriteMidiBigEndian(file, 6, 4);
    if (status == 0)
        status = WriteMidiBigEndian(file, format, 2);
    if (status == 0)
        status = WriteMidiBigEndian(file, trackCount, 2);
    if (status == 0)
        status = WriteMidiBigEndian(file, kMidiWrittenDivision, 2);
    return status;
}

// Clears the time and byte count, then notes where the length field starts and fills it with
// zeros. The caller must keep that position for EndMidiTrackChunk.
int32_t BeginMidiTrackChunk(VELMARFILE& file, int32_t* lengthPosition, bool practice)
{
    midiTrackWriteState = TrackWriteState{};
    int32_t status = file.Write(practice ? "txpt" : "MTrk", 4);
    if (status == 0)
        status = file.GetPosition(lengthPosition);
    if (status == 0)
        status = WriteMidiBigEndian(file, 0, 4);
    return status;
}

// Adds no end-of-track event: WriteEndOfTrack has to come first, so that its bytes are in the
// length. The final seek returns to the end of the data, where the next chunk begins.
int32_t EndMidiTrackChunk(VELMARFILE& file, int32_t lengthPosition)
{
    int32_t end = 0;
    int32_t status = file.GetPosition(&end);
    if (status == 0)
        status = file.Seek(lengthPosition);
    if (status == 0)
        status = WriteMidiBigEndian(file, uint32_t(midiTrackWriteState.byteTotal), 4);
    if (status == 0)
        status = file.Seek(end);
    return status;
}

// With a delta this starts a new event; without one, the bytes continue the event already started
// and the time is ignored. After an event at 480, one at 600 gets a delta of 120, while one at 400
// gets a delta of 0 and counts as being at 480.
int32_t WriteMidiEvent(VELMARFILE& file, int32_t time, int32_t count, const uint8_t* bytes, bool withDelta)
{
    if (withDelta) {
        if (time < midiTrackWriteState.lastTime)
            time = midiTrackWriteState.lastTime;  // deltas are never negative
        uint8_t delta[4];
        int32_t deltaBytes = 0;
        EncodeVariableLengthQuantity(uint32_t(time - midiTrackWriteState.lastTime), delta, &deltaBytes);
        if (const int32_t status = file.Write(delta, deltaBytes); status != 0)
            return status;
        midiTrackWriteState.byteTotal += deltaBytes;
    }
    if (count > 0) {
        if (const int32_t status = file.Write(bytes, count); status != 0)
            return status;
        midiTrackWriteState.byteTotal += count;
    }
    // Moved only once both writes have succeeded.
    if (withDelta)
        midiTrackWriteState.lastTime = time;
    return 0;
}

// The count includes the status byte: 3 for a controller, 2 for a program change, whose data2 is
// then not written. The status byte is written each time, without relying on running status.
int32_t WriteChannelEvent(VELMARFILE& file, int32_t time, int32_t count, uint8_t status, uint8_t data1,
                          uint8_t data2)
{
    const uint8_t bytes[3] = {status, data1, data2};
    return WriteMidiEvent(file, time, count > 3 ? 3 : count, bytes, true);
}

// Bank select (controller 0 for the high part, 32 for the low) must precede the program change,
// because a device applies the bank at the next program change. All events share one time, so
// those after the first have a delta of 0.
int32_t WritePatchEvents(VELMARFILE& file, int32_t time, uint8_t channel, const PatchSpec& patch)
{
    const uint8_t controller = uint8_t(0xB0 | (channel & 0x0F));
    const uint8_t program = uint8_t(0xC0 | (channel & 0x0F));
    int32_t status = 0;
    switch (patch.GetKind()) {
    case kPatchBankMsbLsb:
        status = WriteChannelEvent(file, time, 3, controller, 0, patch.GetBankMSB());
        if (status == 0)
            status = WriteChannelEvent(file, time, 3, controller, 32, patch.GetBankLSB());
        break;
    case kPatchBankMsb:
        status = WriteChannelEvent(file, time, 3, controller, 0, patch.GetBankMSB());
        break;
    case kPatchBankLsb:
        status = WriteChannelEvent(file, time, 3, controller, 32, patch.GetBankLSB());
        break;
    // Here the bank LSB field holds the number of a first program change, sent ahead of the usual
    // one.
    case kPatchTwoPrograms:
        status = WriteChannelEvent(file, time, 2, program, patch.GetBankLSB(), 0);
        break;
    default:
        break;
    }
    if (status == 0)
        status = WriteChannelEvent(file, time, 2, program, patch.GetProgram(), 0);
    return status;
}

// The first collected byte is skipped, since the F0 is written here; a closing F7 must already be
// among the collected bytes. With a count of 6 the file gets F0, the length 05 and collected bytes
// 1 to 5. Only the F0 carries a delta, as the three writes form one event.
int32_t WriteSysExEvent(VELMARFILE& file, int32_t time, const uint8_t* collected, int32_t count)
{
    const uint8_t start = 0xF0;
    int32_t status = WriteMidiEvent(file, time, 1, &start, true);
    const int32_t rest = count > 1 ? count - 1 : 0;
    uint8_t length[4];
    int32_t lengthBytes = 0;
    EncodeVariableLengthQuantity(uint32_t(rest), length, &lengthBytes);
    if (status == 0)
        status = WriteMidiEvent(file, time, lengthBytes, length, false);
    if (status == 0 && rest > 0)
        status = WriteMidiEvent(file, time, rest, collected + 1, false);
    return status;
}

int32_t WriteTimeSigEvent(VELMARFILE& file, int32_t time, uint8_t numerator, uint8_t denominatorPower,
                          int32_t beatDuration)
{
    // The third byte is the beat in MIDI clocks, 24 to a quarter of 1024 units: 1024 / 32 * 3 / 4
    // = 24, and a dotted quarter of 1536 gives 36. The final 8 is the number of 32nd notes in a
    // quarter.
    const uint8_t data[4] = {numerator, denominatorPower, uint8_t((beatDuration / 32) * 3 / 4), 8};
    return WriteMidiMeta(file, time, 0x58, data, 4);
}

int32_t WriteKeySigEvent(VELMARFILE& file, int32_t time, int8_t sharpsOrFlats, bool minor)
{
    // Flats are negative and go out in two's complement, so three flats (-3) become FD.
    const uint8_t data[2] = {uint8_t(sharpsOrFlats), uint8_t(minor ? 1 : 0)};
    return WriteMidiMeta(file, time, 0x59, data, 2);
}

// The ratio is 16.16 fixed point, scaling a tick rate per second at 1024 ticks a quarter. A ratio
// of 65536 at 2048 ticks a second is 120 quarters a minute, hence 500000.
int32_t MicrosecondsPerQuarter(int32_t tempoRatio, uint32_t tickRate)
{
    const double quartersPerMinute = double(tempoRatio) / 65536.0 * 60.0 * double(tickRate) / 1024.0;
    // A zero or negative tempo gives the slowest value that the event's 3 bytes can hold, and
    // keeps the division below from a zero divisor.
    if (!(quartersPerMinute > 0.0))
        return 0xFFFFFF;
    const double micros = std::round(60000000.0 / quartersPerMinute);
    return micros > double(0xFFFFFF) ? 0xFFFFFF : int32_t(micros);
}

int32_t WriteTempoEvent(VELMARFILE& file, int32_t time, int32_t tempoRatio, uint32_t tickRate)
{
    const uint32_t micros = uint32_t(MicrosecondsPerQuarter(tempoRatio, tickRate));
    // Highest byte first: 500000 is written as 07 A1 20.
    const uint8_t data[3] = {uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)};
    return WriteMidiMeta(file, time, 0x51, data, 3);
}

// The beat unit is in 1024ths of a quarter, so 120 beats a minute on a dotted quarter (1536) gives
// 333333. The result is held between 1 and 0xFFFFFF, so it always fits 3 bytes and is never 0.
int32_t BeatTempoMicrosecondsPerQuarter(int16_t beatsPerMinute, int32_t beatUnit)
{
    if (beatsPerMinute <= 0 || beatUnit <= 0)
        return 0xFFFFFF;
    const double micros = std::round(60000000.0 * 1024.0 / (double(beatsPerMinute) * double(beatUnit)));
    return micros > double(0xFFFFFF) ? 0xFFFFFF : micros < 1.0 ? 1 : int32_t(micros);
}

int32_t WriteBeatTempoEvent(VELMARFILE& file, int32_t time, int16_t beatsPerMinute, int32_t beatUnit)
{
    const uint32_t micros = uint32_t(BeatTempoMicrosecondsPerQuarter(beatsPerMinute, beatUnit));
    const uint8_t data[3] = {uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)};
    return WriteMidiMeta(file, time, 0x51, data, 3);
}

// The bytes go out as given, with no range check. In this event the hours byte also carries the
// frame rate, so the caller has to pack it in.
int32_t WriteSmpteOffsetEvent(VELMARFILE& file, int32_t time, uint8_t hours, uint8_t minutes, uint8_t seconds,
                              uint8_t frames, uint8_t fraction)
{
    const uint8_t data[5] = {hours, minutes, seconds, frames, fraction};
    return WriteMidiMeta(file, time, 0x54, data, 5);
}

// Must be the track's last event; its time sets where the track ends, which may be after the last
// note.
int32_t WriteEndOfTrack(VELMARFILE& file, int32_t time) { return WriteMidiMeta(file, time, 0x2F, nullptr, 0); }

int32_t WriteTextEvent(VELMARFILE& file, int32_t time, uint8_t type, const char* text)
{
    // Null text yields an event of length 0. The terminator is not written, and the bytes are not
    // converted.
    const int32_t length = text ? int32_t(std::strlen(text)) : 0;
    return WriteMidiMeta(file, time, type, reinterpret_cast<const uint8_t*>(text), length);
}

int32_t WriteTrackNameEvent(VELMARFILE& file, int32_t time, const char* text)
{
    return WriteTextEvent(file, time, kWriterMetaTrackName, text);
}

int32_t WriteLyricEvent(VELMARFILE& file, int32_t time, const char* text)
{
    return WriteTextEvent(file, time, kWriterMetaLyric, text);
}

int32_t WriteMarkerEvent(VELMARFILE& file, int32_t time, const char* text)
{
    return WriteTextEvent(file, time, kWriterMetaMarker, text);
}

// ---- The practice product's texts -----------------------------------------------------------

bool PracticeMarkerText(int32_t value, const char* description, const char* measureText, std::string& out)
{
    // Indexed by the marker value. Of the null entries, 14 to 20 are built from the texts in the
    // switch; 0, 11 to 13 and 31 to 34 have no marker, so they return false and leave the output
    // untouched.
    static constexpr const char* kFixed[37] = {
        nullptr, "IA=0", "IA=20", "IA=50", "IA=80", "IA=100", "PS,N", "PS,S", "PS,F", "PE", "TR",
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        "BS", "BL", "BE", "MR", "IA=10", "IA=30", "IA=40", "IA=60", "IA=70", "IA=90",
        nullptr, nullptr, nullptr, nullptr, "SWAS=1", "SWAS=0"};
    const std::string text = description ? description : "";
    if (value < 0 || value > 36)
        return false;
    switch (value) {
    case 14:
        // The measure text wins here, with the description as the fallback when it is null.
        out = std::string("RM/") + (measureText ? measureText : text.c_str());
        return true;
    case 15:
    case 16:
        out = "RP" + text;
        return true;
    case 17:
        out = "E" + text;
        return true;
    case 18:
        out = "DS" + text;
        return true;
    case 19:
        out = "DC" + text;
        return true;
    case 20:
        out = text;
        return true;
    default:
        if (!kFixed[value])
            return false;
        out = kFixed[value];
        return true;
    }
}

// The two reserved staff names are tested first, so they win over any arrangement number. A staff
// goes out under its own name only when the arrangement is below 1, and only then can it list
// parts: "Flute" on channel 2 with parts 3 and 5 gives
// "Instrument=Flute,T,TXSGM\MuteForParts=3:5".
std::string PracticeInstrumentText(const char* instrumentName, int32_t arrangement, int16_t channel,
                                   const int16_t* partIds, int32_t partCount)
{
    const std::string name = instrumentName ? instrumentName : "";
    std::string out = "Instrument=";
    bool ownName = false;
    if (name == "*%TXSSOLOSTAFF*%") {
        out += "Solo,";
    } else if (name == "*%TXSMELODYSTAFF*%") {
        out += "Melody,";
    } else if (arrangement < 1) {
        out += name + ",";
        ownName = true;
    } else {
        out += "Arrangement,";
    }
    // Channels count from 0, so 9 is the General MIDI percussion channel; the remainder makes 25
    // count as one too.
    out += (channel % 16 == 9) ? "F" : "T";
    out += ",TXSGM";
    if (ownName && partIds && partCount > 0) {
        out += "\\MuteForParts=";
        for (int32_t i = 0; i < partCount; ++i) {
            if (i > 0)
                out += ":";
            out += std::to_string(partIds[i]);
        }
    }
    return out;
}

std::string PracticeMatchTrackText(int32_t arrangement)
{
    // The T is fixed here, whatever the channel; arrangement 2 gives "Instrument=Match,T,2".
    return "Instrument=Match,T," + std::to_string(arrangement);
}
