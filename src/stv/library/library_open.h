// Opening a library file and merging every definition it carries into the
// current document as one undoable edit. The file is a run of groups, each
// closed by an end packet; the type of a group's first packet chooses its
// importer. Definitions take new ids where the document uses the library's,
// the references inside them follow, and what a group stored a second time
// is merged into the definition the document already had. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class LIBFILE;

constexpr int32_t kLibraryOpenFileKind = 104;
// The File menu's command.
constexpr uint32_t kOpenLibraryCommand = ID_FILE_OPEN_LIBRARY;
constexpr int32_t kUndoOpenLibrary = 5501;
// Status texts.
constexpr int kLibraryOpenedStatus = 7520;
constexpr int kLibraryKindStatus = 7521;
constexpr int kLibraryUnnamedKindStatus = 7534;
constexpr int kLibraryFontCancelledStatus = 7535;
// A record kind that has no place in a library.
constexpr int32_t kLibErrorRefusedRecord = -18;

// Asks for the file (Open dialog of kind 104) and imports it; false when
// the dialog was cancelled.
bool OpenLibraryCommand(HWND parent);

// Imports the file: opened as a library (a file of no known kind is read
// as a bare packet stream from its first byte), one undoable edit that is
// cancelled whole when an importer aborts. Errors are reported when asked
// (a cancelled font question only by status text 7535); success shows
// status text 7520. False only when the used-record list could not be made.
bool ImportLibraryFile(LIBFILE& file, bool report);

// The groups from the file's cursor on; true when the import was aborted.
// `redraw` and `instruments` say whether the views and the instrument list
// want refreshing afterwards.
bool ImportLibraryPackets(LIBFILE& file, bool* redraw, bool* instruments);

// The status text of a group kind, and the string that names the kind (0
// for a kind without a name).
void ShowImportKindStatus(uint16_t type);
int32_t ImportKindNameId(uint16_t type);

// The group importers; each starts on the group's first packet and leaves
// the cursor on the first packet that is not its own. False on a failure
// that ends the import.
bool ImportKeyFormats(LIBFILE& file);
bool ImportShapes(LIBFILE& file);
void ImportTextRepeatDefs(LIBFILE& file);
void ImportTextExprDefs(LIBFILE& file);
void ImportShapeExprDefs(LIBFILE& file);
void ImportArticDefs(LIBFILE& file);
void ImportExecShapes(LIBFILE& file);
// Custom lines with their texts, end shapes and character fonts, each under
// a new id; lines equal to ones the document had merge into those.
void ImportCustomLines(LIBFILE& file);

// Makes sure, once per run, that the user's copy of the library folder exists.
void EnsureUserFolderOnce();
