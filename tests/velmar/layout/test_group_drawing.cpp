// Staff group drawing: which staves of a group a system shows, when the
// bracket is drawn, where the name goes and which name it is.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "../records/records_fixture.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_trackers.h"
#include "velmar/util/program_option_flags.h"
#include "support/aligned_text.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/group_drawer.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/records/text_block.h"

namespace group_drawing_test {

namespace {

constexpr int16_t kSystem = 2;
constexpr int16_t kGroup = 1;
constexpr int32_t kLeft = 500;

// The staff trackers of system kSystem: slot -> hidden. Staff tops lie 1000
// VVPU apart from 10000 down, each staff 96 VVPU high (1/64 VVPU in the
// trackers).
std::map<int16_t, bool>& Slots()
{
    // The lookup is installed as a plain function and cannot carry data of its own, so it shares
    // the slots with the tests through this static map. SetUp refills it for each test.
    static std::map<int16_t, bool> slots;
    return slots;
}

bool LookUp(int16_t system, int16_t slot, IMTRACKER* out)
{
    // A slot missing from the map and any system other than kSystem fail without touching the
    // output. This is how the tests model a system that has no trackers.
    const auto found = Slots().find(slot);
    if (system != kSystem || found == Slots().end())
        return false;
    *out = IMTRACKER();
    // Higher slots lie lower on the page: slot 2 has its top at 8000 and its bottom at 7904.
    out->topLineY = 10000 - 1000 * slot;
    out->bottomLineY = out->topLineY - 96;
    out->hidden = found->second;
    return true;
}

// Fixture for groups over three staves in slots 1 to 3. It replaces global state (slot lookup,
// page reports, options, graphics state), so TearDown has to put all of that back before the base
// class closes the document.
class GroupDrawing : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        HookedDocumentTest::SetUp();
        saved = GlobalGState;
        for (int16_t staff : {1, 2, 3}) {
            INSTUSED slot;
            slot.inst = staff;
            // A staff list slot is stored as two consecutive records, so its bytes are split into
            // halves and created in order. The IULIST(0) that the tests pass to Load reads them
            // from there.
            OTHERBLOCK halves[2];
            std::memcpy(static_cast<void*>(halves), &slot, sizeof halves);
            CreateOtherRecord(kInstUsedTag, 0, &halves[0]);
            CreateOtherRecord(kInstUsedTag, 0, &halves[1]);
        }
        Slots() = {{1, false}, {2, false}, {3, false}};
        SetSlotTrackerLookup(&LookUp);
        ClearPageReports();
    }
    void TearDown() override
    {
        SetSlotTrackerLookup(nullptr);
        ClearPageReports();
        ResetProgramOptions();
        ResetBracketAndNameOptions();
        GlobalGState = saved;
        HookedDocumentTest::TearDown();
    }

    // The group spans staves 1 to 3. A bracket id of 0 stands for no bracket.
    static GroupSpec Group(int16_t bracket, uint16_t bracketFlags = 0)
    {
        GroupSpec group;
        group.startInst = 1;
        group.endInst = 3;
        group.bracID = bracket;
        group.bracFlag = bracketFlags;
        return group;
    }

    GState saved;
};

}  // namespace

TEST(GroupNamePositions, TheDefaultPositionSits72LeftOfTheLeftXMidwayBetweenTheStaves)
{
    ResetBracketAndNameOptions();
    GroupSpec group;
    struct Case {
        bool abbreviated;
        bool own;
        int32_t x;
        int32_t y;
        int32_t justify;
        int32_t align;
        // The y inputs are in 1/64 units and the result is not: halfway between 1000 and 600 is
        // 800. By default x is 500 - 72 = 428. Offsets of the group's own replace the 72 and add
        // to the middle, giving 500 + 10 = 510 and 800 - 20 = 780 for the full name.
        bool option;
    } const cases[] = {
        {false, false, 428, 800, 1, 1, true},
        {true, false, 428, 800, 1, 1, true},
        {false, true, 510, 780, 2, 3, false},
        {true, true, 490, 830, 4, 2, true},
    };
    for (const Case& c : cases) {
        group = GroupSpec();
        if (c.own) {
            // The full and the abbreviated name get different offsets, justification and
            // alignment, so reading the fields of the wrong name shows up in the results.
            group.fullNameXadj = 10;
            group.fullNameYadj = -20;
            group.SetNameWordBits0to2(2);
            group.SetFlagField0(3);
            group.SetNameWordBit13(true);
            group.abrvNameXadj = -10;
            group.abrvNameYadj = 30;
            group.SetNameWordBits3to5(4);
            group.SetFlagField2(2);
            group.SetFlagBit14(true);
            group.SetNameWordBit14(true);
        }
        // The extra 1 makes the sum of the two y values odd; the middle must still come out as
        // 800.
        const GroupNamePosition pos = ComputeGroupNamePosition(group, 500, 1000 * 64, 600 * 64 + 1, c.abbreviated);
        const std::string label = std::string(c.abbreviated ? "abbr" : "full") + (c.own ? " own" : " default");
        EXPECT_EQ(pos.x, c.x) << label;
        EXPECT_EQ(pos.y, c.y) << label;
        EXPECT_EQ(pos.justification, c.justify) << label;
        EXPECT_EQ(pos.alignment, c.align) << label;
        EXPECT_EQ(pos.option, c.option) << label;
    }
}

TEST_F(GroupDrawing, ShownStavesDecideLoadAndBracket)
{
    struct Case {
        bool hidden1, hidden2, hidden3;
        int16_t bracket;
        uint16_t bracketFlags;
        bool loads;
        bool bracketDrawn;
    } const cases[] = {
        {false, false, false, 3, 0, true, true},
        {true, true, true, 3, 0, false, false},  // every staff hidden: not drawn
        {true, false, true, 3, 0, true, false},  // one shown staff
        {true, false, true, 3, 1, true, true},   // ... and bracFlag bit 0
        {false, true, true, 2, 0, true, false},
        {true, false, false, 2, 0, true, true},
        {false, false, false, 0, 1, true, false},  // no bracket
    };
    for (const Case& c : cases) {
        Slots() = {{1, c.hidden1}, {2, c.hidden2}, {3, c.hidden3}};
        // Load takes the group from the document by its id, so the spec must be saved before each
        // Load.
        ASSERT_TRUE(Group(c.bracket, c.bracketFlags).Save(kGroup, 0));
        // Clears what the case before reported, so the count below is 0 or 1 for this case alone.
        ClearPageReports();
        GroupDrawer drawer;
        const std::string label = std::to_string(c.hidden1) + std::to_string(c.hidden2) +
                                  std::to_string(c.hidden3) + " bracket " + std::to_string(c.bracket);
        ASSERT_EQ(drawer.Load(IULIST(0), kSystem, kGroup, 0, kLeft, nullptr), c.loads) << label;
        if (!c.loads)
            continue;
        EXPECT_EQ(drawer.HasBracket(), c.bracketDrawn) << label;
        // A null target is accepted. The drawer still reports the bracket it would draw, and the
        // answer tells whether there was one.
        EXPECT_EQ(drawer.DrawBracket(nullptr), c.bracketDrawn) << label;
        EXPECT_EQ(GetTrackerAuxList().groupBrackets.size(), c.bracketDrawn ? 1u : 0u) << label;
    }
}

TEST_F(GroupDrawing, TheStavesShownGiveTheVerticalExtent)
{
    Slots() = {{1, true}, {2, false}, {3, false}};
    ASSERT_TRUE(Group(3).Save(kGroup, 0));
    GroupDrawer drawer;
    ASSERT_TRUE(drawer.Load(IULIST(0), kSystem, kGroup, 0, kLeft, nullptr));
    EXPECT_EQ(drawer.GetFirstSlot(), 2);
    EXPECT_EQ(drawer.GetLastSlot(), 3);
    // Slot 1 is hidden, so the extent starts at slot 2's top, 10000 - 2000 = 8000, and ends at the
    // bottom of slot 3, 7000 - 96. The drawer gives both in 1/64 units.
    EXPECT_EQ(drawer.GetTopY(), 8000 * 64);
    EXPECT_EQ(drawer.GetBottomY(), (7000 - 96) * 64);
    EXPECT_FALSE(GroupDrawer().Load(IULIST(0), kSystem, 9, 0, kLeft, nullptr));  // no such group
    EXPECT_FALSE(GroupDrawer().Load(IULIST(0), 5, kGroup, 0, kLeft, nullptr));   // no trackers there
}

TEST_F(GroupDrawing, NamesFollowTheSystemAndThePlaceholderRule)
{
    GroupSpec named = Group(0);
    // Save returns the id under which the text block was stored, and the group refers to its name
    // by that id.
    named.fullNameID = int16_t(TEXTBLOCK(CreateText("Strings", kTextBlockTextTag), kTextBlockTextTag).Save(0));
    named.abrvNameID = int16_t(TEXTBLOCK(CreateText("Str.", kTextBlockTextTag), kTextBlockTextTag).Save(0));
    GroupSpec hiddenName = named;
    hiddenName.SetNameShown(false);
    const GroupSpec nameless = Group(0);
    struct Case {
        const GroupSpec* group;
        bool abbreviated;
        bool placeholders;
        bool showHidden;
        // Null means that no name is laid out. A placeholder such as "Group 1" needs a group
        // without a name, placeholders asked for and hidden items shown. A name that was switched
        // off gets neither its text nor a placeholder.
        const char* want;
    } const cases[] = {
        {&named, false, false, false, "Strings"},
        {&named, true, false, false, "Str."},
        {&hiddenName, false, true, true, nullptr},
        {&nameless, false, false, true, nullptr},
        {&nameless, false, true, false, nullptr},
        {&nameless, false, true, true, "Group 1"},
    };
    for (const Case& c : cases) {
        // Overwrites the whole flag word of the global graphics state; TearDown restores the saved
        // state.
        GlobalGState.flagWord = c.showHidden ? kGStateShowHidden : 0;
        ALIGNED_TEXT_BLOCK block;
        const bool laidOut =
            DrawGroupNameBlock(&block, kGroup, *c.group, kLeft, 1000 * 64, 600 * 64, c.abbreviated, c.placeholders);
        EXPECT_EQ(laidOut, c.want != nullptr) << (c.want ? c.want : "none");
        if (laidOut && c.want) {
            EXPECT_EQ(TextOf(block), c.want);
            EXPECT_EQ(block.anchorX, kLeft - 72);
            EXPECT_EQ(block.anchorY, 800);
            EXPECT_EQ(block.vAlign, kAnchorMiddleY);
        }
    }

    // A loaded drawer draws its name and reports it under the group and system.
    ASSERT_TRUE(named.Save(kGroup, 0));
    GroupDrawer drawer;
    ASSERT_TRUE(drawer.Load(IULIST(0), kSystem, kGroup, 0, kLeft, nullptr));
    ASSERT_TRUE(drawer.DrawName(nullptr));
    // Exactly one report is expected: the loop above called DrawGroupNameBlock directly, and the
    // drawer's DrawName is what adds the entry.
    ASSERT_EQ(GetTrackerAuxList().groupNames.size(), 1u);
    EXPECT_EQ(GetTrackerAuxList().groupNames[0].groupId, kGroup);
    EXPECT_EQ(GetTrackerAuxList().groupNames[0].system, kSystem);
    EXPECT_FALSE(GetTrackerAuxList().groupNames[0].HasEmptyBounds());
}

TEST_F(GroupDrawing, ALaidOutSystemGivesTheShownStavesOfAGroup)
{
    // The system is built by hand and passed in, so the staves come from staffInfos here and not
    // from the installed slot lookup.
    StaffSystemInfo system;
    system.system = 1;
    for (int16_t staff : {1, 2, 3}) {
        INSTUSED slot;
        slot.inst = staff;
        system.staffList.Add(slot);
        IMTStaffInfo info;
        info.slot = staff;
        info.inst = slot;
        // These positions are already in 1/64 units, unlike those of the lookup, and the drawer
        // must pass them on unscaled: slot 2 has its top at 8000 * 64.
        info.topLineY = (10000 - 1000 * staff) * 64;
        info.barlineBottomY = info.topLineY - 96 * 64;
        system.staffInfos.push_back(info);
    }
    ASSERT_TRUE(Group(3).Save(kGroup, 0));
    struct Case {
        bool hidden1, hidden2, hidden3;
        bool loads;
        int16_t first;
        int16_t last;
    } const cases[] = {
        {false, false, false, true, 1, 3},
        {true, false, true, true, 2, 2},
        {true, true, false, true, 3, 3},
        {true, true, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        system.staffInfos[0].hidden = c.hidden1;
        system.staffInfos[1].hidden = c.hidden2;
        system.staffInfos[2].hidden = c.hidden3;
        GroupDrawer drawer;
        const std::string label = std::to_string(c.hidden1) + std::to_string(c.hidden2) + std::to_string(c.hidden3);
        ASSERT_EQ(drawer.LoadFromSystem(system, kGroup, 0, kLeft), c.loads) << label;
        if (!c.loads)
            continue;
        EXPECT_EQ(drawer.GetFirstSlot(), c.first) << label;
        EXPECT_EQ(drawer.GetLastSlot(), c.last) << label;
        EXPECT_EQ(drawer.GetTopY(), (10000 - 1000 * c.first) * 64) << label;
        EXPECT_EQ(drawer.GetBottomY(), (10000 - 1000 * c.last - 96) * 64) << label;
        // The bracket flags are 0 in this group, so the bracket depends on there being more than
        // one shown staff.
        EXPECT_EQ(drawer.HasBracket(), c.first != c.last) << label;
    }
}

}  // namespace group_drawing_test
