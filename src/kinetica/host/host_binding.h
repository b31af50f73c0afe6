// The plug-in's way to the host: every host service is an exported `SX_`
// function of the running program, found by name on first use. Optional
// functions the host lacks give a neutral fallback; a missing required one
// answers failure (0 or null) rather than being called. Record access goes
// through the record wrappers, which make the layout version agree with the
// caller's buffer size. Undoable edits are paired by a counter.
#pragma once

#include <cstdint>

#include "stv/plugins/plugin_interface.h"
#include "win32/wintypes.h"

namespace kinetica {

constexpr uint32_t kApiVersion = 0x0D000000;

constexpr uint32_t Tag4(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

using DialogProcedure = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR userData);

// Host functions (the `SX_` name without its prefix).
stvabi::TGF* LoadTGF(int16_t iuList, int16_t slot, int16_t measure, int16_t layer, int16_t includeNotOwn,
                     uint32_t version = kApiVersion);
int16_t SaveTGF(stvabi::TGF* tgf, uint32_t version = kApiVersion);
void FreeTGF(stvabi::TGF* tgf, uint32_t version = kApiVersion);
int16_t InsertEXENTRY(stvabi::TGF* tgf, int16_t position, int16_t count, uint32_t version = kApiVersion);
int16_t DeleteEXENTRY(stvabi::TGF* tgf, int16_t first, int16_t count, uint32_t version = kApiVersion);
int16_t DeleteEData(uint32_t tag, void* key, uint32_t version = kApiVersion);
int16_t GetCurERegions(int32_t* word, stvabi::STVREGION* selection, stvabi::STVREGION* whole,
                       uint32_t version = kApiVersion);
int16_t SlotToInst(int16_t slot, int16_t list, uint32_t version = kApiVersion);
int16_t InstToSlot(int16_t staff, int16_t list, uint32_t version = kApiVersion);
int16_t NoteToMidi(stvabi::EXNOTE* note, int16_t key, uint32_t version = kApiVersion);
int16_t GetKeySig(int16_t measure, int16_t staff, int16_t flag, int16_t* words, uint32_t version = kApiVersion);
int32_t GetMeasureDuration(int16_t staff, int16_t measure, uint32_t version = kApiVersion);
void FontNumToName(int16_t font, char* name, uint32_t version = kApiVersion);
int32_t Dialog(int16_t templateId, DialogProcedure procedure, HWND parent, int16_t mode, LONG_PTR userData,
               uint32_t version = kApiVersion);
void EndDialog(HWND dialog, uint32_t version = kApiVersion);
void SetDlgCntlVal(HWND dialog, int32_t item, const char* text, int32_t number, uint32_t version = kApiVersion);
// A control's value (a check box's state); 0 without the host function.
int32_t GetDlgCntlVal(HWND dialog, int32_t item, char* text, int16_t capacity, uint32_t version = kApiVersion);
int16_t AlertMessage(HWND owner, int16_t style, int16_t stringId, const char* text, uint32_t version = kApiVersion);
// Optional ones.
void StartStavioEdit(const char* undoText, uint32_t version = kApiVersion);
int16_t EndStavioEdit(uint32_t version = kApiVersion);
int16_t GetMaxLayers(uint32_t version = kApiVersion);
void DeleteMidiExpressions(int16_t staff, int16_t measure, uint32_t version = kApiVersion);
void DeleteTempoRecords(int16_t measure, uint32_t version = kApiVersion);
HWND GetCurrentWindow(uint32_t version = kApiVersion);
void GetStavioPath(int16_t kind, char* buffer, uint32_t version = kApiVersion);
void GetDocumentPath(int16_t document, char* buffer, uint32_t version = kApiVersion);
int16_t GetCurrentVelmarDocument(uint32_t version = kApiVersion);
void SetCurrentVelmarDocument(int16_t document, uint32_t version = kApiVersion);
void CloseVelmarDocument(int16_t document, uint32_t version = kApiVersion);
int16_t OpenDocument(const char* path, int16_t option1, int16_t option2, int16_t option3, int16_t option4,
                     int16_t option, uint32_t version = kApiVersion);
void OpenHelpItem(const char* text, uint32_t version = kApiVersion);
int16_t QueryK2Slot(int16_t slot, int16_t channel, int16_t* value1, int16_t* value2, char* text, int16_t length,
                    uint32_t version = kApiVersion);
// The sample player of a slot: its kind (3 when it holds the player), the
// channel it plays and two further words, and four names.
int16_t QueryLyraSlot(int16_t slot, int16_t channel, int16_t* kind, int16_t* number0, int16_t* number1,
                      int16_t* number2, char* const names[4], const int16_t capacities[4],
                      uint32_t version = kApiVersion);

// Undoable edits: one host edit per outermost pair.
void BeginEdit(const char* undoText, uint32_t version = kApiVersion);
int16_t EndEdit(uint32_t version = kApiVersion);
int32_t OpenEditCount();

// The record wrappers.
uint32_t ChooseRecordVersion(uint32_t tag, uint32_t size, uint32_t version);
int16_t LoadRecord(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version = kApiVersion);
int16_t SaveRecord(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version = kApiVersion);
int16_t CreateRecord(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version = kApiVersion);
int16_t NextRecord(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version = kApiVersion);

// Renumbers clashing or missing note ids, mirrors ids into note flag bits
// 16-20, clears unused slots and gives a note-less entry one blank slot.
void NormalizeFrameNotes(stvabi::TGF* tgf);
// The entries of a frame (its 32-bit address field), null when none.
stvabi::EXENTRY* FrameEntries(const stvabi::TGF* tgf);

}  // namespace kinetica
