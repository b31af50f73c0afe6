// The one converter of every kind in other_record_layouts: it takes the
// kind's descriptor from the record tag and the layout from the object's
// layout word, then moves the rows. The ending record, whose size follows
// its count of passes, is handled here; the kinds of other_record_steps
// replace one or more operations with their own.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/natives/record_contract.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

static_assert(std::endian::native == std::endian::little, "records cross in the host's little-endian order");

namespace {

// Leaves an exception pending and returns to the caller, which must stop by itself because
// ThrowNew does not unwind C++ code. Should FindClass fail, its own exception is pending instead,
// so callers can rely on one either way.
void RaiseNullArray(JNIEnv* env, const char* field)
{
    jclass failure = env->FindClass("java/lang/NullPointerException");
    if (failure) {
        env->ThrowNew(failure, field);
        env->DeleteLocalRef(failure);
    }
}

// Copies `count` elements of a Java array into the record. A null or short
// array leaves its exception pending for the Java caller.
void PutRun(JNIEnv* env, jobject object, jfieldID field, const FieldRow& row, uint8_t* record)
{
    jobject array = env->GetObjectField(object, field);
    if (!array) {
        RaiseNullArray(env, row.name);
        return;
    }
    // The temporary arrays have a fixed size, so row.count must not exceed kMostRunWords, or
    // kMostByteFlags for flags. Elements are two bytes apart here: in a run at offset 8, element 3
    // lands at 14.
    if (row.carry == FieldCarry::ShortRun) {
        std::array<jshort, kMostRunWords> values{};
        env->GetShortArrayRegion(static_cast<jshortArray>(array), 0, jsize(row.count), values.data());
        for (uint16_t i = 0; i < row.count; ++i)
            PutRecordWord(record, uint16_t(row.offset + 2 * i), values[i]);
    } else if (row.carry == FieldCarry::ByteFlags) {
        // Flags take one byte each, so nine of them at offset 0 fill bytes 0 to 8.
        std::array<jboolean, kMostByteFlags> values{};
        env->GetBooleanArrayRegion(static_cast<jbooleanArray>(array), 0, jsize(row.count), values.data());
        for (uint16_t i = 0; i < row.count; ++i)
            record[row.offset + i] = values[i] == JNI_TRUE ? 1 : 0;
    } else {
        // What is left is the int run, four bytes to an element: in a run at offset 4, element 2
        // lands at 12.
        std::array<jint, kMostRunWords> values{};
        env->GetIntArrayRegion(static_cast<jintArray>(array), 0, jsize(row.count), values.data());
        for (uint16_t i = 0; i < row.count; ++i)
            PutRecordLong(record, uint16_t(row.offset + 4 * i), values[i]);
    }
    // DeleteLocalRef is among the JNI calls allowed while an exception is pending, so this line is
    // also right after a failed region copy. FillRecordFromObject then sees the exception and
    // returns false.
    env->DeleteLocalRef(array);
}

// Copies the record's run into elements 0 to count-1 of the array the
// object holds; a null array is left null and the exception raised.
void TakeRun(JNIEnv* env, jobject object, jfieldID field, const FieldRow& row, const uint8_t* record)
{
    // The Java array is filled in place and not replaced, so elements from row.count on keep their
    // values. An array shorter than row.count makes the region call raise an exception.
    jobject array = env->GetObjectField(object, field);
    if (!array) {
        RaiseNullArray(env, row.name);
        return;
    }
    if (row.carry == FieldCarry::ShortRun) {
        std::array<jshort, kMostRunWords> values{};
        for (uint16_t i = 0; i < row.count; ++i)
            values[i] = RecordWordAt(record, uint16_t(row.offset + 2 * i));
        env->SetShortArrayRegion(static_cast<jshortArray>(array), 0, jsize(row.count), values.data());
    } else if (row.carry == FieldCarry::ByteFlags) {
        // Any nonzero byte reads as true, while a save writes exactly 1, so a byte of 5 comes back
        // to the record as 1.
        std::array<jboolean, kMostByteFlags> values{};
        for (uint16_t i = 0; i < row.count; ++i)
            values[i] = record[row.offset + i] != 0 ? JNI_TRUE : JNI_FALSE;
        env->SetBooleanArrayRegion(static_cast<jbooleanArray>(array), 0, jsize(row.count), values.data());
    } else {
        std::array<jint, kMostRunWords> values{};
        for (uint16_t i = 0; i < row.count; ++i)
            values[i] = RecordLongAt(record, uint16_t(row.offset + 4 * i));
        env->SetIntArrayRegion(static_cast<jintArray>(array), 0, jsize(row.count), values.data());
    }
    env->DeleteLocalRef(array);
}

// The order is the record's order: each name's index times two is its distance from the row's
// offset. lineWidth, at index 4, lies 8 bytes in, and the six words take 12 bytes.
constexpr const char* kEnclosureWords[] = {"xAdd", "yAdd", "xMargin", "yMargin", "lineWidth", "flag"};

// The nested Enclosure object is the Java side's: it is filled, never
// made, and a missing one refuses the whole record.
bool PutEnclosure(JNIEnv* env, jobject object, jfieldID field, const FieldRow& row, uint8_t* record)
{
    // A null enclosure returns false without raising an exception, unlike a null run array, so the
    // Java caller sees a plain refusal.
    jobject enclosure = env->GetObjectField(object, field);
    if (!enclosure)
        return false;
    for (size_t i = 0; i < std::size(kEnclosureWords); ++i)
        PutRecordWord(record, row.offset + 2 * i,
                      env->GetShortField(enclosure, CachedField("Enclosure", kEnclosureWords[i])));
    env->DeleteLocalRef(enclosure);
    return true;
}

bool TakeEnclosure(JNIEnv* env, jobject object, jfieldID field, const FieldRow& row, const uint8_t* record)
{
    jobject enclosure = env->GetObjectField(object, field);
    // The rows before this one have already been set on the object by now, so a refusal here
    // leaves it partly filled.
    if (!enclosure)
        return false;
    for (size_t i = 0; i < std::size(kEnclosureWords); ++i)
        env->SetShortField(enclosure, CachedField("Enclosure", kEnclosureWords[i]),
                           RecordWordAt(record, row.offset + 2 * i));
    env->DeleteLocalRef(enclosure);
    return true;
}

// Has to pass before any field is touched: the cached field IDs belong to the kind's class, and
// JNI does not check that they fit the object they are used on.
bool IsKindObject(JNIEnv* env, jobject object, const OtherKindSpec& kind)
{
    return IsObjectOfClass(env, object, kind.javaClass);
}

// A kind with one layout needs no choice, so the object is not asked and 0 stands in for its word.
uint32_t LayoutWord(JNIEnv* env, jobject object, const OtherKindSpec& kind)
{
    return kind.layouts.size() > 1 ? ObjectVersion(env, object, RecordFamily::Other) : 0;
}

// A tag set in the layout wins over the one the object came with; a 0 lets the object's tag
// through, so one layout can serve several tags.
uint32_t RecordTagOf(const OtherLayout& layout, uint32_t objectTag)
{
    return layout.tag ? layout.tag : objectTag;
}

// The ending record: header, count word and passes.
struct PassRecord {
    // Kept equal in length to size, which is the byte count handed to the host.
    std::vector<uint8_t> bytes;
    uint32_t size = 0;
};

// The passes begin straight after the two-byte count. With the count at 10 they start at 12, and
// the third is at 16.
uint16_t PassesAt(const OtherLayout& layout)
{
    return uint16_t(layout.passCountAt + 2);
}

// A negative count becomes 0 and a large one is cut to kMostEndingPasses, which bounds the sizes
// and allocations worked out from it.
int32_t LimitedPasses(int32_t count)
{
    return std::clamp(count, 0, kMostEndingPasses);
}

// The object's pass array when `count` passes are wanted, `count` cut to
// what it holds; false (with the exception raised) when it has none.
bool PassArrayOf(JNIEnv* env, jobject object, const OtherKindSpec& kind, int32_t& count, jobject& array)
{
    // Cleared first so that callers can test it on every path. When it comes back set, the caller
    // owns the local reference and must delete it.
    array = nullptr;
    if (count <= 0)
        return true;
    array = env->GetObjectField(object, CachedField(kind.javaClass, "multiTotalPasses"));
    if (!array) {
        RaiseNullArray(env, "multiTotalPasses");
        return false;
    }
    // An empty Java array turns a wanted count into 0 here while `array` stays set, which is why
    // callers check the two separately.
    count = std::min(count, int32_t(env->GetArrayLength(static_cast<jarray>(array))));
    return true;
}

// False when the object's fields cannot be had; no host is called then.
bool PassRecordFromObject(JNIEnv* env, jobject object, const OtherKindSpec& kind, const OtherLayout& layout,
                          PassRecord& record)
{
    int32_t count = LimitedPasses(env->GetShortField(object, CachedField(kind.javaClass, "numTotalPasses")));
    jobject array = nullptr;
    if (!PassArrayOf(env, object, kind, count, array))
        return false;
    // Room for one pass is kept even when there are none. With passes starting at 12, counts of 0
    // and 1 both give 14 bytes, and 3 gives 18.
    record.size = uint32_t(PassesAt(layout) + 2 * std::max(count, 1));
    record.bytes.assign(record.size, 0);
    if (!FillRecordFromObject(env, object, kind.javaClass, layout.rows, record.bytes.data())) {
        if (array)
            env->DeleteLocalRef(array);
        return false;
    }
    // Writes the cut count and not the field's own value, so the count word matches the passes
    // that follow. It comes after the rows so that none of them can overwrite it.
    PutRecordWord(record.bytes.data(), layout.passCountAt, int16_t(count));
    // The zeroed pass word is left as it is. The array can still be set here, when it was empty,
    // and is then released.
    if (count == 0) {
        if (array)
            env->DeleteLocalRef(array);
        return true;
    }
    std::vector<jshort> passes(size_t(count), 0);
    env->GetShortArrayRegion(static_cast<jshortArray>(array), 0, count, passes.data());
    env->DeleteLocalRef(array);
    if (env->ExceptionCheck())
        return false;
    for (int32_t i = 0; i < count; ++i)
        PutRecordWord(record.bytes.data(), uint16_t(PassesAt(layout) + 2 * i), passes[size_t(i)]);
    return true;
}

// Passes the size worked out from the passes; layout.size plays no part in an ending record.
bool CreateEnding(JNIEnv* env, jobject object, const OtherKindSpec& kind, const OtherLayout& layout, uint32_t tag,
                  const RecordKey& key)
{
    PassRecord record;
    if (!PassRecordFromObject(env, object, kind, layout, record))
        return false;
    return CreateRecord(env, object, RecordFamily::Other, tag, key, record.bytes.data(), record.size,
                        layout.version);
}

// Builds the same record as a create, but takes no key: SaveRecord is given the object instead.
bool SaveEnding(JNIEnv* env, jobject object, const OtherKindSpec& kind, const OtherLayout& layout, uint32_t tag)
{
    PassRecord record;
    if (!PassRecordFromObject(env, object, kind, layout, record))
        return false;
    return SaveRecord(env, object, RecordFamily::Other, tag, record.bytes.data(), record.size, layout.version);
}

// Moves to the wanted record if asked, asks for its size, reads it, and fills the object last. The
// key is taken by value, so a move can change it without touching the caller's.
bool LoadEnding(JNIEnv* env, jobject object, const OtherKindSpec& kind, const OtherLayout& layout, uint32_t tag,
                RecordKey key, int32_t direction)
{
    // The smallest full record: header, count and one pass. It is the size given for a move and
    // the least size of the buffer.
    const uint32_t onePass = uint32_t(PassesAt(layout) + 2);
    if (direction == kLoadPrevious || direction == kLoadNext) {
        const int16_t moved = direction == kLoadNext ? SX_NextEData(tag, key.data(), nullptr, onePass, layout.version)
                                                     : SX_PreviousEData(tag, key.data(), nullptr, onePass, layout.version);
        if (moved == 0)
            return false;
    } else if (direction != kLoadByKey) {
        // A direction other than previous, next or by key is refused before any load.
        return false;
    }
    uint32_t size = 0;
    // With a null buffer this call fetches the size alone; the bytes come with the second call.
    if (SX_LoadEData(tag, key.data(), nullptr, &size, layout.version) == 0)
        return false;
    // The header is read whole even from a record that is shorter; the
    // passes are only those the reported size holds.
    std::vector<uint8_t> bytes(std::max(size, onePass), 0);
    // A separate copy goes to the second call, so `size` keeps the first answer for the sum below.
    uint32_t loaded = size;
    if (SX_LoadEData(tag, key.data(), bytes.data(), &loaded, layout.version) == 0)
        return false;
    // Whole passes that fit after the header: with passes at 12, a size of 18 holds 3 and a size
    // of 17 holds 2. The comparison comes first because the subtraction is unsigned and would wrap
    // for a shorter record.
    const int32_t held = size > PassesAt(layout) ? int32_t((size - PassesAt(layout)) / 2) : 0;
    // The record's count word is not taken at face value: if it says 5 and only 3 passes are held,
    // 3 are read. PassArrayOf may then cut the count again to the length of the Java array, before
    // any field is changed.
    int32_t count = std::min(LimitedPasses(RecordWordAt(bytes.data(), layout.passCountAt)), held);
    jobject array = nullptr;
    if (!PassArrayOf(env, object, kind, count, array))
        return false;
    if (!FillObjectFromRecord(env, object, kind.javaClass, layout.rows, bytes.data())) {
        if (array)
            env->DeleteLocalRef(array);
        return false;
    }
    // Follows the rows and stores the cut count, so the object's count agrees with the elements
    // written next. Elements beyond it keep their old values.
    env->SetShortField(object, CachedField(kind.javaClass, "numTotalPasses"), jshort(count));
    if (count > 0) {
        std::vector<jshort> passes(size_t(count), 0);
        for (int32_t i = 0; i < count; ++i)
            passes[size_t(i)] = RecordWordAt(bytes.data(), uint16_t(PassesAt(layout) + 2 * i));
        env->SetShortArrayRegion(static_cast<jshortArray>(array), 0, count, passes.data());
    }
    if (array)
        env->DeleteLocalRef(array);
    if (env->ExceptionCheck())
        return false;
    // The key goes in last, so a load that failed earlier leaves the object with the key it had.
    WriteKeyToObject(env, object, RecordFamily::Other, key);
    return true;
}

// A kind whose own step stands in for the table's.
const RecordConverter* StepsOf(const OtherKindSpec& kind)
{
    // Null for a kind that relies wholly on its rows. Where it is set, single operations in it may
    // still be null, so callers test both.
    return kind.steps;
}

}  // namespace

// `key` is read and handed back: it goes to the buffer load as the start, and whatever it holds
// afterwards is written to the object. That happens only once the fields are filled, so a failed
// fill leaves the object's key alone.
bool LoadTableRecord(JNIEnv* env, jobject object, const OtherKindSpec& kind, const OtherLayout& layout,
                     uint32_t tag, RecordKey& key, int32_t direction)
{
    // A fixed buffer for every table kind, so no layout.size may exceed kLargestOtherRecord.
    std::array<uint8_t, kLargestOtherRecord> record{};
    if (!LoadRecordBuffer(tag, key, direction, record.data(), layout.size, layout.version))
        return false;
    if (!FillObjectFromRecord(env, object, kind.javaClass, layout.rows, record.data()))
        return false;
    WriteKeyToObject(env, object, RecordFamily::Other, key);
    return true;
}

bool TableCreate(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key)
{
    const OtherKindSpec* kind = FindOtherKindSpec(objectTag);
    if (!kind || !IsKindObject(env, object, *kind))
        return false;
    const OtherLayout& layout = SelectOtherLayout(*kind, LayoutWord(env, object, *kind));
    const uint32_t tag = RecordTagOf(layout, objectTag);
    // Ending records leave the common path here, because their length depends on the object and
    // the fixed buffer below is not meant for them.
    if (layout.passCountAt)
        return CreateEnding(env, object, *kind, layout, tag, key);
    std::array<uint8_t, kLargestOtherRecord> record{};
    // The host is given the layout's size but no bytes, and none of the object's fields are read
    // through the rows.
    if (kind->createsWithoutBuffer)
        return CreateRecord(env, object, RecordFamily::Other, tag, key, nullptr, layout.size, layout.version);
    if (!FillRecordFromObject(env, object, kind->javaClass, layout.rows, record.data()))
        return false;
    return CreateRecord(env, object, RecordFamily::Other, tag, key, record.data(), layout.size, layout.version);
}

bool TableLoad(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key, int32_t direction)
{
    const OtherKindSpec* kind = FindOtherKindSpec(objectTag);
    if (!kind || !IsKindObject(env, object, *kind))
        return false;
    const OtherLayout& layout = SelectOtherLayout(*kind, LayoutWord(env, object, *kind));
    const uint32_t tag = RecordTagOf(layout, objectTag);
    if (layout.passCountAt)
        return LoadEnding(env, object, *kind, layout, tag, key, direction);
    // The caller's key is const, while the load needs one it may change.
    RecordKey reached = key;
    return LoadTableRecord(env, object, *kind, layout, tag, reached, direction);
}

// Chooses layout and tag exactly as TableCreate does, so a record is saved in the form it was
// created in as long as the object's layout word is unchanged.
bool TableSave(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const OtherKindSpec* kind = FindOtherKindSpec(objectTag);
    if (!kind || !IsKindObject(env, object, *kind))
        return false;
    const OtherLayout& layout = SelectOtherLayout(*kind, LayoutWord(env, object, *kind));
    const uint32_t tag = RecordTagOf(layout, objectTag);
    if (layout.passCountAt)
        return SaveEnding(env, object, *kind, layout, tag);
    std::array<uint8_t, kLargestOtherRecord> record{};
    if (!FillRecordFromObject(env, object, kind->javaClass, layout.rows, record.data()))
        return false;
    return SaveRecord(env, object, RecordFamily::Other, tag, record.data(), layout.size, layout.version);
}

// Does not check the object's class, as no row fields are read. Most kinds are deleted under the
// object's own tag with the current version word, whatever layout they were saved in.
bool TableRemove(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const OtherKindSpec* kind = FindOtherKindSpec(objectTag);
    if (!kind)
        return false;
    if (!kind->deletesOwnLayout)
        return DeleteRecord(env, object, RecordFamily::Other, objectTag, kCurrentLayout);
    // Asks the object for its word even when the kind has a single layout, where LayoutWord would
    // give 0. The layout then supplies both the tag and the version word.
    const OtherLayout& layout = SelectOtherLayout(*kind, ObjectVersion(env, object, RecordFamily::Other));
    return DeleteRecord(env, object, RecordFamily::Other, RecordTagOf(layout, objectTag), layout.version);
}

namespace {

// Kinds are overridden one operation at a time: a kind with its own load but no create still comes
// through the table here. An unknown tag also falls through, and TableCreate refuses it.
bool Create(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key)
{
    const OtherKindSpec* kind = FindOtherKindSpec(objectTag);
    if (kind && StepsOf(*kind) && StepsOf(*kind)->create) {
        // The class check is made here so that a kind's own step can use the cached fields at
        // once.
        if (!IsKindObject(env, object, *kind))
            return false;
        return StepsOf(*kind)->create(env, object, objectTag, key);
    }
    return TableCreate(env, object, objectTag, key);
}

bool Load(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key, int32_t direction)
{
    const OtherKindSpec* kind = FindOtherKindSpec(objectTag);
    if (kind && StepsOf(*kind) && StepsOf(*kind)->load) {
        if (!IsKindObject(env, object, *kind))
            return false;
        // The step gets the object's tag, not the layout's, so it has to make the layout choice
        // itself if it needs one.
        return StepsOf(*kind)->load(env, object, objectTag, key, direction);
    }
    return TableLoad(env, object, objectTag, key, direction);
}

// Same order as a create: the kind's own step if it has one, after the class check, otherwise the
// rows.
bool Save(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const OtherKindSpec* kind = FindOtherKindSpec(objectTag);
    if (kind && StepsOf(*kind) && StepsOf(*kind)->save) {
        if (!IsKindObject(env, object, *kind))
            return false;
        return StepsOf(*kind)->save(env, object, objectTag);
    }
    return TableSave(env, object, objectTag);
}

bool Remove(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const OtherKindSpec* kind = FindOtherKindSpec(objectTag);
    // No class check before this step, unlike the other three operations; a step that reads the
    // kind's fields must make its own.
    if (kind && StepsOf(*kind) && StepsOf(*kind)->remove)
        return StepsOf(*kind)->remove(env, object, objectTag);
    return TableRemove(env, object, objectTag);
}

// Filled by position, so the order create, load, save, remove must follow the struct's members.
const RecordConverter kTableConverter{Create, Load, Save, Remove};

}  // namespace

const RecordConverter* TableRecordConverter()
{
    // The address of a static constant, valid for the whole run and not for the caller to free.
    return &kTableConverter;
}

bool IsObjectOfClass(JNIEnv* env, jobject object, const char* javaClass)
{
    jclass type = CachedClass(javaClass);
    // IsInstanceOf answers true for a null object, so the test of `object` is needed to refuse
    // one. Objects of a subclass pass as well.
    return type && object && env->IsInstanceOf(object, type);
}

// The record must arrive zeroed, since words without a row are not written here. On false it may
// be partly filled and should not go to the host.
bool FillRecordFromObject(JNIEnv* env, jobject object, const char* javaClass, std::span<const FieldRow> rows,
                          uint8_t* record)
{
    for (const FieldRow& row : rows) {
        // Most JNI calls are not allowed while an exception is pending, so a failure in one row
        // stops the loop before the next. The check after the loop covers the last row.
        if (env->ExceptionCheck())
            return false;
        jfieldID field = CachedField(javaClass, row.name);
        switch (row.carry) {
        case FieldCarry::Short:
            PutRecordWord(record, row.offset, env->GetShortField(object, field));
            break;
        case FieldCarry::Int:
            PutRecordLong(record, row.offset, env->GetIntField(object, field));
            break;
        case FieldCarry::IntAsWord:
            // Keeps the low 16 bits: 70000 is stored as 4464. A value from 32768 to 65535 does not
            // survive the round trip, as 40000 loads back as -25536.
            PutRecordWord(record, row.offset, int16_t(uint16_t(uint32_t(env->GetIntField(object, field)))));
            break;
        case FieldCarry::Boolean:
            PutRecordWord(record, row.offset, env->GetBooleanField(object, field) ? 1 : 0);
            break;
        case FieldCarry::ShortRun:
        case FieldCarry::IntRun:
        case FieldCarry::ByteFlags:
            PutRun(env, object, field, row, record);
            break;
        case FieldCarry::Name: {
            auto text = static_cast<jstring>(env->GetObjectField(object, field));
            CopyJavaStringToBuffer(text, reinterpret_cast<char*>(record + row.offset), env, row.count, true);
            if (text)
                env->DeleteLocalRef(text);
            break;
        }
        case FieldCarry::Enclosure:
            if (!PutEnclosure(env, object, field, row, record))
                return false;
            break;
        // Nothing is written and the row's offset is not used. With offset 0 in such rows, a write
        // here would wipe the record's first word.
        case FieldCarry::ZeroShort:
        case FieldCarry::ZeroInt:
            break;
        }
    }
    return !env->ExceptionCheck();
}

// Sets just the fields that have a row; the others keep their Java values. Rows are applied one by
// one, so a false result can leave the earlier ones set.
bool FillObjectFromRecord(JNIEnv* env, jobject object, const char* javaClass, std::span<const FieldRow> rows,
                          const uint8_t* record)
{
    for (const FieldRow& row : rows) {
        if (env->ExceptionCheck())
            return false;
        jfieldID field = CachedField(javaClass, row.name);
        switch (row.carry) {
        case FieldCarry::Short:
            env->SetShortField(object, field, RecordWordAt(record, row.offset));
            break;
        case FieldCarry::Int:
            env->SetIntField(object, field, RecordLongAt(record, row.offset));
            break;
        case FieldCarry::IntAsWord:
            // The word is signed and widens with its sign, so 0xFFFF becomes -1 and not 65535.
            env->SetIntField(object, field, RecordWordAt(record, row.offset));
            break;
        case FieldCarry::Boolean:
            env->SetBooleanField(object, field, RecordWordAt(record, row.offset) != 0 ? JNI_TRUE : JNI_FALSE);
            break;
        case FieldCarry::ShortRun:
        case FieldCarry::IntRun:
        case FieldCarry::ByteFlags:
            TakeRun(env, object, field, row, record);
            break;
        case FieldCarry::Name: {
            jstring text = NewJavaStringFromBuffer(row.count, env, reinterpret_cast<const char*>(record + row.offset));
            env->SetObjectField(object, field, text);
            if (text)
                env->DeleteLocalRef(text);
            break;
        }
        // The field has no place in this layout, yet it is cleared rather than left, so a value
        // from an earlier load does not linger.
        case FieldCarry::ZeroShort:
            env->SetShortField(object, field, 0);
            break;
        case FieldCarry::ZeroInt:
            env->SetIntField(object, field, 0);
            break;
        case FieldCarry::Enclosure:
            if (!TakeEnclosure(env, object, field, row, record))
                return false;
            break;
        }
    }
    return !env->ExceptionCheck();
}

}  // namespace notexio
