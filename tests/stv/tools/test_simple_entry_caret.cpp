// The caret and the crosshair of simple entry: following the mouse without
// flicker, drawn over saved pixels and removed by copying them back, and the
// caret's walk across barlines; and the tool procedure's routing of keys,
// keypad releases and undo.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "simple_entry_document.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/notehead_options.h"
#include "velmar/maps/percussion_note_info.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/options/default_font_table.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/reports/entry_report.h"
#include "velmar/records/eregion.h"
#include "velmar/util/tool_key_messages.h"

namespace {

class SimpleEntryDisplays : public SimpleEntryDocument {
protected:
    void SetUp() override
    {
        SimpleEntryDocument::SetUp();
        PaintWhite();
        SimpleEntryCaret& caret = GetSimpleEntryCaret();
        caret.Activate();
        caret.visible = 1;
    }
    void TearDown() override
    {
        StvSetAsyncKeyState(VK_SPACE, FALSE);
        StvSetAsyncKeyState(VK_CONTROL, FALSE);
        SimpleEntryDocument::TearDown();
    }
    void PaintWhite()
    {
        HDC dc = GetDC(view);
        const RECT all{0, 0, 1600, 800};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(view, dc);
    }
    // The device point of a page point (VVPU) in measure 1's cell.
    POINT Device(int32_t x, int32_t y) const
    {
        return TrackerPageToDevice(*trackers.GetTracker(0), POINT{x, y});
    }
    // Dark pixels of the view in a rectangle.
    int Ink(const RECT& r) const
    {
        HDC dc = GetDC(view);
        int dark = 0;
        for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, 800); ++y)
            for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, 1600); ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255))
                    ++dark;
        ReleaseDC(view, dc);
        return dark;
    }
};

TEST_F(SimpleEntryDisplays, TheCrosshairStaysWithinAStepAndIsRedrawnOnAnotherLineOrSpace)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const POINT onLine = Device(kFirstMeasureX + 100, kTopLine - 24);
    ASSERT_GT(onLine.y, 0);
    ASSERT_GE(caret.FindTrackerAtPoint(onLine, false), 0);
    EXPECT_TRUE(caret.TrackMousePoint(onLine));
    const int32_t pitch = caret.crosshairPitchY;
    // Less than 500 (1/64 VVPU) to the side and within the step: unchanged.
    EXPECT_FALSE(caret.TrackMousePoint(POINT{onLine.x + 5, onLine.y + 1}));
    EXPECT_EQ(caret.crosshairPitchY, pitch);
    // Farther along the same line: redrawn.
    EXPECT_TRUE(caret.TrackMousePoint(POINT{onLine.x + 40, onLine.y}));
    // The space below: another pitch.
    const POINT onSpace = Device(kFirstMeasureX + 140, kTopLine - 36);
    EXPECT_TRUE(caret.TrackMousePoint(onSpace));
    EXPECT_NE(caret.crosshairPitchY, pitch);
    EXPECT_EQ(std::abs(caret.crosshairPitchY - pitch), 12 * 64);
}

TEST_F(SimpleEntryDisplays, TheCrosshairIsDrawnOverSavedPixelsAndRemovedByCopyingThemBack)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const POINT p = Device(kFirstMeasureX + 100, kTopLine - 48);
    caret.OnMouseMove(p);
    EXPECT_TRUE(IsSimpleCrosshairDrawn());
    const RECT around{p.x - 60, p.y - 80, p.x + 60, p.y + 80};
    EXPECT_GT(Ink(around), 20);
    caret.EraseCrosshair();
    EXPECT_FALSE(IsSimpleCrosshairDrawn());
    EXPECT_EQ(Ink(around), 0);
}

TEST_F(SimpleEntryDisplays, TheCrosshairShowsTheDotItsMaskAllowsAndTheCaretOnlyHeadAndStem)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const int16_t expected[9] = {1, 2, 4, 8, 16, 32, 64, 128, int16_t(0xFFFF)};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(caret.elementMasks[i], expected[i]) << i;
    Choose(33105);
    SimpleEntryState& state = GetSimpleEntryState();
    ASSERT_TRUE(state.flags & kSimpleNoteDuration);
    const POINT p = Device(kFirstMeasureX + 100, kTopLine - 48);
    // Right of the head, where the dot goes.
    const RECT right{p.x + 4, p.y - 12, p.x + 30, p.y + 4};
    state.flags &= ~kSimpleDot;
    caret.OnMouseMove(p);
    ASSERT_TRUE(IsSimpleCrosshairDrawn());
    const int plain = Ink(right);
    caret.EraseCrosshair();
    state.flags |= kSimpleDot;
    caret.TrackMousePoint(POINT{p.x + 200, p.y});
    caret.OnMouseMove(p);
    ASSERT_TRUE(IsSimpleCrosshairDrawn());
    EXPECT_GT(Ink(right), plain) << "the crosshair's mask shows the dot";
    caret.EraseCrosshair();
    state.flags &= ~kSimpleDot;
}

TEST_F(SimpleEntryDisplays, SpaceFreezesTheCrosshairAndCtrlRemovesIt)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const POINT p = Device(kFirstMeasureX + 100, kTopLine - 48);
    caret.OnMouseMove(p);
    ASSERT_TRUE(IsSimpleCrosshairDrawn());
    StvSetAsyncKeyState(VK_SPACE, TRUE);
    const POINT q = Device(kFirstMeasureX + 250, kTopLine - 12);
    caret.OnMouseMove(q);
    EXPECT_TRUE(IsSimpleCrosshairDrawn());
    EXPECT_EQ(Ink(RECT{q.x - 10, q.y - 10, q.x + 10, q.y + 10}), 0) << "nothing drawn where the mouse went";
    StvSetAsyncKeyState(VK_SPACE, FALSE);
    StvSetAsyncKeyState(VK_CONTROL, TRUE);
    caret.OnMouseMove(q);
    EXPECT_FALSE(IsSimpleCrosshairDrawn());
    EXPECT_EQ(Ink(RECT{0, 0, 1600, 800}), 0);
}

// On a percussion staff the caret names its note type beside its line, and
// erasing the caret takes the name with it.
TEST_F(SimpleEntryDisplays, OnAPercussionStaffTheCaretNamesItsNoteType)
{
    ASSERT_TRUE(LoadPercussionLibraryFile());
    const uint16_t snare = FindPercussionNoteTypeByName("Snare");
    ASSERT_NE(snare, 0);
    trackers.ClearTrackers();
    for (int16_t m = 1; m <= GetMeasureCount(); ++m) {
        IMTRACKER cell = MakeTracker(m);
        cell.notationKind = 2;
        trackers.AddTracker(cell);
    }
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 1024);
    const RECT all{0, 0, 1600, 800};
    caret.Redraw(2, true, false);
    ASSERT_TRUE(IsSimpleCaretDrawn());
    const int plain = Ink(all);
    caret.EraseCaret();
    caret.caretNoteType = int16_t(snare);
    caret.Redraw(2, true, false);
    EXPECT_GT(Ink(all), plain);
    caret.EraseCaret();
    EXPECT_EQ(Ink(all), 0);
    // A rest duration on the palette shows no name.
    Choose(33123);
    caret.Redraw(2, true, false);
    const int rest = Ink(all);
    caret.EraseCaret();
    caret.caretNoteType = 0;
    caret.Redraw(2, true, false);
    EXPECT_EQ(Ink(all), rest);
    caret.EraseCaret();
    ClearPercussionLibraryLists();
}

// The ghost note is the staff's own character in the music font: the
// heads and rests of the durations, drawn only when the font is there.
TEST_F(SimpleEntryDisplays, TheGhostNoteIsTheMusicFontsCharacter)
{
    EXPECT_EQ(SimpleGhostGlyph(false, 1024), symQuartHead);
    EXPECT_EQ(SimpleGhostGlyph(false, 2048), symHalfHead);
    EXPECT_EQ(SimpleGhostGlyph(false, 4096), symWholeHead);
    EXPECT_NE(SimpleGhostGlyph(true, 1024), symQuartHead);
    EXPECT_NE(SimpleGhostGlyph(true, 1024), 0);
    // A percussion note type's own heads, by duration; a type the map does
    // not hold keeps the plain head.
    PercussionNoteInfo type;
    type.percNoteType = 41;
    type.hLev = 6;
    type.closedNoteHead = 0xAA;
    type.halfNoteHead = 0xAB;
    type.wholeNoteHead = 0xAC;
    type.dWholeNoteHead = 0xAD;
    LoadedPercussionNotes.SetCount(0);
    LoadedPercussionNotes.Add(type);
    EXPECT_EQ(SimpleGhostGlyph(false, 1024, 41), 0xAA);
    EXPECT_EQ(SimpleGhostGlyph(false, 2048, 41), 0xAB);
    EXPECT_EQ(SimpleGhostGlyph(false, 1024, 99), symQuartHead);
    EXPECT_NE(SimpleGhostGlyph(true, 1024, 41), 0xAA);
    LoadedPercussionNotes.SetCount(0);

    const FONTSPEC kept = DefaultFonts[0];
    constexpr int16_t kMusicFont = 43;
    AddMusicFontToFontTable(uint16_t(kMusicFont));
    DefaultFonts[0] = FONTSPEC{kMusicFont, 24, 0};
    const RECT box{400, 300, 460, 360};
    HDC dc = GetDC(view);
    const bool drawn = DrawSimpleGhostGlyph(dc, symQuartHead, POINT{430, 330}, 8);
    ReleaseDC(view, dc);
    // The shipped music font lies beside the program.
    ASSERT_TRUE(StvFontFamilyInstalled("Cambrel"));
    EXPECT_TRUE(drawn);
    EXPECT_GT(Ink(box), 10);
    PaintWhite();
    // Without a character, or with a font that is not there, nothing.
    dc = GetDC(view);
    EXPECT_FALSE(DrawSimpleGhostGlyph(dc, 0, POINT{430, 330}, 8));
    ReleaseDC(view, dc);
    SaveOtherString(kFontTableTag, uint16_t(kMusicFont), 1, "No Such Face Here");
    dc = GetDC(view);
    EXPECT_FALSE(DrawSimpleGhostGlyph(dc, symQuartHead, POINT{430, 330}, 8));
    ReleaseDC(view, dc);
    EXPECT_EQ(Ink(box), 0);
    DefaultFonts[0] = kept;
}

TEST_F(SimpleEntryDisplays, AZoomChangeLeavesTheRepaintedViewAlone)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 1024);
    caret.Redraw(2, true, false);
    ASSERT_TRUE(IsSimpleCaretDrawn());
    const RECT cell{kFirstMeasureX, 0, kFirstMeasureX + kMeasureWidth, 800};
    ASSERT_GT(Ink(cell), 0);
    // The view is zoomed and painted afresh (white here): erasing must not
    // copy the old pixels over it.
    SetSimpleEntryZoomForTest(150);
    HDC dc = GetDC(view);
    const RECT all{0, 0, 1600, 800};
    HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    ReleaseDC(view, dc);
    caret.EraseCaret();
    EXPECT_FALSE(IsSimpleCaretDrawn());
    HDC check = GetDC(view);
    EXPECT_EQ(GetPixel(check, kFirstMeasureX + 20, 300), RGB(200, 200, 200));
    ReleaseDC(view, check);
    // At the same zoom the caret goes without a trace.
    SetSimpleEntryZoomForTest(100);
    PaintWhite();
    caret.Redraw(2, true, false);
    ASSERT_GT(Ink(cell), 0);
    caret.EraseCaret();
    EXPECT_EQ(Ink(cell), 0);
}

TEST_F(SimpleEntryDisplays, PastTheLastMeasureWithAddingAllowedMeasuresAreAppendedInOneUndoStep)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    const uint32_t before = GetLastUndoTransactionNumber();
    caret.MoveCaretToPosition(kStaff, 3, 4096 * 2 + 512, false);
    EXPECT_EQ(GetMeasureCount(), 5);
    EXPECT_EQ(caret.measure, 5);
    EXPECT_EQ(caret.position, 512);
    const uint32_t after = GetLastUndoTransactionNumber();
    EXPECT_NE(after, before);
    EXPECT_EQ(GetPreviousUndoTransactionNumber(after, 1), before);
    // Undone in one step.
    ASSERT_TRUE(UndoToLevel(after));
    EXPECT_EQ(GetMeasureCount(), 3);
}

TEST_F(SimpleEntryDisplays, WithoutAddingTheCaretStays)
{
    SetSimpleAddMeasures(false);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(2, 512);
    caret.MoveCaretToPosition(kStaff, 3, 4096 * 2, false);
    EXPECT_EQ(GetMeasureCount(), 3);
    EXPECT_EQ(caret.measure, 2);
    EXPECT_EQ(caret.position, 512);
}

namespace scrolled {
std::vector<std::pair<int16_t, int16_t>> Calls;
void Record(int16_t staff, int16_t measure)
{
    Calls.emplace_back(staff, measure);
}
}  // namespace scrolled

// A free caret brings its measure into sight as it moves; a caret parked on
// a selection leaves the view where it is.
TEST_F(SimpleEntryDisplays, AFreeCaretScrollsToItsMeasureAndAParkedOneDoesNot)
{
    scrolled::Calls.clear();
    SetSimpleEntryScrollHandler(&scrolled::Record);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.followSelection = 0;
    caret.MoveCaretToPosition(kStaff, 1, 4096 + 512, false);
    ASSERT_EQ(scrolled::Calls.size(), 1u);
    EXPECT_EQ(scrolled::Calls[0], (std::pair<int16_t, int16_t>{kStaff, 2}));
    caret.followSelection = 1;
    caret.MoveCaretToPosition(kStaff, 3, 0, false);
    EXPECT_EQ(scrolled::Calls.size(), 1u);
    // Nothing is asked for a caret without a staff or measure.
    ScrollSimpleEntryToMeasure(0, 2);
    EXPECT_EQ(scrolled::Calls.size(), 1u);
    // A note entered at the caret keeps the caret's measure in sight.
    scrolled::Calls.clear();
    Choose(33105);
    PutCaret(1, 0);
    ASSERT_TRUE(EnterAtCaret(false, false));
    ASSERT_FALSE(scrolled::Calls.empty());
    EXPECT_EQ(scrolled::Calls.back(), (std::pair<int16_t, int16_t>{kStaff, GetSimpleEntryCaret().measure}));
    SetSimpleEntryScrollHandler(nullptr);
}

TEST_F(SimpleEntryDisplays, AMeasureWithoutDurationIsNotWalkedPast)
{
    // A damaged time signature: no beats.
    MeasSpecData record;
    record.beats = 0;
    record.divBeat = 1024;
    record.measpace = int16_t(kMeasureWidth);
    GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
    ASSERT_EQ(GetMeasureCount(), 4);
    ASSERT_LE(SimpleMeasureDuration(kStaff, 4), 0);
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.MoveCaretToPosition(kStaff, 4, 2048, false);
    EXPECT_EQ(GetMeasureCount(), 4);
    EXPECT_EQ(caret.measure, 4);
}

TEST_F(SimpleEntryDisplays, PitchStepsStayWithinTheirRangeAndNoteNamesFindTheNearestOccurrence)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 0);
    caret.verticalStep = 29;
    caret.StepPitch(-5);
    EXPECT_EQ(caret.verticalStep, 30);
    caret.verticalStep = 4;  // the middle line of the treble staff, B
    caret.SetPitchByNoteName(13011);  // C: the one above, a step up
    EXPECT_EQ(caret.verticalStep, 3);
    caret.SetPitchByNoteName(13016);  // A: two steps down
    EXPECT_EQ(caret.verticalStep, 5);
    int16_t displacement = 0, alteration = 0;
    caret.GetCaretPitch(&displacement, &alteration, nullptr, nullptr);
    EXPECT_EQ(displacement, 5);  // A above middle C
    EXPECT_EQ(alteration, 0);
    GetSimpleEntryState().SelectSubTool(33113, false, false, false, true);
    caret.GetCaretPitch(&displacement, &alteration, nullptr, nullptr);
    EXPECT_EQ(alteration, -1);
}

// In B flat major (the tonic a step below C) a typed name still finds the
// occurrence nearest the caret: a melody typed from the middle line stays
// where it is written instead of climbing an octave with each note.
TEST_F(SimpleEntryDisplays, NoteNamesFindTheNearestOccurrenceInAKeyWithFlats)
{
    MSPEC spec;
    ASSERT_TRUE(spec.Load(1));
    spec.record.key = 0x00FE;  // two flats
    ASSERT_TRUE(spec.Save());
    ASSERT_EQ(KeySpec(kStaff, 1).tonicStep, 6u) << "B flat major";
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    PutCaret(1, 0);
    caret.verticalStep = 4;  // the middle line of the treble staff, B
    // D F D C B A G F G A: each name with the staff step it lands on, counted
    // down from the top line's F.
    const std::pair<int32_t, int32_t> melody[] = {{13012, 2}, {13014, 0}, {13012, 2}, {13011, 3}, {13017, 4},
                                                  {13016, 5}, {13015, 6}, {13014, 7}, {13015, 6}, {13016, 5}};
    for (const auto& [command, step] : melody) {
        caret.SetPitchByNoteName(command);
        EXPECT_EQ(caret.verticalStep, step) << "name " << command - 13011;
    }
    int16_t displacement = 0, alteration = 0;
    caret.GetCaretPitch(&displacement, &alteration, nullptr, nullptr);
    EXPECT_EQ(displacement, -1) << "the A a step below the key's B flat";
    EXPECT_EQ(alteration, 0);
}

using SimpleEntryProcedure = SimpleEntryDocument;

TM_KEYDOWN_DATA VirtualKey(uint32_t key)
{
    TM_KEYDOWN_DATA data;
    data.keyCode = kVirtualKeyCodeBit | key;
    return data;
}

bool SwallowedDuringMouseEntry = false;
bool KeyDuringMouseEntry(const void*)
{
    TM_KEYDOWN_DATA key = VirtualKey('C');
    SwallowedDuringMouseEntry = SimpleEntryToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key));
    return true;
}

TEST_F(SimpleEntryProcedure, KeysDuringAMouseEntryAreSwallowed)
{
    Choose(33105);
    PutCaret(1, 0);
    SetSimpleMouseEntryHandler(&KeyDuringMouseEntry);
    TM_MOUSECLICK_DATA click;
    EXPECT_TRUE(SimpleEntryToolProc(kToolMsgMouseDown, reinterpret_cast<LPARAM>(&click)));
    EXPECT_TRUE(SwallowedDuringMouseEntry);
    EXPECT_TRUE(Entries(1).empty()) << "the key made no command";
    // Afterwards the same key enters its note.
    TM_KEYDOWN_DATA key = VirtualKey('C');
    EXPECT_TRUE(SimpleEntryToolProc(kToolMsgKeyDown, reinterpret_cast<LPARAM>(&key)));
    EXPECT_EQ(Entries(1).size(), 1u);
}

TEST_F(SimpleEntryProcedure, EscapeIsNotClaimedWithoutAFreeCaretOrASelection)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    TM_KEYDOWN_DATA escape = VirtualKey(0x1B);
    caret.visible = 1;
    caret.followSelection = 1;
    EXPECT_FALSE(SimpleEntryToolProc(kToolMsgPreTranslateKey, reinterpret_cast<LPARAM>(&escape)));
    caret.followSelection = 0;
    EXPECT_TRUE(SimpleEntryToolProc(kToolMsgPreTranslateKey, reinterpret_cast<LPARAM>(&escape)));
    caret.visible = 0;
    GetNoteSelection().entryNumber = 3;
    GetNoteSelection().mask = 1;
    EXPECT_TRUE(SimpleEntryToolProc(kToolMsgPreTranslateKey, reinterpret_cast<LPARAM>(&escape)));
    // An unbound key is not claimed either.
    TM_KEYDOWN_DATA unbound = VirtualKey(0x7B);
    EXPECT_FALSE(SimpleEntryToolProc(kToolMsgPreTranslateKey, reinterpret_cast<LPARAM>(&unbound)));
}

TEST_F(SimpleEntryProcedure, ReleasingAKeypadNavigationKeyClearsTheTenKeypadDigits)
{
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    for (int k = 96; k <= 105; ++k)
        keys[k] = 0x81;
    keys[VK_NUMLOCK] = 0x01;
    keys['Q'] = 0x80;
    SetKeyboardState(keys);
    TM_KEYDOWN_DATA left = VirtualKey(0x25);
    EXPECT_TRUE(SimpleEntryToolProc(kToolMsgKeyUp, reinterpret_cast<LPARAM>(&left)));
    GetKeyboardState(keys);
    for (int k = 96; k <= 105; ++k)
        EXPECT_EQ(keys[k], 0) << k;
    EXPECT_EQ(keys['Q'], 0x80);
    EXPECT_EQ(keys[VK_NUMLOCK], 0x01);
    keys['Q'] = 0;
    keys[VK_NUMLOCK] = 0;
    SetKeyboardState(keys);
    TM_KEYDOWN_DATA other = VirtualKey('Q');
    EXPECT_FALSE(SimpleEntryToolProc(kToolMsgKeyUp, reinterpret_cast<LPARAM>(&other)));
}

TEST_F(SimpleEntryProcedure, UndoOfAnotherToolsStepReactivatesTheSubToolAndDropsASelectionItRemoved)
{
    SCStvToolManager manager;
    InstallToolManager(&manager);
    manager.SetEnabled(true);
    RegisterSimpleEntryToolProcs(manager);
    manager.SetCurrentToolID(33006);
    manager.SetRememberedSimpleTool(33105);
    TheToolDispatchState = ToolDispatchState();
    TheToolDispatchState.activatedToolId = 33105;
    // Another tool's step makes the entry; simple entry selects it.
    StartUndoEdit(5000, 0, 33002, nullptr, 0, nullptr);
    StoreScoreLayer(kStaff, 1, {{1024, {{0}}}});
    EndUndoEdit(0, 0);
    const uint32_t level = GetLastUndoTransactionNumber();
    TGRAF frame;
    LoadLayerFrameForEdit(frame, kStaff, 1, 0);
    ASSERT_EQ(frame.GetEntryCount(), 1);
    MakeEntryCurrent(*frame.GetEntry(0), 0, kStaff, 1, true, false);
    ASSERT_NE(GetNoteSelection().mask, 0u);
    GetSimpleEntryCaret().active = 0;
    EXPECT_TRUE(SimpleEntryToolProc(kSimpleMsgUndo, LPARAM(level)));
    EXPECT_TRUE(Entries(1).empty());
    EXPECT_EQ(GetNoteSelection().mask, 0u);
    EXPECT_EQ(GetSimpleCurrentCell().staff, 0);
    EXPECT_EQ(GetSimpleCurrentCell().measure, 0);
    EXPECT_EQ(GetSimpleEntryCaret().active, 1) << "the sub-tool was activated again";
    InstallToolManager(nullptr);
    TheToolDispatchState = ToolDispatchState();
}

TEST_F(SimpleEntryProcedure, CommandTenFiveFifteenIsEnabledOnlyWithASelection)
{
    StavioTool* tool = ToolTable::FindTool(33105);
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->IsEditCommandEnabled(10515));
    GetNoteSelection().mask = 1;
    EXPECT_TRUE(tool->IsEditCommandEnabled(10515));
    EXPECT_FALSE(tool->IsEditCommandEnabled(10516));
}

}  // namespace

namespace {

using StaffTrackerAccess = SimpleEntryDocument;

TEST_F(StaffTrackerAccess, WithoutAListEveryFinderAnswersMinusOneAndTheBuiltInListIsEmpty)
{
    SetCurrentTrackerList(nullptr);
    EXPECT_EQ(GetTrackerList(), nullptr);
    EXPECT_EQ(GetTrackerCount(), 0);
    EXPECT_EQ(FindStaffTracker(kStaff, 1, nullptr), -1);
    EXPECT_EQ(FindTrackerIndex(0, 1, 1, nullptr), -1);
    EREGION region;
    EXPECT_EQ(FindTrackerInRegion(region, nullptr), -1);
    ResetTrackerList();
    SetTrackerList(nullptr);
    ASSERT_NE(GetTrackerList(), nullptr);
    EXPECT_NE(GetTrackerList(), &trackers);
    EXPECT_EQ(GetTrackerCount(), 0);
    EXPECT_EQ(FindStaffTracker(kStaff, 1, nullptr), -1);
    EXPECT_EQ(FindTrackerIndex(0, 1, 1, nullptr), -1);
}

TEST_F(StaffTrackerAccess, TheFindersSearchTheCurrentList)
{
    IMTRACKER found;
    EXPECT_EQ(GetTrackerCount(), 3);
    EXPECT_EQ(FindStaffTracker(kStaff, 2, &found), 1);
    EXPECT_EQ(found.measure, 2);
    EXPECT_EQ(FindStaffTracker(0, 2, nullptr), -1);
    EXPECT_EQ(FindStaffTracker(kStaff, 0, nullptr), -1);
    EXPECT_EQ(FindTrackerIndex(0, 1, 3, nullptr), 2);
    EXPECT_EQ(FindTrackerIndex(2, 1, 3, nullptr), -1);
    EREGION region(0, kStaff, 2, 0, kStaff, 3, 0);
    EXPECT_EQ(FindTrackerInRegion(region, &found), 1);
}

TEST_F(StaffTrackerAccess, ARegionEndingAtTheLastMeasureAScoreCanHaveIsSearchedToItsEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    const EREGION notShown(0, kStaff, 4, 0, kStaff, kLastMeasure, 0);
    EXPECT_EQ(FindTrackerInRegion(notShown, nullptr), -1);
    trackers.AddTracker(MakeTracker(kLastMeasure));
    IMTRACKER found;
    EXPECT_EQ(FindTrackerInRegion(notShown, &found), 3);
    EXPECT_EQ(found.measure, kLastMeasure);
}

TEST_F(StaffTrackerAccess, TheNearestAttachmentPointTiesToTheLaterAndCountsTheMeasureStart)
{
    std::vector<ENTREPORT> reports(2);
    reports[0].elapsed = 1024;
    reports[0].duration = 1024;
    reports[1].elapsed = 2048;
    reports[1].duration = 1024;
    const std::vector<const ENTREPORT*> given{&reports[0], &reports[1]};
    const IMTRACKER& cell = *trackers.GetTracker(0);
    struct Case {
        int32_t target;
        int32_t chosen;
    };
    for (const Case c : {Case{1024, 1024}, Case{1536, 2048}, Case{1500, 1024}, Case{400, 0}, Case{600, 1024},
                         Case{3500, 2048}}) {
        int32_t position = 0;
        int32_t offset = 0;
        GetNearestAttachmentPoint(cell, 0, c.target, 0, &position, &offset, &given, false);
        EXPECT_EQ(position, c.chosen) << c.target;
        if (c.target == c.chosen) {
            EXPECT_EQ(offset, 0) << c.target;
        }
    }
}

}  // namespace

#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/view_mode.h"

namespace {

using CaretInPageView = SimpleEntryDocument;

TEST_F(CaretInPageView, ASystemWhoseOwnStaffListLacksTheStaffIsSkipped)
{
    ASSERT_EQ(GetCurrentViewMode(), kPageViewMode);
    UndoRecordingState = kUndoRecordingOff;
    ASSERT_TRUE(AddStaffToScore(2, 0, -200));
    // One system per measure; the second shows staff 1 only.
    for (int16_t system = 1; system <= 3; ++system) {
        StaffSystemSpec spec;
        spec.mestart = system;
        spec.mend = int16_t(system + 1);
        ASSERT_TRUE(spec.Save(system));
    }
    IULIST onlyFirst(2);
    onlyFirst.SetCount(0);
    INSTUSED slot;
    slot.inst = kStaff;
    ASSERT_TRUE(onlyFirst.AppendSlot(slot));
    ASSERT_TRUE(onlyFirst.Save());
    UndoRecordingState = kUndoRecordingOn;
    StaffSystemSpec check;
    ASSERT_TRUE(check.Load(2));
    ASSERT_TRUE(check.HasOwnInstList());
    IULIST loaded(2);
    loaded.Load(check.GetInstListId());
    ASSERT_EQ(loaded.GetSlotFromInst(2), 0) << check.GetInstListId() << " " << loaded.GetCount();
    ASSERT_GT(loaded.GetSlotFromInst(kStaff), 0);
    ASSERT_EQ(GetSystemOfMeasure(2), 2);

    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    caret.MoveCaretToPosition(2, 1, 4096 + 512, false);
    EXPECT_EQ(caret.staff, 2);
    EXPECT_EQ(caret.measure, 3);
    EXPECT_EQ(caret.position, 0);
    // Staff 1 is shown in the second system: the caret stops there.
    caret.MoveCaretToPosition(kStaff, 1, 4096 + 512, false);
    EXPECT_EQ(caret.measure, 2);
    EXPECT_EQ(caret.position, 512);
}

}  // namespace
