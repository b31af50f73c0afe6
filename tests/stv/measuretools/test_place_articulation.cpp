// A new articulation is placed on its entry: centred on the notehead, or at
// the click, and at its definition's default height, measured upwards or
// downwards by the placement mode.
#include <gtest/gtest.h>

#include "stv/measuretools/place_articulation.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_document.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/fontspec.h"

namespace place_articulation_test {

namespace {

constexpr uint16_t kDefId = 5;

// Every main symbol measures 8 VVPU.
double EightWide(const FONTSPEC&, uint16_t)
{
    return 8.0;
}

class PlaceArticulationTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        SetArticSymbolWidthMeasure(&EightWide);
    }
    void TearDown() override
    {
        SetArticSymbolWidthMeasure(nullptr);
        RecordAccessDocument::TearDown();
    }
    static void StoreDef(uint16_t flag, int16_t defVertPos)
    {
        ArticDef def;
        def.efxSymbolMain = 'x';
        def.flag = flag;
        def.defVertPos = defVertPos;
        ASSERT_TRUE(def.Save(kDefId));
    }
};

}  // namespace

TEST_F(PlaceArticulationTest, ACentredSymbolSitsOnTheMiddleOfTheNoteheadWhateverTheClick)
{
    StoreDef(kArticPlaceCentreOnNotehead, 0);
    TENTRY entry;  // no per-note data: a notehead of 24 VVPU
    entry.flags = kEntryValid | kEntryIsNote;
    ArticAssign assign;
    assign.imrkdef = int16_t(kDefId);
    KeySpec key;
    PlaceArticulation(entry, assign, 100, 7, 3, 0, key);
    EXPECT_EQ(assign.posadd, 3 + 8);  // (24 - 8) / 2 on top of dx
    EXPECT_EQ(assign.noteadd, 7);     // the click's height
}

TEST_F(PlaceArticulationTest, TheDefaultHeightIsMeasuredTheOtherWayInModeThree)
{
    for (uint16_t mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        StoreDef(uint16_t(kArticPlaceFromDefaultVertical | mode), 20);
        TENTRY entry;
        ArticAssign assign;
        assign.imrkdef = int16_t(kDefId);
        KeySpec key;
        PlaceArticulation(entry, assign, 10, 99, 2, 4, key);
        EXPECT_EQ(assign.noteadd, mode == 3 ? -24 : 24);  // the click's height is ignored
        EXPECT_EQ(assign.posadd, 12);                     // not centred: click + dx
    }
}

TEST_F(PlaceArticulationTest, AMissingDefinitionChangesNothing)
{
    TENTRY entry;
    ArticAssign assign;
    assign.imrkdef = 77;
    assign.posadd = 5;
    assign.noteadd = -6;
    KeySpec key;
    PlaceArticulation(entry, assign, 10, 20, 1, 1, key);
    EXPECT_EQ(assign.posadd, 5);
    EXPECT_EQ(assign.noteadd, -6);
}

}  // namespace place_articulation_test
