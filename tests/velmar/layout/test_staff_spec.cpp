// Staff specs: the record defaults and accessors, loading, saving and
// deleting staves, the positions of staff lines and how positions relate to
// them, presets and the drawing of staff lines.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "drawing_document.h"
#include "support/recorded_drawing.h"
#include "velmar/measures/system_slot_refresh.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/text_block.h"

namespace staff_spec_test {

namespace {

// ---- Values without a document ----

TEST(StaffSpecRecord, FreshSpecHasTheRecordDefaults)
{
    // Later tests build on these defaults: five lines with a stored spacing of 24 VVPU put the
    // lines at 0, -24, -48, -72 and -96, and half a space, 12 VVPU, is one step.
    const StaffSpec spec;
    EXPECT_EQ(spec.CountStaffLines(), 5);
    EXPECT_EQ(spec.GetStemMode(), 1);
    EXPECT_EQ(spec.GetHideMode(), 1);
    EXPECT_EQ(spec.GetLineSpacing(), 24);
    // The durations lie on both sides of 2048, 4096 and 8192, where the rest step switches from
    // one stored value to the next, so each of the four stored steps is read at least once.
    for (int32_t duration : {1, 1024, 2047, 2048, 4095, 4096, 8191, 8192, 32768})
        EXPECT_EQ(spec.GetRestPosition(duration), -4) << duration;
    // One word packs two signed steps, a high byte of -3 and a low byte of -5. Without the int8_t
    // casts they would read as 253 and 251.
    EXPECT_EQ(int8_t(spec.record.repeatDotSteps >> 8), -3);
    EXPECT_EQ(int8_t(spec.record.repeatDotSteps & 0xFF), -5);
    EXPECT_EQ(spec.staffId, 0);
    EXPECT_EQ(spec.noteShapeKey.tag, kStaffNoteShapeTag);
    EXPECT_EQ(spec.percussionKey.tag, kStaffPercussionTag);
    EXPECT_EQ(spec.fullNamePosKey.tag, kStaffFullNamePosTag);
    EXPECT_EQ(spec.abbrevNamePosKey.tag, kStaffAbbrevNamePosTag);
    EXPECT_EQ(spec.validRange, MeasRange{});
    EXPECT_EQ(spec.stylesApplied, 0);
}

TEST(StaffSpecRecord, CountingLines)
{
    StaffSpec spec;
    spec.SetCustomLineMask(0);
    EXPECT_EQ(spec.CountStaffLines(), 0);
    // 0x80080 is bit 7 plus bit 19, hence two lines. Bit 27 is one past the mask's 27 positions, 0
    // to 26, and reads as no line.
    spec.SetCustomLineMask(0x80080);
    EXPECT_EQ(spec.CountStaffLines(), 2);
    EXPECT_TRUE(spec.HasCustomLine(7));
    EXPECT_TRUE(spec.HasCustomLine(19));
    EXPECT_FALSE(spec.HasCustomLine(27));
    // The limit of 100 applies when the count is read. The stored number itself is kept, which
    // matters to BottomLinePos.
    spec.SetLineCount(150);
    EXPECT_EQ(spec.CountStaffLines(), 100);
    spec.SetLineCount(3);
    EXPECT_FALSE(spec.IsCustomLines());
    EXPECT_EQ(spec.CountStaffLines(), 3);
    // Setting one custom line on a plain staff switches it to custom lines and starts from an
    // empty mask. The three plain lines are not carried over, so bit 13 is the only one left.
    spec.SetCustomLine(13, true);
    EXPECT_TRUE(spec.IsCustomLines());
    EXPECT_EQ(spec.GetCustomLineMask(), 1u << 13);
}

TEST(StaffSpecRecord, RestStepsByDuration)
{
    StaffSpec spec;
    // Each byte is a signed step: 0xFA is -6 and 0xFB is -5.
    spec.record.restStepsLong = 0xFAFB;  // whole -6, breve -5
    spec.SetHalfRestStep(-2);
    spec.SetQuarterRestStep(-3);
    // The lower bound of each group is inclusive: 8192 and up take the breve step, 4096 to 8191
    // the whole step, 2048 to 4095 the half step, and anything shorter the quarter step.
    const std::pair<int32_t, int16_t> cases[] = {{8192, -5}, {16384, -5}, {4096, -6}, {8191, -6},
                                                 {2048, -2}, {4095, -2}, {2047, -3}, {256, -3}};
    for (const auto& [duration, step] : cases)
        EXPECT_EQ(spec.GetRestPosition(duration), step) << duration;
}

TEST(StaffSpecRecord, LineSpacingSetterAndQuantising)
{
    // The setter rounds up to an even number of VVPU, never below 2, and stores 64ths: 23 becomes
    // 24 and is stored as 24 * 64 = 1536, while 3 becomes 4 and is stored as 256.
    const std::pair<int32_t, int32_t> setter[] = {{24, 1536}, {23, 1536}, {3, 256}, {1, 128}, {0, 128}};
    for (const auto& [vvpu, stored] : setter) {
        StaffSpec spec;
        spec.SetLineSpacingVvpu(vvpu);
        EXPECT_EQ(spec.record.lineSpacing, stored) << vvpu;
    }
    // Here the input is already in 64ths. It is rounded to whole VVPU and then up to even: 1500 /
    // 64 is about 23.4, giving 23 and then 24, and 1600 / 64 is exactly 25, giving 26.
    const std::pair<int32_t, int32_t> quantised[] = {{1500, 24}, {50, 2}, {1600, 26}, {0, 2}, {1536, 24}};
    for (const auto& [spacing, vvpu] : quantised)
        EXPECT_EQ(QuantiseLineSpacing(spacing), vvpu) << spacing;
}

TEST(StaffSpecRecord, StemAndHideModes)
{
    StaffSpec spec;
    // Mode 1 comes last because it is the state without mode bits: the setter has to clear what
    // mode 3 left behind, not just add bits.
    for (int16_t mode : {2, 3, 1}) {
        spec.SetStemMode(mode);
        EXPECT_EQ(spec.GetStemMode(), mode);
    }
    spec.record.flagsC |= 0x0060;
    EXPECT_EQ(spec.GetStemMode(), 1);  // both bits: the default
    // Mode 4 sets both hide bits, so going down from it fails if the setter only ors in the new
    // mode without clearing the old bits first.
    for (int16_t mode : {4, 3, 2, 1}) {
        spec.SetHideMode(mode);
        EXPECT_EQ(spec.GetHideMode(), mode);
    }
    // Mode 3 is set first so that the unknown mode 9 has something to clear. An out-of-range mode
    // falls back to 1 and does not leave the previous mode in place.
    spec.SetHideMode(3);
    spec.SetHideMode(9);
    EXPECT_EQ(spec.GetHideMode(), 1);
}

TEST(StaffSpecRecord, LegacyHideFlag)
{
    StaffSpec spec;
    spec.SetFlagsB(true, 0x0004);
    // The upgrade moves the old flag into hide mode 4 and clears it, returning true because the
    // record changed. StoreLegacyModeFlag goes the other way and sets the flag again from mode 4.
    EXPECT_TRUE(spec.UpgradeLegacyFlags());
    EXPECT_EQ(spec.GetHideMode(), 4);
    EXPECT_EQ(spec.record.flagsB & 0x0004, 0);
    spec.StoreLegacyModeFlag();
    EXPECT_NE(spec.record.flagsB & 0x0004, 0);
    spec.SetFlagsB(false, 0x0004);
    // With the flag clear, applying it takes the staff out of mode 4 and back to mode 1.
    spec.ApplyLegacyModeFlag();
    EXPECT_EQ(spec.GetHideMode(), 1);
    // Mode 2 with the old flag clear is also upgraded, to mode 1, and counts as a change. The call
    // after it finds nothing left to convert and returns false, so repeating an upgrade does no
    // harm.
    spec.SetHideMode(2);
    EXPECT_TRUE(spec.UpgradeLegacyFlags());
    EXPECT_EQ(spec.GetHideMode(), 1);
    EXPECT_FALSE(spec.UpgradeLegacyFlags());
}

TEST(StaffSpecRecord, TranspositionStandardFlag)
{
    // a in bits 0-5, b in bits 6-11, both signed.
    auto word = [](int a, int b) { return uint16_t((uint16_t(a) & 0x3F) | ((uint16_t(b) & 0x3F) << 6)); };
    // A pair counts as standard or not by both numbers together: with a = 3, b may be -2, 5 or 12,
    // which lie 7 apart. For 3 and -2 the packed word is 0x003 | 0xF80 = 0xF83.
    const struct {
        int a, b;
        bool standard;
    } cases[] = {{1, 4, true},  {2, 1, true},   {2, 8, true},   {3, 5, true},  {3, 12, true}, {3, -2, true},
                 {-3, 2, true}, {-2, -1, true}, {-1, 3, true},  {2, 7, false}, {0, 0, false}, {1, -4, false}};
    for (const auto& c : cases) {
        // Bit 0x4000 means not standard. It is set beforehand so that a standard pair has to clear
        // it actively. The twelve bits that hold the pair must come back unchanged.
        const uint16_t result = TranspositionWord::UpdateStandardFlag(uint16_t(word(c.a, c.b) | 0x4000));
        EXPECT_EQ((result & 0x4000) == 0, c.standard) << c.a << "," << c.b;
        EXPECT_EQ(result & 0x0FFF, word(c.a, c.b));
    }
    // Bit 0x2000 overrules the table: 2 and 8 are a standard pair above, but with this bit set the
    // word is still marked as not standard.
    EXPECT_NE(TranspositionWord::UpdateStandardFlag(uint16_t(word(2, 8) | 0x2000)) & 0x4000, 0);
}

TEST(StaffSpecRecord, NotationInfoBitsAndTheDefaultInfo)
{
    StaffSpec spec;
    const StaffAttrMask fresh = spec.GetNotationInfo();
    EXPECT_EQ(fresh.option1, 0);
    EXPECT_EQ(fresh.option2, 0);  // clear in the record default
    for (int32_t n = 3; n <= kStaffAttrOptionCount; ++n)
        EXPECT_EQ(fresh.GetOption(n), 1) << n;

    // The info is spread over four words of the record, so one call has to touch all of them. The
    // default info clears 0x0002 in flagsB and 0x0800 in flagsA, but sets the low three bits of
    // flagsD.
    spec.SetNotationInfo(StaffAttrMask());
    EXPECT_EQ(spec.record.notationWord, 0xF700);
    EXPECT_EQ(spec.record.flagsD & 0x0007, 0x0007);
    EXPECT_EQ(spec.record.flagsB & 0x0002, 0);
    EXPECT_EQ(spec.record.flagsA & 0x0800, 0);

    StaffAttrMask info;
    info.kind = 3;
    info.layer = 2;
    info.option12 = 0;
    info.option13 = 0;
    info.option9 = 0;
    spec.SetNotationInfo(info);
    EXPECT_NE(spec.record.flagsB & 0x0002, 0);
    EXPECT_NE(spec.record.flagsA & 0x0800, 0);
    EXPECT_EQ(spec.record.flagsD & 0x0001, 0);
    // Reading back must undo the split exactly. A field that is written to one word and read from
    // another would show up here.
    EXPECT_TRUE(NotationInfoEqual(spec.GetNotationInfo(), info));

    // Options 12 and 13 do not count for the notation word.
    StaffSpec other = spec;
    other.SetNotationOption12(true);
    EXPECT_TRUE(spec.NotationWordEqual(other));
    other.SetFlagsA(false, 0);
    // The comparison looks beyond notationWord itself: flipping a single bit of flagsD is enough
    // to make two staves differ.
    other.record.flagsD ^= 0x0004;
    EXPECT_FALSE(spec.NotationWordEqual(other));
}

TEST(StaffSpecRecord, NotationStyleFlags)
{
    StaffSpec spec;
    // Each style other than 1 has one bit of its own, and style 1 has none. The same spec runs
    // through all cases, so every call must also clear the bit of the style before it. The mask
    // 0x2280 is the three bits together.
    const std::pair<int16_t, uint16_t> cases[] = {{2, 0x2000}, {3, 0x0080}, {4, 0x0200}, {1, 0}};
    for (const auto& [style, bit] : cases) {
        spec.SetNotationStyleFlags(style);
        EXPECT_EQ(spec.record.flagsA & 0x2280, bit) << style;
        EXPECT_EQ(spec.GetNotationStyle(), style);
    }
}

TEST(StaffSpecRecord, ReferenceLineOffsetIsInWholeSpaces)
{
    StaffSpec spec;
    // Four steps below the top line: two spaces of 24 VVPU.
    EXPECT_EQ(spec.OffsetByRefLine(100), 52);
    // A step is half a space, 12 VVPU at a spacing of 24, so an odd step lands between two lines:
    // 0 - 3 * 12 = -36.
    spec.record.refLineStep = -3;
    EXPECT_EQ(spec.OffsetByRefLine(0), -36);
}

TEST(StaffSpecRecord, ClefOutsideTheDefinitionsReadsAsTheFirstClef)
{
    StaffSpec spec;
    // Besides negative and huge numbers, the loop tries kClefDefinitionCount itself, the first
    // index past the end, which a check with the wrong comparison would let through.
    const int16_t first = spec.ClefBaseStep(0);
    for (int16_t clef : {int16_t(kClefDefinitionCount), int16_t(200), int16_t(-1), int16_t(0x7FFF)})
        EXPECT_EQ(spec.ClefBaseStep(clef), first) << clef;
    // In the percussion style even index 300 gives an answer of its own, 6, rather than a lookup
    // past the definitions.
    spec.SetNotationStyleFlags(kPercussionStyle);
    EXPECT_EQ(spec.ClefBaseStep(300), -4 + 10);
}

TEST(StaffSpecRecord, AbsurdStoredValuesStayWithinTheirTables)
{
    StaffSpec spec;
    // The reading is capped at 32766, the largest even value that fits in 16 signed bits, so
    // spacing stays even at the limit too.
    spec.record.lineSpacing = 0x7FFFFFFF;
    EXPECT_EQ(spec.GetLineSpacing(), 32766);
    spec.SetLineCount(32767);
    EXPECT_EQ(spec.CountStaffLines(), 100);
    EXPECT_EQ(spec.LinePos64(99), -99 * 32766 * 64);
    // The bottom line goes by the stored count of 32767, not the capped 100: 32766 spaces of 32766
    // each, or 1073610756, which still fits in 32 bits.
    EXPECT_EQ(spec.BottomLinePos(0), -32766 * 32766);
    // A negative count acts as no lines at all: the line lookup answers 0 and a position near the
    // top line is not pushed away.
    spec.SetLineCount(-7);
    EXPECT_EQ(spec.LinePos64(0), 0);
    EXPECT_EQ(spec.AvoidStaffLine(-10, 1, false, 4), -10);
    spec.record.lineWordLow = 0xFFFF;  // custom, every mask bit
    spec.record.lineWordHigh = -1;
    EXPECT_EQ(spec.CountStaffLines(), 27);
    // Valid line indexes here are 0 to 26. Position 16 is also out of range, because positions
    // count from mask bit 11 and 11 + 16 = 27.
    EXPECT_EQ(spec.LinePos64(27), 0);
    EXPECT_FALSE(spec.HasLineAt(16));
    // The spacing is still 32766 here, so -12 is practically on the line at 0. At a spacing of 24
    // the same position is the middle of a space.
    EXPECT_EQ(spec.ClassifyPosition(-12), 0);
}

// ---- Line geometry ----

TEST(StaffLineGeometry, StandardFiveLineStaff)
{
    const StaffSpec spec;
    const int32_t expected[] = {0, -24, -48, -72, -96};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(spec.LinePosVvpu(i), expected[i]);
        EXPECT_EQ(spec.LinePos64(i), expected[i] * 64);
    }
    // An index outside the staff answers 0, the same value as the top line, so a caller that needs
    // to tell them apart must check the index first.
    EXPECT_EQ(spec.LinePos64(5), 0);
    EXPECT_EQ(spec.LinePos64(-1), 0);
    EXPECT_EQ(spec.TopLinePos(300), 300);
    EXPECT_EQ(spec.BottomLinePos(300), 204);
    EXPECT_EQ(spec.StaffHeight(100), 96);
    EXPECT_EQ(spec.StaffHeight(50), 48);
    // The percentage scales the staff, not the position given: 10 * 64 = 640 stays as it is, and
    // only the height of 96 shrinks to 48.
    EXPECT_EQ(spec.TopLinePosVvpu64(10, 50), 640);
    EXPECT_EQ(spec.BottomLinePosVvpu64(10, 50), 640 - 48 * 64);
}

TEST(StaffLineGeometry, NoLinesMeasureLikeFive)
{
    StaffSpec spec;
    // A staff without lines still needs a height for whatever is placed against it, so it is
    // measured as if it had five: 4 * 24 = 96. An empty custom mask follows the same rule.
    spec.SetLineCount(0);
    EXPECT_EQ(spec.BottomLinePos(0), -96);
    EXPECT_TRUE(spec.HasLineAt(4));
    EXPECT_FALSE(spec.HasLineAt(5));
    spec.SetCustomLineMask(0);
    EXPECT_EQ(spec.TopLinePos(0), 0);
    EXPECT_EQ(spec.BottomLinePos(0), -96);
}

TEST(StaffLineGeometry, SingleCustomLineTwoSpacesBelowTheReference)
{
    StaffSpec spec;
    // Mask bit 11 is the reference position, so bit 13 lies two spaces lower: 500 - 2 * 24 = 452.
    // With a single line, top and bottom coincide.
    spec.SetCustomLineMask(1u << 13);
    EXPECT_EQ(spec.TopLinePos(500), 452);
    EXPECT_EQ(spec.BottomLinePos(500), 452);
    EXPECT_EQ(spec.TopLinePosVvpu64(500, 100), 452 * 64);
    EXPECT_EQ(spec.BottomLinePosVvpu64(500, 100), 452 * 64);
    // LinePosVvpu counts the lines that exist, so index 0 is the only line, at -48. HasLineAt
    // counts positions from the reference, where the same line is number 2 and position 0 is
    // empty.
    EXPECT_EQ(spec.LinePosVvpu(0), -48);
    EXPECT_TRUE(spec.HasLineAt(2));
    EXPECT_FALSE(spec.HasLineAt(0));
    // These two are just outside the mask at either end: 11 + 16 = 27 and 11 - 12 = -1. They must
    // be refused before any shift, since shifting by a negative amount is undefined in C++.
    EXPECT_FALSE(spec.HasLineAt(16));
    EXPECT_FALSE(spec.HasLineAt(-12));
}

TEST(StaffLineGeometry, BarlinePositions)
{
    StaffSpec spec;
    spec.SetTopBarlineOffset(12);
    spec.SetBottomBarlineOffset(-6);
    EXPECT_EQ(spec.TopBarlinePos(0, 100), 12 * 64);
    EXPECT_EQ(spec.BottomBarlinePos(0, 100), (-96 - 6) * 64);
    // The barline offset shrinks with the staff: at 50 percent the height is 48 and the offset -3,
    // where full size gives 96 and -6.
    EXPECT_EQ(spec.BottomBarlinePos(0, 50), (-48 - 3) * 64);
}

TEST(StaffLineGeometry, ClassifyingPositions)
{
    const StaffSpec spec;
    // The kinds are 0 on a line, 1 a ledger position, 2 a space inside the staff and 3 a space
    // outside. Positions go to the nearest step of 12 VVPU: -5 still counts as the line at 0,
    // while -6, exactly halfway, goes to the space.
    const std::pair<int32_t, int32_t> cases[] = {{-12, 2}, {-120, 1}, {12, 3}, {0, 0}, {-96, 0}, {-48, 0},
                                                 {24, 1},  {-108, 3}, {-5, 0}, {-6, 2}, {-84, 2}};
    for (const auto& [v, kind] : cases)
        EXPECT_EQ(spec.ClassifyPosition(v), kind) << v;
    EXPECT_TRUE(spec.IsLedgerPosition(-120));
    EXPECT_FALSE(spec.IsLedgerPosition(-24));
    EXPECT_TRUE(spec.IsSpaceInsideStaff(-36));
    EXPECT_TRUE(spec.IsSpaceOutsideStaff(36));

    // On a custom staff a line position without a line is a ledger position.
    StaffSpec custom;
    custom.SetCustomLineMask((1u << 11) | (1u << 15));  // lines at 0 and -96
    EXPECT_EQ(custom.ClassifyPosition(0), 0);
    // The middle of the staff has no line here, so -48 is a ledger position although it lies
    // between the outer lines. Spaces between them still count as inside.
    EXPECT_EQ(custom.ClassifyPosition(-48), 1);
    EXPECT_EQ(custom.ClassifyPosition(-36), 2);
}

TEST(StaffLineGeometry, AvoidingStaffLines)
{
    const StaffSpec spec;
    // Without centring, a position too near a line moves until it is the tolerance away: -23 goes
    // up to -24 + 4 = -20 or down to -28, but with a tolerance of 1 it is already clear and stays.
    // With centring it goes to the middle of a space in the given direction, so -26 becomes -12 or
    // -36, and a position already in the middle stays.
    const struct {
        int32_t v, direction;
        bool centre;
        int32_t tolerance, expected;
    } cases[] = {
        {-23, 1, false, 4, -20},  {-23, 1, false, 1, -23}, {-23, -1, false, 4, -28}, {-1, 1, false, 4, 4},
        {-95, -1, false, 4, -100}, {40, 1, false, 4, 40},   {-26, 1, true, 0, -12},   {-26, -1, true, 0, -36},
        {-22, 1, true, 0, -12},   {-22, -1, true, 0, -36}, {-12, 1, true, 0, -12},   {-36, -1, true, 0, -36},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spec.AvoidStaffLine(c.v, c.direction, c.centre, c.tolerance), c.expected)
            << c.v << " " << c.direction << " " << c.centre << " " << c.tolerance;
}

TEST(StaffLineGeometry, SnappingTakesTheNearestLineWithinTheTolerance)
{
    const StaffSpec spec;  // lines at 0, -24, -48, -72, -96
    // The tolerance is inclusive: -12 is exactly 12 from both 0 and -24 and still snaps. Direction
    // only settles such a tie, downwards for -1 and upwards for 1 and 0. With a tolerance of 8,
    // -10 is too far from either line and stays.
    const struct {
        int32_t v, direction, tolerance, expected;
    } cases[] = {
        {-20, 1, 8, -24}, {5, -1, 8, 0},     {-10, 1, 8, -10}, {-12, 1, 12, 0},
        {-12, -1, 12, -24}, {-12, 0, 12, 0}, {30, 1, 8, 30},   {-100, -1, 8, -96},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spec.SnapToNearestLine(c.v, c.direction, 0, c.tolerance), c.expected)
            << c.v << " " << c.direction << " " << c.tolerance;

    StaffSpec bare;
    // The five lines assumed for measuring an empty staff do not apply to snapping, which needs
    // real lines.
    bare.SetLinePreset(2);
    EXPECT_EQ(bare.SnapToNearestLine(-20, 1, 0, 8), -20) << "a staff without lines leaves the position";
}

TEST(StaffLineGeometry, LinePresetsReadBack)
{
    for (int32_t preset : {1, 2, 3, 0}) {
        StaffSpec spec;
        // The start shape always differs from the preset under test: 1 starts from 2, 2 from 3,
        // and 3 and 0 from 1. A preset that leaves one of its fields unset would then read back
        // wrongly.
        spec.SetLinePreset(1 + (preset % 3));  // start from another shape
        spec.SetLinePreset(preset);
        EXPECT_EQ(spec.GetLinePreset(), preset) << preset;
    }
    StaffSpec one;
    one.SetLinePreset(1);
    EXPECT_EQ(uint32_t(one.record.lineWordLow) | (uint32_t(uint16_t(one.record.lineWordHigh)) << 16), 0x00040001u);
    EXPECT_EQ(one.GetRestPosition(8192), -5);
    EXPECT_EQ(one.GetRestPosition(4096), -6);
    // The offsets carry the barline 48 VVPU beyond the single line each way, 96 in total, the same
    // height as on five lines.
    EXPECT_EQ(one.GetTopBarlineOffset(), 48);
    EXPECT_EQ(one.GetBottomBarlineOffset(), -48);
    // A preset is recognised by more than its lines: hiding one repeat dot is enough for the
    // answer 4, which means that no preset matches. Four plain lines get the same answer.
    one.SetFlagsA(true, 0x0040);  // upper repeat dot hidden
    EXPECT_EQ(one.GetLinePreset(), 4);
    StaffSpec four;
    four.SetLineCount(4);
    EXPECT_EQ(four.GetLinePreset(), 4);
}

// ---- Documents ----

class StaffSpecDocument : public DrawingDocument {
protected:
    void TearDown() override
    {
        // The refresher is not part of the fixture and would stay installed after the test, so it
        // is taken out before the document is torn down.
        SetSystemSlotRefresher(nullptr);
        DrawingDocument::TearDown();
    }
    // This writes the record directly, not through SaveStaff, so a test can set up a staff without
    // the comparison and slot refreshes that SaveStaff brings. A failed ASSERT here leaves only
    // this helper, and the test goes on.
    static void StoreStaff(int16_t staff, const StaffSpec& spec) { ASSERT_TRUE(spec.record.Save(staff)); }
    static std::vector<std::pair<int16_t, int16_t>>& Refreshed()
    {
        // The refresher is a plain function without any object, so its results are kept in a
        // static. They last from test to test, and each user must clear them first.
        static std::vector<std::pair<int16_t, int16_t>> refreshed;
        return refreshed;
    }
    static void RecordRefresh(int16_t /*system*/, bool /*flag*/, int16_t firstSlot, int16_t /*lastSlot*/)
    {
        // The part is read during the callback, which shows that SaveStaff had really switched to
        // that part when it asked for the refresh.
        Refreshed().emplace_back(GetCurrentRecordPartID(), firstSlot);
    }
    // The score and parts 1 and 2, each with a system and staff 3 in slot 2.
    static void ScoreAndTwoParts()
    {
        const OTHERBLOCK definition{};
        for (int16_t part : {1, 2})
            ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, uint16_t(part), 0, &definition));
        for (int16_t part : {0, 1, 2}) {
            // Records are saved into whichever part is current, so the slots and the system are
            // stored once for each. The score is made current again at the end, or the test would
            // go on working in part 2.
            CurrentPartID = part;
            StoreSlot(0, 1, 0);
            StoreSlot(0, 3, -200);
            StaffSystemSpec system;
            system.mestart = 1;
            system.mend = 2;
            SaveOtherArrayData(kStaffSystemSpecTag, 1, 0, &system, kStaffSystemSpecBytes, true);
        }
        CurrentPartID = 0;
    }
};

TEST_F(StaffSpecDocument, LoadingAStaffNamesItsKeys)
{
    StaffSpec stored;
    stored.SetLineCount(1);
    stored.record.clefWord = 3;
    StoreStaff(4, stored);
    const StaffSpec loaded(int16_t(4));
    EXPECT_EQ(loaded.CountStaffLines(), 1);
    EXPECT_EQ(loaded.staffId, 4);
    EXPECT_EQ(loaded.noteShapeKey.id, 4);
    EXPECT_EQ(loaded.percussionKey.id, 4);
    EXPECT_EQ(loaded.fullNamePosKey.id, 4);
    EXPECT_EQ(loaded.abbrevNamePosKey.id, 4);
    EXPECT_TRUE(StaffExists(4));

    // A missing staff leaves the kind-0 defaults and the rest alone.
    StaffSpec missing = loaded;
    EXPECT_FALSE(missing.LoadStaff(9));
    EXPECT_EQ(missing.CountStaffLines(), 5);
    // After a failed load the record holds defaults, but staffId still names staff 4, so only the
    // return value tells the caller that staff 9 was not found.
    EXPECT_EQ(missing.staffId, 4);
    EXPECT_FALSE(StaffExists(9));
}

TEST_F(StaffSpecDocument, AStaffRecordLoadsAsTheArrayReadOfItsIncidencesGivesIt)
{
    // Records of every length around the seven incidences it takes, in the
    // score and in a part: the load takes one only when all seven are there,
    // byte for byte as the array read answers them, and otherwise leaves the
    // kind-0 defaults over what it held.
    constexpr int32_t kBytes = int32_t(sizeof(StaffRecord));
    const OTHERBLOCK definition{};
    ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, 1, 0, &definition));
    // The slack is for the longest record: 96 bytes read from an offset of up to 4, while the
    // record itself takes 84. As 37 is odd, no byte value recurs within 256 bytes, so data shifted
    // by even one byte is noticed.
    uint8_t pattern[kBytes + 24];
    for (size_t i = 0; i < sizeof pattern; ++i)
        pattern[i] = uint8_t(37 * i + 11);
    // At 12 bytes an incidence these are 1, 6, 7 and 8 incidences: far too short, one short, exact
    // and one too many.
    const int32_t lengths[] = {12, 72, 84, 96};
    for (int16_t part : {0, 1}) {
        CurrentPartID = uint16_t(part);
        for (int16_t i = 0; i < 4; ++i)
            SaveOtherArrayData(kStaffRecordTag, uint16_t(part * 10 + i + 1), 0, pattern + part + i, lengths[i], true);
    }
    for (int16_t part : {0, 1}) {
        CurrentPartID = uint16_t(part);
        for (int16_t staff = -1; staff <= 16; ++staff) {
            StaffRecord held;
            // Two fields hold values of their own before the load. As expected starts as a copy,
            // the comparison covers both the fields that the defaults replace and any that they
            // leave alone.
            held.flagsA = 0x1234;
            held.lineSpacing = 31;
            StaffRecord expected = held;
            StaffRecord stored;
            // The expected answer is read in the same part as the load, so the test holds whatever
            // rule decides which records a part sees.
            const bool whole = staff > 0 && LoadOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &stored, kBytes,
                                                               nullptr) == kBytes;
            if (whole)
                expected = stored;
            else
                expected.SetDefaultsForSlotKind(0);
            EXPECT_EQ(held.Load(staff), whole) << part << " " << staff;
            EXPECT_EQ(std::memcmp(&held, &expected, sizeof held), 0) << part << " " << staff;
        }
    }
    CurrentPartID = 0;
    StaffRecord full;
    // Staff 3 is the record of exactly 84 bytes, stored from pattern offset 2. Staff 2 has only
    // six incidences and is refused.
    ASSERT_TRUE(full.Load(3));
    EXPECT_EQ(std::memcmp(&full, pattern + 2, sizeof full), 0);
    EXPECT_FALSE(StaffRecord().Load(2));
}

TEST_F(StaffSpecDocument, StaffIdsWalkTheStoredStaves)
{
    for (int16_t staff : {2, 5, 7})
        StoreStaff(staff, StaffSpec());
    // The walk starts at 0 and moves the variable on to the next stored id, so every call depends
    // on the value the one before it left.
    int16_t staff = 0;
    std::vector<int16_t> forward;
    while (NextStaffId(&staff))
        forward.push_back(staff);
    EXPECT_EQ(forward, (std::vector<int16_t>{2, 5, 7}));
    staff = 7;
    ASSERT_TRUE(PreviousStaffId(&staff));
    EXPECT_EQ(staff, 5);
    // With 0 as first argument the search goes up from the given id: 3 is free after 2. With 1 it
    // comes down from 32000, and once that id is taken the answer is 31999.
    EXPECT_EQ(NewStaffId(0, 2), 3);
    EXPECT_EQ(NewStaffId(1, 0), 32000);
    StoreStaff(32000, StaffSpec());
    EXPECT_EQ(NewStaffId(1, 0), 31999);
}

TEST_F(StaffSpecDocument, DeletingAStaffTakesItsNames)
{
    StaffSpec spec;
    ASSERT_TRUE(spec.InitNewStaff(6, nullptr, nullptr, nullptr, "Flute", ""));
    // This copy is read before the deletion because it is then the only place that still has the
    // name's id, needed to check that the text block went too. An empty name gets no block, only
    // id 0.
    const StaffSpec stored(int16_t(6));
    ASSERT_NE(stored.record.fullNameId, 0);
    EXPECT_EQ(stored.record.abbrevNameId, 0);
    EXPECT_EQ(GetTextBlockPlainText(stored.record.fullNameId), "Flute");
    EXPECT_TRUE(DeleteStaff(6));
    EXPECT_FALSE(StaffExists(6));
    EXPECT_FALSE(TextBlockExists(stored.record.fullNameId));
}

TEST_F(StaffSpecDocument, ThePlaceholderStaffCannotBeDeleted)
{
    ASSERT_TRUE(InitPlaceholderStaff());
    EXPECT_FALSE(DeleteStaffRecord(kPlaceholderStaffId));
    EXPECT_FALSE(DeleteStaff(kPlaceholderStaffId));
    const StaffSpec placeholder(kPlaceholderStaffId);
    EXPECT_EQ(placeholder.GetLinePreset(), 1);
    EXPECT_EQ(placeholder.GetStemMode(), 2);
    EXPECT_EQ(placeholder.record.flagsB, 0x0669);
}

TEST_F(StaffSpecDocument, NewStaffStoresItsClefsAndTransposition)
{
    const int16_t clef = 3;
    const int16_t transpositionClef = 1;
    const int16_t transposition = int16_t(0x8042);
    ASSERT_TRUE(CreateStaffWithAttributes(8, &clef, &transpositionClef, &transposition, nullptr, nullptr));
    const StaffSpec stored(int16_t(8));
    // The clef is in the low byte and the transposition clef in the high byte: 1 and 3 give
    // 0x0103.
    EXPECT_EQ(stored.record.clefWord, 0x0103);
    EXPECT_EQ(stored.GetTransposition(), int16_t(0x8042));
}

TEST_F(StaffSpecDocument, HidingChangesRefreshTheSlotWhereTheyShow)
{
    ScoreAndTwoParts();
    SetSystemSlotRefresher(&RecordRefresh);
    // A slot is refreshed where a hidden staff shows again. Mode 3 hides in the score and the
    // parts, so 3 to 1 refreshes all three and 3 to 2 only the parts. Mode 2 hides in the score
    // alone. Hiding refreshes nothing, nor does leaving mode 4.
    const struct {
        int16_t from, to;
        std::vector<std::pair<int16_t, int16_t>> refreshed;
    } cases[] = {
        {3, 1, {{0, 2}, {1, 2}, {2, 2}}},
        {1, 3, {}},
        {2, 1, {{0, 2}}},
        {3, 2, {{1, 2}, {2, 2}}},
        {2, 3, {}},
        {4, 1, {}},
    };
    for (const auto& c : cases) {
        StaffSpec spec;
        spec.SetHideMode(c.from);
        StoreStaff(3, spec);
        // Storing the starting state must not count, so the list is emptied just before the save
        // under test.
        Refreshed().clear();
        spec.SetHideMode(c.to);
        EXPECT_TRUE(spec.SaveStaff(3));
        EXPECT_EQ(Refreshed(), c.refreshed) << c.from << " to " << c.to;
        // SaveStaff visits the parts one after another and has to return to the one it started
        // from.
        EXPECT_EQ(GetCurrentRecordPartID(), 0);
        EXPECT_EQ(StaffSpec(int16_t(3)).GetHideMode(), c.to);
    }
}

TEST_F(StaffSpecDocument, NonStaffSlotsTakeTheirOwnDefaults)
{
    INSTUSED slot;
    slot.inst = 5;
    slot.slotKind = kInstSlotNonStaff;
    const StaffSpec nonStaff(slot);
    EXPECT_TRUE(nonStaff.IsNonStaffSlot());
    EXPECT_EQ(nonStaff.CountStaffLines(), 2);
    // Bits 7 and 19 lie four spaces above and eight below the reference at bit 11, so the two
    // lines frame the slot at 96 and -192.
    EXPECT_EQ(nonStaff.GetCustomLineMask(), 0x80080u);
    EXPECT_EQ(StaffSpec::ForSlotKind(0).CountStaffLines(), 5);
    EXPECT_FALSE(StaffSpec::ForSlotKind(0).IsNonStaffSlot());
}

// ---- Drawing ----

TEST_F(StaffSpecDocument, StaffLinesAtHalfSizeAreHalfAsFarApartAndHalfAsThick)
{
    const int16_t keptWidth = DocStaffLineWidth;
    DocStaffLineWidth = 200;
    const StaffSpec spec;
    spec.DrawStaffLines(100, 1000, 400, 50);
    // The document's width is put back before the first ASSERT, which could otherwise leave the
    // test early with the changed width still set.
    DocStaffLineWidth = keptWidth;
    const std::vector<PageDrawing> lines = OfKind(PageDrawing::kLine);
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i) {
        // The line spacing follows the size, 24 * 50 / 100 = 12, but the length does not: 400 VVPU
        // run from 100 to 500.
        EXPECT_EQ(lines[i].y1, 1000 - 12 * int32_t(i));
        EXPECT_EQ(lines[i].y2, lines[i].y1);
        EXPECT_EQ(lines[i].x1, 100);
        EXPECT_EQ(lines[i].x2, 500);
        EXPECT_FLOAT_EQ(lines[i].pen.width, 100.0f / 64.0f);  // 200/64 VVPU at half size
    }
}

TEST_F(StaffSpecDocument, AStaffWithoutLinesDrawsNothing)
{
    StaffSpec spec;
    spec.SetLinePreset(2);
    spec.DrawStaffLines(0, 0, 100, 100);
    EXPECT_TRUE(OfKind(PageDrawing::kLine).empty());
    // DrawStaffSegment is given no staff and draws the standard five lines. DrawStaffLines draws
    // only lines that exist, although an empty staff measures like five.
    DrawStaffSegment(500, 0, 100);
    const std::vector<PageDrawing> lines = OfKind(PageDrawing::kLine);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4].y1, 500 - 96);
}

TEST_F(StaffSpecDocument, StaffLinesRecordedIntoADisplayListAreDrawnAgainWhenItIsReplayed)
{
    // A staff 600 VVPU long with its top line 60 VVPU below the page origin:
    // rows 20 to 52 of a surface at 3 VVPU a pixel.
    RecordedDrawing recorded;
    {
        // The first surface ends with this block, so the later playback can only get its lines
        // from the recorded list.
        ScreenSurface drawn(240, 80, 0);
        ASSERT_TRUE(drawn.BeginOutput(0, 0));
        StaffSpec().DrawStaffLines(30, -60, 600, 100);
        drawn.EndOutput();
    }
    recorded.list.StopRecording();
    const std::vector<const DLDATA_LINE*> lines = recorded.Lines();
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FLOAT_EQ(lines[i]->y1, -60.0f - 24.0f * float(i));
        EXPECT_FLOAT_EQ(lines[i]->x1, 30.0f);
        EXPECT_FLOAT_EQ(lines[i]->x2, 630.0f);
    }

    ScreenSurface replayed(240, 80, 0);
    ASSERT_TRUE(replayed.BeginOutput(0, 0));
    ASSERT_TRUE(recorded.list.PlayDisplayList(100.0f, kPlayAll, false, 0, false));
    replayed.EndOutput();
    // Runs of rows dark across most of the staff's 200 pixels: the lines.
    std::vector<int> lineRows;
    bool previousDark = false;
    for (int y = 0; y < replayed.height; ++y) {
        int dark = 0;
        for (int x = 0; x < replayed.width; ++x)
            dark += (replayed.Pixel(x, y) & 0xFF) < 128 ? 1 : 0;
        // The limit is a little under the full 200 pixels so that softened line ends do not hide a
        // line.
        if (dark >= 190 && !previousDark)
            lineRows.push_back(y);
        previousDark = dark >= 190;
    }
    EXPECT_EQ(lineRows, (std::vector<int>{20, 28, 36, 44, 52}));
}

}  // namespace

}  // namespace staff_spec_test
