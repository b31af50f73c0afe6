/*
 * Collects a font replacement from a modal dialog and carries it out on the document's chord
 * suffix records. ChangeChordSuffixFonts owns the one SuffixFontChange: the dialog procedure fills
 * it through a pointer, and after OK its Apply walks the records inside an undo edit. Apply tests
 * an element with the three Matches methods, replaces the chosen properties, and carries the right
 * edge of a matched element over to the next one of the suffix. The walk therefore relies on a
 * suffix's elements arriving in order, starting at incidence 0.
 */
#include "stv/dialogs/suffix_font_change.h"

#include "velmar/dialogs/dialog_bool.h"
#include "stv/ui/document_views.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_fonts.h"
#include "velmar/graphics/font_descriptions.h"
#include "velmar/records/font_table.h"
#include "win32/winuser.h"

namespace {

// The document font-table entry of chord suffixes.
constexpr int32_t kSuffixFontChangeFontEntry = 14;
constexpr uint16_t kSuffixAlternateSizeEffect = kFontEffectAbsoluteSize;

SuffixFontChange* SuffixFontChangeOf(HWND dialog)
{
    return static_cast<SuffixFontChange*>(GetDialogUserData(dialog));
}

// One buffer serves the three texts, so each is sent to its item before the next is formatted.
void ShowSuffixFontTexts(HWND dialog, const FONTSPEC& font, int nameItem, int sizeItem, int styleItem)
{
    char text[128] = "";
    if (!FontNumToName(font.fontId, text, int32_t(sizeof text), nullptr))
        text[0] = 0;
    SetDlgItemTextA(dialog, nameItem, text);
    FormatFontSize(font.size, font.effects, text, int32_t(sizeof text));
    SetDlgItemTextA(dialog, sizeItem, text);
    FormatStyleWords(font.effects, text, int32_t(sizeof text));
    SetDlgItemTextA(dialog, styleItem, text);
}

void ShowSuffixFromFont(HWND dialog, const SuffixFontChange& change)
{
    ShowSuffixFontTexts(dialog, change.fromFont, kSuffixFontFromName, kSuffixFontFromSize, kSuffixFontFromStyle);
}

void ShowSuffixToFont(HWND dialog, const SuffixFontChange& change)
{
    ShowSuffixFontTexts(dialog, change.toFont, kSuffixFontToName, kSuffixFontToSize, kSuffixFontToStyle);
}

bool AnySuffixFontMatchChecked(HWND dialog)
{
    return IsDlgItemChecked(dialog, kSuffixFontMatchFontCheck) || IsDlgItemChecked(dialog, kSuffixFontMatchSizeCheck) ||
           IsDlgItemChecked(dialog, kSuffixFontMatchStyleCheck);
}

INT_PTR SuffixFontChangeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    SuffixFontChange* change = SuffixFontChangeOf(dialog);
    if (message == WM_INITDIALOG) {
        change = reinterpret_cast<SuffixFontChange*>(lParam);
        CheckRadioButton(dialog, kSuffixFontAllRadio, kSuffixFontOnlyRadio, kSuffixFontAllRadio);
        CheckDlgButton(dialog, kSuffixFontChangeFontCheck, BST_CHECKED);
        CheckDlgButton(dialog, kSuffixFontRespaceCheck, BST_CHECKED);
        ShowSuffixFromFont(dialog, *change);
        ShowSuffixToFont(dialog, *change);
        return TRUE;
    }
    // BN_CLICKED is 0, so the IDCANCEL that Escape sends gets through as well as button clicks.
    // While no user data is set, change is null and messages other than WM_INITDIALOG go
    // unhandled.
    if (!change || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        // With All selected the three match flags become 0, and a flag of 0 makes its Matches
        // method accept any element.
        const bool only = IsDlgItemChecked(dialog, kSuffixFontOnlyRadio);
        change->matchFont = only && IsDlgItemChecked(dialog, kSuffixFontMatchFontCheck);
        change->matchSize = only && IsDlgItemChecked(dialog, kSuffixFontMatchSizeCheck);
        change->matchStyle = only && IsDlgItemChecked(dialog, kSuffixFontMatchStyleCheck);
        change->changeFont = IsDlgItemChecked(dialog, kSuffixFontChangeFontCheck);
        change->changeSize = IsDlgItemChecked(dialog, kSuffixFontChangeSizeCheck);
        change->changeStyle = IsDlgItemChecked(dialog, kSuffixFontChangeStyleCheck);
        change->respace = IsDlgItemChecked(dialog, kSuffixFontRespaceCheck);
        change->align = IsDlgItemChecked(dialog, kSuffixFontAlignCheck);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kSuffixFontAllRadio:
        CheckRadioButton(dialog, kSuffixFontAllRadio, kSuffixFontOnlyRadio, kSuffixFontAllRadio);
        for (int item : {kSuffixFontMatchFontCheck, kSuffixFontMatchSizeCheck, kSuffixFontMatchStyleCheck})
            CheckDlgButton(dialog, item, BST_UNCHECKED);
        return TRUE;
    case kSuffixFontOnlyRadio:
        CheckRadioButton(dialog, kSuffixFontAllRadio, kSuffixFontOnlyRadio, kSuffixFontOnlyRadio);
        // Only without a criterion would accept the same elements as All, so the font check is set
        // when none is.
        if (!AnySuffixFontMatchChecked(dialog))
            CheckDlgButton(dialog, kSuffixFontMatchFontCheck, BST_CHECKED);
        return TRUE;
    case kSuffixFontMatchFontCheck:
    case kSuffixFontMatchSizeCheck:
    case kSuffixFontMatchStyleCheck:
        CheckRadioButton(dialog, kSuffixFontAllRadio, kSuffixFontOnlyRadio, kSuffixFontOnlyRadio);
        return TRUE;
    // The font dialog is given the struct's own font, before OK. After Cancel that has no effect,
    // because the caller returns without applying the struct.
    case kSuffixFontFromButton:
        if (RunFontDialogFontSpec(dialog, &change->fromFont, 0, 0))
            ShowSuffixFromFont(dialog, *change);
        return TRUE;
    case kSuffixFontToButton:
        if (RunFontDialogFontSpec(dialog, &change->toFont, 0, 0))
            ShowSuffixToFont(dialog, *change);
        return TRUE;
    default:
        return FALSE;
    }
}

// Answers IDOK alone; the IDCANCEL that Escape sends is returned as unhandled.
INT_PTR ChordUpgradeNoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialogBool(dialog, true);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

bool SuffixFontChange::MatchesFont(const CHSUFFIX& element) const
{
    return !matchFont || element.FontId() == fromFont.fontId;
}

// The number and the absolute-size effect must both agree: 12 with the effect does not match 12
// without it.
bool SuffixFontChange::MatchesSize(const CHSUFFIX& element) const
{
    return !matchSize || (element.FontSize() == fromFont.size &&
                          (element.efx & kSuffixAlternateSizeEffect) == (fromFont.effects & kSuffixAlternateSizeEffect));
}

// The remaining effect bits must be identical, not merely included: a from value of 0x01 matches
// 0x41 but not 0x03.
bool SuffixFontChange::MatchesStyle(const CHSUFFIX& element) const
{
    return !matchStyle ||
           (element.efx & ~kSuffixAlternateSizeEffect) == (fromFont.effects & ~kSuffixAlternateSizeEffect);
}

bool SuffixElementEquals(const CHSUFFIX& element, const CHSUFFIX& image)
{
    return element.symbol == image.symbol && element.xdisp == image.xdisp && element.ydisp == image.ydisp &&
           element.sizeFont == image.sizeFont && element.efx == image.efx && element.flag == image.flag;
}

bool SuffixFontChange::Apply() const
{
    const bool measuring = respace && GlobalGState.BeginOutput(100.0f, kOutputScreen, false);
    bool changed = false;
    // What the walk keeps per suffix, set again at its first element.
    int16_t firstY = 0;
    int32_t rightEdge = 0;
    int32_t shift = 0;
    bool matchedBefore = false;
    uint16_t id = 0;
    int16_t incidence = 0;
    // The loop body never alters id or incidence; it relies on the find call to move on, so a
    // record that fails to load is passed over.
    while (FindChordSuffixRecord(id, incidence)) {
        CHSUFFIX element;
        if (!LoadChordSuffixRecord(&element, id, incidence))
            continue;
        if (incidence == 0) {
            firstY = element.ydisp;
            rightEdge = 0;
            shift = 0;
            matchedBefore = false;
        }
        // Runs before the matching so that unmatched elements move too. An element after a matched
        // one starts at that one's right edge, and shift becomes the distance from its stored
        // place, replacing any former shift. With a right edge of 50 and a stored x of 40 it goes
        // to 50 and shift is 10; if it does not match, a next element stored at 70 goes to 80.
        if (respace) {
            const int16_t storedX = element.xdisp;
            element.xdisp = int16_t(element.xdisp + shift);
            if (matchedBefore) {
                shift = rightEdge - storedX;
                // The image below is taken after the move, so comparing with it cannot reveal the
                // move; it is noted here.
                if (shift != 0)
                    changed = true;
                element.xdisp = int16_t(rightEdge);
            }
            matchedBefore = false;
        }
        if (MatchesFont(element) && MatchesSize(element) && MatchesStyle(element)) {
            const CHSUFFIX image = element;
            // The low byte of sizeFont holds the font and the high byte the size: putting font 7
            // into 0x0C05 gives 0x0C07. An element with font 0 keeps it unless the font was a
            // criterion.
            if (changeFont && (matchFont || element.FontId() != 0))
                element.sizeFont = uint16_t((element.sizeFont & 0xFF00) | (uint16_t(toFont.fontId) & 0xFF));
            if (changeSize && (matchSize || element.FontId() != 0)) {
                element.sizeFont = uint16_t((element.sizeFont & 0x00FF) | ((uint16_t(toFont.size) & 0xFF) << 8));
                element.efx = uint16_t((element.efx & ~kSuffixAlternateSizeEffect) |
                                       (toFont.effects & kSuffixAlternateSizeEffect));
            }
            // The element's own absolute-size bit survives a style change: effects of 0x42 with a
            // new style of 0x01 become 0x41.
            if (changeStyle)
                element.efx = uint16_t((toFont.effects & ~kSuffixAlternateSizeEffect) |
                                       (element.efx & kSuffixAlternateSizeEffect));
            if (align)
                element.ydisp = firstY;
            if (respace) {
                // Measured after font, size and style are replaced, since the next element has to
                // follow the new width.
                rightEdge = element.Draw(0, 0, false, nullptr, false, false);
                matchedBefore = true;
            }
            if (!SuffixElementEquals(element, image))
                changed = true;
        }
        // Saved whether it matched or not, because the shift may have moved an unmatched element.
        SaveChordSuffixRecord(element, id, incidence);
    }
    if (measuring)
        GlobalGState.EndOutput();
    return changed;
}

bool ChangeChordSuffixFonts()
{
    SuffixFontChange change;
    GetDefaultFontSpec(kSuffixFontChangeFontEntry, &change.fromFont.fontId, &change.fromFont.size,
                       &change.fromFont.effects);
    change.toFont = change.fromFont;
    if (!RunDialogBoxBool(kSuffixFontChangeTemplate, SuffixFontChangeProc, nullptr, &change, nullptr))
        return false;
    // Opened after OK, so Cancel leaves no undo edit behind. The edit is closed before the views
    // are updated.
    StartUndoEdit(kSuffixFontChangeUndoId, 0, 0, nullptr, 0, nullptr);
    const bool changed = change.Apply();
    EndUndoEdit(0, 0);
    if (changed)
        UpdateDocumentViews(0);
    return true;
}

bool ShowChordUpgradeNotice()
{
    return RunDialogBoxBool(kChordUpgradeNoticeTemplate, ChordUpgradeNoticeProc, nullptr, nullptr, nullptr);
}
