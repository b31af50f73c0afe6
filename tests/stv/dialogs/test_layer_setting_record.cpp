// The per-layer setting record: one value per layer and one for all layers,
// with a bit per slot.
#include "stv/dialogs/layer_setting_record.h"

#include <gtest/gtest.h>

#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/layers.h"

namespace layer_setting_record_test {

namespace {

using LayerSettings = RecordAccessDocument;

// Word 0 holds one bit per slot: bit 0 for all layers (-1) and bit n + 1 for layer n, so layer 2
// gives 0x08 and layer 0 gives 0x02. Layer 9 is out of range and is stored as all layers.
TEST_F(LayerSettings, TheDocumentSettingNamesItsLayer)
{
    struct Case {
        int16_t layer;
        int16_t expectLayer;
        int16_t expectBits;
    };
    for (const Case& c : {Case{2, 2, 0x08}, Case{-1, -1, 0x01}, Case{9, -1, 0x01}, Case{0, 0, 0x02}}) {
        SCOPED_TRACE(c.layer);
        SetDocumentLayerSetting(7, c.layer);
        int16_t value = 0;
        // 5 is not an expected answer in any case, so the getter must really write the layer.
        int16_t layer = 5;
        GetDocumentLayerSetting(&value, &layer);
        EXPECT_EQ(value, 7);
        EXPECT_EQ(layer, c.expectLayer);
        LayerSettingRecord record;
        ASSERT_TRUE(LoadDocumentLayerSetting(&record));
        EXPECT_EQ(record.words[0], c.expectBits);
    }
}

TEST_F(LayerSettings, SetSingleKeepsTheLayerWords)
{
    LayerSettingRecord record;
    for (int16_t i = 0; i < 6; ++i)
        record.words[i] = int16_t(10 + i);
    // Layer 1 sets bit 2, and 0x04 replaces the whole old word 0 (10). The value goes to word 1,
    // while words 2 to 5 keep 12 to 15.
    record.SetSingle(3, 1);
    EXPECT_EQ(record.words[0], 0x04);
    EXPECT_EQ(record.words[1], 3);
    for (int16_t i = 2; i < 6; ++i)
        EXPECT_EQ(record.words[i], 10 + i);
}

TEST_F(LayerSettings, EntriesBySlot)
{
    const int16_t previous = GetCurrentLayer();
    LayerSettingRecord record;
    LayerSettingEntry entry{5, 0x10};
    entry.flags |= 1u;
    // Slot n uses word n + 1 and bit n: slot 3 writes word 4 and sets 0x08. The entry's other
    // flag, 0x10, does not reach the record.
    record.SetEntry(entry, 3);
    EXPECT_EQ(record.words[4], 5);
    EXPECT_EQ(record.words[0], 0x08);
    record.SetEntry(LayerSettingEntry{8, 1}, 0);
    EXPECT_EQ(record.words[1], 8) << "slot 0 is stored in the all-layers word";
    // Word 3 belongs to layer 1, which is slot 2; it is made current below.
    record.words[3] = 44;

    // Slot 0 answers the current layer's word, whatever word 1 holds.
    SetCurrentLayer(1);
    LayerSettingEntry got{0, 0xF0};
    record.GetEntry(&got, 0);
    EXPECT_EQ(got.value, 44);
    EXPECT_EQ(got.flags, 0xF1u) << "only bit 0 is the getter's";
    record.GetEntry(&got, 3);
    EXPECT_EQ(got.value, 5);
    EXPECT_EQ(got.flags & 1u, 1u);
    // Slot 5 lies past the four layer slots, so the 5 left from the previous read must be
    // overwritten with 0 and the flag cleared.
    record.GetEntry(&got, 5);
    EXPECT_EQ(got.value, 0);
    EXPECT_EQ(got.flags & 1u, 0u);
    // Word 0 was 0x09 from slots 0 and 3; clearing bit 3 leaves slot 0's 0x01.
    record.SetEntry(LayerSettingEntry{6, 0}, 3);
    EXPECT_EQ(record.words[0], 0x01) << "a clear flag clears the slot's bit";
    // The current layer outlives this record, so it is put back for later tests.
    SetCurrentLayer(previous);
}

TEST_F(LayerSettings, ACmperWithoutARecordReadsAsZeros)
{
    LayerSettingEntry entry0{9, 1};
    // Starting from nonzero values shows that the loader writes the zeros itself.
    LayerSettingEntry entries[4] = {{9, 1}, {9, 1}, {9, 1}, {9, 1}};
    LoadLayerEntries(12, &entry0, entries, 4);
    EXPECT_EQ(entry0.value, 0);
    EXPECT_EQ(entry0.flags, 0u);
    for (const LayerSettingEntry& e : entries) {
        EXPECT_EQ(e.value, 0);
        EXPECT_EQ(e.flags, 0u);
    }
    EXPECT_EQ(GetDocumentFirstLayerValue(), 0);
    SetDocumentFirstLayerValue(-4);
    EXPECT_EQ(GetDocumentFirstLayerValue(), -4);
    int16_t w[6] = {};
    ASSERT_TRUE(LoadOtherRecord(LayerSettingRecord::kTag, 0, 0, w, nullptr));
    // Layer 0 is stored in word 2, after the bits and the all-layers value.
    EXPECT_EQ(w[2], -4);
}

}  // namespace

}  // namespace layer_setting_record_test
