// The font utilities: one font (or every font) replaced by another, or given
// a new size, throughout the document, and four further font and text
// operations. Everything applied while the dialog is open is one undoable
// edit: it opens with the dialog, OK keeps it and Cancel takes it back.
// The PDF-viewer dialog offers the page where a viewer can be had when a
// help document in PDF form finds no program to open it. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/text/text_style.h"
#include "velmar/records/fontspec.h"

constexpr UINT kFontUtilitiesTemplate = 50405;
constexpr UINT kGetPdfViewerTemplate = 60009;

// Items of template 50405.
enum : int {
    kFontUtilTabs = 50406,
    kFontUtilSourceButton = 50407,
    kFontUtilTargetButton = 50408,
    kFontUtilChangeFontsCheck = 50409,
    kFontUtilSourceText = 50410,
    kFontUtilTargetText = 50411,
    kFontUtilReplaceRadio = 50412,
    kFontUtilResizeRadio = 50413,
    kFontUtilNewSizeField = 50414,
    kFontUtilSubstituteCheck = 50415,
    kFontUtilRestoreSymbolsCheck = 50416,
    kFontUtilMarkSymbolsCheck = 50417,
    kFontUtilConvertTextCheck = 50418,
    kFontUtilShapesCheck = 50419,
    kFontUtilToLabel = 50420,
    kFontUtilSizeLabel = 50421,
    kFontUtilChangeLabel = 50422,
    kFontUtilApplyButton = 50457,
};

// Strings and undo names.
enum : int32_t {
    kFontUtilOtherTabText = 55101,
    kFontUtilFontsTabText = 55102,
    kFontUtilUndo = 55105,
    kFontUtilSubstituteUndo = 5490,
    kFontUtilReplaceUndo = 5491,
    kFontUtilResizeUndo = 5492,
    kFontUtilSourceTitle = 7214,
    kFontUtilTargetTitle = 7215,
    kPdfViewerAddressString = 60613,
};

// A mask as the font operations take it: font word 1 when the font is
// given, size word 1 when the size is, and the effects bits the mask gives.
FONTSPEC SummariseFontMask(const TEXT_STYLE_MASK& mask);

class FontUtilitiesDlg : public SCStavioDialog {
public:
    explicit FontUtilitiesDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Runs every checked operation, then disables Apply.
    void Apply();
    // Every number carrying the source font's name (when the mask gives the
    // font) or the source font alone, replaced by the target font.
    void ReplaceSourceFonts();
    // The same numbers (never font 0 when matched by name) given the new size.
    void ChangeSourceSizes();

    FONTSPEC source;
    FONTSPEC target;
    TEXT_STYLE_MASK sourceMask;
    TEXT_STYLE_MASK targetMask;
    int16_t newSize = 100;
    uint8_t withShapes = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowTab();
    void EnableFontControls();
    void UpdateApply();
    void ChooseFont(bool forSource);
    void ShowFonts();
    // The font numbers an operation visits, in order.
    template <class Visit>
    void ForEachSourceFont(bool skipFontZero, Visit visit);
};

// Runs the dialog over the main window; true on OK.
bool RunFontUtilitiesDialog();

class SCGetAdobeDialog : public SCStavioDialog {
public:
    explicit SCGetAdobeDialog(CWnd* parent = nullptr);
    // Opens the download page (a failure is told), then closes.
    void OnOK() override;

    int32_t addressString = kPdfViewerAddressString;
};

// Shown when a PDF help document finds no program to open it.
void OfferPdfViewerDownload();
