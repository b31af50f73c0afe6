// Writing the current document as a binary document container: the header
// with a fresh last-save stamp, then the worksheet text (block 28, only when
// the document has one), the other-record runs (26), the detail-record runs
// (27), the entry items (22) and the tagged texts (23) as zlib sections
// guarded by a CRC-32 of their uncompressed bytes, then the graphic files
// that placed graphics use (19) and the preset files (29). No end block
// follows: the chain ends with the file. Every number is little-endian.
//
// Sections are produced a few items at a time and compressed as they come.
// A whole document's four record sections are compressed side by side, each
// on a worker thread of its own into memory, while the calling thread walks
// the records; the blocks then go out in their order with the very bytes a
// section-by-section write gives. Memory stays bounded by the compressed
// sections and a few pieces waiting per section. The record counter of one
// write is shared by all its sections and drives the status-bar progress.
//
// The runs carry no part id, so what goes out is each record as the score
// holds it (with its unlink masks when it has any); the linked parts' own
// copies stay in memory only.
#pragma once

#include <cstdint>

#include "velmar/docfile/record_sections.h"

class VELMARFILE;

// The progress of one write: the record counter all sections share, the
// label shown with the percentage (status text 7018) and the last shown
// percentage.
struct DocumentWriteProgress {
    int32_t recordCounter = 0;
    int32_t range = 0;
    const char* label = "";
    int32_t lastPercent = -1;

    // Counts `records` more visited records.
    void Count(int32_t records) { recordCounter += records; }
    // Moves the progress bar to the counter and shows the percentage when it
    // changed.
    void Show();
};

// The current document into the file object, which is open for writing (and
// reading) at its start. The label is shown with the progress (the file's
// path when null). 0, or the first failing status; the blocks written before
// a failure stay in the file, and the header record stored into the document
// stays there.
int32_t WriteBinaryDocument(VELMARFILE& file, const char* progressLabel);

// The current document into the file at `path`, replacing it only once the
// whole document is written: the write goes to a new file beside the target,
// which, once on the disk, takes the target's name in one rename (the name
// always stands for the old document or the new one). On any failure the
// target is left as it was and the partial file is removed. A folder is
// never replaced (-2).
// 0 or the engine error code.
int32_t WriteBinaryDocumentToPath(const char* path, const char* progressLabel);

// The compressed sections in their order (other runs, detail runs, entries,
// texts, then the parts' own other and detail runs) at the file's current
// position, compressed side by side; the same bytes as the writers below one
// after the other. 0 or the status.
int32_t WriteRecordSections(VELMARFILE& file, DocumentWriteProgress& progress);

// The compressed sections, each at the file's current position; the file is
// left after the section. An empty section is a bare block header of length
// 6 without a CRC field. 0 or the status.
int32_t WriteOtherRunSection(VELMARFILE& file, DocumentWriteProgress& progress);
int32_t WriteDetailRunSection(VELMARFILE& file, DocumentWriteProgress& progress);
int32_t WriteEntrySection(VELMARFILE& file, DocumentWriteProgress& progress);
int32_t WriteTextSection(VELMARFILE& file, DocumentWriteProgress& progress);
// The linked parts' own other and detail records, each block left out when
// no part keeps records of its family.
int32_t WritePartRunSections(VELMARFILE& file, DocumentWriteProgress& progress);

// The plain blocks, at the file's current position. The worksheet block is
// written only when the document has a worksheet record. 0 or the status.
int32_t WriteWorksheetBlock(VELMARFILE& file);
int32_t WriteGraphicFilesBlock(VELMARFILE& file);
int32_t WritePresetFilesBlock(VELMARFILE& file);

// True when a page graphic (other record 188), a measure graphic (detail
// record 1053) or a shape graphic (other record 216) of the current document
// shows the kept graphic file of that number.
bool IsGraphicFileUsed(uint16_t fileNumber);
// Removes the graphic files no placed graphic uses, as one hidden undo step
// (undone with the edit before it, when there is one): each unused file
// changes place with the last file, whose graphics of all three kinds
// follow it, and the last file number is then freed. True when anything
// changed.
bool PurgeUnusedGraphicFiles();
// The renumbering of PurgeUnusedGraphicFiles for the given file numbers (in
// graphic-list order), without opening an undo step of its own. True when a
// placed graphic was repointed.
bool RenumberGraphicFiles(const uint16_t* unusedNumbers, int32_t count);

// The caret tag of a text kind (2001 to 2007) with its number, "^verse(2)",
// or of an end code (kCaretCodeEnd "^end", kCaretCodeLyrics "^lyrics",
// kCaretCodeText "^text"). Nothing is written into a buffer of fewer than 20
// characters or for an unknown code. Answers the length written.
int32_t FormatTextTag(char* buffer, int32_t size, uint16_t kindOrEndCode, int32_t number);
