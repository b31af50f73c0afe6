// A document for simple entry: document 1 with an undo history, staff 1
// with a treble clef, a few 4/4 measures, a music window whose view is the
// displays' surface, a screen tracker list of staff 1 over the measures (one
// device unit per VVPU), simple entry's state, caret and options at their
// start values, and the test clock. Everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "mfc/afxwin.h"
#include "stv/entrytools/simple_entry_caret.h"
#include "stv/entrytools/simple_entry_editing.h"
#include "stv/entrytools/simple_entry_state.h"
#include "stv/entrytools/simple_entry_tool_proc.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "support/graphics_state_guard.h"
#include "velmar/layout/layout_update.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/layers.h"
#include "win32/windows.h"
#include "support/measure_growth.h"

class SimpleEntryDocument : public ::testing::Test {
protected:
    // The screen's resolution and the graphics state set below go back when
    // the fixture goes, for the tests after it in the same run.
    GraphicsStateGuard keptGraphics_;
    bool keptLayoutPending_ = false;

    static constexpr int16_t kStaff = 1;
    static constexpr int32_t kMeasureWidth = 400;
    static constexpr int32_t kFirstMeasureX = 50;
    static constexpr int32_t kTopLine = -300;  // VVPU, page y of the top line (y grows upwards)

    void SetUp() override
    {
        keptLayoutPending_ = LayoutUpdatePending;
        SetKeepUndoLog(false);
        ASSERT_TRUE(OpenFreshDocuments({1}));
        InstallRecordAccessHooks();
        // The score is there before the history starts.
        UndoRecordingState = kUndoRecordingOff;
        ASSERT_TRUE(AddStaffToScore(kStaff, 0, 0));
        AddMeasures(3);
        UndoRecordingState = kUndoRecordingOn;
        GetDocumentList().ClearAllUndoHistories();
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        GlobalGState.SetHardDisplacement(0, 0);
        frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 1600, 800, nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 1600, 800, frame, nullptr, nullptr,
                               nullptr);
        SetCurrentMusicWindow(frame, view);
        AfxSetMainWnd(&mainFrame);
        RebuildTrackers();
        ResetSimpleEntryState();
        ResetSimpleEntryOptions();
        ResetSimpleEntryCaret();
        GetSimpleEntryProcState() = SimpleEntryProcState();
        GetNoteSelection() = NoteSelection();
        SetCurrentLayer(0);
        StvSetTickCountOverride(100000);
        SetDoubleClickTime(500);
        SetSimpleEntryZoomForTest(100);
        SetSimpleTupletDialogAnswer(nullptr);
        StvClearBeepLog();
    }
    void TearDown() override
    {
        ResetSimpleEntryCaret();
        ResetSimpleEntryState();
        ResetSimpleEntryOptions();
        GetNoteSelection() = NoteSelection();
        SetSimpleTupletDialogAnswer(nullptr);
        SetSimpleMouseEntryHandler(nullptr);
        SetSimpleEntryScrollHandler(nullptr);
        SetSimpleEntryZoomForTest(0);
        StvSetTickCountOverride(0);
        SetCurrentTrackerList(nullptr);
        SetCurrentMusicWindow(nullptr, nullptr);
        DestroyWindow(frame);
        AfxSetMainWnd(nullptr);
        CloseFreshDocuments({1});
        // Entering keeps a layout update for later; it belonged to the
        // closed document.
        LayoutUpdatePending = keptLayoutPending_;
    }

    static void AddMeasures(int16_t count)
    {
        ASSERT_TRUE(GrowMeasuresTo(GetMeasureCount() + count, CommonTimeMeasureRecord(int16_t(kMeasureWidth))));
    }
    static IMTRACKER MakeTracker(int16_t measure)
    {
        IMTRACKER t;
        t.staff = kStaff;
        t.measure = measure;
        t.system = 1;
        t.page = 1;
        t.slot = 1;
        t.topLineY = kTopLine;
        t.bottomLineY = kTopLine - 96;
        t.lineSpacing = 24 * 64;
        t.left = kFirstMeasureX + (measure - 1) * kMeasureWidth;
        t.width = int16_t(kMeasureWidth);
        return t;
    }
    // One cell per measure of the document.
    void RebuildTrackers()
    {
        trackers.ClearTrackers();
        for (int16_t m = 1; m <= GetMeasureCount(); ++m)
            trackers.AddTracker(MakeTracker(m));
        SetTrackerList(&trackers);
    }

public:
    // The entries of the current layer of a measure: (start, notated
    // duration, is a note, the note flags of note 0).
    struct Seen {
        int32_t start;
        int32_t duration;
        bool note;
        uint32_t noteWord;
        int16_t displacement;
        bool operator==(const Seen&) const = default;
    };

protected:
    static std::vector<Seen> Entries(int16_t measure)
    {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, kStaff, measure, GetCurrentLayer());
        std::vector<Seen> seen;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* e = frame.GetEntry(i);
            const bool note = (e->flags & kEntryIsNote) != 0;
            seen.push_back(Seen{e->elapsed, e->notatedDuration, note,
                                note && e->noteCount > 0 ? e->notes[0].noteWord & 0x60000000u : 0u,
                                note && e->noteCount > 0 ? int16_t(int16_t(e->notes[0].pitchWord) >> 4)
                                                         : int16_t(0)});
        }
        return seen;
    }

    void PutCaret(int16_t measure, int32_t position)
    {
        SimpleEntryCaret& caret = GetSimpleEntryCaret();
        caret.staff = kStaff;
        caret.measure = measure;
        caret.position = position;
        caret.followSelection = 0;
    }
    static void Choose(int32_t subTool)
    {
        GetSimpleEntryState().SelectSubTool(subTool, true, false, false, true);
    }

    HWND frame = nullptr;
    HWND view = nullptr;
    CMainFrame mainFrame;
    IMTREPORTLIST trackers;
};
