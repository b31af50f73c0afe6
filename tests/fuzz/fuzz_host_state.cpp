// The virtual-instrument state a document carries, read from any bytes: the
// bytes stand as a slot's plug-in data (tag 276), its two descriptions (277,
// 278) and its gain, bypass and send-back records, and as a preset stream
// file. A preset never holds more than the bytes stored, a description's
// texts are terminated, and the missing-plug-in check only warns. The
// records are stored as a read stores them, with undo recording off.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/util/velmarfile.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/vihost/host_state_records.h"

namespace {

constexpr int16_t kCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 51, 52, 53, 54, 55, 56, 57, 58, 100, 101, 102};
// A 393204-byte cmper is far beyond what an input gives; inputs stay small.
constexpr size_t kMaxInput = 1 << 16;

void CheckTerminated(const PluginSlotInfo& info)
{
    for (const auto& text : info.texts)
        if (!std::memchr(text, 0, sizeof(text)))
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > kMaxInput)
        return 0;
    stv_fuzz::PrepareProcess();
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const int16_t code = kCodes[data[0] % (sizeof(kCodes) / sizeof(kCodes[0]))];
    const uint8_t* rest = data + 1;
    const int32_t length = int32_t(size - 1);
    {
        // Stored as the score reader stores them, with undo recording off:
        // each record saved outside an edit would otherwise be an undo step
        // of its own, which a read never makes and which costs more than the
        // reading the harness is for.
        const stv_fuzz::UndoRecordingOff undoOff;
        SaveOtherArrayData(kSlotPresetDataTag, uint16_t(code), 0, rest, length, true);
        SaveOtherArrayData(kSlotInfoTag, uint16_t(code), 0, rest, length, true);
        SaveOtherArrayData(kSavedSlotInfoTag, uint16_t(code), 0, rest + length / 2, length - length / 2, true);
        uint8_t record[12] = {};
        std::memcpy(record, rest, size_t(length < 12 ? length : 12));
        SaveOtherRecord(kSendBackModeTag, 0, 0, record);
        SaveOtherRecord(kSlotGainTag, uint16_t(code), 0, record);
        SaveOtherRecord(kSlotBypassTag, uint16_t(code), 0, record);
    }

    const int32_t stored = (length + 11) / 12 * 12;
    PresetGlob preset;
    if (LoadSlotPresetFromDocument(code, &preset) && (preset.GetSize() <= 0 || preset.GetSize() > stored - 4))
        __builtin_trap();
    PluginSlotInfo info;
    LoadSlotInfo(kSlotInfoTag, code, &info);
    CheckTerminated(info);
    CheckSlotPlugin(code);
    DocumentVIPresets presets;
    ReadDocumentVIPresetsFromRecords(&presets);
    for (const PluginSlotInfo& each : presets.instrumentInfo)
        CheckTerminated(each);
    PluginSlotInfo old;
    ReadOldMasterDescription(&old);
    CheckTerminated(old);

    VELMARFILE stream;
    if (!stv_fuzz::OpenInputFile("preset.stream", rest, size_t(length), stream))
        return 0;
    stream.Close();
    PresetGlob streamed;
    ReadPresetStream(&stream, &streamed);
    if (streamed.GetSize() > (length > 6 ? length - 6 : 0))
        __builtin_trap();
    return 0;
}
