// A document for the chord tool: document 1 with an undo history and four
// 4/4 measures, a music window, the chord tool able to take input, and a
// screen tracker list of two staves side by side over the measures (one
// device unit per VVPU). Chords get drawn reports and handles on request.
// Everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "../../velmar/db/fresh_documents.h"
#include "mfc/afxwin.h"
#include "stv/markingtools/beat_attachment.h"
#include "velmar/options/chord_options.h"
#include "velmar/view/page_tool_services.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window.h"
#include "stv/texttools/edit_text_block_session.h"
#include "stv/tools/chord_tool.h"
#include "velmar/view/selection_list.h"
#include "stv/tools/stv_tool_manager.h"
#include "support/graphics_state_guard.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_position.h"
#include "stv/tools/chord_tool_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/records/mspec.h"
#include "win32/windows.h"

// Most of what the tool works on is shared by the whole program: the current window, tracker list,
// chord cursor, options and dispatch state. SetUp therefore gives these fixed start values instead
// of relying on what an earlier test left, and TearDown resets them and withdraws the pointers to
// this object's members.
class ChordToolDocument : public ::testing::Test {
protected:
    static constexpr int16_t kUpperStaff = 1;
    static constexpr int16_t kLowerStaff = 2;
    static constexpr int16_t kMeasures = 4;
    static constexpr int32_t kMeasureWidth = 600;
    static constexpr int32_t kFirstMeasureX = 100;

    void SetUp() override
    {
        SetKeepUndoLog(false);
        ASSERT_TRUE(OpenFreshDocuments({1}));
        InstallRecordAccessHooks();
        InvalidateBeatChartCache();
        ResetChordOptions();
        for (int16_t m = 0; m < kMeasures; ++m) {
            MeasSpecData record;
            // Four beats of 1024 make a measure 4096 units long; chord positions such as horzDav
            // count in these units from the start of the measure.
            record.beats = 4;
            record.divBeat = 1024;
            record.measpace = int16_t(kMeasureWidth);
            record.auxflag = 4;
            GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false);
        }
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetHardDisplacement(0, 0);
        // Neither window has WS_VISIBLE, so nothing appears on screen. They are there to own
        // messages and give coordinates, and 3000 units of width hold all four measures, which end
        // at 2500.
        frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 3000, 2000, nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 3000, 2000, frame, nullptr, nullptr, nullptr);
        SetCurrentMusicWindow(frame, view);
        AfxSetMainWnd(&mainFrame);
        GetToolManager().SetEnabled(true);
        // The whole state is replaced before the tool's id is set, so no field from an earlier
        // tool remains beside it.
        TheToolDispatchState = ToolDispatchState();
        TheToolDispatchState.activatedToolId = kChordToolId;
        // Staff is the outer loop and measure the inner one; TrackerIndexOf computes its indexes
        // from just this order.
        for (int16_t staff : {kUpperStaff, kLowerStaff})
            for (int16_t m = 1; m <= kMeasures; ++m)
                trackers.AddTracker(MakeTracker(staff, m));
        // The program gets the address of a member of this fixture, which is why TearDown has to
        // set the list back to null before the object goes.
        SetCurrentTrackerList(&trackers);
        SetCurrentTracker(0);
        SetChordInputMode(0);
        SetMidiChordInput(false);
        // Staves and measures count from 1 and chords in a measure from 0, so 0 for staff and
        // measure and -1 for the entry index stand for no place and no chord.
        SetChordCursorStaff(0);
        SetChordCursorMeasure(0, false);
        SetChordCursorPosition(0);
        SetChordEntryIndex(-1);
        ClearSelections();
        SetReattachOnDragOption(true);
        GridAndGuides::SetGridSnapping(false, 24);
        // Scripted answers and posted messages outlive a test, and what remained of them would be
        // used up by this one.
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        StvClearPopupMenuScript();
        DrainViewMessages();
    }
    void TearDown() override
    {
        // The entry field is ended first, while the window, the trackers and the document it works
        // with are still there.
        GetChordEntryField().End(false, false);
        ClearSelections();
        // Mouse messages that a test queued and no tracking loop took are removed while the view
        // still exists.
        DrainViewMessages();
        SetCurrentTrackerList(nullptr);
        SetCurrentTracker(-1);
        SetChordInputMode(0);
        SetChordCursorStaff(0);
        SetChordCursorMeasure(0, false);
        SetChordEntryIndex(-1);
        SetReattachOnDragOption(true);
        GridAndGuides::SetGridSnapping(false, 24);
        StvClearMessageBoxScript();
        StvClearPopupMenuScript();
        // The key state is global, so Shift is released here whether or not the test pressed it.
        StvSetAsyncKeyState(VK_SHIFT, FALSE);
        // The program lets go of the window handles before they become invalid. Destroying the
        // frame then destroys the view too, as Windows does with child windows.
        SetCurrentMusicWindow(nullptr, nullptr);
        DestroyWindow(frame);
        GetToolManager().SetEnabled(false);
        // mainFrame is a member, so the pointer to it must not outlast the fixture.
        AfxSetMainWnd(nullptr);
        TheToolDispatchState = ToolDispatchState();
        ResetChordOptions();
        // Cached beat charts belong to this document's measures; they are dropped so that the next
        // test's document 1 does not meet them.
        InvalidateBeatChartCache();
        CloseFreshDocuments({1});
    }

    // Staff 1 lies above staff 2; measures stand side by side.
    static IMTRACKER MakeTracker(int16_t staff, int16_t measure)
    {
        IMTRACKER t;
        t.staff = staff;
        t.measure = measure;
        t.system = 1;
        t.page = 1;
        // Page y grows upwards, so the larger value is the higher staff. Staff 1 spans 1000 down
        // to 904 and staff 2 spans 700 down to 604, which leaves 204 units between them.
        const int32_t top = staff == kUpperStaff ? 1000 : 700;
        t.topLineY = top;
        t.bottomLineY = top - 96;
        // Measure 1 starts at 100 and measure 3 at 100 + 2 * 600 = 1300, so each measure begins
        // where the one before it ends.
        t.left = kFirstMeasureX + (measure - 1) * kMeasureWidth;
        t.width = int16_t(kMeasureWidth);
        return t;
    }
    static int32_t TrackerIndexOf(int16_t staff, int16_t measure)
    {
        // Both numbers count from 1 and the index from 0: staff 2, measure 3 gives 1 * 4 + 2 = 6.
        // A change to the order in which SetUp adds the trackers has to be matched here.
        return (staff - 1) * kMeasures + (measure - 1);
    }
    const IMTRACKER& Tracker(int16_t staff, int16_t measure) const
    {
        // The caller must stay within staves 1 to 2 and measures 1 to 4, as there is a tracker for
        // no other pair and the pointer is dereferenced at once.
        return *trackers.GetTracker(TrackerIndexOf(staff, measure));
    }
    // A device point on the staff at the page x of a position.
    POINT DeviceAt(int16_t staff, int16_t measure, int32_t position) const
    {
        const IMTRACKER& t = Tracker(staff, measure);
        // The height is the middle of the staff, 952 on staff 1, so the point lies between the
        // outer lines whatever the position.
        return TrackerPageToDevice(t, POINT{GetChordPositionX(position, t), (t.topLineY + t.bottomLineY) / 2});
    }

    static TM_KEYDOWN_DATA Key(uint32_t code, bool shift = false)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = code;
        key.shift = shift ? 1 : 0;
        return key;
    }
    static bool Press(uint32_t code, bool shift = false) { return GetChordTool().SendKeyDown(Key(code, shift)); }
    static void Type(const std::string& text)
    {
        // The step through uint8_t keeps characters above 127 positive where char is signed. The
        // tool's answers are dropped, so a test that needs them uses Press.
        for (char c : text)
            GetChordTool().SendKeyDown(Key(uint32_t(uint8_t(c))));
    }
    TM_MOUSECLICK_DATA ClickData(POINT p, bool doubleClick = false) const
    {
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = p.x;
        click.y = p.y;
        click.doubleClick = doubleClick ? 1 : 0;
        return click;
    }
    // A click on the staff at a position, in that staff measure's tracker.
    bool ClickStaff(int16_t staff, int16_t measure, int32_t position)
    {
        // The click data holds a window, a point and flags but no staff or measure, so the
        // matching tracker is made current before the click is sent.
        SetCurrentTracker(TrackerIndexOf(staff, measure));
        return GetChordTool().SendMouseDown(ClickData(DeviceAt(staff, measure, position)));
    }
    bool ClickHandle(int32_t item, bool doubleClick = false)
    {
        // The press falls exactly on the handle's own point. The item has to be a valid index, so
        // a -1 from ItemOf must be ruled out before.
        return GetChordTool().SendMouseDown(ClickData(GetSelectionAt(item)->point, doubleClick));
    }
    // Mouse moves and the release waiting for the next tracking loop.
    void QueueDrag(POINT from, POINT by)
    {
        // The second argument is a distance, not a target: from x 100 by 20 gives moves to 110 and
        // 120 and the release at 120. It has to be called before the click, because the tracking
        // loop runs inside that click.
        const POINT to{from.x + by.x, from.y + by.y};
        const POINT half{from.x + by.x / 2, from.y + by.y / 2};
        PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(half.x, half.y));
        PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(to.x, to.y));
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    }
    void DrainViewMessages()
    {
        MSG msg;
        // The test for a null view matters because TearDown also runs when SetUp stopped early,
        // and PeekMessage with a null window would take the messages of every window of the
        // thread.
        while (view && PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
        }
    }

    static ChordAssign Stored(int16_t staff, int16_t measure, int16_t index)
    {
        ChordAssign chord;
        // ASSERT cannot be used in a function that returns a value, so a chord that fails to load
        // is reported with its place and the test goes on with the object as it is.
        EXPECT_TRUE(chord.Load(staff, measure, index)) << staff << "/" << measure << "/" << index;
        return chord;
    }
    // The visible steps of the undo history.
    static int32_t HistorySize()
    {
        // Zero both starts the walk and marks its end: each number found is passed back to get the
        // next, and an empty history counts 0.
        int32_t count = 0;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
            ++count;
        return count;
    }
    static bool MeasureHasChordFlag(int16_t measure)
    {
        MSPEC spec;
        // The flag is read only after a successful load, so a measure that does not exist answers
        // false, like one without the flag.
        return spec.Load(measure) && (spec.record.newflag & kNewflagChords) != 0;
    }
    // Stores a chord and the reports its drawing leaves (symbol, and the
    // fretboard with `fretboard`); its index.
    int16_t PlaceDrawnChord(int16_t staff, int16_t measure, int32_t position, int16_t posadd = 12,
                            int16_t lineadd = 0, bool fretboard = false)
    {
        ChordAssign chord;
        chord.horzDav = position;
        chord.posadd = posadd;
        chord.lineadd = lineadd;
        // The index is chosen by the document, not the caller. It also goes into the reports, and
        // that is how a report finds its way back to the stored chord.
        const int16_t index = chord.CreateInMeasure(staff, measure);
        EXPECT_GE(index, 0);
        AddDrawnReports(staff, measure, index, fretboard);
        return index;
    }
    void AddDrawnReports(int16_t staff, int16_t measure, int16_t index, bool fretboard)
    {
        // The chord is read back from the document, so the report carries the values as they were
        // stored.
        const ChordAssign chord = Stored(staff, measure, index);
        const IMTRACKER& t = Tracker(staff, measure);
        Chord_Object symbol;
        symbol.staff = staff;
        symbol.measure = measure;
        symbol.assignmentInci = index;
        symbol.horizOffset = chord.horzDav;
        symbol.beatWords[0] = chord.posadd;
        symbol.beatWords[1] = chord.lineadd;
        const float left = float(GetChordPositionX(chord.horzDav, t) + chord.posadd);
        // Every further index sits 30 units lower and a symbol box is 20 high, so symbols at the
        // same position do not overlap: on staff 1, index 0 spans 980 to 960 and index 1 spans 950
        // to 930.
        const float top = float(t.topLineY - 20 - index * 30);
        symbol.bounds = FRECT(left, top, left + 40.0f, top - 20.0f);
        trackers.AddChordReport(TrackerIndexOf(staff, measure), symbol);
        if (!fretboard)
            return;
        Fretboard_Object board;
        board.staff = staff;
        board.measure = measure;
        board.assignmentInci = index;
        board.horizOffset = chord.horzDav;
        // The symbol box ends at left + 40 and the fretboard begins at left + 50, so the two boxes
        // of one chord never share a point.
        board.bounds = FRECT(left + 50.0f, top, left + 90.0f, top - 40.0f);
        trackers.AddFretboardReport(TrackerIndexOf(staff, measure), board);
    }
    // The item of a chord of a kind (symbol kinds 1/2 or fretboard 3); -1.
    static int32_t ItemOf(int16_t staff, int16_t measure, int16_t index, bool fretboard = false)
    {
        for (int32_t i = 0; i < GetSelectionCount(); ++i) {
            const SELECTIONS* item = GetSelectionAt(i);
            // The role test is compared with the wanted kind, so without `fretboard` an item of
            // whatever other role matches, and with it only the fretboard does. The first match in
            // list order is returned.
            if (item->staff == staff && item->measure == measure && item->keyLow == uint16_t(index) &&
                (ChordItemRole(*item) == kChordHandleFretboard) == fretboard)
                return i;
        }
        return -1;
    }
    static std::string FieldText()
    {
        const ChordEntryField& field = GetChordEntryField();
        // "<closed>" keeps a closed field apart from an open one that is still empty, which gives
        // "".
        return field.IsOpen() ? field.block->GetTextString() : std::string("<closed>");
    }

    // Declared first, the guard is constructed before the other members and destroyed after them.
    GraphicsStateGuard graphics;
    CMainFrame mainFrame;
    IMTREPORTLIST trackers;
    HWND frame = nullptr;
    HWND view = nullptr;
};
