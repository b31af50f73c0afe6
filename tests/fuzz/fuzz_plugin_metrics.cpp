// The metric operations on records of a plug-in's: byte 0 chooses the call
// (low three bits, 0-5: a frame's entry records, the same in the longer
// form, freeing an entry record, freeing a measure record, a measure fill,
// an entry fill), an entry array of the plug-in's own instead of the host's
// (bit 3) or a freed one (bit 4), and whether the staff measure's cell was
// drawn (bit 5); bytes 1-2 the frame's entry count, 3-6 the entry number
// (little-endian); then the bytes of the output records as the plug-in
// hands them in (their attachment addresses as they stand), then entry
// records (146 bytes each) of the frame's array. The plug-in tracker list
// holds a cell of staff 1 measure 1 with entries 1 to 3. Nothing may be
// read or written outside the records and the host's arrays, the answers
// are truth values, and every attachment address left in a record is 0 or
// an array of the host's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "stv/plugins/plugin_frames.h"
#include "stv/plugins/plugin_metrics.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/reports/staff_tracker.h"
#include "win32/low_heap.h"

namespace {

constexpr size_t kHeaderBytes = 7;
constexpr size_t kRecordBytes = sizeof(EntryMetrics2009a) + sizeof(MeasureMetrics2009a);

void DrawCell()
{
    IMTREPORTLIST& list = GetPlugInTrackerList();
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = 1;
    cell.slot = 1;
    cell.measure = 1;
    list.InsertTracker(cell);
    for (int32_t entry = 1; entry <= 3; ++entry) {
        ENTREPORT report;
        report.staff = 1;
        report.measure = 1;
        report.entryNumber = entry;
        report.noteCount = int16_t(entry * 5);
        report.noteTable.resize(size_t(entry));
        report.noteTable.articulations.resize(size_t(entry - 1));
        list.AddEntryReport(1, 1, 1, report);
    }
}

bool HostOrNone(uint32_t address, int32_t count)
{
    if (address == 0)
        return count == 0;
    return PlugInAttachments(address) != nullptr && count > 0;
}

// The arrays a fill wrote: the entry's own and those of its reported notes.
bool FilledRecordClean(const EntryMetrics2009a& record)
{
    if (!HostOrNone(record.attach, record.attachCount))
        return false;
    for (int32_t i = 0; i < record.numNotes && i < stvabi::kNoteSlots; ++i) {
        if (!HostOrNone(record.notes[i].attach, record.notes[i].attachCount))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes + kRecordBytes || size > (1 << 16))
        return 0;
    stv_fuzz::PrepareProcess();
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    GetPlugInTrackerList().Reset();
    if (data[0] & 0x20)
        DrawCell();
    const uint8_t operation = data[0] & 0x07;
    int16_t count = 0;
    std::memcpy(&count, data + 1, sizeof count);
    int32_t entry = 0;
    std::memcpy(&entry, data + 3, sizeof entry);

    // The plug-in's records: entries and measure, and room for the frame's.
    const uint8_t* records = data + kHeaderBytes;
    const size_t entries = (size - kHeaderBytes - kRecordBytes) / sizeof(EXENTRY);
    std::vector<EntryMetrics2009a> longer(entries + 1);
    std::vector<EntryMetrics> shorter(entries + 1);
    std::memcpy(&longer[0], records, sizeof(EntryMetrics2009a));
    std::memcpy(&shorter[0], records, sizeof(EntryMetrics));
    MeasureMetrics2009a measure;
    std::memcpy(&measure, records + sizeof(EntryMetrics2009a), sizeof measure);

    TGF tgf{};
    tgf.inst = 1;
    tgf.meas = 1;
    tgf.numEntries = count;
    std::vector<EXENTRY> own(entries ? entries : 1);
    if (entries) {
        const uint8_t* given = records + kRecordBytes;
        tgf.pent = NewPlugInArray(int32_t(entries), sizeof(EXENTRY));
        if (tgf.pent)
            std::memcpy(LowHeapPointer(tgf.pent), given, entries * sizeof(EXENTRY));
        std::memcpy(own.data(), given, entries * sizeof(EXENTRY));
    }
    if (data[0] & 0x08) {
        FreePlugInArray(tgf.pent);
        tgf.pent = LowHeapAddress(own.data());
    } else if (data[0] & 0x10) {
        FreePlugInArray(tgf.pent);
    }

    bool answer = false;
    switch (operation) {
    case 0:
        answer = GetTGFEntryMetricsForPlugIn(tgf, shorter.data(), &measure, false);
        break;
    case 1:
        answer = GetTGFEntryMetrics2009aForPlugIn(tgf, longer.data(), &measure, false);
        break;
    case 2:
        FreeEntryMetrics2009a(&longer[0]);
        if (longer[0].attach != 0 || longer[0].attachCount != 0)
            __builtin_trap();
        break;
    case 3:
        FreeMeasureMetrics(&measure);
        if (measure.attach != 0 || measure.attachCount != 0)
            __builtin_trap();
        break;
    case 4:
        answer = GetMeasureMetricsForPlugIn(1, 1, &measure, false);
        if (!answer || ((data[0] & 0x20) && !HostOrNone(measure.attach, measure.attachCount)))
            __builtin_trap();
        break;
    default:
        answer = GetEntryMetrics2009aForPlugIn(1, 1, entry, &longer[0], &measure, false);
        break;
    }
    if (operation == 5 && answer && !FilledRecordClean(longer[0]))
        __builtin_trap();
    // Whatever the records hold now, freeing them frees only the host's.
    for (EntryMetrics2009a& record : longer)
        FreeEntryMetrics2009a(&record);
    FreeMeasureMetrics(&measure);
    if (!(data[0] & 0x08))
        FreePlugInArray(tgf.pent);
    GetPlugInTrackerList().Reset();
    return 0;
}
