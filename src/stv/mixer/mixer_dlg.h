// The floating mixer: a modeless window of up to 16 channel strips, one per
// row of the instrument list model, and the master strip on their right.
// When there are more rows than strips the arrows on the first and last
// strip move the strips over the rows. The window follows a score window
// (its "attached frame"), which keeps the mixer's first row and strip count
// for itself. Only the right edge resizes the window, one strip at a time;
// the window opens where it was when it last went.
// All controls of all 17 strips are made once per window; scrolling and
// resizing only rebind rows and move or show controls. UI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "mfc/afxwin.h"
#include "stv/mixer/track_layout.h"
#include "resources/resource_ids.h"

class MixerFrameValues;

constexpr UINT kMixerDialogTemplate = IDD_MIXER;
// The frame command that shows or hides the mixer; the close box sends it.
constexpr UINT kCmdShowMixer = ID_WINDOW_MIXER;
constexpr int32_t kMixerStripSlots = 16;
// The meters' refresh while playing: about fifteen times a second.
constexpr UINT_PTR kMeterTimer = 0x4D4D;
constexpr UINT kMeterRefreshMs = 66;
// Where the mixer window was last: section "Mixer", key "WindowPos".
constexpr uint32_t kMixerPositionSetting = (3908u << 16) | 300u;

class MixerDlg : public CDialog {
public:
    MixerDlg();
    ~MixerDlg() override;

    // Creates the hidden window from its template without a parent; the
    // window is usable only when IsInitialised answers true afterwards.
    bool CreateWindowFromTemplate();
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    bool IsInitialised() const { return initialised; }

    // The rows of the current document (0 without one).
    static int16_t CountRows();
    // Binds strips 0-15 to the rows from `first` on (clamped at 0) and the
    // master strip to the master; the attached frame keeps `first`.
    void AssignRows(int32_t first);
    // The attached frame's first row, 0 without a frame.
    int32_t GetFirstRow() const;
    // The rows came or went: the strips are counted and bound again and the
    // active frame shows as many strips as there are rows (at most 16).
    void OnRowsChanged();
    // Follows `frame` (a window holding MixerFrameValues, or null) from
    // row `first` (-1 keeps the frame's own); every meter drops to 0.
    void AttachToFrame(HWND frame, int32_t first);
    HWND GetAttachedFrame() const { return attachedFrame; }
    void SetAttachedFrame(HWND frame) { attachedFrame = frame; }
    // Each meter of a shown strip goes to `level`; -1 reads each row's
    // level from the playback engine.
    void RefreshMeters(int32_t level);
    // While playback runs the meters take the engine's levels every 66 ms;
    // when it stops they go dark.
    void FollowPlayback(bool running);
    void SetMasterFaderValue(int32_t value);

    // Width to show `n` strips (at most 16) and the master.
    void SizeForStrips(int32_t n);
    // How many strips fit `windowRect` (at most 16 and the row count).
    int32_t FitStrips(const RECT& windowRect) const;
    // The target rectangle for `n` strips, as high as the master strip.
    void ResizeForStrips(int32_t n);
    // Draws the shown strips' backgrounds (mode 0), places their controls
    // (1) or both (2).
    void Relayout(int32_t mode, HDC dc);
    // One step of a right-edge drag with the cursor at screen x `cursorX`:
    // the proposed rectangle grows or shrinks by whole strips.
    void OnSizing(UINT edge, RECT* proposed, int32_t cursorX);
    // The paint pass: the window takes its width for the strips shown and
    // lays them out.
    void PaintPass(HDC dc);

    int32_t VisibleStrips() const { return visible; }
    int16_t RowCount() const { return rowCount; }
    const RECT& TargetRect() const { return target; }
    const TrackView& Strip(int32_t slot) const { return strips[size_t(slot)]; }
    bool LayoutPending() const { return layoutPending; }
    bool BorderPressed() const { return borderPress; }
    int32_t SizingEdge() const { return sizingEdge; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Escape, like the close box, asks the score window to hide the mixer.
    void OnCancel() override;
    void OnOK() override {}

private:
    MixerFrameValues* Frame() const;
    void RequestHide();
    void MoveToTarget();
    void HideStrips(int32_t from, int32_t to);

    const TrackPanelDef* stripLayout = nullptr;
    const TrackPanelDef* masterLayout = nullptr;
    std::array<TrackView, kMixerStripSlots + 1> strips{};
    int32_t visible = 0;
    int32_t previousVisible = -1;
    RECT target{};
    bool sizing = false;
    bool borderPress = false;
    bool initialised = false;
    bool focus = false;
    bool layoutPending = false;
    bool moving = false;
    int16_t rowCount = 0;
    int32_t sizingEdge = 0;  // 0 none, 1 left, 2 right
    HWND attachedFrame = nullptr;
};
