// The frame of a score window: its title, its activation (the view's state
// goes in and out of the engine's globals), the view-mode, undo and zoom
// commands, and the zoom, scroll ranges and drawing origin of the window.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mfc/afxdoc.h"
#include "stv/shell/measure_dialog_bar.h"
#include "stv/shell/page_dialog_bar.h"
#include "stv/shell/sc_ruler.h"
#include "stv/shell/vertical_scroll_bar.h"
#include "stv/mixer/mcm_dlg.h"
#include "stv/mixer/mixer_frame_values.h"
#include "resources/resource_ids.h"

class CStavioView;

// Commands of the window.
enum : UINT {
    kCmdPageView = ID_VIEW_PAGE_VIEW,
    kCmdScrollView = ID_VIEW_SCROLL_VIEW,
    kCmdStudioViewShown = 10719,
    kCmdToggleScrollView = ID_VIEW_PAGE_OR_SCROLL_VIEW,
    kCmdToggleRulers = ID_VIEW_RULERS,
    kCmdFocusMeasureBox = 100,
    kCmdFocusPageBox = 101,
    kCmdLineUp = 8,
    kCmdLineDown = 9,
    kCmdFirstPage = 120,
    kCmdLastPage = 1018,
    kCmdStepBackShort = 6,
    kCmdStepForwardShort = 7,
    kCmdStepBack = 1016,
    kCmdStepForward = 1017,
    kCmdScreenUp = 3,
    kCmdScreenDown = 4,
    kCmdFrameUndo = ID_EDIT_UNDO,
    kCmdFrameRedo = ID_EDIT_REDO,
    kCmdFrameUndoOrRedo = 10503,
    kCmdFrameSelectAll = ID_EDIT_SELECT_ALL,
    kCmdToolMenuFirst = 53122,
    kCmdToolMenuScoreOnly = 53123,
    kCmdToolMenuLast = 53124,
};

// The page layout tool and the tool scroll views give instead.
constexpr int32_t kPageLayoutToolId = STID_PageLayout;
constexpr int32_t kScrollViewFallbackToolId = STID_Selection;

class CStavioChildFrame : public CMDIChildWnd, public MixerFrameValues {
public:
    // The frame's title: its document's title, then " - " and the current
    // part's name while a named part is shown; at most 515 characters.
    void RefreshTitle();
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // The bars' layout; in page view with rulers the vertical ruler starts
    // below the horizontal one, leaving the corner square where they meet.
    // While the MIDI tool's data window (child item 60) is there, the MIDI
    // windows' layout instead (MoveMIDIWindows).
    void RecalcLayout() override;
    // The MIDI tool's data window and splitter (item 70) above the split,
    // the view, the vertical bar and the rulers below it, in one deferred
    // batch; then the window is drawn again.
    void MoveMIDIWindows();
    // The studio view's track strip (its window is never made).
    MCMDlg& GetTrackStrip() { return m_trackStrip; }
    // The rows of the score the mixer and the track strip show (at most 16).
    void SetTrackCount(int32_t count) override { m_trackCount = count > 15 ? 16 : count; }
    int32_t GetTrackCount() const override { return m_trackCount; }
    int32_t GetFirstTrack() const override { return m_firstTrack; }
    void SetFirstTrack(int32_t row) override { m_firstTrack = row < 0 ? 0 : row; }
    CStavioView* GetStavioView() const;
    // The active window whose view holds its document becomes the engine's
    // current window, and the chosen tool takes it up (its handles, its menu
    // on the menu bar). A window made active while it was still being made
    // hears this once its view is bound to the document.
    void TakeUpActiveWindow();

    // View modes: 0 page view, 1 scroll view, 3 studio view.
    void SetViewMode(int32_t mode, bool redraw, int32_t pageOrMeasure);
    // Zooms the window (limited by its view mode); -1 goes back to the zoom
    // before the last change. Whether the zoom changed.
    bool SetZoom(int32_t percent);
    void SaveZoomState();
    void UpdateScrollRanges();
    // The device point where page coordinates start, from the margins and
    // the scroll positions of the view mode.
    void GetDrawingOrigin(int32_t* x, int32_t* y) const;
    // Puts the drawing origin into the scroll state and the graphics state.
    void ApplyDrawingOrigin();
    // The margins of a view mode from the screen's resolution.
    void ResetMarginsForMode(int32_t mode);
    // Moves to the start or end of the score, or of the page-box page
    // (`centre` centres a page smaller than the window); in the scroll
    // views to measure 1 or the last. Whether anything moved.
    bool ScrollToHomeOrEnd(bool toEnd, bool currentPage, bool centre);
    // One window height less half an inch up or down; in page view a page
    // seen whole turns instead, and the top or bottom of a page turns to
    // the next one.
    void ScreenUpOrDown(bool up);
    // Whether page view shows the rulers ("ShowRulers" when the bars are
    // made); in page view they are shown or hidden at once.
    void SetShowRulers(bool show);
    bool GetShowRulers() const { return m_showRulers; }
    // Page view with rulers shown: both count from the corner of the page
    // under the scroll point and are drawn again.
    void UpdateRulers();
    // The horizontal (0) or vertical (1) ruler; null when it could not be
    // made.
    SCRuler* GetRuler(int32_t orientation) const
    {
        return orientation == 0 ? m_horizontalRuler.get() : m_verticalRuler.get();
    }
    // Makes the window's bars once its view exists (the measure bar from
    // template 5030 as bar 201, hidden in page view) and reads
    // "ShowRulers". False when a bar cannot be made.
    bool CreateBars();
    // The measure bar of the scroll views (template 5030, bar 201).
    SCMeasureDialogBar& GetMeasureBar() { return m_measureBar; }
    // The page bar of page view (template 5032, bar 203).
    SCPageDialogBar& GetPageBar() { return m_pageBar; }
    // The vertical bar of every view mode (template 5031, bar 202).
    SCVerticalScrollBar& GetVerticalBar() { return m_vertBar; }
    // Sets the vertical position (held to the range); with `notify` the
    // current tool hears that the view moved. Update mode 0 nothing more, 1
    // redraws now, 2 invalidates, 3 erases the view. Whether it changed.
    bool SetVertPosition(int32_t position, int32_t updateMode, bool notify);
    // Moves the measure bar (and so the scroll views) to the measure.
    bool SetMeasureBarMeasure(int16_t measure);
    // The scroll accessors of the window's bars.
    int32_t GetVertPosition() const;
    void GetVertRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize) const;
    void SetVertRange(int32_t minimum, int32_t maximum, int32_t pageSize);
    int16_t GetMeasureBarMeasure() const;
    // Moves the measure bar only: no notice, no redraw.
    bool SetMeasureBarMeasureQuiet(int16_t measure);
    int32_t GetPageBarPosition() const;
    // The horizontal position in page view, by the rules of SetVertPosition.
    bool SetPageBarPosition(int32_t position, int32_t updateMode, bool notify);
    void SetPageBarRange(int32_t maximum, int32_t pageSize);
    int16_t GetPageBarPage() const;
    void SetPageBarPage(int32_t page, int32_t updateMode, bool notify, bool scroll);
    // One line or one page of the page bar left (back) or right, redrawn.
    void StepPageBarLine(bool back);
    void StepPageBarPage(bool back);

    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    // Undo and redo of one step: the current tool may do it itself; either
    // way it hears of it afterwards.
    void UndoOneStep();
    void RedoOneStep();

protected:
    void OnMDIActivate(BOOL activate, CMDIChildWnd* activated, CMDIChildWnd* deactivated) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Binds the mixer (when it exists) to this frame from the first track.
    void AttachMixer(int32_t firstTrack);
    // The window's own commands that need no view: tool choice, layout
    // updates, the lyric shapes, and those that do nothing here.
    bool HandleFrameOwnCommand(UINT id, int code, void* extra);
    bool RulersShownInPageView() const;
    // Update modes of the scroll setters: 1 redraw now, 2 invalidate, 3
    // erase the view; 0 nothing.
    void ApplyScrollUpdateMode(int32_t updateMode);
    static bool HoldScrollPosition(int32_t position, int32_t maximum, int32_t& stored);
    bool FinishScrollMove(bool changed, int32_t updateMode, bool notify);

public:
    // The square where the rulers meet, in client coordinates; false unless
    // page view shows both rulers.
    bool GetRulerCorner(RECT* corner) const;

private:

    int32_t m_trackCount = 0;
    int32_t m_firstTrack = 0;
    struct ZoomRestore {
        int16_t zoom = 100;
        int32_t vertPosition = 0;
        int32_t pageBarPosition = 0;
        int32_t verticalMargin = 0;
        int32_t horizontalMargin = 0;
        bool valid = false;
    };
    ZoomRestore m_zoomRestore;
    int32_t m_vertMax = 0;
    bool m_showRulers = false;
    SCMeasureDialogBar m_measureBar;
    SCPageDialogBar m_pageBar;
    MCMDlg m_trackStrip;
    SCVerticalScrollBar m_vertBar;
    std::unique_ptr<SCRuler> m_horizontalRuler;
    std::unique_ptr<SCRuler> m_verticalRuler;
    void ShowRulersForMode();
    int32_t m_pageBarMax = 0;

public:
    int32_t GetVertMax() const { return m_vertMax; }
    int32_t GetPageBarMax() const { return m_pageBarMax; }
};

// The current part's title suffix (" - " and its name), empty for the score
// or a part without a name.
std::string GetPartTitleSuffix(const CStavioChildFrame* frame);
// Enables or disables the vertical bar, the measure bar and the page bar,
// and the frame itself unless `keepFrame`.
void EnableScrollControls(CStavioChildFrame* frame, bool enable, bool keepFrame);
void SetTrackCount(CStavioChildFrame* frame, int32_t count);
// Whether the MIDI tool's data window (child item 60) is there.
bool HasMidiDataWindow(const CStavioChildFrame* frame);
