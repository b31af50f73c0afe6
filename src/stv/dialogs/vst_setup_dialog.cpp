/*
 * Runs the set-up window: fills its popups with plug-in names, shows the state read from the host
 * and passes the user's changes on. OnInitDialog takes the given glue into use, fills the popups,
 * reads `state` and shows it, in that order, since names can only be selected in filled lists.
 * From then on OnCommand and WindowProc turn notifications into calls of OnPopupChosen, OnSlider
 * and OnLightClicked, which keep controls, `state` and host in step. Clip lights may change from
 * another thread, guarded by `shown`, which is set once the light windows and bitmaps exist and
 * cleared by Close.
 */
#include "stv/dialogs/vst_setup_dialog.h"

#include <cstdio>
#include <cstring>

#include "stv/vihost/plugin_list_callback.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/vihost/host_access.h"
#include "velmar/vihost/host_services.h"
#include "win32/commctrl.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// The trackbar notifications that carry a new level: thumb dragged, end of tracking.
constexpr int kSliderDragged = 5;
constexpr int kSliderReleased = 8;
constexpr int kPopupTextSize = 256;

// TBM_SETPOS moves the thumb without sending the parent WM_HSCROLL, so a position set from code
// does not come back through OnSlider.
void SetSliderPosition(HWND slider, int32_t position)
{
    if (slider)
        SendMessageA(slider, TBM_SETPOS, TRUE, LPARAM(position));
}

int32_t SliderPosition(HWND slider)
{
    return slider ? int32_t(SendMessageA(slider, TBM_GETPOS, 0, 0)) : 0;
}

// The level text of a gain: the integer part of gain times 100.
void LevelText(float gain, char* text, size_t size)
{
    // The cast cuts the fraction off instead of rounding: a gain of 0.5 shows 50, and 0.999 shows
    // 99.
    std::snprintf(text, size, "%d", int(gain * 100.0f));
}

// Positions count from 1 while the combo box counts from 0, so position 1 reads entry 0. Position
// 0 means no selection and gives an empty text, as does a popup without a window.
Tutorix::CharString PopupText(const DlgCombo& popup, int position)
{
    char text[kPopupTextSize] = {};
    HWND combo = popup.GetCombo();
    if (!combo || position < 1)
        return Tutorix::CharString("");
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(position - 1), 0);
    // CB_ERR, the answer for a missing entry, is negative. The length leaves out the closing zero,
    // so 255 characters are the most the buffer can take; CB_GETLBTEXT itself checks no size.
    if (length < 0 || length >= kPopupTextSize)
        return Tutorix::CharString("");
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(position - 1), LPARAM(text));
    return Tutorix::CharString(text);
}

bool SameText(const Tutorix::CharString& a, const Tutorix::CharString& b)
{
    return a.GetLength() == b.GetLength() && std::strcmp(a.GetText(), b.GetText()) == 0;
}

}  // namespace

SCVSTAUSetupDialog::SCVSTAUSetupDialog() : SCStavioDialog(kVSTSetupDialogTemplate, nullptr, true) {}

SCVSTAUSetupDialog::~SCVSTAUSetupDialog()
{
    masterSlider = nullptr;
    masterLight = nullptr;
    for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
        slotSliders[i] = nullptr;
        slotLights[i] = nullptr;
    }
    if (clipOff)
        DeleteObject(clipOff);
    if (clipOn)
        DeleteObject(clipOn);
}

BOOL SCVSTAUSetupDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    // With no glue in use, a handler that runs while the controls are being set up cannot reach
    // the host.
    glueInUse = nullptr;
    for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
        instrumentPopups[i].Attach(dialog, VSTSetupInstrumentPopup(i));
        insertPopups[i].Attach(dialog, VSTSetupInsertPopup(i));
        instrumentPopups[i].Clear();
        insertPopups[i].Clear();
    }
    for (int32_t j = 0; j < kSetupMasterSlots; ++j) {
        masterPopups[j].Attach(dialog, VSTSetupMasterPopup(j));
        masterPopups[j].Clear();
    }
    // The one dialog object can open many times and loads a new pair of bitmaps each time; without
    // this the pair of the run before would leak.
    if (clipOff)
        DeleteObject(clipOff);
    if (clipOn)
        DeleteObject(clipOn);
    clipOff = LoadBitmapA(HINSTANCE(ResourceLibraryHandle), "IDB_VST_CLIP_OFF");
    clipOn = LoadBitmapA(HINSTANCE(ResourceLibraryHandle), "IDB_VST_CLIP_ON");

    char top[16];
    LevelText(FaderToGain(kTopFaderPosition), top, sizeof(top));
    masterLight = ::GetDlgItem(dialog, kVSTSetupMasterLight);
    masterSlider = ::GetDlgItem(dialog, kVSTSetupMasterSlider);
    SetSliderPosition(masterSlider, kTopFaderPosition);
    SetItemText(kVSTSetupMasterText, top);
    for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
        slotSliders[i] = ::GetDlgItem(dialog, VSTSetupSlider(i));
        SetSliderPosition(slotSliders[i], kTopFaderPosition);
        SetItemText(VSTSetupLevelText(i), top);
        slotLights[i] = ::GetDlgItem(dialog, VSTSetupClipLight(i));
    }
    // Set only after the light windows and both bitmaps are in place, because from here on the
    // clip light calls of the renderer's thread use those handles.
    shown = true;
    if (!givenGlue)
        return TRUE;

    glueInUse = givenGlue;
    FillPopups();
    glueInUse->ReadState(state);
    ShowState();
    for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
        // Position 1 is the entry for no plug-in and 0 is no selection, so an editor needs
        // position 2 or higher. A soft synth slot keeps its button off whatever is selected.
        EnableItem(VSTSetupInstrumentEditor(i),
                   instrumentPopups[i].GetSel() > 1 && !glueInUse->IsSoftSynthSlot(i));
        EnableItem(VSTSetupInsertEditor(i), insertPopups[i].GetSel() > 1);
    }
    for (int32_t j = 0; j < kSetupMasterSlots; ++j)
        EnableItem(VSTSetupMasterEditor(j), masterPopups[j].GetSel() > 1);
    return TRUE;
}

void SCVSTAUSetupDialog::FillPopups()
{
    const Tutorix::CharString none(kNoPluginStringId);
    // The entry for no plug-in comes first, so name n of the list, counted from 0, sits at
    // position n + 2. A null list leaves just that one entry.
    auto fill = [&](DlgCombo& popup, STVLIST<Tutorix::CharString>* names) {
        popup.Clear();
        popup.AddItem(none.GetText());
        for (int32_t n = 0; names && n < names->GetCount(); ++n)
            popup.AddItem((*names)[n].GetText());
    };
    STVLIST<Tutorix::CharString>* instruments = glueInUse->GetInstrumentNames();
    for (DlgCombo& popup : instrumentPopups)
        fill(popup, instruments);
    STVLIST<Tutorix::CharString>* effects = glueInUse->GetEffectNames();
    for (DlgCombo& popup : insertPopups)
        fill(popup, effects);
    for (DlgCombo& popup : masterPopups)
        fill(popup, effects);
}

// The text shows the gain as given, while the slider goes to the position GainToFader finds for
// it, so the two may differ slightly; ApplyMasterGain evens that out.
void SCVSTAUSetupDialog::ShowLevel(HWND slider, int textItem, float gain)
{
    char text[16];
    LevelText(gain, text, sizeof(text));
    SetItemText(textItem, text);
    SetSliderPosition(slider, GainToFader(gain));
}

void SCVSTAUSetupDialog::SelectName(DlgCombo& popup, const Tutorix::CharString& name)
{
    // The first entry with exactly this text wins, so of two plug-ins with the same name the
    // earlier one is shown. A name that is not in the list leaves position 0.
    for (int position = 1; position <= popup.GetCount(); ++position) {
        if (SameText(PopupText(popup, position), name)) {
            popup.SetSel(position);
            return;
        }
    }
    popup.SetSel(0);
}

void SCVSTAUSetupDialog::ShowState()
{
    ShowLevel(masterSlider, kVSTSetupMasterText, state.masterGain);
    if (masterLight)
        SendMessageA(masterLight, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(state.masterClipped ? clipOn : clipOff));
    for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
        ShowLevel(slotSliders[i], VSTSetupLevelText(i), state.slotGains[i]);
        SelectName(instrumentPopups[i], state.instrumentNames[i]);
        SelectName(insertPopups[i], state.insertNames[i]);
        ::CheckDlgButton(GetSafeHwnd(), VSTSetupBypass(i), state.slotBypass[i] ? BST_CHECKED : BST_UNCHECKED);
        if (slotLights[i])
            SendMessageA(slotLights[i], STM_SETIMAGE, IMAGE_BITMAP,
                         LPARAM(state.slotClipped[i] ? clipOn : clipOff));
    }
    for (int32_t j = 0; j < kSetupMasterSlots; ++j) {
        SelectName(masterPopups[j], state.masterNames[j]);
        ::CheckDlgButton(GetSafeHwnd(), VSTSetupMasterBypass(j), state.masterBypass[j] ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The three kinds share one path: the kind picks the popup, the remembered name, the editor button
// and the glue call. `slot` indexes the arrays of that kind, so for Master it counts master
// effects.
void SCVSTAUSetupDialog::OnPopupChosen(PopupKind kind, int32_t slot)
{
    DlgCombo& popup = kind == PopupKind::Instrument ? instrumentPopups[slot]
                      : kind == PopupKind::Insert   ? insertPopups[slot]
                                                    : masterPopups[slot];
    Tutorix::CharString& name = kind == PopupKind::Instrument ? state.instrumentNames[slot]
                                : kind == PopupKind::Insert   ? state.insertNames[slot]
                                                              : state.masterNames[slot];
    const int editor = kind == PopupKind::Instrument ? VSTSetupInstrumentEditor(slot)
                       : kind == PopupKind::Insert   ? VSTSetupInsertEditor(slot)
                                                     : VSTSetupMasterEditor(slot);
    // Uses glueInUse unchecked, so it may be called only after the null test below.
    auto choose = [&](int32_t selection, const Tutorix::CharString& chosen) {
        return kind == PopupKind::Instrument ? glueInUse->SetInstrument(slot, selection, chosen)
               : kind == PopupKind::Insert   ? glueInUse->SetInsertEffect(slot, selection, chosen)
                                             : glueInUse->SetMasterEffect(slot, selection, chosen);
    };
    const int selection = popup.GetSel();
    name = PopupText(popup, selection);
    EnableItem(editor, selection > 1);
    if (!glueInUse)
        return;
    if (choose(selection, name)) {
        // Asked after the choice went through, so the answer concerns what the slot now holds.
        if (kind == PopupKind::Instrument && glueInUse->IsSoftSynthSlot(slot))
            EnableItem(editor, false);
        return;
    }
    // The plug-in did not load (the glue said so): the slot is emptied.
    popup.SetSel(1);
    name = PopupText(popup, 1);
    EnableItem(editor, false);
    // The host is told as well. A failed choice of position 3 thus ends with the popup at 1, that
    // entry's text in `state`, the editor button off and a second glue call with 1, whose answer
    // is ignored because there is nothing further to fall back to.
    choose(1, name);
}

void SCVSTAUSetupDialog::OnSlider(HWND slider, int code)
{
    // A trackbar reports arrow keys and clicks beside the thumb under other codes, but closes such
    // a move with end of tracking, so the final position still arrives here.
    if (code != kSliderDragged && code != kSliderReleased)
        return;
    const int32_t position = SliderPosition(slider);
    if (!glueInUse)
        return;
    const float gain = FaderToGain(position);
    char text[16];
    LevelText(gain, text, sizeof(text));
    // The window handle tells which slider moved; a handle that matches none of them changes
    // nothing.
    if (slider == masterSlider) {
        SetItemText(kVSTSetupMasterText, text);
        state.masterGain = gain;
        glueInUse->SetMasterGain(gain);
        return;
    }
    for (int32_t i = 0; i < kSetupInstrumentSlots; ++i) {
        if (slider == slotSliders[i]) {
            SetItemText(VSTSetupLevelText(i), text);
            state.slotGains[i] = gain;
            glueInUse->SetSlotGain(i, gain);
            return;
        }
    }
}

// A negative slot stands for the master light. The reset goes straight to the host and not through
// the glue, so it needs no glue in use.
void SCVSTAUSetupDialog::OnLightClicked(int32_t slot)
{
    if (slot < 0) {
        HostResetMasterClipped();
        state.masterClipped = false;
        if (masterLight)
            SendMessageA(masterLight, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(clipOff));
        return;
    }
    HostResetSlotClipped(int16_t(slot));
    state.slotClipped[slot] = false;
    if (slotLights[slot])
        SendMessageA(slotLights[slot], STM_SETIMAGE, IMAGE_BITMAP, LPARAM(clipOff));
}

void SCVSTAUSetupDialog::ApplyMasterGain(float gain)
{
    // In this case only the host changes; the controls and `state` stay as they are.
    if (!glueInUse) {
        HostSetMasterGain(gain);
        return;
    }
    ShowLevel(masterSlider, kVSTSetupMasterText, gain);
    // The round trip through the fader gives the gain that the slider's position stands for. It
    // replaces the text ShowLevel wrote, so text, slider, `state` and host agree, as after a drag
    // to that position.
    const float applied = FaderToGain(GainToFader(gain));
    char text[16];
    LevelText(applied, text, sizeof(text));
    SetItemText(kVSTSetupMasterText, text);
    state.masterGain = applied;
    glueInUse->SetMasterGain(applied);
}

void SCVSTAUSetupDialog::PostLight(HWND light, bool on)
{
    // Posted, never sent: the renderer calls this under the host's locks,
    // and a user-interface thread waiting for those locks would never
    // answer a sent message.
    if (light)
        PostMessageA(light, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(on ? clipOn : clipOff));
}

void SCVSTAUSetupDialog::SetSlotClipLight(int32_t slot, bool on)
{
    // The light handles belong to the window of the current run, so nothing is posted to them once
    // Close has cleared `shown`.
    if (!shown || slot < 0 || slot >= kSetupInstrumentSlots)
        return;
    PostLight(slotLights[slot], on);
}

void SCVSTAUSetupDialog::SetMasterClipLight(bool on)
{
    if (!shown)
        return;
    PostLight(masterLight, on);
}

BOOL SCVSTAUSetupDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id >= VSTSetupInstrumentPopup(0) && id <= VSTSetupClipLight(kSetupInstrumentSlots - 1)) {
        // Reverses the control numbering, where id - 3 is 8 * slot + which. Control 29 gives 26,
        // so slot 3 and which 2, the insert popup. This range ends at 66 and the master effects
        // start at 67; IDOK and IDCANCEL, 1 and 2, lie below both and reach the base class.
        const int32_t slot = (id - 3) / 8;
        const int which = (id - 3) % 8;
        switch (which) {
        case 0:
        case 2:
            if (code == CBN_SELCHANGE)
                OnPopupChosen(which == 0 ? PopupKind::Instrument : PopupKind::Insert, slot);
            return TRUE;
        case 1:
        case 3:
            if (code == BN_CLICKED && glueInUse) {
                if (which == 1)
                    glueInUse->ToggleInstrumentEditor(slot);
                else
                    glueInUse->ToggleInsertEditor(slot);
            }
            return TRUE;
        case 4:
            if (code == BN_CLICKED && glueInUse)
                glueInUse->SetSlotBypass(slot, ::IsDlgButtonChecked(GetSafeHwnd(), id) == BST_CHECKED);
            return TRUE;
        // A static control sends STN_CLICKED only with the SS_NOTIFY style, so the lights need
        // that style in the template.
        case 7:
            if (code == STN_CLICKED)
                OnLightClicked(slot);
            return TRUE;
        // The slider and the level text, 5 and 6, need nothing here; slider moves arrive as
        // WM_HSCROLL.
        default:
            return TRUE;
        }
    }
    if (id >= VSTSetupMasterPopup(0) && id <= VSTSetupMasterBypass(kSetupMasterSlots - 1)) {
        // Three controls per master effect: control 72 gives 5, so effect 1 and which 2, its
        // bypass box.
        const int32_t j = (id - 67) / 3;
        const int which = (id - 67) % 3;
        if (which == 0 && code == CBN_SELCHANGE)
            OnPopupChosen(PopupKind::Master, j);
        else if (which == 1 && code == BN_CLICKED && glueInUse)
            glueInUse->ToggleMasterEditor(j);
        else if (which == 2 && code == BN_CLICKED && glueInUse)
            glueInUse->SetMasterEffectBypass(j, ::IsDlgButtonChecked(GetSafeHwnd(), id) == BST_CHECKED);
        return TRUE;
    }
    if (id == kVSTSetupMasterLight) {
        if (code == STN_CLICKED)
            OnLightClicked(-1);
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

LRESULT SCVSTAUSetupDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL) {
        // The high word of wParam holds a position only while the thumb is dragged, so OnSlider
        // asks the slider itself.
        OnSlider(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        return 0;
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

void SCVSTAUSetupDialog::Close()
{
    // Cleared before the window ends, so that the renderer stops posting to lights about to be
    // destroyed.
    shown = false;
    glueInUse = nullptr;
    SCStavioDialog::OnOK();
}

void SCVSTAUSetupDialog::OnOK()
{
    Close();
}

void SCVSTAUSetupDialog::OnCancel()
{
    // Every change reached the host already; Cancel closes as OK does.
    Close();
}

SCVSTAUSetupDialog& GetSetUpDialog()
{
    static SCVSTAUSetupDialog dialog;
    return dialog;
}

INT_PTR RunInstrumentSetup()
{
    // Made after the dialog, so that it outlives the dialog's last use.
    SCVSTAUSetupDialog& dialog = GetSetUpDialog();
    static VSTGUIHandlers programGlue;
    // Must come before DoModal: OnInitDialog picks up the given glue while the window opens, and a
    // glue set later waits for the next opening.
    dialog.SetGlue(&programGlue);
    const INT_PTR result = dialog.DoModal();
    dialog.SetGlue(nullptr);
    return result;
}
