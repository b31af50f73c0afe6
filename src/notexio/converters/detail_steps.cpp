// The detail kinds with steps of their own: the generic text, the
// fretboard diagram with its continuation records, the frame holder whose
// frames cross through a low-heap array, the lyric baselines of the oldest
// hosts, and the measure graphic that later hosts make from its file.
#include "notexio/converters/detail_steps.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/plugin/host_forwarders.h"
#include "notexio/plugin/plugin_state.h"
#include "win32/low_heap.h"

namespace notexio {

namespace {

constexpr RecordFamily kFamily = RecordFamily::Detail;
// The text steps pass this tag straight to the host without choosing a kind or checking the class,
// so their callers must hand them an object that has the DetailString fields.
constexpr uint32_t kTextTag = RecordTag('d', 's', 'D', 'N');
constexpr uint32_t kFretboardTag = RecordTag('d', 't', 'f', 'b');

jfieldID Field(const char* javaClass, const char* name)
{
    return CachedField(javaClass, name);
}

// Stores one 16-bit word of the key, low byte first: 0x0103 at index 2 puts 0x03 in byte 4 and
// 0x01 in byte 5. The index runs from 0 to 2, for cmper1, cmper2 and inci.
void PutKeyWord(RecordKey& key, int32_t index, uint16_t value)
{
    key.bytes[size_t(2 * index)] = uint8_t(value & 0xFF);
    key.bytes[size_t(2 * index + 1)] = uint8_t(value >> 8);
}

// Only cmper1 and cmper2 of a key; the incident stays as the object has it.
void WriteStaffKeyToObject(JNIEnv* env, jobject object, const RecordKey& key)
{
    env->SetShortField(object, CachedField("Detail", "cmper1"), jshort(key.Word(0)));
    env->SetShortField(object, CachedField("Detail", "cmper2"), jshort(key.Word(1)));
}

// ---- The generic text ----

std::unique_ptr<char[]> TextBytes(JNIEnv* env, jobject object, size_t* length)
{
    // The length comes back without the terminator; callers add one byte for it when they pass the
    // text to the host.
    return GetJavaTextFieldBytes(env, object, Field("DetailString", "text"), Field("DetailString", "encoding"),
                                 length);
}

// A null text clears the field. The loader does this when the host gives no usable record, so that
// the text of an earlier load does not remain in the object.
void SetText(JNIEnv* env, jobject object, jstring text)
{
    env->SetObjectField(object, Field("DetailString", "text"), text);
}

// ---- Fretboard diagrams ----

struct FretboardArrays {
    // Two pairs of parallel arrays: an index into the first pair is one cell, into the second one
    // barre. Both arrays of a pair must have the same size, because the record functions below
    // test the size of the first and index the second with it.
    std::vector<jshort> cellLocation, cellFingItems, barreFret, barreStrings;
};

// The order must stay that of Members and of the counts in ReadFretboardArrays, since one index
// runs through all three.
const char* const kFretboardArrayNames[] = {"cellLocation", "cellFingItems", "barreFret", "barreStrings"};

std::array<std::vector<jshort>*, 4> Members(FretboardArrays& arrays)
{
    return {&arrays.cellLocation, &arrays.cellFingItems, &arrays.barreFret, &arrays.barreStrings};
}

// The first `count` elements of each array; false for a null array or one
// shorter than its count (that exception stays pending).
bool ReadFretboardArrays(JNIEnv* env, jobject object, uint16_t cells, uint16_t barres, FretboardArrays& arrays)
{
    const std::array<uint16_t, 4> counts{cells, cells, barres, barres};
    const auto members = Members(arrays);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i]->assign(counts[i], 0);
        // With a count of zero the Java field is not looked at, so a null array is accepted there.
        // A diagram without barres may leave both barre arrays null.
        if (counts[i] == 0)
            continue;
        jobject array = env->GetObjectField(object, Field("Fretboard", kFretboardArrayNames[i]));
        if (!array)
            return false;
        // Only the counted part is copied; the surplus of a longer array is ignored. A shorter one
        // makes JNI throw, which the check after the release of the reference turns into false.
        env->GetShortArrayRegion(static_cast<jshortArray>(array), 0, counts[i], members[i]->data());
        env->DeleteLocalRef(array);
        if (env->ExceptionCheck())
            return false;
    }
    return true;
}

// Continuation record `index` (from 1): the cells two to a record, then
// the barres two to a record; a slot without an item stays zero.
std::array<uint8_t, kFretboardRecord> ContinuationRecord(const FretboardArrays& arrays, int32_t index)
{
    std::array<uint8_t, kFretboardRecord> record{};
    // The sum rounds up, so an odd cell count still gets a record for its last cell. With 3 cells
    // and 1 barre there are 2 cell records: index 1 carries cells 0 and 1, index 2 carries cell 2
    // and an empty slot, and index 3 starts the barres at element 0, as 2 * (3 - 1 - 2).
    const int32_t cellRecords = (int32_t(arrays.cellLocation.size()) + 1) / 2;
    const bool cell = index <= cellRecords;
    const std::vector<jshort>& first = cell ? arrays.cellLocation : arrays.barreFret;
    const std::vector<jshort>& second = cell ? arrays.cellFingItems : arrays.barreStrings;
    const size_t start = size_t(2 * (cell ? index - 1 : index - 1 - cellRecords));
    for (size_t slot = 0; slot < 2; ++slot) {
        if (start + slot >= first.size())
            break;
        // A slot is two words, one from each array of the pair. The two slots fill bytes 0 to 7
        // and the last two bytes of the record stay zero.
        PutRecordWord(record.data(), 4 * slot, first[start + slot]);
        PutRecordWord(record.data(), 4 * slot + 2, second[start + slot]);
    }
    return record;
}

// Continuation record `index` (from 1) into the next cells or, past the
// cell records, the next barres. The empty second slot of the last cell
// record stays a cell slot: it must not shift the barres by one.
void TakeContinuationRecord(const std::array<uint8_t, kFretboardRecord>& record, int32_t index,
                            FretboardArrays& arrays, size_t& cellsTaken, size_t& barresTaken)
{
    // The split between cells and barres is worked out from the size of the cell array, so the
    // caller must size the arrays from the head's counts before the first call. It must match the
    // split in ContinuationRecord, or saved diagrams would load with cells and barres mixed.
    const int32_t cellRecords = (int32_t(arrays.cellLocation.size()) + 1) / 2;
    const bool cell = index <= cellRecords;
    std::vector<jshort>& first = cell ? arrays.cellLocation : arrays.barreFret;
    std::vector<jshort>& second = cell ? arrays.cellFingItems : arrays.barreStrings;
    size_t& taken = cell ? cellsTaken : barresTaken;
    // The counters live in the caller and carry on from record to record, so records must come in
    // rising index order. With 3 cells, record 2 stops after one slot because the array is full,
    // and record 3 begins with barre 0.
    for (size_t slot = 0; slot < 2 && taken < first.size(); ++slot, ++taken) {
        first[taken] = RecordWordAt(record.data(), 4 * slot);
        second[taken] = RecordWordAt(record.data(), 4 * slot + 2);
    }
}

// Four new arrays in place of the object's.
bool SetFretboardArrays(JNIEnv* env, jobject object, FretboardArrays& arrays)
{
    const auto members = Members(arrays);
    for (size_t i = 0; i < members.size(); ++i) {
        // An empty list still yields a zero-length Java array, so after a successful load none of
        // the four fields is null.
        const jsize count = jsize(members[i]->size());
        jshortArray array = env->NewShortArray(count);
        if (!array)
            return false;
        if (count > 0)
            env->SetShortArrayRegion(array, 0, count, members[i]->data());
        env->SetObjectField(object, Field("Fretboard", kFretboardArrayNames[i]), array);
        env->DeleteLocalRef(array);
        if (env->ExceptionCheck())
            return false;
    }
    return true;
}

// ---- Frame holders ----

// The frame array of one call, released on every path.
struct FrameArray {
    // The block takes two bytes a frame: 2 layers still get 8 bytes, 64 layers get 128. The
    // allocation can fail, so callers test the block before use; count keeps the number asked for,
    // not the enlarged one.
    explicit FrameArray(int32_t frames)
        : count(frames),
          // The host writes at most four frames: the block never holds fewer.
          block(static_cast<int16_t*>(LowHeapAlloc(SIZE_T(2 * std::max(frames, 4)))))
    {
    }
    ~FrameArray() { LowHeapFree(block); }
    // The object owns its block; a copy would release the same block a second time.
    FrameArray(const FrameArray&) = delete;
    FrameArray& operator=(const FrameArray&) = delete;

    int32_t count;
    int16_t* block;
};

int32_t HostLayerCount()
{
    // The clamp bounds both the allocation and the number of elements copied to or from the Java
    // array: an answer of -1 becomes 0 and one of 100 becomes 64.
    return std::clamp<int32_t>(SX_GetMaxLayers(), 0, kMostFrameLayers);
}

// ---- Lyric baselines of the oldest layout ----

uint32_t OldestLyricTag(uint32_t objectTag, int16_t inci)
{
    // The incident counts from zero and the tags from one past the object's tag: incident 0 gives
    // objectTag + 1, incident 2 gives objectTag + 3. Create, load, save and delete all go through
    // here, so that they reach the same record.
    return uint32_t(int64_t(objectTag) + inci + 1);
}

RecordKey WithoutIncident(RecordKey key)
{
    // The key is a copy, so the caller's own key keeps its incident. In the oldest layout the tag
    // already tells the lyric, and the record itself is kept under incident 0.
    PutKeyWord(key, 2, 0);
    return key;
}

}  // namespace

bool CreateDetailText(JNIEnv* env, jobject object, const RecordKey& key)
{
    size_t length = 0;
    std::unique_ptr<char[]> bytes = TextBytes(env, object, &length);
    // The bound leaves room for the terminator: 1048575 characters make a record of 1048576 bytes,
    // the largest that LoadDetailText accepts. One more is refused here, so no text is written
    // that could not be read back.
    if (!bytes || length >= kLargestDetailText)
        return false;
    // The host gets a pointer to this copy of the key, and the copy goes into the object once the
    // record exists. A refused create leaves the object's key as it was.
    RecordKey made = key;
    if (SX_CreateEData(kTextTag, made.data(), bytes.get(), uint32_t(length + 1), kCurrentLayout) == 0)
        return false;
    WriteKeyToObject(env, object, kFamily, made);
    return true;
}

bool LoadDetailText(JNIEnv* env, jobject object, RecordKey key, int32_t direction)
{
    if (direction != kLoadByKey)
        return false;
    uint32_t size = 0;
    // The first call has no buffer and asks for the size alone. The limit is tested before
    // anything is allocated from that number.
    if (SX_LoadEData(kTextTag, key.data(), nullptr, &size, kCurrentLayout) == 0 || size > kLargestDetailText) {
        SetText(env, object, nullptr);
        return false;
    }
    // The host's size is trusted only so far: the buffer is zeroed and one
    // byte longer, so the text always ends inside it.
    std::vector<char> bytes(size_t(std::max<uint32_t>(size, 1)) + 1, '\0');
    // The host gets a separate variable, so the size the buffer was made from does not change. A
    // size of 5 makes a buffer of 6 bytes, and a size of 0 one of 2.
    uint32_t loaded = size;
    if (SX_LoadEData(kTextTag, key.data(), bytes.data(), &loaded, kCurrentLayout) == 0) {
        SetText(env, object, nullptr);
        return false;
    }
    bytes.back() = '\0';
    // The bytes are decoded by the encoding the object holds at this moment, so Java must set that
    // field before the load.
    auto encoding = static_cast<jstring>(env->GetObjectField(object, Field("DetailString", "encoding")));
    jstring text = NewJavaStringWithEncoding(env, bytes.data(), encoding);
    if (encoding)
        env->DeleteLocalRef(encoding);
    if (!text)
        return false;
    SetText(env, object, text);
    env->DeleteLocalRef(text);
    WriteKeyToObject(env, object, kFamily, key);
    return true;
}

bool SaveDetailText(JNIEnv* env, jobject object)
{
    size_t length = 0;
    std::unique_ptr<char[]> bytes = TextBytes(env, object, &length);
    if (!bytes || length >= kLargestDetailText)
        return false;
    // No key is passed: the record to replace is told by the object alone.
    return SaveRecord(env, object, kFamily, kTextTag, bytes.get(), uint32_t(length + 1), kCurrentLayout);
}

bool WriteFretboard(JNIEnv* env, jobject object, RecordKey key, bool create)
{
    const ChosenDetail chosen = ChooseDetail(env, object, kFretboardTag);
    // The buffer has just ten bytes, so the rows of the fretboard layout must stay within them.
    std::array<uint8_t, kFretboardRecord> head{};
    if (!chosen.kind || !FillDetailRecord(env, object, *chosen.kind, *chosen.layout, head.data()))
        return false;
    // The counts come from the head just filled and are read as unsigned, so 40000 stays 40000
    // instead of turning negative. They alone decide how many array elements and continuation
    // records follow.
    const auto cells = uint16_t(RecordWordAt(head.data(), 6));
    const auto barres = uint16_t(RecordWordAt(head.data(), 8));
    const int32_t records = FretboardContinuationRecords(cells, barres, int16_t(key.Word(2)));
    FretboardArrays arrays;
    // Everything needed from Java is read before the first call that writes to the host, so a null
    // or short array fails with no record written.
    if (records < 0 || !ReadFretboardArrays(env, object, cells, barres, arrays))
        return false;
    int16_t answer = create ? SX_CreateEData(kFretboardTag, key.data(), head.data(), kFretboardRecord, kCurrentLayout)
                            : SX_SaveEData(kFretboardTag, key.data(), head.data(), kFretboardRecord, kCurrentLayout);
    if (create)
        WriteKeyToObject(env, object, kFamily, key);
    const RecordKey headKey = key;
    for (int32_t i = 1; i <= records; ++i) {
        RecordKey at = headKey;
        PutKeyWord(at, 2, uint16_t(i));
        std::array<uint8_t, kFretboardRecord> record = ContinuationRecord(arrays, i);
        answer = create ? SX_CreateEData(kFretboardTag, at.data(), record.data(), kFretboardRecord, kCurrentLayout)
                        : SX_SaveEData(kFretboardTag, at.data(), record.data(), kFretboardRecord, kCurrentLayout);
        if (answer == 0)
            return false;
    }
    return answer != 0;
}

bool LoadFretboard(JNIEnv* env, jobject object, RecordKey key, int32_t direction)
{
    // The continuation records share the head's tag, so a neighbouring record need not be a head;
    // stepping is refused and only a load by key is served.
    if (direction != kLoadByKey)
        return false;
    const ChosenDetail chosen = ChooseDetail(env, object, kFretboardTag);
    if (!chosen.kind)
        return false;
    std::array<uint8_t, kFretboardRecord> head{};
    uint32_t size = kFretboardRecord;
    if (SX_LoadEData(kFretboardTag, key.data(), head.data(), &size, kCurrentLayout) == 0)
        return false;
    const auto cells = uint16_t(RecordWordAt(head.data(), 6));
    const auto barres = uint16_t(RecordWordAt(head.data(), 8));
    const int32_t records = FretboardContinuationRecords(cells, barres, int16_t(key.Word(2)));
    // The counts are tested before the object is touched and before the arrays are sized from
    // them.
    if (records < 0)
        return false;
    if (!TakeDetailRecord(env, object, *chosen.kind, *chosen.layout, head.data()))
        return false;
    FretboardArrays arrays;
    arrays.cellLocation.assign(cells, 0);
    arrays.cellFingItems.assign(cells, 0);
    arrays.barreFret.assign(barres, 0);
    arrays.barreStrings.assign(barres, 0);
    size_t cellsTaken = 0;
    size_t barresTaken = 0;
    for (int32_t i = 1; i <= records; ++i) {
        RecordKey at = key;
        PutKeyWord(at, 2, uint16_t(i));
        std::array<uint8_t, kFretboardRecord> record{};
        // Set anew for each record, since the host receives a pointer to it and may change it.
        uint32_t recordSize = kFretboardRecord;
        if (SX_LoadEData(kFretboardTag, at.data(), record.data(), &recordSize, kCurrentLayout) == 0)
            return false;
        TakeContinuationRecord(record, i, arrays, cellsTaken, barresTaken);
    }
    // The Java arrays are replaced only when all continuation records have been read; a missing
    // one returns earlier and leaves the object's old arrays in place.
    if (!SetFretboardArrays(env, object, arrays))
        return false;
    WriteStaffKeyToObject(env, object, key);
    env->SetShortField(object, CachedField("Detail", "inci"), 0);
    return true;
}

bool WriteFrameHolder(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key, bool create)
{
    std::array<uint8_t, kLargestDetailRecord> record{};
    if (!FillDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    // The block must outlive the host call, because the record carries its address and not the
    // frames. As a local it is released when the function returns, after the host has answered.
    FrameArray frames(HostLayerCount());
    if (!frames.block)
        return false;
    jobject array = env->GetObjectField(object, Field("Gfhold", "frames"));
    if (!array)
        return false;
    // The Java array needs at least as many elements as the host has layers; a shorter one raises
    // an exception and nothing is sent to the host.
    if (frames.count > 0)
        env->GetShortArrayRegion(static_cast<jshortArray>(array), 0, frames.count, frames.block);
    env->DeleteLocalRef(array);
    if (env->ExceptionCheck())
        return false;
    // The record has four bytes for the address, at offset 6, which is why the frames lie in the
    // low heap: an ordinary 64-bit pointer would be cut off. It is put in after the rows are
    // filled, so that they cannot overwrite it.
    PutRecordLong(record.data(), 6, int32_t(LowHeapAddress(frames.block)));
    if (create)
        return CreateRecord(env, object, kFamily, chosen.tag, key, record.data(), chosen.layout->size,
                            chosen.layout->version);
    return SX_SaveEData(chosen.tag, key.data(), record.data(), chosen.layout->size, chosen.layout->version) != 0;
}

bool LoadFrameHolder(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key, int32_t direction)
{
    FrameArray frames(HostLayerCount());
    if (!frames.block)
        return false;
    std::array<uint8_t, kLargestDetailRecord> record{};
    // The address goes in before the load, since the host finds through it the place to write the
    // frames.
    PutRecordLong(record.data(), 6, int32_t(LowHeapAddress(frames.block)));
    if (!LoadRecordBuffer(chosen.tag, key, direction, record.data(), chosen.layout->size, chosen.layout->version))
        return false;
    if (!TakeDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    jobject array = env->GetObjectField(object, Field("Gfhold", "frames"));
    if (!array)
        return false;
    // The frames go into the array the object already holds; none is made here. Just count
    // elements are copied, so with 2 layers the other two places of the block do not reach Java.
    if (frames.count > 0)
        env->SetShortArrayRegion(static_cast<jshortArray>(array), 0, frames.count, frames.block);
    env->DeleteLocalRef(array);
    if (env->ExceptionCheck())
        return false;
    WriteKeyToObject(env, object, kFamily, key);
    return true;
}

bool CreateOldestLyricBaseline(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key)
{
    std::array<uint8_t, kLargestDetailRecord> record{};
    if (!FillDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    // The tag must be taken from the key while it still has its incident; the copy made next has
    // lost it.
    const uint32_t tag = OldestLyricTag(chosen.tag, int16_t(key.Word(2)));
    RecordKey made = WithoutIncident(key);
    const bool answer =
        SX_CreateEData(tag, made.data(), record.data(), chosen.layout->size, chosen.layout->version) != 0;
    // Writing the whole key would put the cleared incident over the object's own, from which a
    // later save or delete works out the tag.
    WriteStaffKeyToObject(env, object, made);
    return answer;
}

bool LoadOldestLyricBaseline(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key,
                             int32_t direction)
{
    const auto inci = int16_t(key.Word(2));
    const uint32_t tag = OldestLyricTag(chosen.tag, inci);
    RecordKey found = WithoutIncident(key);
    std::array<uint8_t, kLargestDetailRecord> record{};
    // The tag stays fixed during the call, so a load with a direction moves among the records of
    // this one lyric.
    if (!LoadRecordBuffer(tag, found, direction, record.data(), chosen.layout->size, chosen.layout->version))
        return false;
    if (!TakeDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    // The number Java sees counts from one, like the tags: incident 0 is lyric 1.
    env->SetShortField(object, Field("LyricBaseline", "lyricNumber"), jshort(inci + 1));
    WriteStaffKeyToObject(env, object, found);
    return true;
}

bool SaveOldestLyricBaseline(JNIEnv* env, jobject object, const ChosenDetail& chosen)
{
    std::array<uint8_t, kLargestDetailRecord> record{};
    if (!FillDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    // The incident is read from the object, so it must still be the one the baseline was created
    // with; another value would address another lyric's record.
    const RecordKey own = KeyFromObject(env, object, kFamily);
    const uint32_t tag = OldestLyricTag(chosen.tag, int16_t(own.Word(2)));
    RecordKey key = WithoutIncident(own);
    return SX_SaveEData(tag, key.data(), record.data(), chosen.layout->size, chosen.layout->version) != 0;
}

bool DeleteOldestLyricBaseline(JNIEnv* env, jobject object, uint32_t objectTag)
{
    const RecordKey own = KeyFromObject(env, object, kFamily);
    RecordKey key = WithoutIncident(own);
    // There is no chosen layout here, so the layout word is a constant and the tag is built from
    // the one the caller passes.
    return SX_DeleteEData(OldestLyricTag(objectTag, int16_t(own.Word(2))), key.data(), 0x0A000000) != 0;
}

bool LaterGraphicHost()
{
    return HostFromYear(2009);
}

bool CreateGraphicFromFile(JNIEnv* env, jobject object, const ChosenDetail& chosen, RecordKey key)
{
    const uint32_t version = ObjectVersion(env, object, kFamily);
    // Objects with an older layout word are turned away before any field is read.
    if (version < 0x0E000000)
        return false;
    std::array<uint8_t, kLargestDetailRecord> record{};
    if (!FillDetailRecord(env, object, *chosen.kind, *chosen.layout, record.data()))
        return false;
    const uint32_t tag = ObjectTag(env, object, kFamily);
    // Widened through the unsigned 16-bit type, so that a negative Java short is not
    // sign-extended: -1 arrives as 65535.
    const auto fileType = uint32_t(uint16_t(env->GetShortField(object, Field("MeasGraphic", "fileType"))));
    HostPath path{};
    auto filePath = static_cast<jstring>(env->GetObjectField(object, Field("MeasGraphic", "filePath")));
    const bool copied = CopyJavaStringToPath(filePath, path.data(), env);
    // Released before the result is tested, so the failing path does not keep the reference.
    if (filePath)
        env->DeleteLocalRef(filePath);
    if (!copied || env->ExceptionCheck())
        return false;
    // The host gets one of two layout words: an object at 0x0F000000 or above uses the current
    // one, and one between the two bounds, such as 0x0E500000, is sent as 0x0E000000. The tag is
    // the object's own, not the one of the chosen layout.
    const bool made = SX_CreateGraphic(path.data(), fileType, tag, key.data(), record.data(),
                                       version >= 0x0F000000 ? kCurrentLayout : 0x0E000000) != 0;
    WriteKeyToObject(env, object, kFamily, key);
    return made;
}

}  // namespace notexio
