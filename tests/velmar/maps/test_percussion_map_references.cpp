// A document's references to percussion MIDI maps: stored as records, found
// again by the map's name after the document is reloaded, removed when a
// holder goes back to the default map.
#include <gtest/gtest.h>

#include <string>

#include "../db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/maps/percussion_midi_maps.h"

namespace percussion_map_references_test {

namespace {

class PercussionMapReferences : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ClearLoadedPercussionMidiMaps();
        const PercussionMidiKeyPair pairs[] = {{12, 38}};
        for (const char* name : {"Default", "Kit A", "Kit B", "Kit C"})
            AddLoadedPercussionMidiMap(pairs, 1, name);
        RebuildPercMapRefIndex();
    }
    void TearDown() override
    {
        ClearLoadedPercussionMidiMaps();
        RecordAccessDocument::TearDown();
    }
};

std::string StoredName(uint16_t id)
{
    char text[64] = {};
    LoadOtherString(kPercussionMidiMapTag, id, 1, text, sizeof text, nullptr);
    return text;
}

TEST_F(PercussionMapReferences, AssigningAMapStoresAReferenceAndTheDefaultMapRemovesIt)
{
    const uint16_t reference = AssignPercussionMap(0, 3);
    EXPECT_EQ(reference, 1);
    ASSERT_TRUE(OtherRecordExists(kPercussionMidiMapTag, 1, 0));
    EXPECT_EQ(StoredName(1), "Kit C");
    EXPECT_EQ(GetPercMapRefLibraryIndex(1), 3);
    // Another map for the same holder keeps the reference id.
    EXPECT_EQ(AssignPercussionMap(1, 2), 1);
    EXPECT_EQ(StoredName(1), "Kit B");
    EXPECT_EQ(GetPercMapRefLibraryIndex(1), 2);
    EXPECT_EQ(AssignPercussionMap(1, 0), 0);
    EXPECT_FALSE(OtherRecordExists(kPercussionMidiMapTag, 1, 0));
    EXPECT_EQ(GetPercMapRefLibraryIndex(1), 0) << "a reference held before names the default map";
    // An index outside the library changes nothing.
    EXPECT_EQ(AssignPercussionMap(0, 4), 0);
    EXPECT_EQ(AssignPercussionMap(0, -1), 0);
    EXPECT_EQ(CountOtherCmpers(kPercussionMidiMapTag, 0, false), 0);
}

TEST_F(PercussionMapReferences, ReferencesAreFoundAgainByNameWhenTheDocumentIsReloaded)
{
    ASSERT_EQ(AssignPercussionMap(0, 2), 1);
    ASSERT_EQ(AssignPercussionMap(0, 3), 2);
    // The document is read again: only its records say which map each names.
    InvalidatePercMapRefIndex();
    EXPECT_EQ(GetPercMapRefLibraryIndex(1), 2);
    EXPECT_EQ(GetPercMapRefLibraryIndex(2), 3);
    EXPECT_EQ(GetPercMapRefLibraryIndex(0), 0);
    // A name no map of the library has gives no index; key lookups then use
    // the default map.
    PercMapRefData lost;
    lost.name = u"Kit Z";
    lost.Save(5);
    EXPECT_EQ(GetPercMapRefLibraryIndex(5), -1);
    EXPECT_EQ(LibraryKeyForTypeOfRef(5, 12), 38);
    EXPECT_EQ(LibraryTypeForKeyOfRef(5, 38), 0);
    uint16_t id = 0;
    std::string seen;
    while (NextPercMapRefId(&id))
        seen += std::to_string(id) + " ";
    EXPECT_EQ(seen, "1 2 5 ");
    EXPECT_EQ(FindFreePercMapRefDataId(), 3);
    EXPECT_FALSE(RemoveAllPercMapRefs());
    EXPECT_EQ(CountOtherCmpers(kPercussionMidiMapTag, 0, false), 0);
}

TEST_F(PercussionMapReferences, NamesRoundTripAsUtf8AndAShorterNameLeavesNoOldIncidents)
{
    PercMapRefData reference;
    reference.name = u"Schlagwerk \u00dc und ein sehr langer Name \u266a";
    reference.Save(7);
    PercMapRefData loaded;
    ASSERT_TRUE(loaded.Load(7));
    EXPECT_EQ(loaded.name, reference.name);
    EXPECT_TRUE(loaded.Equals(reference));
    EXPECT_GT(CountOtherIncidents(kPercussionMidiMapTag, 7), 3);
    reference.name = u"Kit";
    reference.Save(7);
    EXPECT_EQ(CountOtherIncidents(kPercussionMidiMapTag, 7), 2);
    ASSERT_TRUE(loaded.Load(7));
    EXPECT_EQ(loaded.name, icu::UnicodeString(u"Kit"));
    EXPECT_TRUE(loaded.Differs(PercMapRefData{0, u"Kat"}));
    PercMapRefData missing;
    missing.name = u"unchanged";
    EXPECT_FALSE(missing.Load(8));
    EXPECT_EQ(missing.name, icu::UnicodeString(u"unchanged"));
}

}  // namespace

}  // namespace percussion_map_references_test
