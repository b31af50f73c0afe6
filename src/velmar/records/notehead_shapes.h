// Notehead shapes of a staff or staff style: for each of 101 note-type
// entries a double-whole, a whole, a half and a quarter notehead character
// that replace the document's defaults. Stored as detail records of the staff
// (tag 1062) or staff style (tag 1063): cmp2 0 to 3 hold the four columns as
// arrays of 16-bit characters (five per incidence, ending before the first
// 0), cmp2 4 holds the list's flag in word 0 of incidence 0.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

constexpr uint16_t kStaffNoteShapesTag = 1062;
constexpr uint16_t kStaffStyleNoteShapesTag = 1063;
constexpr int32_t kNoteShapesEntryCount = 101;
constexpr uint16_t kNoteShapesColumnCount = 4;
constexpr uint16_t kNoteShapesFlagCmp2 = 4;

// Columns, which are also the cmp2 of their records.
enum : uint16_t {
    kNoteShapesDwhole = 0,
    kNoteShapesWhole = 1,
    kNoteShapesHalf = 2,
    kNoteShapesQuarter = 3,
};

struct NOTESHAPES_ENTRY {
    uint16_t chars[kNoteShapesColumnCount] = {};  // by column; 0 = the document default
};
static_assert(sizeof(NOTESHAPES_ENTRY) == 8);

// The column a note of that duration (EDU) draws from: 8192 and longer the
// double whole, from 4096 the whole, from 2048 the half, else the quarter.
uint16_t NoteShapesColumnForDuration(int32_t duration);
// The document's default character of a column (0 outside 0 to 3).
uint16_t DefaultNoteShapesChar(uint16_t column);

class NOTESHAPES_LIST : public STVLIST<NOTESHAPES_ENTRY> {
public:
    // Replaces the entries with the 101 stored for (tag, id), the document
    // defaults where nothing is stored; the flag is read when its record
    // exists and kept otherwise. False, with nothing changed, when the list
    // cannot take its 101 entries.
    bool Load(uint16_t tag, uint16_t id);
    // Stores the four columns (each up to its first 0) and the flag; false
    // and nothing stored for an empty list.
    bool Save(uint16_t tag, uint16_t id) const;
    // Same entry count and all four characters of every entry; the flag
    // does not count.
    bool Equals(const NOTESHAPES_LIST& other) const;

    // The entry's character of a column; the document default outside the
    // list, for an unknown column, or where the entry holds 0.
    uint16_t GetChar(int32_t index, uint16_t column) const;
    // Sets the character when the entry exists; otherwise nothing.
    void SetChar(int32_t index, uint16_t column, uint16_t character);

    uint16_t GetDwholeChar(int32_t index) const { return GetChar(index, kNoteShapesDwhole); }
    uint16_t GetWholeChar(int32_t index) const { return GetChar(index, kNoteShapesWhole); }
    uint16_t GetHalfChar(int32_t index) const { return GetChar(index, kNoteShapesHalf); }
    uint16_t GetQuarterChar(int32_t index) const { return GetChar(index, kNoteShapesQuarter); }
    void SetDwholeChar(int32_t index, uint16_t c) { SetChar(index, kNoteShapesDwhole, c); }
    void SetWholeChar(int32_t index, uint16_t c) { SetChar(index, kNoteShapesWhole, c); }
    void SetHalfChar(int32_t index, uint16_t c) { SetChar(index, kNoteShapesHalf, c); }
    void SetQuarterChar(int32_t index, uint16_t c) { SetChar(index, kNoteShapesQuarter, c); }

    bool GetFlag() const { return flag; }
    void SetFlag(bool value) { flag = value; }

private:
    bool flag = false;
};

// Deletes every record of the id's notehead shapes, the flag record too.
bool DeleteNoteShapes(uint16_t tag, uint16_t id);
