// Reading a text transport file (the whole document as 8-bit text) into the
// current document. The file is a sequence of sections, each begun by a
// keyword ("^header", "^others", "^details", "^entries", "^text",
// "^lyrics"), in any order and any number of times; record lines name their
// tag by its old two-character code and carry their fields as text (see
// transport_tokens.h). After the records are in, the document is upgraded
// from the file's version like a binary document.
#pragma once

#include <cstdint>

#include "velmar/docfile/transport_tokens.h"
#include "resources/resource_ids.h"

class DocumentFileHeader;
class VELMARFILE;

// Status text shown while a transport file is read: the path and a percentage.
constexpr int32_t kTransportReadingStatusText = IDS_TRANSPORT_READING_STATUS_TEXT;

// The file open for reading and the two upgrade notice flags. 0, -10 for a
// file of a newer version (or a refused build), -13 for a record that could
// not be stored, or the status of a failing read. The records read before a
// failure stay in the document.
int32_t ReadTransportFile(VELMARFILE& file, bool showNotice, bool waitForOk);

// Reads caret-mode tokens until one begins with a caret and gives its section
// kind; at the end of the file kind 0 and status 0. Keeps the progress bar.
int32_t NextTransportTag(TransportReadState& state, int32_t* kind);

// The section readers. Each reads the records after its keyword and leaves
// in `kind` the kind of the keyword that ended the section (0 at the end of
// the file); each answers 0 or a failing status.
//
// Header fields "^NN" (1 to 26) into the header; the header goes into the
// document when the section ends, unless its last-save file version is newer
// than this program's (-10).
int32_t ReadTransportHeaderSection(TransportReadState& state, DocumentFileHeader& header, int32_t* kind);
// Other records under the layouts of the file's version; lines of one code
// and cmper in a row are its incidents 0, 1, 2 ...
int32_t ReadTransportOtherSection(TransportReadState& state, uint32_t fileVersion, uint32_t applicationVersion,
                                  int32_t* kind);
// Detail records, also in the "^#<letter><number>(cmp1,cmp2)" form.
int32_t ReadTransportDetailSection(TransportReadState& state, uint32_t fileVersion, uint32_t applicationVersion,
                                   int32_t* kind);
// Entries with their notes; in files of version 0x3000000 or older each
// entry line carries one old 32-byte entry block instead.
int32_t ReadTransportEntrySection(TransportReadState& state, uint32_t fileVersion, uint32_t applicationVersion,
                                  int32_t* kind);
// Caret text up to the next record keyword, stored as the texts of its block
// commands.
int32_t ReadTransportTextSection(TransportReadState& state, int32_t* kind);
