// The symbol preview: a display control that takes the place of a dialog
// item and paints a text in a font, centred on the text's drawn shape (not
// on its baseline), through the screen graphics context so that music fonts
// look as they do on the page. The control owns its font and text; the
// dialog hands it new ones whenever either changes.
// UI thread only.
#pragma once

#include <string>

#include "velmar/records/fontspec.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/wintypes.h"

// What one preview shows.
struct SymbolPreview {
    FONTSPEC font{0, 0, 0};
    std::string text;
};

// Replaces the item by a preview control; the control, or null when the
// item does not exist.
HWND CreateSymbolPreview(HWND dialog, int item);
// Give the preview of the item its font or its text and repaint it at once;
// an item that is not a preview control is left alone.
void SetSymbolPreviewFont(HWND dialog, int item, const FONTSPEC& font);
void SetSymbolPreviewText(HWND dialog, int item, const char* text);
// The same with the text of a string object.
void SetSymbolPreviewText(HWND dialog, int item, const Tutorix::CharString& text);
// The record of a preview control; null for other windows.
const SymbolPreview* GetSymbolPreview(HWND control);

INT_PTR SymbolPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*);
