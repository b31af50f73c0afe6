// The plug-in's only way to the host. Notexio links nothing of the program:
// each host service is the running program's exported `SX_` function, found
// by name on the first call of its forwarder here and remembered, found or
// not. A forwarder carries the host function's own name (kept apart from the
// program's exports by this namespace and the library's hidden visibility)
// and adds the interface version word where the host wants the plug-in's
// own. A function the host lacks answers like a failed call.
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_interface.h"
#include "win32/wintypes.h"

namespace notexio {

// The interface this plug-in speaks to the host.
constexpr uint32_t kInterfaceVersion = 0x10000000;

// The module of the running host, looked for once (a null answer is kept
// too).
HMODULE GetHostModule();
// The first loaded module of the host family's program names; the running
// program itself when none of them is loaded but it exports the host's
// services (a host under another file name); null otherwise.
HMODULE LocateHostModule();
// How many exports the forwarders have asked the system for so far: one per
// host function at most, however often it is called.
int32_t HostLookupCount();

// Record access: the caller passes the record-layout version word.
int16_t SX_LoadEData(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version);
int16_t SX_SaveEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version);
int16_t SX_CreateEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version);
int16_t SX_DeleteEData(uint32_t tag, void* key, uint32_t version);
int16_t SX_PreviousEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version);
int16_t SX_NextEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version);

// Host services with the plug-in's interface version added.
int16_t SX_AlertMessage(HWND owner, int16_t style, int16_t stringId, const char* text);
int16_t SX_ExecuteMenuItem(int32_t command);
int16_t SX_GetCurrentVelmarDocument();
void SX_RedrawMusic();
int32_t SX_GetMaxLayers();
void SX_SetCurERegion(const stvabi::STVREGION* region);
int16_t SX_StartStavioEdit(const char* undoText);
int16_t SX_EndStavioEdit();
void SX_CancelStavioEdit();
int16_t SX_SlotToInst(int16_t slot, int16_t staffList);
int16_t SX_InstToSlot(int16_t staff, int16_t staffList);
void SX_ScrollTo(int16_t measure, int16_t staff);
void SX_UpdateLayout(int16_t page, int16_t flag);
int32_t SX_GetMeasureDuration(int16_t staff, int16_t measure);
int16_t SX_InsertMeasures(int16_t position, int16_t count, int16_t flag);
int16_t SX_DeleteMeasures(int16_t first, int16_t count, int16_t flag);
int16_t SX_NewVelmarDocument();
int32_t SX_CloseVelmarDocument(int16_t document);
int32_t SX_IsVelmarDocumentDirty(int16_t document);
void SX_SetVelmarDocumentDirty(int16_t document, int16_t dirty);
int32_t SX_GetCurrentPartID();
void SX_SetCurrentPartID(int16_t part);
int32_t SX_GetNextPartID(int16_t part);
int32_t SX_CountParts();
int32_t SX_GetTextEncoding();

// Fonts, notes, rehearsal marks and the progress of long edits.
int16_t SX_NoteToMidi(const void* note, int16_t keyCode);
int16_t SX_FontNameToNum(const char* name);
int16_t SX_FontNumToName(int16_t font, char* name);
// A lyric syllable's text (at most 255 bytes and a zero into a 256-byte
// buffer), full length, 22-byte style, hyphen and width. The tag is the
// lyric record's; the host writes the length and the hyphen as 16-bit
// values into the low halves of their 32-bit variables.
int16_t SX_SyllableInfo(uint32_t tag, int16_t lyric, int16_t syllable, char* text, int32_t* length, void* style,
                        int32_t* hyphen, int32_t* width, uint32_t version);

// The map file's path (a 260-byte buffer) and the map's name (a buffer of
// kPercMapNameCapacity bytes, whose size the host is told) of a
// percussion-map reference; 0 when the reference is unknown.
constexpr int16_t kPercMapNameCapacity = 1024;
int16_t SX_GetPercMapRefData(uint16_t reference, char* path, char* name);
int16_t SX_AutoRehearsalInsert(int16_t expression, int16_t measure, int16_t number, char* text, int16_t capacity);
void* SX_StartMassEdit(const void* region, int16_t option);
int16_t SX_MassEditProgress(void* handle, int16_t current, int16_t total, int16_t step, int16_t option);
void SX_EndMassEdit(void* handle, int16_t flag);

// Entry frames: the handle is the host's header; the caller passes the
// layout word.
void* SX_LoadTGF(int16_t staffList, int16_t slot, int16_t measure, int16_t layer, int16_t loadMirrored,
                 uint32_t version);
int16_t SX_SaveTGF(void* frame, uint32_t version);
int16_t SX_FreeTGF(void* frame, uint32_t version);
int32_t SX_GetTGFDuration(void* frame, uint32_t version);
int16_t SX_InsertEXENTRY(void* frame, int16_t position, int16_t count, uint32_t version);
int16_t SX_DeleteEXENTRY(void* frame, int16_t first, int16_t count, uint32_t version);

// Page geometry in the records of both generations; the frame calls
// take the caller's version word.
int16_t SX_GetEntryMetrics(int16_t staff, int16_t measure, int32_t entry, void* record, void* measureRecord,
                           int16_t refresh);
int16_t SX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entry, void* record, void* measureRecord,
                                int16_t refresh);
int16_t SX_GetTGFEntryMetrics(void* frame, void* records, void* measureRecord, int16_t refresh, uint32_t version);
int16_t SX_GetTGFEntryMetrics2009a(void* frame, void* records, void* measureRecord, int16_t refresh,
                                   uint32_t version);
int16_t SX_GetMeasureMetrics(int16_t staff, int16_t measure, void* record, int16_t refresh);
void SX_FreeEntryMetrics(void* record);
void SX_FreeMeasureMetrics(void* record);

// Host services whose version word the caller passes.
const char* SX_ParseCaretCommand(const char* text, int16_t* literal, uint32_t tag, void* font, uint32_t version);
// Hosts differ in the width of the file type they write: every caller goes
// through this one forwarder, which hands the host a zeroed 32-bit variable
// and keeps its low 16 bits.
int16_t SX_GetGraphicPath(char* path, int16_t* fileType, void* key, uint32_t tag, uint32_t version);
// Places a graphic made from the file; the host is also handed the size of
// the placement record, which is always that of the 36-byte layout.
int16_t SX_CreateGraphic(const char* path, uint32_t fileType, uint32_t tag, void* key, const void* record,
                         uint32_t version);
int16_t SX_SetDefaultMusicFont(int16_t font, int16_t size, int16_t effects, uint32_t version);
int16_t SX_GetStavioPath(int16_t kind, char* path, uint32_t version);
int16_t SX_GetDocumentPath(int16_t document, char* path, uint32_t version);

}  // namespace notexio
