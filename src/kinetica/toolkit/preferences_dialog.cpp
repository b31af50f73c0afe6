/*
 * Runs the modal preferences dialog, in which a list of preference sets is edited through one
 * working copy, g_working. Opening reads the set file, loads the document's own set if there is
 * one, embeds the pages' controls and fills them; HandleEvent then sends each notification to its
 * action. An action typically reads the controls into g_working, returns that copy to the current
 * slot of the list, changes the list, takes the new current set and shows everything again. Until
 * the copy is returned, the slot in the list is out of date. SaveAndClose writes the file and
 * updates the document; Cancel rereads the file instead.
 */
#include "kinetica/toolkit/preferences_dialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/kn_file.h"
#include "kinetica/toolkit/about_box.h"
#include "kinetica/toolkit/control_tables.h"
#include "kinetica/toolkit/technique_page.h"
#include "win32/commctrl.h"

namespace kinetica {

namespace {

constexpr UINT kWatchMs = 400;
constexpr int32_t kNoneItem = 18;
constexpr int32_t kUntitledSetItem = 19;
constexpr int32_t kTitleItem = 22;
constexpr int32_t kCopySuffixItem = 25;
constexpr int32_t kDetachQuestionItem = 26;
constexpr int32_t kSwitchQuestionItem = 27;
constexpr int32_t kQuestionCancelString = 308;
constexpr int32_t kAttachedSuffixString = 309;
constexpr int32_t kFileNameLength = 25;
constexpr const char* kOtherHelpTopic = "9954";

// Answers of the question, and the buttons of the message dialog.
constexpr int32_t kAnswerCancel = 0;
// The answers differ from the button ids below: button 3 gives answer 1 and button 1 gives answer
// 0, so the two sets must not be interchanged.
constexpr int32_t kAnswerYes = 1;
constexpr int32_t kAnswerNo = 2;
constexpr int32_t kYesButton = 3;
constexpr int32_t kNoButton = 2;
constexpr int32_t kThirdButton = 1;

// The row index is the page number that g_page and the page list use. The first two ids of a row
// bound a run of sibling windows that ForEachControlBetween shows or hides as one page, so a
// control placed outside the run would not follow its page.
constexpr PreferencePage kPages[kPageCount] = {
    {1261, 1260, 126, "9955"}, {1166, 1184, 127, "9956"}, {1186, 1192, 128, "9957"}, {1163, 1162, 129, "9958"},
    {1210, 1220, 130, "9959"}, {1155, 1169, 131, "9960"}, {1270, 1278, 132, "9961"},
};
// The order the pages' controls are copied into the dialog.
constexpr int32_t kEmbedOrder[] = {127, 128, 129, 130, 131, 132, 126};

// Ties a combo to a settings field through a member pointer, so that one loop can show the fields
// and another can store them. The field holds the item number counted from 1, exactly as the combo
// reports it.
struct ComboField {
    int32_t id;
    int16_t PrefSettings::*field;
    int32_t stringId;
};

constexpr ComboField kCombos[] = {
    {kHairpinTypeCombo, &PrefSettings::hairpinType, 253},
    {kHairpinCurveCombo, &PrefSettings::hairpinCurve, 254},
    {kDynamicApproachCombo, &PrefSettings::sustainDynamicApproach, 302},
    {kContinuousDataCombo, &PrefSettings::continuousDataMode, 252},
    {kVelocityCombo, &PrefSettings::velocityMode, 252},
    {kStartStopCombo, &PrefSettings::startStopMode, 252},
    {kTempoCombo, &PrefSettings::tempoMode, 252},
    {kGlissandoTypeCombo, &PrefSettings::glissandoType, 255},
    {kGlissandoCurveCombo, &PrefSettings::glissandoCurve, 254},
};
// The pitch bend combo is kept out of kCombos because its field counts from 0: item 3 is stored as
// 2 and shown again as 2 + 1.
constexpr int32_t kPitchBendString = 256;

// Ties a check box to one bit of optionBits. The second member is a bit position, not a mask: 3
// stands for 1 << 3, which is 8.
struct OptionBox {
    int32_t id;
    int32_t bit;
};

// The rows cover bits 2 to 14 once each. A box added here needs a bit that no other row uses and
// that kNoOptionBits does not clear.
constexpr OptionBox kBoxes[] = {
    {1108, 3}, {kOptimizeAttacksBox, 2}, {1162, 12}, {1218, 4}, {1220, 5}, {1167, 13}, {1169, 10},
    {1271, 6}, {1272, 7},  {1274, 8},  {kKontaktSlotsBox, 9},  {1277, 11}, {1278, 14},
};
// Bits that carry no option.
constexpr int16_t kNoOptionBits = int16_t(0x8003);

// The label is the text control beside the slider that ShowSliderText keeps in step with its
// position.
struct SliderField {
    int32_t id;
    int16_t PrefSettings::*field;
    int32_t label;
};

constexpr SliderField kSliders[] = {
    {kHairpinPairSlider, &PrefSettings::hairpinPairEmphasis, 1091},
    {kAutoExpressionSlider, &PrefSettings::autoExpressionEmphasis, 1093},
    {kBaseVolumeSlider, &PrefSettings::baseInstrumentVolume, 1095},
};

// The technique page's tree with the placeholder its header stands for.
const ControlSpec kTreeTable[] = {
    {kTechniqueTreeHeader, 0, kKindHeader, 0, 0, 0},
    {kTechniqueTree, 0, kKindTreeView, 0, 0, 0},
    {},
};

// A non-null window in here means that the dialog is open; the guards below against a second
// opening and against late calls rest on it.
PluginDialog g_dialog;
// Stands in for the list's current slot while the dialog is open. Code that moves currentIndex has
// to return this copy first if its edits are to be kept, and take the new current set afterwards.
PrefSet g_working;
UINT_PTR g_watchTimer = 0;
// Outlives the window, so the next opening starts on the page that was shown last.
int32_t g_page = 1;
// The active document carried a set when the dialog opened.
bool g_documentHadSet = false;
// The list's current index as the file had it, before the document's set
// was appended.
int16_t g_fileCurrent = 0;
// While the values are put into the controls their notifications are not
// edits.
bool g_showing = false;

KnString Item(int32_t item)
{
    return LoadStringPart(kProgressListString, item, g_dialog.module);
}

KnString WholeString(int32_t id)
{
    return LoadStringPart(id, 0, g_dialog.module);
}

bool Attached(const PrefSet& set)
{
    return (set.settings.setState & kSetAttached) != 0;
}

bool Locked(const PrefSet& set)
{
    return (set.settings.setState & kSetLocked) != 0;
}

// An indeterminate box counts as not checked.
bool Checked(int32_t id)
{
    return IsItemChecked(g_dialog.window, id) == BST_CHECKED;
}

void SetChecked(int32_t id, bool on)
{
    SetDialogItemValue(g_dialog, id, on ? 1.0f : 0.0f);
}

// The number an edit holds; 0 for none.
double EditNumber(int32_t id)
{
    const KnString text = GetDialogItemText(g_dialog, id, false);
    return std::strtod(text.CStr(), nullptr);
}

// Without decimals the value is rounded to a whole number; with them it gets two places, which
// matches the fields that are stored in hundredths.
void SetEditNumber(int32_t id, double value, bool decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, decimals ? "%.2f" : "%.0f", value);
    SetDialogItemText(g_dialog, id, text);
}

// Drops the sign, caps, then rounds: with a limit of 750, -12.6 becomes 13 and 800 becomes 750.
// The limit must fit in 16 bits.
uint16_t RoundedWithin(double value, double most)
{
    value = std::fabs(value);
    if (value > most)
        value = most;
    return uint16_t(std::lround(value));
}

// The dialog's children from one control to another, in creation order.
template <typename Visit>
void ForEachControlBetween(int32_t first, int32_t last, Visit visit)
{
    // If the first control is missing nothing is visited; if the last one is missing the walk runs
    // on to the end of the siblings.
    HWND window = GetDialogItem(g_dialog, first);
    HWND end = GetDialogItem(g_dialog, last);
    while (window) {
        visit(window);
        if (window == end)
            break;
        // The next sibling is looked up after the visit, so the visitor must not destroy or
        // reorder the window it is given.
        window = GetWindow(window, GW_HWNDNEXT);
    }
}

// The skipped set leaves an empty entry instead of being left out, so positions in the result
// still equal set indices. Pass -1 to skip none.
KnStringList SetNames(int32_t skipIndex)
{
    KnStringList names;
    PrefSetList& list = PrefSets();
    for (int32_t i = 0; i < list.Count(); ++i) {
        char name[kPrefNameSize];
        list.NameOf(i, name);
        names.Add(KnString(i == skipIndex ? "" : name));
    }
    return names;
}

// Rebuilds all entries, since a rename, a changed attachment or a changed list can alter any of
// them, and then selects the current set again.
void FillSetCombo()
{
    PrefSetList& list = PrefSets();
    ClearCombo(kCurrentSetCombo, g_dialog.window);
    const KnString suffix = WholeString(kAttachedSuffixString);
    for (int32_t i = 0; i < list.Count(); ++i) {
        // The current slot may be out of date, so its name and attached mark come from the working
        // copy.
        const PrefSet& set = i == list.currentIndex ? g_working : list.sets[size_t(i)];
        KnString entry(set.name);
        if (Attached(set))
            entry.Append(suffix);
        AddComboText(kCurrentSetCombo, g_dialog.window, entry);
    }
    // The combo counts from 1 and the list from 0: set 0 is selected as item 1.
    SetDialogItemValue(g_dialog, kCurrentSetCombo, float(list.currentIndex + 1));
}

void RefreshTitle()
{
    KnString title = Item(kTitleItem);
    title.Append(": \"");
    title.Append(g_working.name);
    title.Append("\"");
    if (Attached(g_working))
        title.Append(WholeString(kAttachedSuffixString));
    SetDialogTitle(g_dialog, title);
}

// Shows what follows the last slash of the document's path, cut to its first 25 characters; a path
// without a slash is used whole.
void ShowFileName()
{
    KnString path = DocumentPathName();
    const char* text = path.CStr();
    const char* slash = std::strrchr(text, '/');
    KnString name(slash ? slash + 1 : text);
    if (name.Length() > kFileNameLength)
        name = name.Left(kFileNameLength);
    SetItemTextPlain(kAttachedFileName, name, g_dialog.window);
}

void ShowSliderText(const SliderField& slider)
{
    const int32_t value = GetItemSliderPosition(slider.id, g_dialog.window);
    if (value == 0)
        SetItemTextPlain(slider.label, Item(kNoneItem), g_dialog.window);
    else
        SetItemNumberText(slider.label, float(value), g_dialog.window);
}

// The set list takes the working set back into the current slot.
void ReturnWorkingSet()
{
    PrefSets().CopyIntoCurrent(g_working);
}

// Copies the set by value, so later edits do not touch the list. If there is no current set the
// working copy stays as it was.
void TakeCurrentAsWorking()
{
    if (PrefSet* current = PrefSets().Current())
        g_working = *current;
}

// Called once the working set or the list has been replaced. The enabling comes last because it
// reads the combos and boxes that the earlier steps fill.
void ShowAll()
{
    FillSetCombo();
    ShowPreferenceValues();
    ShowTechniqueTree(g_dialog, g_working);
    RefreshPreferenceEnabling();
}

// The user data is a pair owned by Ask: the first number picks the question's text, the second
// receives the answer. The pair lives on the caller's stack and is valid only while the dialog
// runs.
INT_PTR QuestionProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM, LONG_PTR userData)
{
    auto* ask = reinterpret_cast<std::pair<int32_t, int32_t>*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgCntlVal(dialog, kMessageText, StringItem(kProgressListString, ask->first).CStr(), 0);
        ShowWindow(GetDlgItem(dialog, kYesButton), SW_SHOW);
        ShowWindow(GetDlgItem(dialog, kThirdButton), SW_SHOW);
        SetWindowTextA(GetDlgItem(dialog, kThirdButton), StringItem(kQuestionCancelString, 1).CStr());
        ShowWindow(GetDlgItem(dialog, kMessageDontShow), SW_HIDE);
        SetFocus(GetDlgItem(dialog, kYesButton));
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case kYesButton: ask->second = kAnswerYes; break;
    case kNoButton: ask->second = kAnswerNo; break;
    case kThirdButton: ask->second = kAnswerCancel; break;
    default: return 0;
    }
    EndDialog(dialog);
    return 1;
}

// Yes, No or Cancel to one of the questions of string 200.
int32_t Ask(int32_t item)
{
    // The answer starts as Cancel, so a dialog that ends without one of the three buttons changes
    // nothing.
    std::pair<int32_t, int32_t> ask{item, kAnswerCancel};
    Dialog(kMessageDialog, QuestionProcedure, g_dialog.window, 1, reinterpret_cast<LONG_PTR>(&ask));
    return ask.second;
}

// What happens depends on whether the document brought its own set. If it did not, the attached
// mark simply moves along with the selection. If it did and that set is still attached, the user
// decides whether it stays in the list (Yes), is removed from it (No), or the switch is called
// off.
void SwitchToSet(int32_t k)
{
    PrefSetList& list = PrefSets();
    if (k < 0 || k >= list.Count() || k == list.currentIndex)
        return;
    // Has to run while currentIndex still points at the working set, because StoreName leaves out
    // the current slot when it looks for names already taken.
    StorePreferenceValues();
    if (!g_documentHadSet) {
        const bool attached = Attached(g_working);
        // The mark is taken off before the old set goes back to its slot; otherwise both the old
        // and the new set would carry it.
        g_working.settings.setState &= int16_t(~kSetAttached);
        ReturnWorkingSet();
        list.currentIndex = int16_t(k);
        TakeCurrentAsWorking();
        if (attached)
            g_working.settings.setState |= kSetAttached;
        else
            g_working.settings.setState &= int16_t(~kSetAttached);
    } else if (Attached(g_working)) {
        const int32_t answer = Ask(kSwitchQuestionItem);
        if (answer == kAnswerCancel) {
            // The user's pick has already moved the combo's selection; refilling it puts the
            // selection back on the current set.
            FillSetCombo();
            return;
        }
        const int32_t attachedIndex = list.currentIndex;
        if (answer == kAnswerYes) {
            g_working.settings.setState &= int16_t(~kSetAttached);
            ReturnWorkingSet();
        } else {
            // Erasing shifts the later sets down by one. With the attached set at 1 and set 2
            // chosen, the target becomes 1; a choice of 0 stays 0.
            list.sets.erase(list.sets.begin() + attachedIndex);
            if (k > attachedIndex)
                --k;
        }
        list.currentIndex = int16_t(k);
        TakeCurrentAsWorking();
        g_working.settings.setState |= kSetAttached;
        // The document's own set is kept as a set of the file or gone; the
        // set now attached is one of the file's and stays in it.
        g_documentHadSet = false;
    } else {
        ReturnWorkingSet();
        g_documentHadSet = false;
    }
    ShowAll();
}

void ToggleAttach()
{
    const bool ticked = Checked(kAttachBox);
    // Saved before the store below, which takes the bit from the box. Without it an unticked box
    // would already have cleared the mark, and the test for detaching would never see an attached
    // set.
    const int16_t attachedBit = int16_t(g_working.settings.setState & kSetAttached);
    StorePreferenceValues();
    // The box's new state is the choice below, not yet the set's.
    g_working.settings.setState = int16_t((g_working.settings.setState & ~kSetAttached) | attachedBit);
    PrefSetList& list = PrefSets();
    if (g_documentHadSet && !Attached(g_working)) {
        SetChecked(kAttachBox, false);
        return;
    }
    // Detaching asks first. Cancel ticks the box again and leaves the set attached, though the
    // other values read from the controls stay in the working copy.
    if (Attached(g_working) && !ticked) {
        const int32_t answer = Ask(kDetachQuestionItem);
        if (answer == kAnswerCancel) {
            SetChecked(kAttachBox, true);
            return;
        }
        g_working.settings.setState &= int16_t(~kSetAttached);
        // Kept, the document's set becomes one of the file's.
        g_documentHadSet = g_documentHadSet && answer == kAnswerNo;
        // No takes the set out of the list, but not when it is the last one, so the list never
        // becomes empty here.
        if (answer == kAnswerNo && list.Count() >= 2) {
            list.sets.erase(list.sets.begin() + list.currentIndex);
            // Erasing the last slot leaves the index one past the end: with three sets and index
            // 2, only 0 and 1 remain. It must be valid again before the current set is taken.
            list.ClampCurrent();
            if (g_documentHadSet)
                list.currentIndex = g_fileCurrent < list.Count() ? g_fileCurrent : int16_t(0);
            TakeCurrentAsWorking();
            g_documentHadSet = false;
            ShowAll();
            return;
        }
    } else if (ticked) {
        g_working.settings.setState |= kSetAttached;
    } else {
        g_working.settings.setState &= int16_t(~kSetAttached);
    }
    ReturnWorkingSet();
    FillSetCombo();
    RefreshPreferenceEnabling();
}

void DuplicateWorkingSet()
{
    StorePreferenceValues();
    // The slot has to hold the latest edits before the copy may become current, since g_working is
    // then overwritten.
    ReturnWorkingSet();
    PrefSetList& list = PrefSets();
    const int32_t index = list.currentIndex;
    PrefSet copy = g_working;
    // The copy never starts out attached, so duplicating cannot leave two sets with the mark.
    copy.settings.setState &= int16_t(~kSetAttached);
    KnString name(copy.name);
    SetNames(-1).MakeUniqueName(name, Item(kCopySuffixItem).CStr(), -1);
    SetPrefSetName(copy, name.CStr());
    list.sets.insert(list.sets.begin() + index + 1, copy);
    // An unattached set hands over to its copy, which is edited from now on. An attached one stays
    // current, so the attachment does not move.
    if (!Attached(g_working)) {
        list.currentIndex = int16_t(index + 1);
        g_working = copy;
    }
    ShowAll();
}

// Puts back the default settings and techniques but keeps the set's name and its attachment. The
// lock is dropped, because the state is rebuilt from the attached bit alone.
void ResetWorkingSet()
{
    StorePreferenceValues();
    const bool attached = Attached(g_working);
    PrefSet defaults;
    ResetPrefSetToDefaults(defaults);
    g_working.settings = defaults.settings;
    g_working.settings.setState = attached ? kSetAttached : int16_t(0);
    g_working.techniques = defaults.techniques;
    // The counter is replaced together with the techniques, so the two always come from the same
    // set.
    g_working.nodeCounter = defaults.nodeCounter;
    ForgetTechniqueSelection(g_dialog, g_working);
    SetTechniqueDetailsHidden(g_dialog, true);
    ReturnWorkingSet();
    ShowAll();
}

// Nothing is stored first, as the edits vanish with the set. The last remaining set cannot be
// deleted.
void DeleteWorkingSet()
{
    PrefSetList& list = PrefSets();
    if (list.Count() < 2)
        return;
    list.DeleteCurrent();
    // The working copy still holds the deleted set; it must be replaced before anything returns it
    // to the list, or it would overwrite the set that is now current.
    TakeCurrentAsWorking();
    ShowAll();
}

void ToggleLock()
{
    // The box's state is stored with the values.
    StorePreferenceValues();
    ReturnWorkingSet();
    RefreshPreferenceEnabling();
}

// The edits go into the list before the import dialog opens. The working copy is not taken anew
// afterwards, so the set being edited stays the same.
void Import()
{
    StorePreferenceValues();
    ReturnWorkingSet();
    if (ImportPrefSetDialog(g_dialog.window)) {
        FillSetCombo();
        ShowPreferenceValues();
        RefreshPreferenceEnabling();
    }
}

// The name edit's text, unique among the other sets' names.
void StoreName()
{
    KnString name = GetDialogItemText(g_dialog, kSetNameEdit, false);
    name.TrimLeadingSpaces();
    if (name.IsEmpty())
        name = Item(kUntitledSetItem);
    // The set's own slot is skipped; otherwise its unchanged name would collide with itself.
    SetNames(PrefSets().currentIndex).MakeUniqueName(name, nullptr, PrefSets().currentIndex);
    SetPrefSetName(g_working, name.CStr());
}

// The timer stops before the window goes, so no tick finds controls half torn down. The settings
// window, if it still exists, is enabled and gets the focus.
void Close()
{
    StopWindowTimer(g_watchTimer, g_dialog.window);
    ClosePluginDialog(g_dialog);
    if (HWND settings = State().settingsWindow; settings && IsWindow(settings))
        EnableAndFocusWindow(settings, true);
}

void SaveAndClose()
{
    PrefSetList& list = PrefSets();
    const int32_t chosen = int32_t(GetDialogItemValue(g_dialog, kCurrentSetCombo)) - 1;
    StorePreferenceValues();
    KeepTechniqueSelection(g_dialog, g_working);
    // An attached set is written to the document. If it came from there, its slot is erased from
    // the list; if it is one of the file's sets, it is also returned to its slot.
    if (Attached(g_working)) {
        AttachPrefSetToDocument(g_working);
        if (g_documentHadSet && list.Count() >= 2) {
            // The document holds its set; the file keeps the list it had.
            list.sets.erase(list.sets.begin() + list.currentIndex);
            // With file sets 0 to 2, current 1, and the document's set at 3, erasing slot 3
            // restores current 1. If the file's index no longer exists, the last set is used.
            list.currentIndex = g_fileCurrent < list.Count() ? g_fileCurrent : int16_t(list.Count() - 1);
        } else {
            if (chosen >= 0 && chosen < list.Count())
                list.currentIndex = int16_t(chosen);
            ReturnWorkingSet();
        }
    } else {
        // Asks the document as well as the flag, since switching or detaching in the dialog may
        // have cleared the flag while the document still holds a set.
        if (g_documentHadSet || DocumentHasAttachedPrefSet())
            DetachPrefSetFromDocument();
        ReturnWorkingSet();
    }
    g_documentHadSet = false;
    list.ClampCurrent();
    if (Checked(kNeverShowMessagesBox))
        list.listOptions |= kListNeverShowMessages;
    else
        list.listOptions &= uint16_t(~kListNeverShowMessages);
    if (Checked(kAllowAdjustmentsBox))
        list.listOptions |= kListAllowTemporaryAdjustments;
    else
        list.listOptions &= uint16_t(~kListAllowTemporaryAdjustments);
    // The plug-in's state keeps its own copy of these bits, which has to match what is written to
    // the file.
    State().preferences.listOptions = list.listOptions;
    WritePrefSetFile();
    Close();
}

void Cancel()
{
    g_documentHadSet = false;
    // Edits and deletions have already changed the list in memory; reading the file again discards
    // them.
    ReadPrefSetFile();
    Close();
}

// Runs every 400 ms while the dialog is open and picks up text edits. A tick without a window is
// ignored, and an empty name is left alone, so the set keeps its last stored name.
void CALLBACK WatchTexts(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_dialog.window)
        return;
    const KnString name = GetDialogItemText(g_dialog, kSetNameEdit, false);
    if (!name.Equals(g_working.name) && !name.IsEmpty()) {
        StoreName();
        FillSetCombo();
        RefreshTitle();
    }
    StoreTechniqueDetails(g_dialog, g_working);
}

void Open(HWND window)
{
    SetDialogWindow(g_dialog, window);
    ReadPrefSetFile();
    // Must be read between the two loads: the document's set would otherwise already have changed
    // the index.
    g_fileCurrent = PrefSets().currentIndex;
    g_documentHadSet = LoadAttachedPrefSet();
    TakeCurrentAsWorking();
    // A mark left over in the file means nothing when this document has no set of its own.
    if (!g_documentHadSet)
        g_working.settings.setState &= int16_t(~kSetAttached);
    // The pages' controls exist only after this, so registering, filling and setting ranges must
    // follow.
    for (int32_t id : kEmbedOrder)
        EmbedDialogTemplate(window, id, g_dialog.module, 0);
    RegisterDialogControls(g_dialog, kTreeTable);
    FillListFromStringParts(kPageList, kPageNamesString, window, g_dialog.module);
    for (const ComboField& combo : kCombos)
        FillComboFromStringParts(combo.id, combo.stringId, window, g_dialog.module);
    FillComboFromStringParts(kPitchBendRangeCombo, kPitchBendString, window, g_dialog.module);
    for (const SliderField& slider : kSliders) {
        // The range is set before any value is shown, so that positions from 0 to 100 are
        // accepted.
        if (HWND control = GetDialogItem(g_dialog, slider.id))
            SendMessageA(control, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    }
    SetupTechniquePage(g_dialog);
    g_showing = true;
    FillSetCombo();
    ShowPreferenceValues();
    g_showing = false;
    ShowPreferencePage(g_page);
    ShowTechniqueTree(g_dialog, g_working);
    RefreshPreferenceEnabling();
    StartWindowTimer(g_watchTimer, WatchTexts, kWatchMs, window);
    ShowPluginDialog(g_dialog);
}

bool IsSelectionChange(const DialogEvent& event)
{
    return HIWORD(event.message.wParam) == CBN_SELCHANGE;
}

// The order of the tests matters. Window events come first, scrolling only refreshes the slider
// labels, and the technique page gets its own events before the shared controls do. Hits that
// arrive while values are being shown are dropped, as they are not the user's edits.
INT_PTR HandleEvent(DialogEvent& event)
{
    if (event.eventClass == kClassWindow) {
        if (event.kind == kEventOpened) {
            Open(event.message.hwnd);
            return TRUE;
        }
        if (event.kind == kEventDestroyed) {
            // Repeated here because the window can also be destroyed without passing through
            // Close.
            StopWindowTimer(g_watchTimer, event.message.hwnd);
            ResetPluginDialog(g_dialog);
        }
        return 0;
    }
    if (event.message.message == WM_HSCROLL) {
        for (const SliderField& slider : kSliders)
            ShowSliderText(slider);
        return 0;
    }
    if (HandleTechniquePageEvent(g_dialog, g_working, event))
        return TRUE;
    if (event.eventClass != kClassControl || event.kind != kEventHit || g_showing)
        return 0;
    const int32_t id = EventControlId(event);
    switch (id) {
    case IDOK:
        SaveAndClose();
        return TRUE;
    case IDCANCEL:
        Cancel();
        return TRUE;
    case kPreferencesHelp: {
        const int32_t page = ShownPreferencePage();
        OpenHelpItem(page >= 0 && page < kPageCount ? kPages[page].helpTopic : kOtherHelpTopic);
        return TRUE;
    }
    case kPreferencesAbout:
        ShowAboutBox(g_dialog.window);
        return TRUE;
    case kPageList:
        if (HIWORD(event.message.wParam) == LBN_SELCHANGE)
            ShowPreferencePage(GetListSelection(kPageList, g_dialog.window));
        return TRUE;
    case kCurrentSetCombo:
        // With nothing selected the combo gives 0, which becomes -1 and is refused by SwitchToSet.
        if (IsSelectionChange(event))
            SwitchToSet(int32_t(GetDialogItemValue(g_dialog, kCurrentSetCombo)) - 1);
        return TRUE;
    case kSetNameEdit:
        if (HIWORD(event.message.wParam) == EN_CHANGE) {
            StoreName();
            RefreshTitle();
            RefreshPreferenceEnabling();
        }
        return TRUE;
    case kAttachBox:
        ToggleAttach();
        return TRUE;
    case kDuplicateSet:
        DuplicateWorkingSet();
        return TRUE;
    case kDefaultSet:
        ResetWorkingSet();
        return TRUE;
    case kDeleteSet:
        DeleteWorkingSet();
        return TRUE;
    case kLockBox:
        ToggleLock();
        return TRUE;
    case kImportSets:
        Import();
        return TRUE;
    case kDynamicApproachCombo:
    case kGlissandoTypeCombo:
        if (IsSelectionChange(event))
            RefreshPreferenceEnabling();
        return TRUE;
    case kOptimizeAttacksBox:
        RefreshPreferenceEnabling();
        return TRUE;
    default:
        return 0;
    }
}

}  // namespace

const PreferencePage& PreferencePageAt(int32_t page)
{
    // A page number out of range gives the first page.
    return kPages[page < 0 || page >= kPageCount ? 0 : page];
}

PluginDialog& PreferencesDialog()
{
    return g_dialog;
}

PrefSet& WorkingPrefSet()
{
    return g_working;
}

int32_t ShownPreferencePage()
{
    return g_page;
}

// Blocks until the dialog is gone, then enables and focuses the parent again. A call while the
// dialog is already open does nothing.
void ShowKineticaPreferences(HWND parent)
{
    if (g_dialog.window)
        return;
    RunPluginDialog(g_dialog, kPreferencesTemplate, HandleEvent, OwnModule(), parent);
    EnableAndFocusWindow(parent, true);
}

bool RunKineticaPreferences(HWND parent)
{
    ShowKineticaPreferences(parent);
    return true;
}

void ShowPreferencePage(int32_t page)
{
    if (page < 0 || page >= kPageCount)
        page = 0;
    g_page = page;
    for (int32_t p = 0; p < kPageCount; ++p) {
        if (p == page)
            continue;
        ForEachControlBetween(kPages[p].first, kPages[p].last, [](HWND window) { ShowControl(window, false); });
    }
    ForEachControlBetween(kPages[page].first, kPages[page].last, [](HWND window) { ShowControl(window, true); });
    // The tree's column header lives outside the page's run of controls.
    if (HWND header = GetDialogItem(g_dialog, kTechniqueTreeHeader))
        ShowControl(header, page == 0);
    // Keeps the list in step when the page was not chosen by clicking in it, as at opening.
    SelectListItem(kPageList, g_dialog.window, page);
    // Showing the whole run also shows technique details that were hidden, so their state has to
    // be applied once more.
    if (page == 0) {
        SetTechniqueDetailsHidden(g_dialog, TechniqueDetailsHidden());
        ShowTechniqueDetails(g_dialog, g_working);
    }
}

void ShowPreferenceValues()
{
    // The old flag is restored instead of cleared: Open sets it around a longer stretch, and
    // clearing it here would end that stretch early.
    const bool was = g_showing;
    g_showing = true;
    const PrefSetList& list = PrefSets();
    const PrefSettings& s = g_working.settings;
    SetDialogItemValue(g_dialog, kCurrentSetCombo, float(list.currentIndex + 1));
    SetDialogItemText(g_dialog, kSetNameEdit, g_working.name);
    SetChecked(kAllowAdjustmentsBox, (list.listOptions & kListAllowTemporaryAdjustments) != 0);
    SetChecked(kNeverShowMessagesBox, (list.listOptions & kListNeverShowMessages) != 0);
    SetChecked(kAttachBox, Attached(g_working));
    SetChecked(kLockBox, Locked(g_working));
    ShowFileName();
    for (const ComboField& combo : kCombos)
        SetDialogItemValue(g_dialog, combo.id, float(s.*combo.field));
    SetDialogItemValue(g_dialog, kPitchBendRangeCombo, float(s.pitchBendRange + 1));
    for (const OptionBox& box : kBoxes)
        SetChecked(box.id, (s.optionBits >> box.bit) & 1);
    for (const SliderField& slider : kSliders) {
        SetDialogSliderPosition(g_dialog, slider.id, s.*slider.field);
        ShowSliderText(slider);
    }
    SetEditNumber(kAttackBaseEdit, s.attackBaseValue, false);
    SetEditNumber(kAnticipationEdit, s.anticipationMs, false);
    SetEditNumber(kTrillSpeedEdit, s.trillMinSpeed / 100.0, true);
    SetEditNumber(kTremoloSpeedEdit, s.tremoloMinSpeed / 100.0, true);
    SetEditNumber(kFermataDurationEdit, s.fermataMinDuration / 100.0, true);
    ShowTechniqueDetails(g_dialog, g_working);
    RefreshTitle();
    g_showing = was;
}

// Stored in hundredths between 4.00 and 30.00: 7.25 becomes 725, 2.5 is raised to 400, and an
// empty edit also gives 400.
int16_t StoredSpeed(double notesPerSecond)
{
    double value = std::fabs(notesPerSecond) * 100.0;
    if (value < 400)
        value = 400;
    if (value > 3000)
        value = 3000;
    return int16_t(std::lround(value));
}

// Stored in hundredths with an upper limit of 10 seconds: 1.5 becomes 150 and 12 becomes 1000.
// There is no lower limit, so an empty edit gives 0.
int16_t StoredDuration(double seconds)
{
    double value = std::fabs(seconds) * 100.0;
    if (value > 1000)
        value = 1000;
    return int16_t(std::lround(value));
}

// Reads the controls into the working set and the two list options, but does not put the set into
// its slot; callers do that with ReturnWorkingSet. Limits apply to the stored numbers, while the
// edits keep their text until the values are shown again.
void StorePreferenceValues()
{
    // Without a window the controls would all read as empty, and the set would be overwritten with
    // blanks.
    if (!g_dialog.window)
        return;
    PrefSettings& s = g_working.settings;
    int16_t state = int16_t(s.setState & ~(kSetAttached | kSetLocked));
    if (Checked(kLockBox))
        state |= kSetLocked;
    if (Checked(kAttachBox))
        state |= kSetAttached;
    s.setState = state;
    int16_t bits = int16_t(s.optionBits & ~kNoOptionBits);
    for (const OptionBox& box : kBoxes) {
        const int16_t bit = int16_t(1 << box.bit);
        // For bit position 3 the mask is 8: a checked box sets it and an unchecked one clears it,
        // whatever the old value was.
        bits = Checked(box.id) ? int16_t(bits | bit) : int16_t(bits & ~bit);
    }
    s.optionBits = bits;
    for (const ComboField& combo : kCombos) {
        const int32_t item = int32_t(GetDialogItemValue(g_dialog, combo.id));
        // Item 0 means that nothing is selected; the field then keeps its value.
        if (item > 0)
            s.*combo.field = int16_t(item);
    }
    if (const int32_t item = int32_t(GetDialogItemValue(g_dialog, kPitchBendRangeCombo)); item > 0)
        s.pitchBendRange = int16_t(item - 1);
    s.trillMinSpeed = StoredSpeed(EditNumber(kTrillSpeedEdit));
    s.tremoloMinSpeed = StoredSpeed(EditNumber(kTremoloSpeedEdit));
    s.fermataMinDuration = StoredDuration(EditNumber(kFermataDurationEdit));
    s.anticipationMs = RoundedWithin(EditNumber(kAnticipationEdit), 750);
    s.attackBaseValue = RoundedWithin(EditNumber(kAttackBaseEdit), 127);
    for (const SliderField& slider : kSliders)
        s.*slider.field = int16_t(GetItemSliderPosition(slider.id, g_dialog.window));
    StoreName();
    StoreTechniqueDetails(g_dialog, g_working);
    PrefSetList& list = PrefSets();
    list.listOptions = Checked(kNeverShowMessagesBox) ? uint16_t(list.listOptions | kListNeverShowMessages)
                                                      : uint16_t(list.listOptions & ~kListNeverShowMessages);
    list.listOptions = Checked(kAllowAdjustmentsBox)
                           ? uint16_t(list.listOptions | kListAllowTemporaryAdjustments)
                           : uint16_t(list.listOptions & ~kListAllowTemporaryAdjustments);
}

void RefreshPreferenceEnabling()
{
    if (!g_dialog.window)
        return;
    const bool locked = Locked(g_working);
    // The whole range is switched first and the exceptions follow. In the other order this pass
    // would enable them again.
    ForEachControlBetween(kFirstPageControl, kLastPageControl,
                          [locked](HWND window) { EnableControl(window, !locked); });
    if (!locked) {
        const int32_t approach = int32_t(GetDialogItemValue(g_dialog, kDynamicApproachCombo));
        // With item 2 chosen, for instance, both the box and the edit are disabled; with 1 or 3
        // the edit still waits for the box to be checked.
        const bool optimizable = approach == 1 || approach == 3;
        EnableDialogItem(g_dialog, kOptimizeAttacksBox, optimizable);
        EnableDialogItem(g_dialog, kAttackBaseEdit, optimizable && Checked(kOptimizeAttacksBox));
        const int32_t glissando = int32_t(GetDialogItemValue(g_dialog, kGlissandoTypeCombo));
        const bool bends = glissando == 1 || glissando == 2;
        EnableDialogItem(g_dialog, kGlissandoCurveCombo, bends);
        EnableDialogItem(g_dialog, kPitchBendRangeCombo, bends);
        // Disabled whatever the settings say. Its bit is still shown in the box and read back from
        // it, so storing does not lose it.
        EnableDialogItem(g_dialog, kKontaktSlotsBox, false);
        ShowTechniqueDetails(g_dialog, g_working);
    }
    const PrefSetList& list = PrefSets();
    const bool attached = Attached(g_working);
    // Deleting needs a second set to fall back on and a working set that is not attached.
    EnableDialogItem(g_dialog, kDeleteSet, list.Count() >= 2 && !(g_documentHadSet && attached) && !attached);
    EnableDialogItem(g_dialog, kAttachedFileName, attached);
    EnableDialogItem(g_dialog, kDuplicateSet, GetItemTextLength(kSetNameEdit, g_dialog.window) > 0);
    RefreshTitle();
}

}  // namespace kinetica
