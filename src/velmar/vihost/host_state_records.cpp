/*
 * Moves the host's state between three places: the host itself, the DocumentVIPresets in a
 * document's row, and the document's stored records and streams. StoreHostStateInDocument captures
 * the host into the row, SaveDocumentVIPresets writes such a state to records, and
 * LoadDocumentVIPresets reads it back, also after undo and redo through the hook at the end. Gains
 * and flags take one 12-byte record each, plug-in descriptions an array, and presets a stream with
 * a short header. Older chunked presets are read by LoadSlotPresetFromDocument. CheckSlotPlugin
 * warns when a named plug-in has no stored description and no substitute loads.
 */
#include "velmar/vihost/host_state_records.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "stvmidi/midi_packet.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_stream_store.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "velmar/vihost/host_access.h"
#include "velmar/vihost/host_services.h"
#include "velmar/vihost/instrument_slots.h"
#include "velmar/db/document_hooks.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kOtherRecordBytes = 12;
// How many 12-byte incidences one cmper holds when it is full; a full cmper means that a
// continuation may follow.
constexpr int32_t kChunkIncidences = kChunkBytes / kOtherRecordBytes;
// Bytes of a preset stream before its payload: the code and the length.
constexpr int32_t kPresetStreamHeader = 6;
// The default master effect's two ids.
constexpr int32_t kDefaultEffectId = MakePluginCode('g', 'b', 'n', 'c');
constexpr int32_t kDefaultEffectAltId = 130071762;
constexpr int32_t kEditorPluginId = MakePluginCode('V', 'S', 'L', 'E');
// The warning texts of a missing plug-in.
constexpr int kMissingInstrumentText = 60647;
constexpr int kMissingEffectText = 60645;
constexpr int kMissingSlotText = 60649;
constexpr int kMissingMasterText = 60650;
constexpr int kWarningTextSize = 256;
constexpr int kWarningSize = 1024;
// The control change that resets the program's synthesiser of a slot.
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kSynthResetController = 12;
constexpr int32_t kSendAtOnce = int32_t(0x80000000u);

// Keeps an undo edit open for the life of the object, so the edit is closed on every way out of
// the block. Copying is ruled out because each copy would end the edit once more.
class UndoEditScope {
public:
    explicit UndoEditScope(int32_t undoId) { StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr); }
    ~UndoEditScope() { EndUndoEdit(0, 0); }
    UndoEditScope(const UndoEditScope&) = delete;
    UndoEditScope& operator=(const UndoEditScope&) = delete;
};

// Stores the lowest byte first whatever the machine's order: 300 becomes 44, 1, 0, 0. Shifting the
// unsigned value keeps negative numbers well defined, and GetInt32 reverses it exactly.
void PutInt32(uint8_t* out, int32_t value)
{
    const uint32_t v = uint32_t(value);
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}

int32_t GetInt32(const uint8_t* in)
{
    return int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
}

// One 12-byte record: a flag in word 0, the rest zero.
void SaveFlagRecord(uint16_t tag, uint16_t cmper, bool on)
{
    uint8_t record[kOtherRecordBytes] = {};
    record[0] = on ? 1 : 0;
    UndoEditScope edit(kHostStateUndoId);
    SaveOtherRecord(tag, cmper, 0, record);
}

// The four bytes of the float are stored as they lie in memory, with no conversion. Cmper 0 holds
// the master gain; the slots use their instrument codes.
void SaveGainRecord(uint16_t cmper, float gain)
{
    uint8_t record[kOtherRecordBytes] = {};
    std::memcpy(record, &gain, sizeof(gain));
    UndoEditScope edit(kHostStateUndoId);
    SaveOtherRecord(kSlotGainTag, cmper, 0, record);
}

bool LoadFlagRecord(uint16_t tag, uint16_t cmper)
{
    uint8_t record[kOtherRecordBytes] = {};
    if (!LoadOtherRecord(tag, cmper, 0, record, nullptr))
        return false;
    // Word 0 is 16 bits wide, so either of its bytes being set counts as on, although
    // SaveFlagRecord writes only the first.
    return (record[0] | record[1]) != 0;
}

float LoadGainRecord(uint16_t cmper)
{
    uint8_t record[kOtherRecordBytes] = {};
    // A gain that was never stored reads as unity, so such a slot plays unchanged instead of
    // silent.
    if (!LoadOtherRecord(kSlotGainTag, cmper, 0, record, nullptr))
        return 1.0f;
    float gain = 0.0f;
    std::memcpy(&gain, record, sizeof(gain));
    return gain;
}

// Layout: the code at byte 0, the three words at 4, 8 and 12, the texts from 16. DeserializeInfo
// must use the same offsets, and SaveSlotInfo puts a 4-byte length in front.
void SerializeInfo(const PluginSlotInfo& info, uint8_t* out)
{
    PutInt32(out, info.code);
    for (int32_t i = 0; i < 3; ++i)
        PutInt32(out + 4 + 4 * i, info.words[i]);
    std::memcpy(out + 16, info.texts, sizeof(info.texts));
}

void DeserializeInfo(const uint8_t* in, PluginSlotInfo* info)
{
    info->code = GetInt32(in);
    for (int32_t i = 0; i < 3; ++i)
        info->words[i] = GetInt32(in + 4 + 4 * i);
    std::memcpy(info->texts, in + 16, sizeof(info->texts));
    // A stored text may lack its terminator.
    for (auto& text : info->texts)
        text[kPluginInfoTextSize - 1] = 0;
}

void SavePreset(int16_t code, const PresetGlob& preset)
{
    // An empty preset removes the slot's stream, so an earlier preset does not come back at the
    // next load.
    if (preset.GetSize() == 0) {
        RemoveDocumentStream(uint16_t(code));
        return;
    }
    VELMARFILE file;
    // The stream is replaced only after the temporary file was written in full; on a failure the
    // document keeps the one it has.
    if (WritePresetStream(code, preset, &file) == 0)
        PutDocumentStream(uint16_t(code), file);
}

void SaveDescription(int16_t code, const PluginSlotInfo& info)
{
    UndoEditScope edit(kSlotInfoUndoId);
    SaveSlotInfo(kSlotInfoTag, code, info);
}

// The stream's preset into the blob; false when the code has no stream.
bool LoadPresetStream(int16_t code, VirtualInstrumentPresetGlob* blob)
{
    VELMARFILE file;
    if (!GetDocumentStream(uint16_t(code), &file))
        return false;
    // The status is not passed on: true tells only that a stream exists, and the blob can still be
    // empty.
    ReadPresetStream(&file, blob);
    return true;
}

void LoadDescription(int16_t code, PluginSlotInfo* info)
{
    // The result can be ignored because LoadSlotInfo clears the description first, so a slot with
    // nothing stored ends up empty.
    LoadSlotInfo(kSlotInfoTag, code, info);
}

// The values of the host, as the state of a document captures them.
void CaptureHost(VirtualInstrumentHost* host, DocumentVIPresets& p)
{
    // Takes ownership of the preset the host made, copies it and frees it. When the host gives
    // none, the target is released, so a preset from an earlier capture does not stay with a slot
    // that is now empty.
    auto takeBlob = [](VirtualInstrumentPresetGlob* made, VirtualInstrumentPresetGlob& into) {
        std::unique_ptr<VirtualInstrumentPresetGlob> owned(made);
        if (owned)
            into.Assign(*owned);
        else
            into.Release();
    };
    p.masterGain = host->GetMasterGain();
    for (int32_t i = 0; i < kDocumentVISlotCount; ++i) {
        p.slotGains[i] = host->GetSlotGain(i);
        p.slotBypass[i] = host->GetSlotBypass(i) ? 1 : 0;
        p.instrumentFlags[i] = host->GetInstrumentSlotFlag(i) ? 1 : 0;
        p.insertFlags[i] = host->GetInsertSlotFlag(i) ? 1 : 0;
        host->GetInstrumentSlotPluginInfo(i, p.instrumentInfo[i]);
        host->GetInsertSlotPluginInfo(i, p.insertInfo[i]);
        takeBlob(host->SaveInstrumentSlotPreset(i), p.instrumentPresets[i]);
        takeBlob(host->SaveInsertSlotPreset(i), p.insertPresets[i]);
    }
    for (int32_t i = 0; i < kDocumentVIMasterSlotCount; ++i) {
        p.masterBypass[i] = host->GetMasterEffectBypass(i) ? 1 : 0;
        p.masterFlags[i] = host->GetMasterSlotFlag(i) ? 1 : 0;
        host->GetMasterSlotPluginInfo(i, p.masterInfo[i]);
        takeBlob(host->SaveMasterSlotPreset(i), p.masterPresets[i]);
    }
}

// Continuation chunks of the data beyond the first cmper's capacity.
int32_t ChunkedBytesStored(uint16_t tag, int16_t code)
{
    // Counts whole incidences, so the result is the stored length rounded up to 12 bytes. The loop
    // goes on only while the last cmper counted was full: a full first cmper and a continuation of
    // 10 incidences give kChunkIncidences * 12 + 120. A negative count adds nothing.
    int32_t incidences = CountOtherIncidents(tag, uint16_t(code));
    int32_t total = std::max<int32_t>(incidences, 0) * kOtherRecordBytes;
    for (int32_t k = 0; incidences >= kChunkIncidences; ++k) {
        incidences = CountOtherIncidents(tag, ChunkContinuationCmper(code, k));
        total += std::max<int32_t>(incidences, 0) * kOtherRecordBytes;
    }
    return total;
}

// A plug-in name used inside a format: its percent signs doubled.
std::string FormatSafe(const char* text)
{
    std::string out;
    for (const char* c = text; *c; ++c) {
        out += *c;
        if (*c == '%')
            out += '%';
    }
    return out;
}

// Tries the given id and then the other of the default effect's two ids, and stops at the first
// that loads. Without a host both attempts answer false.
bool LoadDefaultEffect(bool master, int16_t slot, int32_t firstId)
{
    const int32_t secondId = firstId == kDefaultEffectAltId ? kDefaultEffectId : kDefaultEffectAltId;
    for (const int32_t id : {firstId, secondId}) {
        if (master ? HostLoadMasterEffectById(slot, id) : HostLoadInsertById(slot, id))
            return true;
    }
    return false;
}

}  // namespace

// Code 3 with k = 2 gives 3 * 5000 + 1000 + 2 = 16002. Saving, loading and counting all take their
// keys from here, so a change to the formula would cut off the chunks of documents already stored.
uint16_t ChunkContinuationCmper(int16_t code, int32_t k)
{
    return uint16_t(int32_t(code) * 5000 + 1000 + k);
}

HostStateRecords& GetHostStateRecords()
{
    static HostStateRecords records;
    return records;
}

// Gains and bypass flags are written for every slot, but a preset and its description only for
// slots whose flag is set; the others keep what the document already holds. Each helper opens its
// own undo edit, so none has to be open here.
void HostStateRecords::SaveDocumentVIPresets(const DocumentVIPresets* presets)
{
    if (!presets)
        return;
    const DocumentVIPresets& p = *presets;
    SaveFlagRecord(kSendBackModeTag, 0, p.sendBackMode != 0);
    SaveGainRecord(0, p.masterGain);
    for (int16_t i = 0; i < kDocumentVISlotCount; ++i) {
        const int16_t code = int16_t(kInstrumentSlotCode + i);
        SaveGainRecord(uint16_t(code), p.slotGains[i]);
        SaveFlagRecord(kSlotBypassTag, uint16_t(code), p.slotBypass[i] != 0);
        // A slot holding kEditorPluginId is written even when its flag is clear.
        if (p.instrumentFlags[i] || p.instrumentInfo[i].code == kEditorPluginId) {
            SavePreset(code, p.instrumentPresets[i]);
            SaveDescription(code, p.instrumentInfo[i]);
        }
        if (p.insertFlags[i]) {
            const int16_t insert = int16_t(kInsertSlotCode + i);
            SavePreset(insert, p.insertPresets[i]);
            SaveDescription(insert, p.insertInfo[i]);
        }
    }
    for (int16_t i = 0; i < kDocumentVIMasterSlotCount; ++i) {
        const int16_t code = int16_t(kMasterSlotCode + i);
        SaveFlagRecord(kSlotBypassTag, uint16_t(code), p.masterBypass[i] != 0);
        if (p.masterFlags[i]) {
            SavePreset(code, p.masterPresets[i]);
            SaveDescription(code, p.masterInfo[i]);
        }
    }
}

// Fills `presets` from the current document's records; with null it reads them into a local state
// and applies that to recordHost. Absent records give gain 1.0, cleared flags and empty
// descriptions, not a failure.
void HostStateRecords::LoadDocumentVIPresets(DocumentVIPresets* presets)
{
    VirtualInstrumentHost* host = presets ? nullptr : recordHost;
    if (!presets && !host)
        return;
    // Into the host: the state is read as a document's, then handed over.
    DocumentVIPresets hostState;
    DocumentVIPresets& p = presets ? *presets : hostState;
    p.sendBackMode = LoadFlagRecord(kSendBackModeTag, 0) ? 1 : 0;
    p.masterGain = LoadGainRecord(0);
    // Notes which slots had a stream, in the order instruments, inserts, masters; the master slots
    // therefore start at 2 * kDocumentVISlotCount. The host part below uses the same indices.
    bool readPreset[kDocumentVISlotCount * 2 + kDocumentVIMasterSlotCount] = {};
    for (int16_t i = 0; i < kDocumentVISlotCount; ++i) {
        const int16_t code = int16_t(kInstrumentSlotCode + i);
        p.slotGains[i] = LoadGainRecord(uint16_t(code));
        p.slotBypass[i] = LoadFlagRecord(kSlotBypassTag, uint16_t(code)) ? 1 : 0;
        readPreset[i] = LoadPresetStream(code, &p.instrumentPresets[i]);
        readPreset[kDocumentVISlotCount + i] = LoadPresetStream(int16_t(kInsertSlotCode + i), &p.insertPresets[i]);
        LoadDescription(code, &p.instrumentInfo[i]);
        LoadDescription(int16_t(kInsertSlotCode + i), &p.insertInfo[i]);
    }
    for (int16_t i = 0; i < kDocumentVIMasterSlotCount; ++i) {
        const int16_t code = int16_t(kMasterSlotCode + i);
        readPreset[2 * kDocumentVISlotCount + i] = LoadPresetStream(code, &p.masterPresets[i]);
        LoadDescription(code, &p.masterInfo[i]);
        p.masterBypass[i] = LoadFlagRecord(kSlotBypassTag, uint16_t(code)) ? 1 : 0;
    }
    p.source = kVIPresetsSourceRecords;
    if (!host)
        return;
    host->SetMasterGain(p.masterGain);
    for (int32_t i = 0; i < kDocumentVISlotCount; ++i) {
        host->SetSlotGain(i, p.slotGains[i]);
        host->SetSlotBypass(i, p.slotBypass[i] != 0);
        // Only a slot with a stored stream is given a preset; for the others the host's slot is
        // left alone instead of being handed an empty blob.
        if (readPreset[i])
            host->LoadInstrumentSlotPreset(i, &p.instrumentPresets[i]);
        if (readPreset[kDocumentVISlotCount + i])
            host->LoadInsertSlotPreset(i, &p.insertPresets[i]);
    }
    for (int32_t i = 0; i < kDocumentVIMasterSlotCount; ++i) {
        host->SetMasterEffectBypass(i, p.masterBypass[i] != 0);
        if (readPreset[2 * kDocumentVISlotCount + i])
            host->LoadMasterSlotPreset(i, &p.masterPresets[i]);
    }
}

void ReadDocumentVIPresetsFromRecords(DocumentVIPresets* presets)
{
    if (!presets)
        return;
    // Marks the state as read, so from now on DocumentPlaysThroughHost trusts its sendBackMode and
    // no longer asks the record.
    presets->isDefault = 0;
    LoadHostStateFromDocument(presets);
}

void SaveDocumentVIPresetsToRecords(const DocumentVIPresets* presets)
{
    SaveHostStateToDocument(presets);
}

void ReadDocumentVIState()
{
    EDOCREC row;
    if (!GetDocumentRecord(row, CurrentDocumentNumber))
        return;
    ReadDocumentVIPresetsFromRecords(row.viPresets.Get());
    // The row is written back before the host is told, so both go by the mode just read.
    SetDocumentRecord(row, CurrentDocumentNumber);
    if (VirtualInstrumentHost* host = GetVirtualInstrumentHost())
        host->SetDriverSendBack(row.viPresets->sendBackMode != 0);
}

void StoreHostStateInDocument(int16_t document, VirtualInstrumentHost* host)
{
    // The host can speak only for the document it holds; any other number is refused, as its row
    // would receive another document's plug-ins.
    if (!host || document <= 0 || document != host->GetDocumentId())
        return;
    EDOCREC row;
    if (!GetDocumentRecord(row, document))
        return;
    DocumentVIPresets& p = *row.viPresets;
    // The capture leaves the send-back mode out, but once the row holds a
    // state its mode is what says whether the document plays through the
    // host: a row never read takes the mode its records give.
    if (p.isDefault)
        p.sendBackMode = DocumentPlaysThroughHost(document) ? 1 : 0;
    // Cleared only after the mode was taken above, because DocumentPlaysThroughHost looks at this
    // flag to decide whether the records are asked.
    p.isDefault = 0;
    p.source = kVIPresetsSourceHost;
    CaptureHost(host, p);
    SetDocumentRecord(row, document);
}

void LoadDocumentInstruments()
{
    // A document that does not play through the host needs no reset, so nothing is sent for it.
    if (!CurrentDocumentPlaysThroughHost())
        return;
    EDOCREC row;
    if (!GetDocumentRecord(row, CurrentDocumentNumber))
        return;
    // Works on a copy: reading the records into it for a row still marked default does not mark
    // the row itself as read.
    DocumentVIPresets presets(*row.viPresets);
    if (presets.isDefault)
        ReadDocumentVIPresetsFromRecords(&presets);
    for (int32_t i = 0; i < kDocumentVISlotCount; ++i) {
        if (presets.instrumentInfo[i].code != kSoftSynthPluginCode)
            continue;
        MIDIPACKET packet{};
        packet.flags = 0;
        packet.time = kSendAtOnce;
        packet.etime = 0;
        // Each slot owns 16 virtual channels, and the message goes to the first of them: slot 0
        // uses 0, slot 3 uses 48.
        packet.virtChannel = uint16_t(i * 16);
        packet.dataBytes = 2;
        packet.status = kControlChange;
        packet.data[0] = kSynthResetController;
        packet.data[1] = 0;
        StvMidiBinding::StvXmit(-1, &packet);
    }
}

// Stores the first kChunkBytes under the code itself and the rest under continuation cmpers. One
// undo edit spans all the chunks, so they are undone together.
void SaveChunkedData(uint16_t tag, int16_t code, const void* buffer, int32_t length)
{
    if (!buffer || length < 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    UndoEditScope edit(kChunkedDataUndoId);
    int32_t chunk = std::min(length, kChunkBytes);
    SaveOtherArrayData(tag, uint16_t(code), 0, bytes, chunk, true);
    int32_t offset = chunk;
    // For a length of 2 * kChunkBytes + 100, the code takes the first chunk, continuation 0 the
    // second and continuation 1 the last 100 bytes.
    for (int32_t k = 0; offset < length; ++k) {
        chunk = std::min(length - offset, kChunkBytes);
        SaveOtherArrayData(tag, ChunkContinuationCmper(code, k), 0, bytes + offset, chunk, true);
        offset += chunk;
    }
}

bool ReadOldMasterDescription(PluginSlotInfo* info)
{
    if (!info)
        return false;
    // Here the description lies under code 0 and not under kMasterSlotCode, where
    // StoreMasterSlotInfo writes it.
    return LoadSlotInfo(kSlotInfoTag, 0, info);
}

bool LoadSlotInfo(uint16_t tag, int16_t code, PluginSlotInfo* info)
{
    if (!info)
        return false;
    // Cleared before any test, so a false answer comes with an empty description and never with
    // the caller's old one.
    info->Clear();
    uint8_t buffer[kStoredSlotInfoSize] = {};
    LoadOtherArrayData(tag, uint16_t(code), 0, buffer, 4, nullptr);
    // The length is checked first on its own: an entry with any other length has a different
    // layout and is not decoded.
    if (GetInt32(buffer) != kSlotInfoLength)
        return false;
    // An entry cut short is refused as a whole, not filled up with zeros.
    if (LoadOtherArrayData(tag, uint16_t(code), 0, buffer, kStoredSlotInfoSize, nullptr) < kStoredSlotInfoSize)
        return false;
    DeserializeInfo(buffer + 4, info);
    return true;
}

// Opens no undo edit itself; SaveDescription and StoreMasterSlotInfo both open one around the
// call.
void SaveSlotInfo(uint16_t tag, int16_t code, const PluginSlotInfo& info)
{
    uint8_t buffer[kStoredSlotInfoSize] = {};
    PutInt32(buffer, kSlotInfoLength);
    SerializeInfo(info, buffer + 4);
    SaveOtherArrayData(tag, uint16_t(code), 0, buffer, kStoredSlotInfoSize, true);
}

void StoreMasterSlotInfo(const PluginSlotInfo& info)
{
    UndoEditScope edit(kSlotInfoUndoId);
    SaveSlotInfo(kSlotInfoTag, kMasterSlotCode, info);
}

// The reading side of SaveChunkedData, and it must split at the same places. It does not report
// how much was found, so callers zero the buffer and limit the size beforehand.
void LoadChunkedOtherData(uint16_t tag, int16_t code, void* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int32_t chunk = std::min(size, kChunkBytes);
    LoadOtherArrayData(tag, uint16_t(code), 0, bytes, chunk, nullptr);
    int32_t offset = chunk;
    for (int32_t k = 0; offset < size; ++k) {
        chunk = std::min(size - offset, kChunkBytes);
        LoadOtherArrayData(tag, ChunkContinuationCmper(code, k), 0, bytes + offset, chunk, nullptr);
        offset += chunk;
    }
}

void LoadSlotPresetBytes(int16_t code, void* buffer, int32_t size)
{
    LoadChunkedOtherData(kSlotPresetDataTag, code, buffer, size);
}

// The stored bytes are a 4-byte length followed by the preset. The length is read alone first,
// then everything is read again from the start, since the chunked load cannot begin in the middle.
// The preset is released at once, so a false answer leaves it empty.
bool LoadSlotPresetFromDocument(int16_t code, PresetGlob* preset)
{
    if (!preset)
        return false;
    preset->Release();
    uint8_t head[4] = {};
    LoadSlotPresetBytes(code, head, 4);
    int32_t length = GetInt32(head);
    // A hostile length must not make the read run past the bytes stored for
    // the slot (or overflow L + 4).
    const int32_t stored = ChunkedBytesStored(kSlotPresetDataTag, code);
    // With 120 bytes stored and a length field of 500, 116 bytes are taken. With nothing stored
    // the limit is -4, and the test below answers false.
    length = std::min(length, stored - 4);
    if (length <= 0)
        return false;
    auto bytes = std::make_unique<uint8_t[]>(size_t(length) + 4);
    LoadSlotPresetBytes(code, bytes.get(), length + 4);
    preset->SetData(bytes.get() + 4, length);
    return preset->GetSize() > 0;
}

// Writes a temporary file made of the code in 2 bytes, the length in 4, both lowest byte first,
// and the payload. A preset of 300 bytes thus gives a file of 306.
int32_t WritePresetStream(int16_t code, const PresetGlob& preset, VELMARFILE* file)
{
    if (!file)
        return kFileErrorOpen;
    int32_t status = file->CreateTempFile();
    if (status != 0)
        return status;
    status = file->Open(1);
    if (status != 0)
        return status;
    uint8_t head[kPresetStreamHeader];
    head[0] = uint8_t(uint16_t(code));
    head[1] = uint8_t(uint16_t(code) >> 8);
    PutInt32(head + 2, preset.GetSize());
    status = file->Write(head, kPresetStreamHeader);
    if (status == 0 && preset.GetSize() > 0)
        status = file->Write(preset.GetData(), preset.GetSize());
    // The file is closed after a failed write too. The first error is the one reported, and a
    // failed close counts only if the writes succeeded.
    const int32_t closed = file->Close();
    return status != 0 ? status : closed;
}

// Takes the payload by its length; the code in the header is not compared with anything. If the
// file cannot be opened, the preset stays as it was; after that point it is replaced.
int32_t ReadPresetStream(VELMARFILE* file, PresetGlob* preset)
{
    if (!file || !preset)
        return kFileErrorOpen;
    int32_t status = file->Open(0);
    if (status != 0)
        return status;
    int32_t fileSize = 0;
    file->GetSize(&fileSize);
    uint8_t head[kPresetStreamHeader] = {};
    status = file->Read(head, kPresetStreamHeader);
    int32_t length = status == 0 ? GetInt32(head + 2) : 0;
    // The stored length is trusted no further than the file's own bytes.
    length = std::max(0, std::min(length, fileSize - kPresetStreamHeader));
    // Released even when there is no payload to read, so a bad header or a length of 0 leaves an
    // empty preset.
    preset->Release();
    if (status == 0 && length > 0 && preset->Alloc(length)) {
        int32_t got = 0;
        status = file->Read(preset->GetData(), length, &got);
        // After a short read the preset is cut to the bytes that arrived, so its size does not
        // cover unread memory; the status still tells the caller of the error.
        if (got < length) {
            // The bytes that could be read.
            PresetGlob part(preset->GetData(), got);
            preset->Assign(part);
        }
    }
    file->Close();
    return status;
}

void SaveHostStateToDocument(const DocumentVIPresets* state)
{
    if (state)
        GetHostStateRecords().SaveDocumentVIPresets(state);
}

void LoadHostStateFromDocument(DocumentVIPresets* state)
{
    // Null is stopped here, since LoadDocumentVIPresets would take it as a request to load into
    // recordHost.
    if (state)
        GetHostStateRecords().LoadDocumentVIPresets(state);
}

// Answers true when there is nothing to warn of: no plug-in is named for the slot, its description
// is stored, or a substitute could be loaded. Otherwise it shows one message and answers false. A
// description without a name counts as missing.
bool CheckSlotPlugin(int16_t code)
{
    PluginSlotInfo stored;
    PluginSlotInfo named;
    const bool isStored = LoadSlotInfo(kSlotInfoTag, code, &stored) && stored.texts[0][0] != 0;
    const bool isNamed = LoadSlotInfo(kSavedSlotInfoTag, code, &named) && named.texts[0][0] != 0;
    if (!isNamed || isStored)
        return true;
    const int32_t id = named.code;
    bool substituted = false;
    // For code 0 a plug-in already named in master slot 0 is enough; only without one is the
    // default effect loaded, starting with the saved id if that is the alternative one.
    if (code == 0) {
        VirtualInstrumentHost* host = GetActiveVirtualInstrumentHost();
        substituted = (host && host->GetMasterSlotPluginName(0).GetLength() > 0) ||
                      LoadDefaultEffect(true, 0, id == kDefaultEffectAltId ? kDefaultEffectAltId : kDefaultEffectId);
    } else if (code >= kInstrumentSlotCode && code < kInstrumentSlotCode + kDocumentVISlotCount) {
        // Among instruments only the program's own synthesiser can stand in, and only for itself.
        substituted = id == kSoftSynthPluginCode && HostLoadInstrumentById(int16_t(code - kInstrumentSlotCode), id);
    } else if (code >= kInsertSlotCode && code < kInsertSlotCode + kDocumentVISlotCount) {
        // Effects are replaced only when the saved id is one of the default effect's two; for any
        // other plug-in the user gets the warning.
        substituted = (id == kDefaultEffectId || id == kDefaultEffectAltId) &&
                      LoadDefaultEffect(false, int16_t(code - kInsertSlotCode), id);
    } else if (code >= kMasterSlotCode && code < kMasterSlotCode + kDocumentVIMasterSlotCount) {
        substituted = (id == kDefaultEffectId || id == kDefaultEffectAltId) &&
                      LoadDefaultEffect(true, int16_t(code - kMasterSlotCode), id);
    }
    if (substituted)
        return true;
    const bool instrument = code < kInsertSlotCode;
    const bool master = code >= kMasterSlotCode;
    char first[kWarningTextSize] = {};
    char second[kWarningTextSize] = {};
    LoadResString(instrument ? kMissingInstrumentText : kMissingEffectText, first, kWarningTextSize);
    LoadResString(master ? kMissingMasterText : kMissingSlotText, second, kWarningTextSize);
    // The name comes from the file: a percent sign in it must not act as a
    // conversion of the format.
    const std::string format = std::string(first) + FormatSafe(named.texts[0]) + second;
    char text[kWarningSize] = {};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The number shown counts from 1: a code of 102 gives 102 % 50 + 1 = 3.
    SafeSprintf(text, sizeof(text), format.c_str(), code % 50 + 1);
#pragma GCC diagnostic pop
    // The finished text is passed as an argument and not as the format, because the doubled
    // percent signs are single again by now.
    StvMessageBox(nullptr, MB_ICONEXCLAMATION, 0, "%s", text);
    return false;
}

namespace {

// Undo and redo of the host's stored state bring it back: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_hostStateHooksInstalled = [] {
    // Only stores the function during static initialisation. When it is called, it reads the state
    // of whichever document is current at that moment.
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.readInstrumentState = [] { ReadDocumentVIState(); };
    return true;
}();

}  // namespace
