/*
 * Describes the host records of text blocks, score and shape expressions and text repeats as
 * tables, and converts text expressions and their enclosures in code of its own. The tabled kinds
 * are handed out by tag or as a list. A text expression's record can end in a string of varying
 * length: a create or save fetches the bytes, sizes the record and fills the words, while a load
 * asks the host for the size, reads the record and rebuilds the string. An enclosure is a fixed
 * record whose values live in an object inside its holder.
 */
#include "notexio/converters/text_converters.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/natives/record_contract.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

namespace {

using enum FieldCarry;

constexpr RecordFamily kFamily = RecordFamily::Other;

// ---- Text blocks --------------------------------------------------------------------

constexpr std::array<FieldRow, 13> kTextBlockRows{{{"textID", Short, 0},
                                                  {"width", Short, 2},
                                                  {"height", Short, 4},
                                                  {"shapeID", Short, 6},
                                                  {"lineSpacing", Short, 8},
                                                  {"xadd", Short, 10},
                                                  {"yadd", Short, 12},
                                                  {"flag", Short, 14},
                                                  {"insetHi", Short, 16},
                                                  {"insetLo", Short, 18},
                                                  {"stdLineHi", Short, 20},
                                                  {"stdLineLo", Short, 22},
                                                  {"textTag", Short, 24}}};
const OtherLayout kTextBlockLayouts[] = {{0, RecordTag('S', 'O', 'T', 'X'), 26, kCurrentLayout, kTextBlockRows}};

// ---- Score expressions --------------------------------------------------------------

// The two newer layouts share a record; only the newest carries the
// rehearsal mark's offset.
constexpr std::array<FieldRow, 11> kScoreExpressionRows{{{"dynumber", Short, 0},
                                                        {"horzVduOffLo", Short, 2},
                                                        {"horzVvpuOff", Short, 4},
                                                        {"vertOff", Short, 6},
                                                        {"staffAssign", Short, 8},
                                                        {"flag", Short, 10},
                                                        {"staffGroup", Short, 12},
                                                        {"staffList", Short, 14},
                                                        {"horzVduOffHi", Short, 16},
                                                        {"graceNoteIndex", Short, 18},
                                                        {"rehearsalMarkOffset", Short, 20}}};
// A view of the first ten rows above, which leaves out rehearsalMarkOffset by its position. A row
// inserted before that one would change what this layout carries without any error, so the order
// of the rows matters as well as the count.
constexpr std::span<const FieldRow> kScoreExpression2010Rows{kScoreExpressionRows.data(), 10};
constexpr std::array<FieldRow, 6> kScoreExpression2009Rows{{{"dynumber", Short, 0},
                                                            {"posadd", Short, 2},
                                                            {"lineadd", Short, 4},
                                                            {"indivPos", Short, 6},
                                                            {"staffAssign", Short, 8},
                                                            {"flag", Short, 10}}};
// Differs from the 2009 rows in the word at 8 alone, which belongs to current here and to
// staffAssign there. Each of the two layouts has no row for the other's field.
constexpr std::array<FieldRow, 6> kOlderScoreExpressionRows{{{"dynumber", Short, 0},
                                                             {"posadd", Short, 2},
                                                             {"lineadd", Short, 4},
                                                             {"indivPos", Short, 6},
                                                             {"current", Short, 8},
                                                             {"flag", Short, 10}}};
// Thresholds fall from row to row down to 0. Each tag covers two layouts, so a tag alone does not
// tell how to read the bytes: in the twelve-byte form the meaning of the word at 8 depends on the
// version.
const OtherLayout kScoreExpressionLayouts[] = {
    {0x0F000000, RecordTag('S', 'O', 'D', 'Y'), 24, kCurrentLayout, kScoreExpressionRows},
    {0x0E000000, RecordTag('S', 'O', 'D', 'Y'), 24, 0x0E000000, kScoreExpression2010Rows},
    {0x0D000000, RecordTag('o', 't', 'D', 'Y'), 12, 0x0D000000, kScoreExpression2009Rows},
    {0, RecordTag('o', 't', 'D', 'Y'), 12, 0x0C000000, kOlderScoreExpressionRows},
};

// ---- Expression definitions ---------------------------------------------------------

// The words of an expression definition from offset 4 on, shared by the
// shape and text definitions: the newest layout has the category at 26 and
// no note alignment; the one before has them and the vertical measure
// adjustment at 26.
#define NX_EXPRESSION_HEAD {"value", Short, 4}, {"auxdata1", Short, 6}, {"playPass", Short, 8}, {"flag", Short, 10}
// Expands to eleven rows, and the middle form below to fifteen. The arrays that use them state
// their counts by hand: too small a count fails to compile, while too large a one leaves an empty
// row at the end without an error.
#define NX_EXPRESSION_NEWEST                                                                                  \
    NX_EXPRESSION_HEAD, {"measAlign", Short, 12}, {"measExprAlign", Short, 14}, {"measXadjust", Short, 16},  \
        {"vertMeasAlign", Short, 24}, {"category", Short, 26}, {"noteYadjustBaseline", Short, 30},           \
        {"noteYadjustEntry", Short, 32}
// The words at 18, 20, 22 and 28 have rows in this form only. Offset 26 is measYadjust here and
// category in the newest form, so the rows must match the version sent to the host, or one value
// ends up in the other's field.
#define NX_EXPRESSION_MIDDLE                                                                                  \
    NX_EXPRESSION_HEAD, {"measAlign", Short, 12}, {"measExprAlign", Short, 14}, {"measXadjust", Short, 16},  \
        {"noteAlign", Short, 18}, {"noteExprAlign", Short, 20}, {"noteXadjust", Short, 22},                  \
        {"vertMeasAlign", Short, 24}, {"measYadjust", Short, 26}, {"vertNoteAlign", Short, 28},              \
        {"noteYadjustBaseline", Short, 30}, {"noteYadjustEntry", Short, 32}

constexpr std::array<FieldRow, 12> kShapeExpressionRows{{{"shapedef", Short, 0}, NX_EXPRESSION_NEWEST}};
constexpr std::array<FieldRow, 16> kShapeExpression2009Rows{{{"shapedef", Short, 0}, NX_EXPRESSION_MIDDLE}};
constexpr std::array<FieldRow, 5> kOlderShapeExpressionRows{{{"shapedef", Short, 0}, NX_EXPRESSION_HEAD}};
const OtherLayout kShapeExpressionLayouts[] = {
    {0x0E000000, RecordTag('O', 3, 'D', 'O'), 34, kCurrentLayout, kShapeExpressionRows},
    {0x09000000, RecordTag('O', 3, 'D', 'O'), 34, 0x0D000000, kShapeExpression2009Rows},
    {0, RecordTag('o', 't', 'D', 'O'), 12, 0x08000000, kOlderShapeExpressionRows},
};

// The text definition's words before its text. The category's own word
// crosses from 0x0F000000 on; below, the newest layout stores 0 there and a
// load sets it to 0.
constexpr std::array<FieldRow, 13> kTextExpressionRows{
    {{"textIDKey", Short, 0}, {"categorySpecific", Short, 2}, NX_EXPRESSION_NEWEST}};
// This table and the one above go to the host under the same layout word; the object's own version
// alone decides whether categorySpecific crosses.
constexpr std::array<FieldRow, 13> kTextExpression2010Rows{
    {{"textIDKey", Short, 0}, {"categorySpecific", ZeroShort, 0}, NX_EXPRESSION_NEWEST}};
// With no row for categorySpecific, a load leaves that field as it was, and a create or save sends
// the word at 2 as the zero the buffer starts with.
constexpr std::array<FieldRow, 16> kTextExpression2009Rows{{{"textIDKey", Short, 0}, NX_EXPRESSION_MIDDLE}};
constexpr std::array<FieldRow, 6> kOlderTextExpressionRows{
    {{"sizeFont", Short, 0}, {"efx", Short, 2}, NX_EXPRESSION_HEAD}};

#undef NX_EXPRESSION_MIDDLE
#undef NX_EXPRESSION_NEWEST
#undef NX_EXPRESSION_HEAD

// ---- Text repeats -------------------------------------------------------------------

constexpr std::array<FieldRow, 8> kTextRepeatRows{{{"horzPos", Short, 0},
                                                  {"actuate", Short, 2},
                                                  {"target", Short, 4},
                                                  {"repnum", Short, 6},
                                                  {"vertPos", Short, 8},
                                                  {"flag", Short, 10},
                                                  {"staffList", Short, 12},
                                                  {"current", ZeroShort, 0}}};
// Offset 0 holds current here and horzPos in the newer form, so the two tables cannot stand in for
// each other. The word at 8, vertPos in the newer form, has no row and is not carried.
constexpr std::array<FieldRow, 8> kOlderTextRepeatRows{{{"current", Short, 0},
                                                       {"actuate", Short, 2},
                                                       {"target", Short, 4},
                                                       {"repnum", Short, 6},
                                                       {"flag", Short, 10},
                                                       {"horzPos", ZeroShort, 0},
                                                       {"vertPos", ZeroShort, 0},
                                                       {"staffList", ZeroShort, 0}}};
const OtherLayout kTextRepeatLayouts[] = {
    {0x0A000000, RecordTag('S', 'O', 'R', 'U'), 14, kCurrentLayout, kTextRepeatRows},
    {0, RecordTag('o', 't', 'R', 'U'), 12, 0x09000000, kOlderTextRepeatRows},
};

// The style ends in its count of passes and that many pass words, as an
// ending does; the newest layout has no position words.
constexpr std::array<FieldRow, 6> kTextRepeatStyleRows{{{"posadd", ZeroShort, 0},
                                                       {"lineadd", ZeroShort, 0},
                                                       {"font", Short, 4},
                                                       {"size", Short, 6},
                                                       {"efx", Short, 8},
                                                       {"flag", Short, 10}}};
constexpr std::array<FieldRow, 6> kOlderTextRepeatStyleRows{{{"posadd", Short, 0},
                                                            {"lineadd", Short, 2},
                                                            {"font", Short, 4},
                                                            {"size", Short, 6},
                                                            {"efx", Short, 8},
                                                            {"flag", Short, 10}}};
const OtherLayout kTextRepeatStyleLayouts[] = {
    {0x0A000000, RecordTag('S', 'O', 'R', 'S'), 12, kCurrentLayout, kTextRepeatStyleRows, 12},
    {0, RecordTag('S', 'O', 'R', 'S'), 12, 0x09000000, kOlderTextRepeatStyleRows, 12},
};

const OtherKindSpec kTextBlock{"TextBlock", kTextBlockLayouts};
const OtherKindSpec kScoreExpression{"ScoreExpression", kScoreExpressionLayouts, false, true};
const OtherKindSpec kShapeExpression{"ShapeExpression", kShapeExpressionLayouts, false, true};
const OtherKindSpec kTextRepeat{"TextRepeat", kTextRepeatLayouts, false, true};
const OtherKindSpec kTextRepeatStyle{"TextRepeatStyle", kTextRepeatStyleLayouts, false, true};

// Eight tags lead to five kinds. Where a kind has an old and a new tag, both point to the same
// description, because the layout goes by version and not by tag. The text definition is left out,
// as it has a converter of its own.
const KindTag kTagSpecs[] = {
    {RecordTag('S', 'O', 'T', 'X'), &kTextBlock},        {RecordTag('S', 'O', 'D', 'Y'), &kScoreExpression},
    {RecordTag('o', 't', 'D', 'Y'), &kScoreExpression},  {RecordTag('O', 3, 'D', 'O'), &kShapeExpression},
    {RecordTag('o', 't', 'D', 'O'), &kShapeExpression},  {RecordTag('S', 'O', 'R', 'U'), &kTextRepeat},
    {RecordTag('o', 't', 'R', 'U'), &kTextRepeat},       {RecordTag('S', 'O', 'R', 'S'), &kTextRepeatStyle},
};

// The text definition is converted by its own steps below; its layouts are
// described here so that the tests can check them like the others.
const OtherLayout kTextExpressionLayouts[] = {
    {0x0F000000, RecordTag('S', 'O', 'D', 'T'), 34, kCurrentLayout, kTextExpressionRows},
    {0x0E000000, RecordTag('S', 'O', 'D', 'T'), 34, kCurrentLayout, kTextExpression2010Rows},
    {0x09000000, RecordTag('S', 'O', 'D', 'T'), 34, 0x0D000000, kTextExpression2009Rows},
    {0, RecordTag('S', 'O', 'D', 'T'), 12, 0x08000000, kOlderTextExpressionRows},
};
const OtherKindSpec kTextExpression{"TextExpression", kTextExpressionLayouts, false, true};

const OtherKindSpec* const kAllSpecs[] = {&kTextBlock,  &kScoreExpression, &kShapeExpression,
                                          &kTextRepeat, &kTextRepeatStyle, &kTextExpression};

// Sorted on the first call and reused afterwards. A local static is initialized once even when
// threads arrive together, and the reference stays valid after the call.
const std::vector<KindTag>& SortedTagSpecs()
{
    static const std::vector<KindTag> sorted = SortedKindTags(kTagSpecs);
    return sorted;
}

// ---- Text expression definitions -----------------------------------------------------

constexpr const char* kTextExpressionClass = "TextExpression";
constexpr uint32_t kTextExpressionTag = RecordTag('S', 'O', 'D', 'T');
// A definition of the oldest layout without text.
constexpr uint32_t kTextlessTag = RecordTag('o', 't', 'D', 'T');
// Two bytes longer than the six words, which end at 12; the rest is sent as zero. The number also
// draws the line in a load: one byte of text and its zero already give 12 + 1 + 1 = 14, so a
// smaller record holds no text.
constexpr uint32_t kTextlessSize = 14;
// Used for saving alone: a text-less definition is created and loaded under the oldest layout's
// own word, 0x08000000.
constexpr uint32_t kTextlessSaveLayout = 0x05000005;
// Where the description follows the words in the newer layouts, and the
// text in the oldest.
constexpr uint32_t kDescriptionAt = 34;
constexpr uint32_t kOldestTextAt = 12;

// Tells the layouts apart by size, 12 against 34. A further layout with twelve bytes of words
// would be taken for the oldest, and its string would go through text instead of descText.
bool IsOldest(const OtherLayout& layout)
{
    return layout.size == kOldestTextAt;
}

const OtherLayout& TextLayoutOf(JNIEnv* env, jobject object)
{
    return SelectOtherLayout(kTextExpression, ObjectVersion(env, object, kFamily));
}

// The text's bytes: those of the description in the default encoding, or
// of the text in the definition's own encoding. A null string is an empty
// text; false when the bytes cannot be had (the Java exception stays
// pending for the caller, and no host is called).
bool TextBytes(JNIEnv* env, jobject object, bool oldest, std::unique_ptr<char[]>& bytes)
{
    // The oldest layout keeps its string in text, the newer ones in descText; a create or save
    // does not look at the other field.
    auto text = static_cast<jstring>(
        env->GetObjectField(object, CachedField(kTextExpressionClass, oldest ? "text" : "descText")));
    if (!text) {
        // make_unique zeroes the array, so this single byte is the terminator of an empty string
        // and strlen gives 0.
        bytes = std::make_unique<char[]>(1);
        return true;
    }
    if (oldest) {
        auto encoding = static_cast<jstring>(env->GetObjectField(object, CachedField(kTextExpressionClass, "encoding")));
        bytes = GetJavaStringBytesWithEncoding(text, encoding, env);
        if (encoding)
            env->DeleteLocalRef(encoding);
    } else {
        bytes = GetJavaStringBytes(text, env);
    }
    env->DeleteLocalRef(text);
    return bytes != nullptr && !env->ExceptionCheck();
}

// The tag travels with the bytes because the text decides it: TextRecordFromObject replaces the
// default when an oldest-layout definition has no text.
struct TextRecord {
    std::vector<uint8_t> bytes;
    uint32_t tag = kTextExpressionTag;
};

// The record a create or save sends: the words, then the text and a zero;
// a text-less definition of the oldest layout is a record of its own.
bool TextRecordFromObject(JNIEnv* env, jobject object, const OtherLayout& layout, TextRecord& record)
{
    const bool oldest = IsOldest(layout);
    std::unique_ptr<char[]> text;
    if (!TextBytes(env, object, oldest, text))
        return false;
    // A zero byte inside the converted string ends the text here; what follows it is not sent.
    const size_t length = std::strlen(text.get());
    // Applies to the oldest layout alone. In the newer ones an empty description still gives a
    // full record of 34 + 0 + 1 = 35 bytes under the usual tag.
    if (oldest && length == 0) {
        record.tag = kTextlessTag;
        record.bytes.assign(kTextlessSize, 0);
    } else {
        const size_t at = oldest ? kOldestTextAt : kDescriptionAt;
        // Zeroing the whole record supplies the closing zero and clears the words that have no
        // row. Three bytes of text give 12 + 3 + 1 = 16 bytes in the oldest layout and 38 in the
        // newer ones.
        record.bytes.assign(at + length + 1, 0);
        std::memcpy(record.bytes.data() + at, text.get(), length);
    }
    // The rows end at 12 or 34, where the text begins, so filling them last does not touch it.
    return FillRecordFromObject(env, object, kTextExpressionClass, layout.rows, record.bytes.data());
}

bool CreateTextExpression(JNIEnv* env, jobject object, uint32_t, const RecordKey& key)
{
    if (!IsObjectOfClass(env, object, kTextExpressionClass))
        return false;
    const OtherLayout& layout = TextLayoutOf(env, object);
    TextRecord record;
    if (!TextRecordFromObject(env, object, layout, record))
        return false;
    // The tag comes from the record and not from the unnamed argument, so a text-less definition
    // is created under its own tag.
    return CreateRecord(env, object, kFamily, record.tag, key, record.bytes.data(), uint32_t(record.bytes.size()),
                        layout.version);
}

bool SaveTextExpression(JNIEnv* env, jobject object, uint32_t)
{
    if (!IsObjectOfClass(env, object, kTextExpressionClass))
        return false;
    const OtherLayout& layout = TextLayoutOf(env, object);
    TextRecord record;
    if (!TextRecordFromObject(env, object, layout, record))
        return false;
    const uint32_t version = record.tag == kTextlessTag ? kTextlessSaveLayout : layout.version;
    return SaveRecord(env, object, kFamily, record.tag, record.bytes.data(), uint32_t(record.bytes.size()), version);
}

// Reads a record of the size the host reported. The buffer is never
// smaller than the layout's words and has a zero after the record, so that
// a short or unterminated record gives no bytes from outside it.
bool ReadSizedRecord(RecordKey& key, uint32_t version, uint32_t size, uint32_t least, std::vector<uint8_t>& bytes)
{
    // With a size of 20 and a least of 35 the buffer gets 36 zeroed bytes, and a description at 34
    // reads as empty. With a size of 50 it gets 51, and the last one lies past the record as the
    // end of the string.
    bytes.assign(size_t(std::max(size, least)) + 1, 0);
    uint32_t loaded = size;
    return int16_t(SX_LoadEData(kTextExpressionTag, key.data(), bytes.data(), &loaded, version)) != 0;
}

bool LoadTextExpression(JNIEnv* env, jobject object, uint32_t, const RecordKey& given, int32_t direction)
{
    if (!IsObjectOfClass(env, object, kTextExpressionClass))
        return false;
    const OtherLayout& layout = TextLayoutOf(env, object);
    const bool oldest = IsOldest(layout);
    RecordKey key = given;
    const uint32_t stepSize = oldest ? kTextlessSize : kDescriptionAt + 2;
    if (direction == kLoadPrevious || direction == kLoadNext) {
        // The step is given the local copy of the key, which the loads below then use. An answer
        // of 0 ends the load with the object unchanged.
        const int16_t moved = direction == kLoadNext
                                  ? SX_NextEData(kTextExpressionTag, key.data(), nullptr, stepSize, layout.version)
                                  : SX_PreviousEData(kTextExpressionTag, key.data(), nullptr, stepSize, layout.version);
        if (moved == 0)
            return false;
    } else if (direction != kLoadByKey) {
        // A direction other than the three handled here is refused before any host call.
        return false;
    }
    // A first call without a buffer asks for the record's size; the bytes are read by a second
    // call in the branches below.
    uint32_t size = 0;
    if (int16_t(SX_LoadEData(kTextExpressionTag, key.data(), nullptr, &size, layout.version)) == 0)
        return false;
    std::vector<uint8_t> bytes;
    jstring text = nullptr;
    // The signed comparison also sends a size with its top bit set down this branch, such as
    // 0xFFFFFFFF, which reads as -1.
    if (oldest && int32_t(size) < int32_t(kTextlessSize)) {
        // No text: the words are a record of their own.
        bytes.assign(kTextlessSize, 0);
        uint32_t loaded = kTextlessSize;
        if (int16_t(SX_LoadEData(kTextlessTag, key.data(), bytes.data(), &loaded, layout.version)) == 0)
            return false;
        if (!FillObjectFromRecord(env, object, kTextExpressionClass, layout.rows, bytes.data()))
            return false;
        text = NewJavaString(env, "");
    } else if (oldest) {
        if (!ReadSizedRecord(key, layout.version, size, kTextlessSize, bytes))
            return false;
        if (!FillObjectFromRecord(env, object, kTextExpressionClass, layout.rows, bytes.data()))
            return false;
        // The load does not set encoding: the object must already hold the right one, or the same
        // bytes decode to other characters.
        auto encoding = static_cast<jstring>(env->GetObjectField(object, CachedField(kTextExpressionClass, "encoding")));
        text = NewJavaStringWithEncoding(env, reinterpret_cast<const char*>(bytes.data() + kOldestTextAt), encoding);
        if (encoding)
            env->DeleteLocalRef(encoding);
    } else {
        // One byte more than the words, so offset 34 exists even when the host reports a smaller
        // size.
        if (!ReadSizedRecord(key, layout.version, size, kDescriptionAt + 1, bytes))
            return false;
        if (!FillObjectFromRecord(env, object, kTextExpressionClass, layout.rows, bytes.data()))
            return false;
        text = NewJavaString(env, reinterpret_cast<const char*>(bytes.data() + kDescriptionAt));
    }
    // Changes the one field that belongs to the layout: the oldest leaves descText alone, a newer
    // one leaves text alone.
    env->SetObjectField(object, CachedField(kTextExpressionClass, oldest ? "text" : "descText"), text);
    if (text)
        env->DeleteLocalRef(text);
    // Written last, so a load that returned false earlier leaves the object's old key in place.
    WriteKeyToObject(env, object, kFamily, key);
    return true;
}

// A text-less definition is deleted under the definition's tag as well.
bool DeleteTextExpression(JNIEnv* env, jobject object, uint32_t)
{
    // No text is fetched here, and the version is the layout's own, with no special case like the
    // one in the save.
    return DeleteRecord(env, object, kFamily, kTextExpressionTag, TextLayoutOf(env, object).version);
}

// ---- Enclosures of text expressions -----------------------------------------------------

constexpr const char* kEnclosureHolderClass = "TextExpEnclosure";
constexpr uint32_t kEnclosureTag = RecordTag('o', 't', 'D', 'e');
constexpr uint32_t kEnclosureSize = 12;
constexpr std::array<FieldRow, 6> kEnclosureRows{{{"xAdd", Short, 0},
                                                 {"yAdd", Short, 2},
                                                 {"xMargin", Short, 4},
                                                 {"yMargin", Short, 6},
                                                 {"lineWidth", Short, 8},
                                                 {"flag", Short, 10}}};

// The values live in the object the holder already has; without one there
// is nothing to send or fill, and no host is called.
jobject HeldEnclosure(JNIEnv* env, jobject holder)
{
    // Null stands for a holder of another class as well as for an empty field. A non-null result
    // is a local reference that the caller must delete.
    if (!IsObjectOfClass(env, holder, kEnclosureHolderClass))
        return nullptr;
    return env->GetObjectField(holder, CachedField(kEnclosureHolderClass, "enclosure"));
}

// Deletes the enclosure's reference on either outcome. On false the record may be partly filled
// and must not be sent.
bool EnclosureRecord(JNIEnv* env, jobject holder, std::array<uint8_t, kEnclosureSize>& record)
{
    jobject enclosure = HeldEnclosure(env, holder);
    if (!enclosure)
        return false;
    const bool filled = FillRecordFromObject(env, enclosure, "Enclosure", kEnclosureRows, record.data());
    env->DeleteLocalRef(enclosure);
    return filled;
}

bool CreateEnclosure(JNIEnv* env, jobject object, uint32_t, const RecordKey& key)
{
    std::array<uint8_t, kEnclosureSize> record{};
    if (!EnclosureRecord(env, object, record))
        return false;
    // The holder's version is not asked: create, load and save of an enclosure use kCurrentLayout
    // alike.
    return CreateRecord(env, object, kFamily, kEnclosureTag, key, record.data(), kEnclosureSize, kCurrentLayout);
}

bool SaveEnclosure(JNIEnv* env, jobject object, uint32_t)
{
    std::array<uint8_t, kEnclosureSize> record{};
    if (!EnclosureRecord(env, object, record))
        return false;
    return SaveRecord(env, object, kFamily, kEnclosureTag, record.data(), kEnclosureSize, kCurrentLayout);
}

bool LoadEnclosure(JNIEnv* env, jobject object, uint32_t, const RecordKey& given, int32_t direction)
{
    jobject enclosure = HeldEnclosure(env, object);
    if (!enclosure)
        return false;
    std::array<uint8_t, kEnclosureSize> record{};
    RecordKey key = given;
    bool loaded = LoadRecordBuffer(kEnclosureTag, key, direction, record.data(), kEnclosureSize, kCurrentLayout);
    // Runs only after a successful load, so a failed one leaves the enclosure's values alone.
    if (loaded)
        loaded = FillObjectFromRecord(env, enclosure, "Enclosure", kEnclosureRows, record.data());
    env->DeleteLocalRef(enclosure);
    // The key belongs to the holder and not to the enclosure inside it.
    if (loaded)
        WriteKeyToObject(env, object, kFamily, key);
    return loaded;
}

const RecordConverter kTextExpressionConverter{CreateTextExpression, LoadTextExpression, SaveTextExpression,
                                               DeleteTextExpression};
// Deleted by the generic delete.
const RecordConverter kEnclosureConverter{CreateEnclosure, LoadEnclosure, SaveEnclosure, nullptr};

}  // namespace

// Works for the old and the new tag of a kind alike. 'SODT' and 'otDT' are not in the table;
// TextExpressionConverter serves those definitions.
const OtherKindSpec* FindTextKindSpec(uint32_t tag)
{
    return FindKindByTag(SortedTagSpecs(), tag);
}

// Lists six kinds, one more than the tag lookup knows, because the text expression is included.
// The span points at a constant array and stays valid after the call.
std::span<const OtherKindSpec* const> TextKindSpecs()
{
    return kAllSpecs;
}

const RecordConverter* TextExpressionConverter()
{
    return &kTextExpressionConverter;
}

const RecordConverter* TextExpressionEnclosureConverter()
{
    return &kEnclosureConverter;
}

}  // namespace notexio
