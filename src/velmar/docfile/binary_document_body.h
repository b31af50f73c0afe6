// Reading the body of a binary document container into the current
// document, after its header was read and accepted: the record store is
// emptied, the chain of blocks is walked and each block handed to its reader
// (record sections, graphic files, preset files, worksheet text), and a
// document read to its end is then made usable (upgraded from its version,
// default marking categories, lyric font commands, standard fonts).
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class DocumentFileHeader;
class VELMARFILE;
struct SectionReadContext;

// Owner window (or none), the file positioned anywhere, the header read by
// DocumentFileHeader::Read and the two upgrade notice flags. 0, or the status
// of the first failing block, seek or upgrade; -23 for a damaged chain.
int32_t ReadBinaryDocumentBody(HWND owner, VELMARFILE& file, DocumentFileHeader& header, bool showNotice,
                               bool waitForOk);

// One block of the chain, the file at its data: handed to the reader of its
// type (record sections, file blocks, the worksheet); other types are
// skipped with status 0. The reader's status.
int32_t ReadContainerBlock(SectionReadContext& context, uint16_t type, int32_t dataLength);

// The readers of the blocks that carry files and the worksheet text: the
// file at the block's data, the block's data length. 0 or a status; every
// record length is checked against what is left of the block (-23 when it
// does not fit). Inside the file blocks a negative record length ends the
// block quietly; a graphic whose bytes were read whole is kept even when its
// second record is missing, negative or damaged. A file that cannot be read,
// written to its temporary file or kept with the document ends the block
// with that failure, the files kept before it staying with the document.
int32_t ReadGraphicFilesBlock(VELMARFILE& file, int32_t dataLength);
int32_t ReadPresetFilesBlock(VELMARFILE& file, int32_t dataLength);
int32_t ReadWorksheetBlock(VELMARFILE& file, int32_t dataLength);
