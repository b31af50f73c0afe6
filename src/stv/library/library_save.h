// Saving chosen kinds of definitions of the current document into a
// library file that another document can take over: the kinds dialog
// (57341), the Save dialog of file kind 127, and one run of packets per
// chosen kind, each closed by an end packet, in one packet block of type 13.
// The File menu's Save Library command runs it. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class LIBFILE;

constexpr int32_t kLibraryKindsDialogId = IDD_LIBRARY_KINDS;
// The File menu's command.
constexpr uint32_t kSaveLibraryCommand = ID_FILE_SAVE_LIBRARY;
constexpr int32_t kLibrarySaveFileKind = 127;
// The mode that starts the kinds dialog with nothing checked.
constexpr int32_t kLibraryKindsFreshMode = 9;

// The two directions of the kinds dialog's table: check box id and kind
// code (the record tag of the kind's main record); 0 for anything else.
uint16_t LibraryKindOfItem(int32_t itemId);
int32_t LibraryItemOfKind(uint16_t kind);

// Runs the kinds dialog, its boxes checked from the last confirmed choice
// (none in mode 9). True with the kinds in ascending box order when at
// least one box was confirmed; OK with nothing checked is a Cancel.
bool ChooseLibraryKinds(HWND parent, int32_t mode, std::vector<uint16_t>* kinds);

// The packets of one kind; any other code writes nothing. The file's error
// word.
int32_t WriteLibraryKind(LIBFILE& file, uint16_t kind);
// Suffixes 1 to 32766 (gaps passed over), the chords' suffix records
// (detail 1047), then the companions of the two special suffixes -3 and -2.
int32_t WriteChordSuffixKind(LIBFILE& file);
// Styles 1, 2, 3 ... up to the first gap.
int32_t WriteFretStyleKind(LIBFILE& file);

// Writes the kinds into the file as a library; 0, or the first error (the
// file closed and left as far as it was written, its section length
// patched only after a complete run).
int32_t WriteLibraryFile(LIBFILE& file, const std::vector<uint16_t>& kinds);

// The whole command: kinds, file name, writing; an error is reported with
// the file. Cancelling either dialog writes nothing and shows nothing.
void SaveLibraryFile(HWND parent, int32_t mode);
