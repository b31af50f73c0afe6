// The other records that are copied between the host's packed byte layout
// and their Java objects by one table-driven converter: each kind is a
// descriptor (its Java class, its layouts chosen by the object's layout
// word, and per layout the record tag, size, version word and field rows).
// A record is little-endian 16-bit words on 2-byte steps; 32-bit values may
// start at any even offset. Words a layout does not carry are zero.
#pragma once

#include <jni.h>

#include <cstdint>
#include <span>
#include <vector>

#include "notexio/natives/record_dispatch.h"

namespace notexio {

// How a row moves one Java field.
enum class FieldCarry : uint8_t {
    Short,        // one word, a Java short
    Int,          // four bytes, a Java int
    IntAsWord,    // one word, a Java int: its low 16 bits out, sign-extended in
    Boolean,      // one word: 1 or 0 out, not 0 in
    ShortRun,     // `count` words, elements 0 to count-1 of a short[]
    IntRun,       // `count` 32-bit values, elements 0 to count-1 of an int[]
    ByteFlags,    // `count` bytes, elements 0 to count-1 of a boolean[]: 1 or 0 out, not 0 in
    Name,         // `count` bytes of text, default encoding, terminated
    ZeroShort,    // not in this layout: a load sets the short to 0
    ZeroInt,      // not in this layout: a load sets the int to 0
    Enclosure,    // 12 bytes, the six words of the Enclosure object the field holds
};

struct FieldRow {
    const char* name;
    FieldCarry carry;
    uint16_t offset;
    uint16_t count = 1;
};

struct OtherLayout {
    uint32_t from;     // the lowest layout word (unsigned) that selects it
    uint32_t tag;      // the record tag; 0: the object's own tag
    uint16_t size;     // for a record of passes: the size up to the count
    uint32_t version;  // the layout word passed to the host
    std::span<const FieldRow> rows;
    // A record that ends in a count and that many pass words: the count's
    // offset, 0 for a fixed-size record.
    uint16_t passCountAt = 0;
};

struct OtherKindSpec {
    const char* javaClass;
    std::span<const OtherLayout> layouts;  // newest first
    bool createsWithoutBuffer = false;     // the host fills a new record itself
    bool deletesOwnLayout = false;         // delete passes the layout's tag and word
    // Operations of the kind's own; a null one is the table's.
    const RecordConverter* steps = nullptr;
};

// The largest fixed record of these kinds, in bytes.
constexpr uint16_t kLargestOtherRecord = 196;
// The most words a run carries.
constexpr uint16_t kMostRunWords = 24;
// The most flags a row of single-byte flags carries.
constexpr uint16_t kMostByteFlags = 16;
// The most passes an ending record carries.
constexpr int32_t kMostEndingPasses = 256;

// A dispatch tag and the descriptor of its kind.
struct KindTag {
    uint32_t tag;
    const OtherKindSpec* kind;
};
// The rows in tag order, for FindKindByTag.
std::vector<KindTag> SortedKindTags(std::span<const KindTag> rows);
// The descriptor of a tag among rows in tag order; null when none has it.
const OtherKindSpec* FindKindByTag(const std::vector<KindTag>& sorted, uint32_t tag);

// The descriptor of a dispatch tag; null for a kind not converted here.
const OtherKindSpec* FindOtherKindSpec(uint32_t tag);
// The layout a layout word selects (unsigned comparison).
const OtherLayout& SelectOtherLayout(const OtherKindSpec& kind, uint32_t version);
// Every descriptor, for the tests that check each against the class cache.
std::span<const OtherKindSpec* const> OtherKindSpecs();

// The table-driven converter of every kind above.
const RecordConverter* TableRecordConverter();
// The table's own operations, for steps that hand a layout back to them.
bool TableCreate(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key);
bool TableLoad(JNIEnv* env, jobject object, uint32_t objectTag, const RecordKey& key, int32_t direction);
bool TableSave(JNIEnv* env, jobject object, uint32_t objectTag);
bool TableRemove(JNIEnv* env, jobject object, uint32_t objectTag);
// Loads the layout's record by direction into the object, then its key;
// the key the host reached is left in `key`.
bool LoadTableRecord(JNIEnv* env, jobject object, const OtherKindSpec& kind, const OtherLayout& layout,
                     uint32_t tag, RecordKey& key, int32_t direction);

// Whether the object is of the cached class (or one derived from it). A
// field of one class read on an object of another would corrupt the VM:
// every converter refuses such an object before any field is touched.
bool IsObjectOfClass(JNIEnv* env, jobject object, const char* javaClass);

// Copies the object's carried fields into a zero-filled record, and back.
// False when a field could not be copied (a null or too short array, a
// name whose bytes cannot be had): the copy stops there and the Java
// exception stays pending for the caller, who then calls no host.
bool FillRecordFromObject(JNIEnv* env, jobject object, const char* javaClass, std::span<const FieldRow> rows,
                          uint8_t* record);
bool FillObjectFromRecord(JNIEnv* env, jobject object, const char* javaClass, std::span<const FieldRow> rows,
                          const uint8_t* record);

}  // namespace notexio
