// The report of a drawn lyric syllable: the entry it hangs on, which lyric
// (number and assignment kind), its place among the entry's syllables and
// its bounds on the page, so that lyric smart shapes can reach the
// syllable's ends and tools find it under the mouse.
#pragma once

#include <cstdint>

#include "velmar/graphics/gstate_scales.h"
#include "velmar/reports/report_objects.h"

// Justification values of a syllable: 1 centred, 3 right, any other left.
enum : int32_t {
    kLyricJustifyCentre = 1,
    kLyricJustifyLeftDefault = 2,
    kLyricJustifyRight = 3,
};

class Lyric_Object : public Entry_Attached_Report_Obj {
public:
    int32_t GetOwnerToolId() const override { return kReportLyricTool; }
    Lyric_Object* Clone() const override { return CloneReport(*this); }
    // The same syllable of the same entry: lyric number, kind and first
    // ordinal (the entry is the one whose table holds it).
    bool IsSameItem(const Lyric_Object& other) const
    {
        return lyricNumber == other.lyricNumber && lyricTag == other.lyricTag && firstOrdinal == other.firstOrdinal;
    }
    void OnDrawnRect(int32_t kind, const ERECT& rect) const override { RedrawReportAtRect(*this, kind, rect); }
    // The line from the syllable's start (by its justification) to its
    // entry, at the scales the syllable was drawn at.
    void DrawAttachmentLine(bool highlight, UpdateRectList* list, int16_t measureNumber) const override;
    // The device point the attachment line starts from, at the current
    // scales: the syllable's left edge, its centre (justification 1) or its
    // right edge (3), on its baseline.
    POINT GetLineStart() const;

    int32_t entry = 0;
    int16_t lyricNumber = 0;
    uint16_t lyricTag = 0;  // the lyric assignment's record kind: verse, chorus or section
    // The syllable's places among the entry's lyric reports; both move down
    // when an earlier syllable of the entry is removed.
    int16_t firstOrdinal = 0;
    int16_t secondOrdinal = 0;
    // The drawing scales in force when the syllable was drawn.
    GSTATE_SCALES scales;
    int32_t syllableLeft = 0;      // 1/64 VVPU
    int32_t syllableBaseline = 0;  // 1/64 VVPU
    float syllableRight = 0.0f;    // VVPU
    float baselineY = 0.0f;        // VVPU
    int32_t justification = kLyricJustifyLeftDefault;
    int32_t alignWord = 2;
    uint8_t shownBytes[2] = {1, 1};
    uint8_t flagByte = 0;
    // Where the syllable was drawn (VVPU), set after it is drawn: its two x
    // positions and its y.
    float drawnX[2] = {};
    float drawnY = 0.0f;
};
