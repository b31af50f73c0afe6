// The virtual-instrument host's state inside a document: the other records
// of the send-back mode (274), the gains (315) and bypasses (316), the slot
// descriptions (278), the chunked array data of older plug-in states
// (275, 276), and one preset stream per slot in the document's stream
// store. These operations move that state between the records, the
// document row's DocumentVIPresets and the host. UI thread only.
//
// Slot codes key everything: 1-8 instrument slots 0-7, 51-58 insert slots
// 0-7, 100-102 master slots 0-2, 0 document-wide values.
#pragma once

#include <cstdint>

#include "velmar/db/document_vi_presets.h"

class VELMARFILE;

class VirtualInstrumentHost;

constexpr uint16_t kSendBackModeTag = 274;
constexpr uint16_t kOldPresetDataTag = 275;
constexpr uint16_t kSlotPresetDataTag = 276;
constexpr uint16_t kSavedSlotInfoTag = 277;
constexpr uint16_t kSlotInfoTag = 278;
constexpr uint16_t kSlotGainTag = 315;
constexpr uint16_t kSlotBypassTag = 316;

constexpr int16_t kInstrumentSlotCode = 1;  // + slot
constexpr int16_t kInsertSlotCode = 51;     // + slot
constexpr int16_t kMasterSlotCode = 100;    // + slot

// A description as stored: its length 528 first.
constexpr int32_t kSlotInfoLength = int32_t(sizeof(PluginSlotInfo));
constexpr int32_t kStoredSlotInfoSize = 4 + kSlotInfoLength;
// One cmper holds 32767 incidences of 12 bytes.
constexpr int32_t kChunkBytes = 393204;
// The k-th continuation cmper (k from 0) of a slot code's chunked data.
uint16_t ChunkContinuationCmper(int16_t code, int32_t k);

// Undo texts of the host-state edits.
constexpr int32_t kHostStateUndoId = 5707;
constexpr int32_t kChunkedDataUndoId = 60641;
constexpr int32_t kSlotInfoUndoId = 60653;

// The one object through which the record operations run; with a host
// attached and no record given, loads go into that host.
class HostStateRecords {
public:
    void AttachRecordHost(VirtualInstrumentHost* host) { recordHost = host; }
    void DetachRecordHost(VirtualInstrumentHost* host)
    {
        if (recordHost == host)
            recordHost = nullptr;
    }
    VirtualInstrumentHost* GetRecordHost() const { return recordHost; }

    // Writes the whole state of the current document; nothing for null.
    void SaveDocumentVIPresets(const DocumentVIPresets* presets);
    // Reads the whole state; nothing without presets and without a host.
    void LoadDocumentVIPresets(DocumentVIPresets* presets);

private:
    VirtualInstrumentHost* recordHost = nullptr;
};
HostStateRecords& GetHostStateRecords();

// isDefault cleared, then the state read from the current document's records.
void ReadDocumentVIPresetsFromRecords(DocumentVIPresets* presets);
void SaveDocumentVIPresetsToRecords(const DocumentVIPresets* presets);
// The current document's row reads its state again and the program's host
// switches the driver's send-back to it (undo of the special edits 6 and 7).
void ReadDocumentVIState();
// Captures the host's state into the row of `document` when it is the host's
// document (above 0); the send-back mode is not captured.
void StoreHostStateInDocument(int16_t document, VirtualInstrumentHost* host);
// When the current document plays through the host: resets the program's
// own synthesiser in every instrument slot that the document gives it.
void LoadDocumentInstruments();
// Stores the buffer in chunks under the slot code and its continuation
// cmpers, inside one undoable edit; nothing for null.
void SaveChunkedData(uint16_t tag, int16_t code, const void* buffer, int32_t length);
// The description stored for slot code 0, when there is one.
bool ReadOldMasterDescription(PluginSlotInfo* info);

// ---- The smaller operations on the slot records ----------------------------

// Reads a stored description (tag 278 or 277); false, cleared, when its
// length is not 528.
bool LoadSlotInfo(uint16_t tag, int16_t code, PluginSlotInfo* info);
// Stores the description with its length, dropping incidences beyond it.
void SaveSlotInfo(uint16_t tag, int16_t code, const PluginSlotInfo& info);
// The description as tag 278 of master slot 0, inside one undoable edit.
void StoreMasterSlotInfo(const PluginSlotInfo& info);
// `size` bytes of the tag's chunked data for the slot code; nothing for null.
void LoadChunkedOtherData(uint16_t tag, int16_t code, void* buffer, int32_t size);
void LoadSlotPresetBytes(int16_t code, void* buffer, int32_t size);
// The preset of tag 276 for the slot code: false, and the preset empty, for a
// stored length of 0. A length beyond the bytes the slot holds is cut to them.
bool LoadSlotPresetFromDocument(int16_t code, PresetGlob* preset);
// A new temporary file holding the slot code, the length and the bytes; the
// answer of closing it (or the failure of making or writing it).
int32_t WritePresetStream(int16_t code, const PresetGlob& preset, VELMARFILE* file);
// The bytes of a preset stream; a length beyond the file's bytes is cut to
// them. 0, or the failure of opening or reading the file.
int32_t ReadPresetStream(VELMARFILE* file, PresetGlob* preset);
void SaveHostStateToDocument(const DocumentVIPresets* state);
void LoadHostStateFromDocument(DocumentVIPresets* state);
// Warns once when the document names a plug-in for the slot (tag 277) that
// the slot no longer holds (tag 278) and no substitute loads; true when
// nothing is missing or a substitute loaded.
bool CheckSlotPlugin(int16_t code);
