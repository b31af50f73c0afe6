// The system's key and time signature passes, measured without drawing:
// whether a signature shows at a measure.
#include <gtest/gtest.h>

#include "layout_document.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/page_drawer.h"

namespace signature_passes_test {

namespace {

constexpr int16_t kStaff = 1;

class SignaturePasses : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        ASSERT_TRUE(StaffSpec().record.Save(kStaff));
        StoreSlot(0, kStaff, 0);
        // Four equal measures of 4 beats of 1024 with no key change, so no signature shows by
        // itself and whatever a test sees comes from its own edits.
        for (int16_t m = 0; m < 4; ++m) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
    }
    // Loads the stored spec, lets the caller edit it and saves it back, so several edits to one
    // measure add up. A failed assertion here leaves just this helper; the test itself goes on.
    template <typename Change>
    static void ChangeMeasure(int16_t measure, Change change)
    {
        MSPEC spec;
        ASSERT_TRUE(spec.Load(measure));
        change(spec.record);
        ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->SaveMeasure(measure, spec.record, false));
    }
    // Both flag words are assigned, not combined with the stored ones, so a call wipes out the
    // flags of the call before. ChangeStaff(0, 0) therefore brings back a plain staff.
    static void ChangeStaff(uint16_t flagsA, uint16_t flagsB)
    {
        StaffSpec spec(kStaff);
        spec.record.flagsA = flagsA;
        spec.record.flagsB = flagsB;
        ASSERT_TRUE(spec.record.Save(kStaff));
    }
    // The element is loaded anew on each call, so it sees the measure and staff edits saved just
    // before. The pass starts at x = 77 and gives two answers, the new x and the shown flag, which
    // have to agree.
    static bool KeyShown(int16_t measure, bool systemStart = false)
    {
        StaffSystemInfo element;
        element.Load(-1, 0, measure, 100.0f);
        IMTREPORTLIST list;
        PageDrawer drawer(list);
        bool shown = false;
        const int32_t x = drawer.DrawSystemKeySigs(element, measure, 0, 77, false, systemStart, &shown, false);
        // A shown key signature takes room; none leaves x where it was.
        EXPECT_EQ(x > 77, shown);
        return shown;
    }
    // Same scheme as KeyShown, but the width proves less here: a shown time signature may leave x
    // at 77, so the flag alone decides the result.
    static bool TimeShown(int16_t measure, bool measureOne = false)
    {
        StaffSystemInfo element;
        element.Load(-1, 0, measure, 100.0f);
        IMTREPORTLIST list;
        PageDrawer drawer(list);
        bool shown = false;
        const int32_t x = drawer.DrawSystemTimeSigs(element, measure, 0, 77, false, measureOne, &shown);
        // Without a graphics context the numbers have no width; none shown
        // leaves x where it was.
        EXPECT_GE(x, 77);
        if (!shown) {
            EXPECT_EQ(x, 77);
        }
        return shown;
    }
};

// Each pass runs twice with the same arguments, once with the specs handed in and once loading
// them itself, and both the end position and the shown flag must match.
TEST_F(SignaturePasses, SpecsHandedInAsLoadedGiveWhatThePassesLoadingThemGive)
{
    // Measure 2 gets a key that measure 3 drops again, and measure 3 gets 3 beats between two
    // measures of 4. That gives the loop key changes at 2 and 3 and time changes at 3 and 4.
    ChangeMeasure(2, [](MeasSpecData& r) { r.key = 3; });
    ChangeMeasure(3, [](MeasSpecData& r) { r.beats = 3; });
    ChangeMeasure(4, [](MeasSpecData& r) { r.key = 0; r.meflag |= kMeflagTimeDisplayOn; });
    StaffSystemInfo element;
    element.Load(-1, 0, 1, 100.0f);
    IMTREPORTLIST list;
    PageDrawer drawer(list);
    int32_t keysShown = 0;
    int32_t timesShown = 0;
    // The loop starts at 2 because the pass also needs the measure before, and measure 1 has none.
    for (int16_t measure = 2; measure <= 4; ++measure) {
        MSPEC spec;
        MSPEC before;
        ASSERT_TRUE(spec.Load(measure));
        ASSERT_TRUE(before.Load(int16_t(measure - 1)));
        const LoadedMeasureSpecs loaded{&spec, &before};
        for (const bool start : {false, true}) {
            bool shown = false;
            bool shownHanded = false;
            EXPECT_EQ(drawer.DrawSystemKeySigs(element, measure, 0, 77, false, start, &shownHanded, false, loaded),
                      drawer.DrawSystemKeySigs(element, measure, 0, 77, false, start, &shown, false))
                << measure;
            EXPECT_EQ(shownHanded, shown) << measure;
            keysShown += shown;
            EXPECT_EQ(drawer.DrawSystemTimeSigs(element, measure, 0, 77, false, start, &shownHanded, loaded),
                      drawer.DrawSystemTimeSigs(element, measure, 0, 77, false, start, &shown))
                << measure;
            EXPECT_EQ(shownHanded, shown) << measure;
            timesShown += shown;
        }
        // Only the measure's spec handed in: both are loaded.
        bool shown = false;
        bool shownHanded = false;
        EXPECT_EQ(drawer.DrawSystemKeySigs(element, measure, 0, 77, false, false, &shownHanded, false, {&spec, nullptr}),
                  drawer.DrawSystemKeySigs(element, measure, 0, 77, false, false, &shown, false));
        EXPECT_EQ(shownHanded, shown);
    }
    // Two passes that never show anything would agree as well. These totals make sure the
    // comparisons above covered signatures that really showed.
    EXPECT_GT(keysShown, 0);
    EXPECT_GT(timesShown, 0);
    // The passes read the specs handed in: a key the same as the one
    // before shows none, a key change they carry shows.
    MSPEC same;
    // In the stored score measure 3 does differ from measure 2, with key 0 after key 3. Handing in
    // the same spec for both hides that change, so a pass that read the stored records instead
    // would show a key and fail.
    ASSERT_TRUE(same.Load(3));
    MSPEC changed = same;
    changed.record.key = 1;
    // Starts as true so that the false expected below has to be written by the pass.
    bool shown = true;
    drawer.DrawSystemKeySigs(element, 3, 0, 77, false, false, &shown, false, {&same, &same});
    EXPECT_FALSE(shown);
    drawer.DrawSystemKeySigs(element, 3, 0, 77, false, false, &shown, false, {&changed, &same});
    EXPECT_TRUE(shown);
}

// The edits build on each other, so their order matters: measure 4 cancels the key of 3 until it
// is given the same key, and only then does its display flag have something to prove.
TEST_F(SignaturePasses, AKeyShowsWhereItChangesOrAtASystemStartWithAccidentals)
{
    EXPECT_FALSE(KeyShown(2));
    EXPECT_FALSE(KeyShown(1, true));  // no accidentals to draw
    ChangeMeasure(3, [](MeasSpecData& r) { r.key = 2; });
    EXPECT_TRUE(KeyShown(3));
    EXPECT_TRUE(KeyShown(3, true));
    EXPECT_TRUE(KeyShown(4));  // back to no accidentals: naturals cancel the key
    ChangeMeasure(4, [](MeasSpecData& r) { r.key = 2; });
    EXPECT_FALSE(KeyShown(4));  // the same key goes on
    // The flag forces the key to show although measure 4 has the same key as measure 3.
    ChangeMeasure(4, [](MeasSpecData& r) { r.meflag |= kMeflagKeyDisplayOn; });
    EXPECT_TRUE(KeyShown(4));
    // The opposite flag wins over a real change: measure 3 still goes from no accidentals to a key
    // of 2.
    ChangeMeasure(3, [](MeasSpecData& r) { r.auxflag |= kAuxflagKeyDisplayOff; });
    EXPECT_FALSE(KeyShown(3));
}

// Measure 3 keeps its key change throughout, and each staff setting hides it by itself. The last
// check, with the flags cleared, shows that the key was there all along and that the staff was the
// reason.
TEST_F(SignaturePasses, StavesThatDrawNoKeyShowNone)
{
    ChangeMeasure(3, [](MeasSpecData& r) { r.key = 2; });
    ChangeStaff(0, 0x0020);
    EXPECT_FALSE(KeyShown(3));
    ChangeStaff(0x0200, 0);  // tablature
    EXPECT_FALSE(KeyShown(3));
    ChangeStaff(0x2000, 0);  // percussion: its key is always C
    EXPECT_FALSE(KeyShown(3));
    ChangeStaff(0, 0);
    EXPECT_TRUE(KeyShown(3));
}

// Measure 1 has no measure before it to differ from, so its time signature shows only when asked
// for. The same request at measure 2 does nothing, since 4/4 simply goes on there.
TEST_F(SignaturePasses, ATimeSignatureShowsWhereItChangesAndInMeasureOneWhenAsked)
{
    EXPECT_FALSE(TimeShown(1));
    EXPECT_TRUE(TimeShown(1, true));
    EXPECT_FALSE(TimeShown(2, true));
    ChangeMeasure(3, [](MeasSpecData& r) { r.beats = 3; });
    EXPECT_TRUE(TimeShown(3));
    // Measure 2 still has the same time as measure 1, so it shows through the display flag alone.
    ChangeMeasure(2, [](MeasSpecData& r) { r.meflag |= kMeflagTimeDisplayOn; });
    EXPECT_TRUE(TimeShown(2));
    ChangeMeasure(3, [](MeasSpecData& r) { r.auxflag |= kAuxflagTimeDisplayOff; });
    EXPECT_FALSE(TimeShown(3));
    // The staff's flag has the last word: it hides even the time signature that measure 2 forces
    // on.
    ChangeStaff(0, 0x0010);
    EXPECT_FALSE(TimeShown(2));
}

TEST_F(SignaturePasses, AStaffsOwnTimeSignatureDecidesWhereItKeepsOne)
{
    // This flag makes the staff keep its own time signatures. The measures stay in 4/4 from start
    // to end, so both results below can come only from the staff's own record.
    ChangeStaff(0, 0x4000);
    IndepSigRec own;
    TIMESIG three;
    three.Set(3, 1024, false, false);
    own.SetTimeSig(three);
    // The time signature set above counts only when the record is also marked as holding one, so
    // both steps are needed before the save.
    own.flags = uint16_t(own.flags | kIndepSigHasTime);
    ASSERT_TRUE(own.Save(kStaff, 2));
    EXPECT_TRUE(TimeShown(2));
    EXPECT_TRUE(TimeShown(3));  // back to the measure's 4/4
}

}  // namespace

}  // namespace signature_passes_test
