// The table of the program's 95 tools: lookup by id, the id classifiers, the
// note-entry lock, the flags of the tools and the order of destruction.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "stv/entrytools/simple_entry_tool_proc.h"
#include "stv/entrytools/special_tools_proc.h"
#include "stv/markingtools/ossia_tool.h"
#include "stv/midifile/capturio_tool.h"
#include "stv/midifile/tempo_tool.h"
#include "stv/pagetools/graphic_tool.h"
#include "stv/pagetools/hand_grabber_tool.h"
#include "stv/pagetools/note_mover_tool.h"
#include "stv/pagetools/resize_tool.h"
#include "stv/pagetools/zoom_tool.h"
#include "stv/texttools/text_tool.h"
#include "stv/tools/chord_tool.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tuplet_tool_proc.h"
#include "stv/tools/tool_classes.h"
#include "stv/tools/tool_registration.h"
#include "stv/tools/tool_table.h"

namespace tool_registry_test {

namespace {

// The positions follow from the group sizes: the null tool at 0, 28 main tools up to 28, 29
// simple-entry sub-tools from 29, 19 smart shapes from 58 and 18 special sub-tools from 77, which
// ends at 94.
TEST(ToolRegistry, TheTableHoldsTheNinetyFiveToolsOnceEachInOrder)
{
    ToolTable& table = ToolTable::Get();
    ASSERT_EQ(table.GetCount(), kToolTableSize);
    EXPECT_EQ(table.GetAt(0)->GetToolID(), 0) << "the null tool heads the table";
    EXPECT_EQ(table.GetAt(1)->GetToolID(), STID_Articulation);
    EXPECT_EQ(table.GetAt(28)->GetToolID(), STID_Zoom) << "the last main tool";
    EXPECT_EQ(table.GetAt(29)->GetToolID(), 33111) << "the first simple-entry sub-tool";
    EXPECT_EQ(table.GetAt(94)->GetToolID(), 33317) << "the last special sub-tool";
    // A set drops duplicates, so its size reaches the table size only if no id occurs twice.
    std::set<int32_t> ids;
    for (int32_t i = 0; i < table.GetCount(); ++i)
        ids.insert(table.GetAt(i)->GetToolID());
    EXPECT_EQ(ids.size(), size_t(kToolTableSize));
    // Addresses are compared: the table, the free function and the lookup must all give the one
    // chord tool object, not equal copies.
    EXPECT_EQ(&table.GetChordTool(), &GetChordTool());
    EXPECT_EQ(ToolTable::FindTool(STID_Chord), &GetChordTool());
}

// The table's order is the order of the tool menus, the palettes and the
// saved tool settings: every tool in its place, as the table has always had
// them, whatever order the tools' files are compiled or linked in.
TEST(ToolRegistry, EveryToolRegistersInItsOwnPlaceInTheTable)
{
    // Sub-tools are not in id order, and a place here is not the manager's index: 33111 stands at
    // place 29, while its manager index is 30 + 11 = 41. The two numberings must not be exchanged.
    const int32_t expected[] = {
        0, STID_Articulation, STID_Chord, STID_Clef, STID_Expression, STID_Graphics, STID_HandGrabber,
        STID_Capturio, STID_KeySignature, STID_Lyric, STID_Measure, STID_MIDI, STID_Mirror, STID_NoteMover,
        STID_Ossia, STID_PageLayout, STID_Repeat, STID_Resize, STID_Selection, STID_SimpleEntry,
        STID_SmartShapes, STID_SpecialTools, STID_RapidEntry, STID_Staff, STID_Tempo, STID_Text,
        STID_TimeSignature, STID_Tuplet, STID_Zoom,
        // The simple-entry sub-tools.
        33111, 33102, 33106, 33100, 33101, 33119, 33104, 33113, 33112, 33110, 33105, 33114, 33107, 33109,
        33108, 33117, 33118, 33103, 33116, 33115, 33120, 33121, 33122, 33123, 33124, 33125, 33126, 33127,
        33128,
        // The smart-shape sub-tools.
        33207, 33206, 33203, 33211, 33209, 33213, 33201, 33202, 33205, 33210, 33208, 33212, 33200, 33204,
        33214, 33218, 33216, 33217, 33215,
        // The special sub-tools.
        33303, 33310, 33312, 33309, 33315, 33307, 33300, 33305, 33306, 33301, 33302, 33308, 33313, 33311,
        33304, 33314, 33316, 33317,
    };
    // The loop below runs to kToolTableSize, so a list of another length must fail at compile time
    // and not be read past its end.
    static_assert(std::size(expected) == size_t(kToolTableSize));
    ToolTable& table = ToolTable::Get();
    ASSERT_EQ(table.GetCount(), kToolTableSize);
    for (int32_t i = 0; i < kToolTableSize; ++i)
        EXPECT_EQ(table.GetAt(i)->GetToolID(), expected[i]) << "place " << i;

    // Each registration once, under a key of its own, in key order.
    int32_t count = 0;
    const ToolRegistration* const* registrations = ProgramToolRegistrations(&count);
    // At least one registration is needed, since the first one is read after the loop.
    ASSERT_GT(count, 0);
    std::set<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(registrations[i]->name);
        // insert() reports false in `second` for a name already in the set, which is how a
        // repeated registration shows.
        EXPECT_TRUE(names.insert(registrations[i]->name).second);
        if (i > 0) {
            // Comparing neighbours is enough: if each key is strictly greater than the one before,
            // the list is sorted and no key is used twice.
            EXPECT_LT(registrations[i - 1]->orderKey, registrations[i]->orderKey);
        }
    }
    // The null tool must have the lowest key, because the table expects it at place 0.
    EXPECT_STREQ(registrations[0]->name, "NullTool");
}

// A failed lookup gives the null tool, not a null pointer, so a caller can send it a message and
// simply gets false. To learn whether an id is known, compare the result with GetNullTool() or
// check its id.
TEST(ToolRegistry, IdZeroAndUnknownIdsGiveTheNullToolWhichAnswersNothing)
{
    StavioTool* nullTool = ToolTable::GetNullTool();
    EXPECT_EQ(ToolTable::FindTool(0), nullTool);
    EXPECT_EQ(ToolTable::FindTool(33050), nullTool) << "an index of the manager but no tool";
    EXPECT_EQ(ToolTable::FindTool(33999), nullTool);
    EXPECT_FALSE(nullTool->HandleMessage(24, 0));
}

// One row of expectations for a tool: its id, the id of its menu with 0 for none, and the values
// of keepsSelection and keepsReservedListSelection.
struct ToolCase {
    int32_t id;
    int32_t menu;
    bool keeps;
    bool keepsReserved;
};

// Sub-tools are looked up as tools of their own but can share the family's menu: 33106 gives 27000
// just as the simple-entry tool does.
TEST(ToolRegistry, ToolMenusAndFlagsAreThoseOfTheTable)
{
    const ToolCase cases[] = {
        {STID_Chord, 23000, false, false},      {STID_Clef, 0, true, false},
        {STID_Graphics, 29500, false, false},   {STID_HandGrabber, 0, true, true},
        {STID_Capturio, 22000, false, false},   {STID_Lyric, 0, true, false},
        {STID_Measure, 29800, true, false},     {STID_MIDI, 21000, true, true},
        {STID_Mirror, 16500, true, false},      {STID_NoteMover, 25000, false, false},
        {STID_PageLayout, 19000, false, false}, {STID_Selection, 0, true, false},
        {STID_SimpleEntry, 27000, false, false}, {STID_RapidEntry, 17000, false, false},
        {STID_Staff, 28000, true, false},       {STID_Text, 29600, false, false},
        {33106, 27000, false, false},           {33200, 0, false, false},
        {33300, 29000, false, false},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.id);
        StavioTool* tool = ToolTable::FindTool(c.id);
        // An unknown id would give the null tool, and the checks below would then compare the
        // wrong tool's values, so the id is confirmed first.
        ASSERT_EQ(tool->GetToolID(), c.id);
        EXPECT_EQ(tool->GetToolMenuID(), c.menu);
        EXPECT_EQ(tool->keepsSelection, c.keeps);
        EXPECT_EQ(tool->keepsReservedListSelection, c.keepsReserved);
        EXPECT_FALSE(tool->expandsSelectionToMeasures);
    }
    StavioTool* layout = ToolTable::FindTool(STID_PageLayout);
    EXPECT_TRUE(layout->forcesFullViewUpdate);
    EXPECT_TRUE(layout->forcesPageDrawing);
    // The two option flags are reached through EditSelectTool, so the staff tool must really be of
    // that class; the assertion below guards the accesses that follow.
    auto* staff = dynamic_cast<EditSelectTool*>(ToolTable::FindTool(STID_Staff));
    ASSERT_NE(staff, nullptr);
    EXPECT_TRUE(staff->optionFlag1);
    EXPECT_TRUE(staff->optionFlag2);
    // One sub-tool from each family shows that the table builds it with the family's class.
    EXPECT_NE(dynamic_cast<SimpleEntryTool*>(ToolTable::FindTool(33128)), nullptr);
    EXPECT_NE(dynamic_cast<SmartShapesTool*>(ToolTable::FindTool(33215)), nullptr);
    EXPECT_NE(dynamic_cast<SpecialToolsTool*>(ToolTable::FindTool(33310)), nullptr);
}

// The ids are chosen at the edges of the ranges, where an off-by-one would show: 33129 follows the
// last simple-entry id 33128, and 33219 follows the last smart shape 33218.
TEST(ToolRegistry, TheIdClassifiers)
{
    EXPECT_EQ(ParentToolIdOf(33006), 33006);
    EXPECT_EQ(ParentToolIdOf(33128), 33006);
    EXPECT_EQ(ParentToolIdOf(33200), 33010);
    EXPECT_EQ(ParentToolIdOf(33317), 33070);
    // The simple-entry family is its own parent, as the first check shows, but the smart-shape
    // family gives 0. Code that uses this result must handle both.
    EXPECT_EQ(ParentToolIdOf(33010), 0);
    EXPECT_FALSE(IsSimpleEntryToolId(33129));
    EXPECT_TRUE(IsSimpleNoteToolId(33119));
    // Notes end at 33119 and rests begin at 33120, so this id must be refused by one classifier
    // and accepted by the other.
    EXPECT_FALSE(IsSimpleNoteToolId(33120));
    EXPECT_TRUE(IsSimpleRestToolId(33120));
    EXPECT_FALSE(IsSmartShapeToolId(33219));
    EXPECT_TRUE(IsSpecialToolId(33300));
    // Both ends of the simple-entry range are in this list, while the first smart shape and the
    // first special sub-tool are in the list below.
    for (int32_t id : {33006, 33010, 33011, 33012, 33013, 33074, 33100, 33128})
        EXPECT_TRUE(ToolButtonHasDynamicImage(id)) << id;
    for (int32_t id : {33000, 33014, 33200, 33300})
        EXPECT_FALSE(ToolButtonHasDynamicImage(id)) << id;
}

// The lock covers the simple-entry family with its sub-tools and also 33007, 33008 and 33071;
// other tools stay available while it holds.
TEST(ToolRegistry, TheNoteEntryLockTakesTheNoteEntryToolsAway)
{
    SetNoteEntryLockSource([] { return true; });
    for (int32_t id : {33006, 33106, 33128, 33007, 33008, 33071})
        EXPECT_FALSE(IsToolAvailable(id)) << id;
    for (int32_t id : {33010, 33000, 33060, 33200})
        EXPECT_TRUE(IsToolAvailable(id)) << id;
    // A source that answers false leaves the tools available, so having a source installed is not
    // a lock in itself.
    SetNoteEntryLockSource([] { return false; });
    EXPECT_TRUE(IsToolAvailable(33006));
    // The source is shared by the whole program, so it is removed for the tests that follow.
    SetNoteEntryLockSource(nullptr);
}

// The list is a function-local static, so the observer can reach it without a capture and it is
// still there once the table is gone.
std::vector<int32_t>& Destroyed()
{
    static std::vector<int32_t> ids;
    return ids;
}

TEST(ToolRegistry, DestructionRunsInTheReverseOrderOfConstruction)
{
    std::vector<int32_t> built;
    {
        // A table of its own, separate from the one Get() returns, so that its destruction can be
        // watched at the end of this block.
        ToolTable table;
        for (int32_t i = 0; i < table.GetCount(); ++i)
            built.push_back(table.GetAt(i)->GetToolID());
        // The ids are collected while the tools still exist. The list is emptied before the
        // observer is set, so it holds this table's destruction only.
        Destroyed().clear();
        table.SetDestroyObserver([](int32_t id) { Destroyed().push_back(id); });
    }
    // The comparison at the end reads as many entries from the destroyed list as were built, so
    // the sizes must agree first.
    ASSERT_EQ(Destroyed().size(), built.size());
    EXPECT_EQ(Destroyed().front(), 33317) << "the sub-tools go first";
    EXPECT_EQ(Destroyed().back(), 0) << "the null tool last";
    // Reading the built list backwards must give the destroyed list: the first tool built, id 0,
    // is the last to go.
    EXPECT_TRUE(std::equal(built.rbegin(), built.rend(), Destroyed().begin()));
}

// Each tool's procedure is registered from its own file: the hand grabber's,
// the Capturio, resize, zoom, note mover and tempo tools' with the application's
// services, the others when the main frame is made,
// in the order the start-up has always put them in, each tool id getting
// the procedure it had.
TEST(ToolRegistry, EveryToolProcedureRegistersFromItsOwnFileInItsStage)
{
    // The expected name and stage of one registration; its place in the array is the expected
    // place in the program's list.
    struct Expected {
        const char* name;
        ToolProcStage stage;
    };
    // The stages are mixed in one list, six with the services and seven with the main frame.
    // SimpleEntryToolProcs stands among the service entries, so the order cannot be read off the
    // stage.
    const Expected expected[] = {
        {"HandGrabberToolProc", kToolProcsWithServices},  {"CapturioToolProc", kToolProcsWithServices},
        {"ResizeToolProc", kToolProcsWithServices},       {"SimpleEntryToolProcs", kToolProcsWithMainFrame},
        {"ZoomToolProc", kToolProcsWithServices},         {"NoteMoverToolProc", kToolProcsWithServices},
        {"TempoToolProc", kToolProcsWithServices},
        {"TupletToolProc", kToolProcsWithMainFrame},      {"SpecialToolsToolProcs", kToolProcsWithMainFrame},
        {"OssiaToolProc", kToolProcsWithMainFrame},       {"GraphicsToolProc", kToolProcsWithMainFrame},
        {"TextToolProc", kToolProcsWithMainFrame},        {"SmartShapeToolProcs", kToolProcsWithMainFrame},
    };
    int32_t count = 0;
    const ToolProcRegistration* const* registrations = ProgramToolProcRegistrations(&count);
    // The loop indexes the expected array with the program's count, so a different count has to
    // stop the test here.
    ASSERT_EQ(count, int32_t(std::size(expected)));
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_STREQ(registrations[i]->name, expected[i].name) << "place " << i;
        EXPECT_EQ(registrations[i]->stage, expected[i].stage) << expected[i].name;
        if (i > 0) {
            EXPECT_LT(registrations[i - 1]->orderKey, registrations[i]->orderKey);
        }
    }

    // What the start-up's calls gave, stage by stage.
    SCStvToolManager withServices;
    withServices.RegisterToolProc(STID_HandGrabber, &HandGrabberToolProc);
    withServices.RegisterToolProc(STID_Capturio, &CapturioToolProc);
    withServices.RegisterToolProc(STID_Resize, &ResizeToolProc);
    withServices.RegisterToolProc(STID_Zoom, &ZoomToolProc);
    withServices.RegisterToolProc(STID_NoteMover, &NoteMoverToolProc);
    withServices.RegisterToolProc(STID_Tempo, &TempoToolProc);
    SCStvToolManager withMainFrame;
    RegisterSimpleEntryToolProcs(withMainFrame);
    RegisterTupletToolProc(withMainFrame);
    RegisterSpecialToolsToolProcs(withMainFrame);
    RegisterOssiaToolProc(withMainFrame);
    RegisterGraphicsToolProc(withMainFrame);
    RegisterTextToolProc(withMainFrame);
    RegisterSmartShapeToolProcs(withMainFrame);

    SCStvToolManager servicesStage;
    // Only the registrations of the given stage may run. A main-frame procedure that slipped in
    // here would be non-null where the manager filled by hand has none.
    RegisterProgramToolProcs(servicesStage, kToolProcsWithServices);
    SCStvToolManager mainFrameStage;
    RegisterProgramToolProcs(mainFrameStage, kToolProcsWithMainFrame);
    ToolTable& table = ToolTable::Get();
    int32_t withProcs = 0;
    for (int32_t i = 0; i < table.GetCount(); ++i) {
        const int32_t id = table.GetAt(i)->GetToolID();
        SCOPED_TRACE(id);
        // Two missing procedures also compare equal, so this loop alone would pass if nothing had
        // been registered. The checks after it rule that out.
        EXPECT_EQ(servicesStage.GetToolProc(id), withServices.GetToolProc(id));
        EXPECT_EQ(mainFrameStage.GetToolProc(id), withMainFrame.GetToolProc(id));
        withProcs += mainFrameStage.GetToolProc(id) != nullptr ? 1 : 0;
    }
    EXPECT_NE(servicesStage.GetToolProc(STID_HandGrabber), nullptr);
    for (const int32_t id : {STID_Capturio, STID_Resize, STID_Zoom, STID_NoteMover, STID_Tempo})
        EXPECT_NE(servicesStage.GetToolProc(id), nullptr) << id;
    // The main-frame stage has seven registrations, so more than seven tools with a procedure
    // means that some registration covers several ids.
    EXPECT_GT(withProcs, 7) << "the families register a procedure for each sub-tool";
}

// A tool whose procedure declined its activation would get no click at
// all: the tools that work by clicks in the score take it, and a click
// message without its record is declined.
TEST(ToolRegistry, TheClickToolsTakeTheirActivation)
{
    // The procedures are called directly, without a manager in between, so each result is the
    // procedure's own answer.
    const std::pair<const char*, ToolProc> procs[] = {
        {"Capturio", &CapturioToolProc},
        {"resize", &ResizeToolProc},
        {"zoom", &ZoomToolProc},
        {"note mover", &NoteMoverToolProc},
        {"tempo", &TempoToolProc},
    };
    for (const auto& [name, proc] : procs) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(proc(kToolMsgActivate, 0));
        // Each tool is switched off again before the next check, and it must accept that as well.
        EXPECT_TRUE(proc(kToolMsgDeactivate, 0));
        // The data of a mouse message stands for the click record. With 0 there is none, so the
        // procedure has to test it before reading and answer false.
        EXPECT_FALSE(proc(kToolMsgMouseDown, 0));
    }
}

}  // namespace

}  // namespace tool_registry_test
