// The expression designer: a modal property sheet in which one expression
// definition (text or shape) is designed in memory. Its pages are the
// designer page (the text, its fonts and the rehearsal-mark options), the
// playback page and the positioning page. The caller hands in a text and a
// shape expression with a kind byte, runs the sheet, and on OK takes the
// edited copies back; the sheet writes nothing to the document.
//
// The text of the designer page is edited in the scrolling text editor; the
// page's font, size and effects controls show and set the style of the
// editor's selection. The text commands of the sheet's menu reach the
// editor, and the font commands among them end the use of the category's
// fonts. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "stv/dialogs/expression_playback_page.h"
#include "stv/dialogs/expression_positioning_page.h"
#include "stv/texttools/edit_text_scroller.h"
#include "stv/ui/dlg_combo.h"
#include "stv/ui/dlg_value_combo.h"
#include "stv/ui/sc_stv_property_page.h"
#include "velmar/expressions/shape_expression.h"
#include "velmar/expressions/text_expression.h"
#include "resources/resource_ids.h"

constexpr UINT kMarkingDesignerTemplate = IDD_MARKING_DESIGNER;
constexpr UINT kExpressionDesignerMenu = 63455;
constexpr int kDesignerHelpCommand = 32000;
constexpr int kDesignerHelpText = IDS_DESIGNER_HELP_TEXT;
constexpr int kUseCategoryFontsText = IDS_USE_CATEGORY_FONTS_TEXT;
constexpr int kRehearsalStyleList = 53007;
// The keyboard shortcuts of the designer's text commands.
constexpr UINT kDesignerAccelerators = 1601;
// The caret command of the rehearsal-mark insert.
constexpr int16_t kRehearsalInsertCommand = 26994;

enum : int {
    kDesignerTextRadio = 57137,
    kDesignerShapeRadio = 57138,
    kDesignerShapePreview = 57139,
    kDesignerShapeButton = 57140,
    kDesignerShapeScaleCheck = 57141,
    kDesignerShapeHiddenCheck = 57142,
    kDesignerDescriptionField = 57317,
    kDesignerEditor = 63461,
    kDesignerEditorScroll = 63462,
    kDesignerCategoryFontLabel = 63460,
    kDesignerUseCategoryFontCheck = 61160,
    kDesignerFontCombo = 61168,
    kDesignerSizeCombo = 61161,
    kDesignerFixedSizeCheck = 61162,
    kDesignerBoldCheck = 61163,
    kDesignerItalicCheck = 61164,
    kDesignerUnderlineCheck = 61165,
    kDesignerHiddenCheck = 61166,
    kDesignerStyleExtra = 60022,
    kDesignerRehearsalNumberCheck = 61171,
    kDesignerRehearsalStyleCombo = 50491,
    kDesignerRehearsalFlagCheck = 50490,
};

// The page index shown when a designer last closed through GetExpression.
int32_t GetLastDesignerPage();
void SetLastDesignerPage(int32_t page);

// A text command of the designer's menu that sets a font attribute.
bool IsFontCommand(int id);
// Enables or disables the designer's text commands in the window's menu
// (29637 only while the text does not play back; 29622 always disabled).
void EnableDesignerTextMenu(HWND window, bool enable, bool textPlayback);

class SCExpressionDesignerDlg;

class SCMarkingDesignerPage : public SCStvPropertyPage {
public:
    SCMarkingDesignerPage();

    ~SCMarkingDesignerPage() override;

    void SetExpression(TextExpression* text, ShapeExpression* shape, uint8_t* kind);
    void SetSheetWindow(HWND sheet) { sheetWindow = sheet; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // A text command of the menu (ignored while the page fills its controls).
    void OnTextCommand(int id);
    HWND GetEditorWindow() const { return editorWindow; }
    bool GetTextPlayback() const { return textPlayback != 0; }
    EDIT_TEXT_SCROLLER& GetEditor() { return editor; }
    // The editor's selection may have another style: the controls follow
    // (only once the page has filled its controls).
    void OnEditorStyleChanged(bool flag);
    // Keys for the editor window go through the designer's shortcuts
    // against the sheet's window; TRUE when one was taken.
    BOOL PreTranslateMessage(MSG* message);
    // The sheet's menu is about to open: the text commands follow the focus.
    void AdjustSheetMenu(HWND sheet);
    // The shape the preview (57139) shows: word 0 of the shape definition.
    uint16_t GetPreviewShapeId() const;
    // Paints the shape fitted into the preview's client area less a margin;
    // other messages take the default handling.
    static INT_PTR ShapePreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*);

private:
    bool IsRehearsalDefinition() const;
    void AttachFontControls();
    void LoadText();
    void StoreText();
    void OnRehearsalNumberClicked();
    void OnUseCategoryFontClicked();
    void OnRehearsalStyleChosen();
    void OnFontChosen();
    void OnSizeChosen();
    void OnEffectClicked(int item);
    void ApplyEditorStyle(const TEXTSTYLE& style, const TEXT_STYLE_MASK& mask, int32_t mode);
    void UpdateStyleControls(bool focus);
    void UpdateFontControls(bool useCategoryFont, const TEXTSTYLE& style, bool fontDiffers);
    void MarkModified();
    std::string EditorText() const;
    void SetEditorText(const std::string& text);

    uint8_t loaded = 0;
    uint8_t modified = 0;
    DlgCombo fontCombo;
    DlgCombo sizeCombo;
    DlgCombo rehearsalStyleCombo;
    HWND editorWindow = nullptr;
    HWND sheetWindow = nullptr;
    EDIT_TEXT_SCROLLER editor;
    HACCEL accelerators = nullptr;
    TEXTINSERTCONTEXT insertContext;
    TextExpression* textDefinition = nullptr;
    ShapeExpression* shapeDefinition = nullptr;
    uint8_t* kind = nullptr;
    uint8_t textPlayback = 0;
    bool fontComboHoldsFamilies = false;
};

class SCExpressionDesignerDlg : public SCStvPropertySheet {
public:
    explicit SCExpressionDesignerDlg(const char* caption = nullptr, CWnd* parent = nullptr, int32_t firstPage = 0);
    ~SCExpressionDesignerDlg() override;

    void SetExpression(const TextExpression& text, const ShapeExpression& shape, const uint8_t* kindByte,
                       int16_t reference);
    void GetExpression(TextExpression& text, ShapeExpression& shape, uint8_t* kindByte);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    int32_t GetActualFirstPage() const { return actualFirstPage; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND helpButton = nullptr;
    SCMarkingDesignerPage designerPage;
    SCMeasureExpressionPositioningPage positioningPage;
    SCExpressionPlaybackPage playbackPage;
    int32_t requestedFirstPage = 0;
    int32_t actualFirstPage = 0;
    TextExpression textExpression;
    ShapeExpression shapeExpression;
    uint8_t kind = 1;
    HMENU menu = nullptr;
};
