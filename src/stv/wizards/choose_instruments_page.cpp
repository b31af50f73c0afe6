/*
 * Runs a wizard page that takes instruments from a catalogue, shown one group at a time, into a
 * score list box. Each score list item owns a heap TGroupPart through its item data, so items must
 * be added and removed through the page's own methods. OnKillActive copies the parts into
 * rememberedParts, from which the base page rebuilds the list on activation.
 * SetupWizardInstruments keeps the list box as it stands instead, and adds a combo of instrument
 * sets whose positions must match instrumentSetFiles.
 */
#include "stv/wizards/choose_instruments_page.h"

#include <algorithm>

#include "stv/vihost/known_plugin_ids.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

// "InstSetIndex" of the program's "Settings" section.
constexpr SettingID kSettingInstSetIndex = MakeSettingID(kSettingsSectionSettings, 340);

// The ensemble controls the page hides when the document has staves, in the
// order it hides them.
constexpr int kEnsembleControls[] = {57285, 57287, 57286, 57288, 57289, 57284};

int32_t ListCount(HWND list)
{
    const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
    return count == LB_ERR ? 0 : int32_t(count);
}

int32_t SelectedCount(HWND list)
{
    // A single-selection list box answers LB_ERR here and would count as nothing selected, so the
    // lists passed in need multiple selection.
    const LRESULT count = ::SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    return count == LB_ERR ? 0 : int32_t(count);
}

void SuspendDrawing(HWND list, bool suspended)
{
    ::SendMessageA(list, WM_SETREDRAW, suspended ? FALSE : TRUE, 0);
    // Changes made while drawing was off were not painted, so the whole list is repainted once.
    if (!suspended)
        ::InvalidateRect(list, nullptr, TRUE);
}

void FillList(HWND list, const STVLIST<zaLib::CharString>& texts)
{
    SuspendDrawing(list, true);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const zaLib::CharString& text : texts)
        ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(text.GetText()));
    SuspendDrawing(list, false);
}

}  // namespace

WizardChooseInstrumentsPage::WizardChooseInstrumentsPage(UINT templateId, const zaLib::IniStore& order,
                                                         const zaLib::IniStore& ensembles,
                                                         const zaLib::IniStore& instruments,
                                                         int32_t existingStaves, int /*flag*/)
    : SCWizardPage(templateId),
      existingStaffCount(existingStaves),
      orderFile(order),
      ensembleStore(ensembles),
      catalogue(instruments)
{
}

WizardChooseInstrumentsPage::~WizardChooseInstrumentsPage()
{
    FreeScoreListParts();
}

BOOL WizardChooseInstrumentsPage::OnInitDialog()
{
    SCWizardPage::OnInitDialog();
    if (existingStaffCount != 0) {
        // A document that has staves keeps them: no ensemble to start from.
        for (int control : kEnsembleControls)
            HideItem(control);
    } else {
        // Fetched only for a document without staves; in the other case the combo has just been
        // hidden.
        ensembleCombo = GetItem(kEnsembleCombo);
    }
    dialogReady = true;
    return TRUE;
}

void WizardChooseInstrumentsPage::OnCancel()
{
    ClearScoreList();
    SCWizardPage::OnCancel();
}

BOOL WizardChooseInstrumentsPage::OnSetActive()
{
    FillPage(true);
    return SCWizardPage::OnSetActive();
}

BOOL WizardChooseInstrumentsPage::OnKillActive()
{
    // GetScoreListItem returns copies, so the remembered parts stay valid after the list box and
    // its own parts are gone.
    rememberedParts.SetCount(0);
    const int32_t count = GetScoreListCount();
    for (int32_t i = 0; i < count; ++i)
        rememberedParts.Add(GetScoreListItem(i));
    return SCWizardPage::OnKillActive();
}

LRESULT WizardChooseInstrumentsPage::OnWizardNext()
{
    // Dividers do not count, so a list of dividers alone is refused too. The -1 is also what
    // SetupWizardInstruments::OnWizardNext tests for.
    if (CountScoreListInstruments() == 0) {
        StvMessageBox(m_hWnd, MB_ICONINFORMATION, kNoInstrumentsMessage);
        return -1;
    }
    return SCWizardPage::OnWizardNext();
}

BOOL WizardChooseInstrumentsPage::OnWizardFinish()
{
    // Finishing gathers the parts in the same way as leaving the page, so rememberedParts is
    // current before the base class finishes.
    OnKillActive();
    return SCWizardPage::OnWizardFinish();
}

void WizardChooseInstrumentsPage::UpdateButtons()
{
    const std::vector<int> selected = SelectedPositions(scoreList);
    const int32_t count = GetScoreListCount();
    EnableItem(kInstrumentRemove, !selected.empty());
    // Positions come sorted, so back() is the lowest item on screen. With four items and a divider
    // selected at 2, moving down would put it at 3, the bottom, so the button goes off.
    bool down = !selected.empty() && selected.back() != count - 1;
    // A divider never becomes the bottom item.
    if (down && selected.back() == count - 2 && GetScoreListItem(selected.back()).divider)
        down = false;
    EnableItem(kInstrumentMoveDown, down);
    EnableItem(kInstrumentMoveUp, !selected.empty() && selected.front() != 0);
}

int32_t WizardChooseInstrumentsPage::InsertScoreListItem(int32_t position, const TGroupPart& part,
                                                         const zaLib::IniStore& names)
{
    if (!scoreList)
        return -1;
    zaLib::CharString text;
    if (part.divider) {
        char divider[128] = "";
        LoadResString(kDividerText, divider, int(sizeof divider));
        text = divider;
    } else {
        zaLib::CharString name;
        const bool verbatim = GetInstrumentDisplayName(names, part.instrumentId, name);
        text = ShownCatalogueText(name, verbatim);
    }
    // A negative position appends, so the index the list box answers, not the one asked for, gets
    // the part.
    const LRESULT at = position < 0 ? ::SendMessageA(scoreList, LB_ADDSTRING, 0, LPARAM(text.GetText()))
                                     : ::SendMessageA(scoreList, LB_INSERTSTRING, WPARAM(position),
                                                      LPARAM(text.GetText()));
    // LB_ERR and LB_ERRSPACE are both negative; leaving here, before the part is allocated, means
    // a failed insert leaks nothing.
    if (at < 0)
        return -1;
    ::SendMessageA(scoreList, LB_SETITEMDATA, WPARAM(at), LPARAM(new TGroupPart(part)));
    return int32_t(at);
}

TGroupPart WizardChooseInstrumentsPage::GetScoreListItem(int32_t index) const
{
    const TGroupPart* part = FindScoreListPart(index);
    return part ? *part : TGroupPart();
}

// The part still belongs to the list item and dies with it. Code that deletes the item first must
// take a copy through GetScoreListItem, as MoveSelectedItems does.
const TGroupPart* WizardChooseInstrumentsPage::FindScoreListPart(int32_t index) const
{
    const LRESULT data = scoreList ? ::SendMessageA(scoreList, LB_GETITEMDATA, WPARAM(index), 0) : LB_ERR;
    if (data == LB_ERR || data == 0)
        return nullptr;
    return reinterpret_cast<const TGroupPart*>(data);
}

void WizardChooseInstrumentsPage::DeleteScoreListItem(int32_t index)
{
    if (!scoreList)
        return;
    const LRESULT data = ::SendMessageA(scoreList, LB_GETITEMDATA, WPARAM(index), 0);
    // LB_ERR means there is no such item and must not be deleted as a pointer. The part goes
    // before the string, because afterwards the index names the next item.
    if (data == LB_ERR)
        return;
    delete reinterpret_cast<TGroupPart*>(data);
    ::SendMessageA(scoreList, LB_DELETESTRING, WPARAM(index), 0);
}

void WizardChooseInstrumentsPage::FreeScoreListParts()
{
    // The destructor can run after the window is gone; WM_DESTROY has freed the parts by then and
    // there is no list left to ask.
    if (!scoreList || !::IsWindow(scoreList))
        return;
    const int32_t count = ListCount(scoreList);
    for (int32_t i = 0; i < count; ++i) {
        // Each item's data is set to 0 once its part is freed, so a second run over the same
        // items, or a later DeleteScoreListItem, frees nothing twice.
        const LRESULT data = ::SendMessageA(scoreList, LB_GETITEMDATA, WPARAM(i), 0);
        if (data != LB_ERR && data != 0)
            delete reinterpret_cast<TGroupPart*>(data);
        ::SendMessageA(scoreList, LB_SETITEMDATA, WPARAM(i), 0);
    }
}

void WizardChooseInstrumentsPage::ClearScoreList()
{
    // Must come before the reset, which drops the item data and with it the only pointers to the
    // parts.
    FreeScoreListParts();
    if (scoreList)
        ::SendMessageA(scoreList, LB_RESETCONTENT, 0, 0);
}

int32_t WizardChooseInstrumentsPage::GetScoreListCount() const
{
    return scoreList ? ListCount(scoreList) : 0;
}

int32_t WizardChooseInstrumentsPage::CountScoreListInstruments() const
{
    int32_t instruments = 0;
    const int32_t count = GetScoreListCount();
    for (int32_t i = 0; i < count; ++i) {
        if (!GetScoreListItem(i).divider)
            ++instruments;
    }
    return instruments;
}

int32_t WizardChooseInstrumentsPage::InsertGroupPart(const TGroupPart& part, bool byOrder, int32_t position)
{
    if (byOrder) {
        // The place depends on the parts already in the list, so it is worked out afresh for each
        // part, and any position passed in is ignored.
        const ScoreOrderPlaces order(GetScoreOrder(orderFile));
        position = FindScoreOrderPosition(order, GetScoreListCount(),
                                          [this](int32_t i) { return FindScoreListPart(i); }, part);
    }
    InsertScoreListItem(position, part, catalogue);
    // This is the position asked for, not the one the list box gave: a negative value means the
    // part was appended, and AddSelectedInstruments turns it into the last index.
    return position;
}

void WizardChooseInstrumentsPage::FillPage(bool refill)
{
    // The score list is fetched here, on activation; the methods that use it test for null because
    // they can be called earlier.
    scoreList = GetItem(kInstrumentScoreList);
    if (refill) {
        ClearScoreList();
        // Appending in the remembered order restores the list as it was, dividers included,
        // without sorting by score order again.
        for (const TGroupPart& part : rememberedParts)
            InsertScoreListItem(-1, part, catalogue);
    }
    orderingMode = 2;
    HWND groups = GetItem(kInstrumentGroupList);
    FillList(groups, GetGroupListNames(catalogue));
    ::SendMessageA(groups, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the instrument list has to be filled by a direct
    // call.
    SelectGroup();
    UpdateButtons();
}

void WizardChooseInstrumentsPage::SelectGroup()
{
    const LRESULT position = ::SendMessageA(GetItem(kInstrumentGroupList), LB_GETCURSEL, 0, 0);
    // The position in the group list is not the section number in the catalogue. With nothing
    // selected LB_ERR is passed on, and a negative section empties the instrument list.
    selectedGroup = FindGroupSection(catalogue, int32_t(position));
    HWND instruments = GetItem(kInstrumentList);
    if (selectedGroup < 0)
        FillList(instruments, STVLIST<zaLib::CharString>());
    else
        FillList(instruments, GetGroupInstrumentNames(catalogue, selectedGroup));
    // Refilling leaves nothing selected, so Add goes off until an instrument is picked.
    EnableAddForSelection();
}

void WizardChooseInstrumentsPage::EnableAddForSelection()
{
    EnableItem(kInstrumentAdd, SelectedCount(GetItem(kInstrumentList)) > 0);
}

std::vector<int> WizardChooseInstrumentsPage::SelectedPositions(HWND list)
{
    // The buffer sets the limit: a selection larger than kMostSelectedItems is cut to that many.
    std::vector<int> positions(static_cast<size_t>(kMostSelectedItems));
    const LRESULT found =
        list ? ::SendMessageA(list, LB_GETSELITEMS, WPARAM(kMostSelectedItems), LPARAM(positions.data())) : 0;
    // A null list or LB_ERR ends as an empty result, so callers must test for empty before using
    // front() or back().
    positions.resize(found > 0 ? size_t(found) : 0);
    // Callers rely on ascending order: front() is the topmost item, and removal walks backwards
    // from the highest.
    std::sort(positions.begin(), positions.end());
    return positions;
}

void WizardChooseInstrumentsPage::AddSelectedInstruments()
{
    // These positions count within the group shown, so they only make sense together with
    // selectedGroup.
    const std::vector<int> chosen = SelectedPositions(GetItem(kInstrumentList));
    if (!scoreList)
        return;
    ::SendMessageA(scoreList, LB_SETSEL, FALSE, -1);
    SuspendDrawing(scoreList, true);
    // Follows the first chosen instrument as later ones land around it. If it lands at 5 and the
    // next at 3, it is pushed to 6; a third landing at 8 leaves it at 6.
    int32_t firstInserted = -1;
    for (int position : chosen) {
        const TGroupPart part = BuildGroupPart(catalogue, selectedGroup, position);
        int32_t at = InsertGroupPart(part, true, -1);
        if (at < 0)
            at = GetScoreListCount() - 1;
        // Later parts may land above the first one and push it down.
        if (firstInserted < 0)
            firstInserted = at;
        else if (at <= firstInserted)
            ++firstInserted;
        ::SendMessageA(scoreList, LB_SETSEL, TRUE, LPARAM(at));
    }
    // Scrolls to the first instrument added, which need not be the topmost of the new ones.
    if (firstInserted >= 0)
        ::SendMessageA(scoreList, LB_SETTOPINDEX, WPARAM(firstInserted), 0);
    SuspendDrawing(scoreList, false);
    UpdateButtons();
}

void WizardChooseInstrumentsPage::RemoveSelectedItems()
{
    const std::vector<int> chosen = SelectedPositions(scoreList);
    if (chosen.empty())
        return;
    // From the bottom up, so the positions still to come stay true. With 1 and 3 chosen, deleting
    // 1 first would make 3 name the item that was at 4.
    for (auto at = chosen.rbegin(); at != chosen.rend(); ++at)
        DeleteScoreListItem(*at);
    // Dividers after the last instrument separate nothing.
    for (int32_t last = GetScoreListCount() - 1; last >= 0 && GetScoreListItem(last).divider; --last)
        DeleteScoreListItem(last);
    // After a single removal the item that moved into the gap is selected, so Remove can be
    // pressed repeatedly. Removing index 4 of five items leaves four, and min(4, 3) selects the
    // new last one.
    if (chosen.size() == 1) {
        const int32_t count = GetScoreListCount();
        if (count > 0)
            ::SendMessageA(scoreList, LB_SETSEL, TRUE, LPARAM(std::min(chosen.front(), count - 1)));
    }
    UpdateButtons();
}

void WizardChooseInstrumentsPage::MoveSelectedItems(int step)
{
    const std::vector<int> chosen = SelectedPositions(scoreList);
    if (chosen.empty())
        return;
    // The selection moves as a whole or not at all: with 0 and 2 selected, moving up leaves both
    // in place.
    if (step < 0 && chosen.front() == 0)
        return;
    if (step > 0 && chosen.back() == GetScoreListCount() - 1)
        return;
    std::vector<int> order(chosen);
    // Moving down starts with the lowest item on screen. For 1 and 2, item 2 goes to 3 and then 1
    // to 2; in the other order item 1 would land on 2 and be moved a second time.
    if (step > 0)
        std::reverse(order.begin(), order.end());
    for (int at : order) {
        // A copy is needed, because deleting the item frees its part before the insert uses it.
        const TGroupPart part = GetScoreListItem(at);
        DeleteScoreListItem(at);
        InsertScoreListItem(at + step, part, catalogue);
    }
    // Deleted and reinserted items lose their selection, so it is set again at the new positions
    // once the moves are done.
    for (int at : chosen)
        ::SendMessageA(scoreList, LB_SETSEL, TRUE, LPARAM(at + step));
    ::SendMessageA(scoreList, LB_SETCARETINDEX, WPARAM(chosen.front() + step), 0);
    UpdateButtons();
}

LRESULT WizardChooseInstrumentsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A parent gets WM_DESTROY before its child windows are destroyed, so the list box can still
    // hand over its item data. The message then goes on to the base class.
    if (message == WM_DESTROY)
        FreeScoreListParts();
    if (message != WM_COMMAND)
        return SCWizardPage::WindowProc(message, wParam, lParam);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A quick second press can arrive as BN_DOUBLECLICKED; the move buttons count it as another
    // step, while Add and Remove act on BN_CLICKED alone.
    const bool clicked = code == BN_CLICKED || code == BN_DOUBLECLICKED;
    switch (id) {
    case kInstrumentGroupList:
        if (code == LBN_SELCHANGE)
            SelectGroup();
        return 0;
    case kInstrumentList:
        if (code == LBN_SELCHANGE)
            EnableAddForSelection();
        else if (code == LBN_DBLCLK)
            AddSelectedInstruments();
        return 0;
    case kInstrumentScoreList:
        if (code == LBN_SELCHANGE)
            UpdateButtons();
        else if (code == LBN_DBLCLK)
            RemoveSelectedItems();
        return 0;
    case kInstrumentAdd:
        if (code == BN_CLICKED)
            AddSelectedInstruments();
        return 0;
    case kInstrumentRemove:
        if (code == BN_CLICKED)
            RemoveSelectedItems();
        return 0;
    case kInstrumentMoveUp:
        if (clicked)
            MoveSelectedItems(-1);
        return 0;
    case kInstrumentMoveDown:
        if (clicked)
            MoveSelectedItems(+1);
        return 0;
    case kInstrumentSpareButton:
        return 0;
    default:
        // Commands from the ensemble controls end here and do not reach the base class.
        if (id >= kEnsembleFirstControl && id <= kEnsembleLastControl)
            return 0;
        break;
    }
    return SCWizardPage::WindowProc(message, wParam, lParam);
}

SetupWizardInstruments::SetupWizardInstruments(const zaLib::IniStore& order, const zaLib::IniStore& ensembles,
                                               const zaLib::IniStore& instruments, int32_t existingStaves)
    : WizardChooseInstrumentsPage(kSetupInstrumentsTemplate, order, ensembles, instruments, existingStaves, 1)
{
}

SetupWizardInstruments::~SetupWizardInstruments() = default;

BOOL SetupWizardInstruments::OnInitDialog()
{
    spareFlag = 0;
    // 1 leaves the top of the combo open for one leading set; AddInstrumentSetFile changes it to 2
    // once that place is taken.
    setPlacement = 1;
    const BOOL result = WizardChooseInstrumentsPage::OnInitDialog();
    // Until this is fetched AddInstrumentSetFile has no combo to fill and answers false, so sets
    // are added after the dialog has started.
    instrumentSetCombo = GetItem(kInstrumentSetCombo);
    return result;
}

BOOL SetupWizardInstruments::OnSetActive()
{
    SetItemCheck(kInstrumentSetCheck, setCheckState != 0);
    // Without a refill the list box keeps its items and their parts. The direct base class's
    // OnSetActive is passed over below because it would rebuild the list from rememberedParts.
    FillPage(false);
    return SCWizardPage::OnSetActive();
}

LRESULT SetupWizardInstruments::OnWizardNext()
{
    const LRESULT answer = WizardChooseInstrumentsPage::OnWizardNext();
    // A refused step, with no instrument in the list, leaves the stored set index unchanged.
    if (answer != -1) {
        warningFlag = 0;
        SetSettingInt(kSettingInstSetIndex, instrumentSetIndex);
    }
    return answer;
}

BOOL SetupWizardInstruments::OnWizardFinish()
{
    warningFlag = 0;
    return WizardChooseInstrumentsPage::OnWizardFinish();
}

void SetupWizardInstruments::UpdateButtons()
{
    // Any selected item will do, a divider too; the remove and move buttons are left to the base
    // page.
    EnableItem(kInstrumentPropertiesButton, SelectedCount(scoreList) > 0);
    WizardChooseInstrumentsPage::UpdateButtons();
}

bool SetupWizardInstruments::AddInstrumentSetFile(const zaLib::IniStore& setFile)
{
    const InstrumentSetInfo set = ReadInstrumentSet(setFile);
    if (!set.listed || !instrumentSetCombo)
        return false;
    const zaLib::CharString path = setFile.GetPath();
    // One set can go to the top, and only when both its plug-in and its library number match. If
    // sets A and B are already there, leading set L gives L, A, B in the combo and in the file
    // list alike.
    const bool leading = setPlacement == 1 && set.pluginCode == FirstKnownPluginId() &&
                         set.libraryNumber == kLeadingInstrumentSetLibrary;
    if (leading) {
        if (::SendMessageA(instrumentSetCombo, CB_INSERTSTRING, 0, LPARAM(set.name.GetText())) < 0)
            return false;
        instrumentSetFiles.InsertAt(0, 1, &path);
        setPlacement = 2;
        return true;
    }
    // The path is added only after the combo took the name, so a failure leaves both lists in
    // step. The combo must be unsorted, since sorting would place the name elsewhere than at the
    // end.
    if (::SendMessageA(instrumentSetCombo, CB_ADDSTRING, 0, LPARAM(set.name.GetText())) < 0)
        return false;
    instrumentSetFiles.Add(path);
    return true;
}

bool SetupWizardInstruments::GetInstrumentSetFile(int32_t position, zaLib::zaFile& out) const
{
    zaLib::CharString path;
    // When there is no path at the position, out is left untouched.
    if (!instrumentSetFiles.GetAt(position, &path))
        return false;
    out = zaLib::zaFile(path);
    return true;
}

LRESULT SetupWizardInstruments::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        // Commands from these three controls stop here. Everything else goes to the base page,
        // including WM_DESTROY, on which it frees the parts.
        if (id == kInstrumentSetCheck || id == kInstrumentSetButton || id == kInstrumentPropertiesButton)
            return 0;
    }
    return WizardChooseInstrumentsPage::WindowProc(message, wParam, lParam);
}
