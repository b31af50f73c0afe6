// The preference-set file KN.dat in the Kinetica folder of the host's data
// folder, the set a document carries inside itself, the import of sets
// from another file, and the choice of each run's set.
#pragma once

#include <cstdint>
#include <vector>

#include "kinetica/model/kn_string.h"
#include "kinetica/settings/preference_sets.h"
#include "win32/wintypes.h"

namespace kinetica {

// The host's data folder (its path kind 15); empty when the host names none.
KnString PrefDataFolder();
// Fills the set list from the file: the default list when it is missing,
// empty or unreadable, written back only over an empty file. True when a
// set was upgraded.
bool ReadPrefSetFile();
// Writes the set list over the file through a temporary file beside it and
// one rename; false when anything failed (the old file is then kept).
bool WritePrefSetFile();

// The attached set: a chain of 12-byte records of one tag and key, incis 0,
// 1, 2 ..., holding the packed set, the last one padded with zeros.
std::vector<uint8_t> ReadDocumentBlob(uint32_t tag, int16_t key);
bool WriteDocumentBlob(uint32_t tag, int16_t key, const std::vector<uint8_t>& bytes);
void DeleteDocumentBlob(uint32_t tag, int16_t key);
// Reads the active document's set: appended to the list as its current and
// only attached set. True when the document carries one.
bool LoadAttachedPrefSet();
// Whether the active document holds a set's first record.
bool DocumentHasAttachedPrefSet();
// Each one undoable edit.
void AttachPrefSetToDocument(const PrefSet& set);
void DetachPrefSetFromDocument();

// The sets of a preference-set file or a document's attached set, appended
// with the suffix " (imported)" unless an equal set is held already. False
// (and an alert) when the file is corrupt or carries no set.
bool ImportPrefSetsFromFile(const char* path);
// The open-file dialog, then the import; false when cancelled.
bool ImportPrefSetDialog(HWND owner);

// Reads the file and copies the set in force into the run's set: the active
// document's attached one, else the current one of the list.
void SelectRunPrefSet();

}  // namespace kinetica
