// The toolbox's bitmap button: a push button bound to a dialog item that
// shows a picture beside its caption and, with the drop-down style, asks
// its owner code for a drop-down (OnDropDown) when it is pressed instead of
// sending its click; the button stays pressed until it is toggled back.
// A picture given with a transparent colour lets the button's face show
// through its pixels of that colour, pressed or not.
#pragma once

#include "mfc/afxwin.h"

// Extended style bits of the bitmap button.
#define OXBB_EX_DROPDOWN 0x00000001
// No colour of the picture lets the face through.
#define OXBB_NO_TRANSPARENT_COLOR CLR_INVALID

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
    // The picture with the colour of its pixels where the face shows
    // through (OXBB_NO_TRANSPARENT_COLOR: none). The button lays the
    // picture over its face and over its pressed face and hands the two to
    // its window, which shows them as any pictured button shows its picture.
    void SetImage(HBITMAP bitmap, COLORREF transparent);
    HBITMAP GetImage() const { return m_image; }
    COLORREF GetTransparentColor() const { return m_transparent; }
    // The window made as large as the picture inside its one-pixel frame;
    // FALSE without a window or a picture.
    BOOL SizeToImage();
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
    // The picture laid over a plain face of `face`; null without one.
    HBITMAP ComposeFace(COLORREF face) const;
    void ReleaseFaces();

    WNDPROC m_previous = nullptr;
    DWORD m_styleEx = 0;
    HBITMAP m_image = nullptr;
    COLORREF m_transparent = OXBB_NO_TRANSPARENT_COLOR;
    // The picture over the face and over the pressed face, owned here.
    HBITMAP m_face = nullptr;
    HBITMAP m_pressedFace = nullptr;
    BOOL m_pressed = FALSE;
};
