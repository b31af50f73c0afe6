// What every converter between an engine record and its Java object shares:
// the record families' keys, built from a native's arguments or from the
// object's key fields and written back into the object as the host left
// them, and the host calls of create, load (by key, previous, next), save
// and delete around a converter's own buffer.
#pragma once

#include <jni.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace notexio {

enum class RecordFamily { Other, Detail, EntryDetail };

// The layout word of the current record layouts.
constexpr uint32_t kCurrentLayout = 0x10000000;

// Load directions.
constexpr int32_t kLoadPrevious = -1;
constexpr int32_t kLoadByKey = 0;
constexpr int32_t kLoadNext = 1;

// A family's key record in the 8-byte area the host reads and writes on
// create, previous and next: other (16-bit record number, incident), detail
// (16-bit cmper1, cmper2, incident), entry detail (32-bit entry number,
// 16-bit incident); the bytes after the family's fields are zero.
struct RecordKey {
    std::array<uint8_t, 8> bytes{};

    static RecordKey Other(int16_t cmper, int16_t inci);
    static RecordKey Detail(int16_t cmper1, int16_t cmper2, int16_t inci);
    static RecordKey EntryDetail(int32_t entry, int16_t inci);

    uint16_t Word(int32_t index) const;
    uint32_t Long() const;
    void* data() { return bytes.data(); }
};

// The key of the object's key fields; the fields from a key record.
RecordKey KeyFromObject(JNIEnv* env, jobject object, RecordFamily family);
void WriteKeyToObject(JNIEnv* env, jobject object, RecordFamily family, const RecordKey& key);
// The record tag the Java side set.
uint32_t ObjectTag(JNIEnv* env, jobject object, RecordFamily family);
// The layout word the Java side asks for, for kinds with several layouts.
uint32_t ObjectVersion(JNIEnv* env, jobject object, RecordFamily family);

// SX_CreateEData with the buffer; the key the host left goes back into the
// object whatever it answered. True when the host made the record.
bool CreateRecord(JNIEnv* env, jobject object, RecordFamily family, uint32_t tag, RecordKey key, void* buffer,
                  uint32_t size, uint32_t version);
// By direction SX_LoadEData, SX_PreviousEData or SX_NextEData into the
// buffer; any other direction is refused without a host call. On true the
// key holds the record's key as the host left it: the caller copies the
// buffer into the object, then writes the key (LoadRecord below does both).
bool LoadRecordBuffer(uint32_t tag, RecordKey& key, int32_t direction, void* buffer, uint32_t size,
                      uint32_t version);
template <typename Fill>
bool LoadRecord(JNIEnv* env, jobject object, RecordFamily family, uint32_t tag, RecordKey key, int32_t direction,
                void* buffer, uint32_t size, uint32_t version, Fill fill)
{
    if (!LoadRecordBuffer(tag, key, direction, buffer, size, version))
        return false;
    fill();
    WriteKeyToObject(env, object, family, key);
    return true;
}
// SX_SaveEData under the object's key.
bool SaveRecord(JNIEnv* env, jobject object, RecordFamily family, uint32_t tag, void* buffer, uint32_t size,
                uint32_t version);
// SX_DeleteEData under the object's key.
bool DeleteRecord(JNIEnv* env, jobject object, RecordFamily family, uint32_t tag, uint32_t version);

// Little-endian fields of a record buffer, read and written in place (the
// buffers are packed on 2-byte steps, so a field may sit unaligned).
inline int16_t RecordWordAt(const uint8_t* record, size_t at)
{
    int16_t value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}
inline int32_t RecordLongAt(const uint8_t* record, size_t at)
{
    int32_t value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}
inline void PutRecordWord(uint8_t* record, size_t at, int16_t value)
{
    std::memcpy(record + at, &value, sizeof value);
}
inline void PutRecordLong(uint8_t* record, size_t at, int32_t value)
{
    std::memcpy(record + at, &value, sizeof value);
}

}  // namespace notexio
