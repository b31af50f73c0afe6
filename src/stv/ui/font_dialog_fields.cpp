/*
 * Lets the user pick a font through the Windows ChooseFont dialog, using custom templates from the
 * resource library. The entry points run one or more passes: a pass builds a LOGFONTA and a
 * CHOOSEFONTA, a hook fills the controls at WM_INITDIALOG and reads them back on OK, and the pass
 * turns the outcome into a font number, size and effect bits. The hook's result, not ChooseFontA's
 * return value, decides how a pass ended, and a click on the printer-fonts box starts another
 * pass. Two of the entry points hand over to an installed chooser instead. The printer-fonts
 * setting, the dialog's place and the pointer to the running CHOOSEFONTA are shared by both kinds
 * of dialog.
 */
#include "stv/ui/font_dialog_fields.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/text/text_style.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/owner_windows.h"
#include "velmar/util/platform_services.h"
#include "win32/choosefont.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// Null means the common dialog. It is consulted by RunFontSpecMaskDialog and by the
// RunFontDialogFields that takes a title id and flags; the version with a sample text and
// RunTextStyleFontDialog go straight to the common dialog.
FontDialogChooser g_fontDialogChooser = nullptr;
// Both hooks store the state of the printer-fonts box here as 0 or 1, and the next pass turns it
// into CF_PRINTERFONTS. That is how a click on the box reaches the reopened dialog.
uint8_t g_showPrinterFonts = 0;
// Where the dialog was last closed; both zero: nowhere yet.
POINT g_fontDlgPlace{0, 0};

constexpr int kFontDlgFaceBox = 1136;
constexpr int kFontDlgStyleBox = 1137;
constexpr int kFontDlgSizeBox = 1138;
constexpr int kFontDlgColourBox = 1139;
constexpr int kFontDlgStyleLabel = 1089;
constexpr int kFontDlgSizeLabel = 1090;
constexpr int kFontDlgColourLabel = 1091;
constexpr int kFontDlgSampleItem = 1092;
constexpr int kFontDlgDescriptionItem = 1093;
// As large as LF_FACESIZE, so a name read into such a buffer, at most 31 characters and a NUL,
// also fits in lfFaceName.
constexpr int kFontDlgFaceSize = 32;
constexpr int kFontDlgSampleSize = 50;
constexpr int kFontDlgDescriptionSize = 128;
constexpr int kFontDlgNotRealisedTextId = IDS_FONT_DLG_NOT_REALISED;
constexpr int kFontDlgCannotMakeTextId = IDS_FONT_DLG_CANNOT_MAKE;
constexpr int kFontDlgRealisedTextId = IDS_FONT_DLG_REALISED;
constexpr int32_t kFontDlgFontDialogHelpId = 63533;
constexpr UINT kFontDlgOwnerFlags = 17;

// The effect boxes and their bits; ended by item 0.
struct FontDlgEffectBox {
    int item;
    uint16_t effect;
};
// Bold and italic have no box here: they are taken from the weight and italic members of the
// LOGFONTA after the dialog closes. The loops over this table stop at item 0, so new rows go
// before the last one.
constexpr FontDlgEffectBox kFontDlgEffectBoxes[] = {
    {1041, kFontEffectUnderline}, {1040, kFontEffectStrikeout}, {kFontDialogAltSizeBox, kFontEffectAbsoluteSize},
    {kFontDialogHiddenBox, kFontEffectHidden}, {0, 0}};

// What the hook and a pass share.
struct FontDlgFontHookRecord {
    // On entry the effects to show; on OK or reopen rebuilt from the boxes, provided the effects
    // are shown.
    uint16_t effects = 0;
    const char* sample = nullptr;
    uint8_t showSize = 0;
    uint8_t showEffects = 0;
    char face[kFontDlgFaceSize] = {};
    // Starts as cancel, so a dialog that never opens, or closes without one of the handled
    // commands, counts as cancelled.
    int32_t result = kFontDialogResultCancel;
};
// The CHOOSEFONTA of the pass in progress. The hook gets that pointer as lParam at WM_INITDIALOG
// only; for later commands it finds its record through this one.
const CHOOSEFONTA* g_fontDlgRunning = nullptr;

void FontDlgShowItem(HWND dialog, int item, bool show)
{
    // Templates need not contain every item: one that the dialog lacks is skipped.
    if (HWND window = GetDlgItem(dialog, item))
        ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

// Whether the LOGFONT's font realises under its own face on the device.
bool FontDlgRealisesOn(HDC dc, HFONT font, const char* face)
{
    if (!dc)
        return false;
    // The font mapper may substitute another face, so the name asked back from the device is
    // compared with the one wanted. The earlier font has to be selected again before returning,
    // since the caller deletes this one and a font must not be deleted while selected into a
    // device context.
    HGDIOBJ previous = SelectObject(dc, font);
    char realised[kFontDlgFaceSize] = {};
    GetTextFaceA(dc, kFontDlgFaceSize, realised);
    SelectObject(dc, previous);
    return strcasecmp(realised, face) == 0;
}

// Shows one of three texts: the font cannot be made, it is realised on the screen or the printer,
// or on neither. A null printer context counts as not realised, so then the screen alone decides.
void FontDlgDescribeFont(HWND dialog, const LOGFONTA& logFont, HDC printer)
{
    int textId = kFontDlgRealisedTextId;
    HFONT font = CreateFontIndirectA(&logFont);
    if (!font) {
        textId = kFontDlgCannotMakeTextId;
    } else {
        HDC screen = GetDC(dialog);
        const bool onScreen = FontDlgRealisesOn(screen, font, logFont.lfFaceName);
        ReleaseDC(dialog, screen);
        if (!onScreen && !FontDlgRealisesOn(printer, font, logFont.lfFaceName))
            textId = kFontDlgNotRealisedTextId;
        DeleteObject(font);
    }
    char text[kFontDlgDescriptionSize];
    LoadResString(textId, text, sizeof text);
    SetDlgItemTextA(dialog, kFontDlgDescriptionItem, text);
}

void FontDlgRememberPlace(HWND dialog)
{
    RECT rect{};
    GetWindowRect(dialog, &rect);
    g_fontDlgPlace = {rect.left, rect.top};
}

// The end of an accepted pass: the chosen face and the command kept, the
// dialog's place remembered; the printer-fonts box has the dialog opened
// again, since the list of fonts is the common dialog's own.
UINT_PTR FinishFontDialogPass(HWND dialog, int command, char* face, int32_t* result)
{
    // The name has to be read while the dialog still exists. The command id is then stored as the
    // result, so kFontDialogResultOk must keep the value of IDOK, and kFontDialogResultReopen that
    // of kFontDialogPrinterFontsBox, or the pass loops would not recognise them.
    GetDlgItemTextA(dialog, kFontDlgFaceBox, face, kFontDlgFaceSize);
    *result = command;
    FontDlgRememberPlace(dialog);
    if (command == kFontDialogPrinterFontsBox) {
        // Posting IDABORT is the way for a hook to close this common dialog. ChooseFontA then
        // returns FALSE just as for Cancel, which is why the passes look at the stored result. The
        // posted command passes through the hook again without changing that result. Returning 1
        // keeps the click itself from the common dialog.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDABORT, BN_CLICKED), 0);
        return 1;
    }
    // Zero lets the common dialog process OK itself and fill in the LOGFONTA and the point size.
    return 0;
}

// Cancel and Help, the same in every font dialog.
UINT_PTR HandleFontDialogCancelOrHelp(HWND dialog, int command, WPARAM wParam, int32_t* result)
{
    // The result is written even though it starts as cancel, because an OK that the common dialog
    // refused may have changed it while the dialog stayed open. The place is remembered here too,
    // so cancelling also counts as closing the dialog.
    if (command == IDCANCEL) {
        *result = kFontDialogResultCancel;
        FontDlgRememberPlace(dialog);
        return 0;
    }
    if (command == kFontDialogHelpButton && HIWORD(wParam) == BN_CLICKED) {
        // The help request goes to the main window with the dialog's handle in lParam. It is
        // posted, so the hook returns before it is handled.
        PostMessageA(MainWindowHandle, WM_USER, 0, reinterpret_cast<LPARAM>(dialog));
        return 1;
    }
    return 0;
}

// Hook of the dialogs without a mask. WM_INITDIALOG sets up the controls from the record in
// lCustData; OK and the printer-fonts box write the choices back to that record, and the rest goes
// to the shared cancel and help handling.
UINT_PTR CALLBACK FontSpecHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* info = reinterpret_cast<const CHOOSEFONTA*>(lParam);
        auto* record = reinterpret_cast<FontDlgFontHookRecord*>(info->lCustData);
        SetWindowLongPtrA(dialog, DWLP_USER, kFontDlgFontDialogHelpId);
        FontDlgShowItem(dialog, kFontDlgDescriptionItem, true);
        FontDlgDescribeFont(dialog, *info->lpLogFont, info->hDC);
        SetDlgItemTextA(dialog, kFontDlgSampleItem, record->sample);
        char face[kFontDlgFaceSize] = {};
        GetDlgItemTextA(dialog, kFontDlgFaceBox, face, kFontDlgFaceSize);
        // The face box stays empty when the common dialog selected no entry for the font, for
        // example because its list lacks it. Writing the name in gives FinishFontDialogPass
        // something to read back.
        if (!face[0])
            SetDlgItemTextA(dialog, kFontDlgFaceBox, info->lpLogFont->lfFaceName);
        if (!record->showSize) {
            FontDlgShowItem(dialog, kFontDlgSizeLabel, false);
            FontDlgShowItem(dialog, kFontDlgSizeBox, false);
        }
        if (!record->showEffects) {
            for (int item : {kFontDlgStyleLabel, kFontDlgStyleBox, int(kFontDialogAltSizeBox), int(kFontDialogMoreEffects),
                             int(kFontDialogHiddenBox)})
                FontDlgShowItem(dialog, item, false);
        } else {
            for (const FontDlgEffectBox* box = kFontDlgEffectBoxes; box->item; ++box)
                CheckDlgButton(dialog, box->item, (record->effects & box->effect) ? BST_CHECKED : BST_UNCHECKED);
        }
        FontDlgShowItem(dialog, kFontDlgColourLabel, false);
        FontDlgShowItem(dialog, kFontDlgColourBox, false);
        CheckDlgButton(dialog, kFontDialogPrinterFontsBox, g_showPrinterFonts ? BST_CHECKED : BST_UNCHECKED);
        // A reopened dialog thus appears where the previous one stood. SWP_NOSIZE makes the two
        // zero sizes meaningless.
        if (g_fontDlgPlace.x != 0 || g_fontDlgPlace.y != 0)
            SetWindowPos(dialog, nullptr, g_fontDlgPlace.x, g_fontDlgPlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    // Without a running pass there is no record to write to, so the command is left to the common
    // dialog.
    if (message != WM_COMMAND || !g_fontDlgRunning)
        return 0;
    auto* record = reinterpret_cast<FontDlgFontHookRecord*>(g_fontDlgRunning->lCustData);
    const int command = LOWORD(wParam);
    if (command == IDOK || command == kFontDialogPrinterFontsBox) {
        if (command == kFontDialogPrinterFontsBox && HIWORD(wParam) != BN_CLICKED)
            return 0;
        // Stored on OK as well as on a click of the box, and before the pass ends, because the
        // next pass reads it while building its flags.
        g_showPrinterFonts = IsDlgItemChecked(dialog, kFontDialogPrinterFontsBox) ? 1 : 0;
        // Starting from zero drops bold and italic as well; RunFontSpecPass adds them again from
        // the LOGFONTA. With the effects hidden the value is left alone and the caller's effects
        // stay as they were.
        if (record->showEffects) {
            record->effects = 0;
            for (const FontDlgEffectBox* box = kFontDlgEffectBoxes; box->item; ++box) {
                if (IsDlgItemChecked(dialog, box->item))
                    record->effects |= box->effect;
            }
        }
        return FinishFontDialogPass(dialog, command, record->face, &record->result);
    }
    return HandleFontDialogCancelOrHelp(dialog, command, wParam, &record->result);
}

int FontDlgTemplateFor(bool showSize, bool showEffects)
{
    if (showSize)
        return showEffects ? kFontDialogTemplateSizeEffects : kFontDialogTemplateSize;
    return showEffects ? kFontDialogTemplateEffects : kFontDialogTemplatePlain;
}

// One pass; the hook's result.
int32_t RunFontSpecPass(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, const char* sample,
                        bool showSize, bool showEffects)
{
    // The three values are input and output. After OK or a reopen they are written back, so the
    // next pass starts with the face and effect boxes as the last one left them; after Cancel this
    // pass leaves them as it got them.
    FontDlgFontHookRecord record;
    record.effects = *effects;
    record.sample = sample;
    record.showSize = showSize ? 1 : 0;
    record.showEffects = showEffects ? 1 : 0;

    LOGFONTA logFont;
    MakeFontSpecLogFont(*fontId, *size, *effects, &logFont);
    CHOOSEFONTA info{};
    info.lStructSize = sizeof info;
    info.hwndOwner = parent ? parent : MainWindowHandle;
    // The printer's fonts come from the output devices; no information
    // context is handed in.
    info.hDC = nullptr;
    info.lpLogFont = &logFont;
    // ChooseFontA counts in tenths of a point, so 12 becomes 120. Setting it beforehand matters
    // when the dialog is closed by IDABORT: if nothing new is filled in, the division below gives
    // the same 12 again.
    info.iPointSize = *size * 10;
    info.Flags = CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLETEMPLATE | CF_ENABLEHOOK |
                 (g_showPrinterFonts ? CF_SCREENFONTS | CF_PRINTERFONTS : CF_SCREENFONTS);
    if (!showEffects)
        info.Flags &= ~DWORD(CF_EFFECTS);
    info.hInstance = ResourceLibraryHandle;
    info.lpTemplateName = MAKEINTRESOURCEA(FontDlgTemplateFor(showSize, showEffects));
    info.lpfnHook = reinterpret_cast<void*>(&FontSpecHook);
    info.lCustData = reinterpret_cast<LPARAM>(&record);

    // The steps after the dialog undo these in reverse order, so a new early exit must not come
    // between them. The earlier g_fontDlgRunning is saved and put back, so a pass started inside
    // another one gives the outer hook its record back.
    const UINT disabled = DisableOwnerWindows(parent, kFontDlgOwnerFlags);
    EnterModalDialog();
    const CHOOSEFONTA* previous = g_fontDlgRunning;
    g_fontDlgRunning = &info;
    ChooseFontA(&info);
    g_fontDlgRunning = previous;
    LeaveModalDialog();
    ReenableOwnerWindows(disabled);

    if (record.result == kFontDialogResultOk || record.result == kFontDialogResultReopen) {
        // The face is taken from the hook's copy, since a pass closed by IDABORT has no accepted
        // LOGFONTA. The copy includes the NUL: a name of 31 characters takes 32 bytes.
        const size_t length = strnlen(record.face, kFontDlgFaceSize);
        if (length >= size_t(LF_FACESIZE))
            ReportStringOverflow();
        else
            std::memcpy(logFont.lfFaceName, record.face, length + 1);
        *fontId = FontNumberOfLogFont(logFont);
        // Fractions of a point are dropped: 125 tenths give 12.
        if (showSize)
            *size = int16_t(info.iPointSize / 10);
        // A weight above FW_NORMAL (400) counts as bold, so a semibold face of 600 sets the bit as
        // well as a bold one of 700. These bits join those the hook collected from the boxes.
        if (showEffects) {
            uint16_t chosen = record.effects;
            if (logFont.lfWeight > FW_NORMAL)
                chosen |= kFontEffectBold;
            if (logFont.lfItalic)
                chosen |= kFontEffectItalic;
            *effects = chosen;
        }
    }
    return record.result;
}

}  // namespace

// Null brings back the common dialog.
void SetFontDialogChooser(FontDialogChooser chooser)
{
    g_fontDialogChooser = chooser;
}

uint8_t GetShowPrinterFonts()
{
    return g_showPrinterFonts;
}

// Nonzero checks the box and adds the printer fonts in dialogs opened afterwards; a dialog already
// open keeps its list and overwrites this value when accepted.
void SetShowPrinterFonts(uint8_t show)
{
    g_showPrinterFonts = show;
}

// The next dialog is then not moved from the position it opens at.
void ForgetFontDialogPlace()
{
    g_fontDlgPlace = {0, 0};
}

void MakeFontSpecLogFont(int16_t fontId, int16_t size, uint16_t effects, LOGFONTA* out)
{
    // Members not filled in below stay zero, which leaves the choice to the font mapper.
    std::memset(out, 0, sizeof *out);
    FONTINFO info;
    char name[kFontNameBufferSize] = {};
    LoadFontInfoAndName(&info, fontId, name, sizeof name);
    std::snprintf(out->lfFaceName, sizeof out->lfFaceName, "%s", name);
    // The height is in the dots of the output drawn to, which a printed
    // page or an exported image does not share with the screen.
    const int32_t outputDpi = OutputPixelsPerInch();
    const int dpi = outputDpi > 0 ? outputDpi : 96;
    // A negative lfHeight asks for a character height instead of a cell height. Size 12 at 96 dots
    // gives 1152 / -72 = -16; size 10 gives 960 / -72 = -13, the fraction cut off. A size of 0
    // gives 0, the mapper's default height.
    out->lfHeight = size * dpi / -72;
    out->lfWeight = (effects & kFontEffectBold) ? FW_BOLD : FW_NORMAL;
    out->lfItalic = (effects & kFontEffectItalic) ? 1 : 0;
    out->lfUnderline = (effects & kFontEffectUnderline) ? 1 : 0;
    out->lfStrikeOut = (effects & kFontEffectStrikeout) ? 1 : 0;
    out->lfCharSet = BYTE(GetCharSetOfEncoding(info.encoding));
    out->lfPitchAndFamily = BYTE(info.pitchAndFamily);
}

int16_t FontNumberOfLogFont(const LOGFONTA& font)
{
    FONTINFO info;
    // The way back from MakeFontSpecLogFont for the font number. Name, character set and pitch and
    // family go into the lookup; height, weight and effects do not, so the bold and regular styles
    // under one face name with equal values there are looked up alike.
    info.encoding = uint16_t(kEncodingKindCharSet | font.lfCharSet);
    info.pitchAndFamily = font.lfPitchAndFamily;
    return info.FindOrAddName(font.lfFaceName, 0);
}

bool RunFontDialogFields(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, const char* sampleText,
                         bool showSize, bool showEffects)
{
    if (!fontId || !size || !effects)
        return false;
    // The buffer is declared outside the loop because every pass hands the sample pointer to its
    // hook.
    char sample[kFontDlgSampleSize];
    if (!sampleText || !*sampleText)
        sampleText = LoadResString(kFontDialogSampleTextId, sample, sizeof sample);
    // Beginning with the reopen value makes the loop run at least once; each click on the
    // printer-fonts box costs one more pass.
    int32_t result = kFontDialogResultReopen;
    while (result == kFontDialogResultReopen)
        result = RunFontSpecPass(parent, fontId, size, effects, sampleText, showSize, showEffects);
    return result == kFontDialogResultOk;
}

bool RunFontDialogFontSpec(HWND parent, FONTSPEC* font, const char* sampleText, bool showSize, bool showEffects)
{
    return font && RunFontDialogFields(parent, &font->fontId, &font->size, &font->effects, sampleText, showSize,
                                       showEffects);
}

bool RunFontDialogFields(HWND parent, int16_t* fontId, int16_t* size, uint16_t* effects, int32_t titleId,
                         int32_t flags)
{
    (void)titleId;
    if (!fontId || !size || !effects)
        return false;
    // Without a chooser the common dialog shows size and effects with the default sample, and the
    // flags play no part.
    if (!g_fontDialogChooser)
        return RunFontDialogFields(parent, fontId, size, effects, nullptr, true, true);
    // The chooser works on copies, so a refusal leaves the caller's three values untouched
    // whatever it wrote.
    int16_t chosenFont = *fontId;
    int16_t chosenSize = *size;
    uint16_t chosenEffects = *effects;
    if (!g_fontDialogChooser(parent, &chosenFont, &chosenSize, &chosenEffects, flags))
        return false;
    *fontId = chosenFont;
    *size = chosenSize;
    *effects = chosenEffects;
    return true;
}

bool RunFontDialogFontSpec(HWND parent, FONTSPEC* font, int32_t titleId, int32_t flags)
{
    return font && RunFontDialogFields(parent, &font->fontId, &font->size, &font->effects, titleId, flags);
}

namespace {

// What the text-style hook and a pass share.
struct TextStyleDialogState {
    // Carries the values to show into the dialog and the choices out of it. Unlike
    // FontDlgFontHookRecord, one state serves all passes of a dialog, so what one pass changed is
    // the starting point of the next.
    TEXTSTYLE style;
    const char* sample = nullptr;
    uint8_t extraFields = 0;
    char face[kFontDlgFaceSize] = {};
    // The attributes that have a single value to show. The others appear as an empty field, a
    // missing selection or an indeterminate box.
    TEXT_STYLE_MASK known;
    // The attributes for which the style holds a value after the dialog. A clear bit means the
    // user left that attribute open, and its value in the style is then not a choice.
    TEXT_STYLE_MASK set;
    uint8_t allowIndeterminate = 0;
    uint8_t sizeEnabled = 0;
    uint8_t styleEnabled = 0;
    int32_t result = kFontDialogResultCancel;
};

// The mask bit of an effect box.
int32_t MaskBitOfEffect(uint16_t effect)
{
    // Finds the lowest effect bit among the first eight: an effect of 4 has bit 2 and gives
    // kFirstEffect + 2. An effect with none of these bits ends at kFirstEffect + 8.
    int32_t bit = 0;
    while (bit < 8 && !(effect & (1u << bit)))
        ++bit;
    return TEXT_STYLE_MASK::kFirstEffect + bit;
}

constexpr struct {
    int item;
    int32_t mask;
} kTextStyleFields[] = {{kTextStyleTrackingField, TEXT_STYLE_MASK::kTracking},
                        {kTextStyleBaselineField, TEXT_STYLE_MASK::kBaseline},
                        {kTextStyleSuperscriptField, TEXT_STYLE_MASK::kSuperscript}};

// An item that is neither tracking nor baseline ends at the superscript, so this is meant for the
// items of kTextStyleFields; a new row there needs its own case here.
int32_t* FieldOf(TEXTSTYLE& style, int item)
{
    if (item == kTextStyleTrackingField)
        return &style.tracking;
    if (item == kTextStyleBaselineField)
        return &style.baselineShiftVVPU;
    return &style.superscript;
}

// Hook of the dialogs with masks. It differs from FontSpecHook in that an attribute can be
// unknown: the controls then start empty or indeterminate, and OK records in the set mask which of
// them received a value.
UINT_PTR CALLBACK TextStyleHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* info = reinterpret_cast<const CHOOSEFONTA*>(lParam);
        auto* state = reinterpret_cast<TextStyleDialogState*>(info->lCustData);
        SetWindowLongPtrA(dialog, DWLP_USER, state->extraFields ? kTextStyleTemplateExtra : kTextStyleTemplatePlain);
        FontDlgDescribeFont(dialog, *info->lpLogFont, info->hDC);
        SetDlgItemTextA(dialog, kFontDlgSampleItem, state->sample);
        char face[kFontDlgFaceSize] = {};
        GetDlgItemTextA(dialog, kFontDlgFaceBox, face, kFontDlgFaceSize);
        // An unknown font keeps its empty face box, since RunTextStylePasses takes an empty name
        // as no font chosen.
        if (!face[0] && state->known.Test(TEXT_STYLE_MASK::kFont))
            SetDlgItemTextA(dialog, kFontDlgFaceBox, info->lpLogFont->lfFaceName);
        if (!state->sizeEnabled) {
            FontDlgShowItem(dialog, kFontDlgSizeLabel, false);
            FontDlgShowItem(dialog, kFontDlgSizeBox, false);
        }
        if (!state->styleEnabled) {
            for (int item : {kFontDlgStyleLabel, kFontDlgStyleBox, int(kFontDialogAltSizeBox),
                             int(kFontDialogMoreEffects)})
                FontDlgShowItem(dialog, item, false);
        } else {
            for (const FontDlgEffectBox* box = kFontDlgEffectBoxes; box->item; ++box) {
                const int32_t bit = MaskBitOfEffect(box->effect);
                // 1 is checked, 0 unchecked and 2 indeterminate; the last shows an unknown effect
                // whatever its bit in the style says.
                SetDlgItemTriState(dialog, box->item,
                                   state->known.Test(bit) ? ((state->style.efx & box->effect) ? 1 : 0) : 2);
            }
        }
        FontDlgShowItem(dialog, kFontDlgColourLabel, false);
        FontDlgShowItem(dialog, kFontDlgColourBox, false);
        if (state->extraFields) {
            for (const auto& field : kTextStyleFields) {
                // Cleared rather than filled with 0, because an empty field and a 0 mean different
                // things on OK: the first leaves the attribute open, the second sets it to 0.
                if (!state->known.Test(field.mask))
                    ClearDlgItemText(dialog, field.item);
                else if (field.item == kTextStyleTrackingField)
                    SetDlgItemLong(dialog, field.item, state->style.tracking);
                else
                    SetDlgItemMeasurementLong(dialog, field.item, *FieldOf(state->style, field.item), 0);
            }
        }
        CheckDlgButton(dialog, kFontDialogPrinterFontsBox, g_showPrinterFonts ? BST_CHECKED : BST_UNCHECKED);
        if (g_fontDlgPlace.x != 0 || g_fontDlgPlace.y != 0)
            SetWindowPos(dialog, nullptr, g_fontDlgPlace.x, g_fontDlgPlace.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    if (message != WM_COMMAND || !g_fontDlgRunning)
        return 0;
    auto* state = reinterpret_cast<TextStyleDialogState*>(g_fontDlgRunning->lCustData);
    const int command = LOWORD(wParam);
    if ((command == 50 || command == 1040 || command == 1041) && HIWORD(wParam) == BN_CLICKED) {
        // A known attribute has one value: its box toggles between the two.
        if (!state->allowIndeterminate && GetDlgItemTriState(dialog, command) == 2) {
            // A checked box clicked once more arrives here as 2 and is put to 0. For an unknown
            // effect 2 stays, as it is the way to leave that effect open again.
            for (const FontDlgEffectBox* box = kFontDlgEffectBoxes; box->item; ++box) {
                if (box->item == command && state->known.Test(MaskBitOfEffect(box->effect)))
                    SetDlgItemTriState(dialog, command, 0);
            }
        }
        return 0;
    }
    if (command == IDOK || (command == kFontDialogPrinterFontsBox && HIWORD(wParam) == BN_CLICKED)) {
        g_showPrinterFonts = IsDlgItemChecked(dialog, kFontDialogPrinterFontsBox) ? 1 : 0;
        if (state->styleEnabled) {
            // Rebuilt from the boxes, with bold and italic added after the dialog by
            // RunTextStylePasses. An unchecked box still sets its mask bit while the effect bit
            // stays 0, which means the effect is to be off; an indeterminate box clears the mask
            // bit, which means no choice.
            state->style.efx = 0;
            for (const FontDlgEffectBox* box = kFontDlgEffectBoxes; box->item; ++box) {
                const int32_t bit = MaskBitOfEffect(box->effect);
                const int tri = GetDlgItemTriState(dialog, box->item);
                if (tri == 1) {
                    state->set.Set(bit);
                    state->style.efx |= box->effect;
                } else if (tri == 2) {
                    state->set.Clear(bit);
                } else {
                    state->set.Set(bit);
                }
            }
        }
        if (state->extraFields) {
            for (const auto& field : kTextStyleFields) {
                // The old value stays in the style here; the cleared mask bit tells that it does
                // not count.
                if (IsDlgItemTextEmpty(dialog, field.item)) {
                    state->set.Clear(field.mask);
                    continue;
                }
                *FieldOf(state->style, field.item) = field.item == kTextStyleTrackingField
                                                         ? GetDlgItemLong(dialog, field.item)
                                                         : GetDlgItemMeasurementLong(dialog, field.item, 0);
                state->set.Set(field.mask);
            }
        }
        return FinishFontDialogPass(dialog, command, state->face, &state->result);
    }
    return HandleFontDialogCancelOrHelp(dialog, command, wParam, &state->result);
}

// Passes until one ends otherwise than with a reopen; the last result.
int32_t RunTextStylePasses(HWND parent, TextStyleDialogState& state)
{
    int32_t result = kFontDialogResultReopen;
    while (result == kFontDialogResultReopen) {
        // Result and face must be reset for each pass because the state outlives it. If
        // ChooseFontA failed before the hook ran, a reopen left from the pass before would keep
        // the loop going for ever.
        state.result = kFontDialogResultCancel;
        state.face[0] = 0;
        LOGFONTA logFont;
        MakeFontSpecLogFont(state.style.font, state.style.size, state.style.efx, &logFont);
        CHOOSEFONTA info{};
        info.lStructSize = sizeof info;
        info.hwndOwner = parent ? parent : MainWindowHandle;
        info.lpLogFont = &logFont;
        info.iPointSize = state.style.size * 10;
        info.Flags = CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLETEMPLATE | CF_ENABLEHOOK |
                     (g_showPrinterFonts ? CF_SCREENFONTS | CF_PRINTERFONTS : CF_SCREENFONTS);
        // These flags make the dialog start without a selection, so that an unknown font, size or
        // style does not look like a chosen one. They are examined again after the dialog to see
        // whether a choice was made.
        if (!state.known.Test(TEXT_STYLE_MASK::kFont))
            info.Flags |= CF_NOFACESEL | CF_NOSCRIPTSEL;
        if (!state.sizeEnabled || !state.known.Test(TEXT_STYLE_MASK::kSize))
            info.Flags |= CF_NOSIZESEL;
        // Bold and italic share the one style list, so it starts without a selection as soon as
        // either of them is unknown.
        if (!state.styleEnabled || !state.known.Test(TEXT_STYLE_MASK::kFirstEffect) ||
            !state.known.Test(TEXT_STYLE_MASK::kFirstEffect + 1))
            info.Flags |= CF_NOSTYLESEL;
        info.hInstance = ResourceLibraryHandle;
        info.lpTemplateName = MAKEINTRESOURCEA(state.extraFields ? kTextStyleTemplateExtra : kTextStyleTemplatePlain);
        info.lpfnHook = reinterpret_cast<void*>(&TextStyleHook);
        info.lCustData = reinterpret_cast<LPARAM>(&state);

        const UINT disabled = DisableOwnerWindows(parent, kFontDlgOwnerFlags);
        EnterModalDialog();
        const CHOOSEFONTA* previous = g_fontDlgRunning;
        g_fontDlgRunning = &info;
        ChooseFontA(&info);
        g_fontDlgRunning = previous;
        LeaveModalDialog();
        ReenableOwnerWindows(disabled);

        result = state.result;
        // Changes the hook has already made remain in the state; the callers copy it out for OK
        // and for nothing else.
        if (result != kFontDialogResultOk && result != kFontDialogResultReopen)
            break;
        const size_t length = strnlen(state.face, kFontDlgFaceSize);
        if (length >= size_t(LF_FACESIZE))
            ReportStringOverflow();
        else if (length > 0)
            std::memcpy(logFont.lfFaceName, state.face, length + 1);
        // Both conditions are needed: a name in the box counts as a choice even if the flag is
        // still set, and an empty box without the flag keeps the face the LOGFONTA has.
        if ((info.Flags & CF_NOFACESEL) && length == 0) {
            state.set.Clear(TEXT_STYLE_MASK::kFont);
        } else {
            state.style.font = FontNumberOfLogFont(logFont);
            state.set.Set(TEXT_STYLE_MASK::kFont);
        }
        // With the size disabled neither the size nor its mask bit changes, so the caller's bit
        // comes back as it was. The style below follows the same rule.
        if (state.sizeEnabled) {
            if (info.Flags & CF_NOSIZESEL) {
                state.set.Clear(TEXT_STYLE_MASK::kSize);
            } else {
                state.style.size = int16_t(info.iPointSize / 10);
                state.set.Set(TEXT_STYLE_MASK::kSize);
            }
        }
        if (state.styleEnabled) {
            // No selection in the style list leaves both bold and italic open. Otherwise both mask
            // bits are set, so a regular style means that bold and italic are to be off.
            if (info.Flags & CF_NOSTYLESEL) {
                state.set.Clear(TEXT_STYLE_MASK::kFirstEffect);
                state.set.Clear(TEXT_STYLE_MASK::kFirstEffect + 1);
            } else {
                if (logFont.lfWeight > FW_NORMAL)
                    state.style.efx |= kFontEffectBold;
                if (logFont.lfItalic)
                    state.style.efx |= kFontEffectItalic;
                state.set.Set(TEXT_STYLE_MASK::kFirstEffect);
                state.set.Set(TEXT_STYLE_MASK::kFirstEffect + 1);
            }
        }
    }
    return result;
}

}  // namespace

bool RunTextStyleFontDialog(HWND parent, TEXTSTYLE* style, const char* sampleText, const TEXT_STYLE_MASK& known,
                            TEXT_STYLE_MASK* set)
{
    if (!style || !set)
        return false;
    char sample[kFontDlgSampleSize];
    TextStyleDialogState state;
    // The dialog works on copies of the style and the mask; both are copied back after OK, and any
    // other end leaves the caller's objects as they were.
    state.style = *style;
    state.sample = sampleText && *sampleText ? sampleText
                                             : LoadResString(kFontDialogSampleTextId, sample, sizeof sample);
    state.extraFields = 1;
    state.known = known;
    state.set = *set;
    state.allowIndeterminate = 0;
    state.sizeEnabled = 1;
    state.styleEnabled = 1;
    if (RunTextStylePasses(parent, state) != kFontDialogResultOk)
        return false;
    *style = state.style;
    *set = state.set;
    return true;
}

bool RunFontSpecMaskDialog(HWND parent, FONTSPEC* font, const char* sampleText, const TEXT_STYLE_MASK& known,
                           TEXT_STYLE_MASK* set, bool allowIndeterminate, bool sizeEnabled, bool styleEnabled)
{
    if (!font || !set)
        return false;
    if (g_fontDialogChooser) {
        // The chooser names a whole font: every part it could set is set.
        FONTSPEC chosen = *font;
        // Works on a copy, so that a refusal changes neither the font nor the mask. Known values
        // and the indeterminate option have no effect on this path.
        if (!g_fontDialogChooser(parent, &chosen.fontId, &chosen.size, &chosen.effects, 0))
            return false;
        *font = chosen;
        set->Set(TEXT_STYLE_MASK::kFont);
        // The chosen size and effects are stored in the font in any case; the mask bits tell the
        // caller which parts count.
        if (sizeEnabled)
            set->Set(TEXT_STYLE_MASK::kSize);
        if (styleEnabled)
            set->SetStyleBits(true);
        return true;
    }
    char sample[kFontDlgSampleSize];
    TextStyleDialogState state;
    // Just the three parts of a FONTSPEC are filled in. The extra fields stay off, which selects
    // the plain template and keeps the hook from reading tracking, baseline and superscript.
    state.style.font = font->fontId;
    state.style.size = font->size;
    state.style.efx = font->effects;
    state.sample = sampleText && *sampleText ? sampleText
                                             : LoadResString(kFontDialogSampleTextId, sample, sizeof sample);
    state.known = known;
    state.set = *set;
    state.allowIndeterminate = allowIndeterminate ? 1 : 0;
    state.sizeEnabled = sizeEnabled ? 1 : 0;
    state.styleEnabled = styleEnabled ? 1 : 0;
    if (RunTextStylePasses(parent, state) != kFontDialogResultOk)
        return false;
    *font = state.style.GetFontSpec();
    *set = state.set;
    return true;
}
