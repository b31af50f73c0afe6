// The program's layer state and the layer options records of the current
// document.
#include <gtest/gtest.h>

#include <cstring>

#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/layers.h"

namespace layers_test {

namespace {

// The layer state belongs to the program and not to the document, so it is set back both before
// and after each test.
class Layers : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ResetLayerState();
    }
    void TearDown() override
    {
        ResetLayerState();
        RecordAccessDocument::TearDown();
    }
    static void ResetLayerState()
    {
        SetCurrentLayer(0);
        SetShowActiveLayerOnly(false);
        SetAllLayersShown(true);
    }

    // Clears the whole object as bytes and then sets the flag, so that two records can be compared
    // with memcmp.
    static LayerPrefs Prefs(uint16_t flag)
    {
        LayerPrefs prefs;
        std::memset(static_cast<void*>(&prefs), 0, sizeof prefs);
        prefs.flag = flag;
        return prefs;
    }
    static void StoreFlag(int16_t layer, uint16_t flag)
    {
        // A failed ASSERT_TRUE leaves only this helper: the calling test runs on.
        ASSERT_TRUE(Prefs(flag).Save(layer));
    }
};

TEST_F(Layers, StartValuesAndSetters)
{
    EXPECT_EQ(GetCurrentLayer(), 0);
    EXPECT_FALSE(GetShowActiveLayerOnly());
    SetCurrentLayer(3);
    EXPECT_EQ(GetCurrentLayer(), 3);
    SetCurrentLayer(7);  // stored as given
    EXPECT_EQ(GetCurrentLayer(), 7);
    SetShowActiveLayerOnly(true);
    EXPECT_TRUE(GetShowActiveLayerOnly());
}

TEST_F(Layers, WhichLayersAreShown)
{
    const LayerPrefs hiding = Prefs(kLayerHiddenWhenNotCurrent);
    const LayerPrefs plain = Prefs(0);
    struct Case {
        const char* name;
        bool activeOnly;
        int16_t current;
        int16_t unshownLayer;  // -1: every flag set
        int16_t storedHidingLayer;  // -1: no record hides
        int16_t layer;
        const LayerPrefs* prefs;
        bool shown;
    };
    // The rules apply in this order. With "active only" set, just the current layer is shown.
    // Otherwise the current layer is always shown, and any other needs a number from 0 to 3, its
    // flag set and no hiding record. A record passed in replaces the stored one: for layer 3 a
    // plain one gives true although the stored one hides.
    const Case cases[] = {
        {"active only: the current layer", true, 2, -1, -1, 2, nullptr, true},
        {"active only: another layer", true, 2, -1, -1, 0, nullptr, false},
        {"active only: the current layer despite its flag and record", true, 2, 2, 2, 2, &hiding, true},
        {"active only: another layer despite its flag and record", true, 2, -1, -1, 1, &plain, false},
        {"the current layer with its flag off", false, 1, 1, -1, 1, nullptr, true},
        {"the current layer with a hiding record", false, 1, -1, 1, 1, &hiding, true},
        {"another layer follows its flag", false, 0, 2, -1, 2, nullptr, false},
        {"another layer with its flag on", false, 0, -1, -1, 2, nullptr, true},
        {"a given record hides", false, 0, -1, -1, 3, &hiding, false},
        {"a given record wins over the stored one", false, 0, -1, 3, 3, &plain, true},
        {"the stored record hides", false, 0, -1, 3, 3, nullptr, false},
        {"a record of another layer does not hide", false, 0, -1, 1, 3, nullptr, true},
        {"a layer beyond the four", false, 0, -1, -1, 4, nullptr, false},
        {"a negative layer", false, 0, -1, -1, -1, nullptr, false},
        {"a current layer beyond the four is shown", false, 5, -1, -1, 5, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetLayerState();
        // Removes the record an earlier case may have stored, which would otherwise hide a layer
        // in this one.
        GetDocumentList().ClearDocument(kDocument);
        SetShowActiveLayerOnly(c.activeOnly);
        SetCurrentLayer(c.current);
        if (c.unshownLayer >= 0)
            SetLayerShown(c.unshownLayer, false);
        if (c.storedHidingLayer >= 0)
            StoreFlag(c.storedHidingLayer, kLayerHiddenWhenNotCurrent);
        EXPECT_EQ(IsLayerShown(c.layer, c.prefs), c.shown);
    }
}

TEST_F(Layers, ShownFlagsOutsideTheFourLayersAreIgnored)
{
    SetLayerShown(4, false);
    SetLayerShown(-1, false);
    // Starts at 1 because layer 0 is the current one and is shown whatever its flag says.
    for (int16_t layer = 1; layer < kLayerCount; ++layer)
        EXPECT_TRUE(IsLayerShown(layer, nullptr)) << layer;
    SetAllLayersShown(false);
    EXPECT_TRUE(IsLayerShown(0, nullptr));  // the current one
    for (int16_t layer = 1; layer < kLayerCount; ++layer)
        EXPECT_FALSE(IsLayerShown(layer, nullptr)) << layer;
    SetLayerShown(2, true);
    EXPECT_TRUE(IsLayerShown(2, nullptr));
}

TEST_F(Layers, RecordsAreOtherRecordsOfTheLayerNumber)
{
    LayerPrefs prefs = Prefs(0x1002);
    prefs.restOffset = -4;
    prefs.words[2] = 77;
    ASSERT_TRUE(prefs.Save(2));

    OTHERBLOCK raw{};
    // The record is found under the tag and the layer number, here 2.
    ASSERT_TRUE(LoadOtherRecord(kLayerPrefsTag, 2, 0, &raw, nullptr));
    // The rest offset is word 0 of the raw block, words[2] is word 3 and the flag is word 5.
    // Documents store this layout, so moving a field would misread them.
    EXPECT_EQ(raw.words[0], -4);
    EXPECT_EQ(raw.words[3], 77);
    EXPECT_EQ(raw.words[5], 0x1002);

    const LayerPrefs loaded(2);
    EXPECT_EQ(loaded.restOffset, -4);
    EXPECT_EQ(loaded.words[2], 77);
    EXPECT_EQ(loaded.flag, 0x1002);
}

TEST_F(Layers, AMissingRecordLoadsAsZeros)
{
    // Starts from values other than zero, to show that a failed Load clears the fields rather than
    // leaving them alone.
    LayerPrefs prefs = Prefs(0xFFFF);
    prefs.restOffset = 9;
    EXPECT_FALSE(prefs.Load(1));
    EXPECT_EQ(prefs.restOffset, 0);
    EXPECT_EQ(prefs.flag, 0);
    const LayerPrefs constructed(3);
    EXPECT_EQ(constructed.flag, 0);
}

TEST_F(Layers, AllFourRecordsRoundTrip)
{
    LayerPrefs written[kLayerCount];
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        // Shifting gives each layer a flag of its own, 0x0100, 0x0200, 0x0400 and 0x0800, so
        // records stored under the wrong number would be noticed.
        written[layer] = Prefs(uint16_t(0x0100 << layer));
        written[layer].restOffset = int16_t(layer * 10);
    }
    SaveAllLayerPrefs(written);
    LayerPrefs read[kLayerCount];
    LoadAllLayerPrefs(read);
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(std::memcmp(&read[layer], &written[layer], sizeof(LayerPrefs)), 0);
    }
    LoadAllLayerPrefs(nullptr);  // nothing to fill
    SaveAllLayerPrefs(nullptr);
}

TEST_F(Layers, WithoutADocumentNoRecordIsThere)
{
    // Number 0 means that no document is current, so records can be neither saved nor loaded.
    CurrentDocumentNumber = 0;
    LayerPrefs prefs = Prefs(0);
    EXPECT_FALSE(prefs.Save(1));
    EXPECT_FALSE(prefs.Load(1));
    // No record can hide the layer now, and its flag is set, so it is shown.
    EXPECT_TRUE(IsLayerShown(1, nullptr));
}

}  // namespace

}  // namespace layers_test
