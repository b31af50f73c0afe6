/*
 * Lets the user set up a graphics export and turns the answers into settings, with
 * RunGraphicExportOptionsDialog passing the caller's context to the dialog procedure as user data.
 * Initialise fills the items from the context; Confirm checks the resolution against a limit, then
 * writes pages, resolution, file name and EPS options back. The kind is the exception: a new
 * choice in the combo goes into the context at once, because the enabled items and the name's
 * extension follow it. The name and limit functions work on plain values and need no dialog.
 */
#include "stv/dialogs/graphic_export_options_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "velmar/settings/file_kind_extensions.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// The kinds of the kind combo's items 1 to 4.
constexpr int32_t kComboKinds[] = {kExportKindEps, kExportKindJpeg, kExportKindPng, kExportKindTiff};
constexpr int32_t kExportKindWmf = 14;
constexpr int32_t kExportKindOther17 = 17;
// Where the export kinds find their extensions in the file-kind table.
struct KindExtension {
    int32_t kind;
    int tableKind;
};
// A kind without a row, such as kExportKindOther17, gets an empty string from
// GraphicExportKindExtension. A kind added to kComboKinds needs a row here too, or choosing it
// strips the extension from the name in the box.
constexpr KindExtension kKindExtensions[] = {
    {kExportKindTiff, 13}, {kExportKindWmf, 14}, {kExportKindEps, 9}, {kExportKindJpeg, 57}, {kExportKindPng, 58}};
// 16-bit sizes limit the exported bitmap's side.
constexpr int32_t kLargestBitmapSide = 32767;
constexpr int32_t kVvpuPerInch = 288;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kLimitStep = 100;
// The EPS flag word: always EPS, bit 1 for the preview.
constexpr uint16_t kEpsAlways = 0x1;
constexpr uint16_t kEpsPreviewBit = 0x2;
constexpr char kPageNumberFormat[] = "%3.3d";
constexpr char kDocumentExtension[] = ".stv";

// Lives outside the context, so the choice carries over from one run of the dialog to the next.
bool g_option18 = false;

// Items count from 1, so item 3 reads kComboKinds[2], the PNG kind. A selection outside 1 to 4
// falls back to the first kind, EPS.
int32_t ComboKind(HWND dialog)
{
    const int item = GetComboSel(dialog, kGraphicExportKindCombo);
    if (item < 1 || item > int(std::size(kComboKinds)))
        return kComboKinds[0];
    return kComboKinds[item - 1];
}

bool UsesResolution(int32_t kind)
{
    return kind == kExportKindTiff || kind == kExportKindOther17 || kind == kExportKindJpeg ||
           kind == kExportKindPng;
}

void UpdateKindItems(HWND dialog, int32_t kind)
{
    const bool eps = kind == kExportKindEps;
    EnableDlgItemIf(dialog, kGraphicExportEpsPreview, eps);
    EnableDlgItemIf(dialog, kGraphicExportEmbedFonts, eps);
    EnableDlgItemIf(dialog, kGraphicExportOption18, eps);
    EnableDlgItemIf(dialog, kGraphicExportResolutionCombo, UsesResolution(kind));
    char text[kExportNameSize] = "";
    GetDlgItemTextA(dialog, kGraphicExportName, text, int(sizeof text));
    std::string name = text;
    const size_t dot = GraphicExportExtensionDot(name);
    // Only a name with text after its dot gets the new extension; "score" and "score." stay as
    // typed. Everything before the dot is kept, so a "#" page mark survives a change of kind.
    if (dot != std::string::npos && dot + 1 < name.size()) {
        name = name.substr(0, dot) + GraphicExportKindExtension(kind);
        SetDlgItemTextA(dialog, kGraphicExportName, name.c_str());
    }
}

bool Checked(HWND dialog, int item)
{
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

// Sets both buttons explicitly, so one of the pair is checked and the other clear whatever their
// state was before.
void CheckOne(HWND dialog, int on, int off)
{
    CheckDlgButton(dialog, on, BST_CHECKED);
    CheckDlgButton(dialog, off, BST_UNCHECKED);
}

void Initialise(HWND dialog, GraphicExportDialogContext& context)
{
    ExportSettings& page = *context.page;
    FillComboFromResource(dialog, kGraphicExportKindCombo, kGraphicExportKindList);
    const int32_t* found = std::find(std::begin(kComboKinds), std::end(kComboKinds), *context.kind);
    SetComboSel(dialog, kGraphicExportKindCombo, found == std::end(kComboKinds) ? 1 : int(found - kComboKinds) + 1);
    FillComboFromResource(dialog, kGraphicExportResolutionCombo, kGraphicExportResolutionList);
    SelectOrInsertComboNumber(dialog, kGraphicExportResolutionCombo, page.resolution);
    // A first page of 0 stands for all pages; Confirm stores 0 for both numbers when that button
    // is checked.
    if (page.firstPage != 0) {
        CheckOne(dialog, kGraphicExportPageRange, kGraphicExportAllPages);
        SetDlgItemShort(dialog, kGraphicExportFirstPage, page.firstPage);
        SetDlgItemShort(dialog, kGraphicExportLastPage, page.lastPage);
    } else {
        CheckOne(dialog, kGraphicExportAllPages, kGraphicExportPageRange);
        ClearDlgItemText(dialog, kGraphicExportFirstPage);
        ClearDlgItemText(dialog, kGraphicExportLastPage);
    }
    CheckOne(dialog, kGraphicExportAskName, kGraphicExportUseName);
    char title[128] = "";
    if (LoadResString(context.titleSet ? kGraphicExportTitleSet : kGraphicExportTitleClear, title, int(sizeof title)))
        SetWindowTextA(dialog, title);
    const EPSExportSettings& eps = *context.eps;
    CheckDlgButton(dialog, kGraphicExportEpsPreview, (eps.epsFlags & kEpsPreviewBit) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kGraphicExportEmbedFonts, eps.embedFonts ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kGraphicExportOption18, g_option18 ? BST_CHECKED : BST_UNCHECKED);
    const std::string name = DefaultGraphicExportName(context.documentPath, context.storedName, *context.kind);
    SetDlgItemTextA(dialog, kGraphicExportName, name.c_str());
    // Has to come after the name is set, since it reads the name box back and rewrites the
    // extension there.
    UpdateKindItems(dialog, *context.kind);
    if (!context.allowPageRange) {
        for (int item : {kGraphicExportAllPages, kGraphicExportPageRange, kGraphicExportFirstPage,
                         kGraphicExportLastPage})
            DisableDlgItem(dialog, item);
    }
}

// Reads and checks before it writes: both refusals return while the page and EPS settings are
// still untouched, and the false result keeps the dialog open for another try.
bool Confirm(HWND dialog, GraphicExportDialogContext& context)
{
    ExportSettings& page = *context.page;
    const bool all = Checked(dialog, kGraphicExportAllPages);
    const int16_t first = all ? 0 : GetDlgItemShort(dialog, kGraphicExportFirstPage);
    const int16_t last = all ? 0 : GetDlgItemShort(dialog, kGraphicExportLastPage);
    // A disabled box can still be checked, so embedding counts only while the box is enabled,
    // which UpdateKindItems grants to EPS alone.
    const bool embed = IsDlgItemEnabled(dialog, kGraphicExportEmbedFonts) && Checked(dialog, kGraphicExportEmbedFonts);
    const int32_t resolution = GetComboNumber(dialog, kGraphicExportResolutionCombo);
    if (resolution <= 0) {
        StvMessageBox(dialog, MB_OK | MB_ICONEXCLAMATION, kGraphicExportNoResolutionMessage);
        return false;
    }
    const int32_t limit =
        GraphicExportResolutionLimit(page.region, context.pageWidthPoints, context.pageHeightPoints);
    if (resolution > limit) {
        StvMessageBox(dialog, MB_OK | MB_ICONEXCLAMATION, kGraphicExportTooFineMessage, int(limit));
        return false;
    }
    page.firstPage = first;
    page.lastPage = last;
    page.resolution = uint16_t(resolution);
    if (Checked(dialog, kGraphicExportUseName)) {
        char text[kExportNameSize] = "";
        GetDlgItemTextA(dialog, kGraphicExportName, text, int(sizeof text));
        std::string name = text;
        // The mark is expanded before the copy, so "a##.x" is stored as "a%3.3d.x" with numbered
        // set to 1.
        page.numbered = ExpandPageNumberMark(name, *context.kind) ? 1 : 0;
        // Going through "%s" keeps the page-number format in the name as plain text. A name longer
        // than the field is cut and still zero-terminated.
        std::snprintf(page.fileName, sizeof page.fileName, "%s", name.c_str());
    } else {
        page.fileName[0] = '\0';
        page.numbered = 0;
    }
    EPSExportSettings& eps = *context.eps;
    const bool preview =
        IsDlgItemEnabled(dialog, kGraphicExportEpsPreview) && Checked(dialog, kGraphicExportEpsPreview);
    // EPS gives 0x3 with a preview and 0x1 without. Other kinds leave the flag word alone, so an
    // earlier preview choice survives them.
    if (*context.kind == kExportKindEps)
        eps.epsFlags = uint16_t(kEpsAlways | (preview ? kEpsPreviewBit : 0));
    eps.embedFonts = embed ? 1 : 0;
    // Here the check mark counts even on a disabled item, so the remembered preview choice
    // outlives an export of another kind. The remembered embedding follows the stored value and
    // becomes 0 for such a kind.
    ExportOptions.epsPreview = Checked(dialog, kGraphicExportEpsPreview) ? 1 : 0;
    ExportOptions.embedFonts = eps.embedFonts;
    g_option18 = Checked(dialog, kGraphicExportOption18);
    ExportOptions.resolution = page.resolution;
    return true;
}

}  // namespace

// A dot in a folder name does not count: in "a.b/c" the last dot stands before the separator,
// which gives npos.
size_t GraphicExportExtensionDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t separator = name.find_last_of("\\/");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string::npos;
    return dot;
}

std::string GraphicExportKindExtension(int32_t kind)
{
    for (const KindExtension& entry : kKindExtensions)
        if (entry.kind == kind)
            return GetFileKindExtension(entry.tableKind);
    return {};
}

// Solves for the resolution at which the longer side reaches kLargestBitmapSide dots. The final
// rounding goes down to a multiple of 100, so it cannot push the side over that bound.
int32_t GraphicExportResolutionLimit(const ERECT* area, float pageWidthPoints, float pageHeightPoints)
{
    int32_t limit = 0;
    const int32_t areaSide =
        area && !area->IsEmpty() ? std::max(std::abs(area->right - area->left), std::abs(area->top - area->bottom)) : 0;
    if (areaSide > 0) {
        // The whole-number division comes first and rounds down too: a side of 2880 gives 32767 /
        // 2880 = 11, then 11 * 288 = 3168, and 3100 at the end. A side above 32767 gives 0.
        limit = kLargestBitmapSide / areaSide * kVvpuPerInch;
    } else {
        const float side = std::max(pageWidthPoints, pageHeightPoints);
        // A longer side of 792 points gives 2978 here and 2900 after the rounding.
        limit = side > 0.0f ? int32_t(float(kLargestBitmapSide) / side * float(kPointsPerInch))
                            : kGraphicExportFallbackLimit;
    }
    return limit / kLimitStep * kLimitStep;
}

bool ExpandPageNumberMark(std::string& name, int32_t kind)
{
    if (GraphicExportExtensionDot(name) == std::string::npos && (name.empty() || name.back() != '.'))
        name += GraphicExportKindExtension(kind);
    const size_t start = name.find('#');
    if (start == std::string::npos)
        return false;
    const size_t end = name.find_first_not_of('#', start);
    // The whole run is replaced by one fixed format, so "#" and "####" both print at least three
    // digits. Later runs stay in the name as they are.
    name = name.substr(0, start) + kPageNumberFormat + (end == std::string::npos ? "" : name.substr(end));
    return true;
}

// With the path "C:\w\a.stv" and the stored name "b.x" the steps give "C:\w\", "C:\w\b.x",
// "C:\w\b" and finally "C:\w\b#." plus the extension. Without a stored name the result starts from
// "C:\w\a".
std::string DefaultGraphicExportName(const std::string& documentPath, const char* storedName, int32_t kind)
{
    std::string name = documentPath;
    if (storedName && storedName[0]) {
        const size_t dot = GraphicExportExtensionDot(name);
        // A path that does not end in exactly ".stv" is taken as the folder itself and kept whole.
        // A bare "a.stv" has no folder, so the stored name then stands alone.
        if (dot != std::string::npos && name.compare(dot, std::string::npos, kDocumentExtension) == 0) {
            const size_t separator = name.find_last_of("\\/");
            name = separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
        }
        if (!name.empty() && name.back() != '\\' && name.back() != '/')
            name += '\\';
        name += storedName;
    }
    const size_t dot = GraphicExportExtensionDot(name);
    if (dot != std::string::npos)
        name.resize(dot);
    std::string extension = GraphicExportKindExtension(kind);
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    // The 2 is for the "#." added below: a three-letter extension leaves 251 - 3 - 2 = 246
    // characters. Comparing first keeps the unsigned subtraction from wrapping around.
    const size_t room = kGraphicExportNameRoom > extension.size() + 2 ? kGraphicExportNameRoom - extension.size() - 2 : 0;
    if (name.size() > room)
        name.resize(room);
    return name + "#." + extension;
}

bool GetGraphicExportOption18()
{
    return g_option18;
}

void SetGraphicExportOption18(bool on)
{
    g_option18 = on;
}

INT_PTR GraphicExportOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* context = static_cast<GraphicExportDialogContext*>(userData);
    if (!context)
        return FALSE;
    if (message == WM_INITDIALOG) {
        Initialise(dialog, *context);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case IDOK:
        if (Confirm(dialog, *context))
            EndDialog(dialog, TRUE);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, FALSE); return TRUE;
    case kGraphicExportKindCombo:
        // The combo's other notifications are accepted without effect, so the name box is
        // rewritten only when the selection changes.
        if (code == CBN_SELCHANGE) {
            *context->kind = ComboKind(dialog);
            UpdateKindItems(dialog, *context->kind);
        }
        return TRUE;
    case kGraphicExportAllPages: CheckOne(dialog, kGraphicExportAllPages, kGraphicExportPageRange); return TRUE;
    case kGraphicExportPageRange: CheckOne(dialog, kGraphicExportPageRange, kGraphicExportAllPages); return TRUE;
    case kGraphicExportUseName: CheckOne(dialog, kGraphicExportUseName, kGraphicExportAskName); return TRUE;
    case kGraphicExportAskName: CheckOne(dialog, kGraphicExportAskName, kGraphicExportUseName); return TRUE;
    default: return FALSE;
    }
}

// Initialise and Confirm use the three pointers untested, so a context lacking one is turned away
// before the dialog opens. The caller sees the same false as for a cancel.
bool RunGraphicExportOptionsDialog(HWND parent, GraphicExportDialogContext& context)
{
    if (!context.kind || !context.page || !context.eps)
        return false;
    return RunDialogBoxBool(kGraphicExportOptionsDialog, GraphicExportOptionsProc, parent, &context, nullptr);
}
