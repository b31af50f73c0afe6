#include "stv/dialogs/expression_designer.h"

#include <vector>

#include "stv/ui/dialog_items.h"
#include "velmar/expressions/expression_def_store.h"
#include "velmar/expressions/marking_category.h"
#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/tutorix/char_string.h"
#include "win32/winuser.h"

namespace {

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

struct DesignerEffectBox {
    int item;
    uint16_t bit;
};
constexpr DesignerEffectBox kDesignerEffectBoxes[] = {
    {kDesignerFixedSizeCheck, 0x40}, {kDesignerBoldCheck, 0x01},    {kDesignerItalicCheck, 0x02},
    {kDesignerUnderlineCheck, 0x04}, {kDesignerHiddenCheck, 0x80},
};
constexpr int kDesignerStyleItems[] = {kDesignerSizeCombo,      kDesignerFixedSizeCheck, kDesignerBoldCheck,
                                       kDesignerItalicCheck,    kDesignerUnderlineCheck, kDesignerHiddenCheck,
                                       kDesignerStyleExtra};

void RegisterDesignerMenu()
{
    static const bool registered = [] {
        for (UINT command : kDesignerTextCommands)
            StvRegisterMenuItem(kExpressionDesignerMenu, 0, command, "Text command");
        StvRegisterMenuItem(kExpressionDesignerMenu, 0, kDesignerTextPlaybackCommand, "Text playback");
        StvRegisterMenuItem(kExpressionDesignerMenu, 0, kDesignerNeverCommand, "Not available");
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
    return (id > 29640 && id < 29671) || id == 29607;
}

void EnableDesignerTextMenu(HWND window, bool enable, bool textPlayback)
{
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

SCMarkingDesignerPage::SCMarkingDesignerPage() : SCStvPropertyPage(kMarkingDesignerTemplate) {}

void SCMarkingDesignerPage::SetExpression(TextExpression* text, ShapeExpression* shape, uint8_t* kindByte)
{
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
    if (!loaded)
        return;
    modified = 1;
    SetModified(TRUE);
}

std::string SCMarkingDesignerPage::EditorText() const
{
    if (!editorWindow)
        return std::string();
    const int length = ::GetWindowTextLengthA(editorWindow);
    std::vector<char> buffer(size_t(std::max(length, 0)) + 1, 0);
    ::GetWindowTextA(editorWindow, buffer.data(), int(buffer.size()));
    return std::string(buffer.data());
}

void SCMarkingDesignerPage::SetEditorText(const std::string& text)
{
    if (editorWindow)
        ::SetWindowTextA(editorWindow, text.c_str());
}

BOOL SCMarkingDesignerPage::OnInitDialog()
{
    SCStvPropertyPage::OnInitDialog();
    HWND page = GetSafeHwnd();
    const bool text = !kind || *kind != 0;
    CheckItem(kDesignerTextRadio, text);
    CheckItem(kDesignerShapeRadio, !text);
    const bool hasShape = shapeDefinition && shapeDefinition->textOrShapeId != 0;
    EnableItem(kDesignerShapeButton, hasShape);
    EnableItem(IDOK, text || hasShape);
    rehearsalStyleCombo.Attach(page, kDesignerRehearsalStyleCombo, kRehearsalStyleList);
    if (IsRehearsalDefinition()) {
        CheckItem(kDesignerRehearsalNumberCheck, textDefinition->categorySpecific != 0);
        rehearsalStyleCombo.SetSel(textDefinition->categorySpecific != 0 ? textDefinition->categorySpecific : 1);
        CheckItem(kDesignerRehearsalFlagCheck, (textDefinition->flag & kTextExprHidesMeasureNumber) != 0);
    }
    editorWindow = ::GetDlgItem(page, kDesignerEditor);
    AttachFontControls();
    return TRUE;
}

void SCMarkingDesignerPage::AttachFontControls()
{
    ExprDefWords* shown = (!kind || *kind != 0) ? static_cast<ExprDefWords*>(textDefinition)
                                                : static_cast<ExprDefWords*>(shapeDefinition);
    ExprDefWords* other = shown == textDefinition ? static_cast<ExprDefWords*>(shapeDefinition)
                                                  : static_cast<ExprDefWords*>(textDefinition);
    if (shown && other)
        other->category = uint16_t((other->category & ~kExprCategoryFonts) | (shown->category & kExprCategoryFonts));
    CheckItem(kDesignerUseCategoryFontCheck, shown && (shown->category & kExprCategoryFonts) != 0);
    MarkingCategory category;
    category.Load(shown ? GetExprCategoryID(*shown) : kExprMiscCategory);
    if (category.GetCategoryType() == kMarkingCategoryMiscellaneous) {
        CheckItem(kDesignerUseCategoryFontCheck, false);
        ShowItem(kDesignerUseCategoryFontCheck, false);
    } else {
        Tutorix::CharString caption(kUseCategoryFontsText);
        const int at = caption.Find("%1");
        if (at >= 0) {
            caption.Delete(at, 2);
            caption.Insert(category.GetName(), at);
        }
        ::SetDlgItemTextA(GetSafeHwnd(), kDesignerUseCategoryFontCheck, caption.GetText());
    }
    fontCombo.AttachFontFamilies(GetSafeHwnd(), kDesignerFontCombo);
    fontComboHoldsFamilies = true;
    sizeCombo.Attach(GetSafeHwnd(), kDesignerSizeCombo, kStandardFontSizeList);
}

BOOL SCMarkingDesignerPage::OnSetActive()
{
    loaded = 0;
    LoadText();
    loaded = 1;
    if (editorWindow)
        ::SetFocus(editorWindow);
    if (!IsRehearsalDefinition()) {
        for (int item : {kDesignerRehearsalNumberCheck, kDesignerRehearsalStyleCombo, kDesignerRehearsalFlagCheck})
            ShowItem(item, false);
    }
    UpdateStyleControls(true);
    return SCStvPropertyPage::OnSetActive();
}

void SCMarkingDesignerPage::OnOK()
{
    modified = 0;
    SetModified(FALSE);
}

void SCMarkingDesignerPage::LoadText()
{
    if (!textDefinition)
        return;
    char buffer[kExprCaretTextBytes * 4] = "";
    textDefinition->text.GetRangeText(0, textDefinition->text.GetCount(), buffer, int32_t(sizeof buffer), false);
    SetEditorText(buffer);
    textPlayback = (textDefinition->flag & 0x4000) != 0 ? 1 : 0;
    if (IsRehearsalDefinition()) {
        const int16_t style = textDefinition->categorySpecific;
        CheckItem(kDesignerRehearsalNumberCheck, style != 0);
        if (style != 0)
            rehearsalStyleCombo.SetSel(style);
        CheckItem(kDesignerRehearsalFlagCheck, (textDefinition->flag & kTextExprHidesMeasureNumber) != 0);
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
        textDefinition->SetText(text.c_str());
        if (shapeDefinition) {
            shapeDefinition->flag = IsItemChecked(kDesignerShapeScaleCheck)
                                        ? uint16_t(shapeDefinition->flag & ~kShapeExprBaseScale)
                                        : uint16_t(shapeDefinition->flag | kShapeExprBaseScale);
            shapeDefinition->flag = IsItemChecked(kDesignerShapeHiddenCheck)
                                        ? uint16_t(shapeDefinition->flag | kShapeExprHidden)
                                        : uint16_t(shapeDefinition->flag & ~kShapeExprHidden);
        }
    }
    textDefinition->flag =
        textPlayback ? uint16_t(textDefinition->flag | 0x4000) : uint16_t(textDefinition->flag & ~0x4000);
}

BOOL SCMarkingDesignerPage::OnKillActive()
{
    StoreText();
    return SCStvPropertyPage::OnKillActive();
}

void SCMarkingDesignerPage::OnRehearsalNumberClicked()
{
    const bool on = IsItemChecked(kDesignerRehearsalNumberCheck);
    EnableItem(kDesignerRehearsalStyleCombo, on);
    const std::string insert = DesignerRehearsalInsertText();
    if (on) {
        // The whole text becomes the rehearsal-mark insert.
        SetEditorText(insert);
    } else {
        std::string text = EditorText();
        const size_t at = text.find(insert);
        if (at != std::string::npos) {
            text.erase(at, insert.size());
            SetEditorText(text);
        }
    }
    if (textDefinition) {
        textDefinition->enclosure.SetShapeKind(on ? 6 : 1);
        textDefinition->flag = on ? uint16_t(textDefinition->flag | kTextExprHasEnclosure)
                                  : uint16_t(textDefinition->flag & ~kTextExprHasEnclosure);
    }
    MarkModified();
}

void SCMarkingDesignerPage::OnUseCategoryFontClicked()
{
    const bool on = IsItemChecked(kDesignerUseCategoryFontCheck);
    if (textDefinition) {
        textDefinition->category = on ? uint16_t(textDefinition->category | kExprCategoryFonts)
                                      : uint16_t(textDefinition->category & ~kExprCategoryFonts);
        if (on)
            textDefinition->ApplyCategoryFonts();
    }
    UpdateStyleControls(true);
    MarkModified();
}

void SCMarkingDesignerPage::UpdateFontControls(bool useCategoryFont)
{
    HWND page = GetSafeHwnd();
    if (!useCategoryFont) {
        if (!fontComboHoldsFamilies) {
            fontCombo.AttachFontFamilies(page, kDesignerFontCombo);
            fontComboHoldsFamilies = true;
        }
        ShowItem(kDesignerFontCombo, true);
        ShowItem(kDesignerCategoryFontLabel, false);
        return;
    }
    MarkingCategory category;
    category.Load(textDefinition ? GetExprCategoryID(*textDefinition) : kExprMiscCategory);
    if (category.CountUsedFonts() < 2) {
        Tutorix::CharString description;
        if (!category.DescribeTextFont(description) && !category.DescribeMusicFont(description))
            category.DescribeNumberFont(description);
        ::SetDlgItemTextA(page, kDesignerCategoryFontLabel, description.GetText());
        ShowItem(kDesignerFontCombo, false);
        ShowItem(kDesignerCategoryFontLabel, true);
        return;
    }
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
    fontCombo.SetSel(1);
    ShowItem(kDesignerFontCombo, true);
    ShowItem(kDesignerCategoryFontLabel, false);
}

void SCMarkingDesignerPage::UpdateStyleControls(bool focus)
{
    const bool useCategory = IsItemChecked(kDesignerUseCategoryFontCheck);
    for (int item : kDesignerStyleItems)
        ShowItem(item, !useCategory);
    UpdateFontControls(useCategory);
    if (focus && editorWindow)
        ::SetFocus(editorWindow);
}

void SCMarkingDesignerPage::OnTextCommand(int id)
{
    if (!loaded)
        return;
    if (IsFontCommand(id)) {
        CheckItem(kDesignerUseCategoryFontCheck, false);
        OnUseCategoryFontClicked();
    }
    MarkModified();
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
    case kDesignerUseCategoryFontCheck:
        if (code == BN_CLICKED)
            OnUseCategoryFontClicked();
        return TRUE;
    case kDesignerDescriptionField:
    case kDesignerEditor:
        if (code == EN_CHANGE)
            MarkModified();
        return TRUE;
    case kDesignerShapeScaleCheck:
    case kDesignerShapeHiddenCheck:
        if (code == BN_CLICKED)
            MarkModified();
        return TRUE;
    default:
        return SCStvPropertyPage::OnCommand(wParam, lParam);
    }
}

// ---- SCExpressionDesignerDlg ---------------------------------------------------

SCExpressionDesignerDlg::SCExpressionDesignerDlg(const char* caption, CWnd* parent, int32_t firstPage)
    : SCStvPropertySheet(caption, parent, 0), requestedFirstPage(firstPage), actualFirstPage(firstPage)
{
    AddPage(&designerPage);
    AddPage(&playbackPage);
    // The positioning page is shown too, after the other two.
    AddPage(&positioningPage);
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
    textExpression = text;
    shapeExpression = shape;
    kind = kindByte ? *kindByte : uint8_t(1);
    designerPage.SetExpression(&textExpression, &shapeExpression, &kind);
    playbackPage.SetExpression(&textExpression, &shapeExpression, &kind, reference);
    positioningPage.SetExpression(&textExpression, &shapeExpression, &kind);
}

void SCExpressionDesignerDlg::GetExpression(TextExpression& text, ShapeExpression& shape, uint8_t* kindByte)
{
    SetLastDesignerPage(GetActiveIndex());
    text = textExpression;
    shape = shapeExpression;
    if (kindByte)
        *kindByte = kind;
}

INT_PTR SCExpressionDesignerDlg::DoModal()
{
    if (requestedFirstPage != 0)
        SetLastDesignerPage(requestedFirstPage);
    const int32_t first = GetLastDesignerPage() >= 0 && GetLastDesignerPage() < GetPageCount() ? GetLastDesignerPage() : 0;
    SetActivePage(first);
    actualFirstPage = first;
    return SCStvPropertySheet::DoModal();
}

BOOL SCExpressionDesignerDlg::OnInitDialog()
{
    designerPage.SetSheetWindow(GetSafeHwnd());
    SCStvPropertySheet::OnInitDialog();
    RegisterDesignerMenu();
    if (menu)
        ::DestroyMenu(menu);
    menu = ::LoadMenuA(nullptr, MAKEINTRESOURCEA(kExpressionDesignerMenu));
    if (menu)
        ::SetMenu(GetSafeHwnd(), menu);
    RECT rect{};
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
    if (id == kDesignerHelpCommand)
        return TRUE;  // the help of GetPropertyPageHelpContext() has no viewer here
    if (DesignerCommandInRange(id) && lParam == 0) {
        if (GetActivePage() == &designerPage)
            designerPage.OnTextCommand(id);
        return TRUE;
    }
    return SCStvPropertySheet::OnCommand(wParam, lParam);
}

LRESULT SCExpressionDesignerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITMENU || message == WM_MENUSELECT) {
        const bool onEditor = GetActivePage() == &designerPage && designerPage.GetEditorWindow() &&
                              ::GetFocus() == designerPage.GetEditorWindow();
        EnableDesignerTextMenu(GetSafeHwnd(), onEditor, designerPage.GetTextPlayback());
    }
    return SCStvPropertySheet::WindowProc(message, wParam, lParam);
}
