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

// ---- Graphic files of the current document (save and delete record undo) ----

// Copies the file into a new temporary file of the document's own (with
// `markSource` the file then names that copy) and keeps it; the new graphic
// id, 0 when the copy or the registration fails.
uint16_t AddGraphicFileToDocument(VELMARFILE* file, bool markSource);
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

// Copies the file into a new temporary file of the document's own (with
// `markSource` the file then names that copy) and keeps it; the new preset
// id, 0 when the copy or the registration fails.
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
