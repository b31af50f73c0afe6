// Page texts and measure texts on the page: their selection handles, the
// editing session opened on one of them (typing into the text where it is
// drawn, committed back into its records as one undo step), and new texts
// made by a double click or a dragged-out frame.
//
// Handles: kind 194 for a page text (key high word the assignment's page
// key, key low word its inci, extra words 0 and 1 the view page and the
// display page) and 1056 for a measure text (key high word the staff, key
// low word the inci, extra word 0 the measure); the drawn object word holds
// the text's screen display-list object. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "stv/texttools/edit_text_block_session.h"
#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class ITEMREF;
class UpdateRectList;
struct SELECTIONS;
struct TM_MOUSECLICK_DATA;

enum : int16_t {
    kPageTextHandleKind = 194,
    kMeasureTextHandleKind = 1056,
};

// Undo string ids of the sessions: a new text, an edit of a text.
enum : int32_t {
    kNewTextUndoId = 5580,
    kEditTextUndoId = 5581,
};

// The text tool's state: at most one editing session, and whether the tool
// was activated quietly (its handles are then hidden).
struct TextToolState {
    std::unique_ptr<EDIT_TEXT_BLOCK_SESSION> session;
    bool quietActivation = false;
};
TextToolState& GetTextToolState();
EDIT_TEXT_BLOCK_SESSION* GetTextEditSession();

// The preferences a new page text takes: horizontal alignment (0 left
// edge, 1 right edge, 2 centre), vertical alignment (0 top, 1 bottom,
// 2 middle) and whether it is placed relative to the page edges (else the
// margins).
struct NewPageTextPreferences {
    int32_t horizontal = 0;
    int32_t vertical = 0;
    bool relativeToPageEdge = false;
};
NewPageTextPreferences& GetNewPageTextPreferences();

// ---- Scales and page rectangles ----
// The page's own percentage times the view percent; the drawing and font
// scales are set to it. For page <= 0 the view percent, nothing set.
float ApplyPageViewScale(int16_t page);
// The vertical scale of the cell's staff tracker (100 without one), set as
// the drawing and font scale.
float ApplyStaffCellScale(int16_t staff, int16_t measure);
// The page and margin rectangles of a page as placed in the view; false
// (both empty) without a page spec.
bool GetPageRects(int16_t page, ERECT* pageRect, ERECT* marginRect);

// ---- Handles ----
// The handles of every page text on the visible pages (page view only) and
// every measure text in an on-screen cell, the marks kept.
void RebuildTextSelections(bool draw);
// `displayPage` -1 for any.
SELECTIONS* FindPageTextSelection(uint16_t pageKey, int16_t displayPage, int16_t inci);
SELECTIONS* FindMeasureTextSelection(int16_t staff, int16_t measure, int16_t inci);
// Every handle of the assignment of a marked page-text handle is marked
// too; with its own right-page position and not `allSides` only those of
// pages of the same parity. The display objects of the handles so marked
// go to the list when given.
void MarkSiblingPageTextHandles(bool allSides, STVLIST<uint32_t>* objects);
void RemovePageTextSelections(uint16_t pageKey, int16_t inci);
// The handle of a text report (a page text's or a measure text's): marked
// and drawn when asked, opened for editing when asked. Always true; `out`
// is left alone when no handle is found.
bool FindSelectionForItem(const ITEMREF& item, bool open, SELECTIONS** out, bool mark);
// The marked page texts (page view) and measure texts drawn again, each
// one's drawn area added to the list when one is given.
void DrawMarkedPageTexts(UpdateRectList* list);
void DrawMarkedMeasureTexts(UpdateRectList* list);

// ---- Changes to texts from the menus and dialogs ----
// The bracket around a change of the edited text or of the marked texts:
// with `open` an undo edit (a text edit of the session) under the id; the
// session's text is kept and its editing paused until the end, which closes
// the edit with `close`, redraws and rebuilds the handles.
void BeginTextAttributeChange(int32_t undoId, bool open);
void EndTextAttributeChange(bool redrawViews, bool close);

// ---- The editing session ----
// Opens a session on the text of a handle; whether a session exists.
bool BeginTextEditSession(SELECTIONS* handle, bool pageText, bool isNew);
// Commits and closes the session: an empty text is deleted with its
// records, the session's undo steps become one (5580 for a new text, 5581
// for an edit). False without a session.
bool EndTextEditSession(bool redraw);
// Writes the text and the moved frame back (an empty text deleted when
// asked); whether the text was kept.
bool CommitSessionText(bool deleteIfEmpty);
// The text, its record, and the assignment's position when the frame was
// moved; whether the assignment changed.
bool SaveSessionPosition();

// ---- New texts ----
// The rubber band of a new text's frame from the start point: the id of the
// new text block, its frame's top-left corner in page units (and in device
// units when asked).
uint16_t DragOutTextFrame(POINT start, int32_t* x, int32_t* y, POINT* deviceCorner = nullptr);
// A page text at the click, on the page under it; editing starts on it.
// False when no page is under the click.
bool CreatePageTextAt(const TM_MOUSECLICK_DATA& click);
// A measure text in the cell of the staff tracker at the index, its frame
// dragged out from the device point; editing starts on it. The measure is
// marked as one that has measure texts.
bool CreateMeasureTextAt(int32_t trackerIndex, POINT point);
