// The page bar of a score window in page view: a box with the page shown,
// buttons for the first, previous, next and last page, a horizontal scroll
// bar over the page-view desk and the four layer buttons. The page and the
// position stay in step: where several pages are arranged at once, going to
// a page scrolls to it and scrolling changes the page shown. The box moves
// the window on Enter or Tab and at once on End, Home, Up and Down.
// UI thread only.
#pragma once

#include <cstdint>

#include "mfc/afxext.h"
#include "stv/shell/bar_control_prompts.h"
#include "stv/shell/sc_layer_button.h"

// Controls of the bar's template.
enum : int {
    kPageBarBox = 1005,
    kPageBarScroll = 1006,
};
// Sent by the box to the bar with a page number in wParam.
constexpr UINT kPageBoxConfirmed = 0x7D0E;

// The page number box: Tab or Enter send the typed page (its leading
// digits, 0 without) to the bar and hand the keyboard to the main window;
// End, Home, Up, Down and the keypad's plus and minus move the window at
// once. It filters no characters.
class SCPageEditCntl {
public:
    static bool Subclass(HWND box, HWND bar);
    static LRESULT CALLBACK WindowProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
};

class SCPageDialogBar : public CDialogBar {
public:
    BOOL Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    // Shows the page (held to the page count) and, with `scroll`, scrolls to
    // it where several pages are arranged at once. Update mode 0 nothing
    // more, 1 redraws the window now, any other invalidates it.
    void SetPage(int32_t page, int32_t updateMode, bool notify, bool scroll);
    int16_t GetPage() const { return m_page; }
    // The position held to the range; whether it changed. With
    // `followPage` the page under the position is shown.
    bool SetPosition(int32_t position, bool followPage);
    int32_t GetPosition() const { return m_position; }
    // Takes a position the window reached another way, without a notice.
    void TakePosition(int32_t position);
    void SetRange(int32_t minimum, int32_t maximum, int32_t pageSize);
    void GetRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize) const;
    // The step of a scroll code (lines of half an inch, pages of the
    // window's width less half an inch).
    int32_t GetStep(int code) const;
    void GoToFirstPage();
    void GoToLastPage();
    // The next (previous) page, and more while the primary mouse button is
    // held: every 500 ms three times, then every 125 ms.
    void StepPageRepeating(bool back);
    void FocusPageBox();
    HWND GetPageBox() const;

    // The status bar follows the pointer over the bar's buttons.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnHScroll(int code);
    HWND Control(int id) const;

    SCBarControlPrompts m_prompts;

    SCLayerButtons m_layerButtons;
    bool IsCurrentWindowsBar() const;

    int16_t m_page = 1;
    int32_t m_position = 0;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    int32_t m_pageSize = 0;
};
