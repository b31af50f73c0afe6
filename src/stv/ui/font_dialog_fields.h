// The program's font dialog: the common font dialog run with a template and
// hook of the program over a font number, a size in points and effect bits.
// Box 100 switches between screen fonts and screen and printer fonts: the
// dialog closes and opens again at the same place with the other list and
// the face typed so far. A chooser installed by a test (or a shell without
// the common dialog) answers instead of the dialog.
#pragma once

#include <cstdint>

#include "win32/wingdi.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

typedef bool (*FontDialogChooser)(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, int32_t flags);
void SetFontDialogChooser(FontDialogChooser chooser);

// Items of the program's font templates.
enum : int {
    kFontDialogPrinterFontsBox = 100,
    kFontDialogAltSizeBox = 50,
    kFontDialogHiddenBox = 110,
    kFontDialogMoreEffects = 60,
    kFontDialogHelpButton = 32000,
};
// Templates: with and without the size and the effects.
enum : int {
    kFontDialogTemplateSizeEffects = 63533,
    kFontDialogTemplateSize = 50325,
    kFontDialogTemplateEffects = 50324,
    kFontDialogTemplatePlain = 5044,
};
// What a pass of the dialog ended with.
enum : int32_t {
    kFontDialogResultOk = 1,
    kFontDialogResultCancel = 2,
    kFontDialogResultReopen = 100,
};
constexpr int kFontDialogSampleTextId = IDS_FONT_DIALOG_TITLE;

// Passes of the dialog until one ends otherwise than with a reopen; true
// with the chosen font in the in/out values when the last ended with OK.
// Without the size shown the size stays; without the effects shown the
// effects stay as they came. A null or empty sample shows string 7156.
bool RunFontDialogFields(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, const char* sampleText,
                         bool showSize, bool showEffects);
struct FONTSPEC;
bool RunFontDialogFontSpec(HWND parent, FONTSPEC* font, const char* sampleText, bool showSize, bool showEffects);
// The dialog with the size and the effects shown, for callers that give a
// title id and flags the dialog does not use; an installed chooser answers
// first.
bool RunFontDialogFields(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, int32_t titleId,
                         int32_t flags);
bool RunFontDialogFontSpec(HWND parent, FONTSPEC* font, int32_t titleId, int32_t flags);

// The LOGFONT of a font number, size and effects: the font's name and
// character set, the height for the screen's resolution, weight, italic,
// underline and strikeout from the effects, the definition's pitch word.
void MakeFontSpecLogFont(int16_t fontId, int16_t size, uint16_t effects, LOGFONTA* out);
// The font number of a LOGFONT's face and character set, defining the font
// in the document when it is missing.
int16_t FontNumberOfLogFont(const LOGFONTA& font);

// Whether the dialogs list printer fonts beside the screen fonts.
uint8_t GetShowPrinterFonts();
void SetShowPrinterFonts(uint8_t show);
// Forgets the remembered place of the dialog (for a fresh start).
void ForgetFontDialogPlace();

// The text-style form, over the font part of a selection whose attributes
// may differ: a set bit of `known` says the attribute has one value; on OK
// `set` says which attributes the user fixed. Effect boxes of unknown
// attributes start indeterminate; with `allowIndeterminate` off a click never
// leaves a known attribute's box indeterminate.
struct TEXTSTYLE;
class TEXT_STYLE_MASK;
constexpr int kTextStyleTemplateExtra = 396;
constexpr int kTextStyleTemplatePlain = 63534;
enum : int {
    kTextStyleTrackingField = 90,
    kTextStyleBaselineField = 70,
    kTextStyleSuperscriptField = 80,
};
// With the tracking, baseline-shift and superscript fields, size and style
// enabled; the whole style and `set` written back on OK.
bool RunTextStyleFontDialog(HWND parent, TEXTSTYLE* style, const char* sampleText, const TEXT_STYLE_MASK& known,
                            TEXT_STYLE_MASK* set);
// Without the extra fields; the FONTSPEC and `set` written back on OK. An
// installed chooser answers instead and sets the parts it could choose.
bool RunFontSpecMaskDialog(HWND parent, FONTSPEC* font, const char* sampleText, const TEXT_STYLE_MASK& known,
                           TEXT_STYLE_MASK* set, bool allowIndeterminate, bool sizeEnabled, bool styleEnabled);
