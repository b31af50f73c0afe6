// Staff names: which name a staff shows on which output, the placeholder for
// a staff without a name, and the view that shows none.
#include <gtest/gtest.h>

#include <string>

#include "../records/records_fixture.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/util/program_option_flags.h"
#include "support/aligned_text.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_text.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/name_pos.h"
#include "velmar/measuredraw/staff_names.h"
#include "velmar/records/staff_spec.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/records/text_block.h"

namespace staff_names_test {

namespace {

constexpr int16_t kStaff = 2;

// Saves the raw text and then a block around it, and returns the block's number for use as a name
// id.
uint16_t MakeBlock(const char* text)
{
    const uint16_t number = CreateText(text, kTextBlockTextTag);
    return TEXTBLOCK(number, kTextBlockTextTag).Save(0);
}

class StaffNames : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        // The output kind is global and the tests overwrite it, so the value found here is kept
        // for TearDown.
        savedKind = GlobalGState.outputKind;
        ClearPageReports();
    }
    // Output kind, program options and page reports are all shared state. They are put back before
    // the base class takes the document down.
    void TearDown() override
    {
        GlobalGState.outputKind = savedKind;
        ResetProgramOptions();
        ClearPageReports();
        HookedDocumentTest::TearDown();
    }
    uint16_t savedKind = 0;
};

}  // namespace

// With no abbreviated name, the default appears only on screen and only when placeholders are
// allowed; the printer and PostScript get nothing. A real name goes to screen and printer alike. A
// hidden name is still laid out on screen and reported as hidden, but not laid out for the
// printer.
TEST_F(StaffNames, APlaceholderStandsForAMissingNameOnScreenOnly)
{
    const uint16_t fullName = MakeBlock("Violin");
    StaffSpec spec;
    spec.record.fullNameId = fullName;  // no abbreviated name
    struct Case {
        uint16_t output;
        bool placeholders;
        bool abbreviated;
        bool hidden;
        const char* want;  // null: no name
    } const cases[] = {
        {kOutputScreen, true, true, false, "Staff 2"},
        {kOutputPrinter, true, true, false, nullptr},
        {kOutputPostScript, true, true, false, nullptr},
        {kOutputScreen, false, true, false, nullptr},
        {kOutputScreen, true, false, false, "Violin"},
        {kOutputPrinter, true, false, false, "Violin"},
        {kOutputScreen, false, false, true, "Violin"},
        {kOutputPrinter, false, false, true, nullptr},
    };
    for (const Case& c : cases) {
        GlobalGState.outputKind = c.output;
        NAMEPOS position;
        // The two offsets move the name from the given point: 1000 - 72 = 928 across and 500 - 22
        // = 478 down, which the anchor checks below expect.
        position.Init(-72, -22, true, 0, 1, false);
        position.SetHidden(c.hidden);
        ALIGNED_TEXT_BLOCK block;
        // Both start as values that at least some cases must change; modified in particular has to
        // be written as false each time.
        bool hidden = false, modified = true;
        const bool laidOut = PrepareStaffNameBlock(&block, kStaff, 1000, 500, c.abbreviated, spec, &hidden,
                                                   &modified, c.placeholders, &position);
        const std::string label = std::to_string(c.output) + (c.abbreviated ? " abbr" : " full") +
                                  (c.hidden ? " hidden" : "");
        EXPECT_EQ(laidOut, c.want != nullptr) << label;
        EXPECT_EQ(hidden, c.hidden) << label;
        EXPECT_FALSE(modified) << label;
        // The check above does not stop the test, so this guards against comparing with a null
        // text when a name was laid out unexpectedly.
        if (laidOut && c.want) {
            EXPECT_EQ(TextOf(block), c.want) << label;
            EXPECT_EQ(block.anchorX, 1000 - 72) << label;
            EXPECT_EQ(block.anchorY, 500 - 22) << label;
            EXPECT_EQ(block.hAlign, kAnchorRight) << label;
        }
    }
}

TEST_F(StaffNames, ThePlaceholderStaffHasItsOwnPlaceholder)
{
    GlobalGState.outputKind = kOutputScreen;
    NAMEPOS position;
    ALIGNED_TEXT_BLOCK block;
    // The staff number 0x7FFF marks the placeholder staff. It gets a fixed text instead of a name
    // with its number, and no staff record has to be stored for it.
    ASSERT_TRUE(LayoutStaffNameBlock(&block, 0x7FFF, 0, 0, true, 0, nullptr, nullptr, true, position));
    EXPECT_EQ(TextOf(block), "[Placeholder]");
}

TEST_F(StaffNames, DrawingFollowsTheViewAndTheShownFlags)
{
    GlobalGState.outputKind = kOutputScreen;
    // The spec carries no names, so without this option there would be nothing to draw and the
    // cases could not be told apart.
    SetProgramOption(kOptionShowDefaultStaffNames, 1);
    StaffSpec spec;
    // View mode 3 draws no names at all. The score, part 0, looks at 0x0100 in flagsB to hide a
    // name, while a part needs 0x0008 in flagsA to show one, so the same staff can be hidden in
    // one and shown in the other.
    struct Case {
        int32_t viewMode;
        uint16_t part;
        uint16_t flagsA;
        uint16_t flagsB;
        bool drawn;
    } const cases[] = {
        {0, 0, 0, 0, true},
        {3, 0, 0, 0, false},
        {1, 0, 0, 0, true},
        {0, 0, 0, 0x0100, false},      // hidden in the score
        {0, 1, 0x0008, 0x0100, true},  // but shown in the part
        {0, 1, 0, 0, false},           // not shown in parts
    };
    for (const Case& c : cases) {
        // The number of reports is checked for each case, so the ones from the case before must be
        // gone.
        ClearPageReports();
        SetPageReportViewMode(c.viewMode);
        CurrentPartID = c.part;
        spec.record.flagsA = c.flagsA;
        spec.record.flagsB = c.flagsB;
        EXPECT_EQ(DrawStaffName(kStaff, 100, 200, 2, spec, 0, nullptr), c.drawn)
            << "view " << c.viewMode << " part " << c.part;
        EXPECT_EQ(GetStaffNameReports().size(), c.drawn ? 1u : 0u) << "view " << c.viewMode;
        // The current part is global too. It goes back to the score at once, so no part is left
        // selected after the loop.
        CurrentPartID = 0;
    }
}

TEST_F(StaffNames, ALaidOutSystemKeepsTheReportOfEachNameItDrew)
{
    GlobalGState.outputKind = kOutputScreen;
    SetProgramOption(kOptionShowDefaultStaffNames, 1);
    StaffSystemInfo system;
    system.system = 3;
    // Staff 4 comes before staff 2, so a slot's place does not match its staff number and the
    // lookups below have to go by staff.
    for (int16_t staff : {4, 2}) {
        INSTUSED slot;
        slot.inst = staff;
        system.staffList.Add(slot);
        IMTStaffInfo info;
        // Taken before the entry is added, so slots count from 1: staff 4 gets slot 1 and staff 2
        // gets slot 2.
        info.slot = int16_t(system.staffInfos.size() + 1);
        info.inst = slot;
        system.staffInfos.push_back(info);
    }
    system.staffInfos[0].staffSpec.record.flagsB = 0x0100;  // staff 4: name hidden in the score

    EXPECT_FALSE(DrawStaffNameInSystem(system, 4, 0, 0, true, nullptr));
    EXPECT_FALSE(DrawStaffNameInSystem(system, 7, 0, 0, true, nullptr));  // not in the system
    // A successful draw writes its report into the system's own entry for the staff, which is why
    // the entry is read back through GetStaffInfo below.
    ASSERT_TRUE(DrawStaffNameInSystem(system, 2, 100, 900, true, nullptr));
    IMTStaffInfo info;
    ASSERT_TRUE(system.GetStaffInfo(2, &info));
    EXPECT_EQ(info.nameReport.system, 3);
    EXPECT_EQ(info.nameReport.staff, 2);
    EXPECT_FALSE(info.nameReport.HasEmptyBounds());
    // Staff 3 is not in the system, so the lookup fails even though a system numbered 3 exists.
    EXPECT_FALSE(system.GetStaffInfo(3, &info));

    // The same call that drew staff 2 above now fails, so the view mode alone makes the
    // difference.
    SetPageReportViewMode(3);
    EXPECT_FALSE(DrawStaffNameInSystem(system, 2, 100, 900, true, nullptr));
}

}  // namespace staff_names_test
