// The four layer buttons of the measure bar and the page bar. A click hands
// the keyboard back to the main window and lets its status line return to
// the idle message; the click then goes on to the frame as one of the layer
// commands 10633 to 10636. UI thread only.
#pragma once

#include <array>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The buttons' control ids, which are also their commands.
constexpr int kLayerButtonFirst = ID_VIEW_LAYER_1;
constexpr int kLayerButtonCount = 4;

class SCLayerButton {
public:
    // Binds the button of the id in the bar's dialog; false when the
    // dialog has none.
    bool Attach(HWND dialog, int id);
    HWND GetSafeHwnd() const { return m_hWnd; }
    // What the button does with its own click before the frame hears it.
    void OnClicked();

private:
    HWND m_hWnd = nullptr;
};

using SCLayerButtons = std::array<SCLayerButton, kLayerButtonCount>;

// Binds all four buttons of a bar's dialog.
void AttachLayerButtons(SCLayerButtons& buttons, HWND dialog);
// A bar's WM_COMMAND: a click of one of its layer buttons is handled by the
// button first. Whether it was one.
bool ReflectLayerButtonClick(SCLayerButtons& buttons, WPARAM wParam);
