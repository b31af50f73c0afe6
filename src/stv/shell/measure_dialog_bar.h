// The measure bar of a score window in scroll view and studio view: a box
// with the number of the first measure shown, a horizontal scroll bar whose
// position is that measure (range 1 to the number of measures) and the four
// layer buttons. The box takes typed numbers (displayed measure numbers
// while they are in use) and moves the window on Enter or Tab; End, Home,
// Up and Down only change the number in the box. UI thread only.
#pragma once

#include <cstdint>

#include "mfc/afxext.h"
#include "stv/shell/bar_control_prompts.h"
#include "stv/shell/sc_layer_button.h"

// Controls of the bar's template.
enum : int {
    kMeasureBarBox = 1005,
    kMeasureBarScroll = 1006,
};
// Sent by the box to the bar when a number is confirmed.
constexpr UINT kMeasureBoxConfirmed = 0x7D09;

// The measure number box: Tab or Enter confirm its number to the bar and
// hand the keyboard to the main window; End, Home, Up, Down and the keypad's
// plus and minus only change the number (held to the score); letters reach
// it only while displayed measure numbers are in use.
class SCMeasureEditCntl {
public:
    // Puts the box's handling in front of the edit control's own; the bar
    // hears the confirmed numbers. False without a box.
    static bool Subclass(HWND box, HWND bar);
    static LRESULT CALLBACK WindowProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
};

class SCMeasureDialogBar : public CDialogBar {
public:
    // The bar from its template; the box is given its key handling.
    BOOL Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    // Moves the bar to the measure held to its range; whether the position
    // changed. The box shows the result.
    bool SetMeasure(int16_t measure);
    // The range, without a redraw.
    void SetMeasureRange(int16_t first, int16_t last);
    int16_t GetMeasure() const { return m_position; }
    void GetMeasureRange(int16_t* first, int16_t* last) const;
    // A page step as a click in the scroll bar's page area gives.
    void PageForward();
    void PageBack();
    // The box gets the focus with all its text selected.
    void FocusMeasureBox();
    HWND GetMeasureBox() const;
    // The text of the box.
    void ShowInBox(int16_t measure);

    // The status bar follows the pointer over the bar's buttons.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnHScroll(int code, int position);
    void MovedBy();
    HWND Control(int id) const;

    SCBarControlPrompts m_prompts;

    SCLayerButtons m_layerButtons;

    int16_t m_first = 1;
    int16_t m_last = 1;
    int16_t m_position = 1;
};
