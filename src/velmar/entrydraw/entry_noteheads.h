// Noteheads of a note entry: for every note its ledger lines, its highlight
// colour, its notehead character (on a tablature staff its fret number) and
// its tie marks. Measuring runs the same calls with the graphics state's
// output switched off, so the drawn bounds and the rectangles come out the
// same.
//
// x values are VVPU relative to the graphics state's measure origin; y
// values are VVPU on the page.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class KeySpec;
class LTGRAF;
class TENTRY;
struct NOTELAYOUT;
struct ViewPosition;

// Bits of TabNoteItem::flag read by fret drawing.
enum : uint8_t {
    kTabNoteMarked = 0x01,         // drawn in the warning colour
    kTabNoteParenthesized = 0x02,  // drawn in parentheses
    kTabNoteFaded = 0x04,          // drawn lightened while the simple-entry marks show; else only measured
};

// The drawn-bounds frame kind of one notehead.
constexpr int32_t kDrawBoundsNotehead = 20;

// Draws the notes of entry `entryIndex` from the last slot down to slot 0.
// `unionRect` (may be null) gets the union of their rectangles (1/64 VVPU),
// `noteRects` (may be null, else one per slot) each note's own. Answers the
// smallest notehead x, the entry's x when it has no notes.
int32_t DrawEntryNoteheads(LTGRAF& frame, const ViewPosition& position, const KeySpec& keySpec, int32_t entryIndex,
                           ERECT* unionRect, bool draw, ERECT* noteRects);
// One note: ledger lines, highlight, notehead and tie marks. Answers the
// notehead's x; `rect` (may be null) gets its rectangle.
int32_t DrawNote(LTGRAF& frame, const ViewPosition& position, const KeySpec& keySpec, int32_t entryIndex,
                 int32_t noteIndex, ERECT* rect, bool draw);

// The ledger lines of a note whose notehead stands at x (measure relative).
void DrawNoteLedgerLines(const TENTRY& entry, int32_t noteIndex, const ViewPosition& position,
                         const NOTELAYOUT& layout, const KeySpec& keySpec, int32_t x);
// `count` ledger lines above or below the staff whose top line lies at
// staffY; x is the notehead's page x. A ledger staff other than the own
// staff of a system is drawn at its own size in that system.
void DrawLedgerLines(int32_t count, int32_t staffY, int32_t x, bool above, int16_t ledgerStaff, int32_t width,
                     int16_t ownStaff, float scale, int16_t system, int32_t space);
// The same without a staff or system: no rescaling.
void DrawLedgerLinesSimple(int32_t count, int32_t staffY, int32_t x, bool above, int32_t width, int32_t space);

// The notehead's lifts: slash noteheads by duration class, character 221,
// and the note alteration's vertical position.
void NoteheadYAdjust(const TENTRY& entry, int32_t* y, const NOTELAYOUT& layout);
// Draws the notehead character at (x, y); for a pass after the first the
// reduced character is centred on the full one. Answers its right edge.
int32_t DrawNoteheadChar(int32_t pass, const NOTELAYOUT& layout, int32_t passPercent, int32_t x, int32_t y);

// The fret of a tablature note, centred in a 24-VVPU cell at x. Answers the
// x after it.
int32_t DrawTabNote(const TENTRY& entry, int32_t noteIndex, const NOTELAYOUT& layout, int32_t x, int32_t y);
// The text of a fret: the alteration's character, a letter (j skipped) or
// the number. Empty for a negative fret shown as a letter.
int32_t TabFretText(const TENTRY& entry, int32_t fret, uint16_t fontChar, char* out, int32_t size);
// Draws (or with measureOnly only measures) text at (x, y), in parentheses
// when asked. Answers the x after the last character.
float DrawTabText(const char* text, float x, float y, int32_t mode, bool parenthesized, bool measureOnly);
