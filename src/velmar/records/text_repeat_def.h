// Text repeat definitions: what a text repeat assignment shows. A definition
// (other record 244, incidence 0, cmper = id from 1) holds the font, the
// justification, the enclosure switch and how a jump target is inserted into
// the text; its pass list follows in incidences 1 upward, its text is other
// record 246 and its enclosure other record 245, all under the same id.
// Definitions are shared by the score and every part.
//
// Stores and deletes are recorded for undo by the database; callers open
// the edit bracket.
#pragma once

#include <cstdint>

#include "velmar/records/typed_record.h"

constexpr uint16_t kTextRepeatDefTag = 244;
constexpr uint16_t kTextRepeatTextTag = 246;
constexpr uint16_t kLastTextRepeatDefId = 0x7FFF;

// Reads of a definition's companions take at most this much.
constexpr int32_t kTextRepeatPassesMax = 256;
constexpr int32_t kTextRepeatTextBytes = 65;

// Insert modes (bits 6 and 7 of the flags).
enum : int32_t {
    kTextRepeatInsertPass = 0,        // the pass number (or the pass list)
    kTextRepeatInsertTargetText = 1,  // the text of the target definition
    kTextRepeatInsertMeasure = 2,     // the target measure number
};

struct TextRepeatDef : TypedOtherRecord<TextRepeatDef, kTextRepeatDefTag> {
    int16_t posadd = 0;   // older documents' default horizontal offset
    int16_t lineadd = 0;  // older documents' default vertical offset
    int16_t font = 0;
    int16_t size = 0;
    uint16_t efx = 0;
    uint16_t flag = 0;

    TextRepeatDef() = default;
    // Zeroed, then loaded.
    explicit TextRepeatDef(uint16_t id) { Load(id); }

    // False (the record zeroed) when absent.
    bool Load(uint16_t id);
    bool Save(uint16_t id) const;

    // Justification: 0 left, 1 right, 2 centred.
    int32_t GetFlagField0to1() const { return flag & 0x0003; }
    void SetFlagField0to1(int32_t value) { flag = uint16_t((flag & ~0x0003u) | (uint32_t(value) & 0x0003u)); }
    // Inserted target text drawn in this definition's font.
    bool TestFlag0x20() const { return (flag & 0x0020) != 0; }
    void SetFlag0x20(bool on) { flag = on ? uint16_t(flag | 0x0020) : uint16_t(flag & ~0x0020); }
    // 1 for exactly 0x40, 2 for exactly 0x80, 0 otherwise (also both).
    int32_t GetInsertMode() const;
    // 1 sets 0x40, 2 sets 0x80, anything else leaves both clear.
    void SetInsertMode(int32_t mode);
    // Draw the enclosure.
    bool TestFlag0x800() const { return (flag & 0x0800) != 0; }
    void SetFlag0x800(bool on) { flag = on ? uint16_t(flag | 0x0800) : uint16_t(flag & ~0x0800); }
};
static_assert(sizeof(TextRepeatDef) == 12);

bool TextRepeatDefExists(uint16_t id);
// The first free id above the run of used ids from 1; 0 when none.
uint16_t FindFreeTextRepeatDefId();
// The id below the first free one; 0 when there is none.
uint16_t LastTextRepeatDefId();
// The next id after `id` that has a definition (start with 0); false at the end.
bool NextTextRepeatDef(uint16_t& id);

// The record and its pass list, nothing else.
bool DeleteTextRepeatDefRecord(uint16_t id);
// The record, its pass list, its text and its enclosure; the result of the
// first delete.
bool DeleteTextRepeatDef(uint16_t id);
// The record with its pass list, its enclosure and its text; true when any
// of the three went.
bool CopyTextRepeatDef(uint16_t from, uint16_t to);
bool MoveTextRepeatDef(uint16_t from, uint16_t to);
// A copy under a free id; 0 (nothing changed) when `id` has no definition.
uint16_t DuplicateTextRepeatDef(uint16_t id);
// Deletes the definition and moves every later one down by one id; the
// assignments of the later ones follow them.
bool DeleteTextRepeatDefAndCompact(uint16_t id);

// The pass list (at most `maximum` values, zero-terminated); the count read.
int32_t LoadTextRepeatPasses(uint16_t id, int16_t* out, int32_t maximum);
// The text (at most kTextRepeatTextBytes bytes with its terminator); its length.
uint32_t LoadTextRepeatText(uint16_t id, char* out, uint32_t size);

// Whether two definitions draw alike: fonts and flags, the enclosures when
// drawn, the pass lists and the texts; the default offsets do not count.
bool TextRepeatDefsEqual(uint16_t idA, const TextRepeatDef& a, uint16_t idB, const TextRepeatDef& b);
