// Records whose plug-in layouts differ from the stored ones: measure
// expressions, repeats, staves, systems, measures, frame holders, texts,
// arrays and text repeat styles, each in the layouts the interface versions
// choose. Documents are built in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "stv/plugins/edata.h"
#include "stv/plugins/plugin_app_services.h"
#include "stv/plugins/plugin_records.h"
#include "support/score_building.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_block.h"
#include "win32/low_heap.h"

namespace plugin_converters_test {

namespace {

// The font number shows up again in the older text expression layout, where it is packed with the
// size into one word: 44 | (24 << 8) = 0x182C.
constexpr uint16_t kFont = 44;
// No version used in these tests is higher, so a call with it gets the current layout of its tag.
// A tag that itself names an older layout still gets that layout: kOlderSS answers 24 bytes here,
// where kSOSS answers 28.
constexpr uint32_t kNewest = 0x10000000;

// kSODY and kOtDY both reach the measure expressions stored by SetUp. The tag alone does not fix
// the layout: the version passed along with it can choose another one, which is why the tables
// below pair the two.
const uint32_t kSODY = MakeEDataTag('S', 'O', 'D', 'Y');
const uint32_t kOtDY = MakeEDataTag('o', 't', 'D', 'Y');
const uint32_t kSOMS = MakeEDataTag('S', 'O', 'M', 'S');
const uint32_t kSOIS = MakeEDataTag('S', 'O', 'I', 'S');
const uint32_t kSOSC = MakeEDataTag('S', 'O', 'S', 'C');
const uint32_t kSOSS = MakeEDataTag('S', 'O', 'S', 'S');
const uint32_t kOlderSS = MakeMultiEDataTag('O', 2, 'S', 'S');
const uint32_t kSOIu = MakeEDataTag('S', 'O', 'I', 'u');
const uint32_t kSDGF = MakeEDataTag('S', 'D', 'G', 'F');
const uint32_t kSORU = MakeEDataTag('S', 'O', 'R', 'U');
const uint32_t kOBR = MakeMultiEDataTag('O', 2, 'B', 'R');
const uint32_t kSOES = MakeEDataTag('S', 'O', 'E', 'S');
const uint32_t kTextBlockText = MakeEDataTag('t', 'x', 'b', 'l');
const uint32_t kSORS = MakeEDataTag('S', 'O', 'R', 'S');
const uint32_t kSODT = MakeEDataTag('S', 'O', 'D', 'T');
const uint32_t kOtDO = MakeEDataTag('o', 't', 'D', 'O');
const uint32_t kCountedDO = MakeMultiEDataTag('O', 3, 'D', 'O');
const uint32_t kSOMC = MakeEDataTag('S', 'O', 'M', 'C');
const uint32_t kSOSY = MakeEDataTag('S', 'O', 'S', 'Y');

struct Key {
    uint8_t bytes[8] = {};
    Key(uint16_t w0 = 0, uint16_t w1 = 0, uint16_t w2 = 0)
    {
        std::memcpy(bytes, &w0, 2);
        std::memcpy(bytes + 2, &w1, 2);
        std::memcpy(bytes + 4, &w2, 2);
    }
    // The argument is a byte offset, not a word index: Word(2) reads the second word, where
    // creates answer the index.
    uint16_t Word(int at) const
    {
        uint16_t value;
        std::memcpy(&value, bytes + at, 2);
        return value;
    }
};

// The offset is in bytes, as in the layouts. The copy avoids any alignment demand on the buffer.
// Nothing checks the range, so at + 2 must not pass the end of the vector; tests assert the size
// first.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    uint16_t value;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// Overwrites two bytes in place and does not grow the vector, so a caller that needs more room has
// to resize before it writes.
void SetWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    std::memcpy(bytes.data() + at, &value, 2);
}

// A load into a buffer of exactly the reported size.
std::vector<uint8_t> Loaded(uint32_t tag, Key key, uint32_t version, int16_t* answer = nullptr)
{
    // The null buffer makes this a size query. Its answer is not kept; the size it reports becomes
    // the capacity for the second call, so both calls must use the same tag, key and version.
    uint32_t size = 0;
    SX_LoadEData(tag, key.bytes, nullptr, &size, version);
    // Starting from zeros matters for layouts that report more bytes than they write, such as the
    // 12-byte expression sized 24: the tail compares equal between two loads.
    std::vector<uint8_t> bytes(size, 0);
    const int16_t result = SX_LoadEData(tag, key.bytes, bytes.data(), &size, version);
    if (answer)
        *answer = result;
    return bytes;
}

// Plug-ins see other-record tags in the older numbering. This gives the 16-bit form, used both for
// tag words expected inside layouts and for the low half of the string and array tags.
uint16_t PlugInOtherTag(uint16_t other)
{
    return uint16_t(NewOtherTagToOld(other));
}

// Holds a score of two staves and eight measures, plus one record of each kind that the tables
// below ask for. The keys in those tables name exactly the numbers saved here, so a change to a
// number in SetUp has to be made there as well.
class PlugInConverters : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on the
        // score and its records without checking them again.
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(kFont));
        // A system over the first four measures.
        StaffSystemSpec system;
        // The values differ from one another so that a word read from the wrong offset shows. mend
        // is one past the last measure: 1 to 5 covers measures 1 to 4. The staff height of 384
        // later reads as 1536 through the newer tag.
        system.top = 11;
        system.left = 22;
        system.mestart = 1;
        system.mend = 5;
        system.horzPercentLow = 10000;
        system.betweenSystems = -77;
        system.staffHeight = 384;
        ASSERT_TRUE(system.Save(1));
        MEASEXPRASSIGN assign;
        assign.dynumber = 3;
        assign.horzVduOffLo = 512;
        assign.staffAssign = 1;
        // Incident -1 appends and the answer is the index given. This is the measure's first
        // expression, so it becomes incident 0, which Key(1, 0) asks for.
        ASSERT_GE(assign.Save(1, -1), 0);
        GFHOLD holder;
        // The clef 3 and the frame 9 come back in the frame array test, the first inside the
        // layout and the second through the array the layout points to.
        holder.clef = 3;
        holder.frames[0] = 9;
        ASSERT_TRUE(holder.Save(1, 2));
        RepeatBack back;
        // The action lies in bits 4 to 6 of the flag word: 0x0020 >> 4 = 2.
        back.SetFlag(0x0020);  // action 2, as older plug-ins see it and give it back
        back.words[1] = 2;
        back.words[2] = 1;
        ASSERT_TRUE(back.Save(4));
        RepeatEndingStart ending;
        ending.words[3] = 40;
        // No pass list is stored for this ending, so its layouts come in their smallest sizes, 24
        // and 28 bytes. A test that wants passes saves them under tag 206 itself.
        ASSERT_TRUE(ending.Save(3));
        TextRepeatAssign text;
        text.words[0] = 100;
        text.words[3] = 2;
        ASSERT_GE(text.Save(2, -1), 0);
    }
};

}  // namespace

// ---- Sizes, layouts and round trips ---------------------------------------------------------

struct LayoutCase {
    const char* name;
    uint32_t tag;
    Key key;
    uint32_t version;
    // The size a query must report. It can be larger than the number of bytes a load writes, as
    // with the 12-byte expression layout that is sized 24.
    uint32_t size;
};

// Several kinds have rows on both sides of a version boundary: the measure changes between
// 0x09FFFFFF and 0x0A000000, the system takes its smallest form at 0x05000005. A new layout needs
// a row here, and one in kShortBuffers if its handling of short buffers matters.
const LayoutCase kLayouts[] = {
    {"expression, current", kSODY, Key(1, 0), 0x0E000000, 24},
    {"expression, 12 bytes but sized 24", kOtDY, Key(1, 0), 0x0D000000, 24},
    {"measure, 13 words", kSOMS, Key(2), 0x0A000000, 26},
    {"measure, 11 words", kSOMS, Key(2), 0x09FFFFFF, 24},
    {"staff, current", kSOIS, Key(1), 0x0F000000, 114},
    {"staff, 102 bytes", kSOIS, Key(1), 0x0E000000, 102},
    {"staff, 66 bytes", kSOIS, Key(1), 0x07FFFFFF, 66},
    {"staff at a position", kSOSC, Key(1, 2), 0x10000000, 114},
    {"system, 28 bytes", kSOSS, Key(1), 0x0A000000, 28},
    {"system, 24 bytes", kSOSS, Key(1), 0x06000000, 24},
    {"system, 22 bytes", kSOSS, Key(1), 0x05000005, 22},
    {"system, older tag", kOlderSS, Key(1), 0x10000000, 24},
    {"instruments-used slot", kSOIu, Key(0, 0), 0x10000000, 24},
    {"frame holder, pointer", kSDGF, Key(1, 2), 0x09000000, 10},
    {"frame holder, four frames", kSDGF, Key(1, 2), 0x08000000, 12},
    {"text repeat, current", kSORU, Key(2, 0), 0x0A000000, 14},
    {"text repeat, older", kSORU, Key(2, 0), 0x09000000, 12},
    {"backward repeat, current", kOBR, Key(4), 0x0A000000, 16},
    {"backward repeat, older", kOBR, Key(4), 0x09000000, 24},
    {"ending without passes, current", kSOES, Key(3), 0x0A000000, 24},
    {"ending without passes, older", kSOES, Key(3), 0x09000000, 28},
};

TEST_F(PlugInConverters, EachKindAndVersionReportsItsLayoutSizeAndFindsTheStoredRecord)
{
    for (const LayoutCase& c : kLayouts) {
        // The calls take a writable key and the table is const, so each round works on a copy.
        // This also keeps a key changed by a call from reaching the next test.
        Key key = c.key;
        uint32_t size = 0;
        EXPECT_EQ(SX_LoadEData(c.tag, key.bytes, nullptr, &size, c.version), 1) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        // The frame holder's current layout needs a frame array (tested on
        // its own).
        if (c.tag == kSDGF && c.size == 10)
            continue;
        int16_t answer = 0;
        Loaded(c.tag, key, c.version, &answer);
        EXPECT_EQ(answer, 1) << c.name;
    }
}

TEST_F(PlugInConverters, ALoadNeverWritesPastTheCallersSizeButReportsTheWholeLayout)
{
    for (const LayoutCase& c : kLayouts) {
        Key key = c.key;
        // The fill byte marks untouched memory, and 200 bytes leave room beyond the largest layout
        // in the table, 114, so a load that ignores the capacity is caught inside the buffer.
        std::vector<uint8_t> bytes(200, 0xAB);
        uint32_t size = 4;
        SX_LoadEData(c.tag, key.bytes, bytes.data(), &size, c.version);
        // The answer itself is left unchecked because it depends on the kind: some hand over what
        // fits and answer 1, others answer 0. What holds for the whole table is the reported size
        // and the untouched bytes from offset 4 on.
        EXPECT_EQ(size, c.size) << c.name;
        for (size_t i = 4; i < bytes.size(); ++i) {
            if (bytes[i] != 0xAB) {
                ADD_FAILURE() << c.name << ": byte " << i << " written";
                // One failure per layout is enough; without the break an overrun would report each
                // byte separately.
                break;
            }
        }
    }
}

TEST_F(PlugInConverters, ASaveFromAShortBufferAnswersZeroAndALoadedRecordSavesBackUnchanged)
{
    for (const LayoutCase& c : kLayouts) {
        // The frame holder's current layout carries an address, and the
        // staff-at-position kind only loads; both are tested on their own.
        if (c.tag == kSOSC || (c.tag == kSDGF && c.size == 10))
            continue;
        // Systems take what the caller gives, by their own rule.
        const bool bounded = c.tag == kSOSS || c.tag == kOlderSS;
        Key key = c.key;
        std::vector<uint8_t> bytes = Loaded(c.tag, key, c.version);
        ASSERT_EQ(bytes.size(), c.size) << c.name;
        // The older expression layouts read 12 bytes of the 24 they report,
        // and a slot its first 12.
        const uint32_t read = c.tag == kOtDY || c.tag == kSOIu ? 12u : c.size;
        if (!bounded) {
            // Two bytes less than the layout reads must be refused. The limit is what the save
            // reads and not what a query reports: for the slot that means 10 bytes fail and 12
            // succeed, although its size is 24.
            EXPECT_EQ(SX_SaveEData(c.tag, key.bytes, bytes.data(), read - 2, c.version), 0) << c.name;
        }
        ASSERT_EQ(SX_SaveEData(c.tag, key.bytes, bytes.data(), read, c.version), 1) << c.name;
        // Comparing the whole vectors works also where a load fills just the first 12 of 24 bytes,
        // because both vectors started as zeros.
        EXPECT_EQ(Loaded(c.tag, key, c.version), bytes) << c.name;
    }
}

struct ShortBufferCase {
    const char* name;
    uint32_t tag;
    Key key;
    uint32_t version;
    // Kept apart from the reported size, since the capacity tested is two bytes below this number.
    // Measured from the reported size, the slot would get 22 bytes, enough for the 12 it writes,
    // and the short case would not be tested.
    uint32_t written;  // the bytes a full load writes
    bool cut;          // the kind hands a shorter buffer what fits
};

// Systems and older staff styles bound their copy by the caller's size;
// every other kind hands its layout whole or not at all.
const ShortBufferCase kShortBuffers[] = {
    {"expression, current", kSODY, Key(1, 0), 0x0E000000, 24, false},
    {"expression, 12 bytes", kOtDY, Key(1, 0), 0x0D000000, 12, false},
    {"measure", kSOMS, Key(2), 0x0A000000, 26, false},
    {"staff, current", kSOIS, Key(1), 0x0F000000, 114, false},
    {"staff, 102 bytes", kSOIS, Key(1), 0x0E000000, 102, false},
    {"staff, 66 bytes", kSOIS, Key(1), 0x07000000, 66, false},
    {"staff at a position", kSOSC, Key(1, 2), 0x10000000, 114, false},
    {"instruments-used slot", kSOIu, Key(0, 0), 0x10000000, 12, false},
    {"frame holder, four frames", kSDGF, Key(1, 2), 0x08000000, 12, false},
    {"text repeat", kSORU, Key(2, 0), 0x0A000000, 14, false},
    {"backward repeat, older", kOBR, Key(4), 0x09000000, 24, false},
    {"ending, older", kSOES, Key(3), 0x09000000, 28, false},
    {"staff style", kSOSY, Key(1), 0x10000000, 144, false},
    {"system, 28 bytes", kSOSS, Key(1), 0x0A000000, 28, true},
    {"system, 22 bytes", kSOSS, Key(1), 0x05000005, 22, true},
    {"system, older tag", kOlderSS, Key(1), 0x10000000, 24, true},
    {"older staff style", MakeMultiEDataTag('O', 8, 'S', 'Y'), Key(1), 0x10000000, 132, true},
};

TEST_F(PlugInConverters, AShortBufferGetsWhatFitsOfABoundedKindAndNothingOfTheOthers)
{
    for (const ShortBufferCase& c : kShortBuffers) {
        Key key = c.key;
        uint32_t reported = 0;
        SX_LoadEData(c.tag, key.bytes, nullptr, &reported, c.version);
        // The uncut load is the reference. It has to succeed, or the comparison further down would
        // be made against zeros.
        std::vector<uint8_t> whole(reported, 0);
        uint32_t size = reported;
        ASSERT_EQ(SX_LoadEData(c.tag, key.bytes, whole.data(), &size, c.version), 1) << c.name;
        std::vector<uint8_t> bytes(200, 0xAB);
        size = c.written - 2;
        const int16_t answer = SX_LoadEData(c.tag, key.bytes, bytes.data(), &size, c.version);
        // The call replaces the capacity by the full size whether or not it delivered anything, so
        // a plug-in can allocate that much and ask again.
        EXPECT_EQ(size, reported) << c.name;
        std::vector<uint8_t> expected(200, 0xAB);
        // For a bounded kind the cut is a plain prefix of the full layout: the 28-byte system
        // gives its first 26 bytes. For the other kinds the buffer must still be all fill bytes,
        // with no partial write before the refusal.
        if (c.cut)
            std::copy(whole.begin(), whole.begin() + (c.written - 2), expected.begin());
        EXPECT_EQ(answer, c.cut ? 1 : 0) << c.name;
        EXPECT_EQ(bytes, expected) << c.name;
    }
}

// ---- Creating and deleting staves ---------------------------------------------------------

TEST_F(PlugInConverters, CreatingAStaffInsertsItAfterTheKeysSlotAndDeletingItTakesItOut)
{
    // Installed here and not in SetUp, as this is the one test that creates or deletes staves
    // through the interface.
    InstallPlugInStaffListEdits();
    ASSERT_EQ(CountInstSlots(kScoreIUList), 2);
    // Number 0: after the last slot, with the defaults.
    Key atEnd(0);
    // The key has two roles: its first word goes in as the slot to insert after and comes back as
    // the number of the new staff.
    ASSERT_EQ(SX_CreateEData(kSOIS, atEnd.bytes, nullptr, 0, kNewest), 1);
    const int16_t third = int16_t(atEnd.Word(0));
    EXPECT_EQ(third, 3);
    EXPECT_TRUE(StaffExists(third));
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 3), third);

    // After slot 1, taking the caller's layout.
    std::vector<uint8_t> layout = Loaded(kSOIS, Key(1), kNewest);
    // Offset 18 holds the top barline offset. Changing it from the loaded value shows that the new
    // staff took the caller's layout and not the defaults.
    SetWord(layout, 18, 12);
    Key afterFirst(1);
    ASSERT_EQ(SX_CreateEData(kSOIS, afterFirst.bytes, layout.data(), uint32_t(layout.size()), kNewest), 1);
    const int16_t fourth = int16_t(afterFirst.Word(0));
    EXPECT_EQ(fourth, 4);
    // Staff numbers and slots part ways here. The list was 1, 2, 3; inserting staff 4 after slot 1
    // makes it 1, 4, 2, 3, so slot 2 holds staff 4 and slot 3 holds staff 2.
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 2), fourth);
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 3), 2);
    StaffRecord record;
    ASSERT_TRUE(record.Load(fourth));
    EXPECT_EQ(record.topBarlineOffset, 12);

    // Refused: an incident, a short buffer; nothing is added.
    Key withIncident(0, 1);
    EXPECT_EQ(SX_CreateEData(kSOIS, withIncident.bytes, nullptr, 0, kNewest), 0);
    Key shortBuffer(0);
    // The layout at this version takes 114 bytes, so 100 are refused. A null buffer with size 0 is
    // a different case and means the defaults.
    EXPECT_EQ(SX_CreateEData(kSOIS, shortBuffer.bytes, layout.data(), 100, kNewest), 0);
    EXPECT_EQ(CountInstSlots(kScoreIUList), 4);

    // A delete takes the staff number, not the slot: staff 4 sits in slot 2. Once it is gone the
    // list reads 1, 2, 3 again, and asking for its slot gives 0.
    ASSERT_EQ(SX_DeleteEData(kSOIS, Key(uint16_t(fourth)).bytes, kNewest), 1);
    EXPECT_EQ(CountInstSlots(kScoreIUList), 3);
    EXPECT_EQ(GetSlotFromInst(kScoreIUList, fourth), 0);
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 2), 2);
    EXPECT_EQ(SX_DeleteEData(kSOIS, Key(uint16_t(fourth)).bytes, kNewest), 0) << "no longer in the score";
    EXPECT_EQ(SX_DeleteEData(kSOIS, Key(0x7FFF).bytes, kNewest), 0);
    EXPECT_EQ(SX_DeleteEData(kSOIS, Key(0).bytes, kNewest), 0);
}

// ---- Measure expressions ------------------------------------------------------------------

TEST_F(PlugInConverters, CreatingAnExpressionWithIncidentMinusOneAppendsAndAnswersItsIndex)
{
    MEASEXPRASSIGN record;
    record.dynumber = 5;
    record.staffAssign = 2;
    // 0xFFFF is -1 as a 16-bit incident. The create overwrites this word with the index, 1 here,
    // because SetUp already stored incident 0.
    Key append(1, 0xFFFF);
    ASSERT_EQ(SX_CreateEData(kSODY, append.bytes, &record, sizeof record, kNewest), 1);
    EXPECT_EQ(append.Word(2), 1);
    EXPECT_EQ(CountMeasExprAssigns(1), 2);
    MEASEXPRASSIGN stored;
    ASSERT_TRUE(stored.Load(1, 1));
    EXPECT_EQ(stored.dynumber, 5);

    // The create takes incident -1 as the request to append; a definite incident such as 1 is
    // turned down even though the record itself is valid.
    Key refused(1, 1);
    EXPECT_EQ(SX_CreateEData(kSODY, refused.bytes, &record, sizeof record, kNewest), 0);
    // No buffer: the index comes back, nothing is stored.
    Key blank(1, 0xFFFF);
    EXPECT_EQ(SX_CreateEData(kSODY, blank.bytes, nullptr, 0, kNewest), 1);
    // The index is the one the next append would get. The count stays 2, so a plug-in must not
    // take the answer as proof that a record exists.
    EXPECT_EQ(blank.Word(2), 2);
    EXPECT_EQ(CountMeasExprAssigns(1), 2);
    Key measureZero(0, 0xFFFF);
    EXPECT_EQ(SX_CreateEData(kSODY, measureZero.bytes, &record, sizeof record, kNewest), 0);
}

TEST_F(PlugInConverters, AnExpressionCreatedOrDeletedByAPlugInKeepsTheMeasuresExpressionFlag)
{
    MEASEXPRASSIGN record;
    record.dynumber = 5;
    record.staffAssign = 1;
    // Measure 5 has no expression yet, so this is both its first and its last one. The flag has to
    // appear with the create and go with the delete; in measure 1 the expression from SetUp would
    // keep it set.
    Key key(5, 0xFFFF);
    ASSERT_EQ(SX_CreateEData(kOtDY, key.bytes, &record, sizeof record, kNewest), 1);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(5));
    EXPECT_NE(spec.record.meflag & kMeflagExpressions, 0) << "so that the measure draws it";
    // The same key works for the delete because the create replaced the -1 in it by the new index.
    ASSERT_EQ(SX_DeleteEData(kOtDY, key.bytes, kNewest), 1);
    ASSERT_TRUE(spec.Load(5));
    EXPECT_EQ(spec.record.meflag & kMeflagExpressions, 0);
    EXPECT_EQ(SX_DeleteEData(kOtDY, key.bytes, kNewest), 0);
}

TEST_F(PlugInConverters, OlderExpressionLayoutsCarryTheStaffWhereTheirVersionPutsIt)
{
    // 0x0D800000: the staff at offset 8 and flag bit 0x1000 set; the size
    // still names the whole record.
    std::vector<uint8_t> middle = Loaded(kSODY, Key(1, 0), 0x0D800000);
    ASSERT_EQ(middle.size(), 24u);
    // A capacity of 12 is enough here although 24 is reported, since this version writes six
    // words.
    uint32_t size = 12;
    int16_t words[6] = {};
    ASSERT_EQ(SX_LoadEData(kSODY, Key(1, 0).bytes, words, &size, 0x0D800000), 1);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(words[0], 3);
    EXPECT_EQ(words[3], 0) << "indivPos";
    EXPECT_EQ(words[4], 1);
    EXPECT_NE(words[5] & 0x1000, 0);
    // 0x0C000000: the staff in the low ten bits of the flag word; saved
    // back, the same assignment.
    int16_t oldest[6] = {0, 0, 0, 0, 77, 0};
    size = 12;
    Key key(1, 0);
    ASSERT_EQ(SX_LoadEData(kSODY, key.bytes, oldest, &size, 0x0C000000), 1);
    EXPECT_EQ(oldest[4], 77) << "the caller's word at 8 stays";
    EXPECT_EQ(oldest[5] & 0x3FF, 1);
    // The mask replaces the ten staff bits and keeps the other bits as loaded, so the save changes
    // the staff from 1 to 2 and nothing else the caller meant to keep.
    oldest[5] = int16_t((oldest[5] & ~0x3FF) | 2);
    ASSERT_EQ(SX_SaveEData(kSODY, key.bytes, oldest, 12, 0x0C000000), 1);
    MEASEXPRASSIGN stored;
    ASSERT_TRUE(stored.Load(1, 0));
    EXPECT_EQ(stored.staffAssign, 2);
    EXPECT_EQ(stored.dynumber, 3);
    EXPECT_EQ(stored.flag & 0x1000, 0) << "the older layout's own bit is not stored";
}

TEST_F(PlugInConverters, ATextDefinitionReportsItsDescriptionInItsSizeAndCutsItToTheBuffer)
{
    TextExprDef definition;
    definition.value = 64;
    definition.noteYadjustBaseline = 5;
    definition.noteYadjustEntry = 7;
    ASSERT_TRUE(definition.Save(4));
    ASSERT_GE(SaveOtherString(kTextExprDefTag, 4, 3, "mezzoforte"), 0);
    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(kSODT, Key(4).bytes, nullptr, &size, kNewest), 1);
    // 34 bytes of definition, the ten characters of the description and its terminator: 34 + 10 +
    // 1 = 45.
    EXPECT_EQ(size, 45u);
    std::vector<uint8_t> bytes(60, 0xAB);
    // With 40 bytes, six remain after the definition: five characters and a terminator. The
    // description reads as "mezzo" and byte 40 keeps its fill.
    size = 40;
    ASSERT_EQ(SX_LoadEData(kSODT, Key(4).bytes, bytes.data(), &size, kNewest), 1);
    EXPECT_EQ(Word(bytes, 4), 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 34)), "mezzo");
    EXPECT_EQ(bytes[40], 0xAB);
    // Older callers see the two adjustments summed at 26.
    size = 34;
    ASSERT_EQ(SX_LoadEData(kSODT, Key(4).bytes, bytes.data(), &size, 0x0D000000), 1);
    // 5 from the baseline adjustment and 7 from the entry adjustment give 12 in one word.
    EXPECT_EQ(Word(bytes, 26), 12);
    // Saved back whole, definition and description come back.
    bytes = Loaded(kSODT, Key(4), kNewest);
    ASSERT_EQ(bytes.size(), 45u);
    SetWord(bytes, 4, 80);
    ASSERT_EQ(SX_SaveEData(kSODT, Key(4).bytes, bytes.data(), 45, kNewest), 1);
    EXPECT_EQ(TextExprDef(4).value, 80);
    EXPECT_EQ(Loaded(kSODT, Key(4), kNewest), bytes);
    // 30 bytes do not cover the 34-byte definition, so the save is refused, whereas a load cuts
    // the description to fit.
    EXPECT_EQ(SX_SaveEData(kSODT, Key(4).bytes, bytes.data(), 30, kNewest), 0);
}

TEST_F(PlugInConverters, AnOlderCallerReadsATextExpressionAsFontWordsAndTextOnOneLine)
{
    TextExpression expression;
    ASSERT_TRUE(expression.SetTextWithFont(FONTSPEC{kFont, 24, 0x0002}, "poco a poco"));
    expression.value = 64;
    expression.measXadjust = 33;
    ASSERT_TRUE(expression.Save(6));
    // The last version before 0x09000000. Such a caller gets a 12-byte head with the font in it
    // and the text behind it, where a current caller gets the 34-byte definition.
    constexpr uint32_t kOlder = 0x08FFFFFF;
    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(kSODT, Key(6).bytes, nullptr, &size, kOlder), 1);
    EXPECT_EQ(size, 12u + 11u + 1u);
    std::vector<uint8_t> bytes(40, 0xAB);
    size = 40;
    ASSERT_EQ(SX_LoadEData(kSODT, Key(6).bytes, bytes.data(), &size, kOlder), 1);
    EXPECT_EQ(Word(bytes, 0), kFont | (24 << 8));
    EXPECT_EQ(Word(bytes, 2), 0x0002);
    EXPECT_EQ(Word(bytes, 4), 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 12)), "poco a poco");
    // A short buffer takes the head and what fits of the text, terminated.
    std::vector<uint8_t> cut(20, 0xAB);
    // 12 bytes of head leave five for the text, four characters and the terminator, so "poco a
    // poco" ends after its first word.
    size = 17;
    ASSERT_EQ(SX_LoadEData(kSODT, Key(6).bytes, cut.data(), &size, kOlder), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cut.data() + 12)), "poco");
    EXPECT_EQ(cut[17], 0xAB);
    EXPECT_EQ(SX_LoadEData(kSODT, Key(9).bytes, nullptr, &size, kOlder), 0);
    // A missing expression also clears the size, so the 17 left from the earlier call cannot be
    // mistaken for a layout size.
    EXPECT_EQ(size, 0u);

    // Saved back with another text and value: the text is the expression's,
    // in the caller's font, and the placement stays.
    std::vector<uint8_t> changed(bytes.begin(), bytes.begin() + 12);
    SetWord(changed, 4, 80);
    for (const char c : std::string("dim."))
        changed.push_back(uint8_t(c));
    changed.push_back(0);
    ASSERT_EQ(SX_SaveEData(kSODT, Key(6).bytes, changed.data(), uint32_t(changed.size()), kOlder), 1);
    TextExpression stored;
    ASSERT_TRUE(stored.Load(6));
    EXPECT_EQ(stored.value, 80);
    EXPECT_EQ(stored.measXadjust, 33);
    EXPECT_EQ(GetTextBlockPlainText(stored.textOrShapeId), "dim.");
    // The save makes a new text block instead of rewriting the old one, so the number in the
    // definition changes. Code that keeps the old number would point to a block that is gone.
    EXPECT_NE(stored.textOrShapeId, expression.textOrShapeId);
    EXPECT_FALSE(TextBlockExists(expression.textOrShapeId)) << "the replaced text does not stay behind";
    EXPECT_EQ(Loaded(kSODT, Key(6), kOlder), changed);
    EXPECT_EQ(SX_SaveEData(kSODT, Key(6).bytes, changed.data(), 10, kOlder), 0);
}

TEST_F(PlugInConverters, TheOldestStaffLayoutCarriesTheTablatureOffsetInStepsAndKeepsWhatItCannotHold)
{
    StaffRecord record;
    ASSERT_TRUE(record.Load(1));
    // The oldest layout holds this offset in the high byte of the word at 2, in steps of 256:
    // -1024 / 256 = -4. The low byte of that word reads 0.
    record.tabOffset = -1024;
    record.lineSpacing = 1600;
    record.tabMetrics[2] = 321;
    record.fretInstId = 4;
    ASSERT_TRUE(record.Save(1));
    constexpr uint32_t kOldest = 0x07000000;
    std::vector<uint8_t> oldest = Loaded(kSOIS, Key(1), kOldest);
    ASSERT_EQ(oldest.size(), 66u);
    EXPECT_EQ(int8_t(Word(oldest, 2) >> 8), -4);
    EXPECT_EQ(Word(oldest, 2) & 0xFF, 0);
    EXPECT_EQ(Word(oldest, 18), uint16_t(record.topBarlineOffset));
    EXPECT_EQ(Word(oldest, 34), 0);
    EXPECT_EQ(Word(oldest, 46), PlugInOtherTag(kStaffFullNamePosTag));
    // Saved with another top barline offset and a tablature offset of
    // -6 steps; the line spacing becomes an even number of steps.
    SetWord(oldest, 18, 12);
    // The cast to uint8_t comes first so that the sign does not spread: -6 becomes 0xFA and the
    // word 0xFA00. Read back it is -6 * 256 = -1536.
    SetWord(oldest, 2, uint16_t(uint8_t(-6) << 8));
    ASSERT_EQ(SX_SaveEData(kSOIS, Key(1).bytes, oldest.data(), 66, kOldest), 1);
    StaffRecord stored;
    ASSERT_TRUE(stored.Load(1));
    EXPECT_EQ(stored.topBarlineOffset, 12);
    EXPECT_EQ(stored.tabOffset, -6 * 256);
    // The stored 1600 is 25 steps of 64, an odd number, and comes back as 26 steps, 1664. A round
    // trip through this layout can therefore change the line spacing although the caller did not
    // touch it.
    EXPECT_EQ(stored.lineSpacing, 26 * 64);
    // The 66-byte layout has no place for these fields. The save has to start from the stored
    // record and lay the caller's part over it, or they would be lost.
    EXPECT_EQ(stored.tabMetrics[2], 321);
    EXPECT_EQ(stored.fretInstId, 4);
    EXPECT_EQ(stored.notationWord, record.notationWord);
    EXPECT_EQ(SX_SaveEData(kSOIS, Key(1).bytes, oldest.data(), 64, kOldest), 0);
}

TEST_F(PlugInConverters, ShapeDefinitionsCrossIn34BytesOr12AndTheCountedTagStepsIn34)
{
    ShapeExprDef definition;
    definition.textOrShapeId = 6;
    definition.value = 9;
    definition.measXadjust = 33;
    ASSERT_TRUE(definition.Save(2));
    std::vector<uint8_t> current = Loaded(kOtDO, Key(2), kNewest);
    ASSERT_EQ(current.size(), 34u);
    EXPECT_EQ(Word(current, 0), 6);
    // The placement words start beyond the 12 bytes of the older layout. Offset 16 therefore tells
    // the two forms apart, here and in the stepping test below.
    EXPECT_EQ(Word(current, 16), 33);
    std::vector<uint8_t> older = Loaded(kOtDO, Key(2), 0x08000000);
    ASSERT_EQ(older.size(), 12u);
    EXPECT_EQ(Word(older, 4), 9);
    SetWord(older, 4, 10);
    ASSERT_EQ(SX_SaveEData(kOtDO, Key(2).bytes, older.data(), 12, 0x08000000), 1);
    ShapeExprDef stored(2);
    EXPECT_EQ(stored.value, 10);
    EXPECT_EQ(stored.measXadjust, 33) << "the placement words stay";
    // Stepping with the counted tag loads the 34-byte layout even for an
    // older caller.
    Key key(0);
    std::vector<uint8_t> stepped(34, 0);
    ASSERT_EQ(SX_NextEData(kCountedDO, key.bytes, stepped.data(), 34, 0x08000000), 1);
    // Stepping starts after the number in the key: from 0 the next stored definition is 2, and the
    // key is moved to it.
    EXPECT_EQ(key.Word(0), 2);
    EXPECT_EQ(Word(stepped, 16), 33);
}

TEST_F(PlugInConverters, ACurrentCallersShapeDefinitionInAnotherSizeComesAfterFourZeroBytes)
{
    ShapeExprDef definition;
    definition.textOrShapeId = 6;
    definition.measXadjust = 33;
    ASSERT_TRUE(definition.Save(2));
    const std::vector<uint8_t> plain = Loaded(kOtDO, Key(2), kNewest);
    ASSERT_EQ(plain.size(), 34u);
    // 20 is smaller than the layout, 38 is exactly the layout with its four zero bytes, and 44
    // leaves room over. A capacity of exactly 34 gets the plain layout, which is what the load
    // above relies on.
    for (const uint32_t capacity : {20u, 38u, 44u}) {
        std::vector<uint8_t> bytes(50, 0xAB);
        uint32_t size = capacity;
        ASSERT_EQ(SX_LoadEData(kOtDO, Key(2).bytes, bytes.data(), &size, kNewest), 1) << capacity;
        EXPECT_EQ(size, 34u) << capacity;
        // At 20 the buffer gets four zeros and the first 16 bytes of the definition; at 44 it gets
        // all 38 bytes and the last six keep their fill. The reported size stays 34 in all three
        // cases.
        const uint32_t written = std::min(capacity, 38u);
        std::vector<uint8_t> expected(4, 0);
        expected.insert(expected.end(), plain.begin(), plain.end());
        expected.resize(written);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + written), expected) << capacity;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + written, bytes.end()), std::vector<uint8_t>(50 - written, 0xAB))
            << capacity;
    }
}

TEST_F(PlugInConverters, AMarkingCategoryIsOnlyChangedUnderItsOwnExistingNumber)
{
    MarkingCategory category;
    category.SetName("Tempo marks");
    category.SetCategoryType(2);
    const int16_t id = category.Save(30);
    ASSERT_EQ(id, 30);
    std::vector<uint8_t> bytes = Loaded(kSOMC, Key(30), kNewest);
    ASSERT_EQ(bytes.size(), 104u);
    EXPECT_EQ(Word(bytes, 0), 30);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 2)), "Tempo marks");
    EXPECT_EQ(Word(bytes, 66), 2);
    SetWord(bytes, 66, 3);
    // Six bytes include the terminator. The tail of the old name stays in the buffer behind it,
    // and the stored name still ends at "Tempi".
    std::memcpy(bytes.data() + 2, "Tempi", 6);
    ASSERT_EQ(SX_SaveEData(kSOMC, Key(30).bytes, bytes.data(), 104, kNewest), 1);
    MarkingCategory stored(30);
    EXPECT_EQ(stored.GetCategoryType(), 3);
    EXPECT_STREQ(stored.GetName().GetText(), "Tempi");
    // A new number, a key other than the category's, a create or a delete
    // change nothing.
    SetWord(bytes, 0, 31);
    // Here the key and the number in the layout agree on 31, but there is no such category, and a
    // save does not create one.
    EXPECT_EQ(SX_SaveEData(kSOMC, Key(31).bytes, bytes.data(), 104, kNewest), 0);
    EXPECT_FALSE(MarkingCategoryExists(31));
    // Category 30 exists, but the layout still names 31. The two must agree, or a save under one
    // key could rewrite another category.
    EXPECT_EQ(SX_SaveEData(kSOMC, Key(30).bytes, bytes.data(), 104, kNewest), 0);
    EXPECT_EQ(SX_CreateEData(kSOMC, Key(0xFFFF).bytes, bytes.data(), 104, kNewest), 0);
    EXPECT_EQ(SX_DeleteEData(kSOMC, Key(30).bytes, kNewest), 0);
    EXPECT_TRUE(MarkingCategoryExists(30));
}

TEST_F(PlugInConverters, AnOlderExpressionSaveWithThePlacementsBitRemovesThatSubKeysOlderPlacements)
{
    const OTHERBLOCK first{{1, 2, 10, 0, 0, 0}};
    const OTHERBLOCK second{{2, 5, 20, 0, 0, 0}};
    ASSERT_TRUE(SaveOtherRecord(207, 1, 0, &first));
    ASSERT_TRUE(SaveOtherRecord(207, 1, 1, &second));
    // Bit 0x0800 asks for the removal. The 2 in words[3] matches the second word of the first
    // placement record; the second record has 5 there and stays.
    int16_t words[6] = {3, 0, 0, 2, 1, 0x0800};
    ASSERT_EQ(SX_SaveEData(kSODY, Key(1, 0).bytes, words, 12, 0x0D000000), 1);
    OTHERBLOCK left{};
    ASSERT_TRUE(LoadOtherRecord(207, 1, 0, &left, nullptr));
    // With the first record gone the second moves up to incident 0, and so incident 1 no longer
    // exists.
    EXPECT_EQ(left.words[0], 2) << "staff 2's placement stays";
    EXPECT_FALSE(OtherRecordExists(207, 1, 1));
    MEASEXPRASSIGN stored;
    ASSERT_TRUE(stored.Load(1, 0));
    EXPECT_EQ(stored.flag & 0x0800, 0);
}

TEST_F(PlugInConverters, AnOlderEntryAttachedExpressionBecomesAnAssignmentAtItsEntrysPlace)
{
    StoreScoreLayer(2, 3, {{1024, {{1}}}, {1024, {{2}}}, {2048, {{3}}}});
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(2, 3, 0));
    ASSERT_EQ(frame.GetEntryCount(), 3);
    const int32_t entry = frame.GetEntry(1)->entryNumber;
    TextExprDef definition;
    ASSERT_TRUE(definition.Save(3));
    const uint32_t tag = MakeEDataTag('e', 'd', 'E', 'D');
    Key key;
    // The entry number is 32 bits wide and fills the first two key words, low half first. A key
    // made from the two halves, as in the chord tests, has the same bytes.
    std::memcpy(key.bytes, &entry, sizeof entry);
    int16_t words[5] = {3, 24, -30, 1, 0};
    EXPECT_EQ(SX_CreateEData(tag, key.bytes, words, 10, 0x0E000000), 0) << "current plug-ins place by measure";
    // The older layout is five words, so 8 bytes are one word short.
    EXPECT_EQ(SX_CreateEData(tag, key.bytes, words, 8, 0x0D000000), 0);
    ASSERT_EQ(SX_CreateEData(tag, key.bytes, words, 10, 0x0D000000), 1);
    ASSERT_EQ(CountMeasExprAssigns(3), 1);
    MEASEXPRASSIGN made;
    ASSERT_TRUE(made.Load(3, 0));
    EXPECT_EQ(made.dynumber, 3);
    // The caller named neither staff nor measure. Staff 2, measure 3 and the position 1024 all
    // come from the entry, which follows one quarter of 1024; the caller's words supply the
    // definition and the two offsets.
    EXPECT_EQ(made.staffAssign, 2);
    EXPECT_EQ(made.vertOff, -30);
    EXPECT_EQ(made.horzVvpuOff, 24);
    EXPECT_EQ(made.GetMeasurePos(), 1024);
    // An entry number that the score does not hold, 0x00077777. Without an entry there is no place
    // for the assignment, so the create answers 0.
    Key missing(0x7777, 0x0007);
    EXPECT_EQ(SX_CreateEData(tag, missing.bytes, words, 10, 0x0D000000), 0);
}

TEST_F(PlugInConverters, AnOlderChordIsFoundByItsEntryAndCountedAmongTheChordsAtItsPosition)
{
    StoreScoreLayer(2, 3, {{1024, {{1}}}, {1024, {{2}}}, {2048, {{3}}}});
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(2, 3, 0));
    // The second entry, at 1024.
    const int32_t entry = frame.GetEntry(1)->entryNumber;
    // Two chords at the entry's position, one elsewhere between them.
    const int16_t suffixes[3] = {11, 12, 13};
    // The index of an older caller counts just the chords at the entry's position. Among the three
    // stored here, the one at 2048 is passed over, so index 1 means the third chord, with suffix
    // 13.
    const int32_t positions[3] = {1024, 2048, 1024};
    for (int i = 0; i < 3; ++i) {
        ChordAssign chord;
        chord.suffix = suffixes[i];
        chord.horzDav = positions[i];
        ASSERT_GE(chord.Create(2, 3), 0);
    }
    const uint32_t tag = MakeEDataTag('S', 'D', 'C', 'h');
    const uint32_t older = 0x0E000000;
    for (const auto& [index, suffix] : std::vector<std::pair<int16_t, int16_t>>{{0, 11}, {1, 13}}) {
        // The entry number is split into its halves and the third word carries the index.
        const Key key(uint16_t(entry & 0xFFFF), uint16_t(entry >> 16), uint16_t(index));
        std::vector<uint8_t> bytes(30, 0xEE);
        uint32_t size = 30;
        Key asked = key;
        ASSERT_EQ(SX_LoadEData(tag, asked.bytes, bytes.data(), &size, older), 1) << index;
        EXPECT_EQ(size, 20u);
        EXPECT_EQ(Word(bytes, 4), suffix) << index;
        // The layout is 20 bytes long; the ten bytes offered beyond it must keep their fill.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 20, bytes.end()), std::vector<uint8_t>(10, 0xEE));
    }
    // Two chords share this position, so the indexes 0 and 1 are taken and 2 finds nothing, even
    // though the measure holds three chords.
    Key third(uint16_t(entry & 0xFFFF), uint16_t(entry >> 16), 2);
    std::vector<uint8_t> bytes(20, 0);
    uint32_t size = 20;
    EXPECT_EQ(SX_LoadEData(tag, third.bytes, bytes.data(), &size, older), 0);
    Key nowhere(0x7777, 0x0007);
    EXPECT_EQ(SX_LoadEData(tag, nowhere.bytes, bytes.data(), &size, older), 0);
}

TEST_F(PlugInConverters, AnOlderChordSavesIntoTheChordItsEntryNamesAndCreatesOneAtTheEntrysPosition)
{
    // A quarter, then a half at 1024.
    StoreScoreLayer(2, 3, {{1024, {{1}}}, {2048, {{3}}}});
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(2, 3, 0));
    const int32_t entry = frame.GetEntry(1)->entryNumber;
    ChordAssign first;
    first.horzDav = 1024;
    // The scale has no place in the 20-byte layout, which makes it the witness that a save keeps
    // what it cannot carry.
    first.chPercent = 80;
    ASSERT_EQ(first.Create(2, 3), 0);
    const uint32_t tag = MakeEDataTag('S', 'D', 'C', 'h');
    const uint32_t older = 0x0E000000;
    const uint16_t low = uint16_t(entry & 0xFFFF);
    const uint16_t high = uint16_t(entry >> 16);
    std::vector<uint8_t> bytes(20, 0);
    SetWord(bytes, 0, 0x60E2);  // root word
    SetWord(bytes, 4, 21);      // suffix
    SetWord(bytes, 10, 40);     // fretboard offset
    Key atFirst(low, high, 0);
    EXPECT_EQ(SX_SaveEData(tag, atFirst.bytes, bytes.data(), 19, older), 0) << "shorter than the layout";
    ASSERT_EQ(SX_SaveEData(tag, atFirst.bytes, bytes.data(), 20, older), 1);
    ChordAssign stored;
    ASSERT_TRUE(stored.Load(2, 3, 0));
    EXPECT_EQ(stored.showPlay, 0x60E2);
    EXPECT_EQ(stored.suffix, 21);
    EXPECT_EQ(stored.fbPosadd, 40);
    EXPECT_EQ(stored.horzDav, 1024);
    EXPECT_EQ(stored.chPercent, 80) << "the stored scale stays";

    SetWord(bytes, 4, 22);
    // 0xFFFF as the index asks for a new chord. Its position is taken from the entry, which starts
    // at 1024 after the first quarter.
    Key appended(low, high, 0xFFFF);
    ASSERT_EQ(SX_CreateEData(tag, appended.bytes, bytes.data(), 20, older), 1);
    ASSERT_EQ(CountStaffMeasureChords(2, 3), 2);
    ASSERT_TRUE(stored.Load(2, 3, 1));
    EXPECT_EQ(stored.suffix, 22);
    EXPECT_EQ(stored.horzDav, 1024);
    // The new chord is the entry's second.
    Key second(low, high, 1);
    std::vector<uint8_t> loaded(20, 0);
    uint32_t size = 20;
    ASSERT_EQ(SX_LoadEData(tag, second.bytes, loaded.data(), &size, older), 1);
    // The words left at zero also come back as zero, so the created chord took nothing from the
    // first chord at the same position.
    EXPECT_EQ(loaded, bytes);
    Key beyond(low, high, 2);
    // A save changes an existing chord and does not append: the entry has two chords by now, so
    // index 2 is refused and the count stays 2.
    EXPECT_EQ(SX_SaveEData(tag, beyond.bytes, bytes.data(), 20, older), 0);
    Key nowhere(0x7777, 0x0007, 0xFFFF);
    EXPECT_EQ(SX_CreateEData(tag, nowhere.bytes, bytes.data(), 20, older), 0);
    EXPECT_EQ(CountStaffMeasureChords(2, 3), 2);
}

// ---- Staves, systems, measures and frame holders -----------------------------------------------

TEST_F(PlugInConverters, StaffRequestsForThePlaceholderOrANonZeroIncidentAnswerZero)
{
    uint32_t size = 0;
    EXPECT_EQ(SX_LoadEData(kSOIS, Key(0x7FFF).bytes, nullptr, &size, kNewest), 0);
    std::vector<uint8_t> bytes = Loaded(kSOIS, Key(1), kNewest);
    EXPECT_EQ(SX_SaveEData(kSOIS, Key(0x7FFF).bytes, bytes.data(), uint32_t(bytes.size()), kNewest), 0);
    // From 0x0B000000 on a non-zero incident is refused; at 0x0A000000 the same key is accepted
    // and its incident ignored.
    EXPECT_EQ(SX_LoadEData(kSOIS, Key(1, 1).bytes, nullptr, &size, 0x0B000000), 0);
    EXPECT_EQ(SX_LoadEData(kSOIS, Key(1, 1).bytes, nullptr, &size, 0x0A000000), 1)
        << "older callers put anything in the incident";
    EXPECT_EQ(SX_LoadEData(kSOIS, Key(0).bytes, nullptr, &size, kNewest), 0);
}

TEST_F(PlugInConverters, TheOlderStaffLayoutShowsTheDrumStaffTagAsTwoCharactersAndZeroSavesTheDefault)
{
    std::vector<uint8_t> bytes = Loaded(kSOIS, Key(1), 0x0E000000);
    ASSERT_EQ(bytes.size(), 102u);
    EXPECT_EQ(Word(bytes, 78), PlugInOtherTag(kStaffPercussionTag));
    EXPECT_NE(Word(bytes, 78), kStaffPercussionTag);
    // Zero in the tag word asks for the default drum staff tag. It must not come back as zero,
    // which the load at the end checks.
    SetWord(bytes, 78, 0);
    SetWord(bytes, 80, 6);
    ASSERT_EQ(SX_SaveEData(kSOIS, Key(1).bytes, bytes.data(), 102, 0x0E000000), 1);
    StaffSpec stored;
    ASSERT_TRUE(stored.LoadStaff(1));
    // The stored record keeps no keys; the saved staff reads them back as
    // its own.
    std::vector<uint8_t> again = Loaded(kSOIS, Key(1), kNewest);
    // The same field sits at 90 in the 114-byte layout and at 78 in the 102-byte one, 12 bytes
    // apart.
    EXPECT_EQ(Word(again, 90), PlugInOtherTag(kStaffPercussionTag));
}

TEST_F(PlugInConverters, ACurrentStaffSaveRewritesTheNameTextNumber)
{
    std::vector<uint8_t> bytes = Loaded(kSOIS, Key(2), kNewest);
    ASSERT_EQ(bytes.size(), 114u);
    // The offsets of these fields in the current layout are those of StaffRecord, so offsetof can
    // be used instead of numbers.
    SetWord(bytes, offsetof(StaffRecord, fullNameId), 17);
    SetWord(bytes, offsetof(StaffRecord, transposition), 5);
    ASSERT_EQ(SX_SaveEData(kSOIS, Key(2).bytes, bytes.data(), 114, kNewest), 1);
    StaffRecord stored;
    ASSERT_TRUE(stored.Load(2));
    EXPECT_EQ(stored.fullNameId, 17);
    EXPECT_EQ(stored.transposition, 5);
    EXPECT_EQ(stored.clefWord, 3) << "the rest as it was";
}

TEST_F(PlugInConverters, StaffStylesLoadAsEmptyWhenMissingAndStepWithoutABufferAnsweringZero)
{
    StaffStyleRecord style;
    style.Reset();
    style.SetStyleName("Cambrel slashes");
    style.record.transposition = 3;
    ASSERT_TRUE(style.Save(7));
    std::vector<uint8_t> bytes(144, 0xAB);
    uint32_t size = 144;
    ASSERT_EQ(SX_LoadEData(kSOSY, Key(9).bytes, bytes.data(), &size, kNewest), 1) << "a missing style loads empty";
    // The fill has to be replaced by zeros over all 144 bytes. A plug-in cannot tell from the
    // answer whether the style exists.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 144);
    bytes = Loaded(kSOSY, Key(7), kNewest);
    ASSERT_EQ(bytes.size(), 144u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 96)), "Cambrel slashes");
    SetWord(bytes, offsetof(StaffRecord, transposition), 4);
    EXPECT_EQ(SX_SaveEData(kSOSY, Key(7).bytes, bytes.data(), 143, kNewest), 0);
    ASSERT_EQ(SX_SaveEData(kSOSY, Key(7).bytes, bytes.data(), 144, kNewest), 1);
    EXPECT_EQ(StaffStyleRecord(7).record.transposition, 4);
    Key key(0);
    // A null buffer gives the answer 0 even when there is a next style, so the key is what tells:
    // it moves from 0 to 7, and on the second call it stays at 7 because no style follows.
    EXPECT_EQ(SX_NextEData(kSOSY, key.bytes, nullptr, 0, kNewest), 0);
    EXPECT_EQ(key.Word(0), 7) << "the key moved all the same";
    EXPECT_EQ(SX_NextEData(kSOSY, key.bytes, nullptr, 0, kNewest), 0);
    EXPECT_EQ(key.Word(0), 7);
}

TEST_F(PlugInConverters, OlderPlugInsExchangeStylesInThe132ByteLayoutAndMayGiveFewerBytes)
{
    StaffStyleRecord style;
    style.Reset();
    style.SetStyleName("Cambrel cues");
    style.record.transposition = 2;
    ASSERT_TRUE(style.Save(5));
    const uint32_t tag = MakeMultiEDataTag('O', 8, 'S', 'Y');
    std::vector<uint8_t> bytes = Loaded(tag, Key(5), kNewest);
    ASSERT_EQ(bytes.size(), 132u);
    // The name starts at 84 here and at 96 in the 144-byte layout. Both leave 48 bytes for it, and
    // the 12 bytes of difference lie in the staff part before it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 84)), "Cambrel cues");
    EXPECT_EQ(Word(bytes, offsetof(StaffRecord, transposition)), 2);
    SetWord(bytes, offsetof(StaffRecord, transposition), 6);
    ASSERT_EQ(SX_SaveEData(tag, Key(5).bytes, bytes.data(), 132, kNewest), 1);
    const StaffStyleRecord saved(5);
    EXPECT_EQ(saved.record.transposition, 6);
    EXPECT_STREQ(saved.name, "Cambrel cues");
    // Only the staff part given: the style part takes its defaults.
    ASSERT_EQ(SX_SaveEData(tag, Key(5).bytes, bytes.data(), 72, kNewest), 1);
    // The name lies past the 72 bytes given, so it is reset to empty and not kept from the stored
    // style. The transposition is within them and stays 6.
    EXPECT_STREQ(StaffStyleRecord(5).name, "");
    EXPECT_EQ(StaffStyleRecord(5).record.transposition, 6);
}

TEST_F(PlugInConverters, TheOldestSystemLayoutShowsBetweenSystemsAtOffsetZeroOnlyAtOrBelowItsVersion)
{
    std::vector<uint8_t> oldest = Loaded(kSOSS, Key(1), 0x05000005);
    ASSERT_EQ(oldest.size(), 22u);
    EXPECT_EQ(int16_t(Word(oldest, 0)), -77);
    // One version higher the word at 0 is the top of the system, 11, instead of the distance
    // between systems, -77. Mixing up the two would save the one into the other.
    std::vector<uint8_t> later = Loaded(kSOSS, Key(1), 0x05000006);
    EXPECT_EQ(int16_t(Word(later, 0)), 11);
    EXPECT_EQ(Word(later, 2), 22);
    EXPECT_EQ(Word(later, 10), 5) << "mend at 10";
    uint32_t percent;
    std::memcpy(&percent, later.data() + 12, 4);
    EXPECT_EQ(percent, 10000u);
}

TEST_F(PlugInConverters, TheStaffHeightReadsFourTimesLargerThroughTheNewerTagAndBothRoundTrip)
{
    std::vector<uint8_t> newer = Loaded(kSOSS, Key(1), kNewest);
    std::vector<uint8_t> older = Loaded(kOlderSS, Key(1), kNewest);
    ASSERT_EQ(newer.size(), 28u);
    ASSERT_EQ(older.size(), 24u);
    // 384 * 4 = 1536 through the newer tag. Its save has to divide again, or every round trip
    // would make the staff four times as high.
    EXPECT_EQ(Word(newer, 22), 1536);
    EXPECT_EQ(Word(older, 22), 384);
    ASSERT_EQ(SX_SaveEData(kOlderSS, Key(1).bytes, older.data(), 24, kNewest), 1);
    // Both buffers were loaded before either save, so the second save writes the same system again
    // and the stored height has to be 384 after both.
    ASSERT_EQ(SX_SaveEData(kSOSS, Key(1).bytes, newer.data(), 28, kNewest), 1);
    StaffSystemSpec stored;
    ASSERT_TRUE(stored.Load(1));
    EXPECT_EQ(stored.staffHeight, 384);
    EXPECT_EQ(stored.betweenSystems, -77);
}

TEST_F(PlugInConverters, SavingAMeasurePastTheEndAppendsEveryMeasureUpToItWithTheCallersRecord)
{
    ASSERT_EQ(GetMeasureCount(), 8);
    std::vector<uint8_t> bytes = Loaded(kSOMS, Key(2), kNewest);
    SetWord(bytes, 0, 777);
    // Measure 10 is two past the end. The gap is filled first, so measure 9 appears as well, and
    // both get the caller's width of 777 while measure 8 keeps its own.
    ASSERT_EQ(SX_SaveEData(kSOMS, Key(10).bytes, bytes.data(), 26, kNewest), 1);
    EXPECT_EQ(GetMeasureCount(), 10);
    for (int16_t m : {9, 10}) {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(m));
        EXPECT_EQ(spec.record.measpace, 777) << m;
    }
    MSPEC untouched;
    ASSERT_TRUE(untouched.Load(8));
    EXPECT_EQ(untouched.record.measpace, 600);
    // Stepping walks the measures and stops at the ends.
    Key key(10);
    // At the last measure a step answers 0 and leaves the key at 10, so a loop that goes on while
    // the answer is 1 ends there with a valid key.
    EXPECT_EQ(SX_NextEData(kSOMS, key.bytes, nullptr, 0, kNewest), 0);
    EXPECT_EQ(key.Word(0), 10);
    EXPECT_EQ(SX_PreviousEData(kSOMS, key.bytes, bytes.data(), 26, kNewest), 1);
    EXPECT_EQ(key.Word(0), 9);
    EXPECT_EQ(Word(bytes, 0), 777);
}

TEST_F(PlugInConverters, OnlyAMeasureSaveThatChangesTheTimeSignatureRebuildsItsBeatFrames)
{
    // Beat frames are held under the placeholder staff 0x7FFF. There must be none at the start, or
    // the check after the width change would prove nothing.
    ASSERT_FALSE(GFHOLDExists(0x7FFF, 3));
    std::vector<uint8_t> bytes = Loaded(kSOMS, Key(3), kNewest);
    SetWord(bytes, 0, 900);
    ASSERT_EQ(SX_SaveEData(kSOMS, Key(3).bytes, bytes.data(), 26, kNewest), 1);
    EXPECT_FALSE(GFHOLDExists(0x7FFF, 3)) << "a new width alone leaves the beat frames";
    // The word at 4 belongs to the time signature; the word at 0 is the width. The rebuild touches
    // measure 3 alone, and measure 4 still has no beat frames.
    SetWord(bytes, 4, 3);
    ASSERT_EQ(SX_SaveEData(kSOMS, Key(3).bytes, bytes.data(), 26, kNewest), 1);
    EXPECT_TRUE(GFHOLDExists(0x7FFF, 3));
    EXPECT_FALSE(GFHOLDExists(0x7FFF, 4));
}

TEST_F(PlugInConverters, AFrameHolderCrossesThroughALiveFrameArrayAndRefusesAnyOtherAddress)
{
    // The current layout does not hold the frames but a 32-bit address at offset 6 of an array of
    // four. The array comes from the low heap, whose addresses are exchanged in that form.
    auto* frames = static_cast<int16_t*>(LowHeapAlloc(4 * sizeof(int16_t)));
    ASSERT_NE(frames, nullptr);
    std::memset(frames, 0, 8);
    std::vector<uint8_t> bytes(10, 0);
    const uint32_t address = LowHeapAddress(frames);
    std::memcpy(bytes.data() + 6, &address, 4);
    uint32_t size = 10;
    // The capacity is 10, the size of the layout; the frames go into the array and not into the
    // buffer. The address must be in the buffer before the call, also for a load.
    ASSERT_EQ(SX_LoadEData(kSDGF, Key(1, 2).bytes, bytes.data(), &size, kNewest), 1);
    EXPECT_EQ(Word(bytes, 0), 3);
    EXPECT_EQ(frames[0], 9);
    // The change is made in the array alone, and the save has to read it from there: the ten bytes
    // of the layout are the same as before.
    frames[1] = 12;
    ASSERT_EQ(SX_SaveEData(kSDGF, Key(1, 2).bytes, bytes.data(), 10, kNewest), 1);
    GFHOLD stored(1, 2);
    EXPECT_EQ(stored.frames[1], 12);

    // Null, a stack address, and a block too small for four layers.
    int16_t local[4] = {};
    // One frame of two bytes, where four layers need eight. The address is a live block, so it is
    // its size that gets it refused.
    auto* small = static_cast<int16_t*>(LowHeapAlloc(2));
    for (const void* pointer : {static_cast<const void*>(nullptr), static_cast<const void*>(local),
                                static_cast<const void*>(small)}) {
        const uint32_t bad = LowHeapAddress(pointer);
        std::memcpy(bytes.data() + 6, &bad, 4);
        // A load writes the size back, so it is set again for each address.
        size = 10;
        EXPECT_EQ(SX_LoadEData(kSDGF, Key(1, 2).bytes, bytes.data(), &size, kNewest), 0);
        EXPECT_EQ(SX_SaveEData(kSDGF, Key(1, 2).bytes, bytes.data(), 10, kNewest), 0);
    }
    // The last accepted value is still stored, so none of the refused saves wrote anything.
    EXPECT_EQ(GFHOLD(1, 2).frames[1], 12);
    LowHeapFree(small);
    LowHeapFree(frames);
}

// ---- Repeats ----------------------------------------------------------------------------------

TEST_F(PlugInConverters, AnEndingsPassListSetsItsCountAndSize)
{
    // The list ends with a zero that the count leaves out: two passes.
    const int16_t passes[3] = {1, 2, 0};
    SaveOtherArrayData(206, 3, 0, passes, sizeof passes, true);
    // The size follows from the place of the count: two bytes for the count and two for each pass,
    // with room for one pass kept in an empty list. For the current layout that is 20 + 2 + 2 * 2
    // = 26, and 24 without passes; for the older one 24 + 2 + 4 = 30, and 28.
    struct {
        uint32_t version;
        uint32_t size;
        size_t countAt;
    } cases[] = {{0x0A000000, 26, 20}, {0x09000000, 30, 24}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Loaded(kSOES, Key(3), c.version);
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(Word(bytes, c.countAt), 2);
        EXPECT_EQ(Word(bytes, c.countAt + 2), 1);
        EXPECT_EQ(Word(bytes, c.countAt + 4), 2);
    }
}

TEST_F(PlugInConverters, AnEndingsPassCountNeverRunsPastTheCallersBufferOrTheList)
{
    std::vector<uint8_t> bytes = Loaded(kSOES, Key(3), kNewest);
    ASSERT_EQ(bytes.size(), 24u);
    // 28 bytes have room for three passes at 22, 24 and 26. The count of 30000 claims far more,
    // and the save must go by the buffer.
    bytes.resize(28);
    SetWord(bytes, 20, 30000);
    SetWord(bytes, 22, 7);
    SetWord(bytes, 24, 8);
    SetWord(bytes, 26, 9);
    ASSERT_EQ(SX_SaveEData(kSOES, Key(3).bytes, bytes.data(), 28, kNewest), 1);
    int16_t stored[300] = {};
    // Four values are stored: 7, 8, 9 and the closing zero.
    EXPECT_EQ(LoadOtherShortArray(206, 3, 0, stored, 300), 4);
    EXPECT_EQ(stored[2], 9);
    EXPECT_EQ(stored[3], 0);
    SetWord(bytes, 20, uint16_t(-5));
    ASSERT_EQ(SX_SaveEData(kSOES, Key(3).bytes, bytes.data(), 28, kNewest), 1);
    // A negative count stands for no passes and leaves just the closing zero.
    EXPECT_EQ(LoadOtherShortArray(206, 3, 0, stored, 300), 1);
}

TEST_F(PlugInConverters, AnOlderBackwardRepeatWithTheStopBitsBecomesAStopWithTargetMinusOne)
{
    std::vector<uint8_t> bytes = Loaded(kOBR, Key(4), 0x09000000);
    ASSERT_EQ(bytes.size(), 24u);
    // 0x0C00 sets both bits 10 and 11. In the stored record the field in these bits becomes 1, the
    // action 4 and the target -1, so the caller's word is translated and not copied.
    SetWord(bytes, 10, 0x0C00);
    ASSERT_EQ(SX_SaveEData(kOBR, Key(4).bytes, bytes.data(), 24, 0x09000000), 1);
    RepeatBack stored;
    ASSERT_TRUE(stored.Load(4));
    EXPECT_EQ(stored.GetFlagField10to11(), 1);
    EXPECT_EQ(stored.GetFlagField4to6(), 4);
    EXPECT_EQ(stored.words[2], -1);
    // Action 0 shows no target to older callers.
    stored.SetFlagField4to6(0);
    stored.words[2] = 6;
    ASSERT_TRUE(stored.Save(4));
    // The stored target is 6, but with action 0 the word at 4 reads 0 in the older layout.
    EXPECT_EQ(Word(Loaded(kOBR, Key(4), 0x09000000), 4), 0);
}

TEST_F(PlugInConverters, CreatingATextRepeatWithIndexMinusOneAppendsAndAnswersTheIndex)
{
    std::vector<uint8_t> bytes(14, 0);
    SetWord(bytes, 0, 55);
    Key key(2, 0xFFFF);
    // The new assignment gets index 1, after the one from SetUp, and the index replaces the 0xFFFF
    // in the key.
    ASSERT_EQ(SX_CreateEData(kSORU, key.bytes, bytes.data(), 14, kNewest), 1);
    EXPECT_EQ(key.Word(2), 1);
    EXPECT_EQ(CountTextRepeatAssigns(2), 2);
    EXPECT_EQ(SX_CreateEData(kSORU, Key(0xFFFF, 0xFFFF).bytes, bytes.data(), 14, kNewest), 0);
    Key step(0, 0);
    // Unlike staff styles, this kind answers 1 to a step without a buffer, so here the answer can
    // steer a loop. The first measure with a text repeat is 2.
    ASSERT_EQ(SX_NextEData(kSORU, step.bytes, nullptr, 0, kNewest), 1);
    EXPECT_EQ(step.Word(0), 2);
}

// ---- Texts, arrays and text repeat styles ------------------------------------------------------

TEST_F(PlugInConverters, ATextCreatedWithNumberFFFFInAnEmptyKindTakesOneAndTheBlankTextX)
{
    Key key(0xFFFF);
    ASSERT_EQ(SX_CreateEData(kTextBlockText, key.bytes, nullptr, 0, kNewest), 1);
    EXPECT_EQ(key.Word(0), 1);
    ASSERT_NE(GetTextData(2004, 1), nullptr);
    EXPECT_STREQ(GetTextData(2004, 1), "X");
    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(kTextBlockText, key.bytes, nullptr, &size, kNewest), 1);
    // The blank text counts as two bytes, the "X" and its terminator.
    EXPECT_EQ(size, 2u);
    const char text[] = "Violoncello";
    // The save call takes a writable pointer, hence the cast. sizeof counts the terminator in.
    ASSERT_EQ(SX_SaveEData(kTextBlockText, key.bytes, const_cast<char*>(text), sizeof text, kNewest), 1);
    EXPECT_STREQ(GetTextData(2004, 1), "Violoncello");
    // Delete takes the text record away.
    ASSERT_EQ(SX_DeleteEData(kTextBlockText, key.bytes, kNewest), 1);
    EXPECT_FALSE(TextExists(2004, 1));
}

TEST_F(PlugInConverters, AnOlderCallerReadsEffectNumbersAsNamedEffectCommands)
{
    ASSERT_TRUE(SaveText(2004, 3, "a^nfx(131)b"));
    // 131 = 128 + 2 + 1, three bits that come out as three named commands. The text grows in this
    // form, so the size query has to count the translated text and not the stored one.
    const std::string expected = "a^efx(plain)^efx(bold)^efx(italic)b";
    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(kTextBlockText, Key(3).bytes, nullptr, &size, 0x08000000), 1);
    EXPECT_EQ(size, expected.size() + 1);
    std::vector<char> text(size, 'Z');
    ASSERT_EQ(SX_LoadEData(kTextBlockText, Key(3).bytes, text.data(), &size, 0x08000000), 1);
    EXPECT_EQ(std::string(text.data()), expected);
    // A text without a terminator in its buffer is read no further.
    char unterminated[3] = {'a', 'b', 'c'};
    // The size given is 2 out of three characters, and none of them is a terminator. The save has
    // to stop at the size and end the text itself.
    ASSERT_EQ(SX_SaveEData(kTextBlockText, Key(3).bytes, unterminated, 2, kNewest), 1);
    EXPECT_STREQ(GetTextData(2004, 3), "ab");
}

TEST_F(PlugInConverters, StringsInOtherAndDetailRecordsCrossWithTheirTerminator)
{
    struct {
        const char* name;
        // The high half of the tag names the kind of string, for other or detail records, and the
        // low half is the record's tag in the older numbering.
        uint32_t tag;
        Key key;
    } cases[] = {
        {"other string", (uint32_t(0x6F73) << 16) | PlugInOtherTag(163), Key(0xFFFF)},
        {"detail string", (uint32_t(0x6473) << 16) | uint16_t(NewDetailTagToOld(1040)), Key(0xFFFF, 3)},
    };
    // Not const, because the create writes the number it chose into the key of the case, and the
    // calls that follow use that key.
    for (auto& c : cases) {
        ASSERT_EQ(SX_CreateEData(c.tag, c.key.bytes, nullptr, 0, kNewest), 1) << c.name;
        ASSERT_NE(c.key.Word(0), 0xFFFF) << c.name;
        uint32_t size = 0;
        ASSERT_EQ(SX_LoadEData(c.tag, c.key.bytes, nullptr, &size, kNewest), 1) << c.name;
        EXPECT_EQ(size, 2u) << c.name << ": the blank string";
        // 31 characters and a terminator make 32 bytes, more than the six words of an OTHERBLOCK,
        // so the string has to be spread over several incidents and joined again.
        const char text[] = "a name longer than one incident";
        ASSERT_EQ(SX_SaveEData(c.tag, c.key.bytes, const_cast<char*>(text), sizeof text, kNewest), 1) << c.name;
        std::vector<char> loaded(sizeof text, 'Z');
        size = uint32_t(loaded.size());
        ASSERT_EQ(SX_LoadEData(c.tag, c.key.bytes, loaded.data(), &size, kNewest), 1) << c.name;
        EXPECT_STREQ(loaded.data(), text) << c.name;
        ASSERT_EQ(SX_DeleteEData(c.tag, c.key.bytes, kNewest), 1) << c.name;
        EXPECT_EQ(SX_LoadEData(c.tag, c.key.bytes, nullptr, &size, kNewest), 0) << c.name;
    }
}

TEST_F(PlugInConverters, AnArrayOfThreeValuesReportsFourAndASaveReadsNoMoreThanItsBuffer)
{
    const uint32_t tag = (uint32_t(0x6F6E) << 16) | PlugInOtherTag(163);
    const int16_t values[4] = {5, 6, 7, 0};
    // A save takes its size in bytes, 8 here, while a load of the same kind reports values, 4. A
    // caller that allocates from the reported size has to double it.
    ASSERT_EQ(SX_SaveEData(tag, Key(2).bytes, const_cast<int16_t*>(values), sizeof values, kNewest), 1);
    uint32_t size = 0;
    ASSERT_EQ(SX_LoadEData(tag, Key(2).bytes, nullptr, &size, kNewest), 1);
    EXPECT_EQ(size, 4u) << "values, not bytes";
    // Without a terminator in its buffer, only the values the buffer holds.
    const int16_t unterminated[2] = {8, 9};
    ASSERT_EQ(SX_SaveEData(tag, Key(2).bytes, const_cast<int16_t*>(unterminated), 4, kNewest), 1);
    int16_t stored[8] = {};
    // Four bytes carry the values 8 and 9; the closing zero is added on saving, which makes three
    // stored values.
    EXPECT_EQ(LoadOtherShortArray(163, 2, 0, stored, 8), 3);
    EXPECT_EQ(stored[1], 9);
    EXPECT_EQ(stored[2], 0);
    // A blank create stores an empty list.
    Key blank(0xFFFF);
    ASSERT_EQ(SX_CreateEData(tag, blank.bytes, nullptr, 0, kNewest), 1);
    ASSERT_NE(blank.Word(0), 0xFFFF);
    ASSERT_EQ(SX_LoadEData(tag, blank.bytes, nullptr, &size, kNewest), 1);
    // An empty list still holds its closing zero, so it reports one value and not zero.
    EXPECT_EQ(size, 1u);
    OTHERBLOCK block{};
    ASSERT_TRUE(LoadOtherRecord(163, blank.Word(0), 0, &block, nullptr));
    EXPECT_EQ(block.words[0], 0);
}

TEST_F(PlugInConverters, ATextRepeatStyleWithFivePassesCrossesAsTwentyFourBytes)
{
    const int16_t style[6] = {1, 2, 3, 12, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(244, 4, 0, style));
    const int16_t passes[6] = {1, 2, 3, 4, 5, 0};
    SaveOtherArrayData(244, 4, 1, passes, sizeof passes, true);
    std::vector<uint8_t> bytes = Loaded(kSORS, Key(4), kNewest);
    ASSERT_EQ(bytes.size(), 24u);
    // The count stands at 12, right behind the style's six words, and the passes start at 14. The
    // fifth is at 14 + 4 * 2 = 22, and the layout ends at 24.
    EXPECT_EQ(Word(bytes, 12), 5);
    EXPECT_EQ(Word(bytes, 22), 5);
    ASSERT_EQ(SX_SaveEData(kSORS, Key(4).bytes, bytes.data(), 24, kNewest), 1);
    int16_t stored[10] = {};
    // Five passes and the closing zero. The layout itself does not carry the zero, so the save has
    // to add it.
    EXPECT_EQ(LoadOtherShortArray(244, 4, 1, stored, 10), 6);
    // A count past the buffer stores only what the buffer carries; a style
    // without its count answers 0.
    SetWord(bytes, 12, 300);
    ASSERT_EQ(SX_SaveEData(kSORS, Key(4).bytes, bytes.data(), 18, kNewest), 1);
    // 18 bytes leave room for two passes behind the count, (18 - 14) / 2, and with the closing
    // zero three values are stored, whatever the count of 300 says.
    EXPECT_EQ(LoadOtherShortArray(244, 4, 1, stored, 10), 3);
    EXPECT_EQ(SX_SaveEData(kSORS, Key(4).bytes, bytes.data(), 12, kNewest), 0);
    // Nothing from incident 1 on: count 0 and 16 bytes.
    DeleteOtherRecords(244, 4, 1, 0x7FFF);
    // 14 bytes up to the passes and room for one, the same rule as for an ending with an empty
    // list.
    EXPECT_EQ(Loaded(kSORS, Key(4), kNewest).size(), 16u);
}

}  // namespace plugin_converters_test
