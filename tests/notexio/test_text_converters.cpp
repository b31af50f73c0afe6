// Text blocks, score and shape expressions, text expressions with their
// enclosures, and text repeats with their styles through Pdk on the JDK's
// VM and the fake host: the layout word picks tag, size and word whichever
// tag the object carries; words a layout does not carry are written as 0
// and a field it lacks keeps its Java value (or is set to 0 where the kind
// says so); texts follow their records' words and are never read past the
// record; pass lists are bounded by 256, by the record and by the array.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "record_test_objects.h"
#include "notexio/converters/text_converters.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/pdk_natives.h"
#include "notexio/natives/record_contract.h"
#include "notexio/natives/record_dispatch.h"

namespace notexio_text_converters_test {
namespace {

using namespace notexio;
using notexio_fake_host::OtherKey;
using notexio_test::WordIn;

// Score expressions, shape expressions and text repeats have two tags, one for newer layouts and
// one for older ones. An object may carry either, and the tests expect the host to see the one its
// layout word picks. The textless tag is different: it is chosen by an expression's empty text,
// not by its layout alone.
constexpr uint32_t kTextBlock = RecordTag('S', 'O', 'T', 'X');
constexpr uint32_t kScoreExpression = RecordTag('S', 'O', 'D', 'Y');
constexpr uint32_t kOlderScoreExpression = RecordTag('o', 't', 'D', 'Y');
constexpr uint32_t kShapeExpression = RecordTag('O', 3, 'D', 'O');
constexpr uint32_t kOlderShapeExpression = RecordTag('o', 't', 'D', 'O');
constexpr uint32_t kTextRepeat = RecordTag('S', 'O', 'R', 'U');
constexpr uint32_t kOlderTextRepeat = RecordTag('o', 't', 'R', 'U');
constexpr uint32_t kTextRepeatStyle = RecordTag('S', 'O', 'R', 'S');
constexpr uint32_t kTextExpression = RecordTag('S', 'O', 'D', 'T');
constexpr uint32_t kTextlessExpression = RecordTag('o', 't', 'D', 'T');
constexpr uint32_t kEnclosure = RecordTag('o', 't', 'D', 'e');

// Gives neighbouring rows different values of opposite sign, so a swapped or shifted word shows
// up: 0 gives 256, 1 gives -3, 2 gives 262, 3 gives -5. The even ones have a nonzero high byte and
// the odd ones are negative, so both bytes of a word and its sign have to survive the trip.
jshort ValueOf(size_t index)
{
    return index % 2 ? jshort(-int32_t(index + 2)) : jshort(0x100 + 3 * index);
}

class TextConverters : public notexio_test::OtherRecordTest {
protected:
    // Replaces the style's pass array with a new one counting up from first: length 4 and first 10
    // give 10, 11, 12, 13. The count field is left alone, so a test can make the count and the
    // array length disagree.
    void SetPasses(jobject style, jsize length, jshort first)
    {
        jshortArray passes = env_->NewShortArray(length);
        for (jsize i = 0; i < length; ++i) {
            const jshort value = jshort(first + i);
            env_->SetShortArrayRegion(passes, i, 1, &value);
        }
        env_->SetObjectField(style, Id(style, "multiTotalPasses", "[S"), passes);
        // The style's field now refers to the array, so the local reference can go without losing
        // it.
        env_->DeleteLocalRef(passes);
    }
    // Copies the whole array out, including the elements past the pass count, which is how the
    // tests see that a load left the tail alone. The field must hold an array, since JNI's
    // GetArrayLength does not accept null.
    std::vector<jshort> Passes(jobject style)
    {
        auto passes = static_cast<jshortArray>(env_->GetObjectField(style, Id(style, "multiTotalPasses", "[S")));
        std::vector<jshort> values(size_t(env_->GetArrayLength(passes)));
        env_->GetShortArrayRegion(passes, 0, jsize(values.size()), values.data());
        env_->DeleteLocalRef(passes);
        return values;
    }

};

TEST_F(TextConverters, EveryRowIsACachedFieldOfItsClassInsideItsRecord)
{
    ASSERT_TRUE(started_);
    for (const OtherKindSpec* kind : TextKindSpecs()) {
        // An assert rather than an expect: without the class, the field lookups below would have
        // nothing to find.
        ASSERT_NE(CachedClass(kind->javaClass), nullptr) << kind->javaClass;
        for (const OtherLayout& layout : kind->layouts) {
            // The size of a record of passes or text is that of its words.
            std::set<uint16_t> bytes;
            for (const FieldRow& row : layout.rows) {
                EXPECT_NE(CachedField(kind->javaClass, row.name), nullptr) << kind->javaClass << "." << row.name;
                // A ZeroShort row only sets its Java field to 0 on a load. It has no word in the
                // record, so its offset is neither bounded nor counted as taken.
                if (row.carry == FieldCarry::ZeroShort)
                    continue;
                EXPECT_EQ(row.carry, FieldCarry::Short) << kind->javaClass << "." << row.name;
                // A row covers two bytes, so in a 12-byte layout the last offset that fits is 10.
                EXPECT_LE(row.offset + 2, layout.size) << kind->javaClass << "." << row.name;
                // The insert fails when the offset is already in the set, which means that two
                // fields of one layout claim the same word.
                EXPECT_TRUE(bytes.insert(row.offset).second) << kind->javaClass << " word " << row.offset << " twice";
            }
        }
    }
    // The line width is a field of the Enclosure that a TextExpEnclosure holds, not of the holder,
    // so it is looked up under its own class.
    EXPECT_NE(CachedField("Enclosure", "lineWidth"), nullptr);
}

// One object tag and layout word, with what must reach the host for them. The last three lists
// sort what has no plain counterpart: words without a field, fields without a word that a load
// clears, and fields without a word that a load leaves.
struct LayoutCase {
    const char* javaClass;
    uint32_t objectTag;
    uint32_t version;
    uint32_t tag;  // what reaches the host
    uint16_t size;
    // The word the host is given, which is the layout's own and not the object's: 0x0CFFFFFF on
    // the object becomes 0x0C000000.
    uint32_t word;
    // Byte offsets of words that are part of the record but have no field behind them. A save has
    // to write 0 there.
    std::vector<uint16_t> zeroWords;
    std::vector<const char*> zeroed;   // a load sets them to 0
    std::vector<const char*> lacking;  // a load leaves them
};

// Several rows use the last word below a layout's start, such as 0x0DFFFFFF and 0x09FFFFFF, to pin
// the boundary. Others give the object the tag of the wrong layout on purpose: a score expression
// with the newer tag and 0x0D000000 must still go out under the older tag with 12 bytes.
const LayoutCase kLayoutCases[] = {
    {"TextBlock", kTextBlock, 0x08000000, kTextBlock, 26, kCurrentLayout, {}, {}, {}},
    {"ScoreExpression", kOlderScoreExpression, kCurrentLayout, kScoreExpression, 24, kCurrentLayout, {22}, {},
     {"posadd", "lineadd", "indivPos", "current"}},
    {"ScoreExpression", kScoreExpression, 0x0E000000, kScoreExpression, 24, 0x0E000000, {20, 22}, {},
     {"rehearsalMarkOffset", "posadd"}},
    {"ScoreExpression", kScoreExpression, 0x0D000000, kOlderScoreExpression, 12, 0x0D000000, {}, {},
     {"current", "horzVduOffLo", "staffList"}},
    {"ScoreExpression", kScoreExpression, 0x0CFFFFFF, kOlderScoreExpression, 12, 0x0C000000, {}, {},
     {"staffAssign", "vertOff"}},
    {"ShapeExpression", kOlderShapeExpression, 0x0E000000, kShapeExpression, 34, kCurrentLayout, {2, 18, 20, 22, 28},
     {}, {"noteAlign", "noteExprAlign", "noteXadjust", "vertNoteAlign", "measYadjust"}},
    {"ShapeExpression", kShapeExpression, 0x0DFFFFFF, kShapeExpression, 34, 0x0D000000, {2}, {}, {"category"}},
    {"ShapeExpression", kShapeExpression, 0x08FFFFFF, kOlderShapeExpression, 12, 0x08000000, {2}, {},
     {"measAlign", "noteYadjustEntry"}},
    {"TextRepeat", kOlderTextRepeat, 0x0A000000, kTextRepeat, 14, kCurrentLayout, {}, {"current"}, {}},
    {"TextRepeat", kTextRepeat, 0x09FFFFFF, kOlderTextRepeat, 12, 0x09000000, {8}, {"horzPos", "vertPos", "staffList"},
     {}},
};

// Each case is created, saved, loaded into a second object and deleted. The stored bytes are
// checked between the save and the load, so an error that both directions share cannot cancel
// itself out.
TEST_F(TextConverters, EveryKindCrossesBothWaysUnderTheTagSizeAndWordItsLayoutWordPicks)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    for (const LayoutCase& test : kLayoutCases) {
        const OtherKindSpec* kind = FindOtherKindSpec(test.objectTag);
        ASSERT_NE(kind, nullptr);
        const OtherLayout& layout = SelectOtherLayout(*kind, test.version);
        SCOPED_TRACE(std::string(test.javaClass) + " " + std::to_string(test.version));
        // The frame collects the local references a case makes and the pop at its end frees them
        // together, so they do not pile up over the table.
        ASSERT_EQ(env_->PushLocalFrame(32), 0);
        Clear();
        // The host answers a create with this key. Create is called with 0, 0 below, so the 9 and
        // 2 found in the object afterwards can only have come from the host.
        host.createdKey = OtherKey(9, 2);
        std::vector<FieldRow> rows;
        // Keeps the rows that have a word in the record. The index into this list is also the
        // ValueOf index, so the same order must be used for setting and for checking.
        for (const FieldRow& row : layout.rows) {
            if (row.carry == FieldCarry::Short)
                rows.push_back(row);
        }
        jobject sent = Make(test.javaClass, test.objectTag, test.version);
        for (size_t i = 0; i < rows.size(); ++i)
            SetShort(sent, rows[i].name, ValueOf(i));
        // Fields this layout does not carry get a nonzero value before sending. If one of them
        // were written into a word that should be 0, the check of the zero words would fail.
        for (const char* name : test.lacking)
            SetShort(sent, name, -7);
        ASSERT_TRUE(Create(sent, 0, 0));
        EXPECT_EQ(Short(sent, "cmper"), 9);
        EXPECT_EQ(Short(sent, "inci"), 2);

        // Overwrites the created record with filler, so the save has to write each word itself. A
        // word it skipped would read as 0xEEEE, not as the row's value or 0.
        Stored(test.tag, 9, 2).assign(test.size, 0xEE);
        ASSERT_TRUE(Save(sent));
        const std::vector<uint8_t> record = Stored(test.tag, 9, 2);
        ASSERT_EQ(record.size(), test.size);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(WordIn(record, rows[i].offset), ValueOf(i)) << rows[i].name;
        }
        for (uint16_t at : test.zeroWords) {
            EXPECT_EQ(WordIn(record, at), 0) << "word " << at;
        }
        // Rows and zero words together must account for the whole record. The 24-byte score
        // expression with one zero word therefore needs 11 rows: 2 * (11 + 1) = 24.
        EXPECT_EQ(record.size(), 2 * (rows.size() + test.zeroWords.size()));

        jobject taken = Make(test.javaClass, test.objectTag, test.version);
        // The marker 77 must turn into 0 and the marker -7 must survive, which tells a field the
        // load clears from one it does not touch.
        for (const char* name : test.zeroed)
            SetShort(taken, name, 77);
        for (const char* name : test.lacking)
            SetShort(taken, name, -7);
        ASSERT_TRUE(Load(taken, 9, 2, kLoadByKey));
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(Short(taken, rows[i].name), ValueOf(i)) << rows[i].name;
        }
        for (const char* name : test.zeroed) {
            EXPECT_EQ(Short(taken, name), 0) << name;
        }
        for (const char* name : test.lacking) {
            EXPECT_EQ(Short(taken, name), -7) << name;
        }
        EXPECT_EQ(Short(taken, "cmper"), 9);
        ASSERT_TRUE(Delete(taken));
        // Checks the calls of all four operations at once, so create, save, load and delete must
        // agree on tag and word.
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.tag, test.tag) << call.operation;
            EXPECT_EQ(call.version, test.word) << call.operation;
            if (call.operation != 'D') {
                EXPECT_EQ(call.size, test.size) << call.operation;
            }
        }
        EXPECT_EQ(Calls().back().operation, 'D');
        env_->PopLocalFrame(nullptr);
    }
}

TEST_F(TextConverters, ATextBlocksInsetsAreTheWordsAtSixteenAndEighteen)
{
    ASSERT_TRUE(started_);
    Clear();
    std::vector<uint8_t> record(26, 0);
    // Only the low byte of each word is set. The field reads 0x21 because the words are stored low
    // byte first.
    record[16] = 0x21;
    record[18] = 0x43;
    Stored(kTextBlock, 4, 0) = record;
    jobject block = Make("TextBlock", kTextBlock);
    ASSERT_TRUE(Load(block, 4, 0, kLoadByKey));
    EXPECT_EQ(Short(block, "insetHi"), 0x21);
    EXPECT_EQ(Short(block, "insetLo"), 0x43);
    // Previous and next step over the blocks in key order.
    Stored(kTextBlock, 6, 0).assign(26, 0);
    // The step goes from key 4 to 6, as there is no block 5, and the object takes the key that was
    // found.
    EXPECT_TRUE(Load(block, 4, 0, kLoadNext));
    EXPECT_EQ(Short(block, "cmper"), 6);
    EXPECT_EQ(Short(block, "insetHi"), 0);
    // Block 6 is the last one, so there is nothing to step to. The next call fails although block
    // 4 exists, because 3 is not a load mode. Neither changes the key in the object.
    EXPECT_FALSE(Load(block, 6, 0, kLoadNext));
    EXPECT_FALSE(Load(block, 4, 0, 3));
    EXPECT_EQ(Short(block, "cmper"), 6);
}

// ---- Text expressions ------------------------------------------------------------------

TEST_F(TextConverters, ATextExpressionsDescriptionFollowsItsWordsAndEndsInAZero)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    struct Case {
        std::u16string description;
        std::string stored;  // the bytes after offset 34, without the zero
    };
    const Case cases[] = {
        {u"", ""},
        {u"Allegro", "Allegro"},
        {std::u16string(u"ab\0cd", 5), "ab"},  // stored up to its first zero
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored);
        Clear();
        host.createdKey = OtherKey(3, 0);
        jobject sent = Make("TextExpression", kTextExpression);
        SetText(sent, "descText", test.description);
        SetShort(sent, "textIDKey", 12);
        SetShort(sent, "noteYadjustEntry", -5);
        ASSERT_TRUE(Create(sent, 3, 0));
        const std::vector<uint8_t> record = Stored(kTextExpression, 3, 0);
        // The record is 34 bytes of words, the text and one closing zero: "Allegro" gives 34 + 7 +
        // 1 = 42, and an empty description still takes 35.
        ASSERT_EQ(record.size(), 35 + test.stored.size());
        EXPECT_EQ(record.back(), 0);
        EXPECT_EQ(std::string(record.begin() + 34, record.end() - 1), test.stored);
        EXPECT_EQ(WordIn(record, 0), 12);
        EXPECT_EQ(WordIn(record, 32), -5);
        EXPECT_EQ(Calls().back().version, kCurrentLayout);

        jobject taken = Make("TextExpression", kTextExpression);
        // The old text must be replaced even when the stored description is empty, so the first
        // case would catch a load that skips empty text.
        SetText(taken, "descText", u"old");
        ASSERT_TRUE(Load(taken, 3, 0, kLoadByKey));
        EXPECT_EQ(Text(taken, "descText"), test.stored);
        EXPECT_EQ(Short(taken, "textIDKey"), 12);
        EXPECT_EQ(Short(taken, "noteYadjustEntry"), -5);
        EXPECT_EQ(Short(taken, "cmper"), 3);
        // A size query, then the read.
        ASSERT_EQ(Calls().size(), 3u);
        // Call 0 is the create. The length of the text is not known beforehand, so the load asks
        // for the size without a buffer before it reads.
        EXPECT_FALSE(Calls()[1].withBuffer);
        EXPECT_TRUE(Calls()[2].withBuffer);
    }
}

TEST_F(TextConverters, ATextExpressionsCategoryWordAndNoteAlignmentFollowTheLayout)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    struct Case {
        uint32_t version;
        uint32_t word;
        bool categorySpecific;  // crosses at 2
        bool noteAlignment;     // 18, 20, 22 and 28 cross
    };
    // The first two rows send the same word to the host but differ in the category word, so the
    // object's own word decides that, not the one sent. The last two show one layout reaching from
    // 0x0DFFFFFF down to 0x09000000, with 0x0D000000 sent for both.
    const Case cases[] = {
        {0x0F000000, kCurrentLayout, true, false},
        {0x0E000000, kCurrentLayout, false, false},
        {0x0DFFFFFF, 0x0D000000, false, true},
        {0x09000000, 0x0D000000, false, true},
    };
    const char* const alignment[] = {"noteAlign", "noteExprAlign", "noteXadjust", "vertNoteAlign"};
    // Runs parallel to the names above: noteAlign is at 18, noteExprAlign at 20, noteXadjust at 22
    // and vertNoteAlign at 28.
    const uint16_t alignmentAt[] = {18, 20, 22, 28};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        Clear();
        host.createdKey = OtherKey(8, 0);
        jobject sent = Make("TextExpression", kTextExpression, test.version);
        SetShort(sent, "categorySpecific", 6);
        for (const char* name : alignment)
            SetShort(sent, name, 4);
        ASSERT_TRUE(Create(sent, 8, 0));
        // The filler is longer than the new record, so the save has to shorten it to 35 bytes as
        // well as overwrite it.
        Stored(kTextExpression, 8, 0).assign(40, 0xEE);
        ASSERT_TRUE(Save(sent));
        const std::vector<uint8_t> record = Stored(kTextExpression, 8, 0);
        ASSERT_EQ(record.size(), 35u);
        EXPECT_EQ(WordIn(record, 2), test.categorySpecific ? 6 : 0);
        for (uint16_t at : alignmentAt) {
            EXPECT_EQ(WordIn(record, at), test.noteAlignment ? 4 : 0) << "word " << at;
        }
        // Puts nonzero values into the words even where the save wrote 0. A layout that does not
        // carry them must then ignore what the record holds, not merely read back a zero. Setting
        // the low byte is enough, as the saved values 6, 4 and 0 leave the high byte 0.
        Stored(kTextExpression, 8, 0)[2] = 9;
        for (uint16_t at : alignmentAt)
            Stored(kTextExpression, 8, 0)[at] = 3;
        jobject taken = Make("TextExpression", kTextExpression, test.version);
        SetShort(taken, "categorySpecific", 5);
        for (const char* name : alignment)
            SetShort(taken, name, -7);
        ASSERT_TRUE(Load(taken, 8, 0, kLoadByKey));
        // The newest layout below 0x0F000000 sets the category word to 0; the
        // one before leaves it.
        EXPECT_EQ(Short(taken, "categorySpecific"),
                  test.categorySpecific ? 9 : test.word == kCurrentLayout ? 0 : 5);
        for (const char* name : alignment) {
            EXPECT_EQ(Short(taken, name), test.noteAlignment ? 3 : -7) << name;
        }
        for (const auto& call : Calls()) {
            EXPECT_EQ(call.version, test.word) << call.operation;
        }
    }
}

TEST_F(TextConverters, AnOldestTextExpressionCarriesItsTextInItsOwnEncodingOrGoesWithoutIt)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    host.createdKey = OtherKey(2, 0);
    jobject sent = Make("TextExpression", kTextExpression, 0x08FFFFFF);
    SetText(sent, "text", u"caf\u00E9");
    SetText(sent, "encoding", u"ISO-8859-1");
    SetShort(sent, "sizeFont", 14);
    SetShort(sent, "flag", 3);
    ASSERT_TRUE(Create(sent, 2, 0));
    const std::vector<uint8_t> record = Stored(kTextExpression, 2, 0);
    // Twelve bytes of words come first, with the font size at 0 and the flag at 10, then the text
    // and its zero. In ISO-8859-1 the accented letter is the single byte 0xE9.
    EXPECT_EQ(record, (std::vector<uint8_t>{14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 'c', 'a', 'f', 0xE9, 0}));
    EXPECT_EQ(Calls().back().version, 0x08000000u);
    jobject taken = Make("TextExpression", kTextExpression, 0x08FFFFFF);
    // The record holds words and text but no encoding name, so the receiving object must have its
    // encoding set before the load.
    SetText(taken, "encoding", u"ISO-8859-1");
    ASSERT_TRUE(Load(taken, 2, 0, kLoadByKey));
    // The helper returns UTF-8, so the one stored byte 0xE9 comes back as the two bytes 0xC3 0xA9.
    EXPECT_EQ(Text(taken, "text"), "caf\xC3\xA9");
    EXPECT_EQ(Short(taken, "sizeFont"), 14);

    // Without text: a record of its own, saved with another word.
    Clear();
    host.createdKey = OtherKey(5, 0);
    jobject bare = Make("TextExpression", kTextExpression, 0x08000000);
    // Empty text sends the create to the textless tag with 14 bytes, although the object carries
    // the ordinary tag. The flag keeps its offset of 10 there.
    SetText(bare, "text", u"");
    SetShort(bare, "flag", 7);
    ASSERT_TRUE(Create(bare, 5, 0));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].tag, kTextlessExpression);
    EXPECT_EQ(Calls()[0].size, 14u);
    EXPECT_EQ(Calls()[0].version, 0x08000000u);
    ASSERT_TRUE(Save(bare));
    EXPECT_EQ(Calls()[1].tag, kTextlessExpression);
    EXPECT_EQ(Calls()[1].version, 0x05000005u);
    EXPECT_EQ(WordIn(Stored(kTextlessExpression, 5, 0), 10), 7);
    // The host reports a definition below 14 bytes: it has no text.
    Stored(kTextExpression, 5, 0) = {};
    jobject back = Make("TextExpression", kTextExpression, 0x08000000);
    // Must end up empty: the load finds no usable definition, goes on to the textless record for
    // the words, and clears the text.
    SetText(back, "text", u"old");
    ASSERT_TRUE(Load(back, 5, 0, kLoadByKey));
    EXPECT_EQ(Text(back, "text"), "");
    EXPECT_EQ(Short(back, "flag"), 7);
    EXPECT_EQ(Calls().back().tag, kTextlessExpression);
    // Deleted under the definition's tag.
    Stored(kTextExpression, 5, 0) = {};
    // Drops the call log but keeps the stored records, so the delete below is call 0 and still has
    // something to delete.
    host.recordCalls.clear();
    EXPECT_TRUE(Delete(back));
    EXPECT_EQ(Calls()[0].tag, kTextExpression);
    EXPECT_EQ(Calls()[0].version, 0x08000000u);
}

TEST_F(TextConverters, ATextExpressionRecordShorterThanItsWordsReadsNothingFromOutsideIt)
{
    ASSERT_TRUE(started_);
    struct Case {
        uint32_t version;
        std::vector<uint8_t> record;
        const char* textField;
        std::string text;
    };
    // Records the host reports shorter than the layout, or without the
    // closing zero: what they lack reads as zeros.
    const Case cases[] = {
        {kCurrentLayout, std::vector<uint8_t>(10, 0x41), "descText", ""},
        {kCurrentLayout, std::vector<uint8_t>(38, 0x41), "descText", "AAAA"},
        {0x08000000, std::vector<uint8_t>(16, 0x41), "text", "AAAA"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.record.size());
        Clear();
        Stored(kTextExpression, 1, 0) = test.record;
        jobject taken = Make("TextExpression", kTextExpression, test.version);
        // A nonzero start value shows that a word missing from the record is really set to 0 and
        // not just left.
        SetShort(taken, "noteYadjustEntry", 9);
        ASSERT_TRUE(Load(taken, 1, 0, kLoadByKey));
        EXPECT_EQ(Text(taken, test.textField), test.text);
        if (test.version == kCurrentLayout) {
            // The field is at offset 32 and needs bytes 32 and 33, so the record must have at
            // least 34. The 38-byte record gives 0x4141 and the 10-byte one gives 0.
            EXPECT_EQ(Short(taken, "noteYadjustEntry"), test.record.size() > 33 ? 0x4141 : 0);
        }
    }
}

TEST_F(TextConverters, ATextExpressionLoadThatFindsNothingLeavesTheObject)
{
    ASSERT_TRUE(started_);
    Clear();
    Stored(kTextExpression, 1, 0).assign(35, 0);
    jobject taken = Make("TextExpression", kTextExpression);
    SetShort(taken, "cmper", 1);
    SetShort(taken, "textIDKey", 4);
    SetText(taken, "descText", u"kept");
    EXPECT_FALSE(Load(taken, 1, 0, kLoadNext));
    // A step that finds no record ends the load at once, with no size query or read after it.
    EXPECT_EQ(Calls().size(), 1u);
    EXPECT_FALSE(Load(taken, 2, 0, kLoadByKey));
    EXPECT_FALSE(Load(taken, 1, 0, 5));
    // The load by key added one call, the failed size query. The unknown mode 5 added none, so it
    // is refused before the host is asked.
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Text(taken, "descText"), "kept");
    EXPECT_EQ(Short(taken, "textIDKey"), 4);
    EXPECT_EQ(Short(taken, "cmper"), 1);
    // Next from before it moves the key, asks the size, then reads.
    notexio_fake_host::Get().recordCalls.clear();
    EXPECT_TRUE(Load(taken, 0, 0, kLoadNext));
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].operation, 'N');
    EXPECT_EQ(Calls()[0].size, 36u);
    EXPECT_EQ(Text(taken, "descText"), "");
}

// ---- Enclosures ------------------------------------------------------------------------

TEST_F(TextConverters, AnEnclosureIsReadIntoTheObjectItsHolderAlreadyHas)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    host.createdKey = OtherKey(11, 0);
    jobject holder = Make("TextExpEnclosure", kEnclosure);
    jobject enclosure = New("Enclosure");
    env_->SetObjectField(holder, Id(holder, "enclosure", "Lcom/brevanti/staviotools/Enclosure;"), enclosure);
    // The names are in record order, one word each: xAdd at 0, yAdd at 2, and so on to flag at 10,
    // which makes 12 bytes.
    const char* const names[] = {"xAdd", "yAdd", "xMargin", "yMargin", "lineWidth", "flag"};
    for (size_t i = 0; i < 6; ++i)
        SetShort(enclosure, names[i], ValueOf(i));
    ASSERT_TRUE(Create(holder, 11, 0));
    const std::vector<uint8_t> record = Stored(kEnclosure, 11, 0);
    ASSERT_EQ(record.size(), 12u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(WordIn(record, 2 * i), ValueOf(i)) << names[i];
    }
    // Clears the fields of the same object, so the values seen after the load must come from the
    // record.
    for (size_t i = 0; i < 6; ++i)
        SetShort(enclosure, names[i], 0);
    ASSERT_TRUE(Load(holder, 11, 0, kLoadByKey));
    jobject held = env_->GetObjectField(holder, Id(holder, "enclosure", "Lcom/brevanti/staviotools/Enclosure;"));
    // The load has to fill the enclosure in place. A new object in the field would leave other
    // holders of the old one with stale values.
    EXPECT_TRUE(env_->IsSameObject(held, enclosure));
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Short(enclosure, names[i]), ValueOf(i)) << names[i];
    }
    ASSERT_TRUE(Delete(holder));
    for (const auto& call : Calls()) {
        EXPECT_EQ(call.tag, kEnclosure);
        EXPECT_EQ(call.version, kCurrentLayout);
    }

    // Without an enclosure object nothing crosses.
    Clear();
    Stored(kEnclosure, 11, 0).assign(12, 1);
    // The record for key 11 exists, so the load fails because the holder has no enclosure to fill,
    // and it fails before any call is made.
    env_->SetObjectField(holder, Id(holder, "enclosure", "Lcom/brevanti/staviotools/Enclosure;"), nullptr);
    EXPECT_FALSE(Create(holder, 11, 0));
    EXPECT_FALSE(Save(holder));
    EXPECT_FALSE(Load(holder, 11, 0, kLoadByKey));
    EXPECT_TRUE(Calls().empty());
}

// ---- Text repeat styles ----------------------------------------------------------------

TEST_F(TextConverters, ATextRepeatStyleHoldsItsLimitedPasses)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    struct Case {
        jshort count;
        jsize arrayLength;
        uint32_t size;
        int16_t storedCount;
    };
    // The size is 14 bytes plus two for each pass, with room for at least one: no pass and one
    // pass both give 16, and three give 20. A count of 300 is cut to 256, which gives 14 + 512 =
    // 526, and a negative count is stored as 0.
    const Case cases[] = {
        {0, 4, 16, 0}, {1, 4, 16, 1}, {3, 4, 20, 3}, {300, 300, 526, 256}, {-5, 4, 16, 0},
        {6, 4, 22, 4},  // no more than the array holds
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.count);
        Clear();
        host.createdKey = OtherKey(1, 0);
        jobject style = Make("TextRepeatStyle", kTextRepeatStyle);
        SetShort(style, "numTotalPasses", test.count);
        SetShort(style, "posadd", 5);
        SetShort(style, "font", 2);
        SetPasses(style, test.arrayLength, 10);
        ASSERT_TRUE(Create(style, 1, 0));
        const std::vector<uint8_t> record = Stored(kTextRepeatStyle, 1, 0);
        ASSERT_EQ(record.size(), test.size);
        EXPECT_EQ(WordIn(record, 0), 0) << "no position words in the newest layout";
        EXPECT_EQ(WordIn(record, 4), 2);
        EXPECT_EQ(WordIn(record, 12), test.storedCount);
        for (int16_t i = 0; i < test.storedCount; ++i) {
            EXPECT_EQ(WordIn(record, 14 + 2 * size_t(i)), 10 + i);
        }
        // With no passes the one pass word is still in the record. It must be 0 and not the
        // array's first element, which is 10 here.
        if (test.storedCount == 0) {
            EXPECT_EQ(WordIn(record, 14), 0);
        }

        jobject back = Make("TextRepeatStyle", kTextRepeatStyle);
        SetShort(back, "posadd", 9);
        // The target array is longer than any stored count and each element equals its index.
        // After three passes are loaded, element 3 must still be 3.
        SetPasses(back, 300, 0);
        ASSERT_TRUE(Load(back, 1, 0, kLoadByKey));
        EXPECT_EQ(Short(back, "numTotalPasses"), test.storedCount);
        EXPECT_EQ(Short(back, "posadd"), 0);
        EXPECT_EQ(Short(back, "font"), 2);
        const std::vector<jshort> passes = Passes(back);
        for (int16_t i = 0; i < test.storedCount; ++i) {
            EXPECT_EQ(passes[size_t(i)], 10 + i);
        }
        EXPECT_EQ(passes[size_t(test.storedCount)], test.storedCount) << "the rest of the array is left";
    }
}

TEST_F(TextConverters, ATextRepeatStyleLoadIsBoundedByTheRecordAndTheArray)
{
    ASSERT_TRUE(started_);
    struct Case {
        int16_t countWord;
        size_t recordSize;
        jsize arrayLength;
        jshort expected;
    };
    // The smallest limit wins. A 20-byte record has (20 - 14) / 2 = 3 pass words whatever its
    // count says. One of 540 bytes has 263 and the array has 300, so there the fixed limit of 256
    // decides.
    const Case cases[] = {
        {50, 20, 300, 3},  // the record holds three pass words
        {-2, 20, 300, 0},
        {3, 20, 2, 2},     // the object's array holds two
        {600, 540, 300, 256},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.countWord);
        Clear();
        std::vector<uint8_t> record(test.recordSize, 0);
        std::memcpy(record.data() + 12, &test.countWord, 2);
        for (size_t at = 14; at + 1 < record.size(); at += 2) {
            // Each pass word holds its own offset, so pass i must load as 14 + 2 * i and a read
            // from the wrong place is visible.
            const int16_t word = int16_t(at);
            std::memcpy(record.data() + at, &word, 2);
        }
        Stored(kTextRepeatStyle, 2, 0) = record;
        jobject style = Make("TextRepeatStyle", kTextRepeatStyle, 0x09000000);
        SetPasses(style, test.arrayLength, -1);
        ASSERT_TRUE(Load(style, 2, 0, kLoadByKey));
        EXPECT_EQ(Short(style, "numTotalPasses"), test.expected);
        const std::vector<jshort> passes = Passes(style);
        for (jshort i = 0; i < test.expected; ++i) {
            EXPECT_EQ(passes[size_t(i)], 14 + 2 * i);
        }
        // When the passes fill the array, as with two passes in an array of two, there is no
        // element behind them to check. Otherwise the first one left over keeps its start value:
        // after three passes, element 3 is still -1 + 3 = 2.
        if (size_t(test.expected) < passes.size()) {
            EXPECT_EQ(passes[size_t(test.expected)], -1 + test.expected);
        }
    }
}

TEST_F(TextConverters, AnOlderTextRepeatStyleCarriesItsPositionAndIsDeletedInItsLayout)
{
    ASSERT_TRUE(started_);
    auto& host = notexio_fake_host::Get();
    Clear();
    host.createdKey = OtherKey(4, 0);
    jobject style = Make("TextRepeatStyle", kTextRepeatStyle, 0x09FFFFFF);
    SetShort(style, "posadd", 5);
    SetShort(style, "lineadd", -6);
    SetPasses(style, 1, 0);
    ASSERT_TRUE(Create(style, 4, 0));
    // In this layout the first two words carry the position, where the newest layout writes 0.
    EXPECT_EQ(WordIn(Stored(kTextRepeatStyle, 4, 0), 0), 5);
    EXPECT_EQ(WordIn(Stored(kTextRepeatStyle, 4, 0), 2), -6);
    ASSERT_TRUE(Delete(style));
    // Covers the create and the delete: both must send 0x09000000, the start of the layout, not
    // the object's 0x09FFFFFF or the newest word.
    for (const auto& call : Calls()) {
        EXPECT_EQ(call.version, 0x09000000u) << call.operation;
    }
}

}  // namespace
}  // namespace notexio_text_converters_test
