/*
 * Runs the meter buttons and key controls for pages that pass in their own settings objects. It
 * keeps no state itself: button objects, pictures and choices belong to the caller.
 */
#include "stv/wizards/wizard_meter_key.h"

#include "stv/dialogs/key_signature_dialog.h"
#include "stv/ui/sc_stv_property_page.h"
#include "stv/wizards/wizard_settings.h"
#include "velmar/dialogs/dialog_items.h"

namespace {

// A meter button's picture is the bitmap numbered 919 above its control.
constexpr int kMeterPictureOffset = 919;
constexpr COLORREF kMeterPictureTransparent = 0xFFFFFF;
// The loop in PushMeterButton needs the preset ids to be consecutive between these two.
constexpr int kFirstMeterButton = kTimeSigButtonTwelveEight;
constexpr int kLastMeterButton = kTimeSigButtonCut;

}  // namespace

bool AttachMeterPicture(HWND page, int id, COXBitmapButton& button, HBITMAP& picture)
{
    // Fails before anything is loaded, so a missing button leaves no picture behind.
    if (!button.SubclassDlgItem(UINT(id), page))
        return false;
    if (!picture)
        picture = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id + kMeterPictureOffset));
    button.SetImage(picture, kMeterPictureTransparent);
    button.SetWindowText("");
    // Needs the image set first, since the size comes from it.
    button.SizeToImage();
    return true;
}

void ReleaseMeterPictures(HBITMAP (&pictures)[10])
{
    for (HBITMAP& picture : pictures) {
        if (picture)
            ::DeleteObject(picture);
        // Cleared so that a second release does nothing and a later attach loads afresh.
        picture = nullptr;
    }
}

void PushMeterButton(HWND page, int pushed)
{
    // BM_SETSTATE changes only the pressed look and sends no click, so this cannot re-enter the
    // page's click handling. An id outside the range raises all the buttons.
    for (int id = kFirstMeterButton; id <= kLastMeterButton; ++id)
        ::SendDlgItemMessageA(page, id, BM_SETSTATE, id == pushed ? TRUE : FALSE, 0);
}

void ShowMeterAndKey(SCStvPropertyPage& page, TimeSignatureChoice& timeSig, KeySignatureChooser& key)
{
    HWND window = page.GetSafeHwnd();
    // Resolved before the button id is asked for, so that the pushed button matches the meter in
    // use.
    timeSig.ResolveDefault();
    const int pushed = timeSig.GetButtonId();
    PushMeterButton(window, pushed);
    if (HWND button = page.GetItem(pushed))
        ::SetFocus(button);

    // Emptied first because this runs at each activation and would otherwise add the list again.
    HWND modes = page.GetItem(kWizardKeyModeCombo);
    ::SendMessageA(modes, CB_RESETCONTENT, 0, 0);
    FillComboFromResource(window, kWizardKeyModeCombo, kKeyModeList);
    // Major and minor only.
    while (::SendMessageA(modes, CB_GETCOUNT, 0, 0) > 2)
        ::SendMessageA(modes, CB_DELETESTRING, 2, 0);
    // The mode counts from 1 and the combo from 0, so mode 2 selects the second item.
    const int16_t mode = key.Attach(window, kKeyDisplayItem, page.GetItem(kKeyScrollItem));
    ::SendMessageA(modes, CB_SETCURSEL, WPARAM(mode - 1), 0);
}

bool OnKeyMessage(SCStvPropertyPage& page, KeySignatureChooser& key, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kWizardKeyModeCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        key.OnModeChanged(page.GetSafeHwnd(), kWizardKeyModeCombo);
        return true;
    }
    // Scroll messages carry the bar's handle in lParam; other scroll bars on the page are left to
    // the caller.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && HWND(lParam) == page.GetItem(kKeyScrollItem)) {
        key.OnScroll(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return true;
    }
    return false;
}
