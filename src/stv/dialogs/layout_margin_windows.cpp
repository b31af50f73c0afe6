/*
 * Keeps two modeless windows that edit the margins of staff systems and of pages. The base class
 * restores the ticks and the position, loads the fields, and hides the window on cancel so that it
 * can be shown again. Typing in a margin field ticks its box; Apply turns the fields into the
 * records' signs, writes the ticked margins to the records in range and lays the music out again,
 * all in one undo edit. Code that fills a field must raise the matching quiet flag, or the change
 * handler takes the fill for typing.
 */
#include "stv/dialogs/layout_margin_windows.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "mfc/afxwin.h"
#include "stv/measuretools/system_layout_dialogs.h"
#include "velmar/db/undo_edit.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measures/page_operations.h"
#include "velmar/options/document_option_words.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/services/view_services.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/engine_math.h"
#include "win32/winuser.h"

namespace {

// Stands for an open end of a range. The fields show it as an empty text, and the loops in Apply
// stop earlier, at the first record that does not load.
constexpr int16_t kToTheEnd = 0x7FFF;
// The system bottom field shows the margin below a standard 96-VVPU staff;
// the record keeps it from the staff's top line.
constexpr int32_t kStandardStaffHeight = 96;
constexpr uint32_t kLayoutChangedHint = 0x1000;

// The order matters: entry i here belongs to entry i of systemChecks below, and the page arrays
// pair up in the same way.
constexpr int kSystemChecks[] = {kSystemTopCheck, kSystemLeftCheck, kSystemRightCheck, kSystemBottomCheck,
                                 kSystemDistanceCheck};
constexpr int kPageChecks[] = {kPageTopCheck, kPageLeftCheck, kPageBottomCheck, kPageRightCheck};
constexpr int kPageScopeRadios[] = {kPageAllRadio, kPageCurrentRadio, kPageEvenRadio, kPageOddRadio, kPageRangeRadio};

// The ticks are kept here and not in the window objects, so they outlast a window that is
// destroyed and made again.
bool systemChecks[std::size(kSystemChecks)] = {true, true, true, true, true};
bool pageChecks[std::size(kPageChecks)] = {true, true, true, true};

// Raised while the window fills a field itself, so that the field's change
// handler leaves the text alone.
class Quiet {
public:
    // The former value is kept and put back, so an inner guard on a flag that is already raised
    // leaves it raised for the outer one. Edit controls send EN_CHANGE while their text is being
    // set, so the guard need only live as long as the fill.
    explicit Quiet(bool& flag) : m_flag(flag), m_kept(flag) { m_flag = true; }
    ~Quiet() { m_flag = m_kept; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    bool& m_flag;
    bool m_kept;
};

}  // namespace

void ResetLayoutMarginChecks()
{
    std::fill(std::begin(systemChecks), std::end(systemChecks), true);
    std::fill(std::begin(pageChecks), std::end(pageChecks), true);
}

// ---- Both windows -----------------------------------------------------------

SCLayoutMarginWindow::SCLayoutMarginWindow(UINT templateId, const char* locationKey)
    : SCStavioDialog(templateId, nullptr, true), m_locationKey(locationKey)
{
}

// Does nothing when the window already exists. Create runs OnInitDialog before it returns, so the
// ticks, position and fields are in place before the window is first shown.
bool SCLayoutMarginWindow::CreateHidden(CWnd* parent)
{
    if (GetSafeHwnd())
        return true;
    if (!Create(UINT(m_templateId), parent))
        return false;
    ::ShowWindow(GetSafeHwnd(), SW_HIDE);
    return true;
}

BOOL SCLayoutMarginWindow::OnInitDialog()
{
    const BOOL result = SCStavioDialog::OnInitDialog();
    if (CWinApp* app = AfxGetApp()) {
        const std::string place = app->GetProfileString(kDialogLocationSection, m_locationKey, "");
        int top = 0;
        int left = 0;
        // The place is stored as top then left, the reverse of what SetWindowPos takes: "120,300"
        // puts the window at x 300, y 120. A text without two numbers leaves the window where it
        // was created.
        if (!place.empty() && std::sscanf(place.c_str(), "%d,%d", &top, &left) == 2)
            ::SetWindowPos(GetSafeHwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    RestoreChecks();
    Load();
    return result;
}

// Needs a live window, because both the ticks and the position are read from it. SaveChecks is
// virtual and goes to the arrays of the window in question.
void SCLayoutMarginWindow::SaveState()
{
    HWND window = GetSafeHwnd();
    if (!window)
        return;
    SaveChecks();
    RECT rect{};
    ::GetWindowRect(window, &rect);
    char place[129] = {};
    std::snprintf(place, sizeof place, "%d,%d", int(rect.top), int(rect.left));
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kDialogLocationSection, m_locationKey, place);
}

// The base class is not called, so OK applies the margins and leaves the window open.
void SCLayoutMarginWindow::OnOK()
{
    Apply();
}

void SCLayoutMarginWindow::ShowAgain()
{
    HWND window = GetSafeHwnd();
    if (!window)
        return;
    // The selection, page or margins may have changed while the window was hidden, so the fields
    // are filled again before it appears.
    Load();
    ::ShowWindow(window, SW_SHOW);
    ::SetActiveWindow(window);
}

// Hides the window and does not destroy it, so that ShowAgain can bring the same one back.
void SCLayoutMarginWindow::OnCancel()
{
    SaveState();
    ::ShowWindow(GetSafeHwnd(), SW_HIDE);
}

LRESULT SCLayoutMarginWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // When WM_DESTROY arrives the child controls still exist, so the ticks can still be read. This
    // catches windows that are destroyed without passing through OnCancel.
    if (message == WM_CLOSE || message == WM_DESTROY)
        SaveState();
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void SCLayoutMarginWindow::RelayOut()
{
    // The layout is brought up to date before the views are told, so that they draw the new
    // positions.
    UpdateLayoutFromMeasure(true, 1, -1, false, true);
    UpdateDocumentViews(kLayoutChangedHint);
}

bool MoveSystemDown(int16_t system, int32_t distance)
{
    StaffSystemSpec spec;
    // Checked before the undo edit starts, so a call that changes nothing leaves no edit behind.
    if (distance == 0 || system <= 0 || !spec.Load(system))
        return false;
    StartUndoEdit(kUndoEditMargins, 0, 0, nullptr, 0, nullptr);
    // The record counts downward as negative: a top of -100 moved down by 20 becomes -120, which
    // the window shows as 120. The subtraction is done in 64 bits so that it can't overflow before
    // the clamp.
    spec.top = ClampToInt16(int64_t(spec.top) - distance);
    spec.Save(system);
    UpdateLayoutFromMeasure(true, 1, -1, false, true);
    UpdateDocumentViews(kLayoutChangedHint);
    EndUndoEdit(1, 0);
    return true;
}

// ---- The system window ------------------------------------------------------

SCPageLayoutEditSysMargins::SCPageLayoutEditSysMargins()
    : SCLayoutMarginWindow(kSystemMarginsWindowId, kSystemMarginsLocationKey)
{
}

// The window is destroyed here and not left to the base class: WM_DESTROY calls SaveState, whose
// virtual SaveChecks still reaches this class only while its own destructor runs.
SCPageLayoutEditSysMargins::~SCPageLayoutEditSysMargins()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void SCPageLayoutEditSysMargins::SaveChecks()
{
    for (size_t i = 0; i < std::size(kSystemChecks); ++i)
        systemChecks[i] = IsButtonChecked(kSystemChecks[i]);
}

void SCPageLayoutEditSysMargins::RestoreChecks()
{
    for (size_t i = 0; i < std::size(kSystemChecks); ++i)
        ::CheckDlgButton(GetSafeHwnd(), kSystemChecks[i], systemChecks[i] ? BST_CHECKED : BST_UNCHECKED);
}

// Turns the record's signs into what a person reads; Apply does the reverse. Top and right are
// negated and left is kept. A stored bottom of -196 shows as 100, since 196 less the staff height
// of 96 leaves 100.
void SCPageLayoutEditSysMargins::ShowMargins(int16_t top, int16_t left, int16_t right, int16_t bottom)
{
    Quiet quiet(m_quietMargins);
    SetItemMeasurementLong(kMarginTopField, -int32_t(top), 0);
    SetItemMeasurementLong(kMarginLeftField, left, 0);
    SetItemMeasurementLong(kMarginRightField, -int32_t(right), 0);
    SetItemMeasurementLong(kMarginBottomField, -int32_t(bottom) - kStandardStaffHeight, 0);
}

// Fills the range fields from the tool's range and then the margins of one system. A system of -1
// stands for the first of the range, or 1 when there is none.
void SCPageLayoutEditSysMargins::LoadSystem(int16_t system, bool force)
{
    int16_t first = 0;
    int16_t last = kToTheEnd;
    GetMarginSystemRange(&first, &last);
    if (system == -1)
        system = first > 0 ? first : int16_t(1);
    {
        // Both flags are raised because either field's handler would set the range and mark the
        // systems anew.
        Quiet quietFirst(m_quietFirst);
        Quiet quietLast(m_quietLast);
        if (first == 0)
            ClearItemText(kSystemFirstField);
        else
            SetItemShort(kSystemFirstField, first);
        if (last == kToTheEnd)
            ClearItemText(kSystemLastField);
        else
            SetItemShort(kSystemLastField, last);
    }
    // A first system of 0 means that no range is set. The margin fields then keep their old values
    // unless the caller forces a system.
    if (first == 0 && !force)
        return;
    ShowSystemValues(system);
}

void SCPageLayoutEditSysMargins::ShowSystemValues(int16_t system)
{
    StaffSystemSpec spec;
    // A system that doesn't exist leaves the fields as they are, which happens while the first
    // field is empty or holds too high a number.
    if (system <= 0 || !spec.Load(system))
        return;
    {
        Quiet quiet(m_quietMargins);
        SetItemMeasurementLong(kSystemDistanceField, -int32_t(spec.betweenSystems), 0);
    }
    ShowMargins(spec.top, spec.left, spec.right, spec.bottom);
    SetItemShort(kSystemShownText, system);
}

BOOL SCPageLayoutEditSysMargins::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item == kMarginApplyButton && code == BN_CLICKED) {
        Apply();
        return TRUE;
    }
    if (item == kSystemAllButton && code == BN_CLICKED) {
        // The range has to be set first, since MarkSystemsInMarginRange and LoadSystem both work
        // from it. LoadSystem then shows 1 in the first field and leaves the last one empty.
        SetMarginSystemRange(1, kToTheEnd);
        MarkSystemsInMarginRange(true);
        LoadSystem(1, false);
        return TRUE;
    }
    // Everything below reacts to typing in a field, and each handler runs at every keystroke:
    // entering 12 sets the range for 1 and then for 12.
    if (code != EN_CHANGE)
        return SCLayoutMarginWindow::OnCommand(wParam, lParam);
    int16_t first = 0;
    int16_t last = kToTheEnd;
    GetMarginSystemRange(&first, &last);
    switch (item) {
    case kSystemFirstField: {
        if (m_quietFirst)
            return TRUE;
        const int16_t a = GetItemShort(kSystemFirstField);
        const int16_t b = GetItemShort(kSystemLastField);
        // A last system below the new first one is pulled up with it: with last at 3, typing 5 as
        // first makes the range 5 to 5. An empty last field reads as 0 and is left open.
        if (b != 0 && b < a) {
            last = a;
            Quiet quiet(m_quietLast);
            SetItemShort(kSystemLastField, a);
        }
        SetMarginSystemRange(a, last);
        MarkSystemsInMarginRange(true);
        // The fields show the first system of the range chosen.
        ShowSystemValues(a);
        return TRUE;
    }
    case kSystemLastField: {
        if (m_quietLast)
            return TRUE;
        const int16_t b = GetItemShort(kSystemLastField);
        last = b == 0 ? kToTheEnd : b;
        // A last system typed without a first one starts the range at system 1, and the field is
        // filled to show it.
        if (first == 0) {
            first = 1;
            Quiet quiet(m_quietFirst);
            SetItemShort(kSystemFirstField, first);
        }
        SetMarginSystemRange(first, last);
        MarkSystemsInMarginRange(true);
        ShowSystemValues(first);
        return TRUE;
    }
    case kMarginTopField:
    case kMarginLeftField:
    case kMarginRightField:
    case kMarginBottomField:
    case kSystemDistanceField: {
        if (m_quietMargins)
            return TRUE;
        // The fields no longer show the margins of the system named there, so its number gives way
        // to question marks.
        SetItemText(kSystemShownText, "??");
        const int box = item == kMarginTopField      ? kSystemTopCheck
                        : item == kMarginLeftField   ? kSystemLeftCheck
                        : item == kMarginRightField  ? kSystemRightCheck
                        : item == kMarginBottomField ? kSystemBottomCheck
                                                     : kSystemDistanceCheck;
        // Apply writes only ticked margins to the systems, so the box of the edited field is
        // ticked for the person.
        CheckItem(box);
        return TRUE;
    }
    default:
        return SCLayoutMarginWindow::OnCommand(wParam, lParam);
    }
}

void SCPageLayoutEditSysMargins::Apply()
{
    // The values are brought to the record's signs at once, so the limits and the writes below
    // work in those signs.
    int32_t top = -GetItemMeasurementLong(kMarginTopField, 0);
    int32_t left = GetItemMeasurementLong(kMarginLeftField, 0);
    int32_t right = -GetItemMeasurementLong(kMarginRightField, 0);
    int32_t bottom = -(GetItemMeasurementLong(kMarginBottomField, 0) + kStandardStaffHeight);
    int32_t distance = -GetItemMeasurementLong(kSystemDistanceField, 0);
    // With negative margins barred, a top field of -5 has become 5 here and is cut to 0. A bottom
    // field of -1 has become -95 and is set to -96, which shows as 0 again.
    if (GetNoNegativeMarginsFlag()) {
        top = std::min(top, 0);
        left = std::max(left, 0);
        if (bottom >= -(kStandardStaffHeight - 1))
            bottom = -kStandardStaffHeight;
        right = std::min(right, 0);
        distance = std::min(distance, 0);
    }
    const int16_t first = GetItemShort(kSystemFirstField);
    const int16_t typedLast = GetItemShort(kSystemLastField);
    const int16_t last = typedLast == 0 ? kToTheEnd : typedLast;
    // The fields are read afresh and stored as the range, because the marking at the end uses the
    // stored one.
    SetMarginSystemRange(first, last);
    StartUndoEdit(kUndoEditMargins, 0, 0, nullptr, 0, nullptr);
    const bool setTop = IsButtonChecked(kSystemTopCheck);
    const bool setLeft = IsButtonChecked(kSystemLeftCheck);
    const bool setRight = IsButtonChecked(kSystemRightCheck);
    const bool setBottom = IsButtonChecked(kSystemBottomCheck);
    const bool setDistance = IsButtonChecked(kSystemDistanceCheck);
    // The counter is wider than the 16-bit system number, because an open range ends at 32767 and
    // a 16-bit counter could not step past it. An empty first field reads as 0 and skips the loop;
    // the first system that doesn't load ends it.
    for (int32_t s = first; first > 0 && s <= last; ++s) {
        StaffSystemSpec spec;
        if (!spec.Load(int16_t(s)))
            break;
        if (setTop)
            spec.top = ClampToInt16(top);
        if (setLeft)
            spec.left = ClampToInt16(left);
        if (setRight)
            spec.right = ClampToInt16(right);
        if (setBottom)
            spec.bottom = ClampToInt16(bottom);
        if (setDistance)
            spec.betweenSystems = ClampToInt16(distance);
        spec.Save(int16_t(s));
    }
    if (first > 0 && ShouldUpdateScorePageFormat()) {
        PAGEFORMAT& format = ScorePageFormat;
        // With own values for the first system, a range of 1 to 1 sets A, B and E in the
        // FirstSystem fields only, while 1 to 4 sets them in both groups. C and D have no such
        // split here.
        if (first == 1 && format.FirstSystemOwnValues) {
            format.FirstSystemValueA = ClampToInt16(top);
            format.FirstSystemValueB = ClampToInt16(left);
            format.FirstSystemValueE = ClampToInt16(distance);
        }
        if (last > 1 || !format.FirstSystemOwnValues) {
            format.SystemValueA = ClampToInt16(top);
            format.SystemValueB = ClampToInt16(left);
            format.SystemValueE = ClampToInt16(distance);
        }
        format.SystemValueC = ClampToInt16(bottom);
        format.SystemValueD = ClampToInt16(right);
    }
    SaveDocumentOptions();
    // Laid out before the undo edit ends, so that the layout changes belong to the same edit as
    // the margins.
    RelayOut();
    EndUndoEdit(1, 0);
    // Shows what was really kept, after the limits and the clamp to 16 bits.
    ShowMargins(ClampToInt16(top), ClampToInt16(left), ClampToInt16(right), ClampToInt16(bottom));
    MarkSystemsInMarginRange(true);
}

// ---- The page window --------------------------------------------------------

SCPgLayoutEditPageMargins::SCPgLayoutEditPageMargins()
    : SCLayoutMarginWindow(kPageMarginsWindowId, kPageMarginsLocationKey)
{
}

// Destroyed here for the same reason as the system window: SaveState needs this class's
// SaveChecks.
SCPgLayoutEditPageMargins::~SCPgLayoutEditPageMargins()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void SCPgLayoutEditPageMargins::SaveChecks()
{
    for (size_t i = 0; i < std::size(kPageChecks); ++i)
        pageChecks[i] = IsButtonChecked(kPageChecks[i]);
}

void SCPgLayoutEditPageMargins::RestoreChecks()
{
    for (size_t i = 0; i < std::size(kPageChecks); ++i)
        ::CheckDlgButton(GetSafeHwnd(), kPageChecks[i], pageChecks[i] ? BST_CHECKED : BST_UNCHECKED);
}

// Gives 0 when none is ticked, which Apply takes as all pages with the stored scope unchanged.
int SCPgLayoutEditPageMargins::CheckedScopeRadio()
{
    for (int radio : kPageScopeRadios)
        if (IsButtonChecked(radio))
            return radio;
    return 0;
}

// Unlike a system's, the bottom margin of a page is stored as it is shown, without a change of
// sign or a staff height.
void SCPgLayoutEditPageMargins::ShowMargins(int16_t top, int16_t left, int16_t right, int16_t bottom)
{
    Quiet quiet(m_quietMargins);
    SetItemMeasurementLong(kMarginTopField, -int32_t(top), 0);
    SetItemMeasurementLong(kMarginLeftField, left, 0);
    SetItemMeasurementLong(kMarginRightField, -int32_t(right), 0);
    SetItemMeasurementLong(kMarginBottomField, bottom, 0);
}

namespace {

// Sets each of the five radios itself, so exactly the given one ends up ticked whatever was ticked
// before.
void CheckScopeRadio(HWND window, int radio)
{
    for (int item : kPageScopeRadios)
        ::CheckDlgButton(window, item, item == radio ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

// Fills the page numbers first, then ticks the radio for the stored scope, and last shows the
// margins of the page that the scope points to.
void SCPgLayoutEditPageMargins::Load()
{
    const int16_t current = int16_t(std::max<int32_t>(1, GetCurrentPageNumber()));
    int16_t first = 1;
    int16_t last = kToTheEnd;
    GetLayoutPageRange(&first, &last);
    {
        Quiet quietCurrent(m_quietCurrent);
        Quiet quietFirst(m_quietFirst);
        Quiet quietLast(m_quietLast);
        SetItemShort(kPageCurrentField, current);
        SetItemShort(kPageRangeFirstField, first);
        if (last == kToTheEnd)
            ClearItemText(kPageRangeLastField);
        else
            SetItemShort(kPageRangeLastField, last);
    }
    ::CheckDlgButton(GetSafeHwnd(), kPageEveryOtherCheck,
                     GetPageMarginsChoice() == kPageMarginsChoiceTicked ? BST_CHECKED : BST_UNCHECKED);
    // Off by default; only the range scope below switches it on again.
    DisableItem(kPageEveryOtherCheck);
    int16_t shown = current;
    // Odd and even pages share scope 2, and the current page decides between them: on page 7 the
    // odd radio is ticked, on page 8 the even one.
    switch (GetPageMarginScope()) {
    case 0: CheckScopeRadio(GetSafeHwnd(), kPageCurrentRadio); break;
    case 1: CheckScopeRadio(GetSafeHwnd(), kPageAllRadio); break;
    case 2: CheckScopeRadio(GetSafeHwnd(), current % 2 ? kPageOddRadio : kPageEvenRadio); break;
    default:
        CheckScopeRadio(GetSafeHwnd(), kPageRangeRadio);
        // For a range the margins come from its first page and not from the current one.
        shown = first;
        EnableItemOn(kPageEveryOtherCheck);
        break;
    }
    PageSpec spec;
    if (spec.Load(shown))
        ShowMargins(spec.margTop, spec.margLeft, spec.margRight, spec.margBottom);
}

// Stores a new scope as soon as it is picked, without touching any page; the margins wait for
// Apply. For the range radio it also stores the two page numbers, with an empty last field as an
// open end.
void SCPgLayoutEditPageMargins::ScopeChanged(int radio)
{
    int32_t scope = 1;
    if (radio == kPageRangeRadio) {
        const int16_t first = GetItemShort(kPageRangeFirstField);
        const int16_t last = GetItemShort(kPageRangeLastField);
        SetLayoutPageRange(first, last == 0 ? kToTheEnd : last);
        EnableItemOn(kPageEveryOtherCheck);
        scope = 3;
    } else {
        DisableItem(kPageEveryOtherCheck);
        scope = radio == kPageCurrentRadio ? 0 : radio == kPageAllRadio ? 1 : 2;
    }
    SetPageMarginScope(scope);
    StartUndoEdit(kUndoMarginScope, 0, 0, nullptr, 0, nullptr);
    // Saved inside an undo edit of its own, apart from the one that Apply makes for the margins.
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
}

BOOL SCPgLayoutEditPageMargins::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        if (item == kMarginApplyButton) {
            Apply();
            return TRUE;
        }
        if (item == kPageEveryOtherCheck) {
            // Only remembers the tick. Apply reads the box itself when it works out the step.
            SetPageMarginsChoice(IsButtonChecked(kPageEveryOtherCheck) ? kPageMarginsChoiceTicked
                                                                       : kPageMarginsChoiceClear);
            return TRUE;
        }
        for (int radio : kPageScopeRadios) {
            if (item == radio) {
                CheckScopeRadio(GetSafeHwnd(), radio);
                ScopeChanged(radio);
                return TRUE;
            }
        }
    }
    if (code != EN_CHANGE)
        return SCLayoutMarginWindow::OnCommand(wParam, lParam);
    switch (item) {
    case kPageCurrentField:
        if (m_quietCurrent)
            return TRUE;
        // Typing a page number picks the current-page scope, just as a click on its radio would.
        DisableItem(kPageEveryOtherCheck);
        CheckScopeRadio(GetSafeHwnd(), kPageCurrentRadio);
        ScopeChanged(kPageCurrentRadio);
        return TRUE;
    case kPageRangeFirstField:
    case kPageRangeLastField:
        if (item == kPageRangeFirstField ? m_quietFirst : m_quietLast)
            return TRUE;
        // Typing in either range field picks the range scope, and ScopeChanged reads both fields
        // again, so the stored range follows each keystroke.
        EnableItemOn(kPageEveryOtherCheck);
        CheckScopeRadio(GetSafeHwnd(), kPageRangeRadio);
        ScopeChanged(kPageRangeRadio);
        return TRUE;
    case kMarginTopField:
    case kMarginLeftField:
    case kMarginRightField:
    case kMarginBottomField:
        if (m_quietMargins)
            return TRUE;
        // As in the system window, editing a margin ticks its box so that Apply will write it.
        CheckItem(item == kMarginTopField    ? kPageTopCheck
                  : item == kMarginLeftField ? kPageLeftCheck
                  : item == kMarginRightField ? kPageRightCheck
                                              : kPageBottomCheck);
        return TRUE;
    default:
        return SCLayoutMarginWindow::OnCommand(wParam, lParam);
    }
}

// Turns the ticked radio into a first page, a last page and a step, and writes the ticked margins
// to the pages this gives. The page format, the layout and the undo edit follow as in the system
// window.
void SCPgLayoutEditPageMargins::Apply()
{
    int32_t top = -GetItemMeasurementLong(kMarginTopField, 0);
    int32_t left = GetItemMeasurementLong(kMarginLeftField, 0);
    int32_t right = -GetItemMeasurementLong(kMarginRightField, 0);
    int32_t bottom = GetItemMeasurementLong(kMarginBottomField, 0);
    if (GetNoNegativeMarginsFlag()) {
        top = std::min(top, 0);
        left = std::max(left, 0);
        bottom = std::max(bottom, 0);
        right = std::min(right, 0);
    }
    const int radio = CheckedScopeRadio();
    int32_t first = 1;
    int32_t last = kToTheEnd;
    int32_t step = 1;
    int32_t scope = GetPageMarginScope();
    switch (radio) {
    case kPageAllRadio: scope = 1; break;
    case kPageCurrentRadio:
        // An empty or negative page number counts as page 1.
        first = last = std::max<int16_t>(1, GetItemShort(kPageCurrentField));
        scope = 0;
        break;
    // Even pages run 2, 4, 6 and odd ones 1, 3, 5, each up to the first page that doesn't load. In
    // a document of one page the even choice therefore changes no page.
    case kPageEvenRadio: first = 2; step = 2; scope = 2; break;
    case kPageOddRadio: step = 2; scope = 2; break;
    case kPageRangeRadio: {
        first = GetItemShort(kPageRangeFirstField);
        const int16_t typed = GetItemShort(kPageRangeLastField);
        last = typed == 0 ? kToTheEnd : typed;
        // With the box ticked, a range of 3 to 9 covers pages 3, 5, 7 and 9.
        step = IsButtonChecked(kPageEveryOtherCheck) ? 2 : 1;
        // The range is kept in the tool; the stored scope is all pages.
        scope = 1;
        break;
    }
    default: break;
    }
    StartUndoEdit(kUndoEditMargins, 0, 0, nullptr, 0, nullptr);
    SetPageMarginScope(scope);
    const bool setTop = IsButtonChecked(kPageTopCheck);
    const bool setLeft = IsButtonChecked(kPageLeftCheck);
    const bool setRight = IsButtonChecked(kPageRightCheck);
    const bool setBottom = IsButtonChecked(kPageBottomCheck);
    // The wide counter lets the loop step past 32767, and a first page of 0 or less skips it.
    for (int32_t page = first; first > 0 && page <= last; page += step) {
        PageSpec spec;
        if (!spec.Load(int16_t(page)))
            break;
        if (setTop)
            spec.margTop = ClampToInt16(top);
        if (setLeft)
            spec.margLeft = ClampToInt16(left);
        if (setRight)
            spec.margRight = ClampToInt16(right);
        if (setBottom)
            spec.margBottom = ClampToInt16(bottom);
        spec.Save(int16_t(page));
    }
    if (first > 0 && ShouldUpdateScorePageFormat()) {
        PAGEFORMAT& format = ScorePageFormat;
        // The Facing fields belong to the odd pages and the plain ones to the even pages. The even
        // radio leaves out the first group and the odd radio the second, while the other scopes
        // set both.
        if (radio != kPageEvenRadio) {
            format.FacingLeftMargin = ClampToInt16(left);
            format.FacingBottomMargin = ClampToInt16(bottom);
            format.FacingRightMargin = ClampToInt16(right);
            // A first page with its own top margin is kept apart: current page 1 alone sets
            // FirstPageTopMargin and leaves FacingTopMargin, while a range that goes on past page
            // 1 sets both.
            if (first == 1 && format.FirstPageOwnTopMargin)
                format.FirstPageTopMargin = ClampToInt16(top);
            if (last > 1 || !format.FirstPageOwnTopMargin)
                format.FacingTopMargin = ClampToInt16(top);
        }
        if (radio != kPageOddRadio) {
            format.TopMargin = ClampToInt16(top);
            format.LeftMargin = ClampToInt16(left);
            format.BottomMargin = ClampToInt16(bottom);
            format.RightMargin = ClampToInt16(right);
        }
    }
    SaveDocumentOptions();
    RelayOut();
    EndUndoEdit(1, 0);
    ShowMargins(ClampToInt16(top), ClampToInt16(left), ClampToInt16(right), ClampToInt16(bottom));
}

namespace {

// The owner is made on first use and given out by reference, so that callers can fill it and empty
// it as well as look.
std::unique_ptr<SCPageLayoutEditSysMargins>& SystemMarginsWindow()
{
    static std::unique_ptr<SCPageLayoutEditSysMargins> window;
    return window;
}

std::unique_ptr<SCPgLayoutEditPageMargins>& PageMarginsWindow()
{
    static std::unique_ptr<SCPgLayoutEditPageMargins> window;
    return window;
}

// Made hidden on first use; made afresh when its window has gone since.
template <class Window>
bool ShowMarginWindow(std::unique_ptr<Window>& window)
{
    // The object can outlast its window, for instance when the main window took it down. Such an
    // object is dropped so that a new one is made below.
    if (window && !window->GetSafeHwnd())
        window.reset();
    if (!window) {
        auto made = std::make_unique<Window>();
        // The owner is filled only after the window was created. On failure the new object is
        // freed, the owner stays empty and a later call can try again.
        if (!made->CreateHidden(AfxGetMainWnd()))
            return false;
        window = std::move(made);
        ::ShowWindow(window->GetSafeHwnd(), SW_SHOW);
        return true;
    }
    // A window just made was loaded by its OnInitDialog; one that was kept has to load its fields
    // again, which ShowAgain does.
    window->ShowAgain();
    return true;
}

}  // namespace

bool ShowSystemMarginsWindow()
{
    return ShowMarginWindow(SystemMarginsWindow());
}

bool ShowPageMarginsWindow()
{
    return ShowMarginWindow(PageMarginsWindow());
}

// Null until the window has first been shown and after DestroyLayoutMarginWindows. The caller must
// not delete the pointer.
SCPageLayoutEditSysMargins* GetSystemMarginsWindow()
{
    return SystemMarginsWindow().get();
}

SCPgLayoutEditPageMargins* GetPageMarginsWindow()
{
    return PageMarginsWindow().get();
}

// Each reset runs the destructor, which destroys the window and thereby saves its ticks and place.
// The place is written only while AfxGetApp still gives an application, so this belongs before the
// program's own shutdown.
void DestroyLayoutMarginWindows()
{
    SystemMarginsWindow().reset();
    PageMarginsWindow().reset();
}
