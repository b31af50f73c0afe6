/*
 * Drives the two pages where the user picks an exercise and then sets its key and slur pattern.
 * Selecting a leaf of the catalogue tree opens its document as the single preview document and
 * draws page 1 into a display control; a category or a failed load shows a message instead.
 * Drawing relies on the preview being the current document, so the first page switches documents
 * when it becomes active, when a load fails and when it is destroyed. The second page works on
 * copies of the records in ExerciseList and writes changes back with SetExerciseAt.
 */
#include "stv/wizards/exercise_select_pages.h"

#include <algorithm>
#include <string>

#include "mfc/afxwin.h"
#include "stv/ui/sc_tree_control.h"
#include "stv/ui/tree_items.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/exercise_definitions.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/docload/document_open.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/platform_text.h"
#include "velmar/layout/layout_update.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/reports/saved_draw_state.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/options/default_fonts.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/commctrl.h"

namespace {

constexpr int32_t kExerciseDocumentKind = 9;
constexpr double kPreviewWideFactor = 0.81;
constexpr double kPreviewLargeFactor = 1.5;
// Drawing flag the preview clears so that the page draws as printed.
constexpr uint16_t kPreviewScreenOnlyFlag = 0x8000;

zaLib::CharString PreviewText(int id)
{
    char text[512] = "";
    LoadResString(id, text, int(sizeof text));
    return zaLib::CharString(text);
}

// The icons of the ten buttons, plain and for three-note groups (0: the
// button is hidden then).
constexpr int kPatternPlainIcons[10] = {1552, 1561, 1553, 1554, 1555, 1556, 1557, 1558, 1559, 1560};
constexpr int kPatternThreesIcons[10] = {0, 1562, 1563, 1564, 0, 0, 1565, 1566, 1567, 0};
// Indexed by button - 1. Buttons with no icon in the table above keep their plain number (0, 4, 5
// and 9); the others lead to patterns 10 to 15.
constexpr int32_t kPatternThreesPatterns[10] = {0, 10, 11, 12, 4, 5, 13, 14, 15, 9};
// Entry p is the icon of slur pattern p: the ten plain ones first, then the six for three-note
// groups. The key page loads its icons in this order, so PatternIcon can use the position found
// here as the index there.
constexpr int kPatternIconIds[16] = {1552, 1561, 1553, 1554, 1555, 1556, 1557, 1558,
                              1559, 1560, 1562, 1563, 1564, 1565, 1566, 1567};

HICON PatternIcon(const HICON (&icons)[16], int id)
{
    for (int i = 0; i < 16; ++i)
        if (kPatternIconIds[i] == id)
            return icons[i];
    return nullptr;
}

}  // namespace

// ---- Selection page ---------------------------------------------------------

WizardSelectExercise::WizardSelectExercise(UINT templateId) : SCWizardPage(templateId), messageFont(LabelFont) {}

WizardSelectExercise::~WizardSelectExercise()
{
    if (previewDocument > 0) {
        const bool wasCurrent = CurrentDocumentNumber == previewDocument;
        CloseDocument(previewDocument);
        previewDocument = 0;
        // Closing the document shown leaves the one the wizards keep.
        if (wasCurrent && GetWizardPreviousDocument() > 0)
            SetCurrentDocument(GetWizardPreviousDocument());
    }
    delete exerciseTree;
    delete tree;
}

BOOL WizardSelectExercise::OnInitDialog()
{
    SCWizardPage::OnInitDialog();
    delete exerciseTree;
    delete tree;
    tree = new SCTreeControl;
    exerciseTree = new SCExerciseTreeList;
    exerciseFolder = ExerciseFolderPath().c_str();
    tree->Attach(GetItem(kExerciseTreeItem));
    HCURSOR kept = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    LoadExerciseCatalogue(*exerciseTree);
    // The control's item params are read back as catalogue nodes, so exerciseTree must live as
    // long as an item can be selected.
    exerciseTree->FillTree(*tree);
    previewWindow = CreateDispControl(m_hWnd, kExercisePreviewItem, &WizardSelectExercise::PaintPreview, this);
    message = PreviewText(kExerciseChooseText);
    ::SetCursor(kept);
    return TRUE;
}

BOOL WizardSelectExercise::OnSetActive()
{
    const BOOL result = SCWizardPage::OnSetActive();
    // DrawPreviewPage names no document and draws from the current one. If another became current
    // while this page was away, the preview would show that one instead.
    if (previewLoaded && previewDocument > 0 && CurrentDocumentNumber != previewDocument)
        SetCurrentDocument(previewDocument);
    largePreview = 0;
    return result;
}

SCExerciseTreeItem* WizardSelectExercise::GetSelectedExercise() const
{
    if (!tree)
        return nullptr;
    SCTreeControlItem item;
    if (!tree->GetSelectedItem(item))
        return nullptr;
    auto* node = reinterpret_cast<SCExerciseTreeItem*>(tree->GetItemParam(item));
    return node && node->GetChildCount() == 0 ? node : nullptr;
}

void WizardSelectExercise::OnSelectionChanged()
{
    largePreview = 0;
    SCTreeControlItem item;
    SCExerciseTreeItem* node = nullptr;
    if (tree && tree->GetSelectedItem(item))
        node = reinterpret_cast<SCExerciseTreeItem*>(tree->GetItemParam(item));
    if (node && node->GetChildCount() == 0) {
        // Set before loading, but painted only if the load fails, since PaintPreview draws the
        // message when previewLoaded is 0.
        message = PreviewText(kExercisePreviewMissingText);
        const std::string path = ExerciseDocumentPath(exerciseFolder.GetText(), node->sectionName.GetText());
        const bool loaded = LoadPreview(path.c_str());
        previewLoaded = loaded ? 1 : 0;
        // A node with dFlag set gets the large preview and has the item disabled; its fileFound is
        // left alone. Other nodes record whether their document could be opened.
        if (node->dFlag) {
            EnableItem(kExerciseLargeOffItem, false);
            largeOffEnabled = 0;
            largePreview = 1;
        } else {
            node->fileFound = loaded ? 1 : 0;
            EnableItem(kExerciseLargeOffItem, true);
            largeOffEnabled = 1;
        }
    } else {
        // A category: the document shown before stays open.
        message = PreviewText(kExerciseChooseText);
        previewLoaded = 0;
        EnableItem(kExerciseLargeOffItem, false);
        largeOffEnabled = 0;
    }
    // RDW_UPDATENOW paints before the call returns, so the message, previewLoaded and largePreview
    // must all be set by now.
    if (previewWindow)
        ::RedrawWindow(previewWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Replaces the preview document with the one at path; true only when it was read. Conversion
// results, the cursor and undo recording are changed for the duration and put back at the single
// exit, so a return added in between would leave them altered.
bool WizardSelectExercise::LoadPreview(const char* path)
{
    const bool keptResults = GetShowConversionResultsPref();
    SetShowConversionResultsPref(false);
    HCURSOR keptCursor = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    const int32_t keptRecording = UndoRecordingState;
    UndoRecordingState = 0;

    if (previewDocument > 0) {
        CloseDocument(previewDocument);
        previewDocument = 0;
    }
    bool read = false;
    const int32_t document = NewDocument();
    if (document > 0) {
        previewDocument = int16_t(document);
        VELMARFILE file;
        file.SetPathFrom(path);
        int32_t kind = kExerciseDocumentKind;
        if (OpenDocumentFile(nullptr, file, &kind, false, false, false) == 0) {
            read = true;
            // Laid out as opening it in a window lays it out, so that page 1
            // has its systems.
            UpdateLayoutFromMeasure(true, 1, -1, false, false);
        } else {
            CloseDocument(previewDocument);
            previewDocument = 0;
            SetCurrentDocument(GetWizardPreviousDocument());
        }
    } else if (GetWizardPreviousDocument() > 0) {
        SetCurrentDocument(GetWizardPreviousDocument());
    }
    if (previewDocument > 0) {
        // The record is read, changed and written back, so its other fields survive. This comes
        // after the layout update, so whatever that did to dirtyState is overwritten.
        EDOCREC row;
        GetDocumentRecord(row, previewDocument);
        row.file.SetPathFrom(path);
        row.dirtyState = 0;
        row.inUse = 1;
        SetDocumentRecord(row, previewDocument);
    }

    UndoRecordingState = keptRecording;
    ::SetCursor(keptCursor);
    SetShowConversionResultsPref(keptResults);
    return read;
}

int32_t WizardSelectExercise::GetPreviewScale() const
{
    RECT area{};
    if (previewWindow)
        ::GetWindowRect(previewWindow, &area);
    // The scale grows with the control's width. At twice the base width w is 2, giving 1.62 times
    // the base percentage normally and 3 times when large; at or below the base width the 0.81 is
    // not applied. The large factor replaces the wide one, so the two never combine.
    const double w = double(area.right - area.left) / kExercisePreviewBaseWidth;
    double percent = kExercisePreviewBasePercent * w;
    if (largePreview)
        percent *= kPreviewLargeFactor;
    else if (w > 1.0)
        percent *= kPreviewWideFactor;
    return RoundHalfAway(percent);
}

void WizardSelectExercise::DrawPreviewPage()
{
    // A list of its own, so that the preview leaves no trackers behind.
    auto* trackers = new IMTREPORTLIST;
    IMTREPORTLIST* keptTrackers = GetCurrentTrackerList();
    SetCurrentTrackerList(trackers);
    {
        // This block ends before the list is replaced and deleted, so the drawer, which was handed
        // *trackers, and the saved state are gone first.
        SavedDrawState saved;
        GlobalGState.SetHardDisplacement(0, 0);
        // Page y grows upwards from the page's foot: the page's top edge is
        // put at the display's top.
        PageSpec spec;
        ERECT pageRect;
        if (spec.Load(1))
            spec.GetPageRect(&pageRect, 1);
        GlobalGState.SetDeviceYBase(GlobalGState.VvpuToDevY(pageRect.top));
        // PaintPreview began the output as kOutputScreen; the kind is changed for this page only
        // and then put back, as are the draw flags. The mask clears just the top bit: 0x8003 would
        // become 0x0003.
        const uint16_t keptKind = GlobalGState.GetOutputKind();
        GlobalGState.SetOutputKind(kOutputTrackerPage);
        const uint16_t keptFlags = SetDrawFlags(uint16_t(GetDrawFlags() & ~kPreviewScreenOnlyFlag));
        PageDrawer drawer(*trackers);
        drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetDrawFlags(keptFlags);
        GlobalGState.SetOutputKind(keptKind);
    }
    SetCurrentTrackerList(keptTrackers);
    delete trackers;
}

void WizardSelectExercise::DrawMessage(HWND control, HDC dc)
{
    // In the control's own pixels, centred on it: the music drawing's
    // units (page units, upwards from the page's foot) would put it outside.
    RECT area{};
    ::GetClientRect(control, &area);
    // A stock font is not the caller's to delete, so it is only deselected afterwards. DT_VCENTER
    // needs DT_SINGLELINE, so a message wider than the control is cut off rather than wrapped.
    HGDIOBJ kept = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::DrawTextA(dc, message.GetText(), message.GetLength(), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, kept);
}

INT_PTR WizardSelectExercise::PaintPreview(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    if (message != WM_PAINT)
        return ::DefWindowProcA(control, message, wParam, lParam);
    auto* page = static_cast<WizardSelectExercise*>(data);
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint must bracket every path, because an area left invalid would bring
    // WM_PAINT back again and again. The white fill comes first and is all that shows if
    // BeginOutputToDC fails; EndOutput is then not called.
    HDC dc = ::BeginPaint(control, &paint);
    RECT area{};
    ::GetClientRect(control, &area);
    ::FillRect(dc, &area, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    GState& gs = GlobalGState;
    const float scale = page ? float(page->GetPreviewScale()) : 100.0f;
    if (page && !(page->previewLoaded && page->previewDocument > 0)) {
        page->DrawMessage(control, dc);
    } else if (page && gs.BeginOutputToDC(dc, scale, kOutputScreen, false)) {
        gs.SetScale(scale, true, true);
        gs.SetFontScaling(scale, true);
        page->DrawPreviewPage();
        gs.EndOutput();
    }
    ::EndPaint(control, &paint);
    return 0;
}

LRESULT WizardSelectExercise::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == UINT_PTR(kExerciseTreeItem) && header->code == TVN_SELCHANGEDA) {
            OnSelectionChanged();
            return 0;
        }
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

// ---- Key and pattern page ---------------------------------------------------

WizardExerciseKeyArtic::WizardExerciseKeyArtic(UINT templateId) : SCWizardPage(templateId) {}

WizardExerciseKeyArtic::~WizardExerciseKeyArtic()
{
    for (HICON& icon : icons) {
        if (icon)
            ::DestroyIcon(icon);
        icon = nullptr;
    }
}

// Buttons count from 1. Button 7 is pattern 6 in the plain set and, through the table, 13 for
// three-note groups. A number outside 1 to 10 gives 0, no slurs.
int32_t WizardExerciseKeyArtic::PatternOfButton(int button, bool threes)
{
    if (button < 1 || button > 10)
        return 0;
    return threes ? kPatternThreesPatterns[button - 1] : button - 1;
}

BOOL WizardExerciseKeyArtic::OnInitDialog()
{
    SCWizardPage::OnInitDialog();
    currentExercise = 0;
    for (int i = 0; i < 16; ++i)
        icons[i] = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kPatternIconIds[i]));
    buttonsRect = RECT{0, 0, 0, 0};
    bool first = true;
    for (int id : kPatternButtonIds) {
        HWND placeholder = GetItem(id);
        RECT rect{0, 0, 24, 24};
        if (placeholder) {
            ::GetWindowRect(placeholder, &rect);
            // GetWindowRect answers in screen coordinates, but a child window is placed in its
            // parent's client coordinates.
            POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
            ::ScreenToClient(m_hWnd, &corners[0]);
            ::ScreenToClient(m_hWnd, &corners[1]);
            rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            // The button takes the placeholder's place and id.
            ::DestroyWindow(placeholder);
        }
        ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHLIKE | BS_ICON | BS_AUTORADIOBUTTON,
                          rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_hWnd,
                          HMENU(INT_PTR(id)), AfxGetInstanceHandle(), nullptr);
        // The first rectangle seeds the union. Starting from the zero rectangle would pin left and
        // top at 0: buttons spanning 10 to 34 and 40 to 64 must give 10 to 64, not 0 to 64.
        if (first) {
            buttonsRect = rect;
            first = false;
        } else {
            buttonsRect.left = std::min(buttonsRect.left, rect.left);
            buttonsRect.top = std::min(buttonsRect.top, rect.top);
            buttonsRect.right = std::max(buttonsRect.right, rect.right);
            buttonsRect.bottom = std::max(buttonsRect.bottom, rect.bottom);
        }
    }
    return TRUE;
}

void WizardExerciseKeyArtic::SetUpKeyControls(bool disable, bool fromExercise)
{
    if (disable) {
        EnableItem(kExerciseKeyScrollItem, false);
        EnableItem(kExerciseKeyControlsItem, false);
        return;
    }
    EnableItem(kExerciseKeyControlsItem, true);
    EnableItem(kExerciseKeyScrollItem, true);
    SCExercise exercise;
    // If the record can't be read, the chooser keeps the key it had. The key is set before Attach
    // connects the chooser to its controls.
    if (fromExercise && ExerciseList().GetAt(currentExercise, &exercise))
        key.SetKey(exercise.key);
    key.Attach(m_hWnd, kExerciseKeyDisplayItem, GetItem(kExerciseKeyScrollItem));
}

void WizardExerciseKeyArtic::UpdateControls()
{
    SCExercise exercise;
    const bool found = ExerciseList().GetAt(currentExercise, &exercise);
    // The controls appear only for a record with kExerciseKeyAndPatternChoice. An empty list gives
    // no record and hides them, just like a record without the flag.
    if (found && (exercise.flags & kExerciseKeyAndPatternChoice)) {
        SetUpKeyControls(false, true);
        ShowItem(kExerciseKeyScrollItem);
        ShowItem(kExerciseKeyDisplayItem);
        const bool threes = (exercise.flags & kExerciseThreeNoteGroups) != 0;
        for (int i = 0; i < 10; ++i) {
            const int iconId = threes ? kPatternThreesIcons[i] : kPatternPlainIcons[i];
            HWND button = GetItem(kPatternButtonIds[i]);
            if (iconId != 0)
                ::SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, LPARAM(PatternIcon(icons, iconId)));
            ShowItemIf(kPatternButtonIds[i], iconId != 0);
        }
        // patternButton counts from 1, so 0 leaves all ten unchecked.
        for (int i = 0; i < 10; ++i)
            SetItemCheck(kPatternButtonIds[i], exercise.patternButton == i + 1);
        return;
    }
    for (int id : kPatternButtonIds)
        HideItem(id);
    HideItem(kExerciseKeyScrollItem);
    HideItem(kExerciseKeyDisplayItem);
}

BOOL WizardExerciseKeyArtic::OnSetActive()
{
    currentExercise = 0;
    UpdateControls();
    return SCWizardPage::OnSetActive();
}

void WizardExerciseKeyArtic::OnPatternButton(int button)
{
    SCExercise exercise;
    if (!ExerciseList().GetAt(currentExercise, &exercise))
        return;
    // GetAt fills a copy, so the change reaches the list only through SetExerciseAt. Pattern and
    // button are set together because UpdateControls restores the check mark from the button, not
    // from the pattern.
    exercise.slurPattern = PatternOfButton(button, (exercise.flags & kExerciseThreeNoteGroups) != 0);
    exercise.patternButton = button;
    SetExerciseAt(currentExercise, exercise);
}

LRESULT WizardExerciseKeyArtic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        for (int i = 0; i < 10; ++i) {
            if (LOWORD(wParam) == kPatternButtonIds[i]) {
                OnPatternButton(i + 1);
                return 0;
            }
        }
    }
    // lParam is the scroll bar's window handle, which tells this bar from another. The position is
    // cast to int16_t so that a negative one keeps its sign.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && HWND(lParam) == GetItem(kExerciseKeyScrollItem)) {
        if (ExerciseList().GetCount() > 0) {
            key.OnScroll(LOWORD(wParam), int16_t(HIWORD(wParam)));
            SCExercise exercise;
            if (ExerciseList().GetAt(currentExercise, &exercise)) {
                exercise.SetKey(key.GetKey());
                SetExerciseAt(currentExercise, exercise);
            }
        }
        return 0;
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}
