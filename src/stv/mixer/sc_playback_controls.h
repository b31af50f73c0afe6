// The playback control bar: the program's transport. A dockable bar of the
// main frame (dialog template 288) with go to start, rewind, stop, play,
// pause, fast forward and go to end, a measure counter with its spin, the
// pass list, the tempo with its spin and the tempo beat-unit button. Play
// runs the current document through the playback engine pass after pass,
// as a nested loop whose idle routine pumps window messages, so that the
// buttons, the step and jump messages and timers act while the music
// plays: they change the play state and the last command, the idle routine
// stops the engine, and the pass just ended decides what comes next. While
// playing the counter follows the driver's position every 66 ms. UI thread
// only.
#pragma once

#include <cstdint>

#include "mfc/afxext.h"
#include "stv/mixer/playback_settings_dialog.h"
#include "stv/ui/sc_bitmap_menu.h"
#include "velmar/records/measure_position.h"
#include "resources/resource_ids.h"

// Control ids of template 288.
enum : UINT {
    kTransportGoToStart = 9900,
    kTransportGoToEnd = 9901,
    kTransportRewind = 9902,
    kTransportFastForward = 9903,
    kTransportPlay = 9905,
    kTransportStop = 9906,
    kTransportPause = 9908,
    kTransportCounter = 9909,
    kTransportCounterSpin = 9910,
    kTransportTempo = 9911,
    kTransportTempoSpin = 9912,
    kTransportTempoButton = 9913,
    kTransportTempoButtonClassic = 9920,
    kTransportTempoEquals = 9921,
    kTransportPassLabel = 1030,
    kTransportPass = 1029,
};
constexpr UINT kPlaybackControlsTemplate = IDD_PLAYBACK_BAR;
constexpr UINT kPlaybackControlsBarId = 0xE828;

// Messages the bar takes besides control notices.
enum : UINT {
    kTransportStepForward = 32017,
    kTransportStepBack = 32018,
    kTransportPlayMessage = 32020,
    kTransportStopMessage = 32021,
    kTransportJumpToTime = 32022,  // wParam: playback time in ms
};

// Play states.
enum : int32_t {
    kTransportStopped = 0,
    kTransportPaused = 1,
    kTransportPlaying = 3,
};

// Texts of the bar and its undo name.
constexpr int kPlaybackControlsCaption = 130;
constexpr int32_t kTransportTempoUndoId = IDS_PLAYBACK_SYNC_UNDO;
constexpr int kTransportPlayingStatus = 7342;
constexpr int kTransportNoScoreAtStart = 8328;
constexpr int kTransportNoScoreAtEnd = 8330;
// The counter's refresh interval while playing.
constexpr DWORD kCounterRefreshMs = 66;
// The held-button scan: one step at once, then after 250 ms three times,
// then every 62 ms.
constexpr DWORD kScanSlowStepMs = 250;
constexpr DWORD kScanFastStepMs = 62;
constexpr int16_t kScanSlowSteps = 4;
// The tempo field's range.
constexpr int16_t kTransportTempoMin = 20;
constexpr int16_t kTransportTempoMax = 1000;

// The 22-byte record of the last transport action: the command, the play
// state, the measure the status bar shows, and the message, wParam and
// lParam of the press that started a held-button scan.
struct TransportRecord {
    int32_t lastCommand = 0;
    int32_t playState = kTransportStopped;
    int16_t statusMeasure = 0;
    int32_t savedMessage = 0;
    WPARAM savedWParam = 0;
    LPARAM savedLParam = 0;
};

class SCPlaybackControls;

// The slice of the button-face strips a transport button draws: its offset
// and width in the strip; the style with flag 1 has buttons 26 high, any
// other 32. False for an id that is no transport button.
struct TransportFaceSlice {
    int32_t x = 0;
    int32_t width = 0;
    int32_t height = 0;
};
bool GetTransportFaceSlice(UINT buttonId, bool styleFlag, TransportFaceSlice* out);

// The interface style of kind 6 draws the buttons the toolbox's way with
// their plain pictures; any other draws slices of the face strips.
constexpr int32_t kPlainFacesStyleKind = 6;
// The face strips of the style of kind 9 with flag 1: normal, pressed and
// disabled.
constexpr int kTransportStripNormal = 1738;
constexpr int kTransportStripPressed = 1739;
constexpr int kTransportStripDisabled = 1740;

// The tempo button's face strips in the same style: one cell per beat unit
// of the tempo menu, as wide as the button's slice.
constexpr int kTempoFaceStripNormal = 1735;
constexpr int kTempoFaceStripPressed = 1736;
constexpr int kTempoFaceStripDisabled = 1737;

// A transport button: it paints its slice of the strip its state picks
// (disabled, else pressed, else normal), or, with plain faces, its picture
// the toolbox's way.
class SCTransportButton : public SCPlaybackControlButton {
public:
    UINT buttonId = 0;
    bool styleFlag = true;
    bool plainFaces = false;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The strip the button's state shows; null without strips.
    HBITMAP StripFor(UINT itemState) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The rewind (direction 0) and fast-forward (direction 1) buttons: a press
// of the mouse button or the space bar scans measure by measure while it is
// held (while playing it sends one step).
class SCFastForwardRewind : public SCTransportButton {
public:
    int32_t direction = 0;
    SCPlaybackControls* bar = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The bar's tempo button: it paints the cell of its beat unit from the
// tempo face strip its state picks, or, with plain faces, its picture the
// toolbox's way.
class SCTransportTempoButton : public SCTempoMenuButton {
public:
    // The strips and the cell size of the style; plain faces keep the
    // toolbox's drawing.
    void UseFaces(bool plainFaces, bool styleFlag);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Called once per poll of the held-button scan; the default sleeps 1 ms.
// Tests install their own to move the clock and the keys.
using TransportScanPoll = void (*)();
void SetTransportScanPoll(TransportScanPoll poll);
// Called from the idle routine while the engine plays, after the messages
// were pumped; null by default. Tests drive the driver's clock with it.
// A measure position typed as "measure", "measure|beat" or
// "measure|beat|VDU" (beats from 1 in the measure's beat unit).
MeasPos ReadMeasPosText(const char* text);

using TransportIdleHook = void (*)();
void SetTransportIdleHook(TransportIdleHook hook);

class SCPlaybackControls : public CDialogBar {
public:
    SCPlaybackControls();
    ~SCPlaybackControls() override;

    // Creates the bar in the frame from template 288 and lays it out. A
    // font given here sets the bar's least height (its height + 2).
    BOOL Create(CWnd* parent, DWORD style, HFONT font = nullptr);
    // The interface style the buttons were drawn for at creation.
    int32_t GetStyleKind() const { return styleKind; }
    bool GetStyleFlag() const { return styleFlag; }

    // ---- The bar's own operations ----------------------------------------
    virtual void Play();
    virtual void Pause();
    virtual void Stop();
    virtual void GoToEnd();
    virtual void GoToStart();
    virtual void OnCounterTick(bool forced, bool due, int32_t time);
    virtual bool IsPlaying() const { return transport.playState == kTransportPlaying; }
    virtual void CommitTempoSettings();
    virtual bool PlayPass(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                          bool optionBit);
    virtual void SetPlayingState(bool playing);

    void SetPosition(const MeasPos& position, int16_t pass, bool computeTime, bool moveMovie);
    void ReadCounter(MeasPos* position, int16_t* pass) const;
    void ComputeStartPosition(MeasPos* position, int16_t* pass) const;
    void ComputeEndPosition(MeasPos* position, int16_t* pass) const;
    void ResetCounter(bool flag);
    // The driver measure when the counter moved to another measure, else 0.
    int16_t UpdateCounterFromDriver(bool forced);
    // A document became active: the counter goes to where its start mode
    // starts, the tempo, its beat unit and the settings follow the document
    // and the bar is stopped.
    void RefreshFromDocument();
    // The current document's options may have changed (an edit, an undone
    // or redone step, a dialog): the tempo, its beat unit, the settings and
    // the start the options name are shown again. The counter a user set in
    // start mode 2 stays, and a run going on is left alone.
    void RefreshFromOptions();
    void ShowTempoMenu();
    void DockBeside(CControlBar* other);

    // The step and jump messages.
    void StepForward();
    void StepBack();
    void JumpToTime(int32_t ms);
    // The held-button scan of a press of the rewind or fast-forward button.
    void RunHeldScan(int32_t direction, UINT message, WPARAM wParam, LPARAM lParam);
    // Control notices.
    void OnCounterEdited();
    void OnCounterSpin(int position);
    void OnTempoEdited();
    // A click on the tempo's spin: the tempo one up or down.
    void OnTempoSpin(int delta);
    void OnPassDropDown();

    // What the bar holds.
    const TransportRecord& GetTransport() const { return transport; }
    int32_t GetPlayState() const { return transport.playState; }
    int32_t GetLastCommand() const { return transport.lastCommand; }
    const MeasPos& GetCounterPosition() const { return counter; }
    const MeasPos& GetEndPosition() const { return endPosition; }
    bool IsTransportEnabled() const { return transportEnabled; }
    int32_t GetTempoBeatUnit() const { return tempoBeatUnit; }
    int32_t GetPendingJumpTime() const { return pendingJumpMs; }
    int32_t GetCurrentStartTime() const { return currentStartMs; }
    bool IsPlayLoopRunning() const { return playLoopRunning; }
    bool IsPreparing() const { return preparing; }
    // From the moment Play is taken until its run has wound down and the
    // bar is ready for the next Play.
    bool IsRunning() const { return running; }
    HWND Control(UINT id) const;
    // The transport button of a control id; null for any other id.
    const SCTransportButton* TransportButton(UINT id) const;
    int CalcThickness() const override { return barHeight; }
    int GetBarWidth() const { return barWidth; }
    // The playback settings the bar carries; its document-dependent
    // controls follow the bar's document refresh.
    SCPlaybackSettings& GetSettingsDialog() { return settingsDialog; }
    // The dock bar DockBeside chose (59419-59422), 0 for none.
    UINT GetDockBarId() const { return dockBarId; }
    // The passes of a measure in one performance (at least 1).
    static int16_t CountMeasurePasses(int16_t measure);

    // Sets the tempo field without its change handler acting.
    void ShowTempo(int16_t tempo);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The engine's play of one pass (PlayRegion with the playback options'
    // switches); the play state is already playing. Tests put a stand-in
    // engine here that calls IdleRoutine as the engine would.
    virtual void RunEngine(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                           bool optionBit);
    // The engine's idle callback while the bar plays: pumps the messages,
    // follows the driver; true to stop.
    static bool IdleRoutine();

private:
    void Layout(HFONT font);
    void LoadButtonFaces();
    void EngineRun(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass, bool optionBit);
    void EnableCounterControls(bool enable);
    void EnableTempoControls(bool enable);
    void ApplyTempoChange(int16_t tempo, int32_t beatUnit);
    // The button shows the document's beat unit and the field its tempo.
    void ShowDocumentTempo();
    void StopIfPlaying();
    int16_t ReadPassField() const;

    int32_t barWidth = 0;
    int32_t barHeight = 30;
    bool suppressTempoChange = false;
    bool transportEnabled = false;
    MeasPos startScratch{-1, 0};
    SCPlaybackSettings settingsDialog;
    TransportRecord transport;
    SCTransportButton buttons[5];
    SCFastForwardRewind scanButtons[2];
    SCTransportTempoButton* tempoButton = nullptr;
    CSpinButtonCtrl counterSpin;
    int32_t tempoBeatUnit = kFirstTempoItem + 2;
    MeasPos counter{1, 0};
    // Until a play computes it: the end of the last measure a score can hold.
    MeasPos endPosition{kLastMeasure, kEndOfMeasure};
    int32_t pendingJumpMs = 0;
    int32_t currentStartMs = 0;
    bool playLoopRunning = false;
    bool preparing = false;
    bool running = false;
    bool removingInterpretation = false;
    // The run wrote a tempo the bar was given to the document.
    bool tempoCommitted = false;
    HWND controls = nullptr;  // the window holding the template's controls
    UINT dockBarId = 0;
    int32_t styleKind = 9;
    bool styleFlag = true;
};

// The bar the program's transport goes through: the main frame's; null
// before it exists. Tests may install their own.
SCPlaybackControls* GetPlaybackControls();
void SetPlaybackControls(SCPlaybackControls* bar);
