// The record exports over the record objects: sizes asked with a null
// buffer, copies bounded by the plug-in's buffer, the two ways of stepping,
// groups of incidents, entries, entry details with their flag bits, the
// preference records, the refused tags and the dispatch to converters.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "stv/plugins/edata.h"
#include "stv/plugins/plugin_records.h"
#include "velmar/options/document_options.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/baseline_records.h"
#include "velmar/shapes/music_font_option_block.h"
#include "velmar/records/font_table.h"

namespace plugin_edata_test {
namespace {

// The caller version for tests that do not depend on one. It is higher than the versions between
// 0x05000005 and 0x0B000000 that later tests pass to get the answers for older callers.
constexpr uint32_t kVersion = 0x10000000;
// Records of this tag are six 16-bit words, 12 bytes, and are exchanged just as they are stored,
// so the tests use it for behavior common to all such records.
constexpr uint16_t kPlainTag = 40;
constexpr uint16_t kLayerTag = 163;
constexpr uint16_t kFontsOptionTag = 38;
// Option records are stored under this cmper. It is one below 0xFFFF, which in a key for creating
// means that the first free cmper is to be chosen.
constexpr uint16_t kOptionCmper = 0xFFFE;
constexpr uint16_t kFlaggedDetailTag = 1021;  // entry flag 0x4000
constexpr uint32_t kFlaggedDetailMask = 0x4000;

// Builds the tag a plug-in passes: the characters 'o' and 't' in the upper half, the old tag
// number in the lower. The cast to 16 unsigned bits keeps a negative old number from spreading
// into the prefix.
uint32_t OtherTag(uint16_t tag)
{
    return (uint32_t(0x6F74) << 16) | uint16_t(NewOtherTagToOld(tag));
}

// Works like OtherTag, with 'e' and 'd' as the prefix and the detail table for the old number.
uint32_t EntryDetailTag(uint16_t tag)
{
    return (uint32_t(0x6564) << 16) | uint16_t(NewDetailTagToOld(tag));
}

// The eight key bytes that the exports read and also write back when they create or step. The kind
// of record decides the layout: cmper at byte 0 and incident at 2, entry number in bytes 0 to 3
// and incident at 4, or an index at 0. Unused bytes stay zero.
struct Key {
    uint8_t bytes[8] = {};
    static Key Other(uint16_t cmper, int16_t incident)
    {
        Key key;
        std::memcpy(key.bytes, &cmper, 2);
        std::memcpy(key.bytes + 2, &incident, 2);
        return key;
    }
    static Key Entry(int32_t entry, int16_t incident = 0)
    {
        Key key;
        std::memcpy(key.bytes, &entry, 4);
        std::memcpy(key.bytes + 4, &incident, 2);
        return key;
    }
    static Key Index(int16_t index)
    {
        Key key;
        std::memcpy(key.bytes, &index, 2);
        return key;
    }
    // The argument is a byte offset, not a word index: an incident is at 2 in the key of an other
    // record and at 4 in the key of an entry detail.
    uint16_t Word(int at) const
    {
        uint16_t word;
        std::memcpy(&word, bytes + at, 2);
        return word;
    }
    int32_t Long() const
    {
        int32_t value;
        std::memcpy(&value, bytes, 4);
        return value;
    }
};

// Stores a record whose first word is the given value and whose other five are zero. The assertion
// ends this helper but not the calling test, which goes on with the failure noted.
void StoreOther(uint16_t tag, uint16_t cmper, int16_t incident, int16_t first)
{
    const OTHERBLOCK block{{first, 0, 0, 0, 0, 0}};
    ASSERT_TRUE(SaveOtherRecord(tag, cmper, incident, &block));
}

// Adds to the base document a copy of the default font table, which is a global that some tests
// overwrite. The copy is taken after the base has set up and put back before the base tears down.
class PlugInRecordObjects : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), savedFonts);
    }
    void TearDown() override
    {
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        RecordAccessDocument::TearDown();
    }
    FONTSPEC savedFonts[kDefaultFontCount] = {};
};

}  // namespace

TEST(PlugInRecordTags, TagsAreClassifiedByTheirPrefixes)
{
    EXPECT_TRUE(IsOtherDataTag(MakeEDataTag('o', 't', 'D', 'Y')));
    EXPECT_TRUE(IsOtherDataTag(MakeMultiEDataTag('O', 11, 'S', 'Y')));
    EXPECT_FALSE(IsOtherDataTag(MakeEDataTag('d', 't', 'c', 'n')));
    // The count in the second byte does not take part in the lookup: a group of two and a single
    // 'cn' record both give type 1058.
    EXPECT_EQ(DetailDataRecordType(MakeMultiEDataTag('E', 2, 'c', 'n')), 1058);
    EXPECT_EQ(DetailDataRecordType(MakeEDataTag('o', 't', 'D', 'Y')), 0);
    EXPECT_EQ(OtherDataRecordType(MakeEDataTag('o', 't', 'A', 'C')), 240);
    EXPECT_EQ(TextDataKind(MakeEDataTag('t', 'x', 'b', 'l')), 2004);
    EXPECT_EQ(TextDataKind(MakeEDataTag('t', 'x', 'z', 'z')), 0);
    // The last two bytes, 0x90 and 0x01, come back unchanged as the number 0x9001, which is
    // negative as a 16-bit value; hence the cast.
    EXPECT_EQ(DetailDataRecordType(MakeEDataTag('d', 't', char(0x90), 1)), int16_t(0x9001));
}

TEST(PlugInRecordTags, EachKindOfPrefixAndTheRecordTypesItGives)
{
    // The first two characters alone decide the kind. After a capital O, D or E the second
    // character is free, so 'Oq' and 'O7' count as other data. Case matters: 'tx' is text and 'TX'
    // is nothing.
    struct Case {
        char a, b;
        bool other, detail, text;
    } cases[] = {
        {'o', 't', true, false, false}, {'o', 's', true, false, false}, {'o', 'n', true, false, false},
        {'S', 'O', true, false, false}, {'O', 'q', true, false, false}, {'O', '7', true, false, false},
        {'d', 't', false, true, false}, {'d', 's', false, true, false}, {'e', 'd', false, true, false},
        {'S', 'D', false, true, false}, {'S', 'd', false, true, false}, {'D', 'x', false, true, false},
        {'E', 'z', false, true, false}, {'t', 'x', false, false, true},  {'z', 'z', false, false, false},
        {'o', 'x', false, false, false}, {'T', 'X', false, false, false},
    };
    for (const Case& c : cases) {
        const uint32_t tag = MakeEDataTag(c.a, c.b, 'v', 'e');
        EXPECT_EQ(IsOtherDataTag(tag), c.other) << c.a << c.b;
        EXPECT_EQ(IsDetailDataTag(tag), c.detail) << c.a << c.b;
        EXPECT_EQ(IsTextDataTag(tag), c.text) << c.a << c.b;
        // The characters 'AC' give 240 under an other prefix, so 0 here shows that the prefix is
        // checked before the table is searched. The detail check below does the same with 'cn'.
        if (!c.other) {
            EXPECT_EQ(OtherDataRecordType(MakeEDataTag(c.a, c.b, 'A', 'C')), 0) << c.a << c.b;
        }
        if (!c.detail) {
            EXPECT_EQ(DetailDataRecordType(MakeEDataTag(c.a, c.b, 'c', 'n')), 0) << c.a << c.b;
        }
        EXPECT_EQ(TextDataKind(tag), c.text ? 2001 : 0) << c.a << c.b;
    }
    EXPECT_EQ(OtherDataRecordType(MakeEDataTag('S', 'O', 'A', 'C')), 240);
    EXPECT_EQ(OtherDataRecordType(MakeEDataTag('O', 'q', 'A', 'C')), 240);
    EXPECT_EQ(DetailDataRecordType(MakeEDataTag('S', 'd', 'c', 'n')), 1058);
    EXPECT_EQ(DetailDataRecordType(MakeEDataTag('e', 'd', 'c', 'n')), 1058);
    EXPECT_EQ(TextDataKind(MakeEDataTag('t', 'x', 'f', 'i')), 2007);
    // A known prefix with two characters the tables do not hold.
    EXPECT_EQ(OtherDataRecordType(MakeEDataTag('o', 't', '#', '#')), 0);
    EXPECT_EQ(DetailDataRecordType(MakeEDataTag('d', 't', '#', '#')), 0);
}

TEST(PlugInRecordTags, TheFactoryRefusesUnknownKindsAndGroupCountsThatNameNoGroup)
{
    const Key key;
    // The factory answers null for unknown prefixes, for 'SO' and 'pf' tags with these endings,
    // and for group counts of 0, 0x80 and 0xFF. Counts of 2, 3 and 11 are used as valid ones
    // elsewhere in these tests.
    for (uint32_t tag : {MakeEDataTag('p', 'f', 'x', 'x'), MakeEDataTag('S', 'O', 'x', 'x'),
                         MakeEDataTag('g', 'b', 'x', 'x'), MakeEDataTag('z', 'z', 'D', 'Y'),
                         MakeMultiEDataTag('O', 0, 'S', 'Y'), MakeMultiEDataTag('O', 0x80, 'S', 'Y'),
                         MakeMultiEDataTag('D', 0xFF, 'c', 'n'), MakeMultiEDataTag('E', 0x80, 'T', 'P')}) {
        // The caller owns the object the factory returns, so it goes straight into a unique_ptr.
        std::unique_ptr<EData> data(NewEDataForTag(tag, key.bytes, kVersion));
        EXPECT_EQ(data, nullptr) << std::hex << tag;
    }
    std::unique_ptr<EData> other(NewEDataForTag(OtherTag(kPlainTag), key.bytes, kVersion));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->id.family, kEDataFamilyOther);
    // The tag passed in carried the old number, while the object holds the new one, 40, so the
    // translation happens inside the factory.
    EXPECT_EQ(other->id.tag, int16_t(kPlainTag));
}

TEST_F(PlugInRecordObjects, ANullBufferLoadReportsTheSizeAndASecondLoadReturnsTheRecord)
{
    StoreOther(kPlainTag, 3, 0, 77);
    Key key = Key::Other(3, 0);
    // The value 999 shows that the size query really writes its answer. A plug-in uses it in two
    // steps: ask with a null buffer, allocate that many bytes, then load.
    uint32_t size = 999;
    ASSERT_EQ(SX_LoadEData(OtherTag(kPlainTag), key.bytes, nullptr, &size, kVersion), 1);
    ASSERT_EQ(size, 12u);
    // The 12 bytes make 6 words, preset to -1. Reading 0 from the last one proves that the load
    // filled the record to its end.
    std::vector<int16_t> buffer(size / 2, -1);
    ASSERT_EQ(SX_LoadEData(OtherTag(kPlainTag), key.bytes, buffer.data(), &size, kVersion), 1);
    EXPECT_EQ(buffer[0], 77);
    EXPECT_EQ(buffer[5], 0);
    // A missing record: the size query answers 0 with the size it knows.
    Key missing = Key::Other(4, 0);
    size = 999;
    EXPECT_EQ(SX_LoadEData(OtherTag(kPlainTag), missing.bytes, nullptr, &size, kVersion), 0);
    EXPECT_EQ(size, 12u);
}

TEST_F(PlugInRecordObjects, AFixedRecordIntoASmallerBufferFillsExactlyThatBuffer)
{
    const OTHERBLOCK block{{1, 2, 3, 4, 5, 6}};
    ASSERT_TRUE(SaveOtherRecord(kPlainTag, 1, 0, &block));
    Key key = Key::Other(1, 0);
    int16_t buffer[8];
    for (int16_t& word : buffer)
        word = -7;
    // On the way in, size is the capacity in bytes. Six bytes hold three words, so words 0 to 2
    // arrive and word 3 keeps its -7.
    uint32_t size = 6;
    ASSERT_EQ(SX_LoadEData(OtherTag(kPlainTag), key.bytes, buffer, &size, kVersion), 1);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], -7) << "nothing past the plug-in's buffer";
    // A larger buffer keeps its bytes beyond the record.
    size = sizeof(buffer);
    ASSERT_EQ(SX_LoadEData(OtherTag(kPlainTag), key.bytes, buffer, &size, kVersion), 1);
    EXPECT_EQ(buffer[5], 6);
    EXPECT_EQ(buffer[6], -7);
}

TEST_F(PlugInRecordObjects, TheGenericStepGoesToTheNextCmperWhileNextVisitsEveryIncident)
{
    StoreOther(kPlainTag, 1, 0, 10);
    StoreOther(kPlainTag, 1, 1, 11);
    StoreOther(kPlainTag, 2, 0, 20);
    // Next over 'ot': every incident, then on to the next cmper.
    Key key = Key::Other(1, 0);
    std::vector<std::pair<uint16_t, uint16_t>> visited;
    int16_t buffer[6];
    // Each call moves the key in place, so the loop needs no counter. It starts on (1, 0), which
    // is therefore not reported: the calls give (1, 1), then (2, 0), and the third ends the loop.
    while (SX_NextEData(OtherTag(kPlainTag), key.bytes, buffer, sizeof(buffer), kVersion) == 1)
        visited.push_back({key.Word(0), key.Word(2)});
    const std::vector<std::pair<uint16_t, uint16_t>> every = {{1, 1}, {2, 0}};
    EXPECT_EQ(visited, every);
    // The last call found nothing and left the buffer with the record loaded before it.
    EXPECT_EQ(buffer[0], 20);
    // The generic step of the record objects: incident 0 of the next cmper.
    Key start = Key::Other(1, 0);
    std::unique_ptr<EData> data(NewEDataForTag(OtherTag(kPlainTag), start.bytes, kVersion));
    ASSERT_NE(data, nullptr);
    EDataBuf none;
    // The object's own id serves as the starting key and is moved by the step. From (1, 0) it
    // skips incident 1 of the same cmper and lands on (2, 0); a second step finds no further
    // cmper.
    ASSERT_TRUE(data->StepByKey(data->id, none, true));
    EXPECT_EQ(data->id.Word(0), 2);
    EXPECT_EQ(data->id.Word(2), 0);
    EXPECT_FALSE(data->StepByKey(data->id, none, true));
    // With a null buffer the key moves and nothing is loaded.
    Key moved = Key::Other(1, 0);
    EXPECT_EQ(SX_NextEData(OtherTag(kPlainTag), moved.bytes, nullptr, 0, kVersion), 1);
    EXPECT_EQ(moved.Word(2), 1);
}

TEST_F(PlugInRecordObjects, CreatingWithNoNumberTakesTheFirstFreeCmperAndAppends)
{
    StoreOther(kPlainTag, 1, 0, 5);
    // Both parts of the key are left to the engine. Cmper 1 is taken, so 2 is the first free one,
    // and its first record gets incident 0. The chosen numbers come back in the key.
    Key key = Key::Other(0xFFFF, -1);
    int16_t words[6] = {9, 0, 0, 0, 0, 0};
    ASSERT_EQ(SX_CreateEData(OtherTag(kPlainTag), key.bytes, words, sizeof(words), kVersion), 1);
    EXPECT_EQ(key.Word(0), 2);
    EXPECT_EQ(key.Word(2), 0);
    OTHERBLOCK stored{};
    ASSERT_TRUE(LoadOtherRecord(kPlainTag, 2, 0, &stored, nullptr));
    EXPECT_EQ(stored.words[0], 9);
    // A null buffer creates a blank record.
    Key blank = Key::Other(1, -1);
    ASSERT_EQ(SX_CreateEData(OtherTag(kPlainTag), blank.bytes, nullptr, 0, kVersion), 1);
    EXPECT_EQ(blank.Word(2), 1);
    ASSERT_TRUE(LoadOtherRecord(kPlainTag, 1, 1, &stored, nullptr));
    EXPECT_EQ(stored.words[0], 0);
    Key gone = Key::Other(1, 0);
    EXPECT_EQ(SX_DeleteEData(OtherTag(kPlainTag), gone.bytes, kVersion), 1);
    EXPECT_EQ(CountOtherIncidents(kPlainTag, 1), 1);
}

TEST_F(PlugInRecordObjects, AGroupOfThreeWithGroupTwoReadsIncidentsSixToEight)
{
    for (int16_t i = 0; i < 9; ++i)
        StoreOther(kPlainTag, 4, i, int16_t(100 + i));
    // The group count takes the second character of the prefix, and the old tag number is split
    // into its high and low byte for the last two characters.
    const uint32_t tag = MakeMultiEDataTag('O', 3, char(NewOtherTagToOld(kPlainTag) >> 8),
                                           char(NewOtherTagToOld(kPlainTag) & 0xFF));
    // With a group tag, the second key word counts groups and not incidents: group 2 of size 3
    // starts at incident 6. The size is 3 times 12, or 36 bytes, and each incident fills six
    // words, so the values 106, 107 and 108 stand at words 0, 6 and 12.
    Key key = Key::Other(4, 2);
    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(tag, key.bytes, nullptr, &size, kVersion), 1);
    ASSERT_EQ(size, 36u);
    int16_t buffer[18] = {};
    ASSERT_EQ(SX_LoadEData(tag, key.bytes, buffer, &size, kVersion), 1);
    EXPECT_EQ(buffer[0], 106);
    EXPECT_EQ(buffer[6], 107);
    EXPECT_EQ(buffer[12], 108);
    // A negative group deletes every incident of the cmper.
    Key all = Key::Other(4, -1);
    EXPECT_EQ(SX_DeleteEData(tag, all.bytes, kVersion), 1);
    EXPECT_EQ(CountOtherIncidents(kPlainTag, 4), 0);
    // Creating with group -1 appends three incidents and answers the group.
    StoreOther(kPlainTag, 5, 0, 1);
    StoreOther(kPlainTag, 5, 1, 1);
    StoreOther(kPlainTag, 5, 2, 1);
    Key append = Key::Other(5, -1);
    ASSERT_EQ(SX_CreateEData(tag, append.bytes, buffer, 36, kVersion), 1);
    // Incidents 0 to 2 already fill group 0. The three new ones become incidents 3 to 5, which is
    // group 1, and make six in all.
    EXPECT_EQ(append.Word(2), 1);
    EXPECT_EQ(CountOtherIncidents(kPlainTag, 5), 6);
}

TEST_F(PlugInRecordObjects, EntriesStepFromTheEndsAndEntryDetailsKeepTheFlagBit)
{
    std::vector<int32_t> entries;
    for (int i = 0; i < 3; ++i) {
        // Entry number 0 asks for a new entry. The engine chooses the number and writes it into
        // the key, and the null buffer makes the entry blank.
        Key key = Key::Entry(0);
        ASSERT_EQ(SX_CreateEData(MakeEDataTag('e', 't', 0, 0), key.bytes, nullptr, 0, kVersion), 1);
        ASSERT_NE(key.Long(), 0);
        entries.push_back(key.Long());
    }
    // This is the largest 32-bit number, above the entries just made, so a step back from it lands
    // on the last entry. No entry with that number has to exist.
    Key last = Key::Entry(0x7FFFFFFF);
    ENTRYREC record;
    ASSERT_EQ(SX_PreviousEData(MakeEDataTag('e', 't', 0, 0), last.bytes, &record, sizeof(record), kVersion), 1);
    EXPECT_EQ(last.Long(), entries.back());
    EXPECT_EQ(record.entryNumber, entries.back());
    EXPECT_EQ(SX_NextEData(MakeEDataTag('e', 't', 0, 0), last.bytes, nullptr, 0, kVersion), 0);
    EXPECT_EQ(last.Long(), entries.back()) << "no move leaves the key";

    // The first detail of a flagged kind sets the entry's bit; deleting the
    // last incident 0 clears it.
    const int32_t entry = entries.front();
    // The incident -1 appends. It lies at bytes 4 and 5, after the four bytes of the entry number.
    Key detail = Key::Entry(entry, -1);
    const int16_t payload[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(SX_CreateEData(EntryDetailTag(kFlaggedDetailTag), detail.bytes, const_cast<int16_t*>(payload),
                             sizeof(payload), kVersion),
              1);
    ASSERT_TRUE(LoadEntry(entry, &record));
    EXPECT_NE(record.flags & kFlaggedDetailMask, 0u);
    Key first = Key::Entry(entry, 0);
    ASSERT_EQ(SX_DeleteEData(EntryDetailTag(kFlaggedDetailTag), first.bytes, kVersion), 1);
    ASSERT_TRUE(LoadEntry(entry, &record));
    EXPECT_EQ(record.flags & kFlaggedDetailMask, 0u);
    // Deleting an entry that is not there answers 0.
    Key none = Key::Entry(9999);
    EXPECT_EQ(SX_DeleteEData(MakeEDataTag('e', 't', 0, 0), none.bytes, kVersion), 0);
}

TEST_F(PlugInRecordObjects, EveryExportWithoutADocumentAnswersZeroAndTouchesNothing)
{
    StoreOther(kPlainTag, 1, 0, 5);
    // The document is not closed, just no longer current, so its record can be counted again at
    // the end. The number must be put back before that count and before the fixture tears down.
    CurrentDocumentNumber = 0;
    const uint32_t tag = OtherTag(kPlainTag);
    // This key leaves both numbers to the engine, so a create that went ahead would write into it.
    // Finding it unchanged rules that out.
    Key key = Key::Other(0xFFFF, -1);
    const Key keyBefore = key;
    int16_t buffer[6] = {1, 2, 3, 4, 5, 6};
    uint32_t size = 12;
    EXPECT_EQ(SX_LoadEData(tag, key.bytes, buffer, &size, kVersion), 0);
    EXPECT_EQ(SX_LoadEData(tag, key.bytes, nullptr, &size, kVersion), 0);
    EXPECT_EQ(SX_SaveEData(tag, key.bytes, buffer, 12, kVersion), 0);
    EXPECT_EQ(SX_CreateEData(tag, key.bytes, buffer, 12, kVersion), 0);
    EXPECT_EQ(SX_DeleteEData(tag, key.bytes, kVersion), 0);
    EXPECT_EQ(SX_PreviousEData(tag, key.bytes, buffer, 12, kVersion), 0);
    EXPECT_EQ(SX_NextEData(tag, key.bytes, buffer, 12, kVersion), 0);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(std::memcmp(key.bytes, keyBefore.bytes, sizeof(key.bytes)), 0);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[5], 6);
    CurrentDocumentNumber = kDocument;
    // A count of 1 shows that neither the create nor the delete reached the stored document.
    EXPECT_EQ(CountOtherIncidents(kPlainTag, 1), 1);
}

TEST_F(PlugInRecordObjects, RefusedTagsAnswerZeroForEverySixExports)
{
    for (uint32_t tag : {MakeEDataTag('d', 't', 'D', 'F'), MakeEDataTag('d', 's', 'D', 'N'),
                         MakeMultiEDataTag('O', 2, 'D', 'S'), MakeMultiEDataTag('O', 2, 'F', 'Y')}) {
        Key key = Key::Other(1, 0);
        int16_t buffer[12] = {};
        uint32_t size = sizeof(buffer);
        EXPECT_EQ(SX_LoadEData(tag, key.bytes, buffer, &size, kVersion), 0) << std::hex << tag;
        EXPECT_EQ(SX_LoadEData(tag, key.bytes, nullptr, &size, kVersion), 0) << std::hex << tag;
        // A refused tag leaves the size at 24 even when the buffer is null. A tag the engine knows
        // but has no record for reports its size all the same, as the test with the missing record
        // shows.
        EXPECT_EQ(size, sizeof(buffer));
        EXPECT_EQ(SX_SaveEData(tag, key.bytes, buffer, size, kVersion), 0) << std::hex << tag;
        EXPECT_EQ(SX_CreateEData(tag, key.bytes, buffer, size, kVersion), 0) << std::hex << tag;
        EXPECT_EQ(SX_DeleteEData(tag, key.bytes, kVersion), 0) << std::hex << tag;
        EXPECT_EQ(SX_PreviousEData(tag, key.bytes, buffer, size, kVersion), 0) << std::hex << tag;
        EXPECT_EQ(SX_NextEData(tag, key.bytes, buffer, size, kVersion), 0) << std::hex << tag;
    }
}

TEST_F(PlugInRecordObjects, PlainFormTagsOfConverterKindsReachTheConverterAndOthersTheObjects)
{
    // Other 230 in the plain family form belongs to the PlayInst converter;
    // other 176 in the plain form to the record objects, in its special
    // form to the MeasureSpec converter.
    StoreOther(230, 1, 0, 3);
    // The one key serves all the calls below. A record is stored for tag 230 alone, so the 'MS'
    // loads answer 0 and can be told apart only by the size they report.
    Key key = Key::Other(1, 0);
    uint32_t size = 555;
    EXPECT_EQ(SX_LoadEData(MakeEDataTag('o', 't', 'P', 'L'), key.bytes, nullptr, &size, kVersion), 1);
    EXPECT_EQ(size, 48u) << "the converter, not the record objects, answered";
    EXPECT_EQ(SX_LoadEData(MakeEDataTag('o', 't', 'M', 'S'), key.bytes, nullptr, &size, kVersion), 0);
    EXPECT_EQ(size, 12u) << "the record objects sized it";
    size = 555;
    EXPECT_EQ(SX_LoadEData(MakeEDataTag('S', 'O', 'M', 'S'), key.bytes, nullptr, &size, kVersion), 0);
    EXPECT_EQ(size, 26u) << "the converter sized it in its own layout";
    // 'edED' saves are refused; 'SOSC' is a plain (object-less) tag for all
    // but loads.
    int16_t buffer[6] = {};
    EXPECT_EQ(SX_SaveEData(MakeEDataTag('e', 'd', 'E', 'D'), key.bytes, buffer, 12, kVersion), 0);
    EXPECT_EQ(SX_SaveEData(MakeEDataTag('S', 'O', 'S', 'C'), key.bytes, buffer, 12, kVersion), 0);
}

// ---- Preference records -------------------------------------------------------------

TEST_F(PlugInRecordObjects, SavingLayerPrefsForLayerTwoZeroesTheOtherWordsOfItsRecord)
{
    // The last word holds 0x0400 and 0x0080 but not 0x0800, so the load has to clear both bits.
    // The four words in the middle are not zero, so that the save can be seen to wipe them.
    const OTHERBLOCK stored{{4, 5, 6, 7, 8, 0x0480}};
    ASSERT_TRUE(SaveOtherRecord(kLayerTag, 2, 0, &stored));
    Key key = Key::Index(2);
    // The plug-in sees two words: the first word of the stored record and, from its sixth word,
    // the flags. Saving 12 and 0x0800 therefore gives 12, four zeros and 0x0800.
    int16_t prefs[2] = {};
    uint32_t size = sizeof(prefs);
    ASSERT_EQ(SX_LoadEData(MakeEDataTag('p', 'f', 'L', 'A'), key.bytes, prefs, &size, kVersion), 1);
    EXPECT_EQ(prefs[0], 4);
    EXPECT_EQ(prefs[1], 0) << "without bit 0x0800 the two dependent bits read clear";
    prefs[0] = 12;
    prefs[1] = 0x0800;
    ASSERT_EQ(SX_SaveEData(MakeEDataTag('p', 'f', 'L', 'A'), key.bytes, prefs, sizeof(prefs), kVersion), 1);
    OTHERBLOCK after{};
    ASSERT_TRUE(LoadOtherRecord(kLayerTag, 2, 0, &after, nullptr));
    const OTHERBLOCK expected{{12, 0, 0, 0, 0, 0x0800}};
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof(after)), 0);
    // A layer outside 0-3 reaches no record.
    Key outside = Key::Index(4);
    EXPECT_EQ(SX_SaveEData(MakeEDataTag('p', 'f', 'L', 'A'), outside.bytes, prefs, sizeof(prefs), kVersion), 0);
    EXPECT_EQ(SX_LoadEData(MakeEDataTag('p', 'f', 'L', 'A'), outside.bytes, prefs, &size, kVersion), 0);
    EXPECT_FALSE(OtherRecordExists(kLayerTag, 4, 0));
}

TEST_F(PlugInRecordObjects, DefaultFontPrefsWriteOnlyWhatChanged)
{
    // The entry is changed in memory only. The stored record does not exist yet, which lets the
    // test see whether a save wrote something.
    DefaultFonts[3] = FONTSPEC{7, 12, 1};
    Key key = Key::Index(3);
    int16_t prefs[3] = {};
    uint32_t size = sizeof(prefs);
    ASSERT_EQ(SX_LoadEData(MakeEDataTag('p', 'f', 'd', 'f'), key.bytes, prefs, &size, kVersion), 1);
    EXPECT_EQ(prefs[0], 7);
    EXPECT_EQ(prefs[1], 12);
    EXPECT_EQ(prefs[2], 1);
    // Unchanged values write nothing.
    ASSERT_EQ(SX_SaveEData(MakeEDataTag('p', 'f', 'd', 'f'), key.bytes, prefs, sizeof(prefs), kVersion), 1);
    EXPECT_FALSE(OtherRecordExists(kFontsOptionTag, kOptionCmper, 1));
    // A new font reaches the table and entry 3 of the stored record (the
    // second half of incident 1).
    prefs[0] = 9;
    ASSERT_EQ(SX_SaveEData(MakeEDataTag('p', 'f', 'd', 'f'), key.bytes, prefs, sizeof(prefs), kVersion), 1);
    EXPECT_EQ(DefaultFonts[3].fontId, 9);
    OTHERBLOCK stored{};
    ASSERT_TRUE(LoadOtherRecord(kFontsOptionTag, kOptionCmper, 1, &stored, nullptr));
    // Each font takes three words, and a six-word incident holds two of them. Entry 3 is thus the
    // second font of incident 1, in words 3 to 5.
    EXPECT_EQ(stored.words[3], 9);
    EXPECT_EQ(stored.words[4], 12);
    EXPECT_EQ(stored.words[5], 1);
    // An entry outside 0-44 answers 0 and touches nothing.
    Key outside = Key::Index(45);
    EXPECT_EQ(SX_SaveEData(MakeEDataTag('p', 'f', 'd', 'f'), outside.bytes, prefs, sizeof(prefs), kVersion), 0);
    EXPECT_EQ(SX_LoadEData(MakeEDataTag('p', 'f', 'd', 'f'), outside.bytes, prefs, &size, kVersion), 0);
    // Preference records are never created, deleted or stepped; their size
    // is known before anything is loaded.
    size = 0;
    EXPECT_EQ(SX_LoadEData(MakeEDataTag('p', 'f', 'L', 'A'), key.bytes, nullptr, &size, kVersion), 1);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(SX_CreateEData(MakeEDataTag('p', 'f', 'd', 'f'), key.bytes, prefs, 6, kVersion), 0);
    EXPECT_EQ(SX_DeleteEData(MakeEDataTag('p', 'f', 'd', 'f'), key.bytes, kVersion), 0);
    EXPECT_EQ(SX_NextEData(MakeEDataTag('p', 'f', 'd', 'f'), key.bytes, nullptr, 0, kVersion), 0);
}

TEST_F(PlugInRecordObjects, ChordPrefsSetTheOptionsAndRewriteOnlyStoredOptionRecords)
{
    // The chord options are globals outside the record data, so the test copies them here and
    // assigns them back at its end.
    const int16_t kept[] = {chordStyle, defChordAlignment, sharpLift, flatLift, naturalLift};
    const bool keptSpelling = useSimpleChordSpelling;
    const OTHERBLOCK stored51{{1, 2, 3, 4, 5, 6}};
    ASSERT_TRUE(SaveOtherRecord(51, kOptionCmper, 0, &stored51));
    // The playback start and stop in memory are the document's.
    LoadDocumentOptions();
    // The style is byte 0 and the spelling choice byte 1. From byte 3 on come four 16-bit values,
    // low byte first and not aligned: alignment 7, then the lifts 20, 30 and, from 0xD8 and 0xFF,
    // -40.
    const uint8_t prefs[11] = {2, 1, 0, 7, 0, 20, 0, 30, 0, uint8_t(-40), 0xFF};
    Key key;
    ASSERT_EQ(SX_SaveEData(MakeEDataTag('p', 'f', 'c', 'p'), key.bytes, const_cast<uint8_t*>(prefs), sizeof(prefs),
                           kVersion),
              1);
    EXPECT_EQ(chordStyle, 2);
    EXPECT_TRUE(useSimpleChordSpelling);
    EXPECT_EQ(defChordAlignment, 7);
    EXPECT_EQ(naturalLift, -40);
    OTHERBLOCK after{};
    ASSERT_TRUE(LoadOtherRecord(51, kOptionCmper, 0, &after, nullptr));
    // The three lifts replace words 3 to 5, and words 0 to 2 keep what was stored. The save
    // therefore has to read the record first and change only its own part.
    const OTHERBLOCK expected{{1, 2, 3, 20, 30, -40}};
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof(after)), 0);
    EXPECT_FALSE(OtherRecordExists(59, kOptionCmper, 0)) << "a missing option record is not made";
    uint8_t loaded[11] = {};
    uint32_t size = sizeof(loaded);
    ASSERT_EQ(SX_LoadEData(MakeEDataTag('p', 'f', 'c', 'p'), key.bytes, loaded, &size, kVersion), 1);
    EXPECT_EQ(std::memcmp(loaded, prefs, sizeof(loaded)), 0);
    chordStyle = kept[0];
    defChordAlignment = kept[1];
    sharpLift = kept[2];
    flatLift = kept[3];
    naturalLift = kept[4];
    useSimpleChordSpelling = keptSpelling;
}

TEST_F(PlugInRecordObjects, OldBaselineTagsReachTheLyricBaselinesOfOlderCallersOnly)
{
    // A chorus baseline (bits 12-13: 0x1000) of lyric 3 on staff 2.
    const uint32_t tag = MakeEDataTag('d', 't', char(0x90), 3);
    Key key;
    const uint16_t staff = 2;
    // Key has no builder for this layout. The first word stays 0 and the staff goes into the
    // second, matching the 0 and 2 passed to SaveLyricBaseline below.
    std::memcpy(key.bytes + 2, &staff, 2);
    LyricBaseline stored;
    stored.offset = -144;
    stored.lyricNumber = 3;
    ASSERT_TRUE(SaveLyricBaseline(stored, kLyricAssignChorusTag, 0, 2, 3, false));
    LyricBaseline loaded;
    uint32_t size = sizeof(loaded);
    ASSERT_EQ(SX_LoadEData(tag, key.bytes, &loaded, &size, 0x0A000000), 1);
    EXPECT_EQ(loaded.offset, -144);
    EXPECT_EQ(loaded.lyricNumber, 3);
    EXPECT_EQ(SX_LoadEData(tag, key.bytes, &loaded, &size, 0x0B000000), 0) << "newer callers get nothing";
    // A verse baseline is created through the same road and found again.
    const uint32_t verse = MakeEDataTag('d', 't', char(0x80), 5);
    // The lyric number is not set in the record. The baseline is still found under lyric 5 and
    // staff 2, so the numbers come from the tag and the key.
    LyricBaseline made;
    made.offset = -300;
    ASSERT_EQ(SX_CreateEData(verse, key.bytes, &made, sizeof(made), 0x0A000000), 1);
    LyricBaseline found;
    EXPECT_GE(FindLyricBaseline(&found, kLyricAssignVerseTag, 0, 2, 5), 0);
    EXPECT_EQ(found.offset, -300);
    ASSERT_EQ(SX_DeleteEData(verse, key.bytes, 0x0A000000), 1);
    EXPECT_FALSE(LyricBaselineExists(kLyricAssignVerseTag, 0, 2, 5));
}

TEST_F(PlugInRecordObjects, TupletPrefsShowTheFlagWordToNewerCallersAndNeverChangeIt)
{
    // Every word holds its own position in the whole series, 0 to 23, so a value shows at once
    // which incident and word it came from.
    for (int16_t incident = 0; incident < 4; ++incident) {
        const OTHERBLOCK block{{int16_t(incident * 6), int16_t(incident * 6 + 1), int16_t(incident * 6 + 2),
                                int16_t(incident * 6 + 3), int16_t(incident * 6 + 4), int16_t(incident * 6 + 5)}};
        ASSERT_TRUE(SaveOtherRecord(70, kOptionCmper, incident, &block));
    }
    Key key;
    // Fifteen words cover incidents 0 and 1 and the first three words of incident 2. The last one
    // is 14, which is 2 times 6 plus 2.
    int16_t prefs[15] = {};
    uint32_t size = sizeof(prefs);
    ASSERT_EQ(SX_LoadEData(MakeEDataTag('p', 'f', 'T', 'P'), key.bytes, prefs, &size, 0x09000000), 1);
    // Version 0x09000000 reads the flag word as 0 although 4 is stored. From 0x0A000000 on, the
    // same load shows the 4.
    EXPECT_EQ(prefs[4], 0);
    EXPECT_EQ(prefs[14], 14);
    ASSERT_EQ(SX_LoadEData(MakeEDataTag('p', 'f', 'T', 'P'), key.bytes, prefs, &size, 0x0A000000), 1);
    EXPECT_EQ(prefs[4], 4);
    // The flag word becomes 104 in the buffer along with the others, so finding 4 in the stored
    // record proves that the save passed over it.
    for (int16_t& word : prefs)
        word = int16_t(word + 100);
    ASSERT_EQ(SX_SaveEData(MakeEDataTag('p', 'f', 'T', 'P'), key.bytes, prefs, sizeof(prefs), 0x09000000), 1);
    OTHERBLOCK first{};
    ASSERT_TRUE(LoadOtherRecord(70, kOptionCmper, 0, &first, nullptr));
    EXPECT_EQ(first.words[0], 100);
    EXPECT_EQ(first.words[4], 4) << "the tuplet flag word is kept";
    OTHERBLOCK last{};
    ASSERT_TRUE(LoadOtherRecord(70, kOptionCmper, 2, &last, nullptr));
    EXPECT_EQ(last.words[2], 114);
    // The 15 words need three incidents, so the fourth one stored above is removed by the save.
    EXPECT_EQ(CountOtherIncidents(70, kOptionCmper), 3) << "incidents beyond the definition go";
}

TEST_F(PlugInRecordObjects, OlderCallersKeepThePlaybackInstrumentsStoredPatch)
{
    const OTHERBLOCK stored{{0x0011, 40, 41, 5, 6, 7}};
    ASSERT_TRUE(SaveOtherRecord(185, 2, 0, &stored));
    Key key = Key::Other(2, 0);
    // Every word differs from the stored one, so the result shows where each came from. Word 0 is
    // the new one without its two top bits, 0xC022 giving 0x0022. Words 1 and 2 keep the stored 40
    // and 41, and the last three are zero.
    int16_t words[6] = {int16_t(0xC022), 90, 91, 15, 16, 17};
    ASSERT_EQ(SX_SaveEData(OtherTag(185), key.bytes, words, sizeof(words), 0x0A000000), 1);
    OTHERBLOCK after{};
    ASSERT_TRUE(LoadOtherRecord(185, 2, 0, &after, nullptr));
    const OTHERBLOCK expected{{0x0022, 40, 41, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof(after)), 0);
}

TEST_F(PlugInRecordObjects, OldestCallersSeeANoteAlterationAsTenBytesWithTheAccidentalsOffset)
{
    Key made = Key::Entry(0);
    ASSERT_EQ(SX_CreateEData(MakeEDataTag('e', 't', 0, 0), made.bytes, nullptr, 0, kVersion), 1);
    const int32_t entry = made.Long();
    constexpr uint16_t kNote = 0;
    // The fields get different values, including several that the ten-byte form has no room for.
    // After an old caller's save, those must still be there.
    NOTEALTER notehead(kNote);
    notehead.resizePercent = 80;
    notehead.horizPos = 3;
    notehead.fontChar = 0x41;
    notehead.flag = kNoteAlterCustomFont;
    notehead.fontID = 7;
    notehead.fontSize = 20;
    notehead.efx = 2;
    notehead.vertPos = 9;
    ASSERT_EQ(notehead.SaveForNote(entry, true), 0);
    ACCIALTER accidental(kNote);
    accidental.horizPos = 12;
    ASSERT_GE(accidental.SaveForNote(entry), 0);

    const uint32_t tag = MakeEDataTag('e', 'd', 'c', 'n');
    // Callers up to this version get the ten-byte form; the next number, 0x05000006, already gets
    // the twenty bytes. The test uses both sides of that border.
    constexpr uint32_t kOldest = 0x05000005;
    Key key = Key::Entry(entry, int16_t(kNote));
    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(tag, key.bytes, nullptr, &size, kOldest), 1);
    EXPECT_EQ(size, 10u);
    int16_t old[5] = {};
    size = sizeof(old);
    ASSERT_EQ(SX_LoadEData(tag, key.bytes, old, &size, kOldest), 1);
    // The old form holds the note, the size percentage, the horizontal offset, the accidental's
    // offset and the font character. The fourth word, 12, comes from the separate accidental
    // record, so one load joins two records.
    const int16_t seen[5] = {0, 80, 3, 12, 0x41};
    EXPECT_EQ(std::memcmp(old, seen, sizeof(old)), 0) << old[3] << " " << old[4];

    // A save keeps the flag word, the font and the vertical offset; the
    // offset at byte 6 goes to the accidental.
    const int16_t changed[5] = {0, 90, 4, 15, 0x42};
    ASSERT_EQ(SX_SaveEData(tag, key.bytes, const_cast<int16_t*>(changed), sizeof(changed), kOldest), 1);
    const NOTEALTER after(entry, kNote);
    EXPECT_EQ(after.resizePercent, 90);
    EXPECT_EQ(after.horizPos, 4);
    EXPECT_EQ(after.fontChar, 0x42);
    EXPECT_EQ(after.flag, kNoteAlterCustomFont);
    EXPECT_EQ(after.fontID, 7);
    EXPECT_EQ(after.fontSize, 20);
    EXPECT_EQ(after.efx, 2);
    EXPECT_EQ(after.vertPos, 9);
    EXPECT_EQ(ACCIALTER(entry, kNote).horizPos, 15);

    // Newer callers exchange the twenty bytes as they are stored.
    int16_t whole[10] = {};
    size = sizeof(whole);
    ASSERT_EQ(SX_LoadEData(tag, key.bytes, whole, &size, 0x05000006), 1);
    EXPECT_EQ(size, 20u);
    // In the twenty-byte form word 3 is the font character and word 4 the flags, where the old
    // form has the accidental's offset and the character. The same word thus means different
    // things depending on the version passed.
    EXPECT_EQ(whole[3], 0x42);
    EXPECT_EQ(whole[4], int16_t(kNoteAlterCustomFont));

    // An accidental offset back at 0 leaves no stored accidental record.
    const int16_t plain[5] = {0, 90, 4, 0, 0x42};
    ASSERT_EQ(SX_SaveEData(tag, key.bytes, const_cast<int16_t*>(plain), sizeof(plain), kOldest), 1);
    EXPECT_FALSE(NoteHasAcciAlter(entry, kNote));

    // A create with the group left to the engine gives no note an accidental.
    Key appended = Key::Entry(entry, -1);
    ASSERT_EQ(SX_CreateEData(tag, appended.bytes, const_cast<int16_t*>(changed), sizeof(changed), kOldest), 1);
    // Group 0 is in use by the notehead saved above, so the appended record becomes 1.
    EXPECT_EQ(appended.Word(4), 1u) << "the next group";
    EXPECT_FALSE(NoteHasAcciAlter(entry, 0xFFFF));
    EXPECT_FALSE(EntryHasAcciAlters(entry));
}

namespace {

// The options that follow the music font, kept around each test.
class PlugInMusicFontRecords : public PlugInRecordObjects {
protected:
    void SetUp() override
    {
        PlugInRecordObjects::SetUp();
        // These options live in globals that a change of the music font rewrites. They are copied
        // after the base SetUp and restored before the base TearDown, so that other tests do not
        // inherit them.
        std::memcpy(keptClefs, ClefDefData, sizeof keptClefs);
        keptEntryDraw = DocEntryDrawOptions;
        keptWords = MusicFontWords;
        keptChars = GetMusicCharsPrefs();
        keptKeySig = GetKeySigDrawOptions();
    }
    void TearDown() override
    {
        std::memcpy(ClefDefData, keptClefs, sizeof keptClefs);
        DocEntryDrawOptions = keptEntryDraw;
        MusicFontWords = keptWords;
        // The getter returns a reference to the shared options, so assigning to the call's result
        // restores them in place.
        GetMusicCharsPrefs() = keptChars;
        GetKeySigDrawOptions() = keptKeySig;
        PlugInRecordObjects::TearDown();
    }
    ClefDef keptClefs[kClefDefinitionCount]{};
    EntryDrawOptions keptEntryDraw;
    MusicFontWordSlots keptWords;
    MusicCharsPrefs keptChars;
    KeySigDrawOptions keptKeySig;
};

}  // namespace

TEST_F(PlugInMusicFontRecords, SavingTheMusicFontEntrySetsTheOptionsThatFollowTheMusicFont)
{
    constexpr int16_t kFont = 43;
    DefineFont(kFont, "Sonata");
    // Every entry gets the same font and size, so that a later difference can only come from the
    // saves below. The table is stored and the options loaded afterwards, which brings memory and
    // records into step.
    for (FONTSPEC& entry : DefaultFonts)
        entry = FONTSPEC{kFont, 24, 0};
    SaveDefaultFontsRecord();
    LoadDocumentOptions();
    const int16_t separation = GetMusicCharsPrefs().uFlagSepar;
    // If the spacing were already 19, the check after the second save would prove nothing.
    ASSERT_NE(separation, 19);

    // Another incident of the table (entries 4 and 5): the fonts are read
    // back, the music font's options stay.
    const FONTSPEC later[2] = {{kFont, 30, 0}, {kFont, 31, 0}};
    Key third = Key::Other(kOptionCmper, 2);
    ASSERT_EQ(SX_SaveEData(OtherTag(kFontsOptionTag), third.bytes, const_cast<FONTSPEC*>(later), sizeof(later),
                           kVersion),
              1);
    EXPECT_EQ(DefaultFonts[4].size, 30);
    EXPECT_EQ(DefaultFonts[5].size, 31);
    EXPECT_EQ(GetMusicCharsPrefs().uFlagSepar, separation);

    // These values equal what is already stored. The options follow because incident 0, which
    // holds the music font's entry, is saved, and not because the font differs.
    const FONTSPEC first[2] = {{kFont, 24, 0}, {kFont, 24, 0}};
    Key music = Key::Other(kOptionCmper, 0);
    ASSERT_EQ(SX_SaveEData(OtherTag(kFontsOptionTag), music.bytes, const_cast<FONTSPEC*>(first), sizeof(first),
                           kVersion),
              1);
    EXPECT_EQ(GetMusicCharsPrefs().uFlagSepar, 19) << "the flag spacing of that music font";
    char name[64] = "";
    // Font number 0 is answered with the name of the music font, which must now be the font
    // defined at the start of the test.
    ASSERT_TRUE(FontNumToName(0, name, int32_t(sizeof name), nullptr));
    EXPECT_STREQ(name, "Sonata");
    EXPECT_EQ(DefaultFonts[4].size, 30) << "the table keeps its text entries";
}

}  // namespace plugin_edata_test
