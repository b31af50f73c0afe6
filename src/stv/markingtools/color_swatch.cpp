/*
 * Shows a colour in a dialog control and lets the user change it through the Windows colour
 * picker. Attach ties a ColorSwatch to its control, whose paint procedure reads the colour back
 * from the object each time it draws. Choose runs the picker and passes a confirmed colour to
 * SetColor, which triggers the repaint.
 */
#include "stv/markingtools/color_swatch.h"

#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/gstate.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/commdlg.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kCustomColourCount = 16;
constexpr DWORD kPickerFlags = CC_RGBINIT | CC_ENABLEHOOK | CC_ENABLETEMPLATE;

INT_PTR SwatchPaintProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* swatch = static_cast<ColorSwatch*>(data);
    if (message != WM_PAINT || !swatch)
        return DefWindowProcA(control, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    if (dc && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
        RECT client{};
        GetClientRect(control, &client);
        // The nearest colour the device can show gives a plain fill instead of a dithered one.
        HBRUSH brush = CreateSolidBrush(GetNearestColor(dc, swatch->GetColor()));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        GlobalGState.EndOutput();
    }
    // Runs even when output could not begin, since BeginPaint has to be paired with EndPaint.
    EndPaint(control, &paint);
    ValidateRect(control, nullptr);
    return 0;
}

}  // namespace

void ColorSwatch::Attach(COLORREF source, HWND dialogWindow, int itemId, uint32_t pageWord)
{
    color = source;
    dialog = dialogWindow;
    item = itemId;
    word = pageWord;
    // The control's paint procedure receives this object's address, so the swatch must stay in
    // place as long as the control can paint.
    if (dialog)
        CreateDispControl(dialog, item, SwatchPaintProc, this);
}

void ColorSwatch::SetColor(COLORREF value)
{
    color = value;
    if (dialog)
        InvalidateDlgItem(dialog, item, true, true);
}

bool ColorSwatch::Choose()
{
    COLORREF chosen = 0;
    if (!ChooseSwatchColor(dialog, color, &chosen))
        return false;
    SetColor(chosen);
    return true;
}

bool ChooseSwatchColor(HWND owner, COLORREF swatch, COLORREF* out)
{
    // The picker requires an array of exactly 16 custom colours.
    COLORREF custom[kCustomColourCount] = {};
    GetCustomColorTable(custom, kCustomColourCount);
    CHOOSECOLORA info{};
    info.lStructSize = sizeof info;
    info.hwndOwner = owner;
    info.hInstance = reinterpret_cast<HWND>(ResourceLibraryHandle);
    // Drops the top byte, so 0x02112233 opens the picker at 0x00112233.
    info.rgbResult = swatch & 0x00FFFFFFu;
    info.lpCustColors = custom;
    info.Flags = kPickerFlags;
    info.lpfnHook = ChooseColorHook;
    info.lpTemplateName = MAKEINTRESOURCEA(kColorPickerTemplateId);
    if (!ChooseColorA(&info))
        return false;
    if (out)
        *out = info.rgbResult & 0x00FFFFFFu;
    // Reached only after OK; custom colours edited in a cancelled picker are discarded.
    SetCustomColorTable(custom, kCustomColourCount);
    return true;
}

// Returning 0 lets the picker process the message itself; 1 marks the settings button as handled.
UINT_PTR CALLBACK ChooseColorHook(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(kColorPickerTemplateId));
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kColorPickerSettingsButton) {
        // Posted, not sent, so the hook returns without waiting for the main window.
        if (MainWindowHandle)
            PostMessageA(MainWindowHandle, WM_USER, 0, reinterpret_cast<LPARAM>(dialog));
        return 1;
    }
    return 0;
}
