// The paste engine on any clip file: a scratch score of three staves and
// four measures with a few notes takes the file pasted, each paste from the
// file opened with used-record lists of its own. The input's last byte
// chooses the way, so the fuzzer steers it as it steers the clip: its low
// seven bits modulo 3 give 0 whole measures replacing from measure 1, 1 a
// span inserted from beat 2 of measure 2, 2 merged onto the entries of
// measure 2 with only their details; with bit 7 the ways before the chosen
// one are pasted first, in that order, so that a paste meets what the clip
// left there (a user pasting the same clip again). The clip the engine
// reads is the input without that byte; an empty input does nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "four_quarters.h"
#include "fuzz_support.h"
#include "stv/clip/clip_commands.h"
#include "stv/clip/read_clip.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/library/libfile.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/measure_position.h"

namespace {

constexpr uint16_t kScoreList = 0;
constexpr uint16_t kEveryStaffList = 65400;

void MakeScore()
{
    for (int16_t staff = 1; staff <= 3; ++staff) {
        StaffRecord record;
        record.Save(staff);
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -300 * (staff - 1);
        CreateOtherRecords(kInstUsedTag, kScoreList, 2, &slot);
        CreateOtherRecords(kInstUsedTag, kEveryStaffList, 2, &slot);
    }
    for (int m = 0; m < 4; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.measpace = 600;
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        spec.Append();
    }
    TGRAF frame;
    stv_fuzz::AppendFourQuarters(frame);
    SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
}

void PasteOnce(const std::string& path, const EREGION& at, bool replace, bool entries)
{
    LIBFILE file(path.c_str());
    if (OpenLibraryFile(file, kFileKindClip) != 0)
        return;
    int32_t length = 0;
    if (FindDocumentBlock(file, kClipBlockType, &length) == 0 && length > 0) {
        LIBRUSEDFILE used;
        LIBRUSEDFILE used2;
        file.usedRecords = &used;
        file.usedRecords2 = &used2;
        ItemSelectionFlags options;
        options.SetDefaults();
        options.notes.entriesFlag = entries ? 1 : 0;
        for (uint8_t& flag : options.measureItemFlags)
            flag = 1;
        for (uint8_t& flag : options.measureFlags)
            flag = 1;
        EREGION destination = at;
        bool cancelled = false;
        bool changed = false;
        StartUndoEdit(replace ? kUndoPasteReplace : kUndoPasteInsert, 1, 0, nullptr, 0, nullptr);
        ReadClipIntoRegion(file, &destination, replace, &cancelled, options, &changed);
        // Kept even when cancelled, so that a paste after it meets what this
        // one left.
        EndUndoEdit(1, 0);
        file.usedRecords = nullptr;
        file.usedRecords2 = nullptr;
    }
    file.Close();
}

EREGION SlotSpan(int16_t startSlot, int16_t startMeasure, int32_t startPosition, int16_t endSlot,
                 int16_t endMeasure, int32_t endPosition)
{
    EREGION region;
    region.SetIUList(kScoreList);
    region.SetStart(startSlot, startMeasure, startPosition);
    region.SetEnd(endSlot, endMeasure, endPosition);
    return region;
}

void PasteWay(const std::string& path, int way)
{
    switch (way) {
    case 0:
        PasteOnce(path, SlotSpan(1, 1, 0, 3, 1, kEndOfMeasure), true, true);
        break;
    case 1:
        PasteOnce(path, SlotSpan(1, 2, 1024, 2, 2, kEndOfMeasure), false, true);
        break;
    default:
        PasteOnce(path, SlotSpan(1, 2, 0, 3, 2, kEndOfMeasure), true, false);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t last = data[size - 1];
    const int way = (last & 0x7F) % 3;
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    const std::string path = stv_fuzz::WriteInputFile("paste_clip.clip", data, size - 1);
    if (path.empty())
        return 0;
    {
        const stv_fuzz::UndoRecordingOff undoOff;
        MakeScore();
    }
    const int first = (last & 0x80) != 0 ? 0 : way;
    for (int next = first; next <= way; ++next)
        PasteWay(path, next);
    return 0;
}
