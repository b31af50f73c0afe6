// The percussion MIDI map of the instrument that plays each layer of a
// staff: whether the four layers share one, and the map's own names for a
// user note type in its label.
#include <gtest/gtest.h>

#include <string>

#include "../db/record_access_document.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"

namespace percussion_layer_maps_test {

class PercussionLayerMaps : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        const std::string text = "0\n12,12,Snare,0,38,0\n3968,3968,Other,0,255,0\n";
        ParsePercussionLibraryBytes(text.data(), text.size());
        ClearLoadedPercussionMidiMaps();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        PercussionMIDIMap kit;
        kit.name = u"Kit";
        PercussionMIDIMapItem item;
        item.code = 3968;
        item.key = 70;
        item.name = u"Shaker";
        kit.AddItem(item);
        kit.keyName[70] = u"High";
        PercussionMIDIMapLibrary().push_back(kit);
    }
    void TearDown() override
    {
        ClearLoadedPercussionMidiMaps();
        ClearPercussionLibraryLists();
        RecordAccessDocument::TearDown();
    }
    // Instrument record `number` with a reference to library map `index`.
    static void Instrument(int32_t number, int32_t index)
    {
        InstPlayRecordExt ext;
        ext.SetName("Drums");
        ext.record.channel = int16_t(number + 8);
        ext.record.percussionMap = index > 0 ? AssignPercussionMap(0, index) : 0;
        ASSERT_TRUE(ext.Save(number));
    }
};

TEST_F(PercussionLayerMaps, AStaffWhoseLayersShareAMapNamesItsUserNoteTypes)
{
    Instrument(1, 1);
    SC_StaffPlaySpec spec(0);  // every layer on record 1
    ASSERT_TRUE(spec.Save(1));
    int32_t index = -9;
    EXPECT_TRUE(InstrumentLayersShareOneMap(1, &index));
    EXPECT_EQ(index, 1);

    std::string name;
    icu::UnicodeString itemName;
    icu::UnicodeString keyName;
    GetPercussionNoteTypeName(name, 3968, 1, 0, &itemName, &keyName);
    EXPECT_EQ(name, "Other");
    EXPECT_EQ(itemName, u"Shaker");
    EXPECT_EQ(keyName, u"High");
    icu::UnicodeString label;
    EXPECT_TRUE(FormatPercussionNoteTypeLabel(3968, name, itemName, keyName, label));
    EXPECT_EQ(label, u"Shaker (Other, High)");
    // Without a staff nothing of the map is asked.
    itemName = u"keep";
    GetPercussionNoteTypeName(name, 3968, -1, 0, &itemName, nullptr);
    EXPECT_EQ(itemName, u"keep");
}

TEST_F(PercussionLayerMaps, LayersPlayedThroughDifferentMapsDoNotShare)
{
    Instrument(1, 1);
    Instrument(2, 0);
    SC_StaffPlaySpec spec(0);
    spec.SetRouteId(kStaffSelectorLayer1 + 2, 1);  // layer 3 on record 2
    ASSERT_TRUE(spec.Save(1));
    EXPECT_FALSE(InstrumentLayersShareOneMap(1, nullptr));
    // The default map gives no names.
    std::string name;
    icu::UnicodeString keyName = u"keep";
    GetPercussionNoteTypeName(name, 12, 1, 2, nullptr, &keyName);
    EXPECT_EQ(keyName, u"keep");
}

}  // namespace percussion_layer_maps_test
