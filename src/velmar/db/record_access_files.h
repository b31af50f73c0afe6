// Files kept with the current document, and the copying of file objects that
// keeping them needs. Graphic files live in the document's graphic list,
// preset files in its preset list, both addressed by 16-bit ids; each keeps
// its own copy of an imported file in the temporary folder.
#pragma once

#include <cstdint>

class VELMARFILE;

// Copies the bytes of `source` into `destination` unless both name the same
// path (letter case ignored); then, with `markSource`, the source is marked
// copied and takes the destination's path; the destination is marked copied.
// False, nothing marked, when the source cannot be read or the destination
// cannot be written.
bool CopyVELMARFILE(VELMARFILE* source, VELMARFILE* destination, bool markSource);
// The same, copying the bytes even when both name the same file.
bool CopyFileContents(VELMARFILE* source, VELMARFILE* destination, bool markSource);
// The file object's destructor as a function, for callers that manage the
// object's memory themselves.
void DestroyVELMARFILE(VELMARFILE* file);
// The export step of a kept graphic or preset file: `destination` takes the
// kept file object, then is marked copied (both name the same file, so no
// bytes move). False for a null destination.
bool NameKeptFile(VELMARFILE kept, VELMARFILE* destination);

// The status of keeping a file with a document that could not take it (no
// current document, or no free id left).
constexpr int32_t kKeptFileNotStored = -13;

// ---- Graphic files of the current document (save and delete record undo) ----

// Copies the file into a new temporary file of the document's own (with
// `markSource` the file then names that copy) and keeps it, noted as a kept
// file of the current document (see NoteKeptFile); `id` receives the new
// graphic id. Answers 0, the failure of making the temporary file or of the
// copy's read or write, or kKeptFileNotStored; after a failure nothing is
// kept and no file is left behind.
int32_t KeepGraphicFile(VELMARFILE* file, bool markSource, uint16_t* id);
// The same, answering the new graphic id, 0 after a failure.
uint16_t AddGraphicFileToDocument(VELMARFILE* file, bool markSource);
// A temporary file written for the current document (a graphic of a file
// being read) kept as it stands, without a copy; `id` receives the new
// graphic id. Answers 0 or kKeptFileNotStored, after which the file is deleted.
int32_t KeepWrittenGraphicFile(VELMARFILE* file, uint16_t* id);
// `destination` names the kept file (and is marked copied); false when the id
// is not held.
bool ExportGraphicFile(VELMARFILE* destination, uint16_t id);
bool LoadGraphicFile(uint16_t id, VELMARFILE* out);
bool SaveGraphicFile(uint16_t id, const VELMARFILE& file);
bool DeleteGraphicFile(uint16_t id);
bool GraphicFileExists(uint16_t id);
bool GraphicIdInUse(uint16_t id);
// From id 0 the lowest kept graphic, else the one after `id`; sets `id`.
bool NextGraphicFile(VELMARFILE* out, uint16_t* id);
uint16_t NextFreeGraphicId();

// ---- Preset files of the current document (no undo for save and delete) ----

// As KeepGraphicFile for a preset; its id is the file's first 16-bit word
// (a number already held is replaced, see PresetList::CreateWithUndo).
int32_t KeepPresetFile(VELMARFILE* file, bool markSource, uint16_t* id);
// As KeepWrittenGraphicFile for a preset.
int32_t KeepWrittenPresetFile(VELMARFILE* file, uint16_t* id);
// The same for a file whose writer knows its first 16-bit word, `number`:
// the bytes the file starts with (the low byte alone for a one-byte file,
// 0 for an empty one or one naming no file), which is what reading it back
// would give. The file is not opened again.
int32_t KeepWrittenPresetFileNumbered(VELMARFILE* file, uint16_t number, uint16_t* id);
// The same, answering the preset id, 0 after a failure (and for a preset
// numbered 0).
uint16_t AddPresetFileToDocument(VELMARFILE* file, bool markSource);
// `destination` names the kept file (and is marked copied); false when the id
// is not held.
bool ExportPresetFile(VELMARFILE* destination, uint16_t id);
bool LoadPresetFile(uint16_t id, VELMARFILE* out);
bool SavePresetFile(uint16_t id, const VELMARFILE& file);
bool DeletePresetFile(uint16_t id);
bool PresetFileExists(uint16_t id);
bool PresetIdInUse(uint16_t id);
// From id 0 the lowest kept preset, else the one after `id`; sets `id`.
bool NextPresetFile(VELMARFILE* out, uint16_t* id);
uint16_t NextFreePresetId();
