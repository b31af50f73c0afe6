/*
 * Drives a two-tab dialog whose check boxes pick font and text operations, plus a small prompt
 * that opens an address held in a string resource. Clicks come in through OnCommand and tab
 * changes through WindowProc; the document changes when Apply, run by its button or by OK, reads
 * the boxes. The source and target specs, each paired with a mask of the parts that count, serve
 * both replacing and resizing, and ForEachSourceFont turns the source into the font numbers to
 * visit. OnInitDialog opens an undo level that OnOK or OnCancel has to close, and replacing and
 * resizing open and end their own level inside it.
 */
#include "stv/dialogs/font_utilities_dialog.h"

#include <initializer_list>

#include "stv/datacheck/font_substitution.h"
#include "stv/ui/update_check.h"
#include "stv/ui/document_views.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/datacheck/font_replacement.h"
#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/db/undo_edit.h"
#include "velmar/options/document_options.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace fontutil {

constexpr int16_t kSourceSize = 12;
constexpr int16_t kPercentBase = 100;
constexpr int kFontNameSize = 256;
constexpr int kTabTextSize = 64;

// The list includes the change-fonts box itself, which kChangeFontsControls leaves out: a box that
// disabled itself when unchecked could not be checked again.
constexpr int kFontTabControls[] = {
    kFontUtilChangeFontsCheck, kFontUtilSourceButton, kFontUtilSourceText, kFontUtilToLabel,
    kFontUtilReplaceRadio,     kFontUtilResizeRadio,  kFontUtilTargetButton, kFontUtilTargetText,
    kFontUtilNewSizeField,     kFontUtilSizeLabel,    kFontUtilShapesCheck,  kFontUtilChangeLabel,
};
// What the change-fonts box switches on and off.
constexpr int kChangeFontsControls[] = {
    kFontUtilSourceButton, kFontUtilSourceText,  kFontUtilToLabel,      kFontUtilReplaceRadio, kFontUtilResizeRadio,
    kFontUtilTargetButton, kFontUtilTargetText,  kFontUtilNewSizeField, kFontUtilShapesCheck,  kFontUtilSizeLabel,
};
constexpr int kOtherTabControls[] = {kFontUtilSubstituteCheck, kFontUtilRestoreSymbolsCheck,
                                     kFontUtilMarkSymbolsCheck, kFontUtilConvertTextCheck};

// A wait cursor for as long as an operation runs.
class WaitCursor {
public:
    // SetCursor returns the cursor it replaces, so the destructor can put that one back.
    WaitCursor() : kept(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(kept); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR kept;
};

void InsertTab(HWND tabs, int index, int32_t stringId)
{
    char text[kTabTextSize] = {};
    LoadResString(stringId, text, int(sizeof text));
    // The label buffer is local. The tab control copies the text while SendMessageA runs, so
    // nothing has to outlive this call.
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

}  // namespace fontutil


FONTSPEC SummariseFontMask(const TEXT_STYLE_MASK& mask)
{
    // The first two words are yes-or-no marks in the shape of a FONTSPEC, not a font number and a
    // size: a mask with the font but no size gives 1 and 0.
    return FONTSPEC{int16_t(mask.Test(TEXT_STYLE_MASK::kFont) ? 1 : 0),
                    int16_t(mask.Test(TEXT_STYLE_MASK::kSize) ? 1 : 0), mask.GetEffectsMask()};
}

FontUtilitiesDlg::FontUtilitiesDlg(CWnd* parent)
    : SCStavioDialog(kFontUtilitiesTemplate, parent, true), source{}, target{}, sourceMask(false),
      targetMask(false)
{
    source = FONTSPEC{SansSerifFont, fontutil::kSourceSize, 0};
    target = FONTSPEC{source.fontId, source.size, 0};
}

BOOL FontUtilitiesDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    ShowFonts();
    if (HWND tabs = GetItem(kFontUtilTabs)) {
        SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
        fontutil::InsertTab(tabs, 0, kFontUtilFontsTabText);
        fontutil::InsertTab(tabs, 1, kFontUtilOtherTabText);
        // Setting the selection by message sends no TCN_SELCHANGE, so ShowTab has to be called
        // directly further down.
        SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    }
    CheckRadioButton(GetSafeHwnd(), kFontUtilReplaceRadio, kFontUtilResizeRadio, kFontUtilReplaceRadio);
    SetItemShort(kFontUtilNewSizeField, newSize);
    if (withShapes)
        CheckItem(kFontUtilShapesCheck);
    DisableItem(kFontUtilApplyButton);
    ShowTab();
    StartUndoEdit(kFontUtilUndo, 0, 0, nullptr, 0, nullptr);
    return TRUE;
}

void FontUtilitiesDlg::ShowFonts()
{
    SetDlgItemFontDescriptionMixed(GetSafeHwnd(), kFontUtilSourceText, source, sourceMask);
    SetDlgItemFontDescriptionMixed(GetSafeHwnd(), kFontUtilTargetText, target, targetMask);
}

void FontUtilitiesDlg::ShowTab()
{
    HWND tabs = GetItem(kFontUtilTabs);
    LRESULT selected = tabs ? SendMessageA(tabs, TCM_GETCURSEL, 0, 0) : 0;
    // TCM_GETCURSEL answers -1 when no tab is selected. That case and a missing tab control both
    // count as the fonts tab.
    if (selected < 0)
        selected = 0;
    // Hiding a box leaves its check state alone, so Apply also runs what was checked on the tab
    // now out of view.
    for (int item : fontutil::kFontTabControls)
        ShowItemIf(item, selected == 0);
    for (int item : fontutil::kOtherTabControls)
        ShowItemIf(item, selected != 0);
    if (selected == 0)
        EnableFontControls();
}

void FontUtilitiesDlg::EnableFontControls()
{
    const bool on = IsItemChecked(kFontUtilChangeFontsCheck);
    for (int item : fontutil::kChangeFontsControls)
        EnableItem(item, on);
}

void FontUtilitiesDlg::UpdateApply()
{
    // The five boxes are spread over both tabs, so the Apply button stays enabled on one tab for a
    // choice made on the other.
    bool any = false;
    for (int item : {kFontUtilChangeFontsCheck, kFontUtilSubstituteCheck, kFontUtilConvertTextCheck,
                     kFontUtilRestoreSymbolsCheck, kFontUtilMarkSymbolsCheck})
        any = any || IsItemChecked(item);
    EnableItem(kFontUtilApplyButton, any);
}

void FontUtilitiesDlg::ChooseFont(bool forSource)
{
    // The picker works on copies. When it is left without a choice, the stored font and its mask
    // stay as they were and still belong together.
    FONTSPEC font = forSource ? source : target;
    TEXT_STYLE_MASK mask = forSource ? sourceMask : targetMask;
    char sample[fontutil::kFontNameSize] = {};
    LoadResString(forSource ? kFontUtilSourceTitle : kFontUtilTargetTitle, sample, int(sizeof sample));
    // The "any" choices stay open: every part may be left unset.
    const TEXT_STYLE_MASK known(true);
    if (!RunFontSpecMaskDialog(GetSafeHwnd(), &font, sample, known, &mask, true, true, true))
        return;
    if (forSource) {
        source = font;
        sourceMask = mask;
    } else {
        target = font;
        targetMask = mask;
    }
    ShowFonts();
}

// Calls visit once with the source as it stands when the mask leaves the font open or the font
// number has no name. Otherwise it searches by name: if the name sits at numbers 3 and 7, the
// search from 0 finds 3, the one from 4 finds 7, and the one from 8 finds nothing and ends the
// loop.
template <class Visit>
void FontUtilitiesDlg::ForEachSourceFont(bool skipFontZero, Visit visit)
{
    if (!sourceMask.Test(TEXT_STYLE_MASK::kFont)) {
        visit(source);
        return;
    }
    char name[fontutil::kFontNameSize] = {};
    if (!FontNumToName(source.fontId, name, int32_t(sizeof name), nullptr)) {
        visit(source);
        return;
    }
    // A document can hold one name under several numbers: each is visited.
    for (int16_t first = 0;;) {
        const int16_t found = FontNameToNumIfPresent(name, first);
        // A result below the starting number would mean the search went backwards. Stopping there
        // guarantees that the loop ends.
        if (found < 0 || (skipFontZero && found < 1) || found < first)
            break;
        // Only the font number changes between visits; size and effects are those of the source,
        // and the match mask passed by the caller says whether they count.
        visit(FONTSPEC{found, source.size, source.effects});
        // Adding 1 to INT16_MAX would wrap to a negative start once narrowed back to int16_t.
        if (found == INT16_MAX)
            break;
        first = int16_t(found + 1);
    }
}

void FontUtilitiesDlg::ReplaceSourceFonts()
{
    SaveDocumentOptions();
    StartUndoEdit(kFontUtilReplaceUndo, 1, 0, nullptr, 0, nullptr);
    {
        // The inner block ends the wait cursor before the views are redrawn; in ChangeSourceSizes
        // it lasts until the method returns.
        fontutil::WaitCursor wait;
        const FONTSPEC matchMask = SummariseFontMask(sourceMask);
        const FONTSPEC applyMask = SummariseFontMask(targetMask);
        ForEachSourceFont(false, [&](const FONTSPEC& find) {
            ReplaceFonts(find, target, withShapes != 0, matchMask, applyMask);
        });
    }
    SaveDocumentOptions();
    if (EndUndoEdit(0, 0))
        UpdateDocumentViews(0);
}

void FontUtilitiesDlg::ChangeSourceSizes()
{
    fontutil::WaitCursor wait;
    SaveDocumentOptions();
    StartUndoEdit(kFontUtilResizeUndo, 1, 0, nullptr, 0, nullptr);
    const FONTSPEC matchMask = SummariseFontMask(sourceMask);
    ForEachSourceFont(true, [&](const FONTSPEC& find) {
        // The new size goes in as a share of 100, so it is a percentage: 150 asks for one and a
        // half times the present size, and the default of 100 for no change.
        RescaleFontSizes(find, withShapes != 0, matchMask, newSize, fontutil::kPercentBase);
    });
    SaveDocumentOptions();
    if (EndUndoEdit(0, 0))
        UpdateDocumentViews(0);
}

// Each box is unchecked once its operation has run, so pressing Apply and then OK does not run it
// twice. The order is fixed: font replacement or resizing comes first, text conversion last.
void FontUtilitiesDlg::Apply()
{
    if (IsItemChecked(kFontUtilChangeFontsCheck)) {
        // The shapes box and the size field are read only here. Clicking or typing in them updates
        // no member beforehand.
        withShapes = IsItemChecked(kFontUtilShapesCheck) ? 1 : 0;
        if (IsItemChecked(kFontUtilReplaceRadio)) {
            ReplaceSourceFonts();
        } else {
            newSize = GetItemShort(kFontUtilNewSizeField);
            ChangeSourceSizes();
        }
        UncheckItem(kFontUtilChangeFontsCheck);
        // Unchecking a box from code sends no BN_CLICKED, so the follow-up that OnCommand does for
        // a click is repeated here.
        EnableFontControls();
        UpdateApply();
    }
    if (IsItemChecked(kFontUtilSubstituteCheck)) {
        DoSubstituteMissingFontsCommand(GetSafeHwnd());
        UncheckItem(kFontUtilSubstituteCheck);
    }
    if (IsItemChecked(kFontUtilRestoreSymbolsCheck)) {
        DoRestoreDefaultSymbolFontsCommand();
        UncheckItem(kFontUtilRestoreSymbolsCheck);
    }
    if (IsItemChecked(kFontUtilMarkSymbolsCheck)) {
        ReconvertSymbolFonts(0);
        UncheckItem(kFontUtilMarkSymbolsCheck);
    }
    if (IsItemChecked(kFontUtilConvertTextCheck)) {
        DoConvertTextEncodingCommand();
        UncheckItem(kFontUtilConvertTextCheck);
    }
    DisableItem(kFontUtilApplyButton);
}

void FontUtilitiesDlg::OnOK()
{
    // Boxes still checked are carried out first, so OK works without a press of Apply. This must
    // come before EndUndoEdit, or the changes would fall outside the dialog's undo level.
    Apply();
    SCStavioDialog::OnOK();
    EndUndoEdit(0, 0);
}

void FontUtilitiesDlg::OnCancel()
{
    SCStavioDialog::OnCancel();
    CancelUndoEdit();
}

BOOL FontUtilitiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kFontUtilSourceButton: ChooseFont(true); return TRUE;
        case kFontUtilTargetButton: ChooseFont(false); return TRUE;
        case kFontUtilChangeFontsCheck:
            EnableFontControls();
            UpdateApply();
            return TRUE;
        case kFontUtilApplyButton: Apply(); return TRUE;
        case kFontUtilSubstituteCheck:
        case kFontUtilRestoreSymbolsCheck:
        case kFontUtilMarkSymbolsCheck:
        case kFontUtilConvertTextCheck: UpdateApply(); return TRUE;
        default: break;
        }
    }
    // OK, Cancel and the two radio buttons fall through to the base class. The radio buttons need
    // no handling because Apply reads their state.
    return SCStavioDialog::OnCommand(wParam, lParam);
}

LRESULT FontUtilitiesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && lParam) {
        // A WM_NOTIFY structure begins with an NMHDR whatever control sent it, so the id and code
        // can be checked before anything else is assumed.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == UINT_PTR(kFontUtilTabs) && header->code == TCN_SELCHANGE) {
            ShowTab();
            return 0;
        }
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

bool RunFontUtilitiesDialog()
{
    FontUtilitiesDlg dialog(AfxGetMainWnd());
    // False covers Cancel as well as a dialog that could not be created, since DoModal then
    // returns something other than IDOK.
    return dialog.DoModal() == IDOK;
}

SCGetAdobeDialog::SCGetAdobeDialog(CWnd* parent) : SCStavioDialog(kGetPdfViewerTemplate, parent, true) {}

void SCGetAdobeDialog::OnOK()
{
    // The result is not looked at, so the prompt closes whether or not the page opened.
    OpenResourceStringTarget(addressString, true);
    SCStavioDialog::OnOK();
}

void OfferPdfViewerDownload()
{
    SCGetAdobeDialog dialog(nullptr);
    dialog.DoModal();
}
