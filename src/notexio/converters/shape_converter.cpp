/*
 * Converts a Shape object and its PathInst and PathData arrays to and from one host record: a
 * fixed header followed by two tables. Both directions pass through a ShapeRecord, which keeps the
 * byte layout in the encode and decode functions and the JNI work in the others. A shape without
 * instructions is written as a 12-byte record of zeros under a tag of its own. A load reads that
 * tag first, and its first two words decide whether the full record is fetched.
 */
#include "notexio/converters/shape_converter.h"

#include <array>
#include <cstring>

#include "notexio/jvm/class_cache.h"
#include "notexio/natives/record_contract.h"
#include "notexio/plugin/host_forwarders.h"

namespace notexio {

namespace {

constexpr RecordFamily kFamily = RecordFamily::Other;
constexpr uint32_t kEmptyShapeSize = 12;

// The floats start at offsets such as 2 and 6, where a cast pointer would be misaligned, so the
// bytes are copied. They are taken in the machine's own order, which fits the little-endian record
// only on a little-endian machine.
float FloatAt(const uint8_t* record, size_t at)
{
    float value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

void PutFloat(uint8_t* record, size_t at, float value)
{
    std::memcpy(record + at, &value, sizeof value);
}

jfieldID Field(const char* javaClass, const char* name)
{
    return CachedField(javaClass, name);
}

// The header fields in record order: the six floats, then the six ints
// before the table offsets.
const char* const kFloatFields[] = {"curpntX", "curpntY", "startPointX", "startPointY", "startObjectX", "startObjectY"};
// Position i must mean the same member here and in Ints, as in kFloatFields and Floats; otherwise
// values would land in the wrong Java fields.
const char* const kIntFields[] = {"boundRectLeft",   "boundRectTop", "boundRectRight",
                                  "boundRectBottom", "horzPerc",     "vertPerc"};

// The pointers lead into the given shape, so the same list serves reading and setting, but only
// while that shape lives. Their order is also the record's: item i is at offset 2 + 4*i.
std::array<float*, 6> Floats(ShapeRecord& shape)
{
    return {&shape.curpntX, &shape.curpntY, &shape.startPointX, &shape.startPointY, &shape.startObjectX,
            &shape.startObjectY};
}

// Item i is at offset 26 + 4*i in the record, from 26 for boundRectLeft to 46 for vertPerc.
std::array<int32_t*, 6> Ints(ShapeRecord& shape)
{
    return {&shape.boundRectLeft, &shape.boundRectTop, &shape.boundRectRight,
            &shape.boundRectBottom, &shape.horzPerc,   &shape.vertPerc};
}

// The shape's header and tables from the object; false for a negative
// count or a table array that is null, too short or holds a null element.
bool ShapeFromObject(JNIEnv* env, jobject object, int32_t instructions, ShapeRecord& shape)
{
    // Only the data count is tested here; the caller has already refused a negative instruction
    // count.
    const jint dataItems = env->GetIntField(object, Field("Shape", "dataLen"));
    if (dataItems < 0)
        return false;
    shape.floatData = env->GetShortField(object, Field("Shape", "floatData"));
    const auto floats = Floats(shape);
    for (size_t i = 0; i < floats.size(); ++i)
        *floats[i] = env->GetFloatField(object, Field("Shape", kFloatFields[i]));
    const auto ints = Ints(shape);
    for (size_t i = 0; i < ints.size(); ++i)
        *ints[i] = env->GetIntField(object, Field("Shape", kIntFields[i]));
    // Hands the first `count` elements to `take` in order. A longer array is accepted and its rest
    // ignored, while a count of 0 still needs an array that is not null.
    auto table = [&](const char* name, jint count, auto&& take) {
        auto array = static_cast<jobjectArray>(env->GetObjectField(object, Field("Shape", name)));
        if (!array)
            return false;
        bool whole = env->GetArrayLength(array) >= count;
        for (jint i = 0; whole && i < count; ++i) {
            jobject element = env->GetObjectArrayElement(array, i);
            if (!element) {
                whole = false;
                break;
            }
            take(element);
            // Released inside the loop, so a long table does not pile up local references.
            env->DeleteLocalRef(element);
        }
        env->DeleteLocalRef(array);
        return whole && !env->ExceptionCheck();
    };
    const bool instructionsRead = table("pathInst", instructions, [&](jobject element) {
        ShapeInstruction item;
        item.tag = env->GetShortField(element, Field("PathInst", "tag"));
        // The record has one byte for this and for numData, while Java carries them as shorts.
        // Only the low 8 bits go out: 300 becomes 44.
        item.revNum = uint8_t(env->GetShortField(element, Field("PathInst", "revNum")) & 0xFF);
        item.numData = uint8_t(env->GetShortField(element, Field("PathInst", "numData")) & 0xFF);
        item.dataOff = env->GetShortField(element, Field("PathInst", "dataOff"));
        item.flag = env->GetShortField(element, Field("PathInst", "flag"));
        shape.instructions.push_back(item);
    });
    if (!instructionsRead)
        return false;
    return table("pathData", dataItems, [&](jobject element) {
        ShapeDataItem item;
        item.f = env->GetFloatField(element, Field("PathData", "f"));
        item.l = env->GetIntField(element, Field("PathData", "l"));
        item.floatData = env->GetBooleanField(element, Field("PathData", "floatData")) != JNI_FALSE;
        shape.data.push_back(item);
    });
}

// Picks the record's form by the instruction count, then creates or saves it. The full record is
// complete in memory before the host is called, so a bad table or an oversized shape stores
// nothing.
bool Write(JNIEnv* env, jobject object, const RecordKey& key, bool create)
{
    const jint instructions = env->GetIntField(object, Field("Shape", "instrucLen"));
    if (instructions < 0)
        return false;
    // Nothing else of the object is stored in this case, not even its path data. The first two
    // words of the zeros are what Load takes as the sign that there is no full record.
    if (instructions == 0) {
        std::array<uint8_t, kEmptyShapeSize> empty{};
        return create ? CreateRecord(env, object, kFamily, kEmptyShapeTag, key, empty.data(), kEmptyShapeSize,
                                     kCurrentLayout)
                      : SaveRecord(env, object, kFamily, kEmptyShapeTag, empty.data(), kEmptyShapeSize,
                                   kCurrentLayout);
    }
    ShapeRecord shape;
    std::vector<uint8_t> record;
    if (!ShapeFromObject(env, object, instructions, shape) || !EncodeShapeRecord(shape, record))
        return false;
    const auto size = uint32_t(record.size());
    return create ? CreateRecord(env, object, kFamily, kShapeTag, key, record.data(), size, kCurrentLayout)
                  : SaveRecord(env, object, kFamily, kShapeTag, record.data(), size, kCurrentLayout);
}

bool Create(JNIEnv* env, jobject object, uint32_t, const RecordKey& key)
{
    return Write(env, object, key, true);
}

bool Save(JNIEnv* env, jobject object, uint32_t)
{
    return Write(env, object, KeyFromObject(env, object, kFamily), false);
}

// An array of new objects of the class, one per item; an element whose
// object cannot be made stays null.
template <typename Item, typename Fill>
jobjectArray NewItems(JNIEnv* env, const char* javaClass, const std::vector<Item>& items, Fill fill)
{
    jclass type = CachedClass(javaClass);
    jobjectArray array = env->NewObjectArray(jsize(items.size()), type, nullptr);
    // Null tells the caller that the array could not be made; the Java exception is left pending.
    if (!array)
        return nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        jobject element = env->NewObject(type, CachedConstructor(javaClass));
        if (!element) {
            // The JNI calls for the following items must not run with an exception pending.
            // Clearing it also means that one missing element does not fail the load.
            env->ExceptionClear();
            continue;
        }
        fill(element, items[i]);
        env->SetObjectArrayElement(array, jsize(i), element);
        env->DeleteLocalRef(element);
    }
    return array;
}

// Takes the two lengths from the decoded tables themselves, and builds new arrays in place of
// those the object held. The two shapeCmper words come separately because they belong to the
// 12-byte record.
void SetShape(JNIEnv* env, jobject object, ShapeRecord& shape, int16_t shapeCmper1, int16_t shapeCmper2)
{
    env->SetShortField(object, Field("Shape", "floatData"), shape.floatData);
    const auto floats = Floats(shape);
    for (size_t i = 0; i < floats.size(); ++i)
        env->SetFloatField(object, Field("Shape", kFloatFields[i]), *floats[i]);
    const auto ints = Ints(shape);
    for (size_t i = 0; i < ints.size(); ++i)
        env->SetIntField(object, Field("Shape", kIntFields[i]), *ints[i]);
    env->SetIntField(object, Field("Shape", "instrucOff"), shape.instrucOff);
    env->SetIntField(object, Field("Shape", "dataOff"), shape.dataOff);
    env->SetIntField(object, Field("Shape", "instrucLen"), jint(shape.instructions.size()));
    env->SetIntField(object, Field("Shape", "dataLen"), jint(shape.data.size()));
    env->SetShortField(object, Field("Shape", "shapeCmper1"), shapeCmper1);
    env->SetShortField(object, Field("Shape", "shapeCmper2"), shapeCmper2);
    jobjectArray instructions = NewItems(env, "PathInst", shape.instructions, [&](jobject element, const auto& item) {
        env->SetShortField(element, Field("PathInst", "tag"), item.tag);
        // The byte is unsigned, so widening keeps 200 as 200 and not as -56.
        env->SetShortField(element, Field("PathInst", "revNum"), jshort(item.revNum));
        env->SetShortField(element, Field("PathInst", "numData"), jshort(item.numData));
        env->SetShortField(element, Field("PathInst", "dataOff"), item.dataOff);
        env->SetShortField(element, Field("PathInst", "flag"), item.flag);
    });
    env->SetObjectField(object, Field("Shape", "pathInst"), instructions);
    if (instructions)
        env->DeleteLocalRef(instructions);
    jobjectArray data = NewItems(env, "PathData", shape.data, [&](jobject element, const auto& item) {
        env->SetFloatField(element, Field("PathData", "f"), item.f);
        env->SetIntField(element, Field("PathData", "l"), item.l);
        env->SetBooleanField(element, Field("PathData", "floatData"), item.floatData ? JNI_TRUE : JNI_FALSE);
    });
    env->SetObjectField(object, Field("Shape", "pathData"), data);
    if (data)
        env->DeleteLocalRef(data);
}

bool Load(JNIEnv* env, jobject object, uint32_t, const RecordKey& given, int32_t direction)
{
    // Shapes are loaded by key alone; a search in either direction is refused before the host is
    // asked.
    if (direction != kLoadByKey)
        return false;
    RecordKey key = given;
    std::array<uint8_t, kEmptyShapeSize> view{};
    uint32_t viewSize = kEmptyShapeSize;
    if (SX_LoadEData(kEmptyShapeTag, key.data(), view.data(), &viewSize, kCurrentLayout) == 0)
        return false;
    const int16_t shapeCmper1 = RecordWordAt(view.data(), 0);
    const int16_t shapeCmper2 = RecordWordAt(view.data(), 2);
    ShapeRecord shape;
    // With both words 0 the shape keeps its empty tables, and the object gets arrays of length 0,
    // not null ones.
    if (shapeCmper1 != 0 || shapeCmper2 != 0) {
        uint32_t size = kShapeHeaderSize;
        // The null buffer asks for the size. A record no longer than its header is refused because
        // it has no room for table entries, and the upper limit bounds the allocation that
        // follows.
        if (SX_LoadEData(kShapeTag, key.data(), nullptr, &size, kCurrentLayout) == 0 || size <= kShapeHeaderSize ||
            size > kLargestShapeRecord)
            return false;
        std::vector<uint8_t> record(size, 0);
        uint32_t loaded = size;
        if (SX_LoadEData(kShapeTag, key.data(), record.data(), &loaded, kCurrentLayout) == 0)
            return false;
        // The bounds are checked against `size`, the length of the buffer, and not against what
        // the second load reported.
        if (!DecodeShapeRecord(record.data(), size, shape))
            return false;
    }
    SetShape(env, object, shape, shapeCmper1, shapeCmper2);
    if (env->ExceptionCheck())
        return false;
    // Written last, so the object takes the key only after its fields are set without a pending
    // exception.
    WriteKeyToObject(env, object, kFamily, key);
    return true;
}

const RecordConverter kShapeConverter{Create, Load, Save, nullptr};

}  // namespace

// Checks the header, the counts and the reach of both tables before it touches `shape`, so a
// refused record leaves it unchanged.
bool DecodeShapeRecord(const uint8_t* record, uint32_t size, ShapeRecord& shape)
{
    if (size < kShapeHeaderSize)
        return false;
    const int32_t instrucOff = RecordLongAt(record, 50);
    const int32_t dataOff = RecordLongAt(record, 54);
    const int32_t instructions = RecordLongAt(record, 58);
    const int32_t dataItems = RecordLongAt(record, 62);
    // A negative count or offset would pass the upper limit tested next and lead to reads before
    // the buffer or to a huge resize.
    if (instructions < 0 || dataItems < 0 || instrucOff < 0 || dataOff < 0)
        return false;
    // Computed in 64 bits, since a large count times the entry size could wrap in 32 bits and seem
    // to fit. A table may end exactly at the record's end.
    if (int64_t(instrucOff) + int64_t(kShapeInstructionSize) * instructions > int64_t(size) ||
        int64_t(dataOff) + int64_t(kShapeDataSize) * dataItems > int64_t(size))
        return false;
    shape.floatData = RecordWordAt(record, 0);
    const auto floats = Floats(shape);
    // startPointX, the item at index 2, is read from offset 10.
    for (size_t i = 0; i < floats.size(); ++i)
        *floats[i] = FloatAt(record, 2 + 4 * i);
    const auto ints = Ints(shape);
    for (size_t i = 0; i < ints.size(); ++i)
        *ints[i] = RecordLongAt(record, 26 + 4 * i);
    shape.instrucOff = instrucOff;
    shape.dataOff = dataOff;
    shape.instructions.resize(size_t(instructions));
    for (size_t i = 0; i < shape.instructions.size(); ++i) {
        // Table offsets count from the start of the record, not from the end of the header.
        const uint8_t* at = record + instrucOff + kShapeInstructionSize * i;
        ShapeInstruction& item = shape.instructions[i];
        item.tag = RecordWordAt(at, 0);
        item.revNum = at[2];
        item.numData = at[3];
        item.dataOff = RecordWordAt(at, 4);
        item.flag = RecordWordAt(at, 6);
    }
    shape.data.resize(size_t(dataItems));
    for (size_t j = 0; j < shape.data.size(); ++j) {
        const uint8_t* at = record + dataOff + kShapeDataSize * j;
        ShapeDataItem& item = shape.data[j];
        item.f = FloatAt(at, 0);
        item.l = RecordLongAt(at, 4);
        // Any byte other than 0 reads as true; the encoder writes 1.
        item.floatData = at[8] != 0;
    }
    return true;
}

// Builds the layout that DecodeShapeRecord reads, so an offset changed in one must change in the
// other. The total is held to the same limit a load applies, before memory is taken.
bool EncodeShapeRecord(const ShapeRecord& shape, std::vector<uint8_t>& record)
{
    const uint64_t instructionBytes = uint64_t(kShapeInstructionSize) * shape.instructions.size();
    const uint64_t size = kShapeHeaderSize + instructionBytes + uint64_t(kShapeDataSize) * shape.data.size();
    if (size > kLargestShapeRecord)
        return false;
    // Bytes that no field below fills stay 0 in the record.
    record.assign(size_t(size), 0);
    uint8_t* bytes = record.data();
    PutRecordWord(bytes, 0, shape.floatData);
    // Floats takes a shape it may change and this one is const, so the order is spelled out again
    // and must match that list.
    const float floats[] = {shape.curpntX,     shape.curpntY,      shape.startPointX,
                            shape.startPointY, shape.startObjectX, shape.startObjectY};
    for (size_t i = 0; i < 6; ++i)
        PutFloat(bytes, 2 + 4 * i, floats[i]);
    const int32_t ints[] = {shape.boundRectLeft,   shape.boundRectTop, shape.boundRectRight,
                            shape.boundRectBottom, shape.horzPerc,     shape.vertPerc};
    for (size_t i = 0; i < 6; ++i)
        PutRecordLong(bytes, 26 + 4 * i, ints[i]);
    // The tables follow the header directly, whatever offsets the shape
    // came with.
    const auto dataOff = uint32_t(kShapeHeaderSize + instructionBytes);
    // The two offsets and two counts fill bytes 50 to 65 and are all the decoder has to find the
    // tables.
    PutRecordLong(bytes, 50, int32_t(kShapeHeaderSize));
    PutRecordLong(bytes, 54, int32_t(dataOff));
    PutRecordLong(bytes, 58, int32_t(shape.instructions.size()));
    PutRecordLong(bytes, 62, int32_t(shape.data.size()));
    for (size_t i = 0; i < shape.instructions.size(); ++i) {
        uint8_t* at = bytes + kShapeHeaderSize + kShapeInstructionSize * i;
        const ShapeInstruction& item = shape.instructions[i];
        PutRecordWord(at, 0, item.tag);
        at[2] = item.revNum;
        at[3] = item.numData;
        PutRecordWord(at, 4, item.dataOff);
        PutRecordWord(at, 6, item.flag);
    }
    for (size_t j = 0; j < shape.data.size(); ++j) {
        uint8_t* at = bytes + dataOff + kShapeDataSize * j;
        const ShapeDataItem& item = shape.data[j];
        PutFloat(at, 0, item.f);
        PutRecordLong(at, 4, item.l);
        at[8] = item.floatData ? 1 : 0;
    }
    return true;
}

// The converter has static storage: the pointer stays valid for the program's life and is not to
// be freed.
const RecordConverter* ShapeConverter()
{
    return &kShapeConverter;
}

}  // namespace notexio
