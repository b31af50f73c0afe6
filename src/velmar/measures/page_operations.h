// Page-level layout work: blank pages appended, inserted and deleted, pages
// filled again from the page format, and the items attached to a page
// (ossias, page texts, page graphics) carried along with their page. The
// values the page-layout dialogs keep between uses live here too.
//
// Everything works on the current part; the operations that name an undo id
// open their own edit, the others run inside the caller's.
#pragma once

#include <cstdint>

constexpr int32_t kUndoInsertPages = 5431;
constexpr int32_t kUndoDeletePages = 5430;

// Kinds of RedefinePages (and of the redefine-pages dialog).
enum : int32_t {
    kRedefineEvenPages = 62061,
    kRedefineOddPages = 62062,
    kRedefineAllPages = 62063,
};
// The page-margins dialog's choice: its check box ticked or clear.
enum : int32_t {
    kPageMarginsChoiceTicked = 62064,
    kPageMarginsChoiceClear = 62065,
};

// A blank page from the current part's page format, saved as page N; the
// result of the save.
bool NewBlankPageSpec(int16_t page);
// Count blank pages after the last one (nothing for count <= 0), in an edit
// of its own when asked, then the view is refreshed.
void AppendBlankPages(int16_t count, bool openEdit);
// A blank page before page p; the later pages and their items move on.
void InsertBlankPage(int16_t before);
// Deletes the blank pages of first .. last (the others stay); true when at
// least one went.
bool DeleteBlankPages(int16_t first, int16_t last);
// Every item attached to page `from` goes to page `to` (whose own are
// dropped); multi-page items that started or ended on `from` now start or
// end on `to`.
void MovePageItems(int16_t from, int16_t to);
// Fills pages first .. last (those the kind picks) and their systems from
// the page format again, stopping at the first missing page; with clear the
// pages lose their first systems. Whether the last save succeeded.
bool RedefinePages(int32_t kind, int16_t first, int16_t last, bool clearFirstSystems);
// Drops the cached page graphics and refreshes the view after pages came or
// went.
void RefreshAfterPageChange();

// ---- Values of the page-layout dialogs ----
bool GetUpdatePageFormatOnMargins();
void SetUpdatePageFormatOnMargins(bool on);
bool GetUpdatePageFormatOnResize();
// Whether the page-layout edits carry into the score's page format: the
// option is on and the score, not a part, is being edited.
bool ShouldUpdateScorePageFormat();
void SetUpdatePageFormatOnResize(bool on);
bool GetPageLayoutFlagA();
void SetPageLayoutFlagA(bool on);
bool GetPageLayoutFlagB();
void SetPageLayoutFlagB(bool on);
// The system-margins dialog's systems (a last of 0 is kept as 0x7FFF).
void GetMarginSystemRange(int16_t* first, int16_t* last);
void SetMarginSystemRange(int16_t first, int16_t last);
// The page range of the page dialogs (0x7FFF: to the end).
void GetLayoutPageRange(int16_t* first, int16_t* last);
void SetLayoutPageRange(int16_t first, int16_t last);
int32_t GetPageMarginsChoice();
void SetPageMarginsChoice(int32_t choice);
// The document's page-layout option word (bit 15 margins keep their signs,
// bits 2-3 the page-margins dialog's scope).
uint16_t GetPageLayoutOptionWord();
bool SetPageLayoutOptionWord(uint16_t word);
// The "RedefinePagesMessage" setting: whether the confirmation shows.
bool GetRedefinePagesMessage();
void SetRedefinePagesMessage(bool on);
