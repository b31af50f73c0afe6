// STYLED_TEXT_STREAM: a text of 16-bit units with its formatting kept apart:
// the distinct style elements of the text and the ordered style runs that
// say from which unit on which element applies. The stream owns both lists;
// the run list always refers to this stream's own style list.
//
// Least form: the units, the two lists and the run-model queries (the style
// at a point, the insert runs, keeping a caret out of an insert's text).
#pragma once

#include <cstdint>

#include "velmar/text/text_style.h"
#include "velmar/util/stvlist.h"

class STYLED_TEXT_STREAM {
public:
    STYLED_TEXT_STREAM() { runs.SetStyleList(&styles); }
    STYLED_TEXT_STREAM(const STYLED_TEXT_STREAM& other)
        : units(other.units), styles(other.styles), runs(other.runs)
    {
        runs.SetStyleList(&styles);
    }
    STYLED_TEXT_STREAM& operator=(const STYLED_TEXT_STREAM& other)
    {
        if (this != &other) {
            units = other.units;
            styles = other.styles;
            runs = other.runs;
            runs.SetStyleList(&styles);
        }
        return *this;
    }
    virtual ~STYLED_TEXT_STREAM() = default;

    int32_t GetLength() const { return units.GetCount(); }
    STVLIST<uint16_t>& GetUnits() { return units; }
    TEXT_STYLE_LIST& GetStyles() { return styles; }
    STYLE_RUN_LIST& GetRuns() { return runs; }
    const STYLE_RUN_LIST& GetRuns() const { return runs; }

    // Moves a position inside the text of an insert longer than one unit to
    // the nearer edge (direction 0; equal distances go to the end), or to the
    // edge the direction points at. `movedToEnd` (may be null) tells which.
    int32_t SnapOutOfInsert(int32_t position, int32_t direction, bool* movedToEnd) const;
    // The style of the element in effect at the position; false when none.
    bool GetStyleAt(int32_t position, TEXTSTYLE* out) const;
    // The first insert run (kind 1) starting in [first, last] whose element
    // is an insert with this code; its end filled in when open.
    bool FindInsertRun(int16_t code, int32_t first, int32_t last, STYLERUN* out) const;

private:
    STVLIST<uint16_t> units;
    TEXT_STYLE_LIST styles;
    STYLE_RUN_LIST runs;
};
