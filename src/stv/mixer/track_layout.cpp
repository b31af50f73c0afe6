/*
 * Builds the floating mixer's strips from two built-in tables, one for a row strip and one for the
 * master strip. LoadLayoutSet copies the tables into the shared `panels` records and measures them
 * with a temporary strip; CreateStripControls, AssignStripRow and PlaceStripControls then make,
 * bind and position the controls of a real strip. Slot i of a strip's controls belongs to entry i
 * of its layout, so both are walked with one index. The strips' controls are also listed in a
 * registry, through which UpdateMixerControls leads a model change to the control showing it. A
 * set has to be loaded first, as an unloaded layout has no controls.
 */
#include "stv/mixer/track_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stv/mixer/bit_controls.h"
#include "win32/winbase.h"

// Named, so that its helpers keep to themselves when sources are compiled
// together.
namespace strip_layout {

// The order is type, top, left, so the middle number of a table entry is the vertical position. A
// left of -1 asks MeasureLayout to centre the control; other values are pixel offsets within the
// strip.
struct BuiltInControl {
    int32_t type;
    int16_t y;
    int32_t x;
};

constexpr BuiltInControl kRowStrip[] = {
    {kMixerPanDial, 4, -1},          {kMixerMuteButton, 49, -1},       {kMixerSoloButton, 74, -1},
    {kMixerRecordButton, 100, -1},   {kMixerRowVolumeFader, 126, -1},  {kMixerVolumeIndicator, 126, 2},
    {kMixerLevelMeter, 126, 45},     {kMixerSecondLevelMeter, 126, 51}, {kMixerPatchLabel, 246, 5},
    {kMixerPatchButton, 244, 45},    {kMixerChannelLabel, 263, 15},    {kMixerChannelButton, 260, 33},
    {kMixerRowNameLabel, 282, 3},    {kMixerScrollLeft, 302, 2},       {kMixerScrollRight, 302, 40},
};

// The order of the entries counts: MeasureLayout carries its centring shift from one entry to the
// next, so the master fader and master button take the shift set by the two all-row buttons before
// them.
constexpr BuiltInControl kMasterStrip[] = {
    {kMixerReverbDial, 4, -1},        {kMixerReverbRoomLabel, 60, 10},      {kMixerReverbRoomButton, 58, 62},
    {kMixerAllMuteButton, 92, -1},    {kMixerAllSoloButton, 118, -1},       {kMixerMasterFader, 150, -1},
    {kMixerMasterVolumeIndicator, 149, 9}, {kMixerMasterButton, 274, -1},
};

// Indexed by layout set; the two sets share their control tables and differ in these backgrounds.
constexpr uint16_t kRowBackground[2] = {61029, 61030};
constexpr uint16_t kMasterBackground[2] = {61032, 61033};
// Room the floating window's caption and frame take below the strip.
constexpr int16_t kFrameAllowance = 25;
constexpr int16_t kNewerFrameAllowance = 35;

constexpr uint16_t kFaderTrack = 61041;
constexpr uint16_t kFaderThumb = 61042;
constexpr uint16_t kPanKnob = 61046;
constexpr uint16_t kReverbKnob = 61048;
// In the state tables the index is the control's state number and the value a bitmap id; 0 marks a
// state without a picture, which the Make functions skip.
constexpr uint16_t kDialStates[8] = {61022, 61023, 61024, 61025, 61020, 61021, 0, 0};
constexpr uint16_t kToggleStates[8] = {61015, 61016, 61017, 61018, 61013, 61014, 61015, 0};
constexpr uint16_t kLeftArrowStates[8] = {61037, 61038, 0, 0, 0, 0, 0, 0};
constexpr uint16_t kRightArrowStates[8] = {61039, 61040, 0, 0, 0, 0, 0, 0};
constexpr uint16_t kMasterButtonStates[8] = {61027, 61028, 0, 0, 0, 0, 0, 61026};
constexpr uint16_t kPatchButtonStates[8] = {61047, 0, 61047, 0, 0, 0, 0, 0};
constexpr uint16_t kChannelButtonStates[8] = {61019, 0, 61019, 0, 0, 0, 0, 0};
// Unlike the state tables, the indicator tables have no gaps: MakeIndicator loads all four slots,
// and slots 1 and 3 share a picture.
constexpr uint16_t kRowIndicator[4] = {61045, 61044, 61043, 61044};
constexpr uint16_t kMasterIndicator[4] = {61036, 61035, 61034, 61035};
constexpr uint16_t kLevelMeter = 61031;

// Indexed by set, then panel (0 row, 1 master). Strips keep the two indexes rather than a copy, so
// loading or freeing a set takes effect on strips that already exist.
TrackPanelDef panels[2][2];
CWnd* setOwner[2] = {};
// Counts every strip control made while the program runs; its low byte
// goes into the control's identity.
uint32_t controlSerial = 0;

// The controls of all strips alive, and the meters among them again.
std::vector<CBitCtrlBase*> registered;
// Neither list owns its controls; the strips do, and DestroyStripControls takes a control out of
// both before deleting it.
std::vector<CBitCtrlBase*> registeredMeters;

bool IsMeter(int32_t type)
{
    return type == kMixerLevelMeter || type == kMixerSecondLevelMeter;
}

// For these types FindMixerControl ignores the row and the pane and returns the first control of
// the type.
bool IsMasterType(int32_t type)
{
    switch (type) {
    case kMixerReverbRoomLabel: case kMixerAllSoloButton: case kMixerAllMuteButton: case kMixerMasterFader:
    case kMixerReverbDial: case kMixerMasterVolumeIndicator: case 30:
        return true;
    default:
        return false;
    }
}

// Asks the control for its type to decide whether it is also a meter, so the control must be fully
// made by then.
void Register(CBitCtrlBase* control)
{
    registered.push_back(control);
    if (IsMeter(control->ControlType()))
        registeredMeters.push_back(control);
}

void Unregister(CBitCtrlBase* control)
{
    std::erase(registered, control);
    std::erase(registeredMeters, control);
}

// These are the four types MakeControl builds as CBitText. PlaceStripControls casts to that class
// on the strength of this test, so a new label type has to be added in both places.
bool IsLabel(int32_t type)
{
    return type == kMixerReverbRoomLabel || type == kMixerPatchLabel || type == kMixerChannelLabel ||
           type == kMixerRowNameLabel;
}

// Gives null for a missing control as well as for one without a window object, so callers need a
// single test.
HWND WindowOf(const CBitCtrlBase* control)
{
    return control && control->self ? control->self->GetSafeHwnd() : nullptr;
}

// The common end of the Make functions: a control whose set-up failed partway is deleted here and
// turned into null, so callers never see a half-made one.
template <class Control>
CBitCtrlBase* Kept(Control* control, bool made)
{
    if (made)
        return control;
    delete control;
    return nullptr;
}

// The pictures are loaded before the window is created, and the first failure skips all later
// steps.
CBitCtrlBase* MakeButton(CWnd* owner, const uint16_t (&states)[8], uint32_t identity)
{
    auto* button = new CBitButton;
    bool made = true;
    for (int32_t s = 0; s < 8 && made; ++s)
        if (states[s])
            made = button->SetStateBitmap(s, states[s]);
    made = made && button->Create(owner, 0, 0) && button->Init(owner, 0, identity);
    return Kept(button, made);
}

// The dial is created and initialised first, with its knob picture and a range of 0 to 127; the
// state pictures follow.
CBitCtrlBase* MakeDial(CWnd* owner, uint16_t knob, uint32_t identity)
{
    auto* dial = new CBitDial;
    bool made = dial->Create(owner) && dial->Init(knob, owner, 0, 127, 0, identity);
    for (int32_t s = 0; s < 8 && made; ++s)
        if (kDialStates[s])
            made = dial->SetStateBitmap(s, kDialStates[s]);
    return Kept(dial, made);
}

CBitCtrlBase* MakeIndicator(CWnd* owner, const uint16_t (&slots)[4], uint32_t identity)
{
    auto* indicator = new CBitMapCtrl;
    bool made = true;
    for (int s = 0; s < 4 && made; ++s)
        made = indicator->SetBitmap(s, slots[s]);
    made = made && indicator->Create(owner, 0, 0) && indicator->Init(owner, 1, identity, 0, 0);
    return Kept(indicator, made);
}

// The text starts empty; the style and width come from the case in MakeControl.
CBitCtrlBase* MakeLabel(CWnd* owner, int32_t style, int32_t width, uint32_t identity)
{
    auto* label = new CBitText;
    const bool made = label->Create(owner) && label->Init(owner, identity, style, width, "");
    return Kept(label, made);
}

CBitCtrlBase* MakeControl(int32_t type, int16_t slot, CWnd* owner)
{
    // Counted before the type is known, so a type that cannot be made uses up a number too.
    const uint32_t serial = ++controlSerial;
    // From the top: serial byte, slot byte, then the type in the low 16 bits. The fifth control
    // made, of type 23 in slot 2, gets 0x05020017. The serial byte wraps after 255, so identities
    // may repeat in a long run.
    const uint32_t identity = ((((serial & 0xFF) << 8) | (uint32_t(slot) & 0xFF)) << 16) | uint32_t(type);
    switch (type) {
    case kMixerRowVolumeFader:
    case kMixerMasterFader: {
        // Both faders start with the range 0 to 127; AssignStripRow changes a row fader's range
        // when the kind of row changes.
        auto* fader = new CBitSlider;
        fader->vertical = true;
        const bool made = fader->Create(owner, 0, 0) &&
                          fader->Init(kFaderTrack, kFaderThumb, owner, 0, 127, 0, identity);
        return Kept(fader, made);
    }
    case kMixerPanDial:
        return MakeDial(owner, kPanKnob, identity);
    case kMixerReverbDial:
        return MakeDial(owner, kReverbKnob, identity);
    case kMixerMuteButton:
    case kMixerSoloButton:
    case kMixerRecordButton:
    case kMixerAllSoloButton:
    case kMixerAllMuteButton:
        return MakeButton(owner, kToggleStates, identity);
    case kMixerLevelMeter:
    case kMixerSecondLevelMeter: {
        auto* meter = new CBitLevel;
        const bool made = meter->SetBitmap(0, kLevelMeter) && meter->Create(owner, 0, 0) &&
                          meter->Init(owner, identity, 0, 0);
        return Kept(meter, made);
    }
    case kMixerReverbRoomLabel:
        return MakeLabel(owner, 4, 50, identity);
    case kMixerScrollLeft:
        return MakeButton(owner, kLeftArrowStates, identity);
    case kMixerScrollRight:
        return MakeButton(owner, kRightArrowStates, identity);
    case kMixerVolumeIndicator:
        return MakeIndicator(owner, kRowIndicator, identity);
    case kMixerMasterVolumeIndicator:
        return MakeIndicator(owner, kMasterIndicator, identity);
    case kMixerMasterButton:
        return MakeButton(owner, kMasterButtonStates, identity);
    case kMixerPatchLabel:
        return MakeLabel(owner, 3, 40, identity);
    case kMixerPatchButton:
    case kMixerReverbRoomButton:
        return MakeButton(owner, kPatchButtonStates, identity);
    case kMixerChannelLabel:
        return MakeLabel(owner, 4, 20, identity);
    case kMixerChannelButton:
        return MakeButton(owner, kChannelButtonStates, identity);
    case kMixerRowNameLabel:
        return MakeLabel(owner, 2, 52, identity);
    default:
        return nullptr;
    }
}

// Sizes a layout by building a real but hidden strip from it and reading the size of each
// control's window. The layout's types and count must be filled in beforehand, since
// CreateStripControls reads them from `panels`. The probe's destructor removes its controls again
// on every way out, failures included.
bool MeasureLayout(int32_t set, int32_t panel)
{
    TrackPanelDef& def = panels[set][panel];
    TrackView probe;
    probe.layoutSet = set;
    probe.panel = panel;
    // The slot goes into the controls' identities, so the probe uses the one a master strip has.
    probe.slot = panel == 1 ? kMasterStripSlot : 0;
    if (!CreateStripControls(probe, setOwner[set]))
        return false;
    int32_t width = 0, height = 0;
    if (!MixerBitmapSize(def.backgroundId, &width, &height))
        return false;
    // A background 320 pixels high gives 355 with the newer frames and 345 with the older ones.
    def.height = int16_t(height + (NewerWindowsFrame() ? kNewerFrameAllowance : kFrameAllowance));
    def.width = int16_t(width);
    const int32_t half = width / 2;
    // The centred controls of the row strip sit one pixel left of the
    // middle; on the master strip the dial and the room label do.
    int32_t shift = panel == 0 ? -1 : 0;
    for (int16_t i = 0; i < def.controlCount; ++i) {
        TrackCtrlDef& entry = def.controls[size_t(i)];
        HWND window = WindowOf(probe.controls[size_t(i)]);
        if (!window)
            return false;
        RECT client{};
        ::GetClientRect(window, &client);
        const int32_t w = client.right - client.left;
        const int32_t h = client.bottom - client.top;
        if (panel == 1) {
            // A shift set here stays in force for the entries that follow, until another of these
            // four types changes it.
            if (entry.type == kMixerReverbDial || entry.type == kMixerReverbRoomLabel)
                shift = -1;
            else if (entry.type == kMixerAllMuteButton || entry.type == kMixerAllSoloButton)
                shift = 0;
        }
        int32_t x = entry.x;
        // With a column factor of 0 the control is centred on the strip. On a row strip 60 wide, a
        // control 26 wide gets 30 - 1 - 13 = 16. Halves round away from zero: one 25 wide gives
        // 16.5 and so 17.
        if (x == -1)
            x = int32_t(std::lround((entry.columnFactor + 1.0) * half + shift - w / 2.0));
        entry.measured = RECT{x, entry.y, x + w, entry.y + h};
    }
    return true;
}

// Starts from a blank record, so nothing of an earlier load remains. The tables hold 15 and 8
// entries, well within the 32 slots of a layout.
bool LoadPanel(int32_t set, int32_t panel)
{
    TrackPanelDef& def = panels[set][panel];
    def = TrackPanelDef{};
    const BuiltInControl* table = panel == 0 ? kRowStrip : kMasterStrip;
    const size_t count = panel == 0 ? std::size(kRowStrip) : std::size(kMasterStrip);
    for (size_t i = 0; i < count; ++i) {
        def.controls[i].type = table[i].type;
        def.controls[i].y = table[i].y;
        def.controls[i].x = table[i].x;
    }
    // Must be set before measuring: the probe strip makes as many controls as this says, and with
    // 0 nothing would be measured.
    def.controlCount = int16_t(count);
    def.backgroundId = panel == 0 ? kRowBackground[set] : kMasterBackground[set];
    return MeasureLayout(set, panel);
}

}  // namespace strip_layout

bool NewerWindowsFrame()
{
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the structure's size is filled in first; a failed call counts as
    // the older frame.
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 6;
}

TrackView::~TrackView()
{
    DestroyControls();
}

// The strip's own controls count towards the limit as well. A window already taken over is
// accepted again without a second entry, so it is destroyed once; a full strip refuses even that.
bool TrackView::AdoptControl(HWND control)
{
    if (!control || GetControlCount() >= kMaxControls)
        return false;
    if (std::find(adopted.begin(), adopted.end(), control) == adopted.end())
        adopted.push_back(control);
    return true;
}

// Counts the filled slots, not the layout's entries, so a strip whose creation stopped early
// reports what it really holds.
int32_t TrackView::GetControlCount() const
{
    const auto own = std::count_if(controls.begin(), controls.end(), [](const CBitCtrlBase* c) { return c != nullptr; });
    return int32_t(own) + int32_t(adopted.size());
}

void TrackView::DestroyControls()
{
    DestroyStripControls(*this);
    // An adopted window may be gone already, for instance because its parent was destroyed, hence
    // the check. Clearing the list lets the destructor run after an explicit call without
    // destroying anything twice.
    for (HWND control : adopted)
        if (IsWindow(control))
            DestroyWindow(control);
    adopted.clear();
}

// The pointer leads into `panels` and stays valid for the whole run, but the record may be
// unloaded; a controlCount of 0 tells.
TrackPanelDef* GetTrackPanelDef(int32_t set, int32_t panel)
{
    using namespace strip_layout;
    if (set < 0 || set > 1 || panel < 0 || panel > 1)
        return nullptr;
    return &panels[set][panel];
}

// Takes 0 or 1 for one set and 3 for both; other values do nothing. Resetting the count is enough
// to mark a layout as unloaded; its sizes and background id stay behind.
void FreeLayoutSet(int32_t set)
{
    using namespace strip_layout;
    for (int32_t s = 0; s < 2; ++s) {
        if (set != s && set != 3)
            continue;
        for (TrackPanelDef& def : panels[s])
            def.controlCount = 0;
    }
}

bool LoadLayoutSet(CWnd* owner, int32_t set)
{
    using namespace strip_layout;
    if (set < 0 || set > 1)
        return false;
    // MeasureLayout creates its probe controls in this owner, so it has to be stored before the
    // panels load.
    setOwner[set] = owner;
    FreeLayoutSet(set);
    if (LoadPanel(set, 0) && LoadPanel(set, 1))
        return true;
    // If the master panel fails, the row panel loaded just before is dropped too, so a set is
    // never left half loaded.
    FreeLayoutSet(set);
    return false;
}

// Expects a strip with empty slots, as it writes over whatever they hold. After a failure the
// controls made so far stay in the strip, registered, until DestroyStripControls or the strip's
// destructor removes them.
bool CreateStripControls(TrackView& strip, CWnd* owner)
{
    using namespace strip_layout;
    const TrackPanelDef* def = GetTrackPanelDef(strip.layoutSet, strip.panel);
    if (!def)
        return false;
    for (int16_t i = 0; i < def->controlCount; ++i) {
        CBitCtrlBase* control = MakeControl(def->controls[size_t(i)].type, strip.slot, owner);
        if (!control)
            return false;
        if (HWND window = WindowOf(control))
            ShowWindow(window, SW_HIDE);
        strip.controls[size_t(i)] = control;
        Register(control);
    }
    return true;
}

// Walks all slots instead of the layout's count, so a strip is emptied properly even after its
// layout set was freed.
void DestroyStripControls(TrackView& strip)
{
    using namespace strip_layout;
    for (CBitCtrlBase*& control : strip.controls) {
        // Leaving the registry comes first; otherwise FindMixerControl could return a deleted
        // control.
        if (control)
            Unregister(control);
        delete control;
        control = nullptr;
    }
    strip.shown = false;
}

// Treats the scroll arrows like other controls and so shows both; PlaceStripControls afterwards
// hides those the row does not call for.
void ShowStrip(TrackView& strip, bool show)
{
    using namespace strip_layout;
    for (CBitCtrlBase* control : strip.controls) {
        HWND window = WindowOf(control);
        if (!window)
            continue;
        bool visible = show;
        const int32_t type = control->ControlType();
        if (strip.rowKind == 1 && (type == kMixerPatchLabel || type == kMixerChannelLabel))
            visible = false;
        if (strip.rowKind == 0 && type == kMixerSecondLevelMeter)
            visible = false;
        ShowWindow(window, visible ? SW_SHOW : SW_HIDE);
        if (visible)
            EnableWindow(window, TRUE);
    }
    strip.shown = show;
}

// The strip's own fields change first, so they hold the new row even when a missing control ends
// the loop with false. Without a layout there are no controls to bind and the answer is true.
bool AssignStripRow(TrackView& strip, int16_t row, int16_t second, int32_t rowKind)
{
    using namespace strip_layout;
    const TrackPanelDef* def = GetTrackPanelDef(strip.layoutSet, strip.panel);
    const bool kindChanged = strip.rowKind != rowKind;
    strip.row = row;
    strip.secondValue = second;
    strip.rowKind = rowKind;
    const int16_t count = def ? def->controlCount : 0;
    for (int16_t i = 0; i < count; ++i) {
        CBitCtrlBase* control = strip.controls[size_t(i)];
        if (!control)
            return false;
        // The range is changed ahead of AssignRow, so that the fader has the scale of the new kind
        // of row when it is bound: up to 215 for audio, 127 for staff.
        if (kindChanged && control->ControlType() == kMixerRowVolumeFader)
            static_cast<CBitSlider*>(control)->SetRange(0, rowKind == 1 ? 215 : 127);
        control->AssignRow(row, second, rowKind);
    }
    // A shown strip takes the other kind's controls at once; a hidden one
    // stays hidden until it is placed.
    if (kindChanged && strip.shown)
        ShowStrip(strip, true);
    return true;
}

void ClearStripRow(TrackView& strip)
{
    using namespace strip_layout;
    strip.row = -1;
    strip.secondValue = -1;
    strip.rowKind = 0;
    for (CBitCtrlBase* control : strip.controls)
        if (control)
            control->ResetRow();
}

void SetStripFaderValue(TrackView& strip, int32_t value)
{
    using namespace strip_layout;
    for (CBitCtrlBase* control : strip.controls) {
        if (!control || control->ControlType() != kMixerMasterFader)
            continue;
        // Read just for the second number of the pair, which is passed on unchanged; the model's
        // own value gives way to the caller's.
        int32_t shown = 0, enabled = 0;
        control->ReadModelValue(&shown, &enabled);
        control->SetValue(value, enabled);
    }
}

// With 10 rows on 4 strips, slot 0 showing row 3 gives 1 and slot 3 showing row 6 gives 2; row 9
// in slot 3 gives 0, being the last. A single visible strip is both first and last and can give 3.
int16_t StripArrowBits(int16_t slot, int16_t row, int32_t rowCount, int32_t visibleStrips)
{
    using namespace strip_layout;
    int16_t bits = 0;
    if (visibleStrips >= rowCount)
        return bits;
    if (slot == 0 && row != 0)
        bits |= 1;
    if (slot == visibleStrips - 1 && row + 1 < rowCount)
        bits |= 2;
    return bits;
}

// Does not store `slot` in the strip. PaintStripBackground goes by the strip's own slot field, so
// the caller has to keep the two equal for controls and background to line up.
bool PlaceStripControls(TrackView& strip, int16_t slot, int32_t visibleStrips)
{
    using namespace strip_layout;
    const TrackPanelDef* def = GetTrackPanelDef(strip.layoutSet, strip.panel);
    if (!def)
        return false;
    // Has to come before the loop, because ShowStrip would bring back arrows the loop has hidden.
    if (!strip.shown)
        ShowStrip(strip, true);
    strip.arrowBits = strip.panel == 0 ? StripArrowBits(slot, strip.row, strip.rowCount, visibleStrips) : 0;
    // The master strip sits right of the visible row strips.
    const int32_t d = strip.panel == 1 ? visibleStrips : slot;
    // The row panel's width is the step for the master strip too: with row strips 60 wide and 4
    // visible, the master starts at 240.
    const int32_t dx = d * panels[strip.layoutSet][0].width;
    for (int16_t i = 0; i < def->controlCount; ++i) {
        CBitCtrlBase* control = strip.controls[size_t(i)];
        if (!control) {
            OutputDebugStringA("Failed to get pWnd pDef\n");
            return false;
        }
        const TrackCtrlDef& entry = def->controls[size_t(i)];
        HWND window = WindowOf(control);
        if (entry.type == kMixerScrollLeft || entry.type == kMixerScrollRight) {
            const int16_t bit = entry.type == kMixerScrollLeft ? 1 : 2;
            if (window)
                ShowWindow(window, (strip.arrowBits & bit) ? SW_SHOW : SW_HIDE);
        }
        const RECT& r = entry.measured;
        // A label is positioned through its text origin; its window is not moved.
        if (IsLabel(entry.type)) {
            static_cast<CBitText*>(control)->SetTextOrigin(r.left + dx, r.top);
        } else if (window) {
            // Moved without repainting, then invalidated without erasing, so the control is
            // redrawn once and its background is not wiped first.
            MoveWindow(window, r.left + dx, r.top, r.right - r.left, r.bottom - r.top, FALSE);
            InvalidateRect(window, nullptr, FALSE);
        }
    }
    return true;
}

// A freed layout still has its background id, so the control count is what keeps it from being
// drawn.
void PaintStripBackground(const TrackView& strip, HDC dc, int32_t visibleStrips)
{
    using namespace strip_layout;
    const TrackPanelDef* def = GetTrackPanelDef(strip.layoutSet, strip.panel);
    if (!def || !def->controlCount)
        return;
    const int32_t d = strip.panel == 1 ? visibleStrips : strip.slot;
    int32_t width = 0, height = 0;
    if (MixerBitmapSize(def->backgroundId, &width, &height))
        DrawMixerBitmap(dc, def->backgroundId, d * panels[strip.layoutSet][0].width, 0, width, height);
}

CBitCtrlBase* FindMixerControl(bool pane, int32_t type, int16_t row)
{
    using namespace strip_layout;
    // Meters have a list of their own, which keeps the search short for them.
    const bool meter = IsMeter(type);
    const bool master = IsMasterType(type);
    for (CBitCtrlBase* control : meter ? registeredMeters : registered) {
        if (control->ControlType() != type)
            continue;
        if (master)
            return control;
        // Controls not bound to a row are passed over, so asking for row -1 finds none of them;
        // meters are exempt from this and compared by row alone.
        if (control->row == -1 && !meter)
            continue;
        if (control->row == row && (control->key != 0) == pane)
            return control;
    }
    return nullptr;
}

void UpdateMixerControls(bool pane, int32_t type, int16_t row, int32_t value1, int32_t value2)
{
    using namespace strip_layout;
    if (CBitCtrlBase* control = FindMixerControl(pane, type, row))
        control->SetValue(value1, value2);
}
