// Deleting a fret instrument: later ids move down, and the fret groups,
// tablature staves and tablature staff styles naming instruments follow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../db/record_access_document.h"
#include "velmar/options/chord_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "win32/winuser.h"

namespace fret_instrument_deletion_test {

namespace {

// Each test here starts from the same four instruments, stores records that name some of them,
// deletes one, and reads the records back through the helpers below. The message-box script and
// log and the default instrument id are reset on both sides of a test, because tests change them
// and the next one relies on a default of 1.
class FretInstrumentDeletion : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        SetDefaultFretInstrumentID(1, false);
        // Instruments 1..4, each named after its id and with as many
        // strings as its id, so that a moved one is recognised.
        for (uint16_t id = 1; id <= 4; ++id) {
            FretInstrument instrument;
            instrument.SetName(("Instrument " + std::to_string(id)).c_str());
            instrument.SetNumStrings(id);
            ASSERT_TRUE(instrument.SaveAs(id, true));
        }
    }
    void TearDown() override
    {
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        SetDefaultFretInstrumentID(1, false);
        FreeResourceLibrary();
        RecordAccessDocument::TearDown();
    }

    // Loads the instrument stored under the id and returns its name as a std::string, since the
    // local instrument is gone once the helper returns.
    static std::string NameOf(uint16_t id)
    {
        const FretInstrument instrument(id);
        return instrument.rec.name;
    }
    // The style argument exists so that a test can store a staff of another notation with the same
    // instrument word filled in. A failed ASSERT leaves only this helper, not the calling test.
    static void StoreTabStaff(int16_t staff, uint16_t instrumentId, int16_t style = kTablatureStyle)
    {
        StaffSpec spec;
        spec.SetNotationStyleFlags(style);
        spec.record.fretInstId = instrumentId;
        ASSERT_TRUE(spec.record.Save(staff));
    }
    static uint16_t InstrumentOfStaff(int16_t staff)
    {
        StaffSpec spec;
        // EXPECT is used because the ASSERT macros need a function returning void, and this one
        // returns the id.
        EXPECT_TRUE(spec.LoadStaff(staff));
        return spec.record.fretInstId;
    }
    // Both kinds of style carry the tablature flags and an instrument id. They differ only in
    // maskA, so a test can tell whether deletion goes by the mask or merely by the values stored.
    static void StoreTabStyle(uint16_t styleId, uint16_t instrumentId, bool setsNotation)
    {
        StaffStyleRecord style;
        // The spec is made from the style, changed and copied back, because the notation flags are
        // set through StaffSpec. The instrument id is written after that copy, which would
        // otherwise overwrite it.
        StaffSpec spec = style.AsSpec();
        spec.SetNotationStyleFlags(kTablatureStyle);
        style.record = spec.record;
        style.record.fretInstId = instrumentId;
        style.maskA = setsNotation ? 0x0004 : 0;
        ASSERT_TRUE(style.Save(styleId));
    }
    // Besides the instrument, the group gets one dot in slot 3 and an edited mark, so that a test
    // can see whether the diagrams survive when the group is saved again with a new instrument id.
    static void StoreGroup(int16_t diagramGroup, int16_t groupNumber, uint16_t instrumentId)
    {
        FretGroup group;
        group.SetInstrument(instrumentId, false);
        group.Slot(3).AddCell(2, 1, 0, kFretCellDot);
        group.Slot(3).SetEdited(true);
        ASSERT_TRUE(group.SaveAs(diagramGroup, groupNumber));
    }
};

}  // namespace

// Deleting 2 turns 3 into 2 and 4 into 3. The default is 3 beforehand, so this also covers a
// default that must move along with its instrument.
TEST_F(FretInstrumentDeletion, LaterInstrumentsMoveDownAndReferencesFollow)
{
    StoreTabStaff(1, 4);
    StoreTabStaff(2, 2);
    StoreTabStaff(3, 1);
    StoreTabStaff(4, 4, 1);  // a standard staff: its word is not a reference
    SetDefaultFretInstrumentID(3, false);
    ASSERT_TRUE(DeleteFretInstrument(2, false));
    EXPECT_TRUE(FretInstrumentExists(1));
    EXPECT_TRUE(FretInstrumentExists(3));
    EXPECT_FALSE(FretInstrumentExists(4));
    EXPECT_EQ(NameOf(2), "Instrument 3");
    EXPECT_EQ(NameOf(3), "Instrument 4");
    // The string count equals the original id, so 4 strings under id 3 shows that the instrument's
    // data moved along with its name.
    EXPECT_EQ(FretInstrument(uint16_t(3)).rec.noOfStrings, 4);
    EXPECT_EQ(GetDefaultFretInstrumentID(), 2) << "the default instrument moves with its id";
    EXPECT_EQ(InstrumentOfStaff(1), 3);
    // The staff still reads 2, but that id now belongs to the former instrument 3, which is the
    // default. The replacement is thus the default's id after the move, not the 3 it had before.
    EXPECT_EQ(InstrumentOfStaff(2), 2) << "the deleted one's staff takes the default";
    EXPECT_EQ(InstrumentOfStaff(3), 1);
    EXPECT_EQ(InstrumentOfStaff(4), 4);
}

// Instrument 3 takes over id 2 here, so a default left at 2 would silently select a different
// instrument. It falls back to 1, and the staff that named the deleted instrument goes there too.
TEST_F(FretInstrumentDeletion, ADeletedDefaultBecomesOne)
{
    StoreTabStaff(1, 2);
    SetDefaultFretInstrumentID(2, false);
    ASSERT_TRUE(DeleteFretInstrument(2, false));
    EXPECT_EQ(GetDefaultFretInstrumentID(), 1);
    EXPECT_EQ(InstrumentOfStaff(1), 1);
}

// With no id above 4 there is nothing to move down. Staff 1 still needs repair and goes from 4 to
// the default, 1, while staff 2 keeps 3.
TEST_F(FretInstrumentDeletion, TheLastInstrumentMovesNothing)
{
    StoreTabStaff(1, 4);
    StoreTabStaff(2, 3);
    ASSERT_TRUE(DeleteFretInstrument(4, false));
    EXPECT_EQ(NameOf(3), "Instrument 3");
    EXPECT_EQ(InstrumentOfStaff(1), 1);
    EXPECT_EQ(InstrumentOfStaff(2), 3);
    EXPECT_FALSE(DeleteFretInstrument(9, false)) << "no such instrument";
}

// The default is 1 here, so the stored ids 3, 4, 2, 4 and 1 must become 2, 3, 1, 3 and 1. The two
// groups without a suffix have their own group keys and must be reached as well.
TEST_F(FretInstrumentDeletion, EveryFretGroupIsRepairedWithItsDiagramsKept)
{
    // Suffix 2 has no group 0, only group 1; suffix 7 follows a gap.
    StoreGroup(1, 0, 3);
    StoreGroup(2, 1, 4);
    StoreGroup(7, 0, 2);
    StoreGroup(kChordGroupUpperNoSuffix, 0, 4);
    StoreGroup(kChordGroupLowerNoSuffix, 0, 1);
    ASSERT_TRUE(DeleteFretInstrument(2, false));
    EXPECT_EQ(GetFretGroupInstrument(1, 0), 2);
    EXPECT_EQ(GetFretGroupInstrument(2, 1), 3) << "a group past a missing group 0";
    EXPECT_EQ(GetFretGroupInstrument(7, 0), 1) << "the deleted one's group takes the default";
    EXPECT_EQ(GetFretGroupInstrument(kChordGroupUpperNoSuffix, 0), 3);
    EXPECT_EQ(GetFretGroupInstrument(kChordGroupLowerNoSuffix, 0), 1);
    Fretboard diagram;
    // The key names slot 3 of group 1, the slot StoreGroup filled for suffix 2. That group's
    // instrument went from 4 to 3, so it was rewritten and its diagram had to be saved with it.
    ASSERT_TRUE(diagram.Load(2, FretGroupSlotKey(3, 1)));
    ASSERT_EQ(diagram.cells.GetCount(), 1);
    EXPECT_TRUE(diagram.IsEdited()) << "the saved group kept its diagrams";
}

// Both styles name instrument 3, which becomes 2 when 1 is deleted. The style whose mask does not
// set notation keeps its 3, since its instrument word is not in use as a reference.
TEST_F(FretInstrumentDeletion, OnlyStylesThatSetTablatureAreRepaired)
{
    StoreTabStyle(1, 3, true);
    StoreTabStyle(2, 3, false);
    ASSERT_TRUE(DeleteFretInstrument(1, false));
    EXPECT_EQ(StaffStyleRecord(uint16_t(1)).record.fretInstId, 2);
    EXPECT_EQ(StaffStyleRecord(uint16_t(2)).record.fretInstId, 3);
}

// The second argument of DeleteFretInstrument asks for a question before an instrument in use is
// deleted. A No must leave instruments and references as they were.
TEST_F(FretInstrumentDeletion, TheQuestionComesOnlyForAnInstrumentInUse)
{
    struct Case {
        const char* what;
        int user;  // 0 none, 1 fret group, 2 tablature staff, 3 staff style
        int answer;
        bool deleted;
        int questions;
    };
    const Case cases[] = {
        {"unused: no question", 0, IDNO, true, 0},
        {"a fret group uses it, No", 1, IDNO, false, 1},
        {"a tablature staff uses it, No", 2, IDNO, false, 1},
        {"a staff style uses it, No", 3, IDNO, false, 1},
        {"a tablature staff uses it, Yes", 2, IDYES, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a new document with four instruments and an empty message-box log.
        // Calling TearDown before SetUp keeps the pairs balanced with the calls the test framework
        // makes around the whole test.
        TearDown();
        SetUp();
        if (c.user == 1)
            StoreGroup(5, 2, 2);
        else if (c.user == 2)
            StoreTabStaff(1, 2);
        else if (c.user == 3)
            StoreTabStyle(1, 2, true);
        // This staff names 4, not the instrument being deleted, so it gives no cause for a
        // question. It shows whether the move took place: 4 becomes 3 after a deletion and stays 4
        // after a No.
        StoreTabStaff(2, 4);
        // The unused row also queues IDNO and still expects the deletion, so it would fail if the
        // question were asked. The unread answer is dropped when the script is next cleared.
        StvPushMessageBoxAnswer(c.answer);
        EXPECT_EQ(DeleteFretInstrument(2, true), c.deleted);
        EXPECT_EQ(StvMessageBoxLogCount(), c.questions);
        EXPECT_EQ(FretInstrumentExists(4), !c.deleted);
        EXPECT_EQ(InstrumentOfStaff(2), c.deleted ? 3 : 4) << "No changes nothing";
        EXPECT_EQ(NameOf(2), c.deleted ? "Instrument 3" : "Instrument 2");
    }
}

}  // namespace fret_instrument_deletion_test
