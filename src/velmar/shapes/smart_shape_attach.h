// Where the ends of entry-attached and lyric smart shapes attach: an
// attach-point code (a corner of an entry's notes, the end of its stem, a
// named note, the end of a lyric syllable) turned into page coordinates from
// the page reports of the end's entry or syllable; the dispatch by shape type
// to the right context and connection table; and the connection kinds of
// curved tablature bends chosen from the pitches of their two notes.
#pragma once

#include <cstdint>

#include "velmar/reports/lyric_report.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/shapes/smart_shape_context.h"

struct IMTRACKER;

// The attach-point codes.
enum : int32_t {
    kAttachEntryTopLeft = 0,
    kAttachEntryTopRight = 1,
    kAttachEntryBottomRight = 2,
    kAttachEntryBottomLeft = 3,
    kAttachStemTopLeft = 4,
    kAttachStemTopRight = 5,
    kAttachStemBottomRight = 6,
    kAttachStemBottomLeft = 7,
    kAttachNoteTopLeft = 8,
    kAttachNoteTopRight = 9,
    kAttachNoteBottomRight = 10,
    kAttachNoteBottomLeft = 11,
    kAttachNoteHeightLeft = 12,
    kAttachNoteHeightRight = 13,
    kAttachLyricRight = 14,
    kAttachLyricLeft = 15,
    kAttachEntryRightBottom = 16,
    kAttachEntryRightBottomToo = 17,
    kAttachRightColumn = 18,
    kAttachDurationEnd = 19,
};

struct SmartShapeAttachPoint {
    int32_t x = 0;  // VVPU
    int32_t y = 0;  // VVPU
    uint8_t xUnscaled = 0;      // 1: x is already at 100 percent
    uint8_t yUnscaled = 0;
    uint8_t staffRelative = 0;  // 1: y was set from the staff

    // The point of a code on an entry's report: the note with the id for
    // codes 8-13 (0: the whole entry), the box's top and bottom united with
    // the entry's otherwise; system, staff and measure (-1 when not given)
    // and the horizontal percent serve code 19. False for a missing note or
    // a code that has no point on an entry.
    bool LocateOnEntry(int32_t code, const ENTREPORT& entry, int16_t noteId, const ERECT* box, int16_t system,
                       int16_t staff, int16_t measure, float horizontalPercent);
    // The point of code 14 or 16 (the right end) or 15 (the left end) of a
    // drawn syllable at its baseline; false without the staff tracker of the
    // syllable's staff measure in the system, or for another code.
    bool LocateOnLyric(int32_t code, const Lyric_Object& lyric, int16_t system, const SmartShapeLyricPosition& ref);
    // The end of an entry-attached shape: its connection row in the shape
    // family's table (the context must be of the family's class) turned into
    // a point; `offsets` gets the row's offsets and `slurSense` (slurs only)
    // the side of the point.
    bool LocateEnd(const ENTREPORT& entry, int16_t noteId, const Smartshape_Object& identity,
                   const SSDRAWCONTEXT& context, bool start, int32_t* slurSense, EPOINT* offsets, int16_t system,
                   int16_t staff, int16_t measure, float horizontalPercent);
    // The end of a lyric shape (hyphen or word extension) on its syllable.
    bool LocateLyricEnd(const Lyric_Object& lyric, const Smartshape_Object& identity, const SSDRAWCONTEXT& context,
                        bool start, EPOINT* offsets, int16_t system, const SmartShapeLyricPosition& ref);
    // A slur end: the row of the context's start or end kind located on the
    // entry with that end's note box; the sense of the point and the row's
    // offsets.
    bool ConnectionPointFromTable(const ENTREPORT& entry, int16_t noteId, const SSDRAWCONTEXT_SLUR& context,
                                  bool start, int32_t* sense, EPOINT* offsets);
    // A coordinate not yet unscaled becomes x x 100 / percents[0] (y by
    // percents[1]), rounded half away from zero, and is marked unscaled.
    void Unscale(const float percents[2]);
};
static_assert(sizeof(SmartShapeAttachPoint) == 12);

// The view's zoom the entries and syllables a shape is read from were
// drawn at, on top of their system's scales (100 when printing): a report's
// places are read back to the page's by it as well.
float SmartShapeReportZoom();
// A report's value at that zoom read back to the page's.
int32_t WithoutReportZoom(int32_t value);

// The baseline (VVPU) of the syllable a lyric reference names, in the staff
// tracker's system and at its reference height; 0 for the special lyric
// numbers -1 and -2 or when no layer of the staff measure holds it.
int32_t GetSmartShapeSyllableBaseline(const SmartShapeLyricPosition& ref, const IMTRACKER& tracker);
