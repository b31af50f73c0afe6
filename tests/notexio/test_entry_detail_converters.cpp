// The table-driven converters of the entry details through Pdk on the JDK's
// VM and the fake host: every kind in every layout crosses both ways with
// its words where its layout puts them and the words it does not carry
// written as 0; the notehead's layout (and with it its tag) follows the
// object's layout word; tie, beam and stem tags pass unchanged; the staff
// expression keeps its older word; beam breaks
// are single bytes in the object's own array; a field a layout lacks keeps
// its Java value; refused and misdirected calls leave the object.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "record_test_objects.h"
#include "notexio/converters/entry_detail_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio_entry_detail_converters_test {
namespace {

using namespace notexio;
using notexio_test::WordIn;

// In the cases below a tag built with 2 in second place goes with a 20-byte record and one built
// with 3 with a 30-byte record, while the 'e', 'd' tags occur with 10 or 20 bytes.
constexpr uint32_t kAccidental = RecordTag('E', 2, 'A', 'h');
constexpr uint32_t kAlter = RecordTag('e', 'd', 'A', 'S');
constexpr uint32_t kDots = RecordTag('e', 'd', 'd', 'o');
constexpr uint32_t kNotehead = RecordTag('E', 2, 'c', 'n');
constexpr uint32_t kOlderNotehead = RecordTag('e', 'd', 'C', 'N');
constexpr uint32_t kTieEnd = RecordTag('E', 3, 'T', 'e');
constexpr uint32_t kTieStart = RecordTag('E', 3, 'T', 's');
// The host gets this fixed word for a notehead object whose own word lies below 0x07000000. The
// object's word is not passed on: 0x06FFFFFF and 0x06000000 are both sent as 0x06000200.
constexpr uint32_t kOlderNoteheadWord = 0x06000200;
constexpr uint32_t kStem = RecordTag('e', 'd', 'S', 'T');
constexpr uint32_t kCustomStem = RecordTag('e', 'd', 'S', 'U');
constexpr uint32_t kBeamBreaks = RecordTag('e', 'd', 's', 'B');
constexpr uint32_t kStaffExpression = RecordTag('e', 'd', 'E', 'D');
// Sent on create, load and save even though the object itself holds kCurrentLayout.
constexpr uint32_t kStaffExpressionWord = 0x0D000000;
constexpr uint32_t kEntryShapeMark = RecordTag('e', 'd', 'E', 'x');
constexpr uint32_t kLyricShapeMark = RecordTag('e', 'd', 'L', 'x');
constexpr uint32_t kVerse = RecordTag('e', 'd', 'v', 'e');
// Stands in for lyric object words below 0x10000000, whether they are smaller or larger than this
// value: 0x0F000000 and 0x0FFFFFFF both cross as 0x0F000200.
constexpr uint32_t kOlderLyricWord = 0x0F000200;
constexpr uint32_t kTuplet = RecordTag('E', 3, 'T', 'P');
// Used for tuplet objects below 0x0A000000. The record keeps its 30 bytes there, so this word is
// what tells the host which meaning the word at 8 has.
constexpr uint32_t kOlderTupletWord = 0x09000000;
constexpr uint32_t kChord = RecordTag('E', 2, 'C', 'h');
// Chords cross with this word in both of their layouts; the layouts differ in which words are
// carried. A delete of a chord sends kCurrentLayout instead.
constexpr uint32_t kChordWord = 0x0E000000;


// A value of its own for each row, negative for every other one.
jshort ValueOf(size_t index)
{
    // Index 0 gives 256, 1 gives -3, 2 gives 262, 3 gives -5. No two rows share a value and none
    // gives 0, so swapped rows, a lost sign and a word that was never written all show up.
    return index % 2 ? jshort(-int32_t(index + 2)) : jshort(0x100 + 3 * index);
}

// Adds nothing to the base fixture but a suite name of its own; started_, env_, pdk_ and the
// helpers the tests call are inherited.
class EntryDetailConverters : public notexio_test::EntryDetailRecordTest {};

// Checks the tables themselves and makes no record call. A row with a misspelt field name, or one
// that overlaps another or runs past its record, is reported here by class and field rather than
// as a wrong value in a crossing.
TEST_F(EntryDetailConverters, EveryRowIsACachedFieldOfItsClassInsideItsRecord)
{
    ASSERT_TRUE(started_);
    for (const OtherKindSpec* kind : EntryDetailKindSpecs()) {
        ASSERT_NE(CachedClass(kind->javaClass), nullptr) << kind->javaClass;
        for (const OtherLayout& layout : kind->layouts) {
            EXPECT_LE(layout.size, kLargestEntryDetailRecord) << kind->javaClass;
            // The set is new for each layout, so two layouts of one kind may use the same offset
            // for different fields, but two rows of one layout may not.
            std::set<uint16_t> bytes;
            for (const FieldRow& row : layout.rows) {
                const bool flags = row.carry == FieldCarry::ByteFlags;
                EXPECT_NE(CachedField(kind->javaClass, row.name), nullptr) << kind->javaClass << "." << row.name;
                // A ZeroShort row has no place in the record, so the offset checks do not apply.
                // Its field must still be cached, because a load writes 0 to it.
                if (row.carry == FieldCarry::ZeroShort)
                    continue;
                EXPECT_TRUE(flags || row.carry == FieldCarry::Short) << kind->javaClass << "." << row.name;
                // A flags row covers one byte for each of its count flags, any other row reaching
                // this point a two-byte word. A short at offset 8 thus claims bytes 8 and 9 and
                // needs a layout of at least 10 bytes.
                const uint16_t width = flags ? row.count : 2;
                EXPECT_LE(row.offset + width, layout.size) << kind->javaClass << "." << row.name;
                EXPECT_EQ(row.offset % 2, 0) << kind->javaClass << "." << row.name;
                // insert answers false in second when the byte is already claimed, so a partial
                // overlap of a flags row and a word is found too.
                for (uint16_t at = row.offset; at < row.offset + width; ++at) {
                    EXPECT_TRUE(bytes.insert(at).second) << kind->javaClass << " byte " << at << " twice";
                }
            }
        }
    }
}

// The first two members are what the Java object holds; the others are what the host has to see
// for it.
struct LayoutCase {
    // May differ from tag: a notehead object carrying either notehead tag is sent under the tag
    // its layout word selects.
    uint32_t objectTag;
    uint32_t version;
    uint32_t tag;   // what reaches the host
    uint16_t size;
    uint32_t word;
    // Byte offsets, not word indexes, of the words no row carries: 18 is the tenth and last word
    // of a 20-byte record.
    std::vector<uint16_t> zeroWords;
};

// Where a kind has two layouts, the cases sit on or near the boundary: a notehead with 0x07000000
// uses the 20-byte record, one with 0x06FFFFFF the 10-byte one. The case with 0x80000000 guards
// the comparison itself: read as a signed int that word is negative and would pick the older
// layout, but the current one is expected. A kind added to the tables needs a case here to be
// crossed by the test below.
const LayoutCase kLayoutCases[] = {
    {kAccidental, kCurrentLayout, kAccidental, 20, kCurrentLayout, {18}},
    {kAlter, kCurrentLayout, kAlter, 10, kCurrentLayout, {0, 4, 6, 8}},
    {kDots, kCurrentLayout, kDots, 10, kCurrentLayout, {8}},
    {kNotehead, kCurrentLayout, kNotehead, 20, kCurrentLayout, {18}},
    {kNotehead, 0x07000000, kNotehead, 20, kCurrentLayout, {18}},
    {kOlderNotehead, kCurrentLayout, kNotehead, 20, kCurrentLayout, {18}},
    {kNotehead, 0x06FFFFFF, kOlderNotehead, 10, kOlderNoteheadWord, {}},
    {kNotehead, 0x80000000, kNotehead, 20, kCurrentLayout, {18}},
    {kTieEnd, kCurrentLayout, kTieEnd, 30, kCurrentLayout, {10}},
    {kTieStart, kCurrentLayout, kTieStart, 30, kCurrentLayout, {10}},
    {RecordTag('E', 2, 'B', 'H'), kCurrentLayout, RecordTag('E', 2, 'B', 'H'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('E', 2, 'B', 'L'), kCurrentLayout, RecordTag('E', 2, 'B', 'L'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('E', 2, 'b', 'H'), kCurrentLayout, RecordTag('E', 2, 'b', 'H'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('E', 2, 'b', 'L'), kCurrentLayout, RecordTag('E', 2, 'b', 'L'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('e', 'd', 'U', 'E'), kCurrentLayout, RecordTag('e', 'd', 'U', 'E'), 10, kCurrentLayout, {4, 6}},
    {RecordTag('e', 'd', 'D', 'E'), kCurrentLayout, RecordTag('e', 'd', 'D', 'E'), 10, kCurrentLayout, {4, 6}},
    {RecordTag('e', 'd', 'u', 'b'), kCurrentLayout, RecordTag('e', 'd', 'u', 'b'), 10, kCurrentLayout, {0, 2, 4, 6}},
    {kStem, kCurrentLayout, kStem, 10, kCurrentLayout, {4, 6}},
    {RecordTag('e', 'd', 'S', 't'), kCurrentLayout, RecordTag('e', 'd', 'S', 't'), 10, kCurrentLayout, {4, 6}},
    {kCustomStem, kCurrentLayout, kCustomStem, 10, kCurrentLayout, {2, 8}},
    {RecordTag('e', 'd', 's', 'l'), kCurrentLayout, RecordTag('e', 'd', 's', 'l'), 10, kCurrentLayout, {2, 8}},
    {RecordTag('e', 'd', 'I', 'M'), kCurrentLayout, RecordTag('e', 'd', 'I', 'M'), 10, kCurrentLayout, {}},
    {kStaffExpression, kCurrentLayout, kStaffExpression, 10, kStaffExpressionWord, {}},
    {RecordTag('e', 'd', 'a', 'c'), kCurrentLayout, RecordTag('e', 'd', 'a', 'c'), 10, kCurrentLayout, {}},
    {kEntryShapeMark, kCurrentLayout, kEntryShapeMark, 10, kCurrentLayout, {2, 4, 6, 8}},
    {kLyricShapeMark, kCurrentLayout, kLyricShapeMark, 10, kCurrentLayout, {2, 4, 6, 8}},
    {kVerse, kCurrentLayout, kVerse, 20, kCurrentLayout, {14, 16, 18}},
    {kVerse, kOlderLyricWord - 1, kVerse, 10, kOlderLyricWord, {}},
    {kVerse, 0x0FFFFFFF, kVerse, 10, kOlderLyricWord, {}},
    {RecordTag('e', 'd', 'c', 'h'), kCurrentLayout, RecordTag('e', 'd', 'c', 'h'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('e', 'd', 's', 'e'), kCurrentLayout, RecordTag('e', 'd', 's', 'e'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('S', 'd', 'v', 'E'), kCurrentLayout, RecordTag('S', 'd', 'v', 'E'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('S', 'd', 'c', 'H'), 0x0F000000, RecordTag('S', 'd', 'c', 'H'), 10, kOlderLyricWord, {}},
    {RecordTag('S', 'd', 's', 'E'), kCurrentLayout, RecordTag('S', 'd', 's', 'E'), 20, kCurrentLayout, {14, 16, 18}},
    {RecordTag('e', 'd', 'L', 'E'), kCurrentLayout, RecordTag('e', 'd', 'L', 'E'), 10, kCurrentLayout, {0, 2, 4, 6}},
    {kTuplet, 0x0A000000, kTuplet, 30, kCurrentLayout, {}},
    {kTuplet, 0x09FFFFFF, kTuplet, 30, kOlderTupletWord, {}},
    {kChord, kCurrentLayout, kChord, 20, kChordWord, {}},
    {kChord, 0x05FFFFFF, kChord, 20, kChordWord, {14, 16, 18}},
    {RecordTag('e', 'd', 'C', 'D'), kCurrentLayout, RecordTag('e', 'd', 'C', 'D'), 10, kCurrentLayout, {4, 6, 8}},
    {RecordTag('e', 'd', 'G', 'N'), kCurrentLayout, RecordTag('e', 'd', 'G', 'N'), 10, kCurrentLayout, {4, 6, 8}},
    {RecordTag('e', 'd', 'n', 'C'), kCurrentLayout, RecordTag('e', 'd', 'n', 'C'), 10, kCurrentLayout, {4, 6, 8}},
};

// Each case goes create, save, load. The key the host gives at create is the key the save then
// uses and the load asks for, so the three steps depend on their order.
TEST_F(EntryDetailConverters, EveryKindCrossesBothWaysUnderTheTagSizeAndWordOfItsLayout)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    for (const LayoutCase& test : kLayoutCases) {
        const OtherKindSpec* kind = FindEntryDetailKindSpec(test.objectTag);
        ASSERT_NE(kind, nullptr);
        // The row offsets checked below come from the spec tables themselves. What is stated
        // independently is the case's tag, size, word and zero words, so a change to a table has
        // to agree with the case.
        const OtherLayout& layout = SelectOtherLayout(*kind, test.version);
        SCOPED_TRACE(std::string(kind->javaClass) + " " + std::to_string(test.version));
        // Every pass makes at least two Java objects. The frame lets their local references go at
        // the end of the pass instead of piling up over the whole table.
        ASSERT_EQ(env_->PushLocalFrame(32), 0);
        Clear();
        // 70001 does not fit in 16 bits, so an entry number cut to a short on its way would not
        // come back as 70001.
        host.createdKey = EntryKey(70001, 2);

        // Only the rows the layout carries; a field it lacks is set to 0 by
        // a load.
        std::vector<FieldRow> rows;
        // These fields have a row without a word in the record, so they are left out of the value
        // checks and tested for the 0 a load gives them.
        std::vector<const char*> zeroed;
        for (const FieldRow& row : layout.rows) {
            if (row.carry == FieldCarry::ZeroShort)
                zeroed.push_back(row.name);
            else
                rows.push_back(row);
        }
        jobject sent = Make(kind->javaClass, test.objectTag, test.version);
        for (size_t i = 0; i < rows.size(); ++i)
            SetShort(sent, rows[i].name, ValueOf(i));
        // The object is created with key 0, 0 but must end up holding 70001, 2, the key the host
        // answers with.
        ASSERT_TRUE(Create(sent, 0, 0));
        EXPECT_EQ(Int(sent, "entryNumber"), 70001);
        EXPECT_EQ(Short(sent, "inci"), 2);
        // Stops the test here if the count is wrong, since the next lines index the first call.
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].tag, test.tag);
        EXPECT_EQ(Calls()[0].size, test.size);
        EXPECT_EQ(Calls()[0].version, test.word);

        // A save replaces the whole record: the words no row carries become 0.
        Stored(test.tag, 70001, 2).assign(test.size, 0xEE);
        // The stored bytes were just set to 0xEE, so a word the save left alone would read 0xEEEE
        // and not the 0 or row value expected below.
        ASSERT_TRUE(Save(sent));
        const std::vector<uint8_t> record = Stored(test.tag, 70001, 2);
        ASSERT_EQ(record.size(), test.size);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(WordIn(record, rows[i].offset), ValueOf(i)) << rows[i].name;
        }
        for (uint16_t at : test.zeroWords) {
            EXPECT_EQ(WordIn(record, at), 0) << "word " << at;
        }
        // Rows and zero words together must account for the whole record: for the accidental, 9
        // rows and 1 zero word make 10 words, or 20 bytes. A row added to a table while its offset
        // is still listed as zero fails here.
        EXPECT_EQ(record.size(), 2 * (rows.size() + test.zeroWords.size()));

        // A second, fresh object, so the values read below can have come from the load alone. The
        // 77 put in the zeroed fields shows that their 0 is written, not left over.
        jobject taken = Make(kind->javaClass, test.objectTag, test.version);
        for (const char* name : zeroed)
            SetShort(taken, name, 77);
        ASSERT_TRUE(Load(taken, 70001, 2, kLoadByKey));
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(Short(taken, rows[i].name), ValueOf(i)) << rows[i].name;
        }
        for (const char* name : zeroed) {
            EXPECT_EQ(Short(taken, name), 0) << name;
        }
        EXPECT_EQ(Int(taken, "entryNumber"), 70001);
        EXPECT_EQ(Short(taken, "inci"), 2);
        // Covers the create, the save and the load together: within a layout none of them may use
        // another tag, size or word.
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.tag, test.tag);
            EXPECT_EQ(call.size, test.size);
            EXPECT_EQ(call.version, test.word);
        }
        env_->PopLocalFrame(nullptr);
    }
}

// Two kinds share a field name but not its offset. One record stored under both tags must
// therefore give two different answers.
TEST_F(EntryDetailConverters, StemAdjustmentsSitWhereTheirKindPutsThem)
{
    ASSERT_TRUE(started_);
    Clear();
    std::vector<uint8_t> record(10, 0);
    // The low byte of the word at 8; its high byte stays 0, so the word reads 0x0034. The word at
    // 4 reads 0x0012 in the same way.
    record[8] = 0x34;
    record[4] = 0x12;
    Stored(kStem, 3, 0) = record;
    Stored(kCustomStem, 3, 0) = record;
    jobject stem = Make("StemModsBase", kStem);
    jobject custom = Make("CustomStemMods", kCustomStem);
    ASSERT_TRUE(Load(stem, 3, 0, kLoadByKey));
    ASSERT_TRUE(Load(custom, 3, 0, kLoadByKey));
    EXPECT_EQ(Short(stem, "horizAdjust"), 0x34);
    EXPECT_EQ(Short(custom, "horizAdjust"), 0x12);
}

TEST_F(EntryDetailConverters, SecondaryBeamBreaksAreOneByteEachInTheArrayTheObjectHolds)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    host.createdKey = EntryKey(40, 0);
    jobject object = Make("SecondaryBeamBreakMods", kBeamBreaks);
    jbooleanArray breaks = env_->NewBooleanArray(9);
    // The six elements without an initialiser are 0, which is JNI_FALSE.
    const jboolean sent[9] = {JNI_TRUE, JNI_FALSE, JNI_TRUE};
    env_->SetBooleanArrayRegion(breaks, 0, 9, sent);
    // The converter works on the array the object already holds, so it has to be in place before
    // the create.
    env_->SetObjectField(object, Id(object, "breaks", "[Z"), breaks);
    ASSERT_TRUE(Create(object, 40, 0));
    // Nine flags fill bytes 0 to 8; the tenth byte only brings the record to its ten bytes and is
    // written as 0.
    EXPECT_EQ(Stored(kBeamBreaks, 40, 0), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    // A stored byte counts when it is not 0; the tenth byte is not read.
    Stored(kBeamBreaks, 40, 0) = {0, 0, 5, 0, 0, 0, 0, 0, 1, 7};
    ASSERT_TRUE(Load(object, 40, 0, kLoadByKey));
    jobject held = env_->GetObjectField(object, Id(object, "breaks", "[Z"));
    // The load fills the existing array and does not put a new one in the field, so Java code that
    // kept a reference to it sees the new flags.
    EXPECT_TRUE(env_->IsSameObject(held, breaks));
    jboolean taken[9] = {};
    env_->GetBooleanArrayRegion(breaks, 0, 9, taken);
    // This flag was true before the load, so a load clears flags as well as setting them.
    EXPECT_EQ(taken[0], JNI_FALSE);
    EXPECT_EQ(taken[2], JNI_TRUE);
    EXPECT_EQ(taken[8], JNI_TRUE);
    ASSERT_TRUE(Save(object));
    // Saving brings the bytes down to 0 and 1: the stored 5 returns as 1, and the 7 in the unread
    // tenth byte is replaced by 0.
    EXPECT_EQ(Stored(kBeamBreaks, 40, 0), (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
}

// Covers an object with no array and one with 4 elements where 9 are needed. Both have to be
// caught before the host is called, or a half-read record could be stored.
TEST_F(EntryDetailConverters, MissingOrShortBeamBreaksAnswerFalseWithoutTheHost)
{
    ASSERT_TRUE(started_);
    Clear();
    Stored(kBeamBreaks, 40, 0) = std::vector<uint8_t>(10, 1);
    jobject object = Make("SecondaryBeamBreakMods", kBeamBreaks);
    jmethodID save = env_->GetStaticMethodID(pdk_, "saveEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;)Z");
    // The arguments after the object are the entry number as int, the inci as short and the
    // direction as int, the order in which the call below passes them.
    jmethodID load =
        env_->GetStaticMethodID(pdk_, "loadEntryDetail", "(Lcom/brevanti/staviotools/EntryDetail;ISI)Z");
    for (jobject array : {jobject(nullptr), jobject(env_->NewBooleanArray(4))}) {
        // Emptied on each pass so that the check for no calls speaks of this array alone.
        notexio_fake_host::Get().recordCalls.clear();
        env_->SetObjectField(object, Id(object, "breaks", "[Z"), array);
        // The Java caller gets the exception; the VM goes on.
        EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, save, object));
        EXPECT_TRUE(env_->ExceptionCheck());
        // JNI permits few calls while an exception is pending, so it is cleared before the test
        // goes on to the next one.
        env_->ExceptionClear();
        EXPECT_TRUE(Calls().empty());
        EXPECT_FALSE(env_->CallStaticBooleanMethod(pdk_, load, object, jint(40), jshort(0), kLoadByKey));
        EXPECT_TRUE(env_->ExceptionCheck());
        env_->ExceptionClear();
        // The failed load asked for entry 40; the object must not have taken that key.
        EXPECT_EQ(Int(object, "entryNumber"), 0);
    }
    // Still all ones after two failed saves: neither wrote a record, not even one of zeros.
    EXPECT_EQ(Stored(kBeamBreaks, 40, 0), std::vector<uint8_t>(10, 1));
}

TEST_F(EntryDetailConverters, AStaffExpressionCrossesWithItsOwnWordButIsDeletedWithTheCurrentOne)
{
    ASSERT_TRUE(started_);
    Clear();
    notexio_fake_host::Get().createdKey = EntryKey(21, 0);
    jobject object = Make("StaffExpression", kStaffExpression);
    ASSERT_TRUE(Create(object, 21, 0));
    ASSERT_TRUE(Load(object, 21, 0, kLoadByKey));
    ASSERT_TRUE(Save(object));
    ASSERT_TRUE(Delete(object));
    ASSERT_EQ(Calls().size(), 4u);
    // In the order of the calls above: create, load, save, delete. The delete does not use the
    // word of the kind's layout.
    const uint32_t words[] = {kStaffExpressionWord, kStaffExpressionWord, kStaffExpressionWord, kCurrentLayout};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Calls()[i].tag, kStaffExpression);
        EXPECT_EQ(Calls()[i].version, words[i]) << Calls()[i].operation;
    }
}

// Both marks are created under the same key, 30 and 1, so their records stay apart by tag alone.
TEST_F(EntryDetailConverters, TheTwoSmartShapeMarksOfOneShapeDifferOnlyInTheirTag)
{
    ASSERT_TRUE(started_);
    Clear();
    notexio_fake_host::Get().createdKey = EntryKey(30, 1);
    jobject entryMark = Make("SmartShapeEntMark", kEntryShapeMark);
    jobject lyricMark = Make("SmartShapeLyrMark", kLyricShapeMark);
    SetShort(entryMark, "shapeNum", 7);
    SetShort(lyricMark, "shapeNum", 7);
    ASSERT_TRUE(Create(entryMark, 30, 1));
    ASSERT_TRUE(Create(lyricMark, 30, 1));
    // shapeNum 7 is the word at 0, low byte first, and the four words after it are carried by no
    // row and written as 0.
    EXPECT_EQ(Stored(kLyricShapeMark, 30, 1), (std::vector<uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Stored(kEntryShapeMark, 30, 1), Stored(kLyricShapeMark, 30, 1));
}

// Separates two ways a layout can be without a field. With no row at all the field is not touched,
// which is tested here; with a ZeroShort row a load sets it to 0, as the crossing test above
// checks.
TEST_F(EntryDetailConverters, ALoadLeavesTheFieldsItsLayoutLacks)
{
    ASSERT_TRUE(started_);
    struct Case {
        const char* javaClass;
        uint32_t objectTag;
        uint32_t version;
        uint32_t tag;
        uint16_t size;
        const char* first;  // the field of the word at 0
        std::vector<const char*> lacking;
    };
    // The two notehead layouts lack different fields: the current one has no axdisp, the older one
    // has axdisp but none of the five listed for it.
    const Case cases[] = {
        {"NoteheadMods", kNotehead, kCurrentLayout, kNotehead, 20, "noteID", {"axdisp"}},
        {"NoteheadMods", kNotehead, 0x06000000, kOlderNotehead, 10, "noteID",
         {"vertPos", "flag", "fontID", "fontSize", "efx"}},
        {"Chord", kChord, 0x05FFFFFF, kChord, 20, "reg", {"fbStyleID", "fbData", "capoData"}},
        {"Lyric", kVerse, 0x0FFFFFFF, kVerse, 10, "rawTextNum", {"lyrFlags"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.javaClass) + " " + std::to_string(test.size));
        Clear();
        // Every stored word reads 0x1111, so a field that ends as -7 after the load cannot have
        // been filled from the record.
        Stored(test.tag, 12, 0).assign(test.size, 0x11);
        jobject object = Make(test.javaClass, test.objectTag, test.version);
        for (const char* name : test.lacking)
            SetShort(object, name, -7);
        ASSERT_TRUE(Load(object, 12, 0, kLoadByKey));
        // Shows that the load did move data; without it the checks for untouched fields would also
        // pass for a load that did nothing.
        EXPECT_EQ(Short(object, test.first), 0x1111);
        for (const char* name : test.lacking) {
            EXPECT_EQ(Short(object, name), -7) << name;
        }
        // Nor does a save read them: the record holds only its own words.
        ASSERT_TRUE(Save(object));
        EXPECT_EQ(Stored(test.tag, 12, 0).size(), test.size);
        // Looks for the -7 of the lacking fields at every word, so a field written to any wrong
        // offset is noticed, not just one at an expected place.
        for (uint16_t at = 0; at < test.size; at += 2) {
            EXPECT_NE(WordIn(Stored(test.tag, 12, 0), at), -7) << "word " << at;
        }
    }
}

// A delete carries no record data, yet the tag and word still have to be right. For noteheads,
// lyrics and tuplets they follow the object's layout word; the other kinds tested send the current
// word whatever the object holds.
TEST_F(EntryDetailConverters, NoteheadsLyricsAndTupletsDeleteInTheirOwnLayoutOthersWithTheCurrentWord)
{
    ASSERT_TRUE(started_);
    struct Case {
        uint32_t objectTag;
        uint32_t version;
        uint32_t tag;
        uint32_t word;
    };
    // The first two cases cross over: an object with the current notehead tag but an old word is
    // deleted under the older tag, and one with the older tag but a current word under the current
    // tag.
    const Case cases[] = {
        {kNotehead, 0x06FFFFFF, kOlderNotehead, kOlderNoteheadWord},
        {kOlderNotehead, 0x07000000, kNotehead, kCurrentLayout},
        {kTieStart, 0x06000000, kTieStart, kCurrentLayout},
        {kAlter, 0x06000000, kAlter, kCurrentLayout},
        {kVerse, 0x10000000, kVerse, kCurrentLayout},
        {RecordTag('S', 'd', 's', 'E'), 0x0FFFFFFF, RecordTag('S', 'd', 's', 'E'), kOlderLyricWord},
        {kTuplet, 0x0A000000, kTuplet, kCurrentLayout},
        {kTuplet, 0x09FFFFFF, kTuplet, kOlderTupletWord},
        {kChord, 0x05000000, kChord, kCurrentLayout},
        {RecordTag('e', 'd', 'n', 'C'), 0x05000000, RecordTag('e', 'd', 'n', 'C'), kCurrentLayout},
    };
    for (const Case& test : cases) {
        const OtherKindSpec* kind = FindEntryDetailKindSpec(test.objectTag);
        SCOPED_TRACE(kind->javaClass);
        Clear();
        // The record only has to exist for the delete; its length is not checked, so ten bytes
        // serve for kinds with larger records as well.
        Stored(test.tag, 9, 1).assign(10, 0);
        jobject object = Make(kind->javaClass, test.objectTag, test.version);
        // A delete is given nothing but the object, so its key comes from these two fields, which
        // the test sets by hand because no create or load has done so.
        SetInt(object, "entryNumber", 9);
        SetShort(object, "inci", 1);
        EXPECT_TRUE(Delete(object));
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].operation, 'D');
        EXPECT_EQ(Calls()[0].tag, test.tag);
        EXPECT_EQ(Calls()[0].key, EntryKey(9, 1));
        EXPECT_EQ(Calls()[0].version, test.word);
    }
}

TEST_F(EntryDetailConverters, RefusedAndMisdirectedCallsLeaveTheObject)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    // A refused create still tells the object the key the host left.
    host.createAnswer = 0;
    // Differs from the 100, 0 passed to the create, so the checks below can tell the host's key
    // from the one that was asked for.
    host.createdKey = EntryKey(-3, 4);
    jobject dots = Make("DotMods", kDots);
    EXPECT_FALSE(Create(dots, 100, 0));
    EXPECT_EQ(Int(dots, "entryNumber"), -3);
    EXPECT_EQ(Short(dots, "inci"), 4);

    Clear();
    Stored(kDots, 100, 0) = std::vector<uint8_t>(10, 0x22);
    // Neither value is one of the load directions, so the call has to answer false before it
    // reaches the host, though a record exists under the key.
    for (jint direction : {2, -2}) {
        SCOPED_TRACE(direction);
        host.recordCalls.clear();
        // The stored record would give 0x2222, so a field still at 5 shows that no part of it was
        // taken.
        SetShort(dots, "horizPos", 5);
        EXPECT_FALSE(Load(dots, 100, 0, direction));
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(Short(dots, "horizPos"), 5);
    }
    // Past the last record nothing of the object moves, key included.
    SetInt(dots, "entryNumber", 55);
    SetShort(dots, "inci", 6);
    // Only entry 100 is stored, so there is no next record. The object's own key, 55 and 6,
    // differs from the key passed in, so taking over the requested key would be seen as well.
    EXPECT_FALSE(Load(dots, 100, 0, kLoadNext));
    EXPECT_EQ(Short(dots, "horizPos"), 5);
    EXPECT_EQ(Int(dots, "entryNumber"), 55);
    EXPECT_EQ(Short(dots, "inci"), 6);
    // Previous steps to the record before and takes its key.
    EXPECT_TRUE(Load(dots, 101, 0, kLoadPrevious));
    EXPECT_EQ(Short(dots, "horizPos"), 0x2222);
    // The key of the record that was found, not the 101 the search started from.
    EXPECT_EQ(Int(dots, "entryNumber"), 100);
    EXPECT_EQ(Short(dots, "inci"), 0);
}

// cpFlag is the last word of the 30-byte record, at 28, so this also checks that the final word of
// the largest record size used here is carried.
TEST_F(EntryDetailConverters, MinusOneCrossesAsAllBitsAndBack)
{
    ASSERT_TRUE(started_);
    Clear();
    notexio_fake_host::Get().createdKey = EntryKey(8, 0);
    jobject tie = Make("TieMods", kTieStart);
    SetShort(tie, "cpFlag", -1);
    ASSERT_TRUE(Create(tie, 8, 0));
    const std::vector<uint8_t> record = Stored(kTieStart, 8, 0);
    ASSERT_EQ(record.size(), 30u);
    EXPECT_EQ(record[28], 0xFF);
    EXPECT_EQ(record[29], 0xFF);
    jobject back = Make("TieMods", kTieStart);
    ASSERT_TRUE(Load(back, 8, 0, kLoadByKey));
    EXPECT_EQ(Short(back, "cpFlag"), -1);
}

// The kind is looked up by tag, but the rows belong to the kind's Java class. An object of a
// different class must be refused in every operation, since its fields cannot be reached through
// those rows.
TEST_F(EntryDetailConverters, AnObjectOfAnotherClassNeverReachesTheHost)
{
    ASSERT_TRUE(started_);
    Clear();
    // A tie object tagged as an accidental: the accidental's fields are not
    // the tie's, so nothing is read or sent.
    jobject tie = Make("TieMods", kAccidental);
    EXPECT_FALSE(Create(tie, 1, 0));
    EXPECT_FALSE(Save(tie));
    EXPECT_FALSE(Load(tie, 1, 0, kLoadByKey));
    EXPECT_TRUE(Calls().empty());
}

// A lyric load takes two steps: the record is read first, then its words at 0 and 2, here 4 and 2,
// tell the host which syllable to return. Both layouts are run against the same syllable, since
// these two words sit at the same place in each.
TEST_F(EntryDetailConverters, ALyricLoadTakesItsSyllableTextAndStyleFromTheHost)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    struct Case {
        uint32_t version;
        uint16_t size;
        uint32_t word;
    };
    for (const Case& test : {Case{kCurrentLayout, 20, kCurrentLayout}, Case{0x0FFFFFFF, 10, kOlderLyricWord}}) {
        SCOPED_TRACE(test.size);
        Clear();
        host.syllableCalls.clear();
        std::vector<uint8_t> record(test.size, 0);
        record[0] = 4;   // lyric 4
        record[2] = 2;   // its second syllable
        // Offsets 10 and 12 exist only in the longer record; in the 10-byte one they would lie
        // past its end.
        if (test.size == 20) {
            record[10] = 9;  // floating offset
            record[12] = 3;  // lyric flags
        }
        Stored(kVerse, 60, 1) = record;
        // A syllable longer than the text buffer, a colour word with a
        // fourth byte the converter does not read.
        notexio_fake_host::Host::Syllable syllable;
        // Longer than the 256-byte buffer the converter offers, so the text has to be cut to 255
        // characters and a terminator.
        syllable.text = std::string(300, 'a');
        syllable.length = 300;
        // Three little-endian words give font 5, size 12 and efx 2. Bytes 6, 7 and 8 are red,
        // green and blue, and byte 9 is the one not read.
        syllable.style = {5, 0, 12, 0, 2, 0, 0x10, 0x20, 0x30, 0xFF};
        // -20 needs its sign and 70000 needs more than 16 bits, so reading these fields as
        // unsigned or as shorts would give other values.
        const int32_t tracking = -20, shift = 70000, superscript = 3;
        // Ten bytes from the list above plus three 4-byte integers at 10, 14 and 18. They are
        // copied in because these offsets are not multiples of 4.
        syllable.style.resize(22);
        std::memcpy(syllable.style.data() + 10, &tracking, 4);
        std::memcpy(syllable.style.data() + 14, &shift, 4);
        std::memcpy(syllable.style.data() + 18, &superscript, 4);
        syllable.hyphen = 1;
        syllable.width = 1234;
        host.syllables[{4, 2}] = syllable;

        jobject lyric = Make("Lyric", kVerse, test.version);
        // Neither value occurs in the record. In the 10-byte layout one of these fields must turn
        // to 0 and the other stay as it is.
        SetShort(lyric, "floatingHorzOff", 5);
        SetShort(lyric, "lyrFlags", 6);
        ASSERT_TRUE(Load(lyric, 60, 1, kLoadByKey));
        ASSERT_EQ(host.syllableCalls.size(), 1u);
        EXPECT_EQ(host.syllableCalls[0].tag, kVerse);
        EXPECT_EQ(host.syllableCalls[0].lyric, 4);
        EXPECT_EQ(host.syllableCalls[0].syllable, 2);
        EXPECT_EQ(host.syllableCalls[0].capacity, 256);
        // The syllable request uses the word of the selected layout, like the record call before
        // it: an object with 0x0FFFFFFF asks with 0x0F000200.
        EXPECT_EQ(host.syllableCalls[0].version, test.word);

        EXPECT_EQ(Text(lyric, "syllStr"), std::string(255, 'a'));
        // The length stays the one the host reported and is not cut to match the 255 characters
        // kept.
        EXPECT_EQ(Short(lyric, "syllLen"), 300);
        EXPECT_EQ(Short(lyric, "font"), 5);
        EXPECT_EQ(Short(lyric, "size"), 12);
        EXPECT_EQ(Short(lyric, "efx"), 2);
        EXPECT_EQ(Int(lyric, "red"), 16);
        EXPECT_EQ(Int(lyric, "green"), 32);
        EXPECT_EQ(Int(lyric, "blue"), 48);
        EXPECT_EQ(Int(lyric, "tracking"), -20);
        EXPECT_EQ(Int(lyric, "baselineShift"), 70000);
        EXPECT_EQ(Int(lyric, "superscript"), 3);
        EXPECT_TRUE(Bool(lyric, "hyphen"));
        EXPECT_EQ(Int(lyric, "width"), 1234);
        // The older layout has a zeroing row for the offset but no row at all for the flags, hence
        // 0 for the first and the earlier 6 for the second.
        EXPECT_EQ(Short(lyric, "floatingHorzOff"), test.size == 20 ? 9 : 0);
        EXPECT_EQ(Short(lyric, "lyrFlags"), test.size == 20 ? 3 : 6);
        EXPECT_EQ(Int(lyric, "entryNumber"), 60);

        // The text and style never go back to the document.
        SetText(lyric, "syllStr", "changed");
        SetShort(lyric, "font", 99);
        ASSERT_TRUE(Save(lyric));
        // The save gives back the same bytes as were loaded, so neither the changed text nor the
        // font 99 found its way into a word of the record.
        EXPECT_EQ(Stored(kVerse, 60, 1), record);
    }
}

// The style buffer has to start out as zeros for this to hold, or the parts the host leaves
// unfilled would show whatever the memory held before.
TEST_F(EntryDetailConverters, AStyleTheHostFillsOnlyInPartGivesZerosForTheRest)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    // An all-zero record names lyric 0 and syllable 0, which is why the syllable is stored under
    // {0, 0} below.
    Stored(kVerse, 61, 0) = std::vector<uint8_t>(20, 0);
    notexio_fake_host::Host::Syllable syllable;
    syllable.text = "la";
    syllable.length = 2;
    syllable.style = {7, 0, 11, 0};  // font and size only
    host.syllables[{0, 0}] = syllable;
    jobject lyric = Make("Lyric", kVerse);
    // Set to 99 so that the zeros checked after the load must have been written by it.
    for (const char* name : {"red", "green", "blue", "tracking", "baselineShift", "superscript", "width"})
        SetInt(lyric, name, 99);
    ASSERT_TRUE(Load(lyric, 61, 0, kLoadByKey));
    EXPECT_EQ(Text(lyric, "syllStr"), "la");
    EXPECT_EQ(Short(lyric, "font"), 7);
    EXPECT_EQ(Short(lyric, "size"), 11);
    EXPECT_EQ(Short(lyric, "efx"), 0);
    for (const char* name : {"red", "green", "blue", "tracking", "baselineShift", "superscript", "width"}) {
        EXPECT_EQ(Int(lyric, name), 0) << name;
    }
    EXPECT_FALSE(Bool(lyric, "hyphen"));
}

// A missing record and a missing syllable are different failures. Without the record the load
// answers false and changes nothing; without the syllable it succeeds, takes the key and clears
// the old text and style.
TEST_F(EntryDetailConverters, ALyricWithoutItsSyllableLoadsWithAnEmptyTextAndWithoutARecordNotAtAll)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    host.syllableCalls.clear();
    jobject lyric = Make("Lyric", kVerse);
    SetText(lyric, "syllStr", "kept");
    SetShort(lyric, "syllLen", 4);
    SetInt(lyric, "red", 8);
    SetBool(lyric, "hyphen", true);
    EXPECT_FALSE(Load(lyric, 62, 0, kLoadByKey));
    // The syllable is requested after the record has been read, so a failed record load must not
    // lead to a request.
    EXPECT_TRUE(host.syllableCalls.empty());
    EXPECT_EQ(Text(lyric, "syllStr"), "kept");
    EXPECT_EQ(Short(lyric, "syllLen"), 4);

    Stored(kVerse, 62, 0) = std::vector<uint8_t>(20, 0);
    ASSERT_TRUE(Load(lyric, 62, 0, kLoadByKey));
    // The count runs over both loads, so this one request belongs to the second.
    EXPECT_EQ(host.syllableCalls.size(), 1u);
    EXPECT_EQ(Text(lyric, "syllStr"), "");
    EXPECT_EQ(Short(lyric, "syllLen"), 0);
    // Red was 8 and hyphen true before the load; values of an earlier syllable must not survive
    // beside an empty text.
    EXPECT_EQ(Int(lyric, "red"), 0);
    EXPECT_FALSE(Bool(lyric, "hyphen"));
    EXPECT_EQ(Int(lyric, "entryNumber"), 62);
}

TEST_F(EntryDetailConverters, ASyllableIsDecodedWithTheLyricsEncodingOrTheDefault)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    struct Case {
        const char* encoding;  // null: no encoding string
        std::string bytes;
        std::string expected;  // as UTF-8
    };
    // The single byte E9 in ISO-8859-1 and the pair C3 A9 in UTF-8 are the same letter, so the
    // first two cases must give equal text. The remaining cases use plain ASCII, so the expected
    // text does not hang on which common default charset applies.
    const Case cases[] = {
        {"ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
        {"UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
        {nullptr, "plain", "plain"},
        {"", "plain", "plain"},
        {"no-such-charset", "plain", "plain"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.encoding ? test.encoding : "null");
        Clear();
        Stored(kVerse, 63, 0) = std::vector<uint8_t>(20, 0);
        notexio_fake_host::Host::Syllable syllable;
        syllable.text = test.bytes;
        // The length counts bytes, not characters: the UTF-8 case has 5 bytes for 4 letters.
        syllable.length = int16_t(test.bytes.size());
        host.syllables[{0, 0}] = syllable;
        jobject lyric = Make("Lyric", kVerse);
        if (test.encoding)
            SetText(lyric, "encoding", test.encoding);
        // The load has to succeed even for the charset name nobody knows; such a name must not
        // fail it or leave an exception behind.
        ASSERT_TRUE(Load(lyric, 63, 0, kLoadByKey));
        EXPECT_EQ(Text(lyric, "syllStr"), test.expected);
    }
}

// Both layouts have 30 bytes and the same tag, so a mistaken choice between them would not show in
// the size. It would put an end entry where a flag belongs, or the reverse.
TEST_F(EntryDetailConverters, ATupletsWordAtEightIsItsFlagOrItsEndEntryByLayout)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    struct Case {
        uint32_t version;
        const char* atEight;
        const char* zeroed;
        uint32_t word;
    };
    for (const Case& test : {Case{0x0A000000, "tuplFlag", "endEnt", kCurrentLayout},
                             Case{0x09FFFFFF, "endEnt", "tuplFlag", kOlderTupletWord}}) {
        SCOPED_TRACE(test.atEight);
        Clear();
        host.createdKey = EntryKey(15, 0);
        jobject tuplet = Make("Tuplet", kTuplet, test.version);
        // Two different values, so the word at 8 shows which of the fields was written there;
        // 0x0456 must not be found in it.
        SetShort(tuplet, test.atEight, 0x0123);
        SetShort(tuplet, test.zeroed, 0x0456);
        ASSERT_TRUE(Create(tuplet, 15, 0));
        EXPECT_EQ(WordIn(Stored(kTuplet, 15, 0), 8), 0x0123);
        EXPECT_EQ(Calls().back().version, test.word);
        jobject back = Make("Tuplet", kTuplet, test.version);
        // Set again on the new object, so that the 0 after the load is one the load wrote.
        SetShort(back, test.zeroed, 0x0456);
        ASSERT_TRUE(Load(back, 15, 0, kLoadByKey));
        EXPECT_EQ(Short(back, test.atEight), 0x0123);
        EXPECT_EQ(Short(back, test.zeroed), 0);
    }
}

}  // namespace
}  // namespace notexio_entry_detail_converters_test
