#include "stv/mixer/text_report.h"

#include "stv/texttools/edit_text_scroller.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// The text blocks' entry of the default fonts.
constexpr int32_t kTextReportFontEntry = 31;
constexpr int16_t kTextReportFontSize = 9;

}  // namespace

TextReportData::TextReportData() : scroller(std::make_unique<EDIT_TEXT_SCROLLER>()) {}

TextReportData::~TextReportData() = default;

TextReport::TextReport(const char* title, const char* text) : data(std::make_unique<TextReportData>())
{
    data->title = title ? title : "";
    data->text = text ? text : "";
}

TextReport::~TextReport() = default;

INT_PTR TextReport::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* report = static_cast<TextReportData*>(userData);
    if (!report)
        return 0;
    EDIT_TEXT_SCROLLER& scroller = *report->scroller;
    switch (message) {
    case WM_INITDIALOG: {
        report->dialog = dialog;
        HWND view = CreateDispControl(dialog, kTextReportViewItem, TextEditorWindowProc, nullptr);
        scroller.Init(dialog, kTextReportViewItem, 0, view, GetDlgItem(dialog, kTextReportScrollBarItem), false, 0,
                      nullptr);
        // The text ends with a carriage return, so that its last line is
        // laid out as a whole line.
        const std::string shown = report->text + "\r";
        // One plain 9-point style in the text blocks' default font.
        const FONTSPEC font{DefaultFonts[kTextReportFontEntry].fontId, kTextReportFontSize, 0};
        scroller.SetUpFromTextInFont(shown.c_str(), kEditTextKindTextBlock, 0, font);
        // A title too long for the caption is not shown at all, and the
        // overflow is reported once in the run.
        char caption[kTextReportTitleBytes] = {};
        CopyStringBounded(caption, sizeof caption, report->title.c_str(), sizeof caption);
        SetWindowTextA(dialog, caption);
        return 1;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            scroller.RestoreCursor();
            EndDialogBool(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return 1;
        }
        return 0;
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kTextReportScrollBarItem))
            scroller.OnScrollBarMessage(LOWORD(wParam));
        else
            scroller.OnVScroll(LOWORD(wParam), int16_t(HIWORD(wParam)));
        return 1;
    default:
        return 0;
    }
}

bool TextReport::Run()
{
    // No parent: the program's dialog owner.
    return RunDialogBoxBool(kTextReportDialog, DialogProc, nullptr, data.get(), nullptr);
}
