/*
 * Connects service interfaces to the application's windows, dialogs and tools. Each constant table
 * holds the callbacks of one interface, either plain functions or short lambdas that adapt
 * arguments or check that a window is there. InstallApplicationServices hands over the tables and
 * a number of single callbacks, the score window services first. Callbacks in two of the tables
 * drive the same PlaybackFollowDisplay, so a display started through one can be updated or closed
 * through the other.
 */
#include "stv/clip/notation_style_changes.h"
#include "stv/clip/read_clip.h"
#include "stv/dialogs/staff_style_list_dialog.h"
#include "stv/dialogs/tablature_fret_dialog.h"
#include "stv/midifile/staff_setup_dialogs.h"
#include "stv/datacheck/integrity_report_dialog.h"
#include "stv/dialogs/text_encoding_results_dialog.h"
#include "stv/measuretools/region_commands.h"
#include "stv/pagetools/midi_paste_options_dialog.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/app_services.h"
#include "stv/shell/auto_save.h"
#include "stv/shell/playback_window_lock.h"
#include "stv/shell/stavio_app.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "stv/ui/journey_report.h"
#include "stv/shell/main_frame_transport.h"

#include "stv/shell/music_window_access.h"

#include "stv/clip/paste_smart_shapes.h"
#include "stv/dialogs/chord_select_dialog.h"
#include "stv/dialogs/new_document_content.h"
#include "stv/markingtools/chord_attachment_line.h"
#include "stv/tools/smart_shape_tool_state.h"
#include "stv/markingtools/expression_attachment_line.h"
#include "stv/markingtools/lyric_attachment_line.h"
#include "stv/measuretools/busy_cursor.h"
#include "stv/measuretools/region_feedback.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/shell/current_music_view.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_view_redraw.h"
#include "stv/shell/view_navigation.h"
#include "stv/shell/music_view_cursor.h"
#include "stv/shell/status_bar.h"
#include "stv/shell/transcription_display.h"
#include "stv/shell/view_paper.h"
#include "stv/shell/view_refresh.h"
#include "stv/tools/music_window_input.h"
#include "stv/tools/score_region_drawing.h"
#include "stv/tools/stavio_tool.h"
#include "stv/plugins/plugin_app_services.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_registration.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/continue_retry_box.h"
#include "stv/ui/document_views.h"
#include "stv/ui/music_view_services.h"
#include "stv/ui/sc_stv_property_page.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/graphics/update_rect_list.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/services/attachment_line_services.h"
#include "velmar/services/dialog_host_services.h"
#include "velmar/services/dialog_services.h"
#include "velmar/services/instrument_services.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/region_highlight_services.h"
#include "velmar/services/tool_services.h"
#include "velmar/services/view_services.h"
#include "velmar/util/main_window.h"
#include "velmar/view/cell_redraw.h"
#include "velmar/view/grid_and_guides.h"

namespace {

// Callbacks are matched to the fields by position, here and in the tables below, so a new entry
// must stand where the structure declares it; two neighbours of the same signature could be
// swapped without a compile error.
const ProgressServices kStatusBarProgress = {
    SetStatusBarText,
    GetStatusBarOwnText,
    SetStatusBarRange,
    SetStatusBarPos,
    GetStatusBarRange,
    GetStatusBarPos,
    StepAnimatedBusyCursor,
};

const ViewServices kMusicWindowViews = {
    RefreshMusicWindowAfterChange,
    RefreshPlaybackControlBar,
    GetMusicWindowPage,
    GoToMusicWindowPage,
    RedrawMusicViewClipNow,
    UpdateScoreViews,
    [](int16_t partId, int16_t staff, int16_t measure) {
        // With no current view the part is left alone, but the title of the active child is
        // refreshed in both cases.
        if (CStavioView* view = GetCurrentMusicView())
            SetViewPart(view, partId, staff, measure);
        RefreshActiveChildTitle();
    },
    CloseDocumentByNumber,
    DrawMusicViewPaper,
    DrawViewScoreRegion,
    [](const MeasPos& start, int32_t startPass, int32_t startOffset) {
        // The callback is given no object, so the lambda reaches the shared PlaybackFollowDisplay
        // by name, as do the four below.
        PlaybackFollowDisplay.Start(start, startPass, startOffset);
    },
    [](bool force) { PlaybackFollowDisplay.Update(force); },
    [](int32_t enginePosition) { PlaybackFollowDisplay.Restart(enginePosition); },
    []() { PlaybackFollowDisplay.Close(); },
    []() { return PlaybackFollowDisplay.IsRunning(); },
};

const ToolServices kToolTable = {
    []() { return GetToolManager().GetCurrentToolID(); },
    IsToolAvailable,
    [](int32_t toolId, bool redo, const DocUndoInfo& step) {
        // The step goes to the tool with this id, which need not be the current one.
        StavioTool* tool = ToolTable::FindTool(toolId);
        if (redo)
            tool->SendRedoApplied(step);
        else
            tool->SendUndoApplied(step);
    },
};

const InstrumentServices kInstrumentList = {
    GetInstrumentListWindow,
};

const DialogServices kApplicationDialogs = {
    [](HWND owner, int16_t* suffixId) { return DoChordSelectDialog(owner, suffixId, nullptr, true); },
    ShowAppContinueRetryBox,
    [](bool forced) {
        // The static_cast relies on the main window being a CMainFrame. Windows handed in by
        // callers are checked with dynamic_cast in kShellMusicViews instead.
        if (CWnd* mainWindow = GetMainWindow())
            static_cast<CMainFrame*>(mainWindow)->CloseMainWindow(forced);
    },
    [](MidiFile& midi, int32_t trackCount) {
        // The setup parameters are read when the dialog is run, not when the table is built, so
        // the ones in force at that time apply.
        return RunMidiTrackSetupDialog(nullptr, midi, trackCount, GetImportAutoSetupParams());
    },
    RunMidiPasteOptionsDialog,
};

// The attachment lines come back as device rectangles; the redraw takes
// them into its update list.
void AddLineRects(const STVLIST<ERECT>& lines, UpdateRectList* list)
{
    // Without a list the lines have still been drawn by the caller; just their rectangles are
    // dropped.
    if (!list)
        return;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
        const ERECT& line = lines.GetItems()[i];
        // The four edges are passed on unchanged, because they are already in device units.
        list->AddDeviceRect(EHRECT{line.left, line.top, line.right, line.bottom});
    }
}

// The lines of the marking tools: expressions and chord symbols to their
// beats, lyric syllables to their entries.
const AttachmentLineServices kMarkingLines = {
    [](int16_t staffWord, int16_t measure, int16_t inci, UpdateRectList* list, bool highlight) {
        // The drawing call fills this local list, so its rectangles can be passed on only after it
        // returns. The chord and lyric entries work the same way.
        STVLIST<ERECT> lines;
        DrawExpressionLineOfAssignment(staffWord, measure, inci, &lines, highlight);
        AddLineRects(lines, list);
    },
    [](int16_t staff, int16_t measure, int16_t inci, UpdateRectList* list, bool highlight) {
        STVLIST<ERECT> lines;
        DrawChordAttachmentLineAt(staff, measure, inci, &lines, highlight);
        AddLineRects(lines, list);
    },
    [](int16_t staff, int16_t measure, int32_t entry, uint16_t lyricKind, int16_t lyricNumber, POINT start,
       UpdateRectList* list, bool highlight) {
        STVLIST<ERECT> lines;
        // The answer is held back so that the rectangles are added whether or not the line is on
        // screen.
        const bool onScreen =
            DrawLyricAttachmentLineAt(staff, measure, entry, lyricKind, lyricNumber, start, &lines, highlight);
        AddLineRects(lines, list);
        return onScreen;
    },
};

// The highlight of the current region in the music view, drawn when a
// staff measure is selected and erased when it is let go.
const RegionHighlightServices kMeasureRegionHighlight = {
    []() { DrawRegionSelection(nullptr, kRegionFeedbackHighlight, nullptr, false, true, nullptr); },
    []() { EraseRegionSelection(nullptr, nullptr, false); },
};

// The current tool hears of a cell or measure redrawn under its feedback.
StavioTool* CellRedrawTool()
{
    // Looked up again for each notice, so a tool selected since the last one gets the next.
    return ToolTable::FindTool(GetCurrentToolID());
}

// Each entry forwards one notice and keeps no state, so the order of hide, begin, end and show is
// up to the code that redraws.
const CellRedrawToolServices kCellRedrawTool = {
    [](int32_t reason) { CellRedrawTool()->SendHideFeedback(reason); },
    []() { CellRedrawTool()->SendBeginItemRedraw(); },
    []() { CellRedrawTool()->SendEndItemRedraw(); },
    []() { CellRedrawTool()->SendShowFeedback(); },
};

// What tools and dialogs ask of the score windows, answered by the shell's
// windows.
const MusicViewServices kShellMusicViews = {
    &shell_view::GetMusicViewScrollState,
    &shell_view::GetCurrentViewPercent,
    &shell_view::GetVisiblePageRange,
    &shell_view::GetVertScrollPos,
    &shell_view::SetVertScrollPos,
    &shell_view::GetPageBarScrollPos,
    &shell_view::SetPageBarScrollPos,
    &shell_view::SetDrawingOriginFromScroll,
    &shell_view::SetScrollViewMeasure,
    &shell_view::GetViewScrollSetting,
    &shell_view::GetMusicViewClientRect,

    &shell_view::SetCurrentMusicWindow,
    &shell_view::MusicViewFromWindow,
    &shell_view::MusicFrameFromWindow,
    &shell_view::ZoomCurrentView,
    &shell_view::GetMusicWindowDocumentID,
    &shell_view::DeferPaintAllViews,
    &shell_view::ResumePaintAllViews,
    &shell_view::UpdateScoreViews,
    &shell_view::GetWindowItemOrView,
    &shell_view::GetActiveMDIChild,
    &shell_view::GetScrollViewMeasure,
    &shell_view::SetViewModeRedraw,
    &shell_view::ShowRulersInCurrentWindow,
    &shell_view::SetWindowStockCursor,
    &shell_view::UpdateEditMenuItems,

    [](CWnd* window) { return dynamic_cast<CMainFrame*>(window) != nullptr; },
    [](CWnd* window) {
        // The cast gives null both for a null window and for one of another class, so either reads
        // as not playing.
        auto* frame = dynamic_cast<CMainFrame*>(window);
        return frame && frame->IsPlaybackRunning();
    },
    [](CWnd* window, UINT menuId) {
        // A window that is not a main frame is ignored without a report, here and when the menu is
        // removed.
        if (auto* frame = dynamic_cast<CMainFrame*>(window))
            frame->AddToolMenu(menuId);
    },
    [](CWnd* window, UINT menuId) {
        if (auto* frame = dynamic_cast<CMainFrame*>(window))
            frame->RemoveToolMenu(menuId);
    },

    &shell_view::SetCursorForPoint,
    &shell_view::ResetCursorForPoint,
    &shell_view::ScrollToMeasure,

    &shell_view::EnableMainWindowForPlayback,
    &shell_view::StartAutoSaveTimer,
    &shell_view::StopAutoSaveTimer,

    &shell_view::HoldPaintAllViews,
    &shell_view::GetMusicViewWindows,
    &shell_view::SwapMusicViewCursor,
    []() {
        // The active child may be missing or of another class, and false then says that no undo
        // was tried. True means that a frame took the call, not that there was a step to undo.
        auto* frame = dynamic_cast<CStavioChildFrame*>(shell_view::GetActiveMDIChild());
        if (!frame)
            return false;
        frame->UndoOneStep();
        return true;
    },
    [](bool running) {
        // The flag lives in the application object, so nothing is set when that is not an
        // SCStavioApp.
        if (auto* app = dynamic_cast<SCStavioApp*>(AfxGetApp()))
            app->m_movieRunning = running;
    },

    &shell_view::GetCurrentViewModeAndZoom,
    &shell_view::SetCurrentViewModeAt,
    &shell_view::ApplyCurrentWindowScroll,

    [](const char* path) {
        // False covers two cases, no document template and no document opened; the caller cannot
        // tell them apart.
        SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
        return documents && documents->OpenDocumentFile(path) != nullptr;
    },
    [](const char* path) {
        SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
        return documents && documents->OpenDocumentFromTemplate(path, true, nullptr) != nullptr;
    },

    [](int16_t measure, int16_t pass) {
        PlaybackFollowDisplay.Start(MeasPos(measure, 0), pass, 0);
        // Start may leave the display not running, and the forced update is then skipped.
        if (PlaybackFollowDisplay.IsRunning())
            PlaybackFollowDisplay.Update(true);
    },
    []() { PlaybackFollowDisplay.Update(false); },
    []() { PlaybackFollowDisplay.Close(); },

    &shell_view::DescribeMusicView,
    &shell_view::GetActiveMusicView,
    &shell_view::ActivateMusicView,
    &shell_view::PrintMusicView,
    [](int32_t* vertical, int32_t* pageBar) {
        const CStavioChildFrame* frame =
            shell_view::MusicFrameFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
        // The outputs are written only when a frame is found, so on false the caller's values are
        // unchanged.
        if (!frame)
            return false;
        *vertical = frame->GetVertMax();
        *pageBar = frame->GetPageBarMax();
        return true;
    },
};

}  // namespace

// Most services are passed by address, so what they point to must outlive this function; the
// constant tables and the static dialogHost do.
void InstallApplicationServices()
{
    // First: what follows may already ask the score windows.
    SetMusicViewServices(&kShellMusicViews);
    InstallJourneyReport();
    SetProgressServices(&kStatusBarProgress);
    SetViewServices(&kMusicWindowViews);
    SetToolServices(&kToolTable);
    SetInstrumentServices(&kInstrumentList);
    SetDialogServices(&kApplicationDialogs);
    SetImportNewDocumentContent(InitNewDocumentContent);
    SetAttachmentLineServices(&kMarkingLines);
    SetRegionHighlightServices(&kMeasureRegionHighlight);
    // F1 in a sheet asks for the help of the page shown last.
    static DialogHostServices dialogHost = GetDialogHostServices();
    // dialogHost began as a copy of the services in force, so the fields not set here keep their
    // earlier callbacks.
    dialogHost.currentPropertyPageId = GetPropertyPageHelpContext;
    // While playback pumps the messages itself, the space bar stops it.
    dialogHost.toolPreTranslateMessage = [](MSG* msg) { return msg && TakeTransportSpaceBar(*msg) != FALSE; };
    // Handed over after both fields are set, so the new callbacks take effect together.
    SetDialogHostServices(&dialogHost);
    SetGridViewPercentSource(&GetCurrentViewPercent);
    SetCellRedrawToolServices(&kCellRedrawTool);
    SetPastedShapePlacement(&RefreshShapeMarks);
    SetConversionResultsDisplay(&ShowTextEncodingResults);
    SetIntegrityReportDisplay(&RunIntegrityReportDialog);
    SetStaffNotationChange(&ApplyStaffNotationToRegion);
    // The caller passes only the fret to fill in; the lambda adds a null owner for the dialog.
    SetTablatureFretQuestion([](int16_t* lowestFret) { return AskTablatureFret(nullptr, lowestFret); });
    RegisterProgramToolProcs(GetToolManager(), kToolProcsWithServices);
    // The owner arrives as a void pointer, which keeps the window type out of this callback's
    // signature; the caller must pass a window handle, as it is cast back without a check.
    SetStaffStyleChooser([](void* owner, uint16_t current, int16_t mode) {
        return ChooseStaffStyleFromList(static_cast<HWND>(owner), current, mode);
    });
    InstallPlugInServices();
    // Home and End that the tool leaves move the current score window.
    MusicViewNavigation navigation;
    navigation.moveToEdge = [](bool toEnd, bool withinPage) { ScrollToStartOrEnd(toEnd, withinPage); };
    // The scroll functions take the direction the other way round, so towardsEnd true is passed as
    // false, here and in the page scroll below. Without the negation the bar would move the wrong
    // way.
    navigation.scrollPageBarLine = [](bool towardsEnd) { ScrollPageBarLine(!towardsEnd); };
    navigation.scrollPageBarPage = [](bool towardsEnd) { ScrollPageBarPage(!towardsEnd); };
    // Handed over last, once all three callbacks are filled in.
    SetMusicViewNavigation(navigation);
}
