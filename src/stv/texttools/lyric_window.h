// The lyric window: a modeless window in which the whole text of the
// current lyric is edited as running text, with six buttons choosing the
// lyric tool's mode. When the text is stored (on an idle pause of a second,
// on hiding, or when a click elsewhere activates the music), the
// assignments are brought in step so that the syllables stay on their
// notes, the word extensions and hyphens follow and the score is respaced;
// the commits of one typing run become one undo step. At most one window
// exists. UI thread only.
#pragma once

#include <cstdint>

#include "stv/texttools/edit_text_scroller.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The controls of the window.
enum : int32_t {
    kLyricWindowEditorItem = 50,
    kLyricWindowScrollItem = 51,
    kLyricWindowStyleItem = 52,
    kLyricWindowFirstModeButton = 15,
    kLyricWindowLastModeButton = 20,
    kLyricWindowKindCombo = 21,
    kLyricWindowNumberEdit = 22,
};
// The list resource of the kind combo: verse, chorus, section.
constexpr int32_t kLyricWindowKindList = 50187;
// The mode button of each lyric tool mode 0..5.
constexpr int32_t kLyricModeButtons[6] = {16, 15, 20, 18, 17, 19};
// Undo steps: a commit of the window's text, and a typing run's commits merged.
constexpr int32_t kLyricWindowCommitUndoId = IDS_BROWSER_UNDO;
constexpr int32_t kLyricWindowTypingUndoId = IDS_LYRIC_WINDOW_TYPING_UNDO;
// The idle pause after which typed text is committed, milliseconds.
constexpr uint32_t kLyricWindowIdleMs = 1000;
// The window's idle timer.
constexpr UINT_PTR kLyricWindowTimer = 1;

class ULyricWindow {
public:
    ULyricWindow();
    virtual ~ULyricWindow();
    ULyricWindow(const ULyricWindow&) = delete;
    ULyricWindow& operator=(const ULyricWindow&) = delete;

    // Makes the (hidden) window, its editor and its buttons; false when a
    // window cannot be made.
    bool Create(HWND owner);
    HWND GetWindow() const { return window; }
    EDIT_TEXT_SCROLLER& GetEditor() { return editor; }

    void Show(bool show, bool keepMode);
    void SetActive(bool active, bool hideCaret);
    void Commit(bool merge);
    void IdleCommit();
    // The editor takes the current lyric again (unless only the snapshot is
    // renewed) and the syllable tracking its snapshot.
    void Notify(bool snapshotOnly);
    void RefreshModeButtons();
    // A commit is owed without new typing.
    void SetCommitPending() { commitPending = true; }
    // Handles the window's messages; false for those it leaves alone.
    bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    bool IsActive() const { return active; }
    bool HasUnmergedEdit() const { return unmergedEdit; }

private:
    void OnActivate(WPARAM state);
    // The kind and number fields show the current lyric.
    void ShowKindAndNumber();
    // The fields' choice becomes the current lyric (the text typed so far
    // stored first).
    void TakeKindAndNumber();

    bool active = false;
    bool unmergedEdit = false;
    bool commitPending = false;
    bool shownBefore = false;
    bool busy = false;
    HWND window = nullptr;
    HWND editorWindow = nullptr;
    EDIT_TEXT_SCROLLER editor;
    uint32_t rectSavedAt = 0;
};

// The window, made on first use (owned by the program); null when it
// cannot be made.
ULyricWindow* OpenLyricWindow(HWND owner);
// The window when it exists, else null.
ULyricWindow* GetLyricWindow();
// Destroys the window (its rectangle saved).
void CloseLyricWindow();

// Each does nothing (or answers false) while no window exists.
void RefreshLyricModeButtons();
void NotifyLyricWindow(bool snapshotOnly);
void ReloadLyricWindowText();
void CommitLyricWindow();
void CommitLyricWindowAfterClick();
bool IsLyricWindowActive();
bool LyricWindowHasUnmergedEdit();
void LyricWindowIdle();
// With the flag, shows the window while the lyric tool is the current tool.
void ShowLyricWindowForTool(bool show);
// Hides the window; the lyric tool keeps its mode.
void HideLyricWindow();
void StopLyricWindowTimer();
