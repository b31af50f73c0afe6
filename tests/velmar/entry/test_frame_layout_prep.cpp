// Preparing a frame for layout and finding its entries.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/options/default_font_table.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/options/transposed_display.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/layers.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/staff_tracker.h"
#include "support/tracker_cells.h"

namespace frame_layout_prep_test {

namespace {

// The braces in the tests fill these fields in order and may stop early. So {512, 0, false} is an
// invalid entry at 512 with no extra flags, and {1024} a valid one at xPos 0. A new field belongs
// at the end, or the existing lists change meaning.
struct EntrySpec {
    int32_t elapsed;
    uint32_t extraFlags = 0;  // grace, voice 2 ...
    bool valid = true;
    int16_t xPos = 0;
};

// Builds the frame from the specs in the order given, without sorting by position, so a test can
// put a later position before an earlier one.
TGRAF MakeFrame(std::initializer_list<EntrySpec> specs)
{
    TGRAF frame;
    EXPECT_TRUE(frame.SetEntryCount(int32_t(specs.size())));
    int32_t i = 0;
    for (const EntrySpec& spec : specs) {
        TENTRY* entry = frame.GetEntry(i++);
        entry->elapsed = spec.elapsed;
        // The extra flags are set on an invalid entry too, so a test can have one that still says
        // it is a note and check that a pass leaves it alone.
        entry->flags = (spec.valid ? kEntryValid : 0u) | spec.extraFlags;
        entry->xPos = spec.xPos;
        // The index has already moved on here, so the entry at index 0 gets number 1 and the one
        // at index 2 number 3. Note lists and drawn reports further down name entries by these
        // numbers.
        entry->entryNumber = i;
    }
    return frame;
}

// Reads past invalid entries, unlike the range passes, so a clef written behind the first invalid
// entry would show in the comparison.
std::vector<int16_t> Clefs(const LTGRAF& frame)
{
    std::vector<int16_t> out;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        out.push_back(frame.GetEntry(i)->clef);
    return out;
}

// For the tests that save records, such as clef lists, frame options, details and staff styles.
// The plain TEST cases get by with objects in memory.
class FrameLayoutWithDocument : public RecordAccessDocument {};

}  // namespace

TEST(FrameLayoutPrep, StaffSpaceIsAnEvenNumberOfWholeVvpu)
{
    struct Case {
        int32_t lineSpacing;
        int32_t staffSpace;
    };
    // The spacing is in 64ths of a VVPU. It is rounded to a whole number and an odd one goes up to
    // the next even one: 1600 is 25, so 26, or 1664. 1567 is just under 24.5 and falls to 24
    // (1536), while 1568 is exactly 24.5, goes to 25 and so to 26. The smallest result is 2 (128),
    // which zero and negative spacings get as well.
    const Case cases[] = {{1536, 1536}, {1600, 1664}, {64, 128}, {0, 128}, {-500, 128}, {1567, 1536}, {1568, 1664}};
    for (const Case& c : cases)
        EXPECT_EQ(StaffSpaceForLineSpacing(c.lineSpacing), c.staffSpace) << c.lineSpacing;
}

// The entry at 1024 is valid and inside 0 to 4096, yet keeps clef 0 and state 0, because the walk
// ends at the invalid entry before it.
TEST(FrameLayoutPrep, RangePassesStopAtTheFirstInvalidEntry)
{
    TGRAF frame = MakeFrame({{0}, {512, 0, false}, {1024}});
    frame.SetClefInRange(3, 0, 4096);
    EXPECT_EQ(Clefs(frame), (std::vector<int16_t>{3, 0, 0}));
    frame.MarkEntriesForRelayout(0, 4096);
    EXPECT_EQ(frame.GetEntry(0)->layoutState, 4);
    EXPECT_EQ(frame.GetEntry(2)->layoutState, 0);
}

TEST(FrameLayoutPrep, RangesIncludeBothEnds)
{
    TGRAF frame = MakeFrame({{0}, {512}, {1024}, {1536}});
    frame.SetClefInRange(2, 512, 1024);
    EXPECT_EQ(Clefs(frame), (std::vector<int16_t>{0, 2, 2, 0}));
    // A range whose two ends are equal still takes the entry standing there. Invalidating leaves
    // state 5, where marking for relayout leaves 4.
    frame.InvalidateEntriesInRange(1536, 1536);
    EXPECT_EQ(frame.GetEntry(3)->layoutState, 5);
    EXPECT_EQ(frame.GetEntry(2)->layoutState, 0);
}

TEST(FrameLayoutPrep, LayoutBitsSetAndClearInARange)
{
    TGRAF frame = MakeFrame({{0}, {1024}});
    // The words expected below are absolute, so both entries start from a known 0 instead of
    // whatever a new entry holds.
    for (int32_t i = 0; i < 2; ++i)
        frame.GetEntry(i)->layoutFlags = 0;
    frame.SetAutoLayoutBitsInRange(0, 0);
    EXPECT_EQ(frame.GetEntry(0)->layoutFlags, 0x001D);
    EXPECT_EQ(frame.GetEntry(1)->layoutFlags, 0);
    // Setting adds to what is there: 0x001D with 0x0102 gives 0x011F for the first entry, and
    // 0x0102 for the second. Clearing an empty mask then changes nothing and finds no entry.
    frame.SetLayoutBitsInRange(0x0102, 0, 1024);
    EXPECT_EQ(frame.ClearLayoutBitsInRange(0, 0, 1024), nullptr);
    EXPECT_EQ(frame.GetEntry(0)->layoutFlags, 0x011F);
    // Both entries carry 0x0100, and the one handed back is the later of the two. That leaves
    // 0x001F and 0x0002.
    EXPECT_EQ(frame.ClearLayoutBitsInRange(0x0100, 0, 1024), frame.GetEntry(1));
    EXPECT_EQ(frame.GetEntry(1)->layoutFlags, 0x0002);
    // Dropping the cached layout takes 0x001D off again, the bits the automatic setting put on, so
    // 0x001F becomes 0x0002.
    frame.ClearCachedLayoutInRange(0, 1024);
    EXPECT_EQ(frame.GetEntry(0)->layoutFlags, 0x0002);
}

// This search does not stop at an invalid entry as the range passes do. The first entry has
// 0x8000, so the answer for 0 to 1024 rests on the invalid one at 512; up to 256 that one is out
// of range and nothing is found.
TEST(FrameLayoutPrep, UnflaggedEntriesAreFoundAmongInvalidOnesToo)
{
    TGRAF frame = MakeFrame({{0, 0x8000}, {512, 0, false}});
    EXPECT_TRUE(frame.AnyUnflaggedEntryInRange(0, 1024));
    EXPECT_FALSE(frame.AnyUnflaggedEntryInRange(0, 256));
    frame.GetEntry(1)->flags |= 0x8000;
    EXPECT_FALSE(frame.AnyUnflaggedEntryInRange(0, 1024));
}

TEST(FrameLayoutPrep, EntriesOutsideTheWindowAreMarked)
{
    struct Case {
        bool openEnded;
        std::vector<bool> marked;
    };
    // The window is 50 to 200 and is compared with xPos, as all four entries share position 0. The
    // left limit marks the entry at 10. The right limit itself counts as outside, so 200 is marked
    // along with 300, unless the window is open-ended, when the right limit is ignored.
    const Case cases[] = {{false, {true, false, true, true}}, {true, {true, false, false, false}}};
    for (const Case& c : cases) {
        TGRAF frame = MakeFrame({{0, 0, true, 10}, {0, 0, true, 100}, {0, 0, true, 200}, {0, 0, true, 300}});
        for (int32_t i = 0; i < 4; ++i)
            frame.GetEntry(i)->layoutFlags = 0x003F;
        frame.MarkEntriesOutsideWindow(50, 200, c.openEnded);
        for (int32_t i = 0; i < 4; ++i) {
            // A marked entry goes from 0x003F to 0x4002: it gains 0x4000 and loses the low bits
            // except 0x0002. An entry inside the window keeps its word.
            const uint16_t expected = c.marked[size_t(i)] ? 0x4002 : 0x003F;
            EXPECT_EQ(frame.GetEntry(i)->layoutFlags, expected) << i;
        }
    }
}

TEST(FrameLayoutPrep, NearestEntryMustLieWithinOneVdu)
{
    struct Case {
        std::vector<int32_t> positions;
        int32_t vdu;
        bool includeGrace;
        int16_t found;
    };
    // In the first case the closest entry is 24 away and is refused. In the second, 999 is 1 away
    // and accepted. An exact match at two entries also goes to the first of them.
    const Case cases[] = {
        {{0, 1024}, 1000, false, -1},
        {{0, 999, 1024}, 1000, false, 1},
        {{0, 1001, 999}, 1000, false, 1},  // equally close: the first wins
        {{0, 1000, 1000}, 1000, false, 1},
        {{}, 0, false, -1},
    };
    for (const Case& c : cases) {
        TGRAF frame;
        frame.SetEntryCount(int32_t(c.positions.size()));
        for (size_t i = 0; i < c.positions.size(); ++i) {
            frame.GetEntry(int32_t(i))->elapsed = c.positions[i];
            frame.GetEntry(int32_t(i))->flags = kEntryValid;
        }
        EXPECT_EQ(frame.FindEntryNearVdu(c.vdu, c.includeGrace), c.found) << c.vdu;
    }
    // With grace notes left out, the one at 1000 is skipped and the entry at 1024 is too far away,
    // so there is no answer, not a fallback to the grace note.
    TGRAF graces = MakeFrame({{1000, kEntryGraceNote}, {1024}});
    EXPECT_EQ(graces.FindEntryNearVdu(1000, false), -1);
    EXPECT_EQ(graces.FindEntryNearVdu(1000, true), 0);
}

TEST(FrameLayoutPrep, EntriesAtAPositionAreCountedByRun)
{
    TGRAF frame = MakeFrame({{0}, {512, kEntryGraceNote}, {512, kEntryGraceNote}, {512}, {512, kEntryInVoice2}});
    struct Case {
        int32_t vdu;
        bool voice2;
        bool grace;
        int16_t occurrence;
        int32_t index;  // -1 = none
    };
    // Occurrences count from 0 among the entries of the wanted kind, so the two grace notes at 512
    // are 0 and 1, and 2 finds nothing. Positions may be off by one: 513 and 511 still reach the
    // entries at 512, but 514 does not.
    const Case cases[] = {
        {512, false, true, 1, 2}, {512, false, true, 0, 1}, {512, false, true, 2, -1}, {513, false, false, 0, 3},
        {511, true, false, 0, 4}, {514, false, false, 0, -1}, {0, false, false, 0, 0}, {0, true, false, 0, -1},
    };
    for (const Case& c : cases) {
        const TENTRY* found = frame.FindEntryAt(c.vdu, c.voice2, c.grace, c.occurrence);
        EXPECT_EQ(found, c.index < 0 ? nullptr : frame.GetEntry(c.index)) << c.vdu << "/" << c.occurrence;
    }
}

// A partner at the same position must be of the other voice. Failing that, the search moves to a
// neighbouring position, later for voice 2 and earlier for voice 1, and there the voice no longer
// counts.
TEST(FrameLayoutPrep, VoicePartnersPreferTheSamePosition)
{
    // 0: v1@0, 1: v2@0, 2: v1@512, 3: v2@1024, 4: v1@1024
    TGRAF frame = MakeFrame({{0}, {0, kEntryInVoice2}, {512}, {1024, kEntryInVoice2}, {1024}});
    EXPECT_EQ(frame.FindVoice2Partner(0), 1);
    EXPECT_EQ(frame.FindVoice1Partner(1), 0);
    EXPECT_EQ(frame.FindVoice2Partner(2), 4);  // none at 512: 1024, where the later voice-1 entry wins
    EXPECT_EQ(frame.FindVoice1Partner(2), 1);  // none at 512: 0, where the later voice-2 entry wins
    EXPECT_EQ(frame.FindVoice2Partner(4), 3);
    EXPECT_EQ(frame.FindVoice1Partner(3), 4);
    EXPECT_EQ(frame.FindVoice1Partner(0), -1);  // nothing below 0
    // Indexes outside the frame, above or below, give -1 like a search without a result, so the
    // caller needs no check of its own.
    EXPECT_EQ(frame.FindVoice2Partner(7), -1);
    EXPECT_EQ(frame.FindVoice1Partner(-1), -1);
    // Entries 3 and 4 tie at 1024 and the first of them is taken. The next check shows that
    // position decides and not index: 2048 at index 1 beats 1024 at index 2.
    EXPECT_EQ(frame.FindLastEntryByPosition(), 3);
    EXPECT_EQ(MakeFrame({{0}, {2048}, {1024}}).FindLastEntryByPosition(), 1);
    EXPECT_EQ(TGRAF().FindLastEntryByPosition(), -1);
}

TEST(FrameLayoutPrep, StaffFlagsFollowTheStaffWords)
{
    struct Case {
        uint16_t word44;
        uint16_t word10;
        uint32_t before;
        uint32_t after;
    };
    // Each case starts from a word already in the entry, to show what is cleared as well as what
    // is set. 0x105B loses 0x101B and keeps 0x0040, so staff flags from an earlier staff do not
    // linger, while the 0x0800 of the third case survives.
    const Case cases[] = {
        {0x0000, 0x0010, 0x0000, 0x0000},
        {0x0010, 0x0000, 0x0000, 0x1001},
        {0x0010, 0x0010, 0x0800, 0x0800},  // a rising slide keeps bit 0 as it was
        {0x2408, 0x0014, 0x0000, 0x401A},
        {0x0000, 0x0010, 0x105B, 0x0040},  // bit 0x40 is not the staff flags' to clear
    };
    for (const Case& c : cases) {
        StaffSpec spec;
        spec.record.flagsC = c.word44;
        spec.record.flagsA = c.word10;
        TENTRY entry;
        entry.staffFlags = c.before;
        entry.ApplyStaffFlags(spec);
        EXPECT_EQ(entry.staffFlags, c.after) << std::hex << c.word44 << "/" << c.word10;
    }
}

TEST(FrameLayoutPrep, StemModeComesFromTheStaffFlags)
{
    struct Case {
        uint16_t word44;
        int16_t mode;
    };
    // Either bit alone picks a mode of its own, 0x0040 mode 2 and 0x0020 mode 3. Both together
    // count as neither and give mode 1.
    for (const Case& c : {Case{0, 1}, Case{0x0040, 2}, Case{0x0020, 3}, Case{0x0060, 1}}) {
        StaffSpec spec;
        spec.record.flagsC = c.word44;
        EXPECT_EQ(spec.GetStemMode(), c.mode);
    }
}

TEST(FrameLayoutPrep, StaffFontIsTheStaffsOwnWhenItHasOne)
{
    StaffSpec spec;
    spec.record.flagsA = 0x0020;
    spec.record.fontId = 7;
    // Size and effects share one word: the high byte 0x18 is size 24, the low byte effects 2. The
    // entry at 1024 lies outside the range and keeps font 0.
    spec.record.fontSizeEffects = 0x1802;
    TGRAF frame = MakeFrame({{0}, {1024}});
    frame.ApplyStaffFontInRange(spec, 0, 0);
    EXPECT_EQ(frame.GetEntry(0)->font.fontId, 7);
    EXPECT_EQ(frame.GetEntry(0)->font.size, 24);
    EXPECT_EQ(frame.GetEntry(0)->font.effects, 2);
    EXPECT_EQ(frame.GetEntry(1)->font.fontId, 0);
}

TEST_F(FrameLayoutWithDocument, ClefListChangesApplyFromTheirPositions)
{
    constexpr int16_t kTreble = 0;
    constexpr int16_t kBass = 3;
    CLEFLIST list;
    CLEFENUM change;
    change.clef = kTreble;
    change.clefVdu = 0;
    list.Add(change);
    change.clef = kBass;
    change.clefVdu = 2048;
    list.Add(change);
    list.Save(4);
    TGRAF frame = MakeFrame({{0}, {1024}, {2048}, {3072}});
    // Clef 9 is in neither the list nor the holder, so an entry the pass missed would show up as
    // 9.
    for (int32_t i = 0; i < 4; ++i)
        frame.GetEntry(i)->clef = 9;
    GFHOLD holder;
    // With this flag the holder's clef field is the number of a saved list, here 4, the one saved
    // above. Without it, as in the next step, the same field is the clef itself.
    holder.flag = kFrameHolderHasClefList;
    holder.clef = 4;
    frame.ApplyClef(StaffSpec(), holder, 0, 4096);
    // A change applies from its own position on, so the entry exactly at 2048 already has the bass
    // clef.
    EXPECT_EQ(Clefs(frame), (std::vector<int16_t>{kTreble, kTreble, kBass, kBass}));
    // Without a list the holder's clef.
    holder.flag = 0;
    holder.clef = 5;
    // The range holds the entries at 1024 and 2048 alone, so the outer two still show what the
    // list gave them.
    frame.ApplyClef(StaffSpec(), holder, 1024, 2048);
    EXPECT_EQ(Clefs(frame), (std::vector<int16_t>{kTreble, 5, 5, kBass}));
    // Before the first change the entries keep what they had.
    change.clefVdu = 1024;
    // This list has a single change, bass at 1024, and no clef for what comes before. The entry at
    // 0 is in the range but has no change to take, and stays treble.
    CLEFLIST late;
    late.Add(change);
    late.Save(6);
    frame.ApplyClefList(6, 0, 4096);
    EXPECT_EQ(Clefs(frame), (std::vector<int16_t>{kTreble, kBass, kBass, kBass}));
}

// The answer tells whether the layer's settings were applied at all. The flags of two entries then
// show what was done: one starts unfrozen, the other already frozen up (0x101), which must come
// through every case unchanged.
TEST(FrameLayoutPrep, LayerSettingsFreezeStemsOnlyWhereTheyApply)
{
    struct Case {
        uint16_t options;
        int16_t otherLayerFrame;
        bool applied;
        uint32_t firstFlags;  // of an entry that had no frozen stem
    };
    const Case cases[] = {
        {0x0900, 0, false, kEntryValid},                      // only with other layers, none there
        {0x0900, 12, true, kEntryValid | 0x100},              // another layer has music
        {0x0C80, 0, true, kEntryValid | 0x2101},              // frozen up, marked
        {0x0000, 12, false, kEntryValid},
        {0x4900, 12, false, kEntryValid},                     // skipped unless hidden ones are included
    };
    for (const Case& c : cases) {
        TGRAF frame = MakeFrame({{0}, {512, 0x101}});
        GFHOLD holder;
        holder.frames[0] = 11;
        // Frame number 0 means that the other layer has no music here. This is what separates the
        // first two cases, whose options are the same.
        holder.frames[1] = c.otherLayerFrame;
        LayerPrefs prefs[4] = {};
        prefs[0].flag = c.options;
        EXPECT_EQ(frame.ApplyLayerSettings(1, 1, 0, 0, 4096, StaffSpec(), holder, prefs, nullptr, false), c.applied)
            << std::hex << c.options;
        EXPECT_EQ(frame.GetEntry(0)->flags, c.firstFlags) << std::hex << c.options;
        EXPECT_EQ(frame.GetEntry(1)->flags, kEntryValid | 0x101);  // already frozen: left alone
    }
    TGRAF empty;
    LayerPrefs prefs[4] = {};
    prefs[0].flag = 0x0800;
    // A frame without entries answers false, even with the last argument true.
    EXPECT_FALSE(empty.ApplyLayerSettings(1, 1, 0, 0, 4096, StaffSpec(), GFHOLD(), prefs, nullptr, true));
}

namespace {

// The global drawing state at one device unit per VVPU with a measure origin
// and a cached notehead 10 VVPU wide; restored afterwards.
class HitTesting : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = GlobalGState;
        // The width is reached through the pointer to the current context, so it is kept on its
        // own and not left to the copy of the drawing state.
        savedWidth_ = GlobalGState.GetCurrentContext()->cachedSymbolWidth;
        GlobalGState.SetConversionFactors(288.0, 288.0);
        // This 5 and the measure origin of 100 below place an entry at device x 105 + xPos, so
        // xPos 50 lies at 155. The x values in the tests are worked out from these two numbers and
        // from the notehead width.
        GlobalGState.SetHardDisplacement(5, 0);
        GlobalGState.SetDeviceYBase(0);
        GlobalGState.measureOrigin = 100;
        GlobalGState.GetCurrentContext()->cachedSymbolWidth = 10.0f;
        GlobalGState.GetCurrentContext()->cachedSymbolFont = DefaultFonts[kNoteMusicFontKind];
    }
    void TearDown() override
    {
        // The width goes back first, while the context that SetUp changed is still the current
        // one; the assignment after it replaces the whole state.
        GlobalGState.GetCurrentContext()->cachedSymbolWidth = savedWidth_;
        GlobalGState = saved_;
    }

private:
    GState saved_;
    float savedWidth_ = 0.0f;
};

}  // namespace

TEST_F(HitTesting, EntriesAreHitWithinTheNoteheadWidth)
{
    // Device left edges: 105 + xPos.
    TGRAF frame = MakeFrame({{0, 0, true, 0}, {512, 0, true, 50}, {512, kEntryInVoice2, true, 52}, {1024, 0, true, 100}});
    // This height divides the two voices where they overlap. A click at y 10 is page y -10, above
    // -20, and takes voice 1; y 30 is -30 and takes voice 2.
    frame.GetEntry(1)->refLineOffset = -20;
    struct Case {
        int32_t x;
        int32_t y;        // device; page y = -y here
        int16_t entry;
        bool missed;
    };
    // With a notehead 10 wide the entries cover 105 to 115, 155 to 165, 157 to 167 and 205 to 215.
    // So 157 hits two of them, 166 the voice-2 entry alone, and 130 falls in a gap and gets the
    // next entry on the right, reported as missed.
    const Case cases[] = {
        {105, 0, 0, false},
        {115, 0, 0, false},    // the right edge of the notehead
        {130, 0, 1, true},     // between two entries: the one to the right
        {157, 10, 1, false},   // both voices hit, the point above the voice-1 reference line
        {157, 30, 2, false},   // below it: the voice-2 entry
        {166, 0, 2, false},    // only the voice-2 entry
        {210, 0, 3, false},
        {300, 0, -1, true},    // right of everything
    };
    for (const Case& c : cases) {
        // Starts as the opposite of what is expected, so a call that left the flag unwritten would
        // fail.
        bool missed = !c.missed;
        EXPECT_EQ(frame.HitTestEntries(c.x, c.y, &missed, false), c.entry) << c.x;
        EXPECT_EQ(missed, c.missed) << c.x;
    }
    bool missed = false;
    EXPECT_EQ(TGRAF().HitTestEntries(105, 0, &missed, true), -1);
    EXPECT_TRUE(missed);
    POINT point{105, 0};
    EXPECT_EQ(frame.HitTestEntriesAtPoint(point, &missed, false), 0);
}

// A drawn report of a frame entry over device x (left .. right) and y 0 .. 40.
ENTREPORT HitTestReportOver(int32_t entryNumber, int32_t left, int32_t right)
{
    // The bounds are page positions in 64ths, so the device values are turned back first: a left
    // edge of 150 becomes 145 * 64 = 9280, and the bottom at device y 40 becomes -2560.
    ENTREPORT report;
    report.entryNumber = entryNumber;
    // Device x is the page x plus 5; device y is the negated page y.
    report.SetBoundsFromFixedRect(ERECT((left - 5) * 64, 0, (right - 5) * 64, -40 * 64));
    return report;
}

TEST_F(HitTesting, DrawnEntryReportsNameTheEntryFirstWhenAskedFor)
{
    TGRAF frame = MakeFrame({{0, 0, true, 0}, {512, 0, true, 50}, {512, kEntryInVoice2, true, 52}, {1024, 0, true, 100}});
    // Staff and measure must match the cell the reports are filed under, or none of them would be
    // looked at for this frame.
    frame.staff = 2;
    frame.measure = 1;
    frame.GetEntry(1)->refLineOffset = -20;
    IMTREPORTLIST list;
    // Number 3 is the entry at index 2, since MakeFrame numbers from 1. The report is wider than
    // the notehead, so that report and position can disagree about a point.
    AddCellEntryReport(list, 1, 2, 1, HitTestReportOver(3, 150, 170));   // the voice-2 entry
    AddCellEntryReport(list, 1, 2, 1, HitTestReportOver(99, 100, 112));  // not an entry of this frame
    AddCellEntryReport(list, 1, 3, 1, HitTestReportOver(1, 280, 320));   // another staff's cell
    // The current tracker list is global and the one set here is local to the test, so the old one
    // is put back before it goes out of scope.
    IMTREPORTLIST* const savedList = GetCurrentTrackerList();
    SetCurrentTrackerList(&list);
    struct Case {
        int32_t x;
        int32_t y;
        bool useReports;
        int16_t entry;
        bool missed;
    };
    // The first report ends at 170 and still counts up to 10 further on. So 175 belongs to it,
    // while 185 is 15 past it and falls back to the positions, where it lies in the gap before
    // 205.
    const Case cases[] = {
        {157, 10, true, 2, false},   // inside the report, above the voice-1 reference line
        {157, 10, false, 1, false},  // the positions alone choose voice 1 there
        {175, 10, true, 2, false},   // 5 device units right of the report: within the notehead width
        {175, 10, false, 3, true},   // between entries: the one to the right
        {185, 10, true, 3, true},    // beyond the notehead width of the report
        {105, 0, true, 0, false},    // a report of no entry of the frame is passed over
        {300, 0, true, -1, true},    // the other staff's report does not count
    };
    for (const Case& c : cases) {
        bool missed = !c.missed;
        EXPECT_EQ(frame.HitTestEntries(c.x, c.y, &missed, c.useReports), c.entry) << c.x << " " << c.useReports;
        EXPECT_EQ(missed, c.missed) << c.x << " " << c.useReports;
    }
    SetCurrentTrackerList(nullptr);
    bool missed = true;
    EXPECT_EQ(frame.HitTestEntries(157, 10, &missed, true), 1);  // no tracker list: the positions decide
    SetCurrentTrackerList(savedList);
}

namespace {

// A pitch word with no alteration: the displacement sits above the low four bits, which stay 0.
// Pitch(2) is 0x0020 and Pitch(-1) is 0xFFF0.
uint16_t Pitch(int16_t displacement)
{
    return uint16_t(displacement << 4);
}

// Two valid note entries (one note each), an invalid one and a rest.
TGRAF OptionFrame()
{
    TGRAF frame = MakeFrame({{0, kEntryIsNote | 0x1234}, {1024, kEntryIsNote | 0x20}, {2048, kEntryIsNote, false}});
    for (int32_t i = 0; i < 3; ++i) {
        TENTRY* entry = frame.GetEntry(i);
        entry->noteCount = 1;
        // The pitch repeats the index, so a transposed or skipped entry can be told from its
        // neighbours: the invalid one must still read Pitch(2). The note id, 1, is in the upper
        // half of the second word.
        entry->notes[0] = {Pitch(int16_t(i)), kNoteInUse | 0x10000};
        entry->flags2 = 0x21;
    }
    return frame;
}

}  // namespace

TEST(FrameOptions, EntryOptionsResetFreezeAndTranspose)
{
    struct Case {
        uint16_t options;
        uint32_t mask;
        int16_t steps;
        uint32_t flags0;
        uint16_t flags2;
        uint16_t pitch0;
    };
    // 0x8000 resets the entry and the mask names further bits to keep: with 0x40008000 it stays a
    // note and flags2 keeps its 0x20. 0x1000 freezes the stem by adding 0x100, and 0x0008 with it
    // adds bit 0 for up, so 0x1234 becomes 0x1335 or 0x1334. 0x4000 transposes by the steps. With
    // 0x0002 as well, the steps word 0x0103 is read as displacement 3 and alteration 1.
    const Case cases[] = {
        {0x0000, 0, 0, kEntryValid | kEntryIsNote | 0x1234, 0x21, Pitch(0)},
        {0x8000, 0, 0, kEntryValid, 0x01, Pitch(0)},                         // only bits 31 and 15 stay
        {0x8000, 0x40008000, 0, kEntryValid | kEntryIsNote, 0x21, Pitch(0)},
        {0x1008, 0, 0, kEntryValid | kEntryIsNote | 0x1335, 0x21, Pitch(0)},  // frozen up
        {0x1000, 0, 0, kEntryValid | kEntryIsNote | 0x1334, 0x21, Pitch(0)},  // frozen down
        {0x4000, 0, 2, kEntryValid | kEntryIsNote | 0x1234, 0x21, Pitch(2)},
        {0x4002, 0, 0x0103, kEntryValid | kEntryIsNote | 0x1234, 0x21, DisplacementToPitchWord(3, 1)},
    };
    for (const Case& c : cases) {
        TGRAF frame = OptionFrame();
        frame.ApplyEntryOptions(1, 1, c.mask, c.steps, c.options, nullptr, nullptr, false);
        EXPECT_EQ(frame.GetEntry(0)->flags, c.flags0) << std::hex << c.options;
        EXPECT_EQ(frame.GetEntry(0)->flags2, c.flags2) << std::hex << c.options;
        EXPECT_EQ(frame.GetEntry(0)->notes[0].pitchWord, c.pitch0) << std::hex << c.options;
        // The walk ends at the invalid entry.
        EXPECT_EQ(frame.GetEntry(2)->flags, kEntryIsNote) << std::hex << c.options;
        EXPECT_EQ(frame.GetEntry(2)->notes[0].pitchWord, Pitch(2)) << std::hex << c.options;
    }
}

TEST_F(FrameLayoutWithDocument, FrameOptionsComeFromTheFramesRecord)
{
    struct Case {
        uint16_t options;
        bool transposeOnly;
        uint16_t pitch0;
        bool frozen;
    };
    // 0x5000 is transposing (0x4000) and freezing (0x1000) together. In the third case the record
    // still holds -1 step, but without 0x4000 the pitch stays, and asking for transposing alone
    // then holds back the freezing too.
    const Case cases[] = {
        {0x5000, false, Pitch(-1), true},
        {0x5000, true, Pitch(-1), true},   // transposing: every option applies
        {0x1000, true, Pitch(0), false},   // not transposing: nothing
        {0x0000, false, Pitch(0), false},
    };
    for (const Case& c : cases) {
        // The steps are the first word of the record and the options the last. The same record is
        // written again for each case, so the frame number stays 21.
        const int16_t record[6] = {-1, 0, 0, 0, 0, int16_t(c.options)};
        ASSERT_TRUE(SaveOtherRecord(145, 21, 0, record));
        TGRAF frame = OptionFrame();
        frame.ApplyFrameOptions(21, 1, 1, nullptr, nullptr, c.transposeOnly);
        EXPECT_EQ(frame.GetEntry(0)->notes[0].pitchWord, c.pitch0) << std::hex << c.options;
        EXPECT_EQ((frame.GetEntry(0)->flags & 0x100) != 0, c.frozen) << std::hex << c.options;
    }
    TGRAF frame = OptionFrame();
    frame.ApplyFrameOptions(22, 1, 1, nullptr, nullptr, false);  // no record: nothing
    EXPECT_EQ(frame.GetEntry(0)->flags, kEntryValid | kEntryIsNote | 0x1234);
}

TEST_F(FrameLayoutWithDocument, FloatingRestsTakeTheStaffsRestStepMovedByTheLayersRestOffset)
{
    GFHOLD holder;
    holder.clef = 3;
    holder.frames[0] = 11;
    ASSERT_TRUE(holder.Save(1, 1));
    // A floating rest, a rest placed by hand and a note.
    TGRAF frame = MakeFrame({{0, kEntryRestAtLayerPosition}, {1024}, {2048, kEntryIsNote | kEntryRestAtLayerPosition}});
    LayerPrefs prefs[4] = {};
    prefs[0].flag = 0x0200;
    prefs[0].restOffset = -6;
    EXPECT_TRUE(frame.ApplyLayerSettings(1, 1, 0, 0, 4096, StaffSpec(), holder, prefs, nullptr, false));
    // The staff's quarter-rest step (-4 from the top line), less the bass
    // clef's middle-C step (2), moved by the layer's offset.
    EXPECT_EQ(frame.GetEntry(0)->notes[0].pitchWord, DisplacementToPitchWord(-4 - 2 - 6, 0));
    // The first rest now has a pitch of its own, displacement -12, and has lost the floating mark.
    // The second never had the mark. The third has it but is a note, so its pitch and clef are
    // left alone.
    EXPECT_EQ(frame.GetEntry(0)->flags & kEntryRestAtLayerPosition, 0u);
    EXPECT_EQ(frame.GetEntry(0)->clef, 3);
    EXPECT_EQ(frame.GetEntry(1)->notes[0].pitchWord, 0);
    EXPECT_EQ(frame.GetEntry(2)->notes[0].pitchWord, 0);
    EXPECT_EQ(frame.GetEntry(2)->clef, 0);
}

TEST(FrameLayoutPrep, TransposedDisplayShowsTheTranspositionClef)
{
    struct Case {
        bool transposed;
        uint16_t transpositionWord;
        int16_t clef;
    };
    // Two conditions must hold for the other clef: the display is transposed and the staff's word
    // has 0x8000. It then comes from the high byte of the clef word, so 0x0702 gives 7; otherwise
    // the holder's 5 stays.
    const Case cases[] = {{false, 0x8000, 5}, {true, 0x0000, 5}, {true, 0x8003, 7}};
    for (const Case& c : cases) {
        TransposedDisplay = c.transposed;
        StaffSpec spec;
        spec.record.clefWord = 0x0702;
        spec.record.transposition = int16_t(c.transpositionWord);
        GFHOLD holder;
        holder.clef = 5;
        TGRAF frame = MakeFrame({{0}});
        frame.ApplyClef(spec, holder, 0, 0);
        EXPECT_EQ(frame.GetEntry(0)->clef, c.clef) << c.transposed << "/" << c.transpositionWord;
    }
    // The switch is global and the last case leaves it on, which would carry over into later
    // tests.
    TransposedDisplay = false;
}

TEST(FrameLayoutPrep, StaffLayoutTakesTheReferenceLineAndTheStaffGeometryInTheRange)
{
    StaffSpec spec;
    spec.record.lineSpacing = 1600;  // 25 VVPU: an even 26
    spec.record.refLineStep = -4;
    constexpr int32_t kRef = -6400;
    // Both calls must give the entries the same staff geometry. They differ in refLineOffset,
    // which CalcEntryStaffLayout fills in and CalcEntryLayouts leaves at 0.
    for (const bool withSpec : {true, false}) {
        TGRAF frame = MakeFrame({{0}, {1024}, {2048}});
        if (withSpec)
            frame.CalcEntryStaffLayout(0, 0, 1, 1, nullptr, spec, kRef, 0, 1024);
        else
            frame.CalcEntryLayouts(0, 0, 1, 1, spec, nullptr, kRef, 0, 1024);
        for (int32_t i = 0; i < 2; ++i) {
            const TENTRY& entry = *frame.GetEntry(i);
            EXPECT_EQ(entry.refLineOffset, withSpec ? spec.OffsetByRefLine(kRef) : 0) << i;
            EXPECT_EQ(entry.staffRefY, kRef) << i;
            EXPECT_EQ(entry.staffSpace, 1664) << i;
            EXPECT_EQ(entry.bottomLineY, spec.BottomLinePosVvpu64(kRef, 100)) << i;
            // Guards the comparison before it, which would also pass if both sides were 0.
            EXPECT_NE(entry.bottomLineY, 0) << i;
        }
        // Outside the range nothing changes.
        EXPECT_EQ(frame.GetEntry(2)->staffRefY, 0);
        EXPECT_EQ(frame.GetEntry(2)->bottomLineY, 0);
    }
}

namespace {

constexpr uint16_t kMirrorFrame = 30;
constexpr int16_t kNoteList = 2;

// Stores the frame's options record.
void SaveFrameOptions(int16_t restMidiKey, int16_t noteListId, uint16_t optionFlags)
{
    // Word 0 is the transposition, kept at 0 here so that pitches change for no other reason. The
    // rest key, the note list and the options go into words 1, 2 and 5.
    const int16_t record[6] = {0, restMidiKey, noteListId, 0, 0, int16_t(optionFlags)};
    ASSERT_TRUE(SaveOtherRecord(145, kMirrorFrame, 0, record));
}

// Lists the note of the entry as kept.
void ListNote(int32_t entryNumber, int16_t noteId)
{
    DETAILBLOCK item{};
    // The entry number takes two of the block's words, so the note id goes into the third. The
    // item is filed under the frame and the list number, the same number the options record names.
    std::memcpy(&item.words[0], &entryNumber, sizeof(entryNumber));
    item.words[2] = noteId;
    ASSERT_GE(CreateDetailRecord(1045, kMirrorFrame, uint16_t(kNoteList), &item), 0);
}

// Note entries of two notes (ids 1 and 2) at 0, 1024, 2048 and 3072, the
// third in voice 2.
TGRAF ChordFrame()
{
    TGRAF frame = MakeFrame({{0, kEntryIsNote}, {1024, kEntryIsNote}, {2048, kEntryIsNote | kEntryInVoice2},
                             {3072, kEntryIsNote}});
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY* entry = frame.GetEntry(i);
        entry->notatedDuration = 1024;
        entry->SetNoteCount(2);
        // The ids 1 and 2 are in the upper half of the word. ListNote(1, 2) therefore names the
        // note at Pitch(2) of the first entry.
        entry->notes[0] = {Pitch(0), kNoteInUse | (1u << 16)};
        entry->notes[1] = {Pitch(2), kNoteInUse | (2u << 16)};
    }
    return frame;
}

}  // namespace

TEST_F(FrameLayoutWithDocument, FrameNoteListKeepsTheListedNotesAndRestsTheEntriesLeftWithout)
{
    // Entry 1 keeps its upper note, entry 2 both; entries 3 and 4 lose all.
    ListNote(1, 2);
    ListNote(2, 1);
    ListNote(2, 2);
    struct Case {
        uint16_t options;
        bool voice2Hidden;   // entry 3 (voice 2) loses its shown bits
        bool otherHidden;    // entry 4 too
        bool onPitch;        // they keep one slot at the rest pitch
    };
    // An entry that loses all its notes becomes a rest in each case, and the options choose its
    // look: shown by default, hidden in voice 2 with 0x0400, hidden in both voices with 0x0800, or
    // set on the pitch of the key in the record with 0x0200. The key is 62 throughout but is used
    // in the last case alone.
    const Case cases[] = {
        {0x0000, false, false, false},
        {0x0400, true, false, false},
        {0x0800, true, true, false},
        {0x0200, false, false, true},
    };
    for (const Case& c : cases) {
        SaveFrameOptions(62, kNoteList, c.options);
        TGRAF frame = ChordFrame();
        frame.ApplyFrameOptions(kMirrorFrame, 1, 1, nullptr, nullptr, false);
        const TENTRY& first = *frame.GetEntry(0);
        ASSERT_EQ(first.noteCount, 1) << std::hex << c.options;
        // The lower note is gone and the kept one has moved down into slot 0, so the notes stay
        // packed from the front.
        EXPECT_EQ(first.notes[0].pitchWord, Pitch(2)) << std::hex << c.options;
        EXPECT_EQ(frame.GetEntry(1)->noteCount, 2) << std::hex << c.options;
        for (int32_t i = 2; i < 4; ++i) {
            const TENTRY& rest = *frame.GetEntry(i);
            const bool hidden = i == 2 ? c.voice2Hidden : c.otherHidden;
            EXPECT_FALSE(rest.flags & kEntryIsNote) << std::hex << c.options << " " << i;
            EXPECT_EQ((rest.layoutFlags & 0x0019) == 0, hidden) << std::hex << c.options << " " << i;
            EXPECT_EQ((rest.flags & 0x01000000) != 0, !hidden && !c.onPitch) << std::hex << c.options << " " << i;
            EXPECT_EQ(rest.noteCount, c.onPitch ? 1 : 0) << std::hex << c.options << " " << i;
            if (c.onPitch) {
                int16_t alteration = 0;
                const int16_t displacement = MidiKeyToDisplacement(62, &alteration);
                // The pitch is compared as a displacement worked out from the key, so the test
                // does not fix a step for key 62. The one slot left also carries the id set aside
                // for rests, not that of a note it had.
                EXPECT_EQ(PitchWordToDisplacement(rest.notes[0].pitchWord, &alteration), displacement);
                EXPECT_EQ(GetNoteId(rest.notes[0]), kRestNoteId);
            }
        }
    }
}

TEST_F(FrameLayoutWithDocument, FrameBeamsBreakAtTheListedPositionsOfTheirOwnFrame)
{
    // Breaks of measure 1, staff 1: one of another frame at 1024, then ours
    // at 2048 and 3072.
    const struct {
        int16_t frame;
        int32_t position;
    } breaks[] = {{kMirrorFrame + 1, 1024}, {kMirrorFrame, 2048}, {kMirrorFrame, 3072}};
    for (const auto& b : breaks) {
        DETAILBLOCK item{};
        // The breaks of a cell are filed together whatever frame they belong to, so the item names
        // its frame in word 0, with the position in the two words after it. The break at 1024
        // names another frame and must not reach ours.
        item.words[0] = b.frame;
        std::memcpy(&item.words[1], &b.position, sizeof(b.position));
        ASSERT_GE(CreateDetailRecord(1020, 1, 1, &item), 0);
    }
    SaveFrameOptions(0, 0, 0x00C0);
    TGRAF frame = ChordFrame();
    // The first entry starts out broken and locked though no break is listed at 0, so the test
    // also shows that old breaks are taken away and not merely new ones added.
    frame.GetEntry(0)->flags |= 0x800;
    frame.GetEntry(0)->flags2 = 0x1000;
    frame.ApplyFrameOptions(kMirrorFrame, 1, 1, nullptr, nullptr, false);
    std::vector<bool> broken;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        broken.push_back((frame.GetEntry(i)->flags & 0x800) != 0);
    EXPECT_EQ(broken, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(frame.GetEntry(0)->flags2 & 0x1000, 0);  // the lock is gone
    // Notes are kept without a note list.
    EXPECT_EQ(frame.GetEntry(0)->noteCount, 2);
}

TEST_F(FrameLayoutWithDocument, AStaffStyleStartingInsideTheMeasureLaysOutTheEntriesFromItsPosition)
{
    constexpr int16_t kStaff = 3;
    StaffSpec own;
    own.record.flagsA = 0x1000;  // the staff has style assignments
    ASSERT_TRUE(own.record.Save(kStaff));
    StaffStyleRecord wide;
    wide.maskA = 0x0080 | 0x0001;  // lines and the staff's font
    wide.record.lineSpacing = 2304;
    wide.record.refLineStep = -2;
    wide.record.lineWordHigh = 5;
    wide.record.flagsA = 0x0020;
    wide.record.fontId = 9;
    ASSERT_TRUE(wide.Save(1));
    // One assignment fills two records, saved together: the style number leads the first and the
    // range starts the second, at byte 12.
    uint8_t assignment[24] = {};
    assignment[0] = 1;  // style 1 over (1, 1024) .. (1, end)
    const MeasRange range{MeasPos(1, 1024), MeasPos(1, kEndOfMeasure)};
    std::memcpy(assignment + 12, &range, sizeof range);
    ASSERT_TRUE(SaveOtherRecords(kStaffStyleAssignTag, kStaff, 0, 2, assignment));

    // The staff is read at position 0, before the style begins. The values expected from 1024 on
    // are the style's, so they cannot come from this object and must be looked up again at the
    // entry's position.
    const StaffSpec spec(kStaff, 1, 0);
    constexpr int32_t kRef = 100;
    TGRAF frame = MakeFrame({{0}, {1024}, {2048}});
    frame.GetEntry(1)->clef = 3;
    frame.CalcEntryStaffLayout(0, 0, kStaff, 1, nullptr, spec, kRef, 0, 2048);
    frame.PrepareEntriesForLayout(spec, nullptr, 1, 0, 2048);
    const struct {
        int32_t space, refLineOffset;
        int16_t font;
    } expected[] = {{1536, kRef - 48, 0}, {2304, kRef - 36, 9}, {2304, kRef - 36, 9}};
    for (int32_t i = 0; i < 3; ++i) {
        const TENTRY& entry = *frame.GetEntry(i);
        EXPECT_EQ(entry.staffSpace, expected[i].space) << i;
        EXPECT_EQ(entry.refLineOffset, expected[i].refLineOffset) << i;
        EXPECT_EQ(entry.font.fontId, expected[i].font) << i;
        EXPECT_EQ(entry.topLineY, kRef * 64) << i;
    }
    // Five lines span four spaces, so the bottom line is 4 * 24 = 96 below the top on the plain
    // staff and 4 * 36 = 144 under the style. The middle line, checked next, is half of that: 48
    // and 72.
    EXPECT_EQ(frame.GetEntry(0)->bottomLineY, (kRef - 96) * 64);
    EXPECT_EQ(frame.GetEntry(1)->bottomLineY, (kRef - 144) * 64);
    // Stems and beams measure from the middle line, halfway down the staff.
    EXPECT_EQ(frame.GetEntry(0)->middleY, kRef - 48);
    EXPECT_EQ(frame.GetEntry(1)->middleY, kRef - 72);
    // The clef base step follows the entry's own clef under the style's reference line.
    EXPECT_EQ(frame.GetEntry(1)->clefBaseStep, StaffSpec(kStaff, 1, 1024).ClefBaseStep(3));
    // Makes sure the check before it can tell the two apart: with equal steps, an entry laid out
    // with the wrong clef or staff would pass as well.
    EXPECT_NE(frame.GetEntry(1)->clefBaseStep, frame.GetEntry(0)->clefBaseStep);
}

}  // namespace frame_layout_prep_test
