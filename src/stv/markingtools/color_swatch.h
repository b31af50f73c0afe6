// A dialog item painted solid in a colour, which opens the colour picker
// when its page asks; the picker starts from the program's 16 custom colours
// and stores them back only when confirmed. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kColorPickerTemplateId = IDD_COLOR_PICKER;
// The picker template's button that asks the main window for its colour
// settings (posted to it as WM_USER with the picker as lParam).
constexpr int kColorPickerSettingsButton = 32000;

class ColorSwatch {
public:
    ColorSwatch() = default;
    // Takes the colour and makes the placeholder item a display control
    // painted in it; `word` is the page's own and comes back unchanged.
    void Attach(COLORREF source, HWND dialog, int item, uint32_t word);
    void Detach() { dialog = nullptr; }
    // Stores the colour and repaints the item at once.
    void SetColor(COLORREF value);
    COLORREF GetColor() const { return color; }
    // The picker on the swatch's colour; a confirmed choice is stored and shown.
    bool Choose();

    HWND GetDialog() const { return dialog; }
    int GetItem() const { return item; }
    uint32_t GetWord() const { return word; }

private:
    COLORREF color = 0;
    HWND dialog = nullptr;
    int item = 0;
    uint32_t word = 0;
};

// The colour picker on the colour (offered without its top byte); true with
// the 24-bit choice in `out` and the custom colours stored back when
// confirmed, nothing changed otherwise.
bool ChooseSwatchColor(HWND owner, COLORREF swatch, COLORREF* out);
// The picker's hook: marks the dialog with its template id and forwards the
// settings button to the main window.
UINT_PTR CALLBACK ChooseColorHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
