// The click settings in their record: a load takes every incident the
// document holds and leaves the values of the missing ones as they were; a
// store of settings the record holds already changes nothing, and a store
// of one changed setting changes that incident alone, with its undo image.
#include "velmar/options/click_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../db/undo_edit_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"

namespace click_settings_records_test {

namespace {

constexpr int16_t kIncidents = 7;

std::vector<int16_t> Incident(int16_t incident)
{
    int16_t w[6] = {};
    if (!LoadOtherRecord(kClickSettingsTag, kClickSettingsCmper, incident, w, nullptr))
        return {};
    return std::vector<int16_t>(w, w + 6);
}

std::vector<std::vector<int16_t>> AllIncidents()
{
    std::vector<std::vector<int16_t>> all;
    for (int16_t i = 0; i < CountOtherIncidents(kClickSettingsTag, kClickSettingsCmper); ++i)
        all.push_back(Incident(i));
    return all;
}

void StoreIncidents(const std::vector<std::vector<int16_t>>& incidents)
{
    DeleteOtherRecords(kClickSettingsTag, kClickSettingsCmper, 0, kIncidentAfterLast);
    for (size_t i = 0; i < incidents.size(); ++i)
        SaveOtherRecord(kClickSettingsTag, kClickSettingsCmper, int16_t(i), incidents[i].data());
}

// Every value the settings keep, kind by kind and configuration by
// configuration.
struct Snapshot {
    std::vector<int32_t> values;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take()
{
    Snapshot s;
    for (int config : {0, 1})
        for (int kind : {0, 1}) {
            s.values.push_back(ClickSettings::GetChannel(kind, config));
            s.values.push_back(ClickSettings::GetDuration(kind, config));
            uint8_t a = 0, b = 0, c = 0;
            ClickSettings::GetNoteOn(kind, config, &a, &b, &c);
            s.values.insert(s.values.end(), {a, b, c});
            ClickSettings::GetNoteOff(kind, config, &a, &b, &c);
            s.values.insert(s.values.end(), {a, b, c});
        }
    s.values.push_back(ClickSettings::SendsNoteOff(1));
    s.values.push_back(ClickSettings::GetConfig());
    s.values.push_back(ClickSettings::GetCount());
    uint8_t a = 0, b = 0;
    ClickSettings::GetFlagsA(&a, &b);
    s.values.insert(s.values.end(), {a, b});
    ClickSettings::GetFlagsB(&a, &b);
    s.values.insert(s.values.end(), {a, b});
    s.values.push_back(ClickSettings::GetValueA());
    return s;
}

// Settings unlike the defaults in every value a record holds; `base` makes
// sets unlike each other.
void SetUnusualSettings(int base = 0)
{
    for (int config : {0, 1})
        for (int kind : {0, 1}) {
            const int n = base + config * 2 + kind;
            ClickSettings::SetChannel(kind, config, uint16_t(3 + n));
            ClickSettings::SetDuration(kind, config, uint16_t(111 + n));
            ClickSettings::SetNoteOn(kind, config, 0x91, uint8_t(60 + n), uint8_t(70 + n));
            ClickSettings::SetNoteOff(kind, config, 0x81, uint8_t(50 + n), uint8_t(n));
        }
    ClickSettings::SetSendsNoteOff(base != 0);
    ClickSettings::SetConfig(base == 0 ? 1 : 0);
    ClickSettings::SetCount(int16_t(5 + base));
    ClickSettings::SetFlagsA(0, uint8_t(1 + base));
    ClickSettings::SetFlagsB(uint8_t(base), 1);
    ClickSettings::SetValueA(17 + base);
}

// The incidents a store of the current settings writes into an empty record.
std::vector<std::vector<int16_t>> StoredFresh()
{
    StoreIncidents({});
    ClickSettings::SaveToDocument();
    return AllIncidents();
}

class ClickSettingsRecords : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ClickSettings::Reset();
    }
    void TearDown() override
    {
        ClickSettings::Reset();
        UndoEditDocument::TearDown();
    }
};

}  // namespace

TEST_F(ClickSettingsRecords, ALoadTakesEachIncidentHeldAndKeepsTheValuesOfTheMissingOnes)
{
    SetUnusualSettings(0);
    const std::vector<std::vector<int16_t>> stored = StoredFresh();
    ASSERT_EQ(stored.size(), size_t(kIncidents));
    SetUnusualSettings(20);
    const Snapshot other = Take();
    const std::vector<std::vector<int16_t>> otherStored = StoredFresh();
    for (int16_t i = 0; i < kIncidents; ++i)
        ASSERT_NE(stored[size_t(i)], otherStored[size_t(i)]) << "the two sets differ in incident " << i;

    for (int16_t held = 0; held <= kIncidents; ++held) {
        // The other settings current, the first incidents of the first set
        // in the document.
        SetUnusualSettings(20);
        StoreIncidents(std::vector<std::vector<int16_t>>(stored.begin(), stored.begin() + held));
        ClickSettings::LoadFromDocument();
        if (held == 0)
            EXPECT_EQ(Take(), other) << "nothing held: nothing taken";
        // Stored afresh, an incident held comes back as it was, and each
        // missing one as the settings kept store it.
        const std::vector<std::vector<int16_t>> again = StoredFresh();
        ASSERT_EQ(again.size(), size_t(kIncidents)) << held;
        for (int16_t i = 0; i < kIncidents; ++i)
            EXPECT_EQ(again[size_t(i)], i < held ? stored[size_t(i)] : otherStored[size_t(i)])
                << held << " held, incident " << i;
    }
}

TEST_F(ClickSettingsRecords, AStoreOfWhatTheRecordHoldsChangesNothing)
{
    SetUnusualSettings();
    ClickSettings::SaveToDocument();
    const std::vector<std::vector<int16_t>> before = AllIncidents();
    SetCurrentDocumentDirty(kDocumentUnchanged);
    const size_t history = History().size();
    StartUndoEdit(0, 0, kToolId, nullptr, 0, "clicks");
    ClickSettings::SaveToDocument();
    EndUndoEdit(0, 0);
    EXPECT_EQ(History().size(), history) << "no change, no transaction";
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged);
    EXPECT_EQ(AllIncidents(), before);
}

TEST_F(ClickSettingsRecords, AStoreOfOneChangedSettingChangesItsIncidentAloneAndUndoesAndRedoes)
{
    SetUnusualSettings();
    ClickSettings::SaveToDocument();
    const std::vector<std::vector<int16_t>> before = AllIncidents();
    SetCurrentDocumentDirty(kDocumentUnchanged);
    // The count is word 0 of the last incident.
    ClickSettings::SetCount(9);
    const size_t history = History().size();
    const uint32_t number = StartUndoEdit(0, 0, kToolId, nullptr, 0, "clicks");
    ClickSettings::SaveToDocument();
    EndUndoEdit(0, 0);
    const std::vector<std::vector<int16_t>> after = AllIncidents();
    ASSERT_EQ(after.size(), size_t(kIncidents));
    for (int16_t i = 0; i < kIncidents - 1; ++i)
        EXPECT_EQ(after[size_t(i)], before[size_t(i)]) << i;
    std::vector<int16_t> last = before.back();
    last[0] = 9;
    EXPECT_EQ(after.back(), last);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    ASSERT_NE(number, 0u);
    ASSERT_EQ(History().size(), history + 1);
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(AllIncidents(), before);
    ASSERT_TRUE(RedoNextTransaction());
    EXPECT_EQ(AllIncidents(), after);
}

}  // namespace click_settings_records_test
