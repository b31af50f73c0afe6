// Staff styles laid over a staff at a position: which assignments apply, the
// range the result holds for, what each group carries, the comparisons of
// style definitions and lists of staff specs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layout_document.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_spec_list.h"
#include "velmar/layout/staff_style_ranges.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/layout/staff_style_assign.h"
#include "support/packed_value.h"

namespace staff_styles_test {

namespace {

// The fixture's staff is saved with kHasAssignments raised. Staff 5 in a later test is saved
// without it and serves as the staff that has no assignments.
constexpr int16_t kStaff = 2;
constexpr uint16_t kHasAssignments = 0x1000;

MeasRange Range(int16_t m1, int32_t p1, int16_t m2, int32_t p2)
{
    return MeasRange{MeasPos(m1, p1), MeasPos(m2, p2)};
}

// The range a spec holds for when no assignment limits it. Both ends belong to it, as in the other
// ranges here.
MeasRange WholeScore()
{
    return Range(1, 0, kLastMeasure, kEndOfMeasure);
}

// A style that sets only the clef.
StaffStyleRecord ClefStyle(uint8_t clef)
{
    // The mask bit makes the clef count as set. Without it clefWord would be ignored when the
    // style is applied or compared.
    StaffStyleRecord style;
    style.maskA = 0x0040;
    style.record.clefWord = clef;
    return style;
}

// Saves one staff that is marked as having assignments. Tests then define styles and lay them over
// it with Assign.
class StaffStyles : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        StaffSpec staff;
        staff.SetFlagsA(true, kHasAssignments);
        ASSERT_TRUE(staff.record.Save(kStaff));
    }
    void TearDown() override
    {
        // The lookup is global, so it is cleared here to keep one test's hook from reaching the
        // next.
        SetStaffStyleRangeLookup(nullptr);
        LayoutDocument::TearDown();
    }
    // Assignment n of the staff: style over a range.
    static void Assign(int16_t n, uint16_t style, const MeasRange& range)
    {
        // One assignment is 24 bytes, with the style id at the start and the range from byte 12.
        // It fills two record incidences, so assignment 1 goes to incidences 2 and 3.
        uint8_t stored[24] = {};
        std::memcpy(stored, &style, sizeof style);
        std::memcpy(stored + 12, &range, sizeof range);
        ASSERT_TRUE(SaveOtherRecords(kStaffStyleAssignTag, uint16_t(kStaff), int16_t(2 * n), 2, stored));
    }
    static StaffSpec At(int16_t measure, int32_t vdu) { return StaffSpec(kStaff, measure, vdu); }
    // Compares the low byte only, which is where ClefStyle puts its value.
    static int ClefOf(const StaffSpec& spec) { return spec.record.clefWord & 0xFF; }
};

TEST_F(StaffStyles, LaterAssignmentsWinWhereBothSetAGroup)
{
    // Style 1 sets clef and lines over measures 2 to 5, and style 2 sets only the clef over
    // measure 3. In measure 3 the later clef 5 wins, but the single line of style 1 still shows
    // through.
    StaffStyleRecord wide = ClefStyle(3);
    wide.maskA |= 0x0080;  // lines
    // 1500 is applied as 1536, which is also the spacing expected outside the style, so the
    // spacing column reads the same in every row.
    wide.record.lineSpacing = 1500;
    wide.record.lineWordHigh = 1;
    ASSERT_TRUE(wide.Save(1));
    ASSERT_TRUE(ClefStyle(5).Save(2));
    Assign(0, 1, Range(2, 0, 5, kEndOfMeasure));
    Assign(1, 2, Range(3, 0, 3, kEndOfMeasure));

    const struct {
        int16_t measure;
        int32_t vdu;
        int clef;
        int32_t lines, spacing;
        MeasRange range;
    } cases[] = {
        {1, 0, 0, 5, 1536, Range(1, 0, 1, kEndOfMeasure)},
        {2, 0, 3, 1, 1536, Range(2, 0, 2, kEndOfMeasure)},  // start inclusive
        {3, 100, 5, 1, 1536, Range(3, 0, 3, kEndOfMeasure)},
        {4, 0, 3, 1, 1536, Range(4, 0, 5, kEndOfMeasure)},  // the earlier one ended before
        {5, kEndOfMeasure, 3, 1, 1536, Range(4, 0, 5, kEndOfMeasure)},  // end inclusive
        {6, 0, 0, 5, 1536, Range(6, 0, kLastMeasure, kEndOfMeasure)},
    };
    for (const auto& c : cases) {
        const StaffSpec spec = At(c.measure, c.vdu);
        EXPECT_EQ(ClefOf(spec), c.clef) << c.measure;
        EXPECT_EQ(spec.CountStaffLines(), c.lines) << c.measure;
        EXPECT_EQ(spec.record.lineSpacing, c.spacing) << c.measure;
        EXPECT_EQ(spec.validRange, c.range) << c.measure;
        // Both styles set a clef, so a nonzero clef and a nonzero stylesApplied must go together.
        EXPECT_EQ(spec.stylesApplied != 0, c.clef != 0) << c.measure;
    }
}

TEST_F(StaffStyles, AStaffWithoutAssignmentsHoldsForTheWholeScore)
{
    StaffSpec plain;
    ASSERT_TRUE(plain.record.Save(5));
    // No style boundary exists for this staff, so measure 7 gets the range of the whole score, and
    // there is nothing to reload before or after it.
    StaffSpec spec(int16_t(5), int16_t(7), 0);
    EXPECT_EQ(spec.validRange, WholeScore());
    // A value set by hand works as a marker: a reload from the stored record would wipe it out.
    spec.record.transposition = 9;
    EXPECT_TRUE(spec.UpdateAtPoint(300, 0));
    EXPECT_EQ(spec.record.transposition, 9);  // never reloaded
    EXPECT_FALSE(spec.ReloadAfterPoint());
    EXPECT_FALSE(spec.ReloadBeforePoint());
}

TEST_F(StaffStyles, MovingASpecReloadsOnlyOutsideItsRange)
{
    ASSERT_TRUE(ClefStyle(4).Save(1));
    Assign(0, 1, Range(3, 0, 4, kEndOfMeasure));
    StaffSpec spec = At(3, 0);
    spec.record.transposition = 9;  // would be lost by a reload
    // Measure 4 at 512 is still within 3 to 4, so the marker stays. Measure 5 is outside, so the
    // spec is loaded anew: the marker falls back to 0, the clef is gone and the range becomes 5 to
    // the end.
    EXPECT_TRUE(spec.UpdateAtPoint(4, 512));
    EXPECT_EQ(spec.record.transposition, 9);
    EXPECT_TRUE(spec.UpdateAtPoint(5, 0));
    EXPECT_EQ(spec.record.transposition, 0);
    EXPECT_EQ(ClefOf(spec), 0);
    EXPECT_EQ(spec.validRange, Range(5, 0, kLastMeasure, kEndOfMeasure));
    // Each step loads the spec for the range just before the current one: from 5 onward to 3 to 4,
    // then to 1 to 2. Nothing comes before measure 1, so the third step returns false.
    ASSERT_TRUE(spec.ReloadBeforePoint());
    EXPECT_EQ(ClefOf(spec), 4);
    EXPECT_EQ(spec.validRange, Range(3, 0, 4, kEndOfMeasure));
    ASSERT_TRUE(spec.ReloadBeforePoint());
    EXPECT_EQ(spec.validRange, Range(1, 0, 2, kEndOfMeasure));
    EXPECT_FALSE(spec.ReloadBeforePoint());
    // The null point takes the plain record back.
    StaffSpec styled = At(3, 0);
    // Measure 0 is the null point. Moving there counts as a success but lays no styles over the
    // record, so the clef 4 from measure 3 disappears.
    EXPECT_TRUE(styled.UpdateAtPoint(0, 0));
    EXPECT_EQ(ClefOf(styled), 0);
}

TEST_F(StaffStyles, AMissingStyleDefinitionChangesNothing)
{
    // Style 9 is never saved. The assignment is found, but it has no definition to apply, so clef
    // and lines keep the staff's own values.
    Assign(0, 9, Range(1, 0, 2, kEndOfMeasure));
    const StaffSpec spec = At(1, 0);
    EXPECT_EQ(ClefOf(spec), 0);
    EXPECT_EQ(spec.CountStaffLines(), 5);
    EXPECT_FALSE(StaffSpec().ApplyStylesAt(kStaff, MeasPos(0, 0), kStaffVersionWord));
}

TEST_F(StaffStyles, DamagedAssignmentsAreReadSafely)
{
    ASSERT_TRUE(ClefStyle(4).Save(1));
    // This range runs backwards and applies nowhere, yet its start still bounds the ranges around
    // it. That is why the spec at measure 3 holds only up to the end of measure 4.
    Assign(0, 1, Range(5, 0, 2, 0));  // ends before it starts
    Assign(1, 1, Range(6, 0, 6, kEndOfMeasure));
    const OTHERBLOCK half{};
    // Half an assignment, since a full one takes two incidences. Readers have to leave it out, so
    // the list counts 2.
    ASSERT_GE(CreateOtherRecord(kStaffStyleAssignTag, uint16_t(kStaff), &half), 0);  // a lone incidence
    const StaffSpec before = At(3, 0);
    EXPECT_EQ(ClefOf(before), 0);
    EXPECT_EQ(before.validRange, Range(1, 0, 4, kEndOfMeasure));
    const StaffSpec inside = At(6, 10);
    EXPECT_EQ(ClefOf(inside), 4);
    EXPECT_EQ(inside.validRange, Range(6, 0, 6, kEndOfMeasure));
    StaffStyleAssignList list;
    EXPECT_TRUE(list.LoadUpToPoint(kStaff, MeasPos(kLastMeasure, 0)));
    EXPECT_EQ(list.GetCount(), 2);
    // Staff 99 has no assignments, and the load reports that as false.
    EXPECT_FALSE(list.LoadUpToPoint(99, MeasPos(1, 0)));
}

TEST_F(StaffStyles, StyleRangesFollowTheAssignments)
{
    ASSERT_TRUE(ClefStyle(4).Save(1));
    // Starts partway through measure 3, so the unstyled range before it ends one unit earlier, at
    // 2047. The two ranges neither overlap nor leave a gap.
    Assign(0, 1, Range(3, 2048, 4, kEndOfMeasure));
    MeasRange range;
    StaffSpec spec;
    ASSERT_TRUE(FindStaffStyleRange(kStaff, MeasPos(1, 0), &range, &spec));
    EXPECT_EQ(range, Range(1, 0, 3, 2047));
    ASSERT_TRUE(FindStaffStyleRange(kStaff, MeasPos(3, 2048), &range, &spec));
    EXPECT_EQ(range, Range(3, 2048, 4, kEndOfMeasure));
    EXPECT_EQ(ClefOf(spec), 4);
    ASSERT_TRUE(FindStaffStyleRange(kStaff, MeasPos(5, 0), &range, &spec));
    // No assignment follows measure 4, so the range from measure 5 runs on without a closing
    // boundary and counts as open.
    EXPECT_TRUE(StaffStyleRangeIsOpen(range));
}

TEST_F(StaffStyles, LineLayoutAndNotationInfoOverRanges)
{
    StaffStyleRecord lines;
    lines.maskA = 0x0080;
    lines.record.lineWordHigh = 1;
    ASSERT_TRUE(lines.Save(1));
    ASSERT_TRUE(ClefStyle(4).Save(2));
    Assign(0, 2, Range(2, 0, 2, kEndOfMeasure));  // no change of lines
    Assign(1, 1, Range(4, 0, 5, kEndOfMeasure));
    StaffLineLayout layout;
    MeasRange found;
    // The clef change in measure 2 divides the style ranges but not the line layout, so measures 1
    // to 3 come back as one. The search stops there, although the query runs to measure 8, because
    // the lines change at 4.
    ASSERT_TRUE(FindLineLayoutRange(kStaff, Range(1, 0, 8, 0), &layout, &found));
    EXPECT_EQ(PackedValue(layout.lineCount), 5);
    EXPECT_EQ(PackedValue(layout.lineSpacing), 1536);
    EXPECT_EQ(found, Range(1, 0, 3, kEndOfMeasure));
    // The result may reach past the query: asking for the start of measure 4 returns the full
    // one-line range 4 to 5.
    ASSERT_TRUE(FindLineLayoutRange(kStaff, Range(4, 0, 4, 10), &layout, &found));
    EXPECT_EQ(PackedValue(layout.lineCount), 1);
    EXPECT_EQ(found, Range(4, 0, 5, kEndOfMeasure));

    // A first range that already covers the query still takes in the next
    // range of the same layout.
    ASSERT_TRUE(FindLineLayoutRange(kStaff, Range(1, 0, 1, 10), &layout, &found));
    // Measure 1 already covers the query, and measure 2 is added because its layout is equal. The
    // search goes no further, so measure 3 is left out although its lines are the same.
    EXPECT_EQ(found, Range(1, 0, 2, kEndOfMeasure));

    StaffAttrMask info;
    // Neither style sets notation info, so their boundaries do not divide it. Staff 77 has no
    // record and gives false.
    ASSERT_TRUE(FindNotationInfoRange(kStaff, 4, 0, &info, &found));
    EXPECT_EQ(found, WholeScore());
    EXPECT_FALSE(FindNotationInfoRange(77, MeasPos(1, 0), &info, &found));
}

// ---- What each group carries ----

TEST(StaffStyleApplying, OlderVersionsAlsoCarryMaskA0800)
{
    // The same style is applied twice and only the version word differs. The current version
    // leaves the flag behind, and the older one carries it over.
    StaffStyleRecord style;
    style.maskA = 0x0800;
    style.record.flagsB = 0x0800;
    StaffSpec current;
    style.ApplyTo(1, current, kStaffVersionWord);
    EXPECT_EQ(current.record.flagsB & 0x0800, 0);
    StaffSpec older;
    style.ApplyTo(1, older, 0x0E00021F);
    EXPECT_NE(older.record.flagsB & 0x0800, 0);
}

TEST(StaffStyleApplying, LineSpacingIsAppliedInWholeEvenSpaces)
{
    // Applied spacings are multiples of 128 and never less than one step: 1500 becomes 12 steps,
    // 1600 is 12.5 steps and becomes 13, and 50 and 0 both become 1.
    const std::pair<int32_t, int32_t> cases[] = {{1500, 1536}, {50, 128}, {1600, 1664}, {0, 128}};
    for (const auto& [spacing, applied] : cases) {
        StaffStyleRecord style;
        style.maskA = 0x0080;
        style.record.lineSpacing = spacing;
        StaffSpec spec;
        style.ApplyTo(1, spec, kStaffVersionWord);
        EXPECT_EQ(spec.record.lineSpacing, applied) << spacing;
    }
}

TEST(StaffStyleApplying, GroupsCarryTheirFieldsAndKeys)
{
    StaffStyleRecord style;
    // Every field checked as copied needs its group's bit in one of these masks. The note shape
    // group is not among them, so its key keeps the staff tag.
    style.maskA = 0x0004 | 0x0100;
    style.maskB = 0x0100 | 0x0400 | 0x0800 | 0x0001 | 0x0004;
    style.record.flagsA = kStaffFlagPercussion;
    style.record.transposition = 0x0042;
    style.record.clefWord = 0x0700;
    style.record.flagsC = 0xC000;  // hide mode 4
    style.record.fullNameId = 12;
    style.record.flagsB = 0x8000;
    StaffSpec spec;
    spec.record.flagsB = 0x4000;
    style.ApplyTo(6, spec, kStaffVersionWord);
    EXPECT_EQ(spec.GetNotationStyle(), kPercussionStyle);
    // The keys say where related records are looked up. A group taken from the style changes the
    // key to the style's own tag with id 6, the style id given to ApplyTo.
    EXPECT_EQ(spec.percussionKey.tag, kStylePercussionTag);
    EXPECT_EQ(spec.percussionKey.id, 6);
    EXPECT_EQ(spec.noteShapeKey.tag, kStaffNoteShapeTag);
    EXPECT_EQ(spec.record.transposition, 0x0042);
    EXPECT_EQ(spec.record.clefWord, 0x0700);
    EXPECT_EQ(spec.GetHideMode(), 4);
    EXPECT_EQ(spec.fullNamePosKey.tag, kStyleFullNamePosTag);
    EXPECT_EQ(spec.abbrevNamePosKey.tag, kStyleAbbrevNamePosTag);
    EXPECT_EQ(spec.fullNamePosKey.id, 6);
    EXPECT_EQ(spec.record.fullNameId, 12);
    EXPECT_EQ(spec.record.flagsB, 0xC000);  // 0x8000 copied, 0x4000 untouched
    EXPECT_EQ(spec.GetStemMode(), 1);
}

TEST(StaffStyleApplying, TablatureMetricsTravelOnlyWhenInUse)
{
    StaffStyleRecord style;
    style.maskC = 0x0001;
    // 0x0400 marks the tablature metrics as in use. With it the metric 1600 is copied along with
    // the flags.
    style.record.flagsC = 0x0010 | 0x0040 | 0x0400;
    style.record.tabMetrics[2] = 1600;
    StaffSpec spec;
    style.ApplyTo(1, spec, kStaffVersionWord);
    EXPECT_EQ(spec.GetStemMode(), 2);
    EXPECT_NE(spec.record.flagsC & 0x0400, 0);
    EXPECT_EQ(spec.record.tabMetrics[2], 1600);

    // The style still holds 1600, but without the in-use bit it is not copied and the new spec
    // keeps 0. The flags do travel, and they also clear: 0x0010, set in the spec beforehand, is
    // taken off because the style has it off.
    style.record.flagsC = 0x0040;  // metrics not in use
    StaffSpec other;
    other.record.flagsC = 0x0010;
    style.ApplyTo(1, other, kStaffVersionWord);
    EXPECT_EQ(other.record.flagsC & 0x0010, 0);
    EXPECT_EQ(other.GetStemMode(), 1);
    EXPECT_EQ(other.record.tabMetrics[2], 0);
}

TEST(StaffStyleOverrides, TriStateGetAndSet)
{
    StaffStyleRecord style;
    EXPECT_EQ(style.GetOverride('A', 0x0008), kStyleOverrideNotSet);
    // An override has three states: 1 and 0 set the mask bit and store a value, and 2 takes the
    // mask bit away. This one is inverted, so 1 clears 0x0400 in flagsA and 0 sets it.
    ASSERT_TRUE(style.SetOverride('A', 0x0008, 1));  // inverted: value 1 clears the bit
    EXPECT_EQ(style.record.flagsA & 0x0400, 0);
    EXPECT_EQ(style.GetOverride('A', 0x0008), 1);
    ASSERT_TRUE(style.SetOverride('A', 0x0008, 0));
    EXPECT_NE(style.record.flagsA & 0x0400, 0);
    EXPECT_EQ(style.GetOverride('A', 0x0008), 0);
    ASSERT_TRUE(style.SetOverride('A', 0x0008, 2));
    EXPECT_EQ(style.maskA & 0x0008, 0);
    // Withdrawing an override touches the mask alone, so the stored value is still there, though
    // it no longer applies.
    EXPECT_NE(style.record.flagsA & 0x0400, 0);  // the value stays
    // A value above 2 is rejected, as is a mask bit that has no setter.
    EXPECT_FALSE(style.SetOverride('A', 0x0008, 3));
    EXPECT_FALSE(style.SetOverride('A', 0x0800, 1));  // no setter
    ASSERT_TRUE(style.SetOverride('B', 0x4000, 1));    // direct
    EXPECT_NE(style.record.flagsC & 0x0008, 0);
    ASSERT_TRUE(style.SetOverride('C', 0x0020, 1));    // only the mask bit
    EXPECT_NE(style.maskC & 0x0020, 0);
    EXPECT_EQ(style.record.flagsA & 0x0004, 0);
}

TEST(StaffStyleOverrides, NotationInfoOverrideSetsOptionsTwelveAndThirteen)
{
    StaffStyleRecord style;
    StaffAttrMask info;
    info.kind = 4;
    // The setter writes two single overrides in mask C next to the info itself. The 0 given here
    // is read back through 0x0002, and 0x0004 reads 1.
    info.option12 = 0;
    style.SetNotationInfoEx(true, info);
    bool overridden = false;
    StaffAttrMask read;
    style.GetNotationInfoEx(&read, &overridden);
    EXPECT_TRUE(overridden);
    EXPECT_TRUE(NotationInfoEqual(read, info));
    EXPECT_EQ(style.GetOverride('C', 0x0002), 0);
    EXPECT_EQ(style.GetOverride('C', 0x0004), 1);
    EXPECT_TRUE(style.AffectsNotePositions());
}

TEST(StaffStyleNames, FortyEightCharactersHaveNoTerminator)
{
    // The name field is exactly 48 bytes, so a name of that length fills it with no closing zero.
    // Of the 50 characters given the last two are dropped, and the field has to be read with an
    // explicit length.
    const std::string full(48, 'x');
    StaffStyleRecord style;
    style.SetStyleName((full + "yz").c_str());
    EXPECT_EQ(std::string(style.name, sizeof style.name), full);
    char buffer[64];
    style.GetStyleName(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), full);
    style.SetStyleName("Cue");
    style.GetStyleName(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "Cue");
    // The size includes the terminator, so a buffer of 3 takes two characters.
    style.GetStyleName(buffer, 3);
    EXPECT_EQ(std::string(buffer), "Cu");
}

// ---- Comparing styles ----

TEST(StaffStyleComparison, DisjointGroupsNeverConflict)
{
    // The clef words 3 and 9 differ from the start, but at first only a has the clef bit in its
    // mask. Once b sets 0x0040 as well, both claim the group with different values and conflict.
    StaffStyleRecord a = ClefStyle(3);
    StaffStyleRecord b;
    b.maskB = 0x0100;
    b.record.clefWord = 9;
    b.record.flagsC = 0xC000;
    EXPECT_FALSE(a.ConflictsWith(1, 2, b));
    b.maskA = 0x0040;
    EXPECT_TRUE(a.ConflictsWith(1, 2, b));
    EXPECT_TRUE(a.DiffersFrom(1, 2, b));
}

TEST(StaffStyleComparison, BitsThatNeverConflictOnTheirOwn)
{
    StaffStyleRecord a;
    StaffStyleRecord b;
    // Both styles set the same groups and differ in these flag bits, yet the bits alone raise no
    // conflict.
    a.maskA = b.maskA = 0x0800;
    a.maskC = b.maskC = 0x0002 | 0x0004 | 0x0008 | 0x0020;
    b.record.flagsB = 0x0800 | 0x0002;
    b.record.flagsA = 0x0800 | 0x0010 | 0x0004;
    EXPECT_FALSE(a.ConflictsWith(1, 2, b));
    // The assignment replaces the earlier maskC bits. Now the tablature group is compared, and it
    // includes flags in which the two differ.
    a.maskC = b.maskC = 0x0001;  // inside the tablature comparison they count
    EXPECT_TRUE(a.ConflictsWith(1, 2, b));
}

TEST(StaffStyleComparison, NamesDifferingInCaseDiffer)
{
    StaffStyleRecord a = ClefStyle(3);
    StaffStyleRecord b = ClefStyle(3);
    // ConflictsWith ignores names, since they do not change what is applied to a staff.
    // DiffersFrom does compare them, and it is case-sensitive.
    a.SetStyleName("Cue notes");
    b.SetStyleName("Cue Notes");
    EXPECT_FALSE(a.ConflictsWith(1, 2, b));
    EXPECT_TRUE(a.DiffersFrom(1, 2, b));
    b.SetStyleName("Cue notes");
    EXPECT_FALSE(a.DiffersFrom(1, 2, b));
}

class StaffStyleRecords : public LayoutDocument {};

TEST_F(StaffStyleRecords, NameTextsCompareByText)
{
    const uint16_t flute1 = CreateStaffNameText("Flute", true);
    const uint16_t flute2 = CreateStaffNameText("Flute", true);
    const uint16_t oboe = CreateStaffNameText("Oboe", true);
    // The same text is stored twice under two ids. The guard matters because with equal ids the
    // comparison below would pass without reading the texts.
    ASSERT_NE(flute1, flute2);
    StaffStyleRecord a;
    StaffStyleRecord b;
    a.maskB = b.maskB = 0x0001;
    a.record.fullNameId = flute1;
    b.record.fullNameId = flute2;
    EXPECT_FALSE(a.ConflictsWith(1, 2, b));
    EXPECT_FALSE(a.DiffersFrom(1, 2, b));
    b.record.fullNameId = oboe;
    EXPECT_TRUE(a.ConflictsWith(1, 2, b));
}

TEST_F(StaffStyleRecords, EqualPercussionMapsUnderOtherIdsDoNotConflict)
{
    PercussionMap first;
    first.SetName("Kit");
    PercussionNoteInfo note;
    note.percNoteType = 3;
    note.hLev = 4;
    first.notes.Add(note);
    ASSERT_TRUE(first.Save(5));
    // Maps 5 and 6 hold the same notes under different names, while map 7 has hLev 6 in place of
    // 4. The comparison goes by the notes, so 5 and 6 count as equal.
    PercussionMap second = first;
    second.SetName("Other kit");
    ASSERT_TRUE(second.Save(6));
    note.hLev = 6;
    PercussionMap third = first;
    third.notes.GetItems()[0] = note;
    ASSERT_TRUE(third.Save(7));

    // Ties styles 1, 2 and 3 to maps 5, 6 and 7. The numbers passed to Save are the style ids that
    // ConflictsWith later uses to find the maps.
    DrumStaffRec setting;
    setting.whichDrumLib = 5;
    ASSERT_TRUE(setting.Save(true, 1));
    setting.whichDrumLib = 6;
    ASSERT_TRUE(setting.Save(true, 2));
    setting.whichDrumLib = 7;
    ASSERT_TRUE(setting.Save(true, 3));

    StaffStyleRecord percussion;
    percussion.maskA = 0x0004;
    percussion.record.flagsA = kStaffFlagPercussion;
    // The same record stands on both sides, so the ids decide the result: 1 and 2 lead to equal
    // maps, 1 and 3 to different ones.
    EXPECT_FALSE(percussion.ConflictsWith(1, 2, percussion));
    EXPECT_TRUE(percussion.ConflictsWith(1, 3, percussion));
}

TEST_F(StaffStyleRecords, LoadingDerivesTheStyleFlagsOnce)
{
    StaffStyleRecord style;
    style.maskB = 0x1000;
    // Saved with no flags at all, so what the loaded record shows must have been worked out by
    // Load. A failed load leaves the masks empty.
    style.styleFlags = 0;
    ASSERT_TRUE(style.Save(4));
    StaffStyleRecord loaded;
    ASSERT_TRUE(loaded.Load(4));
    EXPECT_EQ(loaded.styleFlags, kStyleFlagsCurrent | kStyleFlagsNotationInfo | kStyleFlagsLoaded);
    StaffStyleRecord missing;
    EXPECT_FALSE(missing.Load(5));
    EXPECT_EQ(missing.maskA, 0);
}

TEST_F(StaffStyleRecords, SpecListsGiveNonStaffSlotsTheDefaultSpec)
{
    StaffSpec one;
    one.SetLineCount(1);
    ASSERT_TRUE(one.record.Save(1));
    StoreSlot(0, 1, 0);
    // A slot that is not a staff still takes its place in the list, so that list positions match
    // the slots. It gets the default spec with five lines and staff id 0.
    INSTUSED audio;
    audio.inst = 3;
    audio.slotKind = kInstSlotNonStaff;
    ASSERT_GE(CreateOtherRecords(kInstUsedTag, 0, 2, &audio), 0);
    const IULIST slots(0);
    ASSERT_EQ(slots.GetCount(), 2);
    StaffSpecList list(slots, 1, 0);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItems()[0].CountStaffLines(), 1);
    EXPECT_EQ(list.GetItems()[0].validRange, WholeScore());
    EXPECT_EQ(list.GetItems()[1].CountStaffLines(), 5);
    EXPECT_EQ(PackedValue(list.GetItems()[1].staffId), 0);
    // Builds a second list from the first at measure 4. Staff 1 has no styles, so its single line
    // carries over.
    const StaffSpecList moved(list, 4, 0);
    EXPECT_EQ(moved.GetItems()[0].CountStaffLines(), 1);
}

}  // namespace

}  // namespace staff_styles_test
