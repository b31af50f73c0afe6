// Control bars and the progress control: the bars a frame lays out along its
// edges (toolbar, status bar, dialog bar) and the progress bar. Each paints
// itself flat in the system colours.
#pragma once

#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "win32/commctrl.h"

// Bar styles (where the bar docks) and the standard bar ids.
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | 0x0200;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | 0x0200;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT ID_INDICATOR_CAPS = 0xE701;
constexpr UINT ID_INDICATOR_NUM = 0xE702;
constexpr UINT ID_INDICATOR_OVR = 0xE704;

class CFrameWnd;

// A bar along an edge of its frame. The frame asks each bar its height (or
// width, for a bar on a side) when it lays out.
class STVPLATFORM_API CControlBar : public CWnd {
public:
    CControlBar() = default;
    ~CControlBar() override;

    // The bar's thickness across its edge.
    virtual int CalcThickness() const;
    // The bar asks `target` for the state of its commands (the idle update;
    // a command nothing handles is greyed when `disableIfNoHandler`).
    virtual void OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler);
    // Docked along the left or the right edge of its frame.
    bool IsVertical() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    void EnableDocking(DWORD sides) { m_dwDockStyle = sides; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    CFrameWnd* GetDockingFrame() const { return m_pDockFrame; }

protected:
    friend class CFrameWnd;
    // Makes the bar's window (a child of the frame) and tells the frame.
    BOOL CreateBar(CWnd* parent, DWORD style, UINT id);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Paints the bar; the default fills it with the button face colour.
    virtual void PaintBar(HDC dc, const RECT& client);

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockFrame = nullptr;
};

// A status bar: panes left to right, the first one stretching. An indicator
// pane (Caps Lock, Num Lock, overtype) shows its text only while its key is
// on.
class STVPLATFORM_API CStatusBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // The panes' ids; an id's text is its resource string (its indicator
    // name for the three indicators); id 0 starts empty.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const { return int(m_panes.size()); }
    UINT GetItemID(int index) const;
    BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
    std::string GetPaneText(int index) const;
    // The pane's rectangle in the bar's client area.
    void GetItemRect(int index, RECT* rect) const;
    int CalcThickness() const override;

protected:
    void PaintBar(HDC dc, const RECT& client) override;

private:
    struct Pane {
        UINT id = 0;
        std::string text;
        int width = 0;  // 0: stretches
    };
    std::vector<Pane> m_panes;
};

// A toolbar of command buttons; a click sends the button's command to the
// frame. Id 0 is a separator.
class STVPLATFORM_API CToolBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    BOOL SetButtons(const UINT* ids, int count);
    int GetCount() const { return int(m_buttons.size()); }
    UINT GetItemID(int index) const;
    // Along a top or bottom edge the buttons stand in one row; along a side
    // they fill rows of the column count, top down.
    void GetItemRect(int index, RECT* rect) const;
    // The button of a point of the bar, -1 for none.
    int HitTest(POINT point) const;
    int CalcThickness() const override;
    // The size of a button and of its image (the bar grows to fit).
    void SetSizes(SIZE button, SIZE image);
    SIZE GetButtonSize() const { return m_buttonSize; }
    SIZE GetImageSize() const { return m_imageSize; }
    // Buttons side by side while the bar stands along a side (at least 1).
    void SetColumnCount(int columns);
    int GetColumnCount() const { return m_columns; }
    // The images of the buttons, by button index among the non-separators;
    // a button without an image shows a plain glyph. Not owned. A greyed
    // button shows its picture of the disabled list when there is one.
    void SetImageList(HIMAGELIST images) { m_images = images; }
    HIMAGELIST GetImageList() const { return m_images; }
    void SetDisabledImageList(HIMAGELIST images) { m_disabledImages = images; }

    // A button's state as the last command update left it: a checked button
    // is drawn pressed in, a greyed one takes no click.
    bool IsButtonEnabled(int index) const;
    bool IsButtonChecked(int index) const;
    void SetButtonState(int index, bool enabled, bool checked);
    void OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) override;
    // A bar with CBRS_TOOLTIPS shows a button's tooltip while the pointer
    // rests on it: the part after the newline of the resource string of the
    // button's command (no tooltip for a string without one).
    std::string GetButtonTip(int index) const;
    // The tooltip control, made when the pointer first comes over the bar.
    HWND GetToolTipWindow() const { return m_tip; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintBar(HDC dc, const RECT& client) override;

private:
    void RelayToTip(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_tip = nullptr;
    int m_tipButton = -1;
    bool m_tracking = false;
    struct ButtonState {
        bool enabled = true;
        bool checked = false;
    };
    std::vector<UINT> m_buttons;
    std::vector<ButtonState> m_states;
    int m_pressed = -1;
    int m_columns = 1;
    SIZE m_buttonSize{24, 22};
    SIZE m_imageSize{16, 15};
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_disabledImages = nullptr;
};

// A bar holding a dialog's controls. The dialog template is made a child of
// the bar, filling it, when the resource library has it (a template written
// as a window of its own becomes a child too); the bar is as tall as the
// dialog (as wide for a bar along a side), else a standard bar height. A
// template without controls gives only the size.
// With CBRS_TOOLTIPS a control shows a tooltip while the pointer rests on
// it, as a toolbar button does: the part after the newline of the resource
// string of the control's id (none for a string without one).
class STVPLATFORM_API CDialogBar : public CControlBar {
public:
    BOOL Create(CWnd* parent, UINT templateId, DWORD style, UINT id);
    HWND GetDialogWindow() const { return m_dialog; }
    int CalcThickness() const override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The tooltip text of a control of the bar's dialog.
    std::string GetControlTip(HWND control) const;
    // The tooltip control, made when the pointer first comes over a control.
    HWND GetToolTipWindow() const { return m_tip; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RelayToTip(const MSG& msg);

    HWND m_dialog = nullptr;
    int m_thickness = 0;
    HWND m_tip = nullptr;
    HWND m_tracked = nullptr;
};

// An up-down control (msctls_updown32) taken over from a dialog item: its
// range and position, sent to the control as its messages.
class STVPLATFORM_API CSpinButtonCtrl : public CWnd {
public:
    // Binds the wrapper to the dialog's item; the item's own procedure stays.
    BOOL SubclassDlgItem(UINT id, HWND dialog);
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper);
    int SetPos32(int position);
    int GetPos32();
};

// A progress bar control (msctls_progress32): a range and a position, drawn
// as a filled part of its width.
class STVPLATFORM_API CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper);
    int SetPos(int position);
    int GetPos();
    int SetStep(int step);
    int StepIt();
};
