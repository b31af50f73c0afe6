// The record kinds whose plug-in layouts differ from the engine records:
// each kind has its own converter, a set of operations that the record
// exports call in place of the plain record objects (edata.h). A converter
// builds the caller's layout from the engine record and back, choosing the
// layout by the caller's interface version.
//
// Every converter keeps to the caller's memory: a load writes at most the
// capacity the caller gives (the size argument still reports the layout's
// size), and a save or create whose buffer is shorter than the layout it
// reads answers 0 and stores nothing.
#pragma once

#include <cstdint>
#include <cstring>

struct RecordConverter {
    // `*size` in: the buffer's capacity; out: the layout's size. A null
    // buffer asks whether the record exists.
    bool (*load)(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version) = nullptr;
    bool (*save)(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version) = nullptr;
    // The key comes back with the numbers chosen.
    bool (*create)(uint8_t* key, const void* buffer, uint32_t size, uint32_t version) = nullptr;
    bool (*remove)(const uint8_t* key, uint32_t version) = nullptr;
    // Moves the key to the next (previous) record of the kind; false, the
    // key unchanged, when there is none.
    bool (*step)(uint8_t* key, uint32_t version, bool forward) = nullptr;
    // Previous and next load in this version's layout when it is not 0.
    uint32_t stepVersion = 0;
    // What a step without a buffer answers once it has moved the key.
    bool stepWithoutBufferAnswer = true;
};

// The converter of a tag that has one; null otherwise.
const RecordConverter* FindRecordConverter(uint32_t tag);

// Previous and next: the step, then (with a buffer) the load of the new key
// with the caller's size as capacity. Null buffer: the step's answer.
bool StepRecordConverter(const RecordConverter& converter, uint8_t* key, void* buffer, uint32_t size,
                         uint32_t version, bool forward);

// ---- Shared by the converters ----------------------------------------------------

// Words of a record key or a plug-in layout, read and written unaligned.
inline uint16_t LayoutWord(const void* bytes, int at)
{
    uint16_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(bytes) + at, sizeof value);
    return value;
}
inline int16_t LayoutSignedWord(const void* bytes, int at)
{
    return int16_t(LayoutWord(bytes, at));
}
inline uint32_t LayoutLong(const void* bytes, int at)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(bytes) + at, sizeof value);
    return value;
}
inline void SetLayoutWord(void* bytes, int at, uint16_t value)
{
    std::memcpy(static_cast<uint8_t*>(bytes) + at, &value, sizeof value);
}
inline void SetLayoutLong(void* bytes, int at, uint32_t value)
{
    std::memcpy(static_cast<uint8_t*>(bytes) + at, &value, sizeof value);
}

// Hands a finished layout image to a loading caller: at most its capacity
// of bytes, and the layout's size in the size argument.
inline void PutLayout(void* buffer, uint32_t* size, const void* image, uint32_t layoutSize)
{
    if (buffer)
        std::memcpy(buffer, image, *size < layoutSize ? *size : layoutSize);
    *size = layoutSize;
}

// A save or create may read `layoutSize` bytes of the caller's buffer.
inline bool LayoutReadable(const void* buffer, uint32_t size, uint32_t layoutSize)
{
    return buffer && size >= layoutSize;
}
