/*
 * Moves bookmarks between the dialog's fields, the stored records and three parallel lists: the
 * list box, the submenu and the document's sorted list. Init must run first, as it stores the
 * window handle and fills the combos in which the show methods select. SelectEntry loads a
 * bookmark into the fields and keeps a copy as the last loaded one; ChangeSelected compares the
 * fields with that copy to decide between nothing, a save and a replacement. Add and DeleteEntry
 * change the three lists at the same index, so that a position means the same bookmark in each.
 */
#include "stv/ui/bookmark_dialog.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "stv/ui/music_view_services.h"
#include "stv/ui/bookmarks.h"
#include "stv/ui/measure_number_fields.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_list_queries.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/db/document_bookmark_menu.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

constexpr int16_t kFirstStaffSet = -36;
constexpr int16_t kLastStaffSet = -29;
// Turns a staff set id into its combo item by addition: -36 + 38 = 2 and -29 + 38 = 9.
constexpr int kStaffSetItemOffset = 38;
constexpr int32_t kStaffNameSize = 97;
// A second view mode that CaptureBookmarkView stores as a scroll-view bookmark, just like the
// first.
constexpr int32_t kScrollViewModeAlt = 3;

// The check boxes of the current view: the first time 26 and 28 alone;
// afterwards as the last bookmark added had them.
struct RememberedChecks {
    bool firstTime = true;
    int16_t zoomFlag = 0;
    int16_t optionFlags = 0;
};
// Kept until the program ends, so that a dialog opened later starts with the checks of the last
// Add.
RememberedChecks& Remembered()
{
    static RememberedChecks checks;
    return checks;
}

bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void SetCheck(HWND dialog, int item, bool on) { CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED); }
int16_t Bit(bool on, int16_t bit) { return on ? bit : int16_t(0); }

// Sets the boxes of one group and leaves the other group's as they are, which is why ShowView
// calls it twice. Of zoomFlag just the lowest bit counts.
void ShowChecks(HWND dialog, int16_t kind, int16_t zoomFlag, int16_t optionFlags)
{
    if (kind == kBookmarkScrollView) {
        SetCheck(dialog, kBookmarkScrollBit1Check, (optionFlags & kBookmarkOptionBit1) != 0);
        SetCheck(dialog, kBookmarkScrollBit0Check, (optionFlags & kBookmarkOptionBit0) != 0);
        SetCheck(dialog, kBookmarkScrollZoomCheck, (zoomFlag & 1) != 0);
    } else {
        SetCheck(dialog, kBookmarkPageZoomCheck, (zoomFlag & 1) != 0);
        SetCheck(dialog, kBookmarkPageBit0Check, (optionFlags & kBookmarkOptionBit0) != 0);
        SetCheck(dialog, kBookmarkPageBit1Check, (optionFlags & kBookmarkOptionBit1) != 0);
    }
}

void SelectStaff(HWND dialog, int16_t staff)
{
    // Init adds one combo item a slot, in slot order, so the slot number is also the item number.
    // Staff 0, or a staff for which no slot above 0 is found, leaves the combo's choice unchanged.
    const int16_t slot = staff != 0 ? GetSlotFromInst(kScoreIUList, staff) : 0;
    if (slot > 0)
        SetComboSel(dialog, kBookmarkStaffCombo, slot);
}

}  // namespace

// The reference copy for ChangeSelected, shared by all dialogs. SelectEntry, Add and a save in
// place renew it; code that moves the selection to another bookmark has to renew it too, or edits
// are judged against the wrong one.
Bookmark& LastLoadedBookmark()
{
    static Bookmark last;
    return last;
}

int StaffSetComboItem(int16_t staffListId)
{
    // Ids outside -36 to -29, 0 among them, fall to item 1, which StaffSetOfComboItem reads back
    // as 0.
    if (staffListId >= kFirstStaffSet && staffListId <= kLastStaffSet)
        return staffListId + kStaffSetItemOffset;
    return 1;
}

int16_t StaffSetOfComboItem(int item)
{
    // The inverse for items from 2 up: 2 - 38 = -36. Item 1 and a combo without a choice both give
    // 0.
    return item >= 2 ? int16_t(item - kStaffSetItemOffset) : int16_t(0);
}

BookmarkViewPosition GetCurrentBookmarkView()
{
    BookmarkViewPosition view;
    const MusicViewScrollState& scroll = GetMusicViewScrollState();
    view.viewMode = GetCurrentViewMode();
    view.zoom = int16_t(GetCurrentViewPercent());
    // The page is held between 1 and 32767, so that the narrowing to 16 bits cannot wrap.
    view.page = int16_t(std::clamp<int32_t>(scroll.currentPage, 1, INT16_MAX));
    view.offsetX = int16_t(GlobalGState.DevToVvpuX(scroll.pageBarScrollPos));
    // The vertical scroll position changes sign when converted; the staff lookup below uses the
    // same negated distance.
    view.offsetY = int16_t(-GlobalGState.DevToVvpuY(scroll.vertScrollPos));
    view.measure = scroll.scrollViewMeasure;
    view.staffListId = GetScrollViewIUListID();
    // Needs the staff list id set just before. The cast keeps the bits of a negative id: -36 is
    // passed as 65500.
    view.staff = GetInstAtDistance(uint16_t(view.staffListId), -GlobalGState.DevToVvpuY(scroll.vertScrollPos), nullptr);
    return view;
}

Bookmark CaptureBookmarkView(const BookmarkViewPosition& view)
{
    Bookmark bookmark;
    bookmark.zoom = view.zoom;
    if (view.viewMode == kBookmarkPageView) {
        bookmark.kind = kBookmarkPageView;
        // What the three positions mean depends on the kind: page, horizontal and vertical offset
        // here; measure, staff and staff set for a scroll view. Code that reads them must look at
        // the kind first.
        bookmark.position1 = view.page;
        bookmark.position2 = view.offsetX;
        bookmark.position3 = view.offsetY;
    } else {
        bookmark.kind = kBookmarkScrollView;
        if (view.viewMode == kBookmarkScrollView || view.viewMode == kScrollViewModeAlt) {
            bookmark.position1 = view.measure;
            bookmark.position2 = view.staff;
            bookmark.position3 = view.staffListId;
        }
    }
    return bookmark;
}

BookmarkDialog::BookmarkDialog(DocumentBookmarkMenu* menu) : m_menu(menu) {}

void BookmarkDialog::Init(HWND dialog, const BookmarkViewPosition& view)
{
    // Set before anything else, because the show and update methods below reach the controls
    // through it.
    m_dialog = dialog;
    FillComboFromResource(dialog, kBookmarkStaffSetCombo, kBookmarkStaffSetList);
    m_refreshList = true;
    const int16_t slots = CountInstSlots(kScoreIUList);
    // Slots are added from 1 upwards without gaps, so that SelectStaff and ReadDialog can use the
    // combo item as the slot.
    for (int32_t slot = 1; slot <= slots; ++slot) {
        char name[kStaffNameSize] = "";
        GetStaffNameForSlot(kScoreIUList, slot, name, int32_t(sizeof name), true, true);
        SendDlgItemMessageA(dialog, kBookmarkStaffCombo, CB_ADDSTRING, 0, LPARAM(name));
    }
    if (m_menu) {
        const STVLIST<BookmarkSortInfo>& entries = m_menu->GetBookmarks();
        // Entries go in the order of the document's list, which makes list box entry i the
        // bookmark at position i + 1.
        for (int32_t i = 0; i < entries.GetCount(); ++i)
            SendDlgItemMessageA(dialog, kBookmarkDialogList, LB_ADDSTRING, 0, LPARAM(entries.GetItems()[i].name.GetText()));
    }
    ShowView(view);
    UpdateGroups(true);
    // The fields show the view and no entry is selected yet, so there is no bookmark that edits
    // could be saved to.
    m_selected = -1;
    if (m_enableGroups) {
        DisableDlgItem(dialog, kBookmarkDialogSecondButton);
        DisableDlgItem(dialog, kBookmarkDialogThirdButton);
    }
}

// Fills the fields of the bookmark's own kind, with any kind but the page view taken as a scroll
// view. It sets the radio but does not switch the visible group; that is left to UpdateGroups.
void BookmarkDialog::ShowBookmark(const Bookmark& bookmark)
{
    const MeasurementUnit unit = GetMeasurementUnit();
    if (bookmark.kind == kBookmarkPageView) {
        CheckRadioButton(m_dialog, kBookmarkScrollRadio, kBookmarkPageRadio, kBookmarkPageRadio);
        SetDlgItemShort(m_dialog, kBookmarkPageField, bookmark.position1);
        SetDlgItemMeasurementShort(m_dialog, kBookmarkHorizontalField, bookmark.position2, unit);
        SetDlgItemMeasurementShort(m_dialog, kBookmarkVerticalField, bookmark.position3, unit);
    } else {
        CheckRadioButton(m_dialog, kBookmarkScrollRadio, kBookmarkPageRadio, kBookmarkScrollRadio);
        SetComboSel(m_dialog, kBookmarkStaffSetCombo, StaffSetComboItem(bookmark.position3));
        SelectStaff(m_dialog, bookmark.position2);
        SetDlgItemMeasureNumber(m_dialog, kBookmarkMeasureField, bookmark.position1, 0);
    }
    // The zoom goes into both groups, so it stays the same when the user changes to the other
    // radio.
    SetDlgItemShort(m_dialog, kBookmarkScrollZoomField, bookmark.zoom);
    SetDlgItemShort(m_dialog, kBookmarkPageZoomField, bookmark.zoom);
    SetDlgItemTextA(m_dialog, kBookmarkDialogName, bookmark.name);
    ShowChecks(m_dialog, bookmark.kind == kBookmarkPageView ? kBookmarkPageView : kBookmarkScrollView,
               bookmark.zoomFlag, bookmark.optionFlags);
}

// Unlike ShowBookmark this fills both groups, so that either radio offers the current view's
// position straight away.
void BookmarkDialog::ShowView(const BookmarkViewPosition& view)
{
    const MeasurementUnit unit = GetMeasurementUnit();
    CheckRadioButton(m_dialog, kBookmarkScrollRadio, kBookmarkPageRadio,
                     view.viewMode == kBookmarkScrollView ? kBookmarkScrollRadio : kBookmarkPageRadio);
    SetDlgItemShort(m_dialog, kBookmarkScrollZoomField, view.zoom);
    SetDlgItemShort(m_dialog, kBookmarkPageZoomField, view.zoom);
    SetComboSel(m_dialog, kBookmarkStaffSetCombo, StaffSetComboItem(view.staffListId));
    SelectStaff(m_dialog, view.staff);
    SetDlgItemMeasureNumber(m_dialog, kBookmarkMeasureField, view.measure, 0);
    SetDlgItemShort(m_dialog, kBookmarkPageField, view.page);
    SetDlgItemMeasurementShort(m_dialog, kBookmarkHorizontalField, view.offsetX, unit);
    SetDlgItemMeasurementShort(m_dialog, kBookmarkVerticalField, view.offsetY, unit);
    const RememberedChecks& remembered = Remembered();
    const int16_t zoomFlag = remembered.firstTime ? int16_t(0) : remembered.zoomFlag;
    // Before the first Add the groups differ: the page group starts with both option bits on, the
    // scroll group with none. Afterwards both show the same remembered flags, whichever kind of
    // bookmark they came from.
    const int16_t pageFlags =
        remembered.firstTime ? int16_t(kBookmarkOptionBit0 | kBookmarkOptionBit1) : remembered.optionFlags;
    const int16_t scrollFlags = remembered.firstTime ? int16_t(0) : remembered.optionFlags;
    ShowChecks(m_dialog, kBookmarkPageView, zoomFlag, pageFlags);
    ShowChecks(m_dialog, kBookmarkScrollView, zoomFlag, scrollFlags);
}

// Takes the choice from the scroll radio, so the radios must be set before the call.
void BookmarkDialog::UpdateGroups(bool enable)
{
    const bool scroll = Checked(m_dialog, kBookmarkScrollRadio);
    // The groups are runs of eight consecutive item ids, 14 to 21 and 22 to 29, with frames 40 and
    // 41 apart. Renumbering the dialog's items breaks these loops.
    for (int item = kBookmarkScrollFirst; item <= kBookmarkScrollFirst + 7; ++item)
        ShowWindow(GetDlgItem(m_dialog, item), scroll ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(m_dialog, kBookmarkScrollFrame), scroll ? SW_SHOW : SW_HIDE);
    for (int item = kBookmarkPageFirst; item <= kBookmarkPageFirst + 7; ++item) {
        ShowWindow(GetDlgItem(m_dialog, item), scroll ? SW_HIDE : SW_SHOW);
        // The whole page group is disabled when hidden, whatever `enable` says.
        if (scroll)
            DisableDlgItem(m_dialog, item);
    }
    ShowWindow(GetDlgItem(m_dialog, kBookmarkPageFrame), scroll ? SW_HIDE : SW_SHOW);
    if (enable) {
        for (int item : {kBookmarkMeasureField, kBookmarkScrollZoomField})
            EnableDlgItemIf(m_dialog, item, scroll);
        // Covers the entry fields 23, 25, 27 and 29. The check boxes 24, 26 and 28, disabled
        // above, are enabled by the dialog procedure when the page radio is clicked.
        for (int item : {kBookmarkPageField, kBookmarkPageZoomField, kBookmarkHorizontalField, kBookmarkVerticalField})
            EnableDlgItemIf(m_dialog, item, !scroll);
    }
    // True once Replace has run. Until then the buttons' state is left to the dialog procedure.
    if (m_enableGroups) {
        EnableDlgItemIf(m_dialog, kBookmarkDialogSecondButton, m_selected > 0);
        EnableDlgItemIf(m_dialog, kBookmarkDialogThirdButton, m_selected > 0);
    }
}

// Builds the bookmark from the group of the checked radio alone; what the hidden group holds is
// ignored. Offsets are read in the current measurement unit, the one the show methods write them
// in.
Bookmark BookmarkDialog::ReadDialog() const
{
    Bookmark bookmark;
    GetDlgItemTextA(m_dialog, kBookmarkDialogName, bookmark.name, kBookmarkNameSize);
    // The name is limited to kBookmarkNameSize - 1 characters, with the last place kept for the
    // terminator.
    bookmark.name[kBookmarkNameSize - 1] = '\0';
    const MeasurementUnit unit = GetMeasurementUnit();
    if (Checked(m_dialog, kBookmarkScrollRadio)) {
        bookmark.kind = kBookmarkScrollView;
        bookmark.position1 = int16_t(GetDlgItemMeasureNumber(m_dialog, kBookmarkMeasureField));
        bookmark.zoom = GetDlgItemShort(m_dialog, kBookmarkScrollZoomField);
        bookmark.position3 = StaffSetOfComboItem(GetComboSel(m_dialog, kBookmarkStaffSetCombo));
        const int slot = GetComboSel(m_dialog, kBookmarkStaffCombo);
        // A combo without a choice gives staff 0, the value that stands for no staff.
        bookmark.position2 = slot > 0 ? GetInstFromSlot(kScoreIUList, slot) : int16_t(0);
        bookmark.zoomFlag = Bit(Checked(m_dialog, kBookmarkScrollZoomCheck), 1);
        bookmark.optionFlags = int16_t(Bit(Checked(m_dialog, kBookmarkScrollBit1Check), kBookmarkOptionBit1) |
                                       Bit(Checked(m_dialog, kBookmarkScrollBit0Check), kBookmarkOptionBit0));
    } else {
        bookmark.kind = kBookmarkPageView;
        bookmark.zoom = GetDlgItemShort(m_dialog, kBookmarkPageZoomField);
        bookmark.position3 = GetDlgItemMeasurementShort(m_dialog, kBookmarkVerticalField, unit);
        bookmark.position1 = GetDlgItemShort(m_dialog, kBookmarkPageField);
        bookmark.position2 = GetDlgItemMeasurementShort(m_dialog, kBookmarkHorizontalField, unit);
        bookmark.zoomFlag = Bit(Checked(m_dialog, kBookmarkPageZoomCheck), 1);
        bookmark.optionFlags = int16_t(Bit(Checked(m_dialog, kBookmarkPageBit0Check), kBookmarkOptionBit0) |
                                       Bit(Checked(m_dialog, kBookmarkPageBit1Check), kBookmarkOptionBit1));
    }
    return bookmark;
}

// Loads the entry over whatever the fields hold, so edits worth keeping must go through
// ChangeSelected first. When the position has no bookmark, selection and fields stay as they were.
void BookmarkDialog::SelectEntry(int32_t entry)
{
    int16_t number = 0;
    // Entries count from 0 and bookmark positions from 1: entry 0 asks for bookmark 1.
    if (!m_menu || !m_menu->GetBookmarkNumber(entry + 1, &number))
        return;
    Bookmark bookmark;
    bookmark.Load(uint16_t(number));
    LastLoadedBookmark() = bookmark;
    m_selected = entry + 1;
    // Setting the selection by message sends no LBN_SELCHANGE, so the dialog procedure is not
    // entered again from here.
    SendDlgItemMessageA(m_dialog, kBookmarkDialogList, LB_SETCURSEL, WPARAM(entry), 0);
    // Read before ShowBookmark changes the radio. The groups are switched just when the loaded
    // kind differs from the one shown.
    const bool wasScroll = Checked(m_dialog, kBookmarkScrollRadio);
    ShowBookmark(bookmark);
    if ((bookmark.kind == kBookmarkScrollView) != wasScroll)
        UpdateGroups(true);
}

void BookmarkDialog::ChangeSelected()
{
    int16_t number = 0;
    if (!m_menu || !m_menu->GetBookmarkNumber(m_selected, &number))
        return;
    const Bookmark shown = ReadDialog();
    const Bookmark& last = LastLoadedBookmark();
    // The comparison respects case, so changing "coda" to "Coda" also counts as a new name and
    // replaces the bookmark. Changing just the zoom from 100 to 150 leaves the name equal and
    // saves under the old number below.
    if (std::strncmp(shown.name, last.name, kBookmarkNameSize) != 0) {
        if (shown.name[0] != '\0')
            Replace();
        // An emptied name ends here, and the stored bookmark keeps its old name and values.
        return;
    }
    if (shown.name[0] != '\0' && !BookmarksEqual(shown, last)) {
        SaveBookmark(shown, uint16_t(number));
        // Makes the saved state the new reference, so the same edit is not saved a second time.
        LastLoadedBookmark() = shown;
    }
}

// A rename is a deletion followed by an addition, since the entry may belong at another place in
// the sorted lists. The edited fields are read before the deletion and shown again before Add,
// which reads the dialog anew.
void BookmarkDialog::Replace()
{
    const Bookmark shown = ReadDialog();
    // Keeps DeleteEntry from loading the neighbour over the edited fields. It is set back at the
    // end so that an ordinary deletion shows the neighbour again.
    m_refreshList = false;
    DeleteEntry(m_selected);
    m_enableGroups = true;
    // The fields still show the bookmark as edited.
    ShowBookmark(shown);
    Add();
    m_refreshList = true;
}

// Gives the place before the first entry that sorts after the name, ignoring case; equal names go
// behind those already there. With Alpha, Coda and Verse in the list, "coda" gets index 2. The
// result is right just while the list is sorted by the same comparison.
int32_t BookmarkDialog::SortedIndexFor(const char* name) const
{
    if (!m_menu)
        return 0;
    const STVLIST<BookmarkSortInfo>& entries = m_menu->GetBookmarks();
    int32_t index = 0;
    while (index < entries.GetCount() && strcasecmp(entries.GetItems()[index].name.GetText(), name) <= 0)
        ++index;
    return index;
}

int32_t BookmarkDialog::Add()
{
    Bookmark bookmark = ReadDialog();
    // The record comes first: when none is made, the method leaves before the list box, the menu
    // or the remembered checks have changed.
    const uint16_t number = CreateBookmark(bookmark);
    if (number == 0)
        return -1;
    // The fields and the new selection now agree, so a following ChangeSelected finds no edit.
    LastLoadedBookmark() = bookmark;
    RememberedChecks& remembered = Remembered();
    remembered.firstTime = false;
    remembered.zoomFlag = bookmark.zoomFlag;
    remembered.optionFlags = bookmark.optionFlags;
    // Worked out once, before the entry is in the list, and then used for the list box, the menu
    // and the document's list alike.
    const int32_t index = SortedIndexFor(bookmark.name);
    // LB_INSERTSTRING puts the text at exactly this index, whereas LB_ADDSTRING could choose a
    // place of its own in a sorting list box.
    SendDlgItemMessageA(m_dialog, kBookmarkDialogList, LB_INSERTSTRING, WPARAM(index), LPARAM(bookmark.name));
    SendDlgItemMessageA(m_dialog, kBookmarkDialogList, LB_SETCURSEL, WPARAM(index), 0);
    m_selected = index + 1;
    if (m_menu) {
        EnsureBookmarkSeparator(m_menu->GetMenu());
        InsertBookmarkMenuItem(m_menu->GetMenu(), index, bookmark.name);
        BookmarkSortInfo entry;
        entry.bookmarkId = int16_t(number);
        entry.name = bookmark.name;
        m_menu->InsertBookmarkEntry(index, entry);
    }
    return index;
}

// The position n counts from 1, while the menu and list box calls take n - 1. A position without a
// bookmark changes nothing.
void BookmarkDialog::DeleteEntry(int32_t n)
{
    int16_t number = 0;
    if (!m_menu || !m_menu->GetBookmarkNumber(n, &number))
        return;
    // The number was fetched above because the position no longer leads to this bookmark once its
    // entry is removed.
    DeleteBookmark(uint16_t(number));
    m_menu->RemoveBookmarkEntry(n);
    RemoveBookmarkMenuItem(m_menu->GetMenu(), n - 1);
    RemoveBookmarkSeparator(m_menu->GetMenu());
    SendDlgItemMessageA(m_dialog, kBookmarkDialogList, LB_DELETESTRING, WPARAM(n - 1), 0);
    const int32_t left = m_menu->GetBookmarks().GetCount();
    if (left == 0) {
        // With no entry left the selection is gone, but the fields keep their contents.
        m_selected = -1;
        return;
    }
    // The entry that moved up takes the place, or the new last one after a deletion at the end.
    // From five entries, n = 3 gives min(2, 3) = 2, and n = 5 gives min(4, 3) = 3.
    const int32_t neighbour = std::min(n - 1, left - 1);
    if (m_refreshList) {
        SelectEntry(neighbour);
    } else {
        // During a replacement just the selection moves; the fields and the last loaded bookmark
        // stay untouched until Add sets both selection and copy.
        m_selected = neighbour + 1;
        SendDlgItemMessageA(m_dialog, kBookmarkDialogList, LB_SETCURSEL, WPARAM(neighbour), 0);
    }
}
