// A fixture for the instrument list model: a fresh document 1 with undo
// recording on, and helpers that build list 65400, staff names, play specs,
// instruments and channel specs in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../db/undo_edit_document.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/mixer/instrument_list_listener.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"

namespace mixer_model_test {

// The list listener and the mixer controller are global pointers to objects that tests create on
// their own stack. Both are detached around each test, so no later call reaches an object that is
// gone.
class MixerModelDocument : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        SetInstrumentListListener(nullptr);
        SetMixerController(nullptr);
    }
    void TearDown() override
    {
        // Both pointers are cleared before the base class takes the document down, so nothing done
        // there can notify a test's listener.
        SetInstrumentListListener(nullptr);
        SetMixerController(nullptr);
        UndoEditDocument::TearDown();
    }

    // Appends at the end of the list, so the order of the calls is the order of the rows. A failed
    // ASSERT leaves only this helper: the test is marked as failed but runs on.
    static void AddSlot(int16_t staff, int16_t kind)
    {
        IULIST list(kFirstReservedIUList);
        INSTUSED slot;
        slot.inst = staff;
        slot.slotKind = kind;
        ASSERT_TRUE(list.AppendSlot(slot));
    }
    static void NameStaff(int16_t staff, const char* name)
    {
        StaffSpec spec(staff);
        // The name is stored as a text of its own first, because the staff's spec holds just the
        // id of that text.
        spec.record.fullNameId = CreateStaffNameText(name, true);
        ASSERT_TRUE(spec.SaveStaff(staff));
    }
    // A staff whose six entries play through the given instruments.
    static void StoreStaffSpec(int16_t staff, std::vector<int16_t> instruments)
    {
        SC_StaffPlaySpec spec;
        for (int16_t e = 0; e < kStaffSelectorCount; ++e)
        {
            // The instruments repeat over the six entries: {4, 5} gives 4, 5, 4, 5, 4, 5, and a
            // single one fills all six. The list must not be empty, since its size is the divisor.
            spec.SetRouteId(e, instruments[size_t(e) % instruments.size()]);
            spec.SetPlay(e, true);
        }
        ASSERT_TRUE(spec.Save(staff));
    }
    static void StoreInstrument(int16_t instrument, int16_t channel, const char* name = "Keys")
    {
        InstPlayRecordExt record;
        record.SetName(name);
        record.record.channel = channel;
        // Instrument numbers start at 0 and their records at 1, so instrument 0 is saved as record
        // 1.
        ASSERT_TRUE(record.Save(instrument + 1));
    }
    static void StoreChannelVolume(int16_t channel, int16_t volume)
    {
        SC_ChannelPlaySpec spec;
        spec.volume.value = volume;
        ASSERT_TRUE(spec.Save(channel));
    }
    // The fixture's own record writes leave steps of their own; only the
    // steps after the mark count.
    void MarkHistory() { historyMark = GetLastUndoTransactionNumber(); }
    // Collects the undo ids of the steps after the mark; the step at the mark itself is left out,
    // and number 0 ends the walk. A test that writes more records of its own has to mark again
    // before the edit it measures.
    std::vector<int32_t> HistoryIds() const
    {
        std::vector<int32_t> ids;
        for (uint32_t n = GetNextUndoTransactionNumber(historyMark, 1); n != 0; n = GetNextUndoTransactionNumber(n, 1))
            ids.push_back(DocUndoInfo(n).undoId);
        return ids;
    }
    uint32_t historyMark = 0;
    static InstrumentListModel& Model() { return GetInstrumentListModel(); }
};

// Counts what the mixer controller hears.
class CountingMixer : public MixerController {
public:
    // The row is stored for each call, so a test can check how often rows were notified and in
    // which order.
    void NotifyLevel(int16_t row, int16_t controller) override { levels.push_back({row, controller}); }
    void NotifyMute(int16_t row) override { mutes.push_back(row); }
    void NotifySolo(int16_t row) override { solos.push_back(row); }
    void NotifyRecord(int16_t row) override { records.push_back(row); }
    void NotifyChannel(int16_t row) override { channels.push_back(row); }
    void NotifyAllRecord() override { ++allRecords; }
    void OnModelRebuilt(int32_t) override { ++rebuilds; }

    std::vector<std::pair<int16_t, int16_t>> levels;
    std::vector<int16_t> mutes, solos, records, channels;
    int allRecords = 0;
    int rebuilds = 0;
};

// Does the same for the list's listener. Reloads, channel batches and record mode changes are just
// counted, while a controller change keeps its row, entry and controller.
class CountingList : public InstrumentListListener {
public:
    void Reload() override { ++reloads; }
    void OnRowControllerChanged(int16_t row, int16_t entry, int16_t controller) override
    {
        controllers.push_back({row, entry, controller});
    }
    void OnChannelsChanged() override { ++channelBatches; }
    void OnRecordModeChanged() override { ++recordModes; }

    // The override above can fill this type before its declaration, because member function bodies
    // see the whole class.
    struct Controller {
        int16_t row, entry, controller;
    };
    std::vector<Controller> controllers;
    int reloads = 0;
    int channelBatches = 0;
    int recordModes = 0;
};

}  // namespace mixer_model_test
