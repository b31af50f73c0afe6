// Bringing a freshly read document up to the current record layout. The
// readers (binary container, text transport file, old single-file format)
// place the records as the file stored them and then call UpgradeDocument,
// which runs every conversion introduced after the file's version, in the
// order the layouts changed, and settles two header flags (text encoding and
// integrity checked).
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class DocumentFileHeader;
class VELMARFILE;

// The status of a file written by one of the refused beta builds (and of a
// newer file version).
constexpr int32_t kUpgradeRefusedVersion = -10;

// The exact text shown when a refused beta file is opened.
extern const char kRefusedBetaMessage[];

// Owner of the notice (null: the main window); the open file; the file's
// header (null for the old single-file format); the platform code (2 this
// platform, 1 the other); the old-format flag byte (bit 0 and bit 1 skip two
// early expression rows; 0 from the other readers); a line describing where
// the file comes from (at most 256 characters, may be null); whether the
// text transport reader calls; whether to show the notice and whether its
// closing waits for the user. 0, or -10 for a refused beta build (nothing
// changed).
int32_t UpgradeDocument(HWND owner, VELMARFILE& file, DocumentFileHeader* header, int32_t platformCode,
                        uint8_t oldFormatFlags, const char* fileInfo, bool transport, bool showNotice,
                        bool waitForOk);

// 1 exactly while UpgradeDocument converts a document (after the refusal);
// other code asks it to tell an upgrade from an edit.
extern uint8_t gUpgradeInProgress;
bool IsUpgradeInProgress();
