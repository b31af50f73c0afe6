// The record kinds plug-ins exchange in layouts of their own: text blocks,
// smart shapes, tuplets, articulations, chord symbols, lyrics and the
// playback records, in the layouts of each interface version, with buffers
// that are never written past their size.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "../../velmar/entry/score_slots.h"
#include "stv/plugins/edata.h"
#include "stv/plugins/plugin_records.h"
#include "stv/plugins/record_converters.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/records/play_specs.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/records/text_block.h"

namespace plugin_converter_kinds_test {
namespace {

// This is the version passed for a caller of the current layouts; lower numbers in the tests
// select the older ones.
constexpr uint32_t kCurrent = 0x10000000;
const uint32_t kTextBlockTag = MakeEDataTag('S', 'O', 'T', 'X');
const uint32_t kTupletTag = MakeMultiEDataTag('E', 3, 'T', 'P');
const uint32_t kArticulationTag = MakeEDataTag('e', 'd', 'I', 'M');
const uint32_t kChordTag = MakeEDataTag('S', 'D', 'C', 'h');
const uint32_t kMidiExpressionTag = MakeEDataTag('d', 't', 'M', 'E');
const uint32_t kPerformanceTag = MakeEDataTag('e', 'd', 'a', 'c');

uint32_t OtherTag(uint16_t tag)
{
    // The high word names the family of the record and the low word carries the old number of the
    // tag. The cast to 16 bits matters: a negative old number would otherwise spread its sign bits
    // over the high word.
    return (uint32_t(0x6F74) << 16) | uint16_t(NewOtherTagToOld(tag));
}

uint32_t DetailTag(uint16_t tag)
{
    return (uint32_t(0x6474) << 16) | uint16_t(NewDetailTagToOld(tag));
}

// The eight bytes start as zeros and are passed as they are. Creating and stepping can write the
// number or index found back into the same bytes, so the tests read it from there afterwards.
struct Key {
    uint8_t bytes[8] = {};
    // The three words lie at offsets 0, 2 and 4. A value of 0xFFFF is the same bits as -1, which
    // the create calls use to ask for a free number or an append.
    static Key Words(uint16_t a, uint16_t b = 0, uint16_t c = 0)
    {
        Key key;
        std::memcpy(key.bytes, &a, 2);
        std::memcpy(key.bytes + 2, &b, 2);
        std::memcpy(key.bytes + 4, &c, 2);
        return key;
    }
    // The entry number fills the first four bytes, which puts the index at offset 4, the place of
    // the third word in the other form. Word(4) therefore reads the index of either.
    static Key Entry(int32_t entry, int16_t index)
    {
        Key key;
        std::memcpy(key.bytes, &entry, 4);
        std::memcpy(key.bytes + 4, &index, 2);
        return key;
    }
    int16_t Word(int at) const
    {
        int16_t word;
        std::memcpy(&word, bytes + at, 2);
        return word;
    }
};

int16_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    // Copying the bytes avoids reading a 16-bit value through a byte pointer. The offset is in
    // bytes, and nothing checks it, so at + 2 must not pass the end of the vector.
    int16_t word;
    std::memcpy(&word, bytes.data() + at, 2);
    return word;
}

void PutWordAt(std::vector<uint8_t>& bytes, size_t at, int16_t word)
{
    std::memcpy(bytes.data() + at, &word, 2);
}

using PlugInConverterKinds = RecordAccessDocument;

// A text block of the section kind.
void StoreSectionBlock(uint16_t number)
{
    TEXTBLOCK block;
    block.width = 300;
    // This kind is stored as a number but crosses to plug-ins as the characters s and e.
    block.textTag = 2003;
    // A save under a given number answers that number. A failed ASSERT here returns from the
    // helper and lets the calling test go on.
    ASSERT_EQ(block.Save(number), number);
}

}  // namespace

TEST_F(PlugInConverterKinds, EachKindReportsTheSizeOfTheCallersLayout)
{
    StoreSectionBlock(3);
    const int32_t entry = CreateEntry();
    // The versions are chosen on both sides of a change of layout: a text block has 26 bytes from
    // 0x09000000 and 48 at one less, and a chord has 30 bytes at 0x0F000000 and 20 at 0x0E000000.
    // Most kinds have no record stored by this test, and the size is expected all the same.
    struct Case {
        const char* name;
        uint32_t tag;
        Key key;
        uint32_t version;
        uint32_t size;
    } cases[] = {
        {"text block", kTextBlockTag, Key::Words(3), 0x09000000, 26},
        {"older text block", kTextBlockTag, Key::Words(3), 0x08FFFFFF, 48},
        {"smart shape", OtherTag(kSmartShapeTag), Key::Words(1), kCurrent, 92},
        {"tuplet", kTupletTag, Key::Entry(entry, 0), kCurrent, 30},
        {"articulation", kArticulationTag, Key::Entry(entry, 0), kCurrent, 10},
        {"chord", kChordTag, Key::Words(1, 1, 0), 0x0F000000, 30},
        {"older chord", kChordTag, Key::Words(1, 1, 0), 0x0E000000, 20},
        {"channel", OtherTag(kChannelPlaySpecTag), Key::Words(5), kCurrent, 12},
        {"staff playback", OtherTag(kStaffPlaySpecTag), Key::Words(1), 0x0B000000, 48},
        {"older staff playback", OtherTag(kStaffPlaySpecTag), Key::Words(1), 0x0A000000, 14},
        {"MIDI event", kMidiExpressionTag, Key::Words(1, 1, 0), kCurrent, 10},
        {"performance", kPerformanceTag, Key::Entry(entry, 0), kCurrent, 10},
        {"key format", OtherTag(162), Key::Words(1), kCurrent, 12},
        {"key map", DetailTag(1032), Key::Words(1, 0, 0), kCurrent, 10},
    };
    for (Case& c : cases) {
        // No layout is 999 bytes long, so a call that left the size alone is noticed. The answer
        // of the load is ignored, since without a buffer just the size matters.
        uint32_t size = 999;
        SX_LoadEData(c.tag, c.key.bytes, nullptr, &size, c.version);
        EXPECT_EQ(size, c.size) << c.name;
    }
}

TEST_F(PlugInConverterKinds, ATextBlockShowsItsKindAsTwoCharactersAndSavesAnUnknownOneAsNone)
{
    StoreSectionBlock(3);
    Key key = Key::Words(3);
    // The fill value makes a byte that the load did not write show up in the checks.
    std::vector<uint8_t> bytes(26, 0xEE);
    uint32_t size = uint32_t(bytes.size());
    ASSERT_EQ(SX_LoadEData(kTextBlockTag, key.bytes, bytes.data(), &size, kCurrent), 1);
    EXPECT_EQ(size, 26u);
    EXPECT_EQ(WordAt(bytes, 2), 300);
    // The first character is in the high byte: s is 0x73 and e is 0x65, which gives 0x7365 for the
    // stored kind 2003.
    EXPECT_EQ(uint16_t(WordAt(bytes, 24)), uint16_t(('s' << 8) | 'e'));

    // No kind has the characters zz. The save is still accepted and stores kind 0, and the width
    // of 300 comes through unharmed.
    PutWordAt(bytes, 24, int16_t(('z' << 8) | 'z'));
    ASSERT_EQ(SX_SaveEData(kTextBlockTag, key.bytes, bytes.data(), 26, kCurrent), 1);
    TEXTBLOCK stored;
    ASSERT_TRUE(stored.Load(3));
    EXPECT_EQ(stored.textTag, 0);
    EXPECT_EQ(stored.width, 300);

    // The older layout: twelve words, then twelve zero words; a save keeps
    // the text block kind.
    std::vector<uint8_t> older(48, 0xEE);
    size = 48;
    ASSERT_EQ(SX_LoadEData(kTextBlockTag, key.bytes, older.data(), &size, 0x08000000), 1);
    EXPECT_EQ(size, 48u);
    // The first 24 bytes hold the twelve words of the record; the other 24 must be cleared and not
    // left at the fill value.
    EXPECT_EQ(std::vector<uint8_t>(older.begin() + 24, older.end()), std::vector<uint8_t>(24, 0));
    // The record held kind 0 from the save before, so the text block kind found afterwards was set
    // by this save: the older layout does not carry a kind of its own.
    ASSERT_EQ(SX_SaveEData(kTextBlockTag, key.bytes, older.data(), 48, 0x08000000), 1);
    ASSERT_TRUE(stored.Load(3));
    EXPECT_EQ(stored.textTag, kTextBlockTextTag);
}

TEST_F(PlugInConverterKinds, ShortBuffersAreNeitherWrittenPastNorRead)
{
    StoreSectionBlock(3);
    Key key = Key::Words(3);
    std::vector<uint8_t> bytes(30, 0xEE);
    // With 20 bytes offered and 26 needed, the load answers 0 and writes nothing to the buffer,
    // but reports the size to ask for. The buffer is larger than stated, so a write beyond 20
    // bytes would be seen.
    uint32_t size = 20;
    EXPECT_EQ(SX_LoadEData(kTextBlockTag, key.bytes, bytes.data(), &size, kCurrent), 0);
    EXPECT_EQ(size, 26u);
    EXPECT_EQ(bytes, std::vector<uint8_t>(30, 0xEE));
    // 25 is one byte less than the layout, and 13 in the next call is one less than the 14 of the
    // older staff record. Had the bytes been read, the stored width would have become 0xEEEE, or a
    // staff record would exist.
    EXPECT_EQ(SX_SaveEData(kTextBlockTag, key.bytes, bytes.data(), 25, kCurrent), 0);
    EXPECT_EQ(SX_SaveEData(OtherTag(kStaffPlaySpecTag), Key::Words(1).bytes, bytes.data(), 13, 0x0A000000), 0);
    EXPECT_FALSE(OtherRecordExists(kStaffPlaySpecTag, 1, 0));
    TEXTBLOCK stored;
    ASSERT_TRUE(stored.Load(3));
    EXPECT_EQ(stored.width, 300);
}

TEST_F(PlugInConverterKinds, TextBlocksAreCreatedUnderAFreeNumberAndSteppedInOrder)
{
    StoreSectionBlock(1);
    StoreSectionBlock(4);
    // The number 0xFFFF asks for a free one, but a text block has no incidents, so a second word
    // other than 0 is refused.
    Key refused = Key::Words(0xFFFF, 1);
    EXPECT_EQ(SX_CreateEData(kTextBlockTag, refused.bytes, nullptr, 0, kCurrent), 0);
    Key key = Key::Words(0xFFFF, 0);
    ASSERT_EQ(SX_CreateEData(kTextBlockTag, key.bytes, nullptr, 0, kCurrent), 1);
    // The new number comes back in the key. It may lie between the two stored blocks or after
    // them, and the checks below hold for both.
    const uint16_t created = uint16_t(key.Word(0));
    EXPECT_NE(created, 1);
    EXPECT_NE(created, 4);
    EXPECT_TRUE(TextBlockExists(created));

    // If the new number is 2, the step from 1 finds it with the default width. If it is 5, the
    // step finds block 4 with its width of 300.
    Key walk = Key::Words(1);
    std::vector<uint8_t> bytes(26, 0);
    ASSERT_EQ(SX_NextEData(kTextBlockTag, walk.bytes, bytes.data(), 26, kCurrent), 1);
    EXPECT_EQ(walk.Word(0), created < 4 ? created : 4);
    EXPECT_EQ(WordAt(bytes, 2), created < 4 ? TEXTBLOCK().width : 300);
    // The walk starts on the highest number of the three. With nothing after it the call answers 0
    // and must leave the key where it was.
    Key last = Key::Words(created < 4 ? 4 : created);
    EXPECT_EQ(SX_NextEData(kTextBlockTag, last.bytes, nullptr, 0, kCurrent), 0);
    EXPECT_EQ(uint16_t(last.Word(0)), created < 4 ? 4 : created);
    ASSERT_EQ(SX_DeleteEData(kTextBlockTag, key.bytes, kCurrent), 1);
    EXPECT_FALSE(TextBlockExists(created));
}

TEST_F(PlugInConverterKinds, ASmartShapeKeyWithAnIncidentIsRefused)
{
    SMARTSHAPE shape(kSmartShapeSlurUp, 0);
    ASSERT_TRUE(shape.Save(5, false, 0));
    const uint32_t tag = OtherTag(kSmartShapeTag);
    std::vector<uint8_t> bytes(92, 0);
    uint32_t size = 92;
    // Load, save and create each refuse a key whose second word is not 0, although shape 5 itself
    // exists.
    Key withIncident = Key::Words(5, 1);
    EXPECT_EQ(SX_LoadEData(tag, withIncident.bytes, bytes.data(), &size, kCurrent), 0);
    EXPECT_EQ(SX_SaveEData(tag, withIncident.bytes, bytes.data(), 92, kCurrent), 0);
    EXPECT_EQ(SX_CreateEData(tag, withIncident.bytes, bytes.data(), 92, kCurrent), 0);
    Key plain = Key::Words(5, 0);
    // This load also fills the buffer with a valid record, which the create below then stores
    // under a new number.
    ASSERT_EQ(SX_LoadEData(tag, plain.bytes, bytes.data(), &size, kCurrent), 1);
    // The new number is read from the key, and it must not be 5, or the first shape would have
    // been overwritten.
    Key fresh = Key::Words(0xFFFF, 0);
    ASSERT_EQ(SX_CreateEData(tag, fresh.bytes, bytes.data(), 92, kCurrent), 1);
    EXPECT_NE(fresh.Word(0), 5);
    EXPECT_TRUE(SmartShapeExists(uint16_t(fresh.Word(0))));
}

TEST_F(PlugInConverterKinds, TupletsRoundTripAndOlderCallersSeeNoEntryField)
{
    const int32_t entry = CreateEntry();
    ASSERT_NE(entry, 0);
    TupletDef def;
    def.tupNum = 3;
    def.tuplFlag = 0x1234;
    ASSERT_GE(def.CreateForEntry(entry), 0);
    Key key = Key::Entry(entry, 0);
    std::vector<uint8_t> bytes(30, 0xEE);
    uint32_t size = 30;
    // The same record is read by an older and by the current caller. The word at offset 8 is 0 for
    // the first, though the record holds 0x1234 there.
    ASSERT_EQ(SX_LoadEData(kTupletTag, key.bytes, bytes.data(), &size, 0x09000000), 1);
    EXPECT_EQ(WordAt(bytes, 0), 3);
    EXPECT_EQ(WordAt(bytes, 8), 0);
    ASSERT_EQ(SX_LoadEData(kTupletTag, key.bytes, bytes.data(), &size, kCurrent), 1);
    EXPECT_EQ(uint16_t(WordAt(bytes, 8)), 0x1234);

    // The bytes of the first tuplet serve for the second, with the count changed from 3 to 5 so
    // that the two can be told apart.
    PutWordAt(bytes, 0, 5);
    // Index -1 appends. The first tuplet has index 0, so the new one gets 1, and the key is
    // changed to say so.
    Key appended = Key::Entry(entry, -1);
    ASSERT_EQ(SX_CreateEData(kTupletTag, appended.bytes, bytes.data(), 30, kCurrent), 1);
    EXPECT_EQ(appended.Word(4), 1);
    EXPECT_EQ(TupletDef(entry, 1).tupNum, 5);
    // Entry 0 stands for no entry, so there is nothing to append to and the call answers 0.
    Key noEntry = Key::Entry(0, -1);
    EXPECT_EQ(SX_CreateEData(kTupletTag, noEntry.bytes, bytes.data(), 30, kCurrent), 0);
}

TEST_F(PlugInConverterKinds, AnArticulationCreatedAtIndexMinusOneAppendsAndTheKeyStays)
{
    const int32_t entry = CreateEntry();
    ArticAssign first;
    first.imrkdef = 7;
    ASSERT_EQ(first.Create(entry), 0);
    std::vector<uint8_t> bytes(10, 0);
    PutWordAt(bytes, 0, 9);
    // Appending works as it does for tuplets, but here the key keeps its -1. A caller cannot learn
    // the new index from it, so the test counts the records and reads index 1 itself.
    Key key = Key::Entry(entry, -1);
    ASSERT_EQ(SX_CreateEData(kArticulationTag, key.bytes, bytes.data(), 10, kCurrent), 1);
    EXPECT_EQ(key.Word(4), -1);
    EXPECT_EQ(CountArticAssigns(entry), 2);
    EXPECT_EQ(ArticAssign(entry, 1).imrkdef, 9);
}

TEST_F(PlugInConverterKinds, ChordSymbolsCrossInTheirOwnWordOrder)
{
    // The offsets are those of the plug-in's layout and differ from the order of the stored
    // record. The values are all different, so two words exchanged by mistake would be noticed.
    std::vector<uint8_t> bytes(30, 0);
    PutWordAt(bytes, 4, 12);   // suffix
    PutWordAt(bytes, 10, 40);  // fretboard offset
    PutWordAt(bytes, 18, 3);   // flags
    const int32_t position = 512;
    // The horizontal position is a 32-bit value that takes the bytes 20 to 23, which is why the
    // percentage follows at 24.
    std::memcpy(bytes.data() + 20, &position, 4);
    PutWordAt(bytes, 24, 90);
    // A chord cannot be created at a chosen index, even the first free one; 0xFFFF, which appends,
    // is the form accepted.
    Key atIndex0 = Key::Words(1, 2, 0);
    EXPECT_EQ(SX_CreateEData(kChordTag, atIndex0.bytes, bytes.data(), 30, kCurrent), 0);
    Key appended = Key::Words(1, 2, 0xFFFF);
    ASSERT_EQ(SX_CreateEData(kChordTag, appended.bytes, bytes.data(), 30, kCurrent), 1);
    ChordAssign stored;
    ASSERT_TRUE(stored.Load(1, 2, 0));
    EXPECT_EQ(stored.suffix, 12);
    EXPECT_EQ(stored.fbPosadd, 40);
    EXPECT_EQ(stored.capoData, 3);
    EXPECT_EQ(stored.horzDav, 512);
    EXPECT_EQ(stored.chPercent, 90);

    std::vector<uint8_t> loaded(30, 0xEE);
    uint32_t size = 30;
    ASSERT_EQ(SX_LoadEData(kChordTag, atIndex0.bytes, loaded.data(), &size, kCurrent), 1);
    // The words the test did not send are filled in from the stored record, so the comparison
    // covers the whole buffer. The last two bytes must be 0, which also shows that the load
    // overwrote the fill value there.
    bytes[28] = bytes[29] = 0;
    PutWordAt(bytes, 26, int16_t(stored.fbPercent));
    PutWordAt(bytes, 0, int16_t(stored.showPlay));
    PutWordAt(bytes, 6, stored.posadd);
    PutWordAt(bytes, 8, stored.lineadd);
    PutWordAt(bytes, 14, int16_t(stored.fbStyleID));
    EXPECT_EQ(loaded, bytes);
}

TEST_F(PlugInConverterKinds, LyricsAreReachedByTheTagsOfTheCallersVersion)
{
    const int32_t entry = CreateEntry();
    LyricAssign verse;
    verse.rawTextNum = 1;
    verse.syll = 2;
    verse.lyrFlags = 77;
    // The lyric is stored under tag 1108, while the current caller below reaches it by the old
    // number of tag 1050.
    ASSERT_GE(SaveLyricAssign(verse, 1108, entry, kLyricAssignAppend, false), 0);
    Key key = Key::Entry(entry, 0);
    std::vector<uint8_t> bytes(20, 0);
    uint32_t size = 20;
    ASSERT_EQ(SX_LoadEData(DetailTag(1050), key.bytes, bytes.data(), &size, kCurrent), 1);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(WordAt(bytes, 2), 2);
    EXPECT_EQ(WordAt(bytes, 12), 77);
    // Older callers: ten bytes, and only the older tags change anything.
    size = 20;
    // The older caller can read through either tag, but it gets ten bytes even when it offers 20,
    // and the size is lowered to match.
    ASSERT_EQ(SX_LoadEData(DetailTag(1108), key.bytes, bytes.data(), &size, 0x0F000000), 1);
    EXPECT_EQ(size, 10u);
    // The changed syllable number is sent twice: by tag 1108 the save answers 0, and by tag 1050
    // it is stored.
    PutWordAt(bytes, 2, 3);
    EXPECT_EQ(SX_SaveEData(DetailTag(1108), key.bytes, bytes.data(), 10, 0x0F000000), 0);
    ASSERT_EQ(SX_SaveEData(DetailTag(1050), key.bytes, bytes.data(), 10, 0x0F000000), 1);
    LyricAssign stored;
    ASSERT_TRUE(LoadLyricAssign(&stored, 1108, entry, 0, nullptr));
    EXPECT_EQ(stored.syll, 3);
    // The flags lie at offset 12, beyond the ten bytes of the older layout, so this save must keep
    // the stored 77 and not clear it.
    EXPECT_EQ(stored.lyrFlags, 77);
}

TEST_F(PlugInConverterKinds, AChannelOutsideTheRangeIsRefusedAndAnEmptyOneShowsTheDefaults)
{
    const uint32_t tag = OtherTag(kChannelPlaySpecTag);
    std::vector<uint8_t> bytes(12, 0xEE);
    uint32_t size = 12;
    // A channel number of 200 is refused without touching the buffer. Channel 5 has no record
    // stored by the test, yet loading it succeeds and gives the six words of a default object.
    EXPECT_EQ(SX_LoadEData(tag, Key::Words(200).bytes, bytes.data(), &size, kCurrent), 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(12, 0xEE));
    ASSERT_EQ(SX_LoadEData(tag, Key::Words(5).bytes, bytes.data(), &size, kCurrent), 1);
    int16_t defaults[6];
    SC_ChannelPlaySpec().ToWords(defaults);
    EXPECT_EQ(std::memcmp(bytes.data(), defaults, 12), 0);

    // 127 is the last channel, so the step forward fails and leaves the key at 127; the step back
    // then gives 126.
    Key walk = Key::Words(127);
    EXPECT_EQ(SX_NextEData(tag, walk.bytes, nullptr, 0, kCurrent), 0);
    ASSERT_EQ(SX_PreviousEData(tag, walk.bytes, nullptr, 0, kCurrent), 1);
    EXPECT_EQ(walk.Word(0), 126);
}

TEST_F(PlugInConverterKinds, AShortStaffPlaybackRecordLoadsAsMissingWithTheSizeStillGiven)
{
    const int16_t few[3] = {1, 2, 3};
    // Three words are six bytes, too few for either layout, so the record exists but cannot be
    // read as a staff's playback data.
    ASSERT_GT(SaveOtherArrayData(kStaffPlaySpecTag, 2, 0, few, 6, true), 0);
    const uint32_t tag = OtherTag(kStaffPlaySpecTag);
    for (const uint32_t version : {0x0B000000u, 0x0A000000u}) {
        std::vector<uint8_t> bytes(48, 0xEE);
        // The size is both input and output and is set again for each version; the older one
        // lowers it to 14.
        uint32_t size = 48;
        EXPECT_EQ(SX_LoadEData(tag, Key::Words(2).bytes, bytes.data(), &size, version), 0);
        EXPECT_EQ(bytes, std::vector<uint8_t>(48, 0xEE));
        EXPECT_EQ(size, version >= 0x0B000000u ? 48u : 14u);
    }
}

TEST_F(PlugInConverterKinds, TheOlderStaffPlaybackLayoutPacksTwoPlayBitsPerChannel)
{
    const uint32_t tag = OtherTag(kStaffPlaySpecTag);
    // The seven words are the routes of channels 0 to 3, the routes of the primary and secondary
    // selectors, and one word of packed play bits.
    int16_t older[7] = {11, 12, 13, 14, 20, 21, int16_t(0x1081)};
    ASSERT_EQ(SX_SaveEData(tag, Key::Words(3).bytes, older, 14, 0x0A000000), 1);
    SC_StaffPlaySpec stored;
    ASSERT_TRUE(stored.Load(3));
    EXPECT_EQ(stored.channels[0].route, 11);
    EXPECT_EQ(stored.channels[3].route, 14);
    EXPECT_EQ(stored.channels[kStaffSelectorPrimary].route, 20);
    EXPECT_EQ(stored.channels[kStaffSelectorSecondary].route, 21);
    // The packed word 0x1081 has bits 0, 7 and 12 set. Bits 0 and 1 give channel 0 the value 1,
    // bits 6 and 7 give channel 3 the value 2, and bits 12 and 13 give selector 4 the value 1.
    const uint16_t expected[kStaffSelectorCount] = {0x0001, 0, 0, 0x0002, 0x0001, 0};
    for (int selector = 0; selector < kStaffSelectorCount; ++selector) {
        // The mask leaves out the other flags of a channel, which the older layout does not set
        // and the test makes no claim about.
        EXPECT_EQ(stored.channels[selector].flags & 0x0003, expected[selector]) << selector;
    }
    int16_t back[7] = {};
    uint32_t size = 14;
    ASSERT_EQ(SX_LoadEData(tag, Key::Words(3).bytes, back, &size, 0x0A000000), 1);
    // Packing must be the exact reverse of unpacking, so the fourteen bytes come back as they were
    // sent.
    EXPECT_EQ(std::memcmp(back, older, 14), 0);
}

TEST_F(PlugInConverterKinds, MidiEventsAppendOrReplaceTheEventOfTheSameKindAndTime)
{
    MidiEventRecord event;
    // The arguments are the time, the MIDI status byte, here a control change, and its two data
    // bytes.
    event.Set(256, 0xB0, 7, 100);
    Key appended = Key::Words(1, 2, 0xFFFF);
    // The record itself is passed as the buffer, so its ten bytes in memory must be the layout a
    // plug-in sees.
    ASSERT_EQ(SX_CreateEData(kMidiExpressionTag, appended.bytes, &event, 10, kCurrent), 1);
    EXPECT_EQ(appended.Word(4), 0);
    event.Set(256, 0xB0, 7, 50);
    // Index 0 is a valid place for a create here, unlike with chords. The event has the same time,
    // status and controller as the stored one, so it takes its place: the count stays 1 and the
    // value goes from 100 to 50.
    Key inserted = Key::Words(1, 2, 0);
    ASSERT_EQ(SX_CreateEData(kMidiExpressionTag, inserted.bytes, &event, 10, kCurrent), 1);
    EXPECT_EQ(CountMidiExpressions(2, 1), 1);
    // The key gives 1 before 2, while the record's own functions take 2 before 1. Exchanging them
    // in either place would look for another record.
    EXPECT_EQ(MidiEventRecord::Load(2, 1, 0).data2, 50);
    // A second word of 0xFFFF is refused even though the first word and the index are acceptable.
    Key noStaff = Key::Words(1, 0xFFFF, 0);
    EXPECT_EQ(SX_CreateEData(kMidiExpressionTag, noStaff.bytes, &event, 10, kCurrent), 0);
}

TEST_F(PlugInConverterKinds, PerformanceDataIsCreatedForAnEntryOnly)
{
    const int32_t entry = CreateEntry();
    int16_t record[5] = {1, 10, 20, 0, 5};
    // The same index is used with entry 0 and with a real entry, so the refusal is due to the
    // entry alone.
    Key none = Key::Entry(0, int16_t(0x8000));
    EXPECT_EQ(SX_CreateEData(kPerformanceTag, none.bytes, record, 10, kCurrent), 0);
    Key key = Key::Entry(entry, int16_t(0x8000));
    ASSERT_EQ(SX_CreateEData(kPerformanceTag, key.bytes, record, 10, kCurrent), 1);
    // The index in the key is replaced by the place the record was given, and the same key can
    // then be used to load it.
    EXPECT_EQ(key.Word(4), 0);
    int16_t back[5] = {};
    uint32_t size = 10;
    ASSERT_EQ(SX_LoadEData(kPerformanceTag, key.bytes, back, &size, kCurrent), 1);
    EXPECT_EQ(std::memcmp(back, record, 10), 0);
    // Entry 0 serves as the place before the first record, so one step forward arrives at the
    // entry just given its data.
    Key walk = Key::Entry(0, 0);
    ASSERT_EQ(SX_NextEData(kPerformanceTag, walk.bytes, nullptr, 0, kCurrent), 1);
    int32_t stepped;
    std::memcpy(&stepped, walk.bytes, 4);
    EXPECT_EQ(stepped, entry);
}

TEST_F(PlugInConverterKinds, AnOlderCallersKeyMapChangesKeepTheKeyFormatsMapBitTrue)
{
    // The lowest bit of the sixth word says whether key maps exist for this format. It starts
    // clear, and there are no maps yet.
    const int16_t format[6] = {1, 2, 3, 4, 5, 0};
    ASSERT_TRUE(SaveOtherRecord(162, 5, 0, format));
    int16_t map[5] = {9, 0, 0, 0, 0};
    Key key = Key::Words(5, 0, 0xFFFF);
    // The older caller creates just the map, but the key format record has to change with it: its
    // bit is set here and cleared again when the one map is deleted.
    ASSERT_EQ(SX_CreateEData(DetailTag(1032), key.bytes, map, 10, 0x0A000000), 1);
    EXPECT_EQ(key.Word(4), 0);
    int16_t stored[6] = {};
    ASSERT_TRUE(LoadOtherRecord(162, 5, 0, stored, nullptr));
    EXPECT_EQ(stored[5] & 1, 1);
    ASSERT_EQ(SX_DeleteEData(DetailTag(1032), key.bytes, 0x0A000000), 1);
    ASSERT_TRUE(LoadOtherRecord(162, 5, 0, stored, nullptr));
    EXPECT_EQ(stored[5] & 1, 0);
    // An older caller's key format save shows the maps as they stand.
    int16_t mine[6] = {1, 2, 3, 4, 5, 1};
    // The caller sends the bit as 1 although the map has been deleted. The save succeeds, and the
    // stored bit is still 0, so it follows the maps that exist and not the caller's word.
    ASSERT_EQ(SX_SaveEData(OtherTag(162), Key::Words(5).bytes, mine, 12, 0x0A000000), 1);
    ASSERT_TRUE(LoadOtherRecord(162, 5, 0, stored, nullptr));
    EXPECT_EQ(stored[5] & 1, 0);
    // A key format has no incidents, so a second word other than 0 is refused in the current
    // version as well.
    Key withIncident = Key::Words(5, 1);
    EXPECT_EQ(SX_SaveEData(OtherTag(162), withIncident.bytes, mine, 12, kCurrent), 0);
}

TEST_F(PlugInConverterKinds, EachKindSavesWhatItLoadedAndLoadsItBackTheSame)
{
    // The records prepared here are those the cases need; channel 9 gets none, because an empty
    // channel loads with its defaults.
    StoreSectionBlock(3);
    const int32_t entry = CreateEntry();
    TupletDef tuplet;
    tuplet.tupNum = 5;
    ASSERT_GE(tuplet.CreateForEntry(entry), 0);
    ArticAssign artic;
    artic.imrkdef = 4;
    artic.posadd = -7;
    ASSERT_EQ(artic.Create(entry), 0);
    ChordAssign chord;
    chord.suffix = 3;
    ASSERT_GE(chord.Create(1, 1), 0);
    LyricAssign lyric;
    lyric.rawTextNum = 2;
    lyric.syll = 4;
    ASSERT_GE(SaveLyricAssign(lyric, 1106, entry, kLyricAssignAppend, false), 0);
    SC_StaffPlaySpec(3).Save(2);
    MidiEventRecord event;
    event.Set(128, 0xB0, 10, 64);
    ASSERT_GE(SaveMidiExpression(event, 2, 1, kMidiExpressionAppend), 0);
    // The sixth word is 0 to agree with the document, which has no key maps for this format.
    const int16_t format[6] = {0, 60, 0, 1, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(162, 2, 0, format));
    struct Case {
        const char* name;
        uint32_t tag;
        Key key;
        uint32_t version;
        // A size of 0 means that the case asks the converter for it; a fixed size is given for the
        // cases whose query cannot supply one.
        uint32_t bytes = 0;
    } cases[] = {
        {"text block", kTextBlockTag, Key::Words(3), kCurrent},
        {"older text block", kTextBlockTag, Key::Words(3), 0x08000000},
        {"tuplet", kTupletTag, Key::Entry(entry, 0), kCurrent},
        {"older tuplet", kTupletTag, Key::Entry(entry, 0), 0x09000000},
        {"articulation", kArticulationTag, Key::Entry(entry, 0), kCurrent},
        {"chord", kChordTag, Key::Words(1, 1, 0), 0x0F000000},
        // A lyric's size is not asked for: a query without a buffer answers 0.
        {"lyric", DetailTag(1106), Key::Entry(entry, 0), kCurrent, 20},
        {"older lyric", DetailTag(1048), Key::Entry(entry, 0), 0x0F000000, 10},
        {"channel", OtherTag(kChannelPlaySpecTag), Key::Words(9), kCurrent},
        {"staff playback", OtherTag(kStaffPlaySpecTag), Key::Words(2), kCurrent},
        {"older staff playback", OtherTag(kStaffPlaySpecTag), Key::Words(2), 0x0A000000},
        {"MIDI event", kMidiExpressionTag, Key::Words(1, 2, 0), kCurrent},
        {"key format", OtherTag(162), Key::Words(2), kCurrent},
    };
    for (Case& c : cases) {
        uint32_t size = c.bytes;
        if (size == 0)
            SX_LoadEData(c.tag, c.key.bytes, nullptr, &size, c.version);
        // The two buffers are filled with different values. A byte that a load leaves unwritten
        // would be 0xEE in one and 0x11 in the other, and the comparison would fail.
        std::vector<uint8_t> first(size, 0xEE);
        ASSERT_EQ(SX_LoadEData(c.tag, c.key.bytes, first.data(), &size, c.version), 1) << c.name;
        // The bytes are saved exactly as loaded, so a field that is read and written at different
        // offsets, or lost in one direction, shows in the second load.
        ASSERT_EQ(SX_SaveEData(c.tag, c.key.bytes, first.data(), size, c.version), 1) << c.name;
        std::vector<uint8_t> second(size, 0x11);
        ASSERT_EQ(SX_LoadEData(c.tag, c.key.bytes, second.data(), &size, c.version), 1) << c.name;
        EXPECT_EQ(first, second) << c.name;
    }
}

namespace {

class PlugInEntrySearch : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // The search needs a staff in the score to look through, so staff 1 is given a slot after
        // the document has been set up.
        MakeScoreSlots({1});
    }
};

}  // namespace

TEST_F(PlugInEntrySearch, AnEntryIsFoundInTheLastMeasureAScoreCanHaveAndAMissingOneEndsTheSearch)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // With measures up to 32767, a 16-bit counter stepped once more would wrap to -32768 and stay
    // below the end, so a search that counted that way would not finish.
    AppendCommonTimeMeasures(kLastMeasure);
    TGRAF frame;
    TENTRY entry;
    entry.notatedDuration = 1024;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(1);
    entry.notes[0] = {0x30, kNoteInUse};
    // Two equal entries are added so that the one looked for does not start at the beginning of
    // the measure.
    frame.AppendEntryCopy(entry);
    frame.AppendEntryCopy(entry);
    // Elapsed times and durations are worked out before the frame is saved to the last measure.
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, 1, kLastMeasure, 0, nullptr, 0, false, false, 0);
    TGRAF stored;
    // The layer is loaded again because the entry numbers searched for below are those of the
    // stored entries.
    ASSERT_TRUE(stored.LoadLayer(1, uint16_t(kLastMeasure), 0));
    ASSERT_EQ(stored.GetEntryCount(), 2);
    const int32_t second = stored.GetEntry(1)->entryNumber;

    EntryPlace place;
    ASSERT_TRUE(LocateEntry(second, place));
    EXPECT_EQ(place.measure, kLastMeasure);
    EXPECT_EQ(place.staff, 1);
    // The second entry starts where the first ends, after its notated duration of 1024.
    EXPECT_EQ(place.elapsed, 1024);
    // No entry has this number, so the search has to pass the last measure and answer false.
    EXPECT_FALSE(LocateEntry(second + 100, place));
}

}  // namespace plugin_converter_kinds_test
