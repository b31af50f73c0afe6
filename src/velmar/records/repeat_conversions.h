// Bringing repeat records of older documents into the current layout: the
// older flag codings of backward repeats, ending starts and text repeat
// assignments, the one-incidence text repeat assignment, and the default
// offsets that text repeat definitions once carried for all their
// assignments. The document upgrade calls these once per document, oldest
// layout first; each stores through the ordinary record operations, so the
// conversions are undoable and tell playback like any edit.
//
// The operations on RepeatBack, RepeatEndingStart, TextRepeatDef and
// TextRepeatAssign are free functions taking the record, kept beside the
// older record they belong with.
#pragma once

#include <cstdint>

#include "velmar/records/fontspec.h"
#include "velmar/util/stvlist.h"

class RepeatBack;
class RepeatEndingStart;
class TextRepeatAssign;
struct TextRepeatDef;

// An older text repeat assignment: one 12-byte incidence of other record 243
// per assignment (assignment n at incidence n), with the words of the first
// incidence of the current form.
struct TextRepeatAssignPre2K5a10 {
    int16_t horzPos = 0;
    int16_t actuate = 0;
    int16_t target = 0;
    int16_t repnum = 0;
    int16_t vertPos = 0;
    uint16_t flag = 0;

    // Raw writes of the flags word; nothing is told to playback.
    void SetFlag0x80(bool on) { flag = on ? uint16_t(flag | 0x0080) : uint16_t(flag & ~0x0080); }
    void SetFlagField10to11(int32_t value) { flag = uint16_t((flag & ~0x0C00u) | ((uint32_t(value) & 3u) << 10)); }
    void SetFlagField4to6(int32_t value) { flag = uint16_t((flag & ~0x0070u) | ((uint32_t(value) & 7u) << 4)); }
    int32_t GetFlagField10to11() const { return (flag >> 10) & 3; }
    int32_t GetFlagField4to6() const { return (flag >> 4) & 7; }
};
static_assert(sizeof(TextRepeatAssignPre2K5a10) == 12);

// The growable list that gathers the older assignments of one measure.
using TextRepeatAssignPre2K5a10List = STVLIST<TextRepeatAssignPre2K5a10>;

// Zeroes the record and loads that incidence of other record 243; false when
// absent.
bool LoadTextRepeatAssignPre2K5a10(TextRepeatAssignPre2K5a10& record, uint16_t measure, int16_t incidence);
// Stores the record at the incidence, or appends it when the incidence has
// bit 15 set. The incidence stored at or the new one; -1 when nothing took
// it.
int16_t SaveTextRepeatAssignPre2K5a10(const TextRepeatAssignPre2K5a10& record, uint16_t measure, int16_t incidence);
// Steps over every incidence of other record 243 in key order (measure,
// then incidence), each one older assignment. Start with measure 0 and
// incidence -1; false at the end.
bool NextTextRepeatAssignPre2K5a10(uint16_t& measure, int16_t& incidence);

// The current form of an older assignment: its six words in the first
// incidence, the second all zero.
TextRepeatAssign MakeTextRepeatAssign(const TextRepeatAssignPre2K5a10& old);

// ---- Flag codings older than 0x05000104 -------------------------------------

// Loads the two incidences one by one and turns the older jump bits into
// the action kind (told to playback): kind 3 with target 0 for 0x1000 clear
// and target 0xFFFF, else 0 for 0x0400, 2 for 0x0100, 1 otherwise; the bits
// 0x0D00 are cleared. False, and an empty record, when incidence 0 is absent.
bool LoadOldLayout(RepeatBack& record, uint16_t measure);
// The same for an ending: kind 1, or 3 with nextEnd 0 for 0x1000 clear and
// nextEnd -1; endLine takes line2.
bool LoadOldLayout(RepeatEndingStart& record, uint16_t measure);
// The same coding for an older text repeat assignment, written without
// telling playback.
void ConvertTextRepeatAssignFlagsPre500(TextRepeatAssignPre2K5a10& record);

// ---- Trigger codings older than 0x0A000109 ----------------------------------

// The older trigger code (bits 10-11) becomes trigger mode and action kind
// (0x1000 meant a relative target; code 3 a stop), old bit 6 becomes the
// pass-counter reset, bits 1 and 0x1000 and the staff list are cleared.
// True when the record changed.
bool ConvertOldFlags(RepeatBack& record);
// For an ending: code 0 relative, 1 relative or absolute by 0x1000, 2
// absolute, 3 a stop; trigger mode 1; 0x1000, 0x0008, bit 1 and the staff
// list cleared. True when the record changed.
bool ConvertOldFlags(RepeatEndingStart& record);
// As the backward repeat, but 0x0200 (a definition id target) gives kind 3
// and code 3 also sets target -1; 0x5E00 and bit 7 are cleared. Written
// without telling playback; always true.
bool ConvertTextRepeatAssignFlagsPre2K5(TextRepeatAssignPre2K5a10& record);

// ---- One incidence per assignment, older than 0x0A00010A ---------------------

// Rebuilds every older assignment of the document as a current two-incidence
// assignment, measure by measure in the older order: bit 2 from old bit 6,
// bit 1 and the staff list cleared. Answers the number of assignments
// rebuilt.
int32_t ConvertTextRepeatAssignsPre2K5a10();

// ---- Default offsets of a definition, older than 0x0A000003 -----------------

// Moves the loaded definition's posadd and lineadd into every older
// assignment that shows it (horzPos and vertPos) and leaves 0 in the
// definition; the caller saves the definition. Answers the number of
// assignments stored.
int32_t PushOffsetsToAssignments(TextRepeatDef& definition, uint16_t definitionId);
