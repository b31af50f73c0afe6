// A colour of its own for a note, or for a whole entry: an entry-attached
// detail record whose first word is the note id (31 for the whole entry),
// followed by red, green, blue and a fourth component of 0 to 65535. The
// grading of worksheets writes them (right notes green, missed ones yellow,
// extra ones red) and flags each coloured note; the note drawer shows them.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr uint16_t kNoteColourTag = 1103;
// The note flag of a note that has a colour record.
constexpr uint32_t kNoteColouredFlag = 0x40;
// The note id of a record that colours the whole entry.
constexpr uint16_t kWholeEntryColourId = 31;

#pragma pack(push, 2)
struct NoteColourRecord {
    uint16_t noteId = kWholeEntryColourId;
    uint16_t components[4] = {};
};
static_assert(sizeof(NoteColourRecord) == 10, "one detail incidence");
#pragma pack(pop)

// The colour of the record as an RGB value (each component's high byte).
COLORREF NoteColourToRgb(const NoteColourRecord& record);
// The entry's colour record of the note id, else its whole-entry record;
// false when it has neither.
bool FindNoteColour(int32_t entry, int16_t noteId, COLORREF* out);
