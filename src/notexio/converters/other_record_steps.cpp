/*
 * Moves seven kinds of host record to and from their Java objects where a plain copy of field rows
 * falls short. Each kind's functions meet in a RecordConverter at the end of the file, and a null
 * slot there leaves that operation to the table. A write gathers the object's values into a local
 * buffer, adds or stores what the rows cannot carry, and calls the host. A load finds its record
 * by direction, fills the object and puts the key the host reached into it. Nothing is kept
 * between calls: what lasts is in the object or the host.
 */
#include "notexio/converters/other_record_steps.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "notexio/converters/other_record_layouts.h"
#include "notexio/jvm/class_cache.h"
#include "notexio/jvm/java_strings.h"
#include "notexio/natives/host_service_natives.h"
#include "notexio/plugin/host_forwarders.h"
#include "notexio/plugin/plugin_state.h"

namespace notexio {

namespace {

constexpr RecordFamily kFamily = RecordFamily::Other;

// FindOtherKindSpec answers null for a kind it does not know and the result is dereferenced
// unchecked, so a kind must be in the table before its steps call this.
const OtherKindSpec& KindOf(uint32_t tag)
{
    // Only tags of the steps' own kinds reach here, all of them in the
    // table.
    return *FindOtherKindSpec(tag);
}

// Keeps the key's first word and replaces the second: (5, 3) with incident 0 gives (5, 0). The
// given key is left alone, so a loop can derive the key of each record from the same base.
RecordKey WithIncident(const RecordKey& key, uint16_t inci)
{
    return RecordKey::Other(int16_t(key.Word(0)), int16_t(inci));
}

// Sets a String field to a text of the given bytes; false when the string
// could not be made.
bool SetTextField(JNIEnv* env, jobject object, jfieldID field, jstring text)
{
    // The field keeps its former value in this case.
    if (!text)
        return false;
    env->SetObjectField(object, field, text);
    // The field now holds its own reference. The caller hands its local one over and must not use
    // it after this call.
    env->DeleteLocalRef(text);
    return true;
}

// ---- Measure-number regions of the oldest hosts ----

constexpr uint32_t kSplitRegionsFrom = 0x06000000;
// Eight records of 12 bytes form one 96-byte image, with record i at bytes 12*i to 12*i+11. The
// rows address that image as if it were a single record.
constexpr uint16_t kSplitRecords = 8;

// Incidences 2 to 4 hold nothing a load needs.
constexpr uint16_t kSplitRecordsRead[] = {1, 5, 6, 7};

using SplitRegion = std::array<uint8_t, kSplitRegionRecord * kSplitRecords>;

// Layout word 0 is the lowest there is, so the selection lands on the oldest layout, whose rows
// span the joined image.
std::span<const FieldRow> SplitRows()
{
    return SelectOtherLayout(KindOf(kMeasNumberRegionTag), 0).rows;
}

// The object's own layout word decides, and all four region operations ask here, so one object
// takes the same route in each. 0x05000005 goes to the eight records; 0x06000000 already goes to
// the table.
bool SplitLayout(JNIEnv* env, jobject object)
{
    return ObjectVersion(env, object, kFamily) < kSplitRegionsFrom;
}

// Writes incidents 0 to 7 in order and stops at the first one the host refuses; those written
// before it stay. The key is a copy because a create replaces it on the way.
bool WriteSplitRegion(JNIEnv* env, jobject object, RecordKey key, bool create)
{
    // A region is named by its incident 0. Another second word would point into the middle of one,
    // so it is refused before the host is called.
    if (key.Word(1) != 0)
        return false;
    SplitRegion region{};
    if (!FillRecordFromObject(env, object, "MeasNumberRegion", SplitRows(), region.data()))
        return false;
    for (uint16_t inci = 0; inci < kSplitRecords; ++inci) {
        RecordKey at = inci == 0 ? key : WithIncident(key, inci);
        uint8_t* record = region.data() + kSplitRegionRecord * inci;
        const bool written =
            create ? SX_CreateEData(kSplitRegionTag, at.data(), record, kSplitRegionRecord, kSplitRegionLayout) != 0
                   : SX_SaveEData(kSplitRegionTag, at.data(), record, kSplitRegionRecord, kSplitRegionLayout) != 0;
        // The key the host left after the first create is put into the object and becomes the base
        // for incidents 1 to 7, so all eight share one number. It is stored before the result is
        // looked at, hence also after a refusal.
        if (inci == 0 && create) {
            WriteKeyToObject(env, object, kFamily, at);
            key = at;
        }
        if (!written)
            return false;
    }
    return true;
}

// Settles the region's number first, then gathers the records in a zeroed image. No field is set
// until the needed records are in, so a missing one leaves the object as it was.
bool LoadSplitRegion(JNIEnv* env, jobject object, RecordKey key, int32_t direction)
{
    if (key.Word(1) != 0)
        return false;
    std::array<uint8_t, kSplitRegionRecord> scratch{};
    if (direction == kLoadNext) {
        // Searching on from incident 7, the last of this region, skips the region's own records.
        // From number 4 the search starts at (4, 7) and may reach (5, 0); an answer at another
        // incident is not the start of a region and is refused.
        key = WithIncident(key, kSplitRecords - 1);
        if (SX_NextEData(kSplitRegionTag, key.data(), scratch.data(), kSplitRegionRecord, kSplitRegionLayout) == 0 ||
            key.Word(1) != 0)
            return false;
    } else if (direction == kLoadPrevious) {
        // Going back from incident 0 leaves the current region and lands on a record of an earlier
        // one, normally its last. The incident is then reset to 0 to name that region's start.
        if (SX_PreviousEData(kSplitRegionTag, key.data(), scratch.data(), kSplitRegionRecord, kSplitRegionLayout) ==
            0)
            return false;
        key = WithIncident(key, 0);
    } else if (direction != kLoadByKey) {
        return false;
    }
    SplitRegion region{};
    uint32_t size = kSplitRegionRecord;
    // Needed after a search too: the searches read into a scratch buffer, and a load by key has
    // not yet shown that the region exists.
    if (SX_LoadEData(kSplitRegionTag, key.data(), region.data(), &size, kSplitRegionLayout) == 0)
        return false;
    for (uint16_t inci : kSplitRecordsRead) {
        RecordKey at = WithIncident(key, inci);
        // The size goes to the host by pointer and may come back changed, so it is set again
        // before each call.
        size = kSplitRegionRecord;
        if (SX_LoadEData(kSplitRegionTag, at.data(), region.data() + kSplitRegionRecord * inci, &size,
                         kSplitRegionLayout) == 0)
            return false;
    }
    if (!FillObjectFromRecord(env, object, "MeasNumberRegion", SplitRows(), region.data()))
        return false;
    // Both texts are set to empty strings instead of being taken from the image, so a reused
    // object does not keep those of the region it held before.
    for (const char* text : {"prefix", "suffix"}) {
        if (!SetTextField(env, object, CachedField("MeasNumberRegion", text), NewJavaString(env, "")))
            return false;
    }
    WriteKeyToObject(env, object, kFamily, WithIncident(key, 0));
    return true;
}

bool CreateRegion(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key)
{
    if (!SplitLayout(env, object))
        return TableCreate(env, object, tag, key);
    return WriteSplitRegion(env, object, key, true);
}

bool LoadRegion(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key, int32_t direction)
{
    if (!SplitLayout(env, object))
        return TableLoad(env, object, tag, key, direction);
    return LoadSplitRegion(env, object, key, direction);
}

bool SaveRegion(JNIEnv* env, jobject object, uint32_t tag)
{
    if (!SplitLayout(env, object))
        return TableSave(env, object, tag);
    // A save is given no key, so the object's own is used; WriteSplitRegion refuses it unless its
    // incident is 0.
    return WriteSplitRegion(env, object, KeyFromObject(env, object, kFamily), false);
}

bool RemoveRegion(JNIEnv* env, jobject object, uint32_t tag)
{
    if (!SplitLayout(env, object))
        return TableRemove(env, object, tag);
    const RecordKey own = KeyFromObject(env, object, kFamily);
    // Counting down keeps the incidents still to be deleted at their places even if the host
    // closes the gap behind a deleted one. The counter is signed so that the loop can end below 0.
    for (int inci = kSplitRecords - 1; inci >= 0; --inci) {
        RecordKey at = WithIncident(own, uint16_t(inci));
        if (SX_DeleteEData(kSplitRegionTag, at.data(), kSplitRegionLayout) == 0)
            return false;
    }
    return true;
}

// ---- Text strings ----

jfieldID StringField(const char* name)
{
    return CachedField("OtherString", name);
}

// Null marks that no text could be loaded, as distinct from the empty string that an empty record
// gives.
void ClearText(JNIEnv* env, jobject object)
{
    env->SetObjectField(object, StringField("text"), nullptr);
}

// The record is the encoded text with its terminator, so its size follows from the text: five
// single-byte characters make a record of 6 bytes.
bool WriteOtherString(JNIEnv* env, jobject object, uint32_t tag, RecordKey key, bool create)
{
    size_t length = 0;
    std::unique_ptr<char[]> bytes = GetJavaTextFieldBytes(env, object, StringField("text"), StringField("encoding"),
                                                          &length);
    // The terminator counts towards the limit. A text of 1048575 bytes makes a record of exactly
    // 1048576, which LoadSizedRecord still accepts; one byte more is refused here.
    if (!bytes || length >= kLargestOtherText)
        return false;
    const auto size = uint32_t(length + 1);
    if (!create)
        return SX_SaveEData(tag, key.data(), bytes.get(), size, kCurrentLayout) != 0;
    if (SX_CreateEData(tag, key.data(), bytes.get(), size, kCurrentLayout) == 0)
        return false;
    // Reached only after a successful create, with the key as the host left it.
    WriteKeyToObject(env, object, kFamily, key);
    return true;
}

bool CreateOtherString(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key)
{
    return WriteOtherString(env, object, tag, key, true);
}

bool SaveOtherString(JNIEnv* env, jobject object, uint32_t tag)
{
    return WriteOtherString(env, object, tag, KeyFromObject(env, object, kFamily), false);
}

// The bytes of a record whose size the host reports first; empty when the
// host has none or claims more than any text holds. The buffer is zeroed
// and one byte longer, so the text always ends inside it.
bool LoadSizedRecord(uint32_t tag, RecordKey& key, std::vector<char>& bytes)
{
    uint32_t size = 0;
    // The null buffer asks for the size alone. The limit is tested before the allocation below, so
    // a huge claim costs no memory.
    if (SX_LoadEData(tag, key.data(), nullptr, &size, kCurrentLayout) == 0 || size > kLargestOtherText)
        return false;
    bytes.assign(size_t(size) + 1, '\0');
    // A separate copy, so that the host's second answer cannot change the size the buffer was made
    // for.
    uint32_t loaded = size;
    if (SX_LoadEData(tag, key.data(), bytes.data(), &loaded, kCurrentLayout) == 0)
        return false;
    bytes.back() = '\0';
    return true;
}

bool LoadOtherString(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& given, int32_t direction)
{
    RecordKey key = given;
    if (direction == kLoadNext || direction == kLoadPrevious) {
        // A null buffer of size 0 makes the search move the key only. The text is read afterwards
        // under the key reached, once its size is known.
        const int16_t moved = direction == kLoadNext ? SX_NextEData(tag, key.data(), nullptr, 0, kCurrentLayout)
                                                     : SX_PreviousEData(tag, key.data(), nullptr, 0, kCurrentLayout);
        if (moved == 0)
            return false;
    } else if (direction != kLoadByKey) {
        return false;
    }
    std::vector<char> bytes;
    if (!LoadSizedRecord(tag, key, bytes)) {
        // The former text would otherwise pass for this record's. A search that finds nothing has
        // returned earlier and leaves the text alone.
        ClearText(env, object);
        return false;
    }
    // The object's encoding must be set before the load: it decides how the bytes are read, and
    // the load does not change it.
    auto encoding = static_cast<jstring>(env->GetObjectField(object, StringField("encoding")));
    jstring text = NewJavaStringWithEncoding(env, bytes.data(), encoding);
    if (encoding)
        env->DeleteLocalRef(encoding);
    if (!SetTextField(env, object, StringField("text"), text))
        return false;
    WriteKeyToObject(env, object, kFamily, key);
    return true;
}

// ---- Instrument definitions ----

bool LoadInstDefinition(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& given, int32_t direction)
{
    // The table sets the fields and the key first, because the map's number is then read back from
    // the object. The key is therefore already in place should one of the two texts fail below.
    const OtherKindSpec& kind = KindOf(tag);
    const OtherLayout& layout = SelectOtherLayout(kind, ObjectVersion(env, object, kFamily));
    RecordKey key = given;
    if (!LoadTableRecord(env, object, kind, layout, tag, key, direction))
        return false;
    HostPath path{};
    std::array<char, kPercMapNameCapacity> name{};
    const auto map = uint16_t(env->GetShortField(object, CachedField("InstDefinition", "percMapRefID")));
    // The host is asked only under the current layout and for a number other than 0. A refusal
    // counts as having no map: both texts become empty and the load can still succeed.
    const bool known =
        layout.version == kCurrentLayout && map != 0 && SX_GetPercMapRefData(map, path.data(), name.data()) != 0;
    if (!known) {
        // The host may have written into the buffers before it refused, so both are ended at their
        // first byte.
        path[0] = '\0';
        name[0] = '\0';
    }
    // Ends the name inside the buffer even when the host filled it completely.
    name.back() = '\0';
    // The map's name is in the host's 8-bit encoding like its path, so
    // both cross through the same conversion.
    return SetTextField(env, object, CachedField("InstDefinition", "percMapRefXmlFile"),
                        NewJavaStringFromPath(env, path)) &&
           SetTextField(env, object, CachedField("InstDefinition", "percMapRefMapName"),
                        NewJavaString(env, name.data()));
}

// ---- Fretted instruments ----

constexpr uint32_t kFretInstrumentLayout = 0x09000000;
// The word at this offset picks both the record's tag and the number of tuning words that count.
constexpr uint16_t kStringsAt = 6;
// 24 words of 2 bytes from offset 60 end at 108, the size of the record.
constexpr uint16_t kTuningAt = 60;
// The rows a load sets before the tuning: the five words and the name.
constexpr size_t kFretInstrumentHeadRows = 6;

// The tag passed in only finds the kind's rows. The tag used with the host comes from the string
// count, so the record has to be filled before it can be chosen: 6 strings give the first tag, 7
// the second.
bool WriteFretInstrument(JNIEnv* env, jobject object, uint32_t tag, RecordKey key, bool create)
{
    const OtherLayout& layout = KindOf(tag).layouts.front();
    std::array<uint8_t, kFretInstrumentRecord> record{};
    if (!FillRecordFromObject(env, object, "FretInstrument", layout.rows, record.data()))
        return false;
    const uint32_t stored = FretInstrumentTag(RecordWordAt(record.data(), kStringsAt));
    if (create)
        return CreateRecord(env, object, kFamily, stored, key, record.data(), kFretInstrumentRecord,
                            kFretInstrumentLayout);
    return SX_SaveEData(stored, key.data(), record.data(), kFretInstrumentRecord, kFretInstrumentLayout) != 0;
}

bool CreateFretInstrument(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key)
{
    return WriteFretInstrument(env, object, tag, key, true);
}

bool SaveFretInstrument(JNIEnv* env, jobject object, uint32_t tag)
{
    return WriteFretInstrument(env, object, tag, KeyFromObject(env, object, kFamily), false);
}

// The search runs under the first tag whatever the number of strings. The record found there
// supplies the key, the head fields and the count that tells whether a second record must be read.
bool LoadFretInstrument(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& given, int32_t direction)
{
    const OtherLayout& layout = KindOf(tag).layouts.front();
    std::array<uint8_t, kFretInstrumentRecord> record{};
    RecordKey key = given;
    if (!LoadRecordBuffer(kFretInstrumentTag, key, direction, record.data(), kFretInstrumentRecord,
                          kFretInstrumentLayout))
        return false;
    // Done before a second record can replace the buffer, so these fields come from the first
    // tag's record. The tuning row is left out because its words may lie in the other one.
    if (!FillObjectFromRecord(env, object, "FretInstrument", layout.rows.first(kFretInstrumentHeadRows),
                              record.data()))
        return false;
    const int16_t strings = RecordWordAt(record.data(), kStringsAt);
    if (strings >= 7) {
        // More strings than the first tag holds: the instrument is the
        // record under the tag of its count.
        uint32_t size = kFretInstrumentRecord;
        // Reads over the same buffer, so the tuning below takes its words and its string count
        // from this record.
        if (SX_LoadEData(FretInstrumentTag(strings), key.data(), record.data(), &size, kFretInstrumentLayout) == 0)
            return false;
    }
    std::array<jshort, kTuningWords> tuning = FretTuningOfRecord(record);
    auto array = static_cast<jshortArray>(env->GetObjectField(object, CachedField("FretInstrument", "stringTuning")));
    if (!array)
        return false;
    // The array already in the object is filled in place, so it needs at least 24 elements.
    // Elements beyond those keep their values, and strings past the count get 0.
    const bool held = env->GetArrayLength(array) >= kTuningWords;
    if (held)
        env->SetShortArrayRegion(array, 0, kTuningWords, tuning.data());
    env->DeleteLocalRef(array);
    if (!held || env->ExceptionCheck())
        return false;
    WriteKeyToObject(env, object, kFamily, key);
    return true;
}

// ---- Fonts ----

constexpr int32_t kFontNameField = 256;
constexpr uint16_t kFontNameRecord = 12;
// Three pieces of 12 bytes at incidents 1 to 3 carry the first 36 bytes of the name. A longer name
// is cut there, without a terminator.
constexpr uint16_t kFontNamePieces = 3;

// Writes the fixed fields at incident 0 and the name's pieces after it. The name is converted
// before the first host call, so a failed conversion stores nothing.
bool WriteFontInfo(JNIEnv* env, jobject object, uint32_t tag, RecordKey key, bool create)
{
    const OtherLayout& layout = KindOf(tag).layouts.front();
    // Every font's records start at incident 0, whatever the key says.
    key = WithIncident(key, 0);
    std::array<uint8_t, kFontNameRecord> head{};
    if (!FillRecordFromObject(env, object, "FontInfo", layout.rows, head.data()))
        return false;
    std::array<char, kFontNameField> name{};
    auto text = static_cast<jstring>(env->GetObjectField(object, CachedField("FontInfo", "fontName")));
    auto encoding = static_cast<jstring>(env->GetObjectField(object, CachedField("FontInfo", "encoding")));
    CopyJavaStringToBufferWithEncoding(encoding, text, env, name.data(), kFontNameField);
    if (text)
        env->DeleteLocalRef(text);
    if (encoding)
        env->DeleteLocalRef(encoding);
    // Tested only after both references are released, which JNI allows while an exception is
    // pending, but before the host is called.
    if (env->ExceptionCheck())
        return false;
    const int16_t answer = create ? SX_CreateEData(kFontNameTag, key.data(), head.data(), kFontNameRecord,
                                                   kCurrentLayout)
                                  : SX_SaveEData(kFontNameTag, key.data(), head.data(), kFontNameRecord,
                                                 kCurrentLayout);
    // The key must be the one the create left, since the pieces below are stored under its number.
    if (create)
        WriteKeyToObject(env, object, kFamily, key);
    // The name's pieces are written even when the first record was
    // refused: they are what a later save completes.
    for (uint16_t piece = 0; piece < kFontNamePieces; ++piece) {
        // Piece 1, for example, goes to incident 2 with bytes 12 to 23 of the name. The buffer
        // began as zeros, so pieces past a short name are zero too.
        RecordKey at = WithIncident(key, uint16_t(piece + 1));
        std::array<uint8_t, kFontNameRecord> record{};
        std::memcpy(record.data(), name.data() + kFontNameRecord * piece, kFontNameRecord);
        if (create)
            SX_CreateEData(kFontNameTag, at.data(), record.data(), kFontNameRecord, kCurrentLayout);
        else
            SX_SaveEData(kFontNameTag, at.data(), record.data(), kFontNameRecord, kCurrentLayout);
    }
    // The first record alone decides the result.
    return answer != 0;
}

bool CreateFontInfo(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key)
{
    return WriteFontInfo(env, object, tag, key, true);
}

bool SaveFontInfo(JNIEnv* env, jobject object, uint32_t tag)
{
    return WriteFontInfo(env, object, tag, KeyFromObject(env, object, kFamily), false);
}

bool LoadFontInfo(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& given, int32_t direction)
{
    // A load reads one 268-byte record under kFontInfoTag, while a write makes 12-byte ones under
    // kFontNameTag. The same rows serve both, so each row has to lie within the first 12 bytes.
    const OtherLayout& layout = KindOf(tag).layouts.front();
    std::array<uint8_t, kFontInfoRecord> record{};
    RecordKey key = given;
    if (!LoadRecordBuffer(kFontInfoTag, key, direction, record.data(), kFontInfoRecord, kCurrentLayout))
        return false;
    if (!FillObjectFromRecord(env, object, "FontInfo", layout.rows, record.data()))
        return false;
    // The name is the font list's, not the record's.
    auto encoding = static_cast<jstring>(env->GetObjectField(object, CachedField("FontInfo", "encoding")));
    // The key's first word is the font number. It is read after the search has moved the key, so
    // the name is that of the font reached.
    jstring name = FontNumToNameWithEncoding(jshort(key.Word(0)), env, encoding);
    if (encoding)
        env->DeleteLocalRef(encoding);
    if (!SetTextField(env, object, CachedField("FontInfo", "fontName"), name))
        return false;
    WriteKeyToObject(env, object, kFamily, key);
    return true;
}

// ---- File descriptors ----

constexpr uint32_t kFileDescTag = RecordTag('o', 't', 'F', 'd');
constexpr uint16_t kFileDescRecord = 12;
constexpr uint16_t kPathIdAt = 4;

// The descriptor's record with its path stored first: a path that is not
// empty becomes a new path string, which the record then names. False
// when the path cannot be had or the host refuses its string.
bool FileDescRecord(JNIEnv* env, jobject object, uint32_t tag, std::array<uint8_t, kFileDescRecord>& record)
{
    // The rows are copied first because the path's number, once known, must replace the word they
    // put at offset 4. Without a path that word stays as the object gave it.
    if (!FillRecordFromObject(env, object, "FileDesc", KindOf(tag).layouts.front().rows, record.data()))
        return false;
    auto path = static_cast<jstring>(env->GetObjectField(object, CachedField("FileDesc", "path")));
    if (!path)
        return true;  // no path: nothing to store, as for an empty one
    std::unique_ptr<char[]> bytes = GetJavaStringBytes(path, env);
    env->DeleteLocalRef(path);
    if (!bytes)
        return false;
    const size_t length = std::strlen(bytes.get());
    if (length == 0)
        return true;
    if (length >= kLargestOtherText)
        return false;
    // The number -1 leaves the choice to the host, and the chosen one is read back from the same
    // key. The string has to be stored before the descriptor, whose record carries that number.
    RecordKey pathKey = RecordKey::Other(-1, 0);
    if (SX_CreateEData(kPathStringTag, pathKey.data(), bytes.get(), uint32_t(length + 1), kCurrentLayout) == 0)
        return false;
    PutRecordWord(record.data(), kPathIdAt, int16_t(pathKey.Word(0)));
    return true;
}

bool CreateFileDesc(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key)
{
    std::array<uint8_t, kFileDescRecord> record{};
    if (!FileDescRecord(env, object, tag, record))
        return false;
    return CreateRecord(env, object, kFamily, kFileDescTag, key, record.data(), kFileDescRecord, kCurrentLayout);
}

bool SaveFileDesc(JNIEnv* env, jobject object, uint32_t tag)
{
    std::array<uint8_t, kFileDescRecord> record{};
    if (!FileDescRecord(env, object, tag, record))
        return false;
    return SaveRecord(env, object, kFamily, kFileDescTag, record.data(), kFileDescRecord, kCurrentLayout);
}

bool LoadFileDesc(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& given, int32_t direction)
{
    // The table sets the fields and the key; the path is then worked out from the pathType and
    // pathID it has just loaded.
    const OtherKindSpec& kind = KindOf(tag);
    RecordKey key = given;
    if (!LoadTableRecord(env, object, kind, kind.layouts.front(), kFileDescTag, key, direction))
        return false;
    const jfieldID pathField = CachedField("FileDesc", "path");
    // Only type 1 has its path looked up. Other types, a string the host does not have and one
    // over the limit end with the empty path below.
    if (env->GetShortField(object, CachedField("FileDesc", "pathType")) == 1) {
        RecordKey pathKey = RecordKey::Other(env->GetShortField(object, CachedField("FileDesc", "pathID")), 0);
        uint32_t size = 0;
        if (SX_LoadEData(kPathStringTag, pathKey.data(), nullptr, &size, kCurrentLayout) != 0 &&
            size <= kLargestOtherText) {
            std::vector<char> bytes(size_t(size) + 1, '\0');
            uint32_t loaded = size;
            if (SX_LoadEData(kPathStringTag, pathKey.data(), bytes.data(), &loaded, kCurrentLayout) != 0) {
                bytes.back() = '\0';
                SetTextField(env, object, pathField, NewJavaString(env, bytes.data()));
            }
            // Here the result tells only whether a Java exception is pending. A second read that
            // the host refuses leaves the path field as it was.
            return !env->ExceptionCheck();
        }
    }
    return SetTextField(env, object, pathField, NewJavaString(env, ""));
}

// ---- Placed graphics ----

constexpr uint16_t kPlacementRecord = 36;
constexpr uint32_t kGraphicServicesFrom = 0x0E000000;

// Has the host make the graphic from its file and store the placement in one call, where its year
// allows.
bool CreateOtherGraphic(JNIEnv* env, jobject object, uint32_t tag, const RecordKey& key)
{
    // Hosts before 2009 have no graphic services: the placement alone is
    // stored.
    if (!HostFromYear(2009))
        return TableCreate(env, object, tag, key);
    const uint32_t version = ObjectVersion(env, object, kFamily);
    // The lowest layout word passed below is 0x0E000000, so an object of an older layout is
    // refused and not sent under a word it does not have.
    if (version < kGraphicServicesFrom)
        return false;
    std::array<uint8_t, kPlacementRecord> record{};
    if (!FillRecordFromObject(env, object, "OtherGraphic", KindOf(tag).layouts.front().rows, record.data()))
        return false;
    // Going through uint16_t prevents sign extension: a short of -1 becomes 65535, not 0xFFFFFFFF.
    const auto fileType = uint32_t(uint16_t(env->GetShortField(object, CachedField("OtherGraphic", "fileType"))));
    HostPath path{};
    auto filePath = static_cast<jstring>(env->GetObjectField(object, CachedField("OtherGraphic", "filePath")));
    const bool copied = CopyJavaStringToPath(filePath, path.data(), env);
    if (filePath)
        env->DeleteLocalRef(filePath);
    if (!copied || env->ExceptionCheck())
        return false;
    RecordKey made = key;
    // Layout words from 0x0E000000 to 0x0EFFFFFF are sent as 0x0E000000, those from 0x0F000000 on
    // as the current layout.
    const bool placed = SX_CreateGraphic(path.data(), fileType, tag, made.data(), record.data(),
                                         version >= 0x0F000000 ? kCurrentLayout : kGraphicServicesFrom) != 0;
    // The object takes the key even when the host made nothing; only the returned value tells the
    // two apart.
    WriteKeyToObject(env, object, kFamily, made);
    return placed;
}

}  // namespace

std::array<int16_t, kTuningWords> FretTuningOfRecord(const std::array<uint8_t, kFretInstrumentRecord>& record)
{
    std::array<int16_t, kTuningWords> tuning{};
    // The count comes from the record and is clamped before it steers the reads: 30 reads 24
    // words, -1 reads none. The last possible word starts at 60 + 2*23 = 106 and so ends with the
    // record.
    const int32_t tuned = std::clamp<int32_t>(RecordWordAt(record.data(), kStringsAt), 0, kTuningWords);
    for (int32_t i = 0; i < tuned; ++i)
        tuning[size_t(i)] = RecordWordAt(record.data(), kTuningAt + 2 * size_t(i));
    return tuning;
}

// The tag changes after each six strings: 6 gives the first, 7 and 12 the second, 13 and 18 the
// third, 19 and above the fourth. Zero and negative counts take the first.
uint32_t FretInstrumentTag(int16_t strings)
{
    if (strings <= 6)
        return RecordTag('O', 6, 'f', 'I');
    if (strings <= 12)
        return RecordTag('O', 7, 'f', 'I');
    if (strings <= 18)
        return RecordTag('O', 8, 'f', 'I');
    return RecordTag('O', 9, 'f', 'I');
}

// The slots are create, load, save and remove, in this order. Regions fill all four because the
// eight-record layout differs in each.
const RecordConverter kMeasNumberRegionSteps{CreateRegion, LoadRegion, SaveRegion, RemoveRegion};
const RecordConverter kOtherStringSteps{CreateOtherString, LoadOtherString, SaveOtherString, nullptr};
// Only the load differs: the percussion map's two texts are fetched from the host and not written
// back.
const RecordConverter kInstDefinitionSteps{nullptr, LoadInstDefinition, nullptr, nullptr};
const RecordConverter kFretInstrumentSteps{CreateFretInstrument, LoadFretInstrument, SaveFretInstrument, nullptr};
const RecordConverter kFontInfoSteps{CreateFontInfo, LoadFontInfo, SaveFontInfo, nullptr};
const RecordConverter kFileDescSteps{CreateFileDesc, LoadFileDesc, SaveFileDesc, nullptr};
// Only the create needs the graphic's file; the placement is otherwise an ordinary record for the
// table.
const RecordConverter kOtherGraphicSteps{CreateOtherGraphic, nullptr, nullptr, nullptr};

}  // namespace notexio
