// Fret instruments: editing, saving and finding them, and the one-string
// instruments older tablature staves name.
#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/library/fretinstlib.h"
#include "velmar/util/app_globals.h"
#include "support/resource_text.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/velmarfile.h"

#include <cstring>
#include <memory>
#include <string>

namespace fret_instruments_test {

namespace {

// The tests use this tag to count an instrument's stored records and to alter them directly,
// without going through FretInstrument.
constexpr uint16_t kFretTag = 149;

// Tests that save or look up records use this fixture for its document. Those that only edit an
// instrument in memory are plain TESTs.
class FretInstruments : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
    }
};

// Too large a count is cut to the limit, 30 strings to 24 and 100 frets to 63, while a negative
// string count changes nothing. The string list is resized along with the count, and strings
// beyond the usual six start at pitch 0.
TEST(FretInstrumentEditing, CountsAreLimitedAndTheStringListFollows)
{
    FretInstrument instrument;
    instrument.SetNumStrings(30);
    EXPECT_EQ(instrument.rec.noOfStrings, 24);
    EXPECT_EQ(instrument.strings.GetCount(), 24);
    EXPECT_EQ(instrument.GetStringPitch(24), 0);
    EXPECT_EQ(instrument.GetStringPitch(1), 64);
    instrument.SetNumStrings(-1);
    EXPECT_EQ(instrument.rec.noOfStrings, 24);
    instrument.SetNumStrings(2);
    EXPECT_EQ(instrument.strings.GetCount(), 2);
    EXPECT_EQ(instrument.stringIncidences, 1);
    instrument.SetNumFrets(100);
    EXPECT_EQ(instrument.rec.noOfFrets, 63);
    instrument.SetStringPitch(2, 33);
    // The instrument has two strings at this point, so string 3 is out of range, and setting it
    // must not disturb string 2.
    instrument.SetStringPitch(3, 99);
    EXPECT_EQ(instrument.GetStringPitch(2), 33);
    instrument.SetName("A name of more than forty-seven characters in all, cut");
    EXPECT_EQ(std::string(instrument.rec.name).size(), 47u);
}

TEST_F(FretInstruments, SavingWritesTheHeaderAndStringsAndDropsStaleIncidences)
{
    FretInstrument instrument;
    // A new instrument has id 0 and no stored record, so Save(false) fails. Save(true) may create
    // one and gives the instrument the first free id, 1.
    EXPECT_FALSE(instrument.Save(false));
    instrument.SetNumStrings(7);
    instrument.SetStringPitch(7, 28);
    ASSERT_TRUE(instrument.Save(true));
    EXPECT_EQ(instrument.id, 1);
    // Seven records are five for the header and two for the strings, as one string record holds
    // six strings.
    EXPECT_EQ(CountOtherIncidents(kFretTag, 1), 7);
    EXPECT_TRUE(FretInstrumentExists(1));
    const FretInstrument loaded(1);
    EXPECT_EQ(loaded.rec.noOfStrings, 7);
    EXPECT_EQ(loaded.GetStringPitch(7), 28);

    // Going from seven strings to six needs one string record less. The save must delete the old
    // second one, or the count would stay at 7.
    instrument.SetNumStrings(6);
    ASSERT_TRUE(instrument.Save(false));
    EXPECT_EQ(CountOtherIncidents(kFretTag, 1), 6);
    EXPECT_EQ(NewFretInstrumentID(), 2);
    // The search is a walk: it looks past the id passed in and writes back the next one found.
    // Starting from 0 gives 1, and the second call fails because no instrument follows.
    uint16_t id = 0;
    ASSERT_TRUE(FindFretInstrument(id));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(FindFretInstrument(id));
}

// The instrument is looked up by its single pitch and created only when none fits. The name comes
// from the pitch: 64 is 5 * 12 + 4, the E of octave 4, and 58 is 4 * 12 + 10, the B flat of octave
// 3.
TEST_F(FretInstruments, OneStringInstrumentsAreFoundByPitchOrMadeOnce)
{
    FretInstrument sixStrings;
    ASSERT_TRUE(sixStrings.Save(true));
    const uint16_t e4 = FindOrCreateSingleStringInstrument(64);
    EXPECT_EQ(e4, 2);
    const FretInstrument made(e4);
    EXPECT_EQ(made.rec.noOfStrings, 1);
    EXPECT_EQ(made.rec.noOfFrets, 20);
    EXPECT_TRUE(made.IsChromatic());
    EXPECT_STREQ(made.rec.name, "E4");
    // The second lookup function must find the instrument the first one made, not add another.
    EXPECT_EQ(FindOrCreateOneStringInstrument(64), e4);
    const uint16_t bFlat = FindOrCreateSingleStringInstrument(58);
    EXPECT_EQ(bFlat, 3);
    EXPECT_STREQ(FretInstrument(bFlat).rec.name, "Bb3");

    // A diatonic one-string instrument does not count.
    FretInstrument diatonic(bFlat);
    diatonic.rec.diatonicStepsLo = 0x0005;
    ASSERT_TRUE(diatonic.SaveAs(bFlat, false));
    EXPECT_EQ(FindOrCreateSingleStringInstrument(58), 4);
}

// Frets at the semitone positions 2, 4, 5, 7, 9, 11 and 12.
constexpr uint16_t kMajorScaleSteps = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 8) | (1u << 10) | (1u << 11);

// Bit n - 1 of the mask marks a fret at semitone n. Frets past the last mark go up one semitone at
// a time: fret 7 is at 12, so fret 8 is at 13 and fret 63 at 12 + 56 = 68. Fret 64 is beyond the
// range and gives 0, and a negative fret comes back unchanged.
TEST(FretInstrumentFrets, DiatonicFretsLieOnlyAtTheMarkedPositions)
{
    FretInstrument instrument;
    instrument.rec.diatonicStepsLo = kMajorScaleSteps;
    struct {
        int32_t fret;
        int16_t semitones;
    } const frets[] = {{1, 2}, {2, 4}, {3, 5}, {7, 12}, {8, 13}, {9, 14}, {0, 0}, {-2, -2}, {63, 68}, {64, 0}};
    for (const auto& row : frets)
        EXPECT_EQ(instrument.FretToSemitones(row.fret), row.semitones) << "fret " << row.fret;

    // A distance between two frets gives the lower fret and is marked inexact: 3 semitones lie
    // between fret 1 at 2 and fret 2 at 4, so the answer is 1. The far out-of-range 500 gives fret
    // 0 and counts as exact.
    struct {
        int32_t semitones;
        int16_t fret;
        bool exact;
    } const distances[] = {{3, 1, false}, {4, 2, true}, {12, 7, true}, {1, 0, false}, {0, 0, true}, {500, 0, true}};
    for (const auto& row : distances) {
        // Starting from the opposite of the expected value makes the check fail if the call leaves
        // the flag unwritten.
        bool exact = !row.exact;
        EXPECT_EQ(instrument.SemitonesToFret(row.semitones, &exact), row.fret) << row.semitones;
        EXPECT_EQ(exact, row.exact) << row.semitones;
    }

    // A chromatic instrument counts semitones as frets.
    FretInstrument chromatic;
    bool exact = false;
    EXPECT_EQ(chromatic.FretToSemitones(5), 5);
    EXPECT_EQ(chromatic.SemitonesToFret(3, &exact), 3);
    EXPECT_TRUE(exact);
}

// The text lists the distances between neighbouring frets, and their running sums are the marked
// semitones: 2,2,1,2,2,2,1 gives 2, 4, 5, 7, 9, 11 and 12. Steps that are all 1 describe a
// chromatic instrument, which is stored as empty masks.
TEST(FretInstrumentFrets, StepTextsSetTheMasksOrChangeNothing)
{
    char text[64] = {};
    ASSERT_TRUE(DiatonicStepsToText(kMajorScaleSteps, 0, text, sizeof text));
    EXPECT_STREQ(text, "2,2,1,2,2,2,1");
    ASSERT_TRUE(DiatonicStepsToText(0, 0, text, sizeof text));
    EXPECT_STREQ(text, "");

    // In the last row the sums are 16 and 18. Semitone 16 is the top bit of the low mask, 0x8000,
    // and 18 is the second bit of the high mask, 0x0002. The sum of 30 and 5 is 35, past the 32
    // positions the two masks hold, and a step of 0 is refused as well.
    struct {
        const char* text;
        bool accepted;
        uint16_t lo;
        uint16_t hi;
    } const cases[] = {
        {"2,2,1,2,2,2,1", true, kMajorScaleSteps, 0},
        {"1,1,1", true, 0, 0},
        {"", true, 0, 0},
        {"2,0,2", false, 0x1111, 0x2222},
        {"30,5", false, 0x1111, 0x2222},
        {"16,2", true, 0x8000, 0x0002},
    };
    for (const auto& row : cases) {
        // The masks start with recognisable values, so a refused text can be seen to leave both
        // alone and an accepted one to overwrite both.
        uint16_t lo = 0x1111;
        uint16_t hi = 0x2222;
        EXPECT_EQ(DiatonicStepsFromText(lo, hi, row.text), row.accepted) << row.text;
        EXPECT_EQ(lo, row.lo) << row.text;
        EXPECT_EQ(hi, row.hi) << row.text;
    }

    // Parsing into an instrument rebuilds its fret table on the next use.
    FretInstrument instrument;
    // This call makes the instrument work out its frets while it is still chromatic. A table kept
    // from here would answer 7 again below instead of 12.
    EXPECT_EQ(instrument.FretToSemitones(7), 7);
    ASSERT_TRUE(instrument.SetDiatonicStepsFromText("2,2,1,2,2,2,1"));
    EXPECT_EQ(instrument.FretToSemitones(7), 12);
}

// Equality covers what describes the instrument, including the second byte of each string entry,
// but not where it is stored. A copy starts with id 0 and a zero reserved word, even though its
// source had 9 and 7.
TEST(FretInstrumentEditing, EqualityIgnoresTheReservedWordAndTheId)
{
    FretInstrument a;
    FretInstrument b;
    b.rec.reserved = 7;
    b.id = 9;
    EXPECT_TRUE(a == b);
    b.strings.GetItems()[5].second = 1;
    EXPECT_FALSE(a == b);
    FretInstrument c(a);
    c.SetName("Other");
    EXPECT_FALSE(a == c);
    const FretInstrument copied(b);
    EXPECT_EQ(copied.rec.reserved, 0);
    EXPECT_EQ(copied.id, 0);
}

// Clear resets the header fields checked here but leaves the tuning: string 6 is still at pitch
// 40.
TEST(FretInstrumentEditing, ClearingKeepsStringsAndDropsTheMasks)
{
    FretInstrument instrument;
    instrument.rec.diatonicStepsLo = kMajorScaleSteps;
    instrument.rec.diatonicStepsHi = 3;
    instrument.rec.rapidClef = 4;
    instrument.Clear();
    EXPECT_TRUE(instrument.IsChromatic());
    EXPECT_EQ(instrument.rec.rapidClef, 0);
    EXPECT_EQ(instrument.GetStringPitch(6), 40);
}

// SetName cuts a long name, but GetName refuses a buffer that is too small. "Mandolin" needs nine
// bytes with its terminator, so the four-byte buffer keeps its old text and the overflow flag is
// raised. That flag outlives the call, so it is cleared before and after.
TEST(FretInstrumentEditing, NamesAreCopiedOnlyWhenTheyFit)
{
    ClearStringOverflowReported();
    FretInstrument instrument;
    instrument.SetName("Mandolin");
    char wide[48] = {};
    ASSERT_TRUE(instrument.GetName(wide, sizeof wide));
    EXPECT_STREQ(wide, "Mandolin");
    char narrow[4] = "abc";
    EXPECT_FALSE(instrument.GetName(narrow, sizeof narrow));
    EXPECT_STREQ(narrow, "abc");
    EXPECT_TRUE(IsStringOverflowReported());
    ClearStringOverflowReported();
}

// The resource library must be loaded while the instrument is constructed, as that is when the
// name is fetched. The name stays valid after the library is freed.
TEST(FretInstrumentEditing, TheDefaultInstrumentIsNamedByTheResourceText)
{
    ASSERT_TRUE(LoadResourceLibrary());
    const std::string expected = ResText(kDefaultFretInstrumentNameId);
    const FretInstrument instrument;
    FreeResourceLibrary();
    // Without this check, a missing text on both sides would compare equal and the test would
    // pass.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(std::string(instrument.rec.name), expected);
    EXPECT_EQ(instrument.rec.noOfFrets, 20);
    EXPECT_EQ(instrument.stringIncidences, 1);
}

// A string takes two bytes and a record holds twelve, so six strings fit in one record and the
// count is rounded up: 7 strings need 2 records and 13 need 3. Each row saves over id 5 again, so
// the stored count must follow the new size.
TEST_F(FretInstruments, StringIncidencesFollowTheStringCount)
{
    const struct {
        int32_t strings;
        int16_t incidences;
    } rows[] = {{1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}, {24, 4}};
    for (const auto& row : rows) {
        FretInstrument instrument;
        instrument.SetNumStrings(row.strings);
        EXPECT_EQ(instrument.stringIncidences, row.incidences);
        ASSERT_TRUE(instrument.SaveAs(5, true));
        EXPECT_EQ(CountOtherIncidents(kFretTag, 5), kFretInstrumentHeaderIncidences + row.incidences);
    }
}

// The three damaged counts lie outside the valid 1 to 24. The stored fret count is 12, so reading
// back 20 shows that the whole header is replaced by defaults, not just the string count. The id
// asked for is kept.
TEST_F(FretInstruments, ADamagedStringCountLoadsAsTheDefaultInstrument)
{
    FretInstrument stored;
    stored.SetNumFrets(12);
    ASSERT_TRUE(stored.SaveAs(3, true));
    for (const uint16_t damaged : {uint16_t(0), uint16_t(25), uint16_t(0xFFFF)}) {
        uint8_t head[12] = {};
        // The first record is read back before the string count at byte 6 is patched, so the rest
        // of the header stays as it was saved.
        ASSERT_TRUE(LoadOtherRecord(kFretTag, 3, 0, head, nullptr));
        std::memcpy(head + 6, &damaged, 2);
        ASSERT_TRUE(SaveOtherRecord(kFretTag, 3, 0, head));
        const FretInstrument loaded(3);
        EXPECT_EQ(loaded.id, 3);
        EXPECT_EQ(loaded.rec.noOfStrings, 6) << damaged;
        EXPECT_EQ(loaded.rec.noOfFrets, 20) << damaged;
        EXPECT_EQ(loaded.strings.GetCount(), 6) << damaged;
    }
}

// A file of the packet's bytes, reopened for reading.
class FretInstrumentPacketFile : public ::testing::Test {
protected:
    // The tests end with the file still open, so it is closed before it is deleted.
    void TearDown() override
    {
        file.Close();
        file.Delete();
    }
    void StartWriting()
    {
        ASSERT_EQ(file.CreateTempFile(), 0);
        ASSERT_EQ(file.Open(kFileOpenWrite), 0);
    }
    // Closing and reopening moves from writing to reading at the start of the file. The swapBytes
    // flag tells packet reads that the numbers are in the other byte order.
    void StartReading(bool otherOrder)
    {
        ASSERT_EQ(file.Close(), 0);
        ASSERT_EQ(file.Open(kFileOpenRead), 0);
        file.swapBytes = otherOrder ? 1 : 0;
    }
    // A packet's Write puts its two-byte type first, but its Read expects the type to be consumed
    // already. A test must therefore call this before handing the file to a packet.
    uint16_t ReadType()
    {
        uint16_t type = 0;
        EXPECT_EQ(file.Read(&type, 2), 0);
        return type;
    }
    VELMARFILE file;
};

// The values differ from the defaults in the header, both masks, the strings and the name, so a
// field that is lost or not swapped makes the comparison fail. The negative clef also checks that
// the sign survives.
FretInstrument MakeSevenStringBanjoLike()
{
    FretInstrument instrument;
    instrument.SetNumStrings(7);
    instrument.SetStringPitch(7, 35);
    instrument.strings.GetItems()[2].second = 9;
    instrument.SetNumFrets(22);
    instrument.rec.diatonicStepsLo = kMajorScaleSteps;
    instrument.rec.diatonicStepsHi = 0x0102;
    instrument.rec.rapidClef = -3;
    instrument.SetName("Seven");
    return instrument;
}

// Two packets follow each other in one file, first in this machine's byte order and then in the
// other. Each is 2 bytes of type, 60 of header and 2 * 7 of strings, 76 in all, so the file holds
// 152 bytes.
TEST_F(FretInstrumentPacketFile, APacketReadsBackEqualInEitherByteOrder)
{
    const FretInstrument original = MakeSevenStringBanjoLike();
    StartWriting();
    const FRETINSTLIB same(original);
    ASSERT_EQ(same.Write(file), 0);
    // The same instrument as a machine of the other byte order writes it:
    // every number reversed, the name and string bytes as they are.
    FretInstrument other(original);
    other.SwapHeaderWords();
    const uint16_t reversedType = uint16_t((kFretInstLibType >> 8) | (kFretInstLibType << 8));
    ASSERT_EQ(file.Write(&reversedType, 2), 0);
    ASSERT_EQ(file.Write(&other.rec, 60), 0);
    ASSERT_EQ(file.Write(other.strings.GetItems(), 2 * 7), 0);
    int32_t size = 0;
    ASSERT_EQ(file.GetSize(&size), 0);
    EXPECT_EQ(size, 2 * (2 + 60 + 2 * 7));

    StartReading(false);
    EXPECT_EQ(ReadType(), kFretInstLibType);
    std::unique_ptr<LIBPACKET> first(CreateLibPacketForType(kFretInstLibType));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->Read(file), 0);
    EXPECT_TRUE(static_cast<FRETINSTLIB&>(*first).instrument == original);

    // The flag is switched between packets, when the first has been read to its end and the file
    // stands at the second one's type.
    file.swapBytes = 1;
    uint16_t swappedType = 0;
    ASSERT_EQ(file.Read(&swappedType, 2), 0);
    // A plain file read does not swap, so the type arrives reversed even with the flag set. The
    // packet's own Read puts the header numbers right.
    EXPECT_EQ(swappedType, reversedType);
    FRETINSTLIB second;
    ASSERT_EQ(second.Read(file), 0);
    EXPECT_TRUE(second.instrument == original);
    // The fret table is derived from the masks, so a correct answer here shows that the masks were
    // swapped back before use.
    EXPECT_EQ(second.instrument.FretToSemitones(7), 12);

    // Clone returns a new packet that the caller owns, hence the unique_ptr. The type, family and
    // instrument must all carry over.
    std::unique_ptr<LIBPACKET> clone(second.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->packetType, kFretInstLibType);
    EXPECT_EQ(clone->packetFamily, uint32_t(kPacketFamilySpecial));
    EXPECT_TRUE(static_cast<FRETINSTLIB&>(*clone).instrument == original);
}

TEST_F(FretInstrumentPacketFile, APacketWithADamagedStringCountIsRefused)
{
    StartWriting();
    FRETINSTLIB packet;
    // The count is written straight into the header, since SetNumStrings would cut 200 to 24. The
    // string list still has its six entries.
    packet.instrument.rec.noOfStrings = 200;
    ASSERT_EQ(packet.Write(file), 0);
    StartReading(false);
    EXPECT_EQ(ReadType(), kFretInstLibType);
    FRETINSTLIB read;
    // The name marks the receiving packet, so the checks below can show that a refused read leaves
    // its instrument as it was.
    read.instrument.SetName("Untouched");
    EXPECT_EQ(read.Read(file), kFretInstrumentBadStrings);
    EXPECT_STREQ(read.instrument.rec.name, "Untouched");
    EXPECT_EQ(read.instrument.rec.noOfStrings, 6);
}

TEST_F(FretInstrumentPacketFile, ATruncatedPacketAnswersTheFileError)
{
    StartWriting();
    const FRETINSTLIB packet;
    ASSERT_EQ(packet.Write(file), 0);
    // The cut leaves the type, the full header and three bytes of strings. The header is therefore
    // read successfully, and the error arises in the string list.
    ASSERT_EQ(file.Truncate(2 + 60 + 3), 0);
    StartReading(false);
    EXPECT_EQ(ReadType(), kFretInstLibType);
    FRETINSTLIB read;
    EXPECT_EQ(read.Read(file), kFileErrorEndOfFile);
}

// The chord is saved for staff 2, measure 3. Asking with the two numbers exchanged must find
// nothing, which guards the order of the arguments.
TEST_F(FretInstruments, ChordAssignmentsAreFoundPerStaffMeasure)
{
    EXPECT_FALSE(StaffMeasureHasChords(2, 3));
    ChordAssign chord;
    ASSERT_TRUE(chord.Save(2, 3, 0));
    EXPECT_TRUE(StaffMeasureHasChords(2, 3));
    EXPECT_FALSE(StaffMeasureHasChords(3, 2));
}

}  // namespace

}  // namespace fret_instruments_test
