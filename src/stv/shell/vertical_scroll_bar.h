// The vertical bar along a score window's right edge: one vertical scroll
// bar for the window's vertical device position in every view mode. The
// wheel moves the window a tenth of its delta; in scroll view a line step
// moves from staff to staff. UI thread only.
#pragma once

#include <cstdint>

#include "mfc/afxext.h"

// The scroll bar the bar makes for itself.
constexpr int kVerticalBarScroll = 1015;

class SCVerticalScrollBar : public CDialogBar {
public:
    // The bar and its scroll bar over the whole bar.
    BOOL Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    bool HasScrollBar() const;
    int32_t GetPosition() const { return m_position; }
    // The position held to the range; whether it changed. With
    // `followPage`, pages one below the other show the page under it.
    bool SetPosition(int32_t position, bool followPage);
    // The scroll bar is enabled only for a maximum above 0.
    void SetRange(int32_t minimum, int32_t maximum, int32_t pageSize);
    // Takes a position the window reached another way, without a notice.
    void TakePosition(int32_t position);
    void GetRange(int32_t* minimum, int32_t* maximum, int32_t* pageSize) const;
    bool IsScrollBarEnabled() const;
    // The step of a scroll code (SB_LINEUP ... SB_PAGEDOWN); 0 for others.
    int32_t GetStep(int code) const;
    // The status line for a position: the staff at the top in the scroll
    // views, the distance down the page in page view.
    void ShowPositionStatus(int32_t position);
    int16_t GetLastStatusStaff() const { return m_lastStaff; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnVScroll(int code);
    HWND ScrollBar() const;

    int32_t m_position = 0;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    int32_t m_pageSize = 0;
    int16_t m_lastStaff = 0;
};
