// The record kinds whose plug-in layouts differ from the engine records:
// each kind has its own converter, which the record exports call in place of
// the plain record objects (edata.h). A converter builds the caller's layout
// from the engine record and back, choosing the layout by the caller's
// interface version. It answers through one function over the call, or
// through one function per export.
//
// Every converter keeps to the caller's memory: a load writes at most the
// capacity the caller gives (the size argument still reports the layout's
// size), and a save or create whose buffer is shorter than the layout it
// reads answers 0 and stores nothing. A load hands its layout whole or not
// at all, and then answers 0 (PutLayout, EDataCall::Deliver); only the
// kinds that bound their copy by the caller's size hand over what fits
// (PutLayoutCut).
#pragma once

#include <cstdint>
#include <cstring>

enum class EDataExport { Load, Save, Create, Delete, Previous, Next };

// One export as a converter sees it.
struct EDataCall {
    EDataExport operation = EDataExport::Load;
    uint32_t tag = 0;
    uint8_t* key = nullptr;      // 8 bytes
    uint8_t* buffer = nullptr;   // may be null
    uint32_t capacity = 0;       // the caller's buffer size
    uint32_t* size = nullptr;    // loads: the layout's size is written here
    uint32_t version = 0;

    uint16_t Word(int at) const;
    int16_t SignedWord(int at) const { return int16_t(Word(at)); }
    int32_t Long(int at) const;
    void SetWord(int at, uint16_t value);
    void SetLong(int at, int32_t value);
    // An entry number kept in the key as a detail pair: the high word first.
    int32_t EntryOfPair() const { return int32_t((uint32_t(Word(0)) << 16) | Word(2)); }

    bool IsLoad() const { return operation == EDataExport::Load; }
    bool IsStep() const { return operation == EDataExport::Previous || operation == EDataExport::Next; }
    bool Forward() const { return operation == EDataExport::Next; }

    // Writes the layout's size for a load.
    void ReportSize(uint32_t bytes) const;
    // Hands `bytes` of a loaded layout to the caller: false (nothing
    // written) when the buffer is null or shorter than the layout.
    bool Deliver(const void* layout, uint32_t bytes) const;
    // Whether a save or create may read `bytes` of layout: a null buffer
    // passes (the kind then stores its defaults), a shorter one does not.
    bool Holds(uint32_t bytes) const;
    // A step's tail: with a buffer the kind's load of the new key runs.
    bool LoadAfterStep(bool (*load)(EDataCall&));
};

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
    // A kind that answers every export through one function over the call
    // sets only this.
    bool (*run)(EDataCall& call) = nullptr;
};

// Staves come and go through the staff tool's list edits, which the program
// installs with its plug-in services; until then a plug-in can neither
// create nor delete a staff.
struct PlugInStaffListEdits {
    // One new staff at the slot position of the score's list (0: at the
    // end), the layout brought up to date; the new staff, 0 when none.
    int16_t (*insert)(int16_t position) = nullptr;
    // The staff at the slot of the score's list leaves it, every part and
    // every system.
    void (*remove)(int16_t slot, int16_t staff, int16_t slotKind) = nullptr;
};
void SetPlugInStaffListEdits(const PlugInStaffListEdits* edits);
const PlugInStaffListEdits* GetPlugInStaffListEdits();

// The converter of a tag that has one; null otherwise.
const RecordConverter* FindRecordConverter(uint32_t tag);

// Runs one export through the converter. Previous and next: the step, then
// (with a buffer) the load of the new key with the caller's size as
// capacity; null buffer: the step's answer.
bool RunRecordConverter(const RecordConverter& converter, EDataCall& call);

// The record-key searches of the current part, moving the call's key; false,
// the key unchanged, at the end. To incident 0 of the next (previous) cmper:
bool StepOtherCmper(EDataCall& call, uint16_t tag);
// To the next (previous) incident, over cmpers (key: cmper, incident):
bool StepOtherIncident(EDataCall& call, uint16_t tag);
// Detail keys (cmp1, cmp2, incident), incident by incident:
bool StepDetailIncident(EDataCall& call, uint16_t tag);

// Where an entry sits in the score.
struct EntryPlace {
    int16_t measure = 0;
    int16_t staff = 0;
    int32_t elapsed = 0;
};

// The entry's measure, staff and position: a walk over the notated staves
// of the score, measure by measure, layer by layer; false when no frame
// holds it. Its cost grows with the document.
bool LocateEntry(int32_t entryNumber, EntryPlace& place);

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

// Hands a finished layout image whole to a loading caller: false, nothing
// written, when the buffer is null or shorter than the layout; the size
// argument says the layout's size either way.
inline bool PutLayout(void* buffer, uint32_t* size, const void* image, uint32_t layoutSize)
{
    const bool fits = buffer && *size >= layoutSize;
    if (fits)
        std::memcpy(buffer, image, layoutSize);
    *size = layoutSize;
    return fits;
}

// The kinds that bound their copy by the caller's size (staff systems,
// older staff styles, the heads of expression definitions) hand over what
// fits of the layout.
inline void PutLayoutCut(void* buffer, uint32_t* size, const void* image, uint32_t layoutSize)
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
