/*
 * Edits the document's playback style record in a modal dialog. One dialog object and one label
 * timer at file level serve each run, so a second dialog cannot open beside the first. Opening
 * fills the combo boxes and slider ranges, then StyleToControls loads the record and the label
 * timer starts. Edits stay in the controls until OK, when ControlsToStyle writes them into the
 * record; picking a named style replaces the record at once.
 */
#include "kinetica/toolkit/custom_style_dialog.h"

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "win32/commctrl.h"

namespace kinetica {

namespace {

// Covers slider changes that reach the dialog neither as a scroll nor as a hit.
constexpr UINT kLabelRefreshMs = 400;
// A part number, counted from 1, in kProgressListString; that part is shown instead of a number
// when a slider stands at 0.
constexpr int32_t kNoneLabelItem = 18;
constexpr const char* kHelpTopic = "783";

// A row here is enough to load and store a box, as StyleToControls and ControlsToStyle both walk
// the table.
struct OptionBox {
    int32_t id;
    uint32_t bit;
};

// The check boxes and the option bit each one shows.
constexpr OptionBox kOptionBoxes[] = {
    {1036, kOptionSlurs},
    {1037, kOptionTempoChanges},
    {1055, kOptionOrnaments},
    {1038, kOptionFermatas},
    {1043, kOptionHairpins},
    {1044, kOptionPedalMarkings},
    {1045, kOptionGlissandi},
    {1040, kOptionFinalBars},
    {1047, kOptionAutoExpression},
    {1046, kOptionSoloDetection},
    {1054, kOptionBaroqueOrnaments},
    {1056, kOptionShortSyncopations},
    {1062, kOptionViennaWaltzFeel},
    {1064, kOptionExactDiddles},
    {kCustomStyleDotted, kOptionDottedRhythms},
    {1048, kOptionSoftenAccompaniments},
    {1049, kOptionAutoPedal},
    {1050, kOptionChordBalance},
    {1051, kOptionSoftenBasses},
    {1061, kOptionStringHarmonics},
    {1063, kOptionStrumChords},
    {1059, kOptionCadences},
};

struct Percentage {
    int32_t slider;
    int32_t label;
};

constexpr Percentage kPercentages[] = {
    {kCustomStyleFeel, kCustomStyleFeelLabel},
    {kCustomStyleAccents, kCustomStyleAccentsLabel},
    {kCustomStyleRubato, kCustomStyleRubatoLabel},
    {kCustomStyleMood, kCustomStyleMoodLabel},
};

// The swing combo's entries (from 1) and the swing values behind them.
constexpr int16_t kSwingValues[] = {0, kSwingFromDocument, 768, kSwingStandard, 1280, 1536};
// kSwingFromDocument stands at index 1 of kSwingValues, so its entry is 2; the two must move
// together.
constexpr int32_t kCurrentSwingEntry = 2;

// Its window is null while no dialog is open, which is what ShowCustomStyleDialog tests.
PluginDialog g_dialog;
UINT_PTR g_labelTimer = 0;

// The entry is the table index plus one: 768 stands at index 2 and gives entry 3.
int32_t SwingEntry(int16_t swing)
{
    // Every value not among the kinds is the document's own.
    for (int32_t i = 0; i < int32_t(sizeof kSwingValues / sizeof kSwingValues[0]); ++i) {
        if (kSwingValues[i] == swing && swing != kSwingFromDocument)
            return i + 1;
    }
    return kCurrentSwingEntry;
}

int16_t SwingOfEntry(int32_t entry)
{
    // An entry of 0, as a missing combo box reports, also means the document's swing. Entry 5
    // reads index 4 and gives 1280.
    if (entry < 1 || entry > int32_t(sizeof kSwingValues / sizeof kSwingValues[0]))
        return kSwingFromDocument;
    return kSwingValues[entry - 1];
}

// Follows the check box as clicked; StyleToControls sets the same two items from the record's bit
// when a style is loaded.
void EnableDottedChoice()
{
    const bool on = IsItemChecked(g_dialog.window, kCustomStyleDotted) == BST_CHECKED;
    EnableDialogItem(g_dialog, kCustomStyleLonger, on);
    EnableDialogItem(g_dialog, kCustomStyleShorter, on);
}

void ShowNamedStyle()
{
    SetDialogItemValue(g_dialog, kCustomStyleCombo, float(StyleListPosition(-1) - 1));
}

void CALLBACK RefreshLabelsOnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // The timer's arguments are not needed, since the labels are found through the one dialog
    // object.
    RefreshPercentLabels();
}

void Close()
{
    // The timer was started on this window, and ClosePluginDialog clears the handle, so it has to
    // stop first.
    StopWindowTimer(g_labelTimer, g_dialog.window);
    ClosePluginDialog(g_dialog);
    if (HWND settings = State().settingsWindow; settings && IsWindow(settings))
        EnableAndFocusWindow(settings, true);
}

void Open(HWND window)
{
    // Must come first: every item lookup below goes through g_dialog.window.
    SetDialogWindow(g_dialog, window);
    for (const Percentage& p : kPercentages) {
        if (HWND slider = GetDialogItem(g_dialog, p.slider))
            SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
        RegisterDialogItem(g_dialog, p.slider, 0);
    }
    // Both lists need their entries before StyleToControls and the style choice can select one.
    FillComboFromStringParts(kCustomStyleCombo, kStyleNamesString, window, g_dialog.module);
    FillComboFromStringParts(kCustomStyleSwing, kSwingNamesString, window, g_dialog.module);
    if (SelectPlaybackStyle(1))
        ShowNamedStyle();
    else
        SetDialogItemValue(g_dialog, kCustomStyleCombo, float(kCustomStyleEntry));
    StyleToControls();
    StartWindowTimer(g_labelTimer, RefreshLabelsOnTimer, kLabelRefreshMs, window);
    ShowPluginDialog(g_dialog);
}

void StoreAndClose()
{
    // A reference to the current record, so the option bits no control shows are already in it
    // when ControlsToStyle merges the rest.
    PlaybackStyleRecord& record = CurrentStyle();
    ControlsToStyle(record);
    record.SetStyle(kStyleCustom);
    // Stored while the record is still marked custom; only then may a matching preset be adopted.
    // The controls must be read before Close, after which each item would answer 0.
    StoreCustomStyle(record);
    AdoptMatchingPreset(record);
    SettleAdoptedStyleSwing(record);
    Close();
}

void PickStyle()
{
    const int32_t entry = int32_t(GetDialogItemValue(g_dialog, kCustomStyleCombo));
    // Entries 1 to 15 are named styles. The preset overwrites the whole record, so unsaved changes
    // in the controls are replaced as well.
    if (entry >= 1 && entry < kCustomStyleEntry) {
        CurrentStyle() = StylePreset(StyleAtListPosition(entry));
        StyleToControls();
    } else if (entry == kCustomStyleEntry && CurrentStyle().Style() != kStyleCustom) {
        // The custom entry cannot be chosen by hand while the record has a named style: the combo
        // box jumps back to that name.
        ShowNamedStyle();
    }
}

// Selects the style again as Open does, but with 0 instead of 1, and reloads every control from
// the resulting record.
void Revert()
{
    if (SelectPlaybackStyle(0))
        ShowNamedStyle();
    else
        SetDialogItemValue(g_dialog, kCustomStyleCombo, float(kCustomStyleEntry));
    StyleToControls();
}

INT_PTR HandleEvent(DialogEvent& event)
{
    if (event.eventClass == kClassWindow) {
        if (event.kind == kEventOpened) {
            Open(event.message.hwnd);
            return TRUE;
        }
        if (event.kind == kEventDestroyed) {
            // Close unbinds the window before destroying it, so this event comes only when the
            // window goes some other way.
            StopWindowTimer(g_labelTimer, event.message.hwnd);
            ResetPluginDialog(g_dialog);
        }
        return 0;
    }
    // The sliders tell their moves as scrolls; the labels follow at once.
    if (event.message.message == WM_HSCROLL) {
        RefreshPercentLabels();
        return 0;
    }
    if (event.eventClass != kClassControl || event.kind != kEventHit)
        return 0;
    switch (EventControlId(event)) {
    case IDOK:
        StoreAndClose();
        return TRUE;
    case IDCANCEL:
        Close();
        return TRUE;
    case kCustomStyleRevert:
        Revert();
        return TRUE;
    case kCustomStyleFeel:
    case kCustomStyleAccents:
    case kCustomStyleRubato:
    case kCustomStyleMood:
        RefreshPercentLabels();
        return TRUE;
    case kCustomStyleDotted:
        EnableDottedChoice();
        return TRUE;
    case kCustomStyleCombo:
        // CBN_SELCHANGE is 1, one of the codes reported as a hit; a hit with another code must not
        // load a preset.
        if (HIWORD(event.message.wParam) == CBN_SELCHANGE)
            PickStyle();
        return TRUE;
    case kCustomStyleHelp:
        OpenHelpItem(kHelpTopic);
        return TRUE;
    default:
        return 0;
    }
}

}  // namespace

PluginDialog& CustomStyleDialog()
{
    return g_dialog;
}

void ShowCustomStyleDialog(HWND parent)
{
    if (g_dialog.window)
        return;
    RunPluginDialog(g_dialog, kCustomStyleTemplate, HandleEvent, OwnModule(), parent);
    EnableAndFocusWindow(parent, true);
}

bool RunCustomStyleDialog(HWND parent)
{
    ShowCustomStyleDialog(parent);
    return true;
}

void StyleToControls()
{
    const PlaybackStyleRecord& record = CurrentStyle();
    SetDialogItemValue(g_dialog, kCustomStyleFeel, record.RhythmicFeel());
    SetDialogItemValue(g_dialog, kCustomStyleAccents, record.RhythmicAccents());
    SetDialogItemValue(g_dialog, kCustomStyleRubato, record.Rubato());
    SetDialogItemValue(g_dialog, kCustomStyleMood, record.Mood());
    // The labels read the sliders' positions back, so the sliders have to be set before this.
    RefreshPercentLabels();
    SetDialogItemValue(g_dialog, kCustomStyleSwing, float(SwingEntry(record.Swing())));
    const uint32_t options = record.Options();
    for (const OptionBox& box : kOptionBoxes)
        SetDialogItemValue(g_dialog, box.id, (options & box.bit) ? 1.0f : 0.0f);
    // One bit serves both buttons: set means longer, clear means shorter.
    const bool longer = (options & kOptionDottedRhythmsLonger) != 0;
    SetDialogItemValue(g_dialog, kCustomStyleLonger, longer ? 1.0f : 0.0f);
    SetDialogItemValue(g_dialog, kCustomStyleShorter, longer ? 0.0f : 1.0f);
    const bool dotted = (options & kOptionDottedRhythms) != 0;
    EnableDialogItem(g_dialog, kCustomStyleLonger, dotted);
    EnableDialogItem(g_dialog, kCustomStyleShorter, dotted);
}

void ControlsToStyle(PlaybackStyleRecord& record)
{
    // Bits no control shows stay as the record has them: the Jazz preset
    // carries one, and losing it would keep Jazz settings from ever being
    // taken for the Jazz style again.
    uint32_t shown = kOptionDottedRhythmsLonger;
    for (const OptionBox& box : kOptionBoxes)
        shown |= box.bit;
    // Clears just the bits the controls own. If those were 0x7, options of 0x15 would keep 0x10
    // and take the rest from the boxes.
    uint32_t options = record.Options() & ~shown;
    for (const OptionBox& box : kOptionBoxes) {
        if (GetDialogItemValue(g_dialog, box.id) != 0)
            options |= box.bit;
    }
    // "Shorter" is not read, because a clear bit already says it.
    if (GetDialogItemValue(g_dialog, kCustomStyleLonger) != 0)
        options |= kOptionDottedRhythmsLonger;
    record.SetOptions(options);
    record.SetRhythmicFeel(int16_t(GetDialogItemValue(g_dialog, kCustomStyleFeel)));
    record.SetRhythmicAccents(int16_t(GetDialogItemValue(g_dialog, kCustomStyleAccents)));
    record.SetRubato(int16_t(GetDialogItemValue(g_dialog, kCustomStyleRubato)));
    record.SetMood(int16_t(GetDialogItemValue(g_dialog, kCustomStyleMood)));
    record.SetSwing(SwingOfEntry(int32_t(GetDialogItemValue(g_dialog, kCustomStyleSwing))));
}

void RefreshPercentLabels()
{
    for (const Percentage& p : kPercentages) {
        // With no dialog open no label is found, so a late call changes nothing.
        if (!GetDialogItem(g_dialog, p.label))
            continue;
        const int32_t value = GetItemSliderPosition(p.slider, g_dialog.window);
        // A slider at 40 shows the number 40; one at 0 shows the text part instead.
        if (value == 0) {
            SetItemTextPlain(p.label, LoadStringPart(kProgressListString, kNoneLabelItem, g_dialog.module),
                             g_dialog.window);
        } else {
            SetItemNumberText(p.label, float(value), g_dialog.window);
        }
    }
}

}  // namespace kinetica
