// The document options of the current document and the view settings of the
// current part, kept in option records (other records with cmper -2). The
// option globals themselves come with the option pages; the database calls
// these whenever the current document or part changes.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"
#include "resources/resource_ids.h"

// The option record of a part's view settings: tag 288, cmper -2.
constexpr uint16_t kPartViewSettingsTag = 288;
constexpr uint16_t kOptionRecordCmper = 0xFFFE;

// The view settings of the current part, as its option record holds them:
// word 0 the transposed display, word 1 the scroll view's instruments-used
// list, word 2 the alternate scroll view's list, word 3 the page view's list
// (-8 for its special list); the defaults when the record is missing.
extern OTHERBLOCK PartViewSettings;
constexpr int16_t kDefaultTransposedDisplay = 1;
constexpr int16_t kDefaultAlternateScrollList = -136;

// Stores every document-option setting of the current document into its
// option records. Inside an open undo transaction it first adds the special
// edit that makes undoing or redoing that transaction reload the options.
// Answers true.
bool SaveDocumentOptions();
// Sets every document-option setting to the value a new document has.
// Options the program keeps from document to document are left alone.
void SetDefaultDocumentOptions();
// Sets the defaults, then reads every option record of the current document
// back over them. A document without a single other record (a new one) has
// nothing to read: its loads only make the rows their reads would make, and
// set what the loaders set for a missing record.
void LoadDocumentOptions();
// The same, always reading every record, whether the document holds any.
void LoadDocumentOptionsFromEveryRecord();

// The loads of a document that holds no other record set what these set for
// their missing records.
void LoadLayoutOptionsOfEmptyDocument();
void LoadBracketAndNameOptionsOfEmptyDocument();

// The view settings of the current part (record 288 alone): back to the
// defaults, read from the record (a missing one keeps the defaults), and
// written (inside an edit pair of its own when the record does not exist yet).
void ResetViewSettings();
void LoadViewSettings();
void SaveViewSettings();

// Option records are the other records of tags 15 to 113.
bool IsDocumentOptionTag(int32_t tag);
// The tag of the i-th loop record (records 42 to 49 are tags i + 28).
int32_t DocOptionLoopTag(int32_t i);

// A byte block stored across consecutive incidences of one option record
// from incidence 0 (the later incidences deleted); the load answers the
// bytes read, 0 when incidence 0 is missing (the buffer is then untouched).
void SaveOptionBlock(uint16_t tag, uint16_t cmper, const void* data, int32_t size);
int32_t LoadOptionBlock(uint16_t tag, uint16_t cmper, void* data, int32_t size);

// The document's default-font table as block record 38 (270 bytes). A load
// of a missing record keeps the table as it is; after a load the entries a
// short or older table leaves empty are filled. Opening a document and
// making one current load it (the upgrade of older documents keeps its own
// copy of the block while it runs); SaveDocumentOptions keeps an existing
// record up to date.
constexpr uint16_t kDefaultFontsTag = 38;
constexpr int32_t kDefaultFontsBytes = 270;
bool LoadDefaultFontsRecord();
void SaveDefaultFontsRecord();
// The fills applied after loading the table: entry 2 takes entry 0's size,
// entries 40 to 42 and 43 to 44 their standard forms when empty.
void RepairDefaultFonts();

// Undo text of the option edits the program makes on its own (the deletion
// of the older music-spacing record).
constexpr int32_t kOptionRecordUndoId = IDS_BROWSER_UNDO;
