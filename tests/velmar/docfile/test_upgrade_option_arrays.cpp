// An option array stored by the upgrade steps: its bytes become incidents
// 0, 1, ... (the last padded with zeros) and every incident beyond them
// goes. For every kind of other tag the outcome is that of storing it one
// incident at a time (each held incident saved, each new one created at
// the end): the same records, and the document marked changed exactly when
// that marks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/util/stvlist.h"
#include "document_fixture.h"

namespace upgrade_option_arrays_test {

// One tag for each way a manager can keep records, since a store may take a different path for
// each. The first test asserts these kinds before it relies on them.
constexpr uint16_t kSharedTag = 38;
constexpr uint16_t kUnsharedTag = 122;
constexpr uint16_t kPartlySharedTag = 177;
constexpr uint16_t kWorkingTag = 157;

struct Outcome {
    std::vector<OTHERBLOCK> records;
    int32_t dirty = 0;
};

bool operator==(const Outcome& a, const Outcome& b)
{
    // The sizes are compared first, so memcmp stays within both buffers, and the empty case
    // returns before a possibly null data() reaches it.
    return a.dirty == b.dirty && a.records.size() == b.records.size() &&
           (a.records.empty() || std::memcmp(a.records.data(), b.records.data(), a.records.size() * sizeof(OTHERBLOCK)) == 0);
}

class UpgradeOptionArrays : public document_fixture::UnrecordedDocumentTest {
protected:
    // `held` incidents of recognisable bytes, and a document not yet changed.
    static void Prepare(uint16_t tag, uint16_t cmper, int16_t held)
    {
        // The loops below reuse the same tag and cmper, so whatever the round before left there
        // has to go first.
        DeleteOtherRecords(tag, cmper, 0, 0x7FFF);
        for (int16_t i = 0; i < held; ++i) {
            OTHERBLOCK block{};
            for (int w = 0; w < 6; ++w)
                block.words[w] = int16_t(0x100 * (i + 1) + w);
            SaveOtherRecord(tag, cmper, i, &block);
        }
        // This comes last because the deletes and saves above can mark the document themselves;
        // after it, only the store being tested can.
        SetCurrentDocumentDirty(kDocumentUnchanged);
    }

    static Outcome Take(uint16_t tag, uint16_t cmper)
    {
        STVLIST<OTHERBLOCK> list;
        LoadAllOtherRecords(tag, cmper, list);
        Outcome outcome;
        outcome.records.assign(list.GetItems(), list.GetItems() + list.GetCount());
        outcome.dirty = CurrentDocumentDirtyState;
        return outcome;
    }

    // The array stored one incident at a time.
    static void StoreOneAtATime(uint16_t tag, uint16_t cmper, const uint8_t* bytes, int32_t size)
    {
        int32_t incident = 0;
        // With 30 bytes the offsets are 0, 12 and 24; the last round copies 6 bytes and the fresh
        // zeroed block supplies the other 6.
        for (int32_t offset = 0; offset < size; offset += kOtherRecordSize, ++incident) {
            uint8_t block[kOtherRecordSize] = {};
            std::memcpy(block, bytes + offset, size_t(std::min(kOtherRecordSize, size - offset)));
            // The count is read anew each round because a create raises it. With 1 held and 30
            // bytes, incident 0 is saved and incidents 1 and 2 are created.
            if (incident < CountOtherIncidents(tag, cmper))
                SaveOtherRecord(tag, cmper, int16_t(incident), block);
            else
                CreateOtherRecord(tag, cmper, block);
        }
        // After the loop, incident is the number of incidents the array fills. With 10 held and 30
        // bytes it is 3, so incidents 3 to 9 are deleted.
        if (CountOtherIncidents(tag, cmper) > incident)
            DeleteOtherRecords(tag, cmper, int16_t(incident), 0x7FFF);
    }

    static std::vector<uint8_t> Bytes(int32_t size, uint8_t seed)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        // The cast wraps at 256, and because 7 is odd no byte value repeats within 256 bytes, so
        // swapped incidents would show.
        for (int32_t i = 0; i < size; ++i)
            bytes[size_t(i)] = uint8_t(seed + 7 * i);
        return bytes;
    }
};

TEST_F(UpgradeOptionArrays, EveryTagKindEndsAsStoringOneIncidentAtATimeWould)
{
    ASSERT_EQ(GetOtherTagMgrKind(kSharedTag), kOtherMgrKindShared);
    ASSERT_EQ(GetOtherTagMgrKind(kUnsharedTag), kOtherMgrKindUnshared);
    ASSERT_EQ(GetOtherTagMgrKind(kPartlySharedTag), kOtherMgrKindPartiallyShared);
    ASSERT_TRUE(IsWorkingOtherTag(kWorkingTag));
    for (const uint16_t tag : {kSharedTag, kUnsharedTag, kPartlySharedTag, kWorkingTag}) {
        for (const int16_t held : {int16_t(0), int16_t(1), int16_t(3), int16_t(10)}) {
            // These sizes fill 1, 1, 3, 5 and 23 incidents. Against 0 to 10 held ones they cover
            // creating all, saving some and creating the rest, an exact fit, and removing a tail.
            for (const int32_t size : {1, 12, 30, 60, 270}) {
                const std::vector<uint8_t> bytes = Bytes(size, uint8_t(tag + held));
                Prepare(tag, kUpgradeOptionCmper, held);
                StoreOneAtATime(tag, kUpgradeOptionCmper, bytes.data(), size);
                const Outcome expected = Take(tag, kUpgradeOptionCmper);

                // The reference run has left its own result in the same place. Without this reset
                // the second store would find its bytes already there and its dirty state would
                // say nothing.
                Prepare(tag, kUpgradeOptionCmper, held);
                SaveUpgradeOptionArray(tag, kUpgradeOptionCmper, bytes.data(), size);
                EXPECT_TRUE(Take(tag, kUpgradeOptionCmper) == expected)
                    << "tag " << tag << " held " << held << " size " << size;
                // Rounds up to whole incidents of 12 bytes: 12 gives 23 / 12 = 1 and 30 gives 41 /
                // 12 = 3.
                EXPECT_EQ(CountOtherIncidents(tag, kUpgradeOptionCmper), (size + 11) / 12);
            }
        }
    }
}

TEST_F(UpgradeOptionArrays, AnArrayReadsAsItsIncidentsReadOneByOne)
{
    for (const uint16_t tag : {kSharedTag, kUnsharedTag, kPartlySharedTag, kWorkingTag}) {
        // Even 70 held incidents give only 840 bytes, so the size of 1000 runs past the end for
        // every held count.
        for (const int16_t held : {int16_t(0), int16_t(1), int16_t(3), int16_t(10), int16_t(70)}) {
            Prepare(tag, kUpgradeOptionCmper, held);
            for (const int16_t first : {int16_t(0), int16_t(2), int16_t(9)}) {
                for (const int32_t size : {1, 12, 30, 60, 270, 1000}) {
                    std::vector<uint8_t> expected(static_cast<size_t>(size), 0);
                    for (int32_t offset = 0, incident = first; offset < size; offset += 12, ++incident) {
                        uint8_t block[12] = {};
                        LoadOtherRecord(tag, kUpgradeOptionCmper, int16_t(incident), block, nullptr);
                        std::memcpy(expected.data() + offset, block, size_t(std::min(12, size - offset)));
                    }
                    // The filler differs from the expected zeros, so a byte the load leaves
                    // untouched past the last held incident fails the comparison.
                    std::vector<uint8_t> read(static_cast<size_t>(size), 0xEE);
                    // The answer depends on the first incident alone: 3 held, read from 2, is true
                    // even for 60 bytes, whose last four incidents are absent.
                    EXPECT_EQ(LoadUpgradeOptionArrayFrom(tag, kUpgradeOptionCmper, first, read.data(), size),
                              held > first)
                        << "tag " << tag << " held " << held << " first " << first << " size " << size;
                    EXPECT_TRUE(read == expected)
                        << "tag " << tag << " held " << held << " first " << first << " size " << size;
                    if (first == 0) {
                        std::vector<uint8_t> whole(static_cast<size_t>(size), 0xEE);
                        EXPECT_EQ(LoadUpgradeOptionArray(tag, kUpgradeOptionCmper, whole.data(), size), held > 0);
                        EXPECT_TRUE(whole == expected);
                    }
                }
            }
        }
    }
}

TEST_F(UpgradeOptionArrays, TheLastIncidentIsPaddedAndTheRestGo)
{
    Prepare(kSharedTag, kUpgradeOptionCmper, 5);
    const std::vector<uint8_t> bytes = Bytes(15, 1);
    SaveUpgradeOptionArray(kSharedTag, kUpgradeOptionCmper, bytes.data(), 15);
    EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged);
    ASSERT_EQ(CountOtherIncidents(kSharedTag, kUpgradeOptionCmper), 2);
    uint8_t stored[24] = {};
    ASSERT_TRUE(LoadUpgradeOptionArray(kSharedTag, kUpgradeOptionCmper, stored, 24));
    EXPECT_EQ(std::memcmp(stored, bytes.data(), 15), 0);
    // Incident 1 held nonzero bytes here before the store, so zeros show that its old contents
    // were overwritten and not merged.
    for (int i = 15; i < 24; ++i)
        EXPECT_EQ(stored[i], 0) << i;
}

TEST_F(UpgradeOptionArrays, TheSameBytesAgainLeaveTheDocumentUnchanged)
{
    const std::vector<uint8_t> bytes = Bytes(40, 9);
    for (const uint16_t tag : {kSharedTag, kUnsharedTag, kPartlySharedTag}) {
        Prepare(tag, kUpgradeOptionCmper, 0);
        SaveUpgradeOptionArray(tag, kUpgradeOptionCmper, bytes.data(), 40);
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentChanged) << tag;
        // Clears the mark left by the first store, so the second one alone decides the state
        // checked next.
        SetCurrentDocumentDirty(kDocumentUnchanged);
        SaveUpgradeOptionArray(tag, kUpgradeOptionCmper, bytes.data(), 40);
        EXPECT_EQ(CurrentDocumentDirtyState, kDocumentUnchanged) << tag;
        EXPECT_EQ(CountOtherIncidents(tag, kUpgradeOptionCmper), 4) << tag;
    }
}

TEST_F(UpgradeOptionArrays, AnOptionIsSavedOrMadeAsOneIncident)
{
    for (const uint16_t tag : {kSharedTag, kUnsharedTag, kPartlySharedTag, kWorkingTag}) {
        for (const int16_t held : {int16_t(0), int16_t(2)}) {
            const OptionWords words{{1, 2, 3, 4, 5, int16_t(tag)}};
            Prepare(tag, kUpgradeOptionCmper, held);
            // Only incident 0 is touched. With 2 held, incident 1 stays in the expected records,
            // so an option store, unlike an array store, must not remove what follows.
            if (CountOtherIncidents(tag, kUpgradeOptionCmper) > 0)
                SaveOtherRecord(tag, kUpgradeOptionCmper, 0, words.w);
            else
                CreateOtherRecord(tag, kUpgradeOptionCmper, words.w);
            const Outcome expected = Take(tag, kUpgradeOptionCmper);

            Prepare(tag, kUpgradeOptionCmper, held);
            SaveUpgradeOption(tag, words);
            EXPECT_TRUE(Take(tag, kUpgradeOptionCmper) == expected) << "tag " << tag << " held " << held;
            OptionWords loaded;
            EXPECT_TRUE(LoadUpgradeOption(tag, loaded));
            EXPECT_EQ(std::memcmp(loaded.w, words.w, sizeof words.w), 0);
        }
    }
}

}  // namespace upgrade_option_arrays_test
