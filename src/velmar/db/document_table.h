// The document table: one row of bookkeeping per document number (its file,
// title, dirty state, undo levels, the selection it had when it was last
// current and its bookmark menu). Row 0 is a placeholder; a closed document's
// row becomes a free row, and the next document made takes the lowest free
// row, so a number is given out again after its document closed. What
// remembers a document beyond its row tells the openings apart by the
// row's opening (DocumentIdentity, velmar/db/current_state.h); what is kept by number is dropped
// when the document closes.
//
// A number is in range when 0 < number < the table's row count. UI thread
// only.
#pragma once

#include <cstdint>

#include "velmar/db/stv_smart_ptr.h"
#include "velmar/records/eregion.h"
#include "velmar/util/velmarfile.h"

// The application's parts of a row, known to the engine by name only.
class DocumentBookmarkMenu;
class DocumentVIPresets;

constexpr int32_t kDocumentTitleSize = 260;

// The bookkeeping of one document. Copying copies every field (the presets
// deeply) and nothing else: it never touches the current part (a temporary
// copy must not switch parts); the code that allocates a document switches
// explicitly. Made, copied and destroyed where the presets' type is known.
struct EDOCREC {
    EDOCREC();
    EDOCREC(const EDOCREC& other);
    EDOCREC& operator=(const EDOCREC& other);
    ~EDOCREC();

    int32_t dirtyState = 0;           // 0 matches its file, 2 changed
    VELMARFILE file;                  // the file it was read from; fileKind set by the opener
    uint8_t inUse = 0;                // 1 while the row holds an open document
    int32_t undoLevel = 0;            // the undo transaction the document is at
    int32_t savedUndoLevel = 0;       // the undo level at which it matches its file
    uint8_t historyTrimmed = 0;       // the undo history dropped its oldest transactions
    EREGION savedSelection;           // stored when the document stops being current
    int16_t selectionPartId = 0;      // the part that selection belongs to
    int16_t untitledNumber = 0;       // number in the made-up title; 0 with a file of its own
    char title[kDocumentTitleSize] = {};
    uint8_t fontRefreshPending = 0;   // read by the view when it becomes active
    uint8_t fontSetupPending = 0;
    // The default set in a new row; never null (velmar/vihost/document_vi_presets.h).
    StvStrictSmartPtr<DocumentVIPresets> viPresets;
};

// Documents.
// Takes the lowest free row, or appends one when none is free, as a default
// row in use with an opening of its own; answers its number, 0 when every
// row is in use and the table cannot grow.
int16_t AllocateDocument();
// The opening a row in use holds (1 and up); 0 for a free row or a number
// out of range.
uint32_t GetDocumentOpening(int16_t document);
// CurrentDocumentIdentity (velmar/db/current_state.h) is answered from the rows.
// In range: the row becomes a free default row with an empty bookmark menu;
// true. Otherwise false.
bool FreeDocumentRecord(int16_t document);
// In range: copies the row out, with the live dirty state for the current
// document; true. Otherwise `row` becomes a default row and the answer is false.
bool GetDocumentRecord(EDOCREC& row, int16_t document);
// The row as stored, without a copy (its dirty state is the stored one, not
// the live one of the current document); null out of range. Good until the
// table next changes: a row made, freed or written.
const EDOCREC* PeekDocumentRecord(int16_t document);
// In range: copies the row in; for the current document the live dirty state
// becomes the row's. Otherwise nothing.
void SetDocumentRecord(const EDOCREC& row, int16_t document);
// Null out of range (velmar/view/document_bookmark_menu.h).
DocumentBookmarkMenu* GetDocumentBookmarkMenu(int16_t document);
// Open only: the rows in use; otherwise the row count, placeholder included.
int32_t CountDocuments(bool openOnly);
// The first row above `document` in use (0 = from the start); 0 at the end,
// for a negative number or one at or beyond the row count.
int16_t GetNextDocument(int16_t document);
// The first row in use whose file path equals the file's, ignoring case; 0
// when none.
int16_t FindDocumentByFile(const VELMARFILE& file);
// The first row from 1 whose in-use byte equals `state`; 0 when none.
int16_t FindDocumentByState(uint8_t state);
// The rows in use, other than the current document, whose stored dirty state
// is 0; with `close` each of them is closed as it is counted.
int32_t CountOtherCleanDocuments(bool close);
// Empties the table and grows it to the remembered row count (1 at start),
// and gives the undo history the levels and marks of the rows.
void PushDocumentTableCount();
// Remembers the row count and empties the table.
void PopDocumentTableCount();

// Dirty state: the live value for the current document, the row's for any
// other (nothing, or 0, out of range). Any value is stored unchanged.
void SetDocumentDirty(int16_t document, int32_t state);
int32_t GetDocumentDirty(int16_t document);

// Undo levels, kept in the rows.
int32_t GetUndoLevel();
int32_t GetDocumentUndoLevel(int16_t document);
void SetUndoLevel(int32_t level);
void SetDocumentUndoLevel(int16_t document, int32_t level);
// The current document's history-trimmed flag; false without one.
bool GetUndoHistoryTrimmed();
void SetUndoHistoryTrimmed();

// File kinds and versions.
// True for the score kinds 1, 11, 29 and 30.
bool IsScoreFileType(int32_t fileKind);

constexpr uint32_t kCurrentDocumentFileVersion = 0x1000021E;

// Back to the state at program start: row 0 only, remembered count 1, no
// document current. Start-up and tests use it.
void ResetDocumentTable();
