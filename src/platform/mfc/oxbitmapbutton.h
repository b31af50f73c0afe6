// The toolbox's bitmap button: a push button bound to a dialog item that
// shows a picture beside its caption and, with the drop-down style, asks
// its owner code for a drop-down (OnDropDown) when it is pressed instead of
// sending its click; the button stays pressed until it is toggled back.
#pragma once

#include "mfc/afxwin.h"

// Extended style bits of the bitmap button.
#define OXBB_EX_DROPDOWN 0x00000001

class STVPLATFORM_API COXBitmapButton : public CWnd {
public:
    COXBitmapButton();
    ~COXBitmapButton() override;

    // Takes the dialog item over: its messages come here first.
    BOOL SubclassDlgItem(UINT id, HWND dialog);
    BOOL SubclassWindow(HWND window);

    DWORD GetStyleEx() const { return m_styleEx; }
    void SetStyleEx(DWORD style, BOOL redraw = TRUE);
    // The picture shown; the button does not own it.
    void SetImage(HBITMAP bitmap);
    HBITMAP GetImage() const { return m_image; }
    // The pressed state the drop-down leaves behind.
    BOOL IsPressed() const { return m_pressed; }
    void TogglePressed();
    // A press: a drop-down button sets its pressed state and asks
    // OnDropDown; any other clicks as a push button does.
    void Press();

    // The owner drawing of the button's item.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

protected:
    // The drop-down request; TRUE when handled. The default does nothing.
    virtual BOOL OnDropDown();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    WNDPROC m_previous = nullptr;
    DWORD m_styleEx = 0;
    HBITMAP m_image = nullptr;
    BOOL m_pressed = FALSE;
};
