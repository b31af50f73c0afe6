/*
 * Edits a text or shape expression in a sheet of three pages that share the dialog's own copies of
 * the two records. SetExpression copies the caller's records in, the pages work on those copies
 * through pointers, and GetExpression copies them out again. The designer page loads its text into
 * the editor when it becomes active and stores it back when it loses that state. Menu and shortcut
 * commands reach the sheet first, which passes them to the designer page, while control notices go
 * to the page directly. The page's loaded flag keeps changes made by the code from counting as the
 * user's.
 */
#include "stv/dialogs/expression_designer.h"

#include <cstring>
#include <vector>

#include "stv/dialogs/draw_shape_in_rect.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/util/erect.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winuser.h"

namespace {

// Shared by all designer dialogs for as long as the program runs, so a new one can open on the
// page used last.
int32_t g_lastDesignerPage = 0;

// The text commands of the designer's menu, enabled together.
constexpr UINT kDesignerTextCommands[] = {
    10501, 10502, 10504, 10505, 10507, 10515, 29607, 29640, 29641, 29642, 29643, 29644, 29645, 29646, 29647,
    29648, 29649, 29650, 29651, 29652, 29653, 29654, 29655, 29660, 29661, 29662, 29663, 58532, 29670, 29602,
    29603, 29604, 29605, 53195, 29620, 29633, 29621, 58542, 29624, 62070, 62071, 29625, 62072, 29636, 29626,
    58541, 29627, 29628, 29629, 58540, 58539, 58544, 58543, 34043, 29609, 29606, 29638, 29639, 53160,
};
constexpr UINT kDesignerTextPlaybackCommand = 29637;
constexpr UINT kDesignerNeverCommand = 29622;

// Ties a check box to its bit in a style's effects word, so that one loop serves both reading and
// writing the boxes.
struct DesignerEffectBox {
    int item;
    uint16_t bit;
};
constexpr DesignerEffectBox kDesignerEffectBoxes[] = {
    {kDesignerFixedSizeCheck, 0x40}, {kDesignerBoldCheck, 0x01},    {kDesignerItalicCheck, 0x02},
    {kDesignerUnderlineCheck, 0x04}, {kDesignerHiddenCheck, 0x80},
};
// The mask bits of a whole font: the face, the size and the effects that
// shape it (bold, italic, underline, strikeout, alternate size, hidden).
constexpr int kDesignerFontMaskBits[] = {0, 1, 2, 3, 4, 7, 8, 9};

// The mask bit (after the first effect bit) of an effects bit.
int DesignerEffectBitIndex(uint16_t bit)
{
    // Counts how often the bit can be shifted down to 1: 0x40 gives 6 and 0x01 gives 0. The
    // argument has to be a single bit.
    int index = 0;
    while (bit > 1) {
        bit >>= 1;
        ++index;
    }
    return index;
}

// These controls set a font directly, so UpdateStyleControls hides them while the category's fonts
// are in use.
constexpr int kDesignerStyleItems[] = {kDesignerSizeCombo,      kDesignerFixedSizeCheck, kDesignerBoldCheck,
                                       kDesignerItalicCheck,    kDesignerUnderlineCheck, kDesignerHiddenCheck,
                                       kDesignerStyleExtra};

void RegisterDesignerMenu()
{
    // The initializer of a static local runs once, so opening the designer again does not register
    // the items twice.
    static const bool registered = [] {
        for (UINT command : kDesignerTextCommands)
            StvRegisterMenuItem(kExpressionDesignerMenu, 0, command, "Text command");
        StvRegisterMenuItem(kExpressionDesignerMenu, 0, kDesignerTextPlaybackCommand, "Text playback");
        StvRegisterMenuItem(kExpressionDesignerMenu, 0, kDesignerNeverCommand, "Not available");
        return true;
    }();
    (void)registered;
}

// The designer's shortcuts: the editing commands with Ctrl.
void RegisterDesignerAccelerators()
{
    // Runs once, like the menu registration, and before the page constructor loads the table. The
    // commands are ids from the text command list, so a shortcut and its menu item end in the same
    // handler.
    static const bool registered = [] {
        const struct {
            WORD key;
            WORD command;
        } keys[] = {{'A', 10515}, {'C', 10505}, {'V', 10507}, {'X', 10504}, {'Y', 10502}, {'Z', 10501}};
        for (const auto& entry : keys)
            StvRegisterAccelerator(kDesignerAccelerators, FVIRTKEY | FCONTROL, entry.key, entry.command);
        return true;
    }();
    (void)registered;
}

bool DesignerCommandInRange(int id)
{
    return (id >= 10501 && id <= 10515) || (id >= 29602 && id <= 34043);
}

std::string DesignerRehearsalInsertText()
{
    char text[64] = "";
    // A missing or empty resource string falls back to the built-in insert, so the caller always
    // has text to put in.
    LoadResString(2087, text, int(sizeof text));
    return text[0] ? std::string(text) : std::string("^rehearsal()");
}

}  // namespace

int32_t GetLastDesignerPage()
{
    return g_lastDesignerPage;
}

void SetLastDesignerPage(int32_t page)
{
    g_lastDesignerPage = page;
}

bool IsFontCommand(int id)
{
    // The bounds are exclusive: 29641 to 29670 count, and 29607 is the one id outside that run.
    // OnTextCommand uses this to decide whether the command ends the use of category fonts.
    return (id > 29640 && id < 29671) || id == 29607;
}

void EnableDesignerTextMenu(HWND window, bool enable, bool textPlayback)
{
    // A window without a menu is passed over, so this can be called before the sheet has one.
    HMENU menu = window ? ::GetMenu(window) : nullptr;
    if (!menu)
        return;
    const UINT state = enable ? MF_ENABLED : MF_GRAYED;
    for (UINT command : kDesignerTextCommands)
        ::EnableMenuItem(menu, command, MF_BYCOMMAND | state);
    ::EnableMenuItem(menu, kDesignerTextPlaybackCommand,
                     MF_BYCOMMAND | (enable && !textPlayback ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(menu, kDesignerNeverCommand, MF_BYCOMMAND | MF_GRAYED);
}

// ---- SCMarkingDesignerPage ---------------------------------------------------

SCMarkingDesignerPage::SCMarkingDesignerPage() : SCStvPropertyPage(kMarkingDesignerTemplate)
{
    // The shortcuts are registered first, because the next line loads the table they belong to.
    RegisterDesignerAccelerators();
    accelerators = ::LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kDesignerAccelerators));
}

SCMarkingDesignerPage::~SCMarkingDesignerPage()
{
    if (accelerators)
        ::DestroyAcceleratorTable(accelerators);
}

void SCMarkingDesignerPage::SetExpression(TextExpression* text, ShapeExpression* shape, uint8_t* kindByte)
{
    // The page keeps the pointers and owns none of the records: they have to outlive it. Any of
    // them may be null, and a null kind byte is treated as text.
    textDefinition = text;
    shapeDefinition = shape;
    kind = kindByte;
}

bool SCMarkingDesignerPage::IsRehearsalDefinition() const
{
    return textDefinition && GetExprCategoryType(*textDefinition) == kMarkingCategoryRehearsalMarks;
}

void SCMarkingDesignerPage::MarkModified()
{
    // Filling the controls and the editor can raise the same notices as the user's typing; while
    // loaded is 0 they leave the page unmodified.
    if (!loaded)
        return;
    modified = 1;
    SetModified(TRUE);
}

std::string SCMarkingDesignerPage::EditorText() const
{
    return editor.GetText();
}

// The whole text becomes `text`, kept in the editor's insert context.
void SCMarkingDesignerPage::SetEditorText(const std::string& text)
{
    // The editor is given the address of the page's insert context, so the context is a member and
    // is filled before the text is set.
    editor.SetUpFromText(text.c_str(), kEditTextKindExpression, 8, &insertContext);
}

BOOL SCMarkingDesignerPage::OnInitDialog()
{
    SCStvPropertyPage::OnInitDialog();
    HWND page = GetSafeHwnd();
    const bool text = !kind || *kind != 0;
    SetItemCheck(kDesignerTextRadio, text);
    SetItemCheck(kDesignerShapeRadio, !text);
    const bool hasShape = shapeDefinition && shapeDefinition->textOrShapeId != 0;
    EnableItem(kDesignerShapeButton, hasShape);
    EnableItem(IDOK, text || hasShape);
    CreateDispControl(page, kDesignerShapePreview, ShapePreviewProc, this);
    rehearsalStyleCombo.Attach(page, kDesignerRehearsalStyleCombo, kRehearsalStyleList);
    if (IsRehearsalDefinition()) {
        SetItemCheck(kDesignerRehearsalNumberCheck, textDefinition->categorySpecific != 0);
        // Style 0 means no rehearsal numbering, so the list then shows style 1, ready for when the
        // box is checked.
        rehearsalStyleCombo.SetSel(textDefinition->categorySpecific != 0 ? textDefinition->categorySpecific : 1);
        SetItemCheck(kDesignerRehearsalFlagCheck, (textDefinition->flag & kTextExprHidesMeasureNumber) != 0);
    }
    // The editor's window is created first because Init takes it. The sheet window passed along
    // has to be known by now, which is why the dialog sets it before its own initialization.
    editorWindow = CreateDispControl(page, kDesignerEditor, TextEditorWindowProc, nullptr);
    editor.Init(sheetWindow, kDesignerEditor, kDesignerCategoryFontLabel, editorWindow,
                ::GetDlgItem(page, kDesignerEditorScroll), true, 0, this);
    AttachFontControls();
    return TRUE;
}

void SCMarkingDesignerPage::AttachFontControls()
{
    // Picks the record the kind byte selects. Either one may be null, and the tests below allow
    // for that.
    ExprDefWords* shown = (!kind || *kind != 0) ? static_cast<ExprDefWords*>(textDefinition)
                                                : static_cast<ExprDefWords*>(shapeDefinition);
    ExprDefWords* other = shown == textDefinition ? static_cast<ExprDefWords*>(shapeDefinition)
                                                  : static_cast<ExprDefWords*>(textDefinition);
    // Carries the category-fonts bit over to the record not shown, so that both agree on it. The
    // other bits of that record's category word stay as they are.
    if (shown && other)
        other->category = uint16_t((other->category & ~kExprCategoryFonts) | (shown->category & kExprCategoryFonts));
    SetItemCheck(kDesignerUseCategoryFontCheck, shown && (shown->category & kExprCategoryFonts) != 0);
    MarkingCategory category;
    category.Load(shown ? GetExprCategoryID(*shown) : kExprMiscCategory);
    // The miscellaneous category offers no category fonts here: the box is cleared and hidden, and
    // UpdateStyleControls then shows the direct font controls.
    if (category.GetCategoryType() == kMarkingCategoryMiscellaneous) {
        SetItemCheck(kDesignerUseCategoryFontCheck, false);
        ShowItemIf(kDesignerUseCategoryFontCheck, false);
    } else {
        Tutorix::CharString caption(kUseCategoryFontsText);
        // Puts the category's name in place of the marker: in a caption such as "Use %1 Fonts" the
        // marker is found at 4, two characters go, and the name is inserted at 4. A caption
        // without the marker is shown unchanged.
        const int at = caption.Find("%1");
        if (at >= 0) {
            caption.Delete(at, 2);
            caption.Insert(category.GetName(), at);
        }
        ::SetDlgItemTextA(GetSafeHwnd(), kDesignerUseCategoryFontCheck, caption.GetText());
    }
    fontCombo.AttachFontFamilies(GetSafeHwnd(), kDesignerFontCombo);
    // Records what the font list holds, so that UpdateFontControls refills it only when the mode
    // changes.
    fontComboHoldsFamilies = true;
    sizeCombo.AttachFontSizes(GetSafeHwnd(), kDesignerSizeCombo);
}

BOOL SCMarkingDesignerPage::OnSetActive()
{
    // Loading runs with the flag down so that notices from the editor neither mark the page
    // modified nor refresh the controls halfway. The style controls are brought up to date once,
    // at the end.
    loaded = 0;
    LoadText();
    loaded = 1;
    if (editorWindow)
        ::SetFocus(editorWindow);
    // The rehearsal controls mean nothing for other categories, so they are hidden.
    if (!IsRehearsalDefinition()) {
        for (int item : {kDesignerRehearsalNumberCheck, kDesignerRehearsalStyleCombo, kDesignerRehearsalFlagCheck})
            ShowItemIf(item, false);
    }
    UpdateStyleControls(true);
    return SCStvPropertyPage::OnSetActive();
}

void SCMarkingDesignerPage::OnOK()
{
    // Only the modified state is reset here; the text itself is written back by StoreText when the
    // page is left.
    modified = 0;
    SetModified(FALSE);
}

void SCMarkingDesignerPage::LoadText()
{
    if (!textDefinition)
        return;
    char buffer[kExprCaretTextBytes * 4] = "";
    textDefinition->text.GetRangeText(0, textDefinition->text.GetCount(), buffer, int32_t(sizeof buffer), false);
    // The context starts from its defaults and then takes the definition's values, so nothing from
    // an earlier expression shows up in the inserts. It has to be complete before SetEditorText.
    insertContext = TEXTINSERTCONTEXT{};
    insertContext.ivValue = textDefinition->GetDisplayValue();
    insertContext.icValue = textDefinition->auxdata1;
    insertContext.ipValue = textDefinition->playPass;
    if (IsRehearsalDefinition())
        insertContext.rehearsalStyle = textDefinition->categorySpecific;
    // A text of fewer than two characters is treated as empty.
    SetEditorText(std::strlen(buffer) < 2 ? std::string() : std::string(buffer));
    textPlayback = (textDefinition->flag & 0x4000) != 0 ? 1 : 0;
    if (IsRehearsalDefinition()) {
        const int16_t style = textDefinition->categorySpecific;
        SetItemCheck(kDesignerRehearsalNumberCheck, style != 0);
        if (style != 0)
            rehearsalStyleCombo.SetSel(style);
        SetItemCheck(kDesignerRehearsalFlagCheck, (textDefinition->flag & kTextExprHidesMeasureNumber) != 0);
        // The style list follows the check box here as it does after a click.
        EnableItem(kDesignerRehearsalStyleCombo, IsItemChecked(kDesignerRehearsalNumberCheck));
    }
}

void SCMarkingDesignerPage::StoreText()
{
    if (!textDefinition)
        return;
    if (IsRehearsalDefinition()) {
        const bool numbered = IsItemChecked(kDesignerRehearsalNumberCheck);
        if (textDefinition->categorySpecific == 0 || textDefinition->categorySpecific == 1)
            textDefinition->categorySpecific = numbered ? 1 : 0;
        textDefinition->flag = numbered ? uint16_t(textDefinition->flag | kTextExprHidesMeasureNumber)
                                        : uint16_t(textDefinition->flag & ~kTextExprHidesMeasureNumber);
    }
    const std::string text = EditorText();
    if (!text.empty()) {
        // The definition takes the text first and is then laid out to the size of the editor's
        // text block, when there is a block.
        textDefinition->SetText(text.c_str());
        if (EDIT_TEXT_BLOCK* block = editor.GetBlock())
            textDefinition->LayoutOnScreen(block->textBlock.width, block->textBlock.height);
        if (shapeDefinition) {
            shapeDefinition->flag = IsItemChecked(kDesignerShapeScaleCheck)
                                        ? uint16_t(shapeDefinition->flag & ~kShapeExprBaseScale)
                                        : uint16_t(shapeDefinition->flag | kShapeExprBaseScale);
            shapeDefinition->flag = IsItemChecked(kDesignerShapeHiddenCheck)
                                        ? uint16_t(shapeDefinition->flag | kShapeExprHidden)
                                        : uint16_t(shapeDefinition->flag & ~kShapeExprHidden);
        }
    }
    // Writes back the flag that LoadText read from the same bit, leaving the other bits alone.
    textDefinition->flag =
        textPlayback ? uint16_t(textDefinition->flag | 0x4000) : uint16_t(textDefinition->flag & ~0x4000);
}

BOOL SCMarkingDesignerPage::OnKillActive()
{
    // The three pages share the records, so the text is stored before another page becomes active
    // and reads them.
    StoreText();
    return SCStvPropertyPage::OnKillActive();
}

void SCMarkingDesignerPage::OnRehearsalNumberClicked()
{
    const bool on = IsItemChecked(kDesignerRehearsalNumberCheck);
    EnableItem(kDesignerRehearsalStyleCombo, on);
    if (EDIT_TEXT_BLOCK* block = editor.GetBlock()) {
        // The block is changed between BeginDraw and EndDraw, and the scroll range is brought up
        // to date before the drawing ends.
        editor.BeginDraw(nullptr);
        if (on) {
            // The whole text becomes the rehearsal-mark insert, selected.
            if (block->GetCount() > 0)
                block->SelectAll();
            // Replaces everything the user had typed, not just an earlier insert. The selection
            // made afterwards lets the next style command apply to the insert.
            block->ReplaceSelection(DesignerRehearsalInsertText().c_str());
            block->SelectAll();
        } else {
            STYLERUN run;
            // Unchecking removes only the rehearsal insert and keeps the text around it. Without
            // such an insert nothing changes.
            if (block->FindInsertRun(kRehearsalInsertCommand, 0, block->GetCount(), &run)) {
                // A negative end means the run reaches the end of the text: a run starting at 3
                // with end -1 in a text of 9 is selected from 3 to 9.
                const int32_t end = run.end >= 0 ? run.end : block->GetCount();
                block->SetSelection(run.start, end, false, 0);
                block->ReplaceSelection("");
                block->SetSelection(0, 0, false, 0);
            }
        }
        editor.UpdateScrollRange();
        editor.EndDraw();
    }
    if (textDefinition) {
        // The enclosure's shape and the flag that shows it change together, so the mark gets its
        // frame with the check and loses it without.
        textDefinition->enclosure.SetShapeKind(on ? 6 : 1);
        textDefinition->flag = on ? uint16_t(textDefinition->flag | kTextExprHasEnclosure)
                                  : uint16_t(textDefinition->flag & ~kTextExprHasEnclosure);
    }
    if (editorWindow)
        ::InvalidateRect(editorWindow, nullptr, TRUE);
    MarkModified();
}

// The chosen style changes only what the editor shows of the insert.
void SCMarkingDesignerPage::OnRehearsalStyleChosen()
{
    // The text is read before the context changes and set again afterwards, which makes the editor
    // build the insert with the new style.
    const std::string text = EditorText();
    insertContext.rehearsalStyle = int16_t(rehearsalStyleCombo.GetSel());
    SetEditorText(text);
}

void SCMarkingDesignerPage::OnUseCategoryFontClicked()
{
    const bool on = IsItemChecked(kDesignerUseCategoryFontCheck);
    if (textDefinition) {
        // Turning category fonts off clears just this bit: the text keeps the fonts it has until
        // the user picks others.
        textDefinition->category = on ? uint16_t(textDefinition->category | kExprCategoryFonts)
                                      : uint16_t(textDefinition->category & ~kExprCategoryFonts);
        if (on) {
            // The fonts are applied to the definition and to the editor's block separately, since
            // the block holds its own copy until StoreText runs.
            textDefinition->ApplyCategoryFonts();
            if (EDIT_TEXT_BLOCK* block = editor.GetBlock()) {
                editor.BeginDraw(nullptr);
                // The selection is hidden while the fonts change and shown again after the layout,
                // when its place on screen is known.
                block->HideSelection();
                block->ApplyCategoryFonts(int16_t(GetExprCategoryID(*textDefinition)));
                block->Layout();
                block->ShowSelection();
                editor.UpdateScrollRange();
                editor.EndDraw();
            }
        }
    }
    UpdateStyleControls(true);
    if (editorWindow)
        ::InvalidateRect(editorWindow, nullptr, TRUE);
    MarkModified();
}

void SCMarkingDesignerPage::ApplyEditorStyle(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, int32_t mode)
{
    // The style goes in first, because the controls are then refreshed from what the selection
    // really has. The mask names the parts of the style that count; the rest of the selection's
    // formatting is kept.
    editor.ApplyStyle(style, mask, mode);
    UpdateStyleControls(true);
    MarkModified();
}

void SCMarkingDesignerPage::OnFontChosen()
{
    TEXTSTYLE style;
    TEXT_STYLE_MASK mask;
    const int chosen = fontCombo.GetSel();
    // Selection 0 is what the controls show for mixed or unlisted fonts, so it is not a choice.
    if (chosen < 1)
        return;
    if (IsItemChecked(kDesignerUseCategoryFontCheck)) {
        MarkingCategory category;
        category.Load(textDefinition ? GetExprCategoryID(*textDefinition) : kExprMiscCategory);
        const int16_t kind = chosen == 2 ? kMarkingCategoryMusicFontKind
                             : chosen == 3 ? kMarkingCategoryNumberFontKind
                                           : kMarkingCategoryTextFontKind;
        // A category font brings its face, size and effects as a set, so the whole font mask is
        // used. The font kind is stored with it, which lets UpdateFontControls select the same
        // entry later.
        const FONTSPEC font = category.GetFont(kind);
        style.font = font.fontId;
        style.size = font.size;
        style.efx = font.effects;
        style.fontKind = chosen;
        for (int bit : kDesignerFontMaskBits)
            mask.Set(bit);
        mask.Set(TEXT_STYLE_MASK::kFontKind);
    } else {
        // Outside category mode only the face is masked, so the selection keeps its sizes and
        // effects even where they differ.
        const int16_t font = fontCombo.GetSelFontNumber();
        if (font < 0)
            return;
        style.font = font;
        mask.Set(TEXT_STYLE_MASK::kFont);
    }
    ApplyEditorStyle(style, mask, 0);
}

void SCMarkingDesignerPage::OnSizeChosen()
{
    TEXTSTYLE style;
    // The current size is needed by the size list, together with the state of the fixed-size box.
    editor.GetSelectionStyle(&style, nullptr);
    bool fixedSize = IsItemChecked(kDesignerFixedSizeCheck);
    const int16_t size = sizeCombo.GetSelSize(fixedSize, style.size);
    // Without a usable size the controls go back to what the selection has, and the text is not
    // touched.
    if (size <= 0) {
        UpdateStyleControls(true);
        return;
    }
    style.size = size;
    style.efx = fixedSize ? uint16_t(style.efx | kFontEffectAbsoluteSize)
                          : uint16_t(style.efx & ~kFontEffectAbsoluteSize);
    TEXT_STYLE_MASK mask;
    mask.Set(TEXT_STYLE_MASK::kSize);
    // Effect 6 is the bit of the fixed-size box, 0x40. Size and fixed-size state are applied
    // together, while bold, italic and the other effects stay out of the mask and are left as they
    // were.
    mask.Set(TEXT_STYLE_MASK::kFirstEffect + 6);
    ApplyEditorStyle(style, mask, 0);
}

void SCMarkingDesignerPage::OnEffectClicked(int item)
{
    for (const DesignerEffectBox& box : kDesignerEffectBoxes) {
        if (box.item != item)
            continue;
        TEXTSTYLE style;
        // The style carries the bit or 0, and the mask limits the change to that one effect:
        // checking Hidden sets 0x80 under the mask bit 7 places after the first effect, so bold
        // text stays bold.
        style.efx = IsItemChecked(item) ? box.bit : 0;
        TEXT_STYLE_MASK mask;
        mask.Set(TEXT_STYLE_MASK::kFirstEffect + DesignerEffectBitIndex(box.bit));
        ApplyEditorStyle(style, mask, 0);
        return;
    }
}

void SCMarkingDesignerPage::UpdateFontControls(bool useCategoryFont, const TEXTSTYLE& style, bool fontDiffers)
{
    HWND page = GetSafeHwnd();
    // Three layouts are possible: a list of font families, a plain label when the category uses
    // fewer than two fonts, and a list of the category's fonts. The list and the label are not
    // shown together.
    if (!useCategoryFont) {
        if (!fontComboHoldsFamilies) {
            fontCombo.AttachFontFamilies(page, kDesignerFontCombo);
            fontComboHoldsFamilies = true;
        }
        // A selection of several fonts, or of one the list does not have, shows no entry.
        if (fontDiffers || !fontCombo.SelectFontNumber(style.font))
            fontCombo.SetSel(0);
        ShowItemIf(kDesignerFontCombo, true);
        ShowItemIf(kDesignerCategoryFontLabel, false);
        return;
    }
    MarkingCategory category;
    category.Load(textDefinition ? GetExprCategoryID(*textDefinition) : kExprMiscCategory);
    // With one font there is nothing to choose, so its description is shown as text. The first
    // description that succeeds is taken: text, then music, then number.
    if (category.CountUsedFonts() < 2) {
        Tutorix::CharString description;
        if (!category.DescribeTextFont(description) && !category.DescribeMusicFont(description))
            category.DescribeNumberFont(description);
        ::SetDlgItemTextA(page, kDesignerCategoryFontLabel, description.GetText());
        ShowItemIf(kDesignerFontCombo, false);
        ShowItemIf(kDesignerCategoryFontLabel, true);
        return;
    }
    // Refilled only when it still holds families, so moving through the text does not rebuild the
    // list each time.
    if (fontComboHoldsFamilies) {
        fontCombo.Clear();
        Tutorix::CharString description;
        if (category.DescribeTextFont(description))
            fontCombo.AddItem(description.GetText());
        if (category.DescribeMusicFont(description))
            fontCombo.AddItem(description.GetText());
        if (category.DescribeNumberFont(description))
            fontCombo.AddItem(description.GetText());
        fontComboHoldsFamilies = false;
    }
    fontCombo.SetSel(fontDiffers ? 0 : (style.fontKind != 0 ? style.fontKind : 1));
    ShowItemIf(kDesignerFontCombo, true);
    ShowItemIf(kDesignerCategoryFontLabel, false);
    // Applies to a selection with a single font that carries no category font kind yet.
    if (!fontDiffers && style.fontKind == 0 && editor.GetBlock()) {
        // The selection takes the category's text font as its first font.
        const FONTSPEC font = category.GetFont(kMarkingCategoryTextFontKind);
        TEXTSTYLE first;
        first.font = font.fontId;
        first.size = font.size;
        first.efx = font.effects;
        first.fontKind = 1;
        TEXT_STYLE_MASK mask;
        for (int bit : kDesignerFontMaskBits)
            mask.Set(bit);
        mask.Set(TEXT_STYLE_MASK::kFontKind);
        const uint8_t wasLoaded = loaded;
        loaded = 0;  // the editor's notice must not run the controls again
        editor.ApplyStyle(first, mask, 0);
        // The earlier value is put back rather than 1, because this can also run while the page is
        // still loading.
        loaded = wasLoaded;
    }
}

void SCMarkingDesignerPage::UpdateStyleControls(bool focus)
{
    const bool useCategory = IsItemChecked(kDesignerUseCategoryFontCheck);
    for (int item : kDesignerStyleItems)
        ShowItemIf(item, !useCategory);
    TEXTSTYLE style;
    TEXT_STYLE_MASK mask;
    editor.GetSelectionStyle(&style, &mask);
    // A mask bit that is clear means the selection does not agree on that part, so a clear font
    // bit is passed on as differing fonts.
    UpdateFontControls(useCategory, style, !mask.Test(TEXT_STYLE_MASK::kFont));
    if (!useCategory) {
        // Mixed sizes and sizes missing from the list both leave the size list without a choice.
        if (!mask.Test(TEXT_STYLE_MASK::kSize) || !sizeCombo.SelectNumberText(style.size))
            sizeCombo.SetSel(0);
        for (const DesignerEffectBox& box : kDesignerEffectBoxes) {
            // A box is checked only when the whole selection has the effect: if one word of two is
            // bold, Bold stays unchecked, and a click then makes both bold.
            const bool uniform = mask.Test(TEXT_STYLE_MASK::kFirstEffect + DesignerEffectBitIndex(box.bit));
            SetItemCheck(box.item, uniform && (style.efx & box.bit) != 0);
        }
    }
    if (focus && editorWindow)
        ::SetFocus(editorWindow);
}

void SCMarkingDesignerPage::OnEditorStyleChanged(bool)
{
    // Passes false so that a notice from the editor does not move the focus, and waits until the
    // page is loaded.
    if (loaded)
        UpdateStyleControls(false);
}

void SCMarkingDesignerPage::OnTextCommand(int id)
{
    if (!loaded)
        return;
    editor.OnCommand(id);
    if (IsFontCommand(id)) {
        // Setting a check box from code sends no click notice, so the handler is called directly.
        // It clears the category-fonts bit and shows the direct controls; the font the command has
        // just applied is kept.
        SetItemCheck(kDesignerUseCategoryFontCheck, false);
        OnUseCategoryFontClicked();
    }
    MarkModified();
}

BOOL SCMarkingDesignerPage::PreTranslateMessage(MSG* message)
{
    // The shortcuts work only while the editor has the focus, so Ctrl+C or Ctrl+V in another
    // control still reaches that control.
    if (!message || !accelerators || !sheetWindow || !editorWindow || ::GetFocus() != editorWindow)
        return FALSE;
    // The command is sent to the sheet, whose OnCommand hands it back to this page, the same way a
    // menu choice travels.
    return ::TranslateAcceleratorA(sheetWindow, accelerators, message) ? TRUE : FALSE;
}

void SCMarkingDesignerPage::AdjustSheetMenu(HWND sheet)
{
    // The shared text commands are available only with the focus in the editor; the editor then
    // refines their state from its own contents.
    const bool onEditor = editorWindow && ::GetFocus() == editorWindow;
    EnableDesignerTextMenu(sheet, onEditor, GetTextPlayback());
    if (onEditor)
        editor.AdjustMenu(sheet, true, true, true);
}

BOOL SCMarkingDesignerPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case kDesignerRehearsalNumberCheck:
        if (code == BN_CLICKED)
            OnRehearsalNumberClicked();
        return TRUE;
    case kDesignerRehearsalStyleCombo:
        // Either notice counts as a choice. A combo box can send both for one pick, so the handler
        // has to bear running twice with the same selection.
        if (code == CBN_SELENDOK || code == CBN_SELCHANGE)
            OnRehearsalStyleChosen();
        return TRUE;
    case kDesignerUseCategoryFontCheck:
        if (code == BN_CLICKED)
            OnUseCategoryFontClicked();
        return TRUE;
    case kDesignerFontCombo:
        if (code == CBN_SELENDOK || code == CBN_SELCHANGE)
            OnFontChosen();
        return TRUE;
    case kDesignerSizeCombo:
        if (code == CBN_SELENDOK || code == CBN_SELCHANGE)
            OnSizeChosen();
        return TRUE;
    case kDesignerFixedSizeCheck:
    case kDesignerBoldCheck:
    case kDesignerItalicCheck:
    case kDesignerUnderlineCheck:
    case kDesignerHiddenCheck:
        if (code == BN_CLICKED)
            OnEffectClicked(item);
        return TRUE;
    case kDesignerDescriptionField:
    case kDesignerEditor:
        // Typing only marks the page; the text is read from the editor when StoreText runs.
        if (code == EN_CHANGE)
            MarkModified();
        return TRUE;
    case kDesignerShapeScaleCheck:
    case kDesignerShapeHiddenCheck:
        if (code == BN_CLICKED)
            MarkModified();
        return TRUE;
    default:
        // Items not listed go on to the base class, while listed ones end here even when the
        // notice code is one that is not used.
        return SCStvPropertyPage::OnCommand(wParam, lParam);
    }
}

// ---- The shape preview -------------------------------------------------------

// The room left free around the previewed shape, pixels.
constexpr int kDesignerShapePreviewInset = 5;

// An id of 0 means there is no shape to draw, whether the record is missing or has none chosen.
uint16_t SCMarkingDesignerPage::GetPreviewShapeId() const
{
    return shapeDefinition ? shapeDefinition->textOrShapeId : uint16_t(0);
}

INT_PTR SCMarkingDesignerPage::ShapePreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    // Only painting is handled here; every other message gets the default treatment.
    if (message != WM_PAINT)
        return ::DefWindowProcA(window, message, wParam, lParam);
    const auto* page = static_cast<const SCMarkingDesignerPage*>(GetWindowUserWord(window));
    RECT area{};
    ::GetClientRect(window, &area);
    // Takes 5 pixels off each side: a preview of 100 by 60 leaves 90 by 50 for the shape.
    DeflateRectBy(&area, kDesignerShapePreviewInset, kDesignerShapePreviewInset);
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(window, &paint);
    // A missing shape (or none chosen yet) leaves the preview empty.
    if (dc && page && page->GetPreviewShapeId() != 0 &&
        GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
        // EndOutput runs only after BeginOutputToDC succeeded, while BeginPaint and EndPaint are
        // paired whether or not anything is drawn.
        DrawShapeInCell(page->GetPreviewShapeId(), area);
        GlobalGState.EndOutput();
    }
    ::EndPaint(window, &paint);
    ::ValidateRect(window, nullptr);
    return 0;
}

// ---- SCExpressionDesignerDlg ---------------------------------------------------

SCExpressionDesignerDlg::SCExpressionDesignerDlg(const char* caption, CWnd* parent, int32_t firstPage)
    : SCStvPropertySheet(caption, parent, 0), requestedFirstPage(firstPage), actualFirstPage(firstPage)
{
    AddPage(&designerPage);
    AddPage(&playbackPage);
    // The positioning page is shown too, after the other two.
    AddPage(&positioningPage);
    // The pages are given the addresses of the dialog's members, so they have valid records even
    // before SetExpression is called.
    designerPage.SetExpression(&textExpression, &shapeExpression, &kind);
    playbackPage.SetExpression(&textExpression, &shapeExpression, &kind, -1);
    positioningPage.SetExpression(&textExpression, &shapeExpression, &kind);
}

SCExpressionDesignerDlg::~SCExpressionDesignerDlg()
{
    if (menu)
        ::DestroyMenu(menu);
}

void SCExpressionDesignerDlg::SetExpression(const TextExpression& text, const ShapeExpression& shape,
                                            const uint8_t* kindByte, int16_t reference)
{
    // The caller's records are copied, so edits stay in the dialog until GetExpression is called.
    // A null kind byte makes the expression a text.
    textExpression = text;
    shapeExpression = shape;
    kind = kindByte ? *kindByte : uint8_t(1);
    designerPage.SetExpression(&textExpression, &shapeExpression, &kind);
    playbackPage.SetExpression(&textExpression, &shapeExpression, &kind, reference);
    positioningPage.SetExpression(&textExpression, &shapeExpression, &kind);
}

void SCExpressionDesignerDlg::GetExpression(TextExpression& text, ShapeExpression& shape, uint8_t* kindByte)
{
    // The page in use is remembered here, so the next dialog that asks for no page of its own
    // opens on it.
    SetLastDesignerPage(GetActiveIndex());
    text = textExpression;
    shape = shapeExpression;
    if (kindByte)
        *kindByte = kind;
}

INT_PTR SCExpressionDesignerDlg::DoModal()
{
    // A requested page of 0 leaves the remembered page in force; any other value replaces it.
    if (requestedFirstPage != 0)
        SetLastDesignerPage(requestedFirstPage);
    // The remembered number is checked against the pages there are: with three pages, 2 is used as
    // it is, while 5 or -1 opens the first.
    const int32_t first = GetLastDesignerPage() >= 0 && GetLastDesignerPage() < GetPageCount() ? GetLastDesignerPage() : 0;
    SetActivePage(first);
    actualFirstPage = first;
    return SCStvPropertySheet::DoModal();
}

BOOL SCExpressionDesignerDlg::OnInitDialog()
{
    // Set before the base class initializes the sheet, because the designer page hands this window
    // to its editor when it is created.
    designerPage.SetSheetWindow(GetSafeHwnd());
    SCStvPropertySheet::OnInitDialog();
    // The items are registered before LoadMenuA asks for the menu they make up.
    RegisterDesignerMenu();
    if (menu)
        ::DestroyMenu(menu);
    menu = ::LoadMenuA(nullptr, MAKEINTRESOURCEA(kExpressionDesignerMenu));
    if (menu)
        ::SetMenu(GetSafeHwnd(), menu);
    RECT rect{};
    // The Help button takes the place of the Apply button, so the position is read and converted
    // to the sheet's client coordinates before Apply is destroyed.
    if (HWND apply = ::GetDlgItem(GetSafeHwnd(), ID_APPLY_NOW)) {
        ::GetWindowRect(apply, &rect);
        ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&rect.left));
        ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&rect.right));
        ::DestroyWindow(apply);
    }
    char caption[64] = "";
    LoadResString(kDesignerHelpText, caption, int(sizeof caption));
    helpButton = ::CreateWindowExA(0, "BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                   rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                   GetSafeHwnd(), reinterpret_cast<HMENU>(INT_PTR(kDesignerHelpCommand)), nullptr,
                                   nullptr);
    return TRUE;
}

BOOL SCExpressionDesignerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == kDesignerHelpCommand) {
        OnHelp();
        return TRUE;
    }
    // Menu and shortcut commands arrive with lParam 0, while a control's notice carries its window
    // handle; the test keeps a control whose id falls in the range from being taken for a command.
    // On the other pages such a command is consumed without effect.
    if (DesignerCommandInRange(id) && lParam == 0) {
        if (GetActivePage() == &designerPage)
            designerPage.OnTextCommand(id);
        return TRUE;
    }
    return SCStvPropertySheet::OnCommand(wParam, lParam);
}

LRESULT SCExpressionDesignerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The focus and the active page can change without the menu being told, so its items are set
    // again whenever it opens or its highlight moves. The base class still gets the message.
    if (message == WM_INITMENU || message == WM_MENUSELECT) {
        if (GetActivePage() == &designerPage)
            designerPage.AdjustSheetMenu(GetSafeHwnd());
        else
            EnableDesignerTextMenu(GetSafeHwnd(), false, designerPage.GetTextPlayback());
    }
    return SCStvPropertySheet::WindowProc(message, wParam, lParam);
}
