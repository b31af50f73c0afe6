// Drawing one ossia: for each of its staves (music incidences 0, 1, ...) the
// place, size and prefix that the ossia's records and the shown staff
// measure give, drawn at the ossia's percentage: the prefix (clef, key and
// time signature, repeat bars) left of where the music starts, the staff
// lines, the left line and group, the right barline, the measure's repeat
// items, its entries with their ties, its mid-measure clefs and, unless the
// ossia leaves them out, the measure's expressions placed in the measure
// width at the ossia's size. The graphics state's scale, font scaling,
// origin, colour and font are restored afterwards. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/timesig.h"
#include "velmar/records/ossia_records.h"

// The clef an ossia shows when it has no header and the staff measure gives
// none: the document's default clef (treble) until the option arrives.
constexpr int16_t kOssiaDefaultClef = 0;

// One staff of an ossia as it will be drawn. Page values are in VVPU in the
// ossia's own scale (already divided by the percentage).
struct OssiaStaffPlan {
    OssiaMusic music;
    bool hasBounds = false;
    bool hasHeader = false;
    int16_t percent = 100;   // effective: the record's, 100 for 0
    int16_t clef = kOssiaDefaultClef;
    int16_t key = 0;
    TIMESIG timeSig;
    int16_t group = 0;       // shape list at the left edge; 0 = none
    uint16_t barline = 0;    // right barline kind; 0 = none
    int16_t centerPull = 0;
    int32_t top = 0;
    int32_t left = 0;
    int32_t rightEdge = 0;   // the music's right edge, origin included
    int32_t origin = 0;      // horizontal origin where the music starts
    int32_t musicWidth = 0;  // 0: the entries keep their positions
    int32_t barlineTop = 0;
    int32_t barlineBottom = 0;
    int32_t lineSpacing = 24;  // VVPU, even, at least 2
    bool upperRepeatDot = true;
    bool lowerRepeatDot = true;
};

// x * 100 / percent, rounded half away from zero; x for a percentage of 0.
int32_t ScaleToOssiaPercent(int32_t x, int16_t percent);

// Plans staff `n` of ossia `ossiaId` whose top and left (music start) lie at
// `top` and `left`, with `musicWidth` for the entries and the horizontal
// origin `origin` (the measure origin of the drawing state). False when the
// ossia has no music incidence n.
bool PlanOssiaStaff(int16_t ossiaId, int16_t n, int32_t top, int32_t left, int32_t musicWidth, int32_t origin,
                    OssiaStaffPlan* plan);

// Draws ossia `ossiaId`. `pageOssia` picks the element colour of page
// ossias (else measure ossias); `hidden` and `unlinked` colour it as the
// assignment stands. Answers the number of staves drawn.
int32_t DrawOssia(int16_t ossiaId, int32_t top, int32_t left, int32_t tieValue, int32_t measureWidth,
                  int32_t musicWidth, bool pageOssia, bool hidden, bool unlinked);
