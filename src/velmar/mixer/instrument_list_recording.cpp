// The recording targets of the model: by-channel recording (record mode 6)
// keeps armed bits and input channels per staff and layer; every other mode
// records into one target kept under cmper 0 of the inputs record.
#include "velmar/options/transcription_record_mode.h"
#include "velmar/mixer/instrument_list_listener.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/mixer/staff_layer_inputs.h"
#include "velmar/records/layers.h"

namespace {

constexpr int16_t kTargetCmper = 0;

bool ByChannel()
{
    return GetTranscriptionRecordMode() == kRecordModeByChannel;
}

}  // namespace

bool InstrumentListModel::IsEntryRecordArmed(int16_t row, int16_t entry) const
{
    if (ByChannel()) {
        const STAFFINFO* info = StaffRowOf(row);
        return info && entry >= 0 && entry <= 3 && info->entries[entry].input.IsArmed();
    }
    const RecordTarget target = ReadRecordTarget();
    return target.staff != 0 && target.staff == GetRowStaff(row) && target.layer == entry;
}

bool InstrumentListModel::IsRowRecordArmed(int16_t row) const
{
    if (ByChannel()) {
        const STAFFINFO* info = StaffRowOf(row);
        return info && info->staffInput.IsArmed();
    }
    const RecordTarget target = ReadRecordTarget();
    return target.staff != 0 && target.staff == GetRowStaff(row) && target.layer == -1;
}

bool InstrumentListModel::IsAnyEntryRecordArmed(int16_t row) const
{
    for (int16_t e = 0; e <= 3; ++e)
        if (IsEntryRecordArmed(row, e))
            return true;
    return false;
}

void InstrumentListModel::SetEntryRecordArmed(int16_t row, int16_t entry, bool on)
{
    if (ByChannel()) {
        STAFFINFO* info = StaffRowOf(row);
        if (!info || entry < 0 || entry > 3)
            return;
        info->entries[entry].input.SetArmed(on);
        SaveEntry(row, entry);
        return;
    }
    const int16_t staff = GetRowStaff(row);
    if (on) {
        WriteRecordTarget(staff, entry);
        return;
    }
    const RecordTarget target = ReadRecordTarget();
    if (target.staff == staff && target.layer == entry)
        WriteRecordTarget(0, -1);
}

void InstrumentListModel::SetRowRecordArmed(int16_t row, bool on)
{
    if (ByChannel()) {
        STAFFINFO* info = StaffRowOf(row);
        if (!info)
            return;
        info->staffInput.SetArmed(on);
        SaveRowInput(row);
        return;
    }
    const int16_t staff = GetRowStaff(row);
    if (on) {
        WriteRecordTarget(staff, -1);
        return;
    }
    const RecordTarget target = ReadRecordTarget();
    if (target.staff == staff && target.layer == -1)
        WriteRecordTarget(0, -1);
}

void InstrumentListModel::ToggleRecord(int16_t row, int16_t entry)
{
    if (GetMultiRecordState() == kRecordStateArmed) {
        ToggleMultiRecordMode();
        if (ByChannel() && (entry == -1 ? IsRowRecordArmed(row) : IsEntryRecordArmed(row, entry)))
            return;
    }
    int16_t rememberedRow = -2;
    bool remembered = false;
    if (!ByChannel()) {
        const RecordTarget target = ReadRecordTarget();
        if (target.staff != 0) {
            rememberedRow = RowOfStaff(target.staff);
            remembered = true;
        }
    }
    bool rowFlag = false;
    if (entry != -1) {
        SetEntryRecordArmed(row, entry, !IsEntryRecordArmed(row, entry));
    } else if (!IsRowRecordArmed(row)) {
        for (int16_t e = 0; e <= 3; ++e)
            SetEntryRecordArmed(row, e, false);
        rowFlag = true;
    }
    SetRowRecordArmed(row, rowFlag);
    NotifyRecordRow(row);
    if (remembered)
        NotifyRecordRow(rememberedRow);
}

void InstrumentListModel::SyncRowRecordArmed(int16_t row, bool on)
{
    if (IsRowRecordArmed(row) != on)
        ToggleRecord(row, -1);
}

int16_t InstrumentListModel::GetMultiRecordState() const
{
    if (!ByChannel() && ReadRecordTarget().staff == kRecordAllStaves)
        return kRecordStateArmed;
    return kRecordStateOff;
}

void InstrumentListModel::ToggleMultiRecordMode()
{
    const int16_t t = ByChannel() ? 0 : ReadRecordTarget().staff;
    int32_t oldMode = 0;
    if (ByChannel() || t != kRecordAllStaves) {
        StaffLayerInputs record;
        record.Load(kTargetCmper);
        oldMode = GetTranscriptionRecordMode();
        record.words[2] = int16_t(oldMode);
        record.Save(kTargetCmper);
        SetTranscriptionRecordMode(0);
        WriteRecordTarget(kRecordAllStaves, -1);
    } else {
        WriteRecordTarget(0, -1);
        StaffLayerInputs record;
        record.Load(kTargetCmper);
        SetTranscriptionRecordMode(record.words[2]);
        oldMode = 0;
    }
    if (NotifyRecordModeChanged(GetTranscriptionRecordMode(), oldMode))
        return;
    if (t != 0 && t != kRecordAllStaves)
        NotifyRecordRow(RowOfStaff(t));
}

void InstrumentListModel::SyncMultiRecordMode(bool on)
{
    if ((GetMultiRecordState() == kRecordStateArmed) != on)
        ToggleMultiRecordMode();
}

int16_t InstrumentListModel::GetEntryRecordState(int16_t row, int16_t entry) const
{
    if (!StaffRowOf(row))
        return kRecordStateOff;
    if (entry < 0 || entry > 3)
        return kRecordStateNoLayer;
    if (IsEntryRecordArmed(row, entry))
        return kRecordStateArmed;
    if (IsRowRecordArmed(row) && entry == GetCurrentLayer())
        return kRecordStateCurrentLayer;
    return kRecordStateOff;
}

int16_t InstrumentListModel::GetRowRecordState(int16_t row) const
{
    if (IsAnyEntryRecordArmed(row))
        return kRecordStateLayerArmed;
    if (IsRowRecordArmed(row))
        return kRecordStateArmed;
    return kRecordStateOff;
}

int16_t InstrumentListModel::GetRecordChannel(int16_t row, int16_t entry) const
{
    return entry == -1 ? GetRowRecordChannel(row) : GetEntryRecordChannel(row, entry);
}

int16_t InstrumentListModel::GetRowRecordChannel(int16_t row) const
{
    const STAFFINFO* info = StaffRowOf(row);
    if (!info)
        return 0;
    const int16_t first = info->entries[0].input.channel;
    for (int e = 1; e <= 3; ++e)
        if (info->entries[e].input.channel != first)
            return kRowMixed;
    return first;
}

int16_t InstrumentListModel::GetEntryRecordChannel(int16_t row, int16_t entry) const
{
    if (entry == -1)
        return -1;
    if (entry == 4 || entry == 5)
        return kNoLayerInputChannel;
    const STAFFINFO* info = StaffRowOf(row);
    if (!info || entry < 0 || entry > 3)
        return 0;
    return info->entries[entry].input.channel;
}

void InstrumentListModel::SetEntryRecordChannel(int16_t row, int16_t entry, int16_t channel)
{
    STAFFINFO* info = StaffRowOf(row);
    if (entry == -1 || !info || entry < 0 || entry > 3)
        return;
    info->entries[entry].input.channel = channel;
    SaveEntry(row, entry);
    if (InstrumentListListener* window = GetInstrumentListListener())
        window->OnRowRecordChannelChanged(row, entry);
    if (MixerController* mixer = GetMixerController())
        mixer->NotifyEntryRecord(row, entry);
}

void InstrumentListModel::SetRowRecordChannel(int16_t row, int16_t channel)
{
    for (int16_t e = 0; e <= 3; ++e)
        SetEntryRecordChannel(row, e, channel);
}

void InstrumentListModel::NotifyRecordRow(int16_t row)
{
    if (MixerController* mixer = GetMixerController())
        mixer->NotifyRecord(row);
}

bool InstrumentListModel::NotifyRecordModeChanged(int32_t newMode, int32_t oldMode)
{
    if (newMode == oldMode || (newMode != kRecordModeByChannel && oldMode != kRecordModeByChannel))
        return false;
    if (InstrumentListListener* window = GetInstrumentListListener())
        window->OnRecordModeChanged();
    if (MixerController* mixer = GetMixerController())
        mixer->NotifyAllRecord();
    return true;
}
