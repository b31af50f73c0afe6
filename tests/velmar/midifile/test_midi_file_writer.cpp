// The standard MIDI file writers: variable-length deltas, events that never
// go back in time, text and meta events, patches, system exclusive, the
// chunk lengths, and the practice product's form and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi_bytes.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/util/velmarfile.h"

namespace midi_file_writer_test {

using midi_bytes::Bytes;

namespace {

// Writes one track chunk with `body` and answers the bytes of the event
// data (after the chunk's 8 header bytes).
class TrackWriter : public midi_bytes::WorkingFileTest {
protected:
    // The body gets the file with the track chunk already begun, so it has just the events to
    // write. EndMidiTrackChunk fills in the length at the position BeginMidiTrackChunk handed out.
    // The checks are EXPECT because ASSERT can't be used in a function that returns a value.
    template <typename Body>
    Bytes Events(Body body, bool practice = false)
    {
        VELMARFILE file(path.c_str());
        EXPECT_EQ(file.Open(kFileOpenWrite), 0);
        int32_t lengthPosition = 0;
        EXPECT_EQ(BeginMidiTrackChunk(file, &lengthPosition, practice), 0);
        body(file);
        EXPECT_EQ(EndMidiTrackChunk(file, lengthPosition), 0);
        EXPECT_EQ(file.Close(), 0);
        const Bytes all = ReadAll();
        EXPECT_GE(all.size(), 8u);
        // The length follows the four-byte id, most significant byte first: bytes 0, 0, 1, 2 give
        // 258. Widening to uint32_t before the shift keeps a high byte of 0x80 or more out of the
        // sign bit of int.
        const uint32_t length = uint32_t(all[4]) << 24 | uint32_t(all[5]) << 16 | uint32_t(all[6]) << 8 | all[7];
        EXPECT_EQ(length, all.size() - 8) << "the chunk length is the bytes written";
        return Bytes(all.begin() + 8, all.end());
    }
};

}  // namespace

struct DeltaCase {
    uint32_t value;
    Bytes encoded;
};

class VariableLength : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(VariableLength, EncodesSevenBitsPerByteMostSignificantFirst)
{
    // Four bytes of seven bits each hold 28 bits, the longest quantity a MIDI file allows, so the
    // buffer fits the largest expected result. The comparison stops at count bytes.
    uint8_t out[4] = {};
    int32_t count = 0;
    EncodeVariableLengthQuantity(GetParam().value, out, &count);
    EXPECT_EQ(Bytes(out, out + count), GetParam().encoded);
}

// The values sit around the changes of length. 0x80 is 1 * 128 + 0, so it becomes 0x81, the 1 with
// the continuation bit, and then 0x00. 0x7FFFFFFF has more than 28 bits and is expected to give
// the same four bytes as 0x0FFFFFFF.
INSTANTIATE_TEST_SUITE_P(Cases, VariableLength,
                         ::testing::Values(DeltaCase{0, {0x00}}, DeltaCase{0x7F, {0x7F}}, DeltaCase{0x80, {0x81, 0x00}},
                                           DeltaCase{0x3FFF, {0xFF, 0x7F}}, DeltaCase{0x4000, {0x81, 0x80, 0x00}},
                                           DeltaCase{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
                                           DeltaCase{0x7FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}));

TEST_F(TrackWriter, DeltasCountFromTheLastEventAndNeverGoBack)
{
    // The third event stands 0x0FFFFFFF ticks after the first, the largest delta four bytes can
    // hold, so it is written as FF FF FF 7F. The end of track asks for time 0, which is long past,
    // and also gets delta 0.
    const Bytes events = Events([](VELMARFILE& file) {
        EXPECT_EQ(WriteChannelEvent(file, 0x80, 3, 0x90, 60, 64), 0);
        EXPECT_EQ(WriteChannelEvent(file, 0x40, 3, 0x80, 60, 0), 0);  // earlier: delta 0
        EXPECT_EQ(WriteChannelEvent(file, 0x80 + 0x0FFFFFFF, 9, 0xC0, 5, 0), 0);
        EXPECT_EQ(WriteEndOfTrack(file, 0), 0);
    });
    EXPECT_EQ(events, (Bytes{0x81, 0x00, 0x90, 60, 64, 0x00, 0x80, 60, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xC0, 5, 0,
                             0x00, 0xFF, 0x2F, 0x00}))
        << "a count above 3 is written as 3; the end of track is FF 2F 00";
}

TEST_F(TrackWriter, TextEventsHaveAVariableLengthAndNoTerminator)
{
    // 200 characters need a two-byte length: 200 = 1 * 128 + 72, hence 0x81, 0x48 in the expected
    // bytes. The empty lyric is still written as an event, with length 0.
    const std::string text(200, 'x');
    const Bytes events = Events([&](VELMARFILE& file) {
        EXPECT_EQ(WriteTrackNameEvent(file, 0, "Oboe"), 0);
        EXPECT_EQ(WriteTextEvent(file, 0, 0x01, text.c_str()), 0);
        EXPECT_EQ(WriteLyricEvent(file, 0, ""), 0);
        EXPECT_EQ(WriteMarkerEvent(file, 0, "A"), 0);
    });
    Bytes expected = {0x00, 0xFF, 0x03, 4, 'O', 'b', 'o', 'e', 0x00, 0xFF, 0x01, 0x81, 0x48};
    expected.insert(expected.end(), text.begin(), text.end());
    expected.insert(expected.end(), {0x00, 0xFF, 0x05, 0x00, 0x00, 0xFF, 0x06, 1, 'A'});
    EXPECT_EQ(events, expected);
}

TEST_F(TrackWriter, SignatureTempoAndOffsetMetaEvents)
{
    // The denominator is given as a power of two, so 3, 2 is 3/4 and 6, 3 is 6/8. The beat in VDU
    // becomes MIDI clocks at 24 a quarter: 1536 * 24 / 1024 = 36. A key of one flat, -1, is stored
    // as the byte 0xFF.
    const Bytes events = Events([](VELMARFILE& file) {
        EXPECT_EQ(WriteTimeSigEvent(file, 0, 3, 2, 1024), 0);
        EXPECT_EQ(WriteTimeSigEvent(file, 0, 6, 3, 1536), 0);
        EXPECT_EQ(WriteKeySigEvent(file, 0, -1, false), 0);
        EXPECT_EQ(WriteKeySigEvent(file, 0, 3, true), 0);
        // 120 quarters a minute: 2048 VDU a second over 1000 ticks.
        EXPECT_EQ(WriteTempoEvent(file, 0, 2048 * 65536 / 1000, 1000), 0);
        EXPECT_EQ(WriteSmpteOffsetEvent(file, 0, 0x61, 2, 3, 4, 0), 0);
    });
    EXPECT_EQ(events, (Bytes{0x00, 0xFF, 0x58, 4, 3, 2, 24, 8, 0x00, 0xFF, 0x58, 4, 6, 3, 36, 8,
                             0x00, 0xFF, 0x59, 2, 0xFF, 0, 0x00, 0xFF, 0x59, 2, 3, 1,
                             0x00, 0xFF, 0x51, 3, 0x07, 0xA1, 0x23, 0x00, 0xFF, 0x54, 5, 0x61, 2, 3, 4, 0}));
    // 2048 * 65536 / 1000 is cut to 134217, and 1024 * 65536 * 1000000 / (134217 * 1000) is about
    // 500002.7, answered as 500003. That is the 07 A1 23 of the tempo event above.
    EXPECT_EQ(MicrosecondsPerQuarter(2048 * 65536 / 1000, 1000), 500003)
        << "the ratio is cut to whole 1/65536 VDU, so not exactly 500000";
    EXPECT_EQ(MicrosecondsPerQuarter(1024 * 65536, 1), 1000000) << "60 quarters a minute";
}

struct PatchCase {
    uint8_t kind;
    Bytes events;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one TrackWriter already has.
class PatchEvents : public TrackWriter, public ::testing::WithParamInterface<PatchCase> {};

TEST_P(PatchEvents, SelectTheBankByTheKind)
{
    PatchSpec patch;
    // The kind goes into the high byte and the program, 12, into the low one. The bank is split
    // the same way, so 0x0203 shows which half an event took: 2 is the high byte and 3 the low.
    patch.kindProgram = int16_t(GetParam().kind << 8 | 12);
    patch.bank = int16_t(0x0203);
    const Bytes events = Events([&](VELMARFILE& file) { EXPECT_EQ(WritePatchEvents(file, 0, 4, patch), 0); });
    EXPECT_EQ(events, GetParam().events) << int(GetParam().kind);
}

// Controllers 0 and 32 are the two halves of a MIDI bank select. Kind 1 sends both, kind 2 the
// high half, kind 3 the low half, and kind 4 sends the low byte as a program change before the
// real one. Kinds 0 and 9 send the program alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchEvents,
    ::testing::Values(PatchCase{1, {0, 0xB4, 0, 2, 0, 0xB4, 32, 3, 0, 0xC4, 12}},
                      PatchCase{2, {0, 0xB4, 0, 2, 0, 0xC4, 12}}, PatchCase{3, {0, 0xB4, 32, 3, 0, 0xC4, 12}},
                      PatchCase{4, {0, 0xC4, 3, 0, 0xC4, 12}}, PatchCase{0, {0, 0xC4, 12}},
                      PatchCase{9, {0, 0xC4, 12}}));

TEST_F(TrackWriter, SystemExclusiveCountsTheBytesAfterF0)
{
    // The message has six bytes with its leading F0, and the length written after F0 is 5. The
    // channel event at the same tick then gets delta 0, which shows that the message moved the
    // track's time on to 0x10.
    const uint8_t message[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    const Bytes events = Events([&](VELMARFILE& file) {
        EXPECT_EQ(WriteSysExEvent(file, 0x10, message, int32_t(sizeof message)), 0);
        EXPECT_EQ(WriteChannelEvent(file, 0x10, 2, 0xC0, 1, 0), 0);
    });
    EXPECT_EQ(events, (Bytes{0x10, 0xF0, 5, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0xC0, 1}));
}

TEST_F(TrackWriter, ThePracticeFormChangesOnlyTheChunkIds)
{
    // The header keeps its usual layout behind the other id: length 6, format 1, two tracks and
    // 0x0400, that is 1024 ticks a quarter.
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    ASSERT_EQ(WriteMidiHeaderChunk(file, 1, 2, true), 0);
    int32_t lengthPosition = 0;
    ASSERT_EQ(BeginMidiTrackChunk(file, &lengthPosition, true), 0);
    ASSERT_EQ(WriteEndOfTrack(file, 0), 0);
    ASSERT_EQ(EndMidiTrackChunk(file, lengthPosition), 0);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(ReadAll(), (Bytes{'t', 'x', 'p', 'h', 0, 0, 0, 6, 0, 1, 0, 2, 0x04, 0x00, 't', 'x', 'p', 't', 0, 0, 0, 4,
                                0x00, 0xFF, 0x2F, 0x00}));
}

TEST_F(TrackWriter, AFailedWriteIsReported)
{
    // Opening and closing first leaves a valid object whose file is shut, so the writes below have
    // nowhere to go and must answer a negative value.
    VELMARFILE file(path.c_str());
    ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_LT(WriteTrackNameEvent(file, 0, "closed"), 0);
    EXPECT_LT(WriteMidiHeaderChunk(file, 0, 1, false), 0);
}

struct MarkerCase {
    int32_t value;
    const char* expected;  // null: no marker
};

class PracticeMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(PracticeMarkers, TextsOfTheTextExpressionValues)
{
    std::string out;
    const bool written = PracticeMarkerText(GetParam().value, "Coda", "12", out);
    EXPECT_EQ(written, GetParam().expected != nullptr) << GetParam().value;
    // A null expectation must not reach the comparison, since comparing a std::string with a null
    // char pointer is undefined.
    if (GetParam().expected) {
        EXPECT_EQ(out, GetParam().expected);
    }
}

// The description "Coda" is appended from 15 to 20, while 14 takes the measure text "12". The gaps
// between the ranges, and -1, must answer false.
INSTANTIATE_TEST_SUITE_P(
    Cases, PracticeMarkers,
    ::testing::Values(MarkerCase{0, nullptr}, MarkerCase{1, "IA=0"}, MarkerCase{5, "IA=100"}, MarkerCase{6, "PS,N"},
                      MarkerCase{8, "PS,F"}, MarkerCase{9, "PE"}, MarkerCase{10, "TR"}, MarkerCase{11, nullptr},
                      MarkerCase{13, nullptr}, MarkerCase{14, "RM/12"}, MarkerCase{15, "RPCoda"},
                      MarkerCase{16, "RPCoda"}, MarkerCase{17, "ECoda"}, MarkerCase{18, "DSCoda"},
                      MarkerCase{19, "DCCoda"}, MarkerCase{20, "Coda"}, MarkerCase{21, "BS"}, MarkerCase{24, "MR"},
                      MarkerCase{25, "IA=10"}, MarkerCase{30, "IA=90"}, MarkerCase{31, nullptr},
                      MarkerCase{34, nullptr}, MarkerCase{35, "SWAS=1"}, MarkerCase{36, "SWAS=0"},
                      MarkerCase{37, nullptr}, MarkerCase{-1, nullptr}));

TEST(PracticeTexts, InstrumentAndMatchTrackTexts)
{
    // The part numbers are joined by a colon, 2:5. They are left out when the second argument
    // turns the name into "Arrangement" and when the name is the solo staff's placeholder.
    const int16_t parts[] = {2, 5};
    EXPECT_EQ(PracticeInstrumentText("Oboe", 0, 3, parts, 2), "Instrument=Oboe,T,TXSGM\\MuteForParts=2:5");
    EXPECT_EQ(PracticeInstrumentText("Drums", 0, 25, nullptr, 0), "Instrument=Drums,F,TXSGM");
    EXPECT_EQ(PracticeInstrumentText("Oboe", 1, 3, parts, 2), "Instrument=Arrangement,T,TXSGM");
    EXPECT_EQ(PracticeInstrumentText("*%TXSSOLOSTAFF*%", 0, 0, parts, 2), "Instrument=Solo,T,TXSGM");
    EXPECT_EQ(PracticeInstrumentText("*%TXSMELODYSTAFF*%", 0, 9, nullptr, 0), "Instrument=Melody,F,TXSGM");
    EXPECT_EQ(PracticeMatchTrackText(3), "Instrument=Match,T,3");
    std::string marker;
    EXPECT_TRUE(PracticeMarkerText(14, "Coda", nullptr, marker));
    EXPECT_EQ(marker, "RM/Coda") << "without a measure text the description";
}

}  // namespace midi_file_writer_test
