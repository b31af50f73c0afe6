// Smart shapes out of a clip. A shape can be placed only once both of its
// end entries stand in the destination, so while frames are pasted every
// clip entry that carries shape marks is logged with where it landed; a
// shape whose second end comes later in the clip is held back and pasted
// again by the engine once all frames are in. Measure-attached shapes move
// by the distance between the clip's region and the destination; custom
// line styles come with their texts, end shapes and font, once per paste.
#pragma once

#include <cstdint>

#include "velmar/entry/tentry.h"
#include "velmar/library/smart_shape_entry_mark_lib.h"
#include "velmar/util/stvlist.h"

class CustomLine;
struct EREGION;
class LIBFILE;
class LTGRAF;
struct MSPEC;

// Where one clip entry landed.
struct SSPASTELOGELEM {
    int32_t clipEntry = 0;
    TENTRY entry;
    int16_t staff = 0;
    int16_t measure = 0;
};

// Logging levels nest: the outermost begin empties the log, the end that
// closes the last level empties it again; an end without a level does
// nothing.
void BeginSmartShapePasteLog();
void EndSmartShapePasteLog();
// Appends the landing while logging is on, unless the clip entry is logged
// already (the first landing wins).
void LogPastedEntry(int32_t clipEntry, const TENTRY& entry, int16_t staff, int16_t measure);
// The element's index with a copy of it, -1 when logging is off or the
// clip entry is not logged.
int16_t FindPastedEntry(int32_t clipEntry, SSPASTELOGELEM* out);

// Entry-mark packets in pairs (left, right) of shapes whose ends were not
// pasted yet; the engine empties and replays it.
STVLIST<SmartShapeEntryMarkLib>& GetHeldBackShapeMarks();

// The entry-mark packets that follow a clip entry: the entry is logged
// (keep and not no-save), its has-shapes bit cleared unless it had marks of
// its own, and each shape whose first mark stands at the cursor pasted.
void PasteClipEntrySmartShapes(LIBFILE& file, int16_t clipStaff, int16_t destinationStaff, int16_t destinationMeasure,
                               LTGRAF* frame, int32_t clipEntry, TENTRY* destinationEntry, bool keep, bool noSave,
                               bool hadMarks);
// One entry-attached shape whose first mark is the current packet: stored
// when keep holds, no-save is clear and both end entries are logged;
// otherwise its marks are held back. A frame given gets the bit of its
// entries that take a mark.
void PasteClipSmartShapes(LIBFILE& file, LTGRAF* frame, bool keep, bool noSave, bool clipStaffIsTablature);
// One measure-attached shape whose first measure mark is the current
// packet, moved to the destination. True when it was stored with a mark in
// the destination measure. A spec given is the destination measure's
// working copy, which then takes the measure's shape flag.
bool PasteClipMeasureSmartShape(LIBFILE& file, int16_t destinationMeasure, const EREGION& clipRegion, bool keep,
                                const EREGION& destination, MSPEC* destinationSpec);
// What brings a pasted measure-attached shape's placement in line with its
// new staff and measures: the smart-shape tool's, installed at start-up;
// without one the shape keeps the placement it came with.
using PastedShapePlacement = void (*)(int16_t shape, int16_t centreShape, int16_t staff, int16_t measure);
void SetPastedShapePlacement(PastedShapePlacement update);

// The document's line style for a clip line style id: 0 for id 0, on a
// missing packet or a cancelled font question (-28 in the file's status).
// A line stored here is remembered in the file's first used-record list;
// one read past without storing is not. A line read from a library draws
// its character with font 1 when no font packet follows it.
uint16_t PasteClipCustomLine(LIBFILE& file, uint16_t clipLineStyle, bool keep, bool fromLibrary = false);
// True when the current packet was a line-style text packet; with keep its
// text is stored under a free number that the line's reference takes.
bool PasteClipCustomLineText(LIBFILE& file, CustomLine& line, int32_t index, bool keep);
