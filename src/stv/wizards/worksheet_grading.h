// Grading of a notation worksheet: the student's answer in layer 1 against
// the key in layer 4, note by note. Right notes turn green, missed key notes
// yellow and extra notes red (music marked as given grey); the counts and the
// score are kept in the document's grading record.
#pragma once

#include <cstdint>

#include "velmar/entrydraw/note_colour_record.h"

class StaffSpec;
class TGRAF;

constexpr uint16_t kGradingRecordTag = 298;
constexpr uint16_t kGradingColourTag = kNoteColourTag;
// A note that grading coloured.
constexpr uint32_t kNoteGradedFlag = kNoteColouredFlag;
// A note of music marked as given (not graded), and the entry's mark.
constexpr uint32_t kNoteGivenFlag = 0x20;
constexpr uint16_t kEntryGivenFlag = 0x2000;
// The note id a colour record of the whole entry carries.
constexpr uint16_t kWholeEntryNoteId = kWholeEntryColourId;

#pragma pack(push, 2)
struct GradingRecord {
    uint16_t baselineCorrect = 0;
    uint16_t baselineMissed = 0;
    uint16_t baselineExtra = 0;
    uint16_t correct = 0;  // this grading less the baseline
    uint16_t missed = 0;
    uint16_t extra = 0;
    uint16_t score = 0;          // percent
    uint16_t layerOptions = 12;  // kept visibility options of layers 1 and 4
    uint16_t reserved[4] = {};
};
static_assert(sizeof(GradingRecord) == 24, "two 12-byte incidences");

#pragma pack(pop)

// A colour record of an entry: the note id (or the whole entry's), then red,
// green, blue and a fourth component, each 0..65535.
using GradingColour = NoteColourRecord;

// Components of 0-255 stored as c x 65535 / 255, the fourth 65535.
GradingColour MakeGradingColour(uint8_t red, uint8_t green, uint8_t blue);
GradingColour CorrectColour();  // green (0, 128, 0)
GradingColour MissedColour();   // yellow (255, 255, 0)
GradingColour ExtraColour();    // red (255, 0, 0)
GradingColour GivenColour();    // grey (128, 128, 128)

// False, with every field at its default, when either incidence is missing.
bool LoadGradingRecord(GradingRecord& record);
bool SaveGradingRecord(const GradingRecord& record);

// (correct - (extra + 1) / 2) x 100 / (correct + missed), truncated toward
// zero and held to 0..100; 0 when there is nothing to find.
int16_t ComputeScore(int32_t correct, int32_t missed, int32_t extra);

// Compares every entry of the walked frame with the entry at its place in the
// other frame: agreeing notes add to `matched`, the rest to `unmatched`. With
// `colour` the walked entry's notes are flagged and coloured, missed ones
// yellow on the first pass and extra ones red on the second.
void CompareLayers(TGRAF& walked, TGRAF& other, int16_t staff, int16_t measure, bool colour, bool secondPass,
                   int32_t& matched, int32_t& unmatched);

// Grades every staff and measure inside one undoable edit. A baseline run
// colours nothing and records the counts that later gradings subtract.
void GradeWorksheet(bool baseline);
// Marks (or unmarks) everything in layer 1 as given music, grey.
void MarkLayerOneAsGiven(bool on);

// Keeps layer 1's and layer 4's options 0x1000 and 2 (hidden when not
// current) in bits 0-3 of the grading record, and puts them back.
void SaveLayerVisibility();
void RestoreLayerVisibility();
// The layer's option word flips the bits (cleared when any is set, else
// set), inside an undoable edit; the views are redrawn for bits exactly 2.
void ToggleLayerOption(int16_t layer, uint16_t bits, int32_t undoId);

// The second flag of the click settings' first or second flag pair
// inverted, as one undoable edit of the document options.
void ToggleClickFlagA();
void ToggleClickFlagB();

// Calls the callback for every staff of the score's list inside one edit,
// kept when any call changed something and cancelled otherwise; whether any
// did.
using StaffSpecCallback = bool (*)(StaffSpec& spec, int16_t staff, bool value);
bool ForEachStaffSpec(StaffSpecCallback callback, int32_t undoId, bool value);
// Shows or hides by the staff's hide bit 0x100 of its first flag word, or by
// the three hide bits of its second; false when they already match.
bool ShowStaffFlagA(StaffSpec& spec, int16_t staff, bool show);
bool ShowStaffFlagsB(StaffSpec& spec, int16_t staff, bool show);
// The same for every staff, redrawing the views when something changed.
void ToggleStaffFlagA(bool show);
void ToggleStaffFlagsB(bool show);
