#include "stv/measuretools/repeat_items.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "stv/dialogs/repeat_dialogs.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/other_short_array.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/layout/mspec.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/records/repeat_records.h"
#include "velmar/services/view_services.h"
#include "velmar/view/selection_handles.h"
#include "velmar/view/selection_list.h"

namespace {

class ItemUndoStep {
public:
    explicit ItemUndoStep(int32_t text) { StartUndoEdit(text, 0, 0, nullptr, 0, nullptr); }
    ~ItemUndoStep() { EndUndoEdit(0, 0); }
    ItemUndoStep(const ItemUndoStep&) = delete;
    ItemUndoStep& operator=(const ItemUndoStep&) = delete;
};

void ClearMeflag(MSPEC& spec, uint16_t bit)
{
    spec.record.meflag = uint16_t(spec.record.meflag & ~bit);
}

// Every placement of the measure in the record, incidence 0 again and
// again until none is left.
void DeletePlacements(uint16_t tag, int16_t measure)
{
    for (int guard = 0; guard < 4096 && OtherRecordExists(tag, uint16_t(measure), 0); ++guard)
        if (!DeleteOtherRecord(tag, uint16_t(measure), 0))
            return;
}

// The marked items as indexes of the current selection list, in order.
std::vector<int32_t> MarkedItems()
{
    std::vector<int32_t> out;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        out.push_back(i);
    return out;
}

}  // namespace

RepeatItemFields ReadRepeatItem(const SELECTIONS& item)
{
    RepeatItemFields f;
    f.kind = item.itemKind;
    f.key = int16_t(item.keyHigh);
    f.index = int16_t(item.keyLow);
    f.handle = item.staffWord;
    f.staff = item.extraKeyWords[0];
    f.measure = item.extraKeyWords[1];
    f.individual = item.extraKeyWords[2] != 0;
    return f;
}

void WriteRepeatItem(SELECTIONS& item, const RepeatItemFields& f)
{
    item.itemKind = f.kind;
    item.keyHigh = uint16_t(f.key);
    item.keyLow = uint16_t(f.index);
    item.staffWord = f.handle;
    item.extraKeyWords[0] = f.staff;
    item.extraKeyWords[1] = f.measure;
    item.extraKeyWords[2] = f.individual ? 1 : 0;
}

bool CanPositionItemIndividually(const SELECTIONS& item)
{
    const RepeatItemFields f = ReadRepeatItem(item);
    if (f.kind == kRepeatHandleEnding)
        return true;
    if (f.kind != kRepeatHandleBackward)
        return false;
    MSPEC spec;
    return spec.Load(f.key) && (spec.record.meflag & kMeflagRepeatEnding) != 0;
}

bool GetItemIndividualPositioning(const SELECTIONS& item)
{
    const RepeatItemFields f = ReadRepeatItem(item);
    switch (f.kind) {
    case kRepeatHandleBackward: {
        RepeatBack back;
        return back.Load(uint16_t(f.key)) && back.TestFlag1();
    }
    case kRepeatHandleEnding: {
        RepeatEndingStart ending;
        return ending.Load(uint16_t(f.key)) && ending.TestFlag1();
    }
    case kRepeatHandleText: {
        TextRepeatAssign assign;
        return assign.Load(uint16_t(f.measure), f.index) && assign.TestFlag1();
    }
    default:
        return false;
    }
}

bool IsRepeatItemHiddenOnStaff(const SELECTIONS& item)
{
    const RepeatItemFields f = ReadRepeatItem(item);
    switch (f.kind) {
    case kRepeatHandleBackward: {
        RepeatBack back;
        return back.Load(uint16_t(f.measure)) && back.IsHiddenOnStaff(f.staff, uint16_t(f.measure));
    }
    case kRepeatHandleEnding: {
        RepeatEndingStart ending;
        return ending.Load(uint16_t(f.measure)) && ending.IsHiddenOnStaff(f.staff, uint16_t(f.measure));
    }
    case kRepeatHandleText: {
        TextRepeatAssign assign;
        return assign.Load(uint16_t(f.measure), f.index) &&
               assign.IsHiddenOnStaff(f.key, f.staff, uint16_t(f.measure));
    }
    default:
        return false;
    }
}

bool EditBackwardRepeat(int16_t measure)
{
    MSPEC spec;
    RepeatBack back;
    if (!spec.Load(measure) || !spec.HasBackwardRepeat() || !back.Load(uint16_t(measure)))
        return false;
    ItemUndoStep step(kUndoEditRepeatItem);
    const bool bracket = (spec.record.meflag & kMeflagRepeatEnding) != 0;
    if (!RunBackwardRepeatDialog(nullptr, back, measure, bracket))
        return false;
    back.Save(uint16_t(measure));
    return true;
}

bool EditRepeatEnding(int16_t measure)
{
    MSPEC spec;
    EndingDialogData data;
    if (!spec.Load(measure) || (spec.record.meflag & kMeflagRepeatEnding) == 0 ||
        !data.record.Load(uint16_t(measure)))
        return false;
    data.firstMeasure = measure;
    data.lastMeasure = measure;
    data.isNew = false;
    data.addBackwardRepeat = false;
    LoadOtherString(kRepeatEndingTextTag, uint16_t(measure), 0, data.text, uint32_t(sizeof data.text), nullptr);
    LoadOtherShortArray(kRepeatEndingPassesTag, uint16_t(measure), 0, data.passes, kEndingPassCapacity);
    if (!RunEndingDialog(data))
        return false;
    ItemUndoStep step(kUndoEditRepeatItem);
    data.record.Save(uint16_t(measure));
    int32_t n = 0;
    while (n < kEndingPassCapacity && data.passes[n] != 0)
        ++n;
    SaveOtherArrayData(kRepeatEndingPassesTag, uint16_t(measure), 0, data.passes, n * 2, true);
    SaveOtherString(kRepeatEndingTextTag, uint16_t(measure), 0, data.text);
    return true;
}

bool EditRepeatItem(SELECTIONS& item)
{
    UnmarkAllSelections();
    item.marked = true;
    DrawSelections();
    const RepeatItemFields f = ReadRepeatItem(item);
    bool changed = false;
    if (f.kind == kRepeatHandleBackward)
        changed = EditBackwardRepeat(f.key);
    else if (f.kind == kRepeatHandleEnding)
        changed = EditRepeatEnding(f.key);
    if (changed) {
        UpdateDocumentViews(0);
        RefreshAfterPlaybackDataChange(0);
    }
    return changed;
}

void DeleteSelectedRepeatItems()
{
    EraseSelections();
    bool playbackChanged = false;
    {
        ItemUndoStep step(kUndoDeleteRepeatItems);
        const int32_t count = GetSelectionCount();
        for (int32_t i = 0; i < count; ++i) {
            SELECTIONS* item = GetSelectionAt(i);
            if (!item || !item->marked || !item->valid)
                continue;
            const RepeatItemFields f = ReadRepeatItem(*item);
            const int16_t m = f.kind == kRepeatHandleText ? f.measure : f.key;
            MSPEC spec;
            if (!spec.Load(m))
                continue;
            switch (f.kind) {
            case kRepeatHandleForward:
                spec.SetForwardRepeat(false);
                playbackChanged = true;
                break;
            case kRepeatHandleBackward: {
                spec.SetBackwardRepeat(false);
                RepeatEndingStart ending;
                if (!ending.Load(uint16_t(m)))
                    ClearMeflag(spec, kMeflagRepeatEnding);
                DeleteRepeatBack(uint16_t(m));
                for (int32_t j = i + 1; j < count; ++j) {
                    SELECTIONS* next = GetSelectionAt(j);
                    if (!next || next->itemKind != kRepeatHandleBackward)
                        break;
                    next->marked = false;
                }
                playbackChanged = true;
                break;
            }
            case kRepeatHandleEnding: {
                RepeatBack back;
                if (!back.Load(uint16_t(m)))
                    ClearMeflag(spec, kMeflagRepeatEnding);
                DeleteRepeatEndingStart(uint16_t(m));
                for (int32_t j = i + 1; j < count; ++j) {
                    SELECTIONS* other = GetSelectionAt(j);
                    if (other && other->itemKind == kRepeatHandleEnding && int16_t(other->keyHigh) == m)
                        other->marked = false;
                }
                break;
            }
            case kRepeatHandleText: {
                DeleteTextRepeatAssign(uint16_t(m), f.index);
                for (int32_t j = 0; j < count; ++j) {
                    SELECTIONS* other = GetSelectionAt(j);
                    if (!other || other == item || other->itemKind != kRepeatHandleText)
                        continue;
                    RepeatItemFields o = ReadRepeatItem(*other);
                    if (o.measure != m)
                        continue;
                    if (o.index == f.index && j > i)
                        other->marked = false;
                    else if (o.index > f.index) {
                        --o.index;
                        WriteRepeatItem(*other, o);
                    }
                }
                TextRepeatAssign first;
                if (!first.Load(uint16_t(m), 0))
                    ClearMeflag(spec, kMeflagTextRepeats);
                break;
            }
            default:
                break;
            }
            spec.Save();
        }
    }
    if (playbackChanged) {
        UpdateDocumentViews(0);
        RefreshAfterPlaybackDataChange(0);
    } else {
        RefreshAfterPlaybackDataChange(1);
    }
}

bool SetIndividualPositioningOfSelection(bool on)
{
    bool changed = false;
    {
        ItemUndoStep step(kUndoIndividualRepeatPlacement);
        const std::vector<int32_t> marked = MarkedItems();
        int16_t doneKind = 0;
        int16_t doneMeasure = 0;
        for (const int32_t index : marked) {
            const SELECTIONS* item = GetSelectionAt(index);
            if (!item)
                continue;
            const RepeatItemFields f = ReadRepeatItem(*item);
            if ((f.kind == kRepeatHandleBackward || f.kind == kRepeatHandleEnding) && f.kind == doneKind &&
                f.key == doneMeasure)
                continue;
            if (f.kind == kRepeatHandleBackward) {
                RepeatBack back;
                if (back.Load(uint16_t(f.key)) && back.TestFlag1() != on) {
                    back.SetIndividualPlacement(on, uint16_t(f.key), false);
                    back.Save(uint16_t(f.key));
                    changed = true;
                }
            } else if (f.kind == kRepeatHandleEnding) {
                RepeatEndingStart ending;
                if (ending.Load(uint16_t(f.key)) && ending.TestFlag1() != on) {
                    ending.SetIndividualPlacement(on, uint16_t(f.key), false);
                    ending.Save(uint16_t(f.key));
                    changed = true;
                }
            } else if (f.kind == kRepeatHandleText) {
                TextRepeatAssign assign;
                if (assign.Load(uint16_t(f.measure), f.index) && assign.TestFlag1() != on) {
                    assign.SetIndividualPlacement(on, f.key, uint16_t(f.measure), f.index, false);
                    assign.Save(uint16_t(f.measure), f.index);
                    changed = true;
                }
            }
            doneKind = f.kind;
            doneMeasure = f.key;
        }
    }
    if (changed)
        UpdateDocumentViews(0);
    return changed;
}

bool ResetRepeatItemPosition(const SELECTIONS& item, bool allParts)
{
    const RepeatItemFields f = ReadRepeatItem(item);
    bool changed = false;
    if (f.kind == kRepeatHandleBackward) {
        RepeatBack back;
        if (!back.Load(uint16_t(f.key)))
            return false;
        RepeatBack reset = back;
        reset.SetPos1(0);
        reset.SetLine1(0);
        reset.SetPos2(0);
        reset.SetLine2(0);
        if (!reset.Equals(back)) {
            reset.Save(uint16_t(f.key), allParts);
            changed = true;
        }
        DeletePlacements(kRepeatBackPlacementTag, f.key);
    } else if (f.kind == kRepeatHandleEnding) {
        RepeatEndingStart ending;
        if (!ending.Load(uint16_t(f.key)))
            return false;
        RepeatEndingStart reset = ending;
        reset.SetTextPos(24);
        reset.SetPos(0);
        reset.SetLine(0);
        reset.SetEndLine(0);
        reset.SetTextLine(24);
        reset.SetPos2(0);
        reset.SetLine2(0);
        if (!reset.Equals(ending)) {
            reset.Save(uint16_t(f.key), allParts);
            changed = true;
        }
        DeletePlacements(kRepeatEndingLinePlacementTag, f.key);
        DeletePlacements(kRepeatEndingTextPlacementTag, f.key);
    }
    return changed;
}

bool ResetSelectedRepeatItems()
{
    bool changed = false;
    for (const int32_t index : MarkedItems())
        if (const SELECTIONS* item = GetSelectionAt(index))
            changed = ResetRepeatItemPosition(*item, false) || changed;
    return changed;
}
