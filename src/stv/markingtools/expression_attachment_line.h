// ExpressionAttachmentLine: the thin line from a selected measure
// expression to its beat on the staff, ending in a dot. It is drawn straight
// onto the screen (never into the music view's display list) and the area
// under it is redrawn to erase it. The lines belong to the marked measure
// expression handles of the expression tool.
#pragma once

#include <cstdint>

#include "stv/markingtools/attachment_line.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class ExpressionAttachmentLine : public BeatAttachmentLine {
public:
    // The line of assignment `index` of the measure as drawn in the tracker's
    // staff measure; nothing when the tracker, the expression's report or the
    // assignment is missing.
    void DrawLine(int32_t trackerIndex, int16_t staff, int16_t measure, int16_t index, STVLIST<ERECT>* list,
                  bool draw, int32_t lastEntryEnd) override;

protected:
    // Marked measure expression handles.
    bool IsLineItem(const SELECTIONS& item) const override;
    void DrawItemLine(const SELECTIONS& item, STVLIST<ERECT>* list, bool draw) override;
};

// ---- Attachment lines of the expression tool ----
// Each makes an ExpressionAttachmentLine and runs one of its operations, so
// that selection changes keep the lines of the selected expressions up to
// date.
void ClearExpressionSelection(bool erase);
bool SelectExpressionHandle(int32_t index, bool toggle);
bool TrackExpressionSelection(HWND window, POINT point, RECT* band);
void EraseExpressionAttachmentLines();
// The lines of the marked expressions; with draw false only their
// rectangles are collected, so that redrawing that area takes them away.
void DrawExpressionAttachmentLines(STVLIST<ERECT>* list, bool draw);
// The line of one assignment in the tracker of its staff measure, spaced
// over the cell's last reported entry.
void DrawExpressionLinesForCell(STVLIST<ERECT>* list, bool draw, int16_t staff, int16_t measure, int16_t index);
// The line of assignment `index` of the measure wherever its report was
// drawn: on its staff, or for the staff words -1 and -2 (the top or bottom
// staff of each system) on every staff whose cell reports it. The report's
// redraw asks for it with the assignment's staff word.
void DrawExpressionLineOfAssignment(int16_t staffWord, int16_t measure, int16_t index, STVLIST<ERECT>* list,
                                    bool draw);
