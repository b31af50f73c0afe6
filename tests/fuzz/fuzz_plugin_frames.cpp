// The entry frame exports on a plug-in's frame record: byte 0 chooses the
// export (low three bits, 0-5: save, insert, delete, duration, reduce,
// free), an old interface version (bit 3: the 20-byte record), an entry
// array of the plug-in's own instead of the host's (bit 4) and a freed one
// (bit 5); bytes 1-2 the position or first index, 3-4 the count, 5-6 the
// record's entry count, 7 the layer, 8 the measure (little-endian words);
// the rest fills entry records (146 bytes each) of a host array of that
// many. The document holds four 4/4 measures of one staff and its option
// records. Nothing may be read or written outside the record and the
// arrays, the answers are truth values and every export ends its edit
// session with the plug-in's call.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "new_document_option_records.h"
#include "stv/plugins/plugin_frames.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/instused.h"
#include "velmar/options/document_options.h"
#include "velmar/records/staff_spec.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "win32/low_heap.h"

namespace {

constexpr size_t kHeaderBytes = 9;

void MakeOneStaffOfFourMeasures()
{
    StaffRecord staff;
    staff.Save(1);
    INSTUSED slot;
    slot.inst = 1;
    CreateOtherRecords(kInstUsedTag, 0, 2, &slot);
    for (int m = 0; m < 4; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        spec.Append();
    }
}

int16_t Word(const uint8_t* at)
{
    int16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes || size > (1 << 16))
        return 0;
    stv_fuzz::PrepareProcess();
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    {
        // The measures are there before the plug-in runs, as those of a
        // file opened: the open keeps no history of them. A document holds
        // its option records, as the program's new document stores them.
        const stv_fuzz::UndoRecordingOff undoOff;
        MakeOneStaffOfFourMeasures();
        static stv_fuzz::NewDocumentOptionRecords optionRecords;
        optionRecords.StoreIntoCurrentDocument();
    }
    const uint8_t operation = data[0] & 0x07;
    const uint32_t version = (data[0] & 0x08) ? 0x0A000000 : 0x10000000;
    const size_t records = (size - kHeaderBytes) / sizeof(EXENTRY);

    auto* tgf = static_cast<TGF*>(LowHeapAlloc(sizeof(TGF)));
    if (!tgf)
        return 0;
    tgf->inst = 1;
    tgf->meas = int16_t(data[8] % 6);
    tgf->layer = int16_t(data[7] % 5);
    tgf->numEntries = Word(data + 5);
    std::vector<EXENTRY> own(records ? records : 1);
    if (records) {
        tgf->pent = NewPlugInArray(int32_t(records), sizeof(EXENTRY));
        if (tgf->pent)
            std::memcpy(LowHeapPointer(tgf->pent), data + kHeaderBytes, records * sizeof(EXENTRY));
        std::memcpy(own.data(), data + kHeaderBytes, records * sizeof(EXENTRY));
    }
    if (data[0] & 0x10) {
        FreePlugInArray(tgf->pent);
        tgf->pent = LowHeapAddress(own.data());
    } else if (data[0] & 0x20) {
        FreePlugInArray(tgf->pent);
    }
    int32_t answer = 0;
    {
        // As inside a plug-in's call: the edit session ends with the scope.
        PlugInCallScope scope(nullptr, 0);
        switch (operation) {
        case 0:
            answer = SX_SaveTGF(tgf, version);
            break;
        case 1:
            answer = SX_InsertEXENTRY(tgf, Word(data + 1), Word(data + 3), version);
            break;
        case 2:
            answer = SX_DeleteEXENTRY(tgf, Word(data + 1), Word(data + 3), version);
            break;
        case 3:
            SX_GetTGFDuration(tgf, version);
            break;
        case 4:
            SX_ReduceEntries(tgf, version);
            break;
        default:
            answer = SX_FreeTGF(tgf, version);
            tgf = nullptr;
            break;
        }
    }
    if (answer != 0 && answer != 1)
        __builtin_trap();
    if (IsPlugInEditSessionActive() || IsPlugInUndoStepOpen())
        __builtin_trap();
    // The record names a live array of the host or none, as it did.
    if (tgf) {
        const int32_t count = PlugInArrayCount(tgf->pent, sizeof(EXENTRY));
        if (answer == 1 && (operation == 1 || operation == 2) && (count < 0 || tgf->numEntries > count))
            __builtin_trap();
        SX_FreeTGF(tgf, 0x10000000);
    }
    return 0;
}
