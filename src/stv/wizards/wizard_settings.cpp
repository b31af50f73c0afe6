/*
 * Holds the musical choices of a new score while the wizard pages are open and writes them into
 * the document when the wizard applies them. Each choice stands on its own: the meter is kept as a
 * preset number or as an own time signature, the key as one packed word, the tempo as a beat unit
 * and a rate. Controls change only these values; the document is touched by ApplyToDocument,
 * ApplyToRegion and CreateTempoMarking. A meter or key that was never chosen leaves the score's
 * own in place.
 */
#include "stv/wizards/wizard_settings.h"

#include <cstdio>

#include "stv/dialogs/key_signature_dialog.h"
#include "velmar/records/expression_def_store.h"
#include "velmar/records/marking_category.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/options/beat_units.h"
#include "velmar/playback/expression_packets.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/services/view_services.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/eregion.h"

namespace {

struct PresetButton {
    int button;
    int32_t preset;
};

// Every button not listed stands for 4/4.
constexpr PresetButton kPresetButtons[] = {
    {kTimeSigButtonTwoTwo, 0},     {kTimeSigButtonTwoFour, 1},     {kTimeSigButtonCut, 2},
    {kTimeSigButtonThreeFour, 3},  {kTimeSigButtonFourFour, 4},    {kTimeSigButtonCommon, 5},
    {kTimeSigButtonThreeEight, 7}, {kTimeSigButtonSixEight, 10},   {kTimeSigButtonNineEight, 13},
    {kTimeSigButtonTwelveEight, 14},
};

// The scroll bar runs from seven sharps (position -7) to seven flats (position 7).
constexpr int kKeyScrollMost = 7;

}  // namespace

// ---- TimeSignatureChoice ----------------------------------------------------

TimeSignatureChoice::TimeSignatureChoice()
{
    timeSig.Set(kDefaultTimeSigBeats, kDefaultTimeSigBeatDuration, false, false);
    displayed = timeSig;
}

// Preset 4, a preset without a picture button, and the other meter while it is not allowed all end
// at the 4/4 button. No choice yet shows the common-time button.
int TimeSignatureChoice::GetButtonId() const
{
    if (preset == kTimeSigChoiceNone)
        return kTimeSigButtonCommon;
    if (preset == kTimeSigChoiceOther && otherAllowed)
        return kTimeSigOtherBox;
    for (const PresetButton& each : kPresetButtons)
        if (each.preset == preset && each.preset != 4)
            return each.button;
    return kTimeSigButtonFourFour;
}

int32_t TimeSignatureChoice::PresetFromButton(int buttonId) const
{
    if (buttonId == kTimeSigOtherBox)
        return otherAllowed ? kTimeSigChoiceOther : 4;
    for (const PresetButton& each : kPresetButtons)
        if (each.button == buttonId)
            return each.preset;
    return 4;
}

void TimeSignatureChoice::ResolveDefault()
{
    if (preset == kTimeSigChoiceNone)
        preset = 4;
}

// A preset is measured through a temporary, so asking for the duration changes neither timeSig nor
// displayed. No choice counts as 4/4 here without becoming one, unlike in ResolveDefault.
int32_t TimeSignatureChoice::GetMeasureDuration() const
{
    if (preset == kTimeSigChoiceOther)
        return timeSig.GetMeasureDuration();
    TIMESIG value;
    value.SetPreset(int16_t(preset == kTimeSigChoiceNone ? 4 : preset));
    return value.GetMeasureDuration();
}

// For a composite half, the number in the time signature is not a count or a duration but the id
// of a stored list. The list is saved under the same id that is written into the value, so the two
// must stay together.
void TimeSignatureChoice::StoreComposites(TIMESIG& value, const CompositeTimeSig& lists)
{
    if (value.flags & kTimeSigCompositeTop) {
        const uint16_t id = FindFreeCompositeTimeUpperId();
        value.beats = int16_t(id);
        lists.SaveUpper(id);
    }
    if (value.flags & kTimeSigCompositeBottom) {
        const uint16_t id = FindFreeCompositeTimeLowerId();
        value.beatDuration = int16_t(id);
        lists.SaveLower(id);
    }
}

// ApplyToDocument calls this itself. With a preset, displayed is overwritten too, so a differing
// displayed meter survives only with the other choice. The two signatures store their lists
// separately, each from its own composite.
void TimeSignatureChoice::PrepareForApply()
{
    if (preset == kTimeSigChoiceNone)
        return;
    if (preset != kTimeSigChoiceOther) {
        timeSig.SetPreset(int16_t(preset));
        displayed = timeSig;
    }
    StoreComposites(displayed, displayedComposite);
    StoreComposites(timeSig, composite);
}

void TimeSignatureChoice::ApplyToDocument()
{
    PrepareForApply();
    if (preset == kTimeSigChoiceNone)
        return;
    // Numeric 2/2 and 4/4 (presets 0 and 4) need both abbreviations off to show as numbers, while
    // cut and common time (2 and 5) need them on to show as symbols. Any other choice, such as
    // 3/4, leaves both options as they were.
    if (preset == 0 || preset == 4) {
        AbbreviateCommonTime = false;
        AbbreviateCutTime = false;
    } else if (preset == 2 || preset == 5) {
        AbbreviateCommonTime = true;
        AbbreviateCutTime = true;
    }
    EREGION region;
    region.SelectAllInIUList(0, true);
    ApplyTimeSigToRegion(timeSig, displayed, region);
}

// ---- KeySignatureChooser ----------------------------------------------------

KeySignatureChooser::KeySignatureChooser() : state(new State{kNoKeyChosen, 1, nullptr, nullptr}) {}

// The state is owned by this object alone; copying is deleted, so it is freed once.
KeySignatureChooser::~KeySignatureChooser()
{
    delete state;
}

// For an ordinary key the low byte is read as signed: 0x00FD is -3, three flats, hence position 3,
// and 0x0102 is two sharps in minor, hence position -2.
int KeySignatureChooser::GetPosition() const
{
    // A key word with either top bit set is taken whole.
    const uint16_t key = state->key;
    const int sharps = (key & 0xC000) ? int16_t(key) : int(int8_t(key & 0xFF));
    return -sharps;
}

// Paints the key as a number with its sign; 0x01FD gives "3b m" and key 0 gives "0#". The data is
// the chooser that Attach handed over, and without it the box is just cleared to white.
INT_PTR KeySignatureChooser::DrawKey(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    if (message != WM_PAINT)
        return ::DefWindowProcA(control, message, wParam, lParam);
    const auto* chooser = static_cast<const KeySignatureChooser*>(data);
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(control, &paint);
    RECT area{};
    ::GetClientRect(control, &area);
    ::FillRect(dc, &area, HBRUSH(::GetStockObject(WHITE_BRUSH)));
    if (chooser) {
        const int sharps = -chooser->GetPosition();
        char text[32];
        std::snprintf(text, sizeof text, "%d %s%s", sharps < 0 ? -sharps : sharps, sharps < 0 ? "b" : "#",
                      (chooser->state->key & kKeyMinorBit) ? " m" : "");
        ::DrawTextA(dc, text, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ::EndPaint(control, &paint);
    return 0;
}

int16_t KeySignatureChooser::Attach(HWND dialog, int displayItem, HWND scrollBar)
{
    // The marker for no key would read as position 32768, far outside the scroll range, so it
    // becomes 0, no sharps or flats. Once a page has attached the chooser, ApplyToRegion therefore
    // has a key to apply.
    if (state->key == kNoKeyChosen)
        state->key = 0;
    state->scrollBar = scrollBar;
    if (scrollBar) {
        ::SetScrollRange(scrollBar, SB_CTL, -kKeyScrollMost, kKeyScrollMost, FALSE);
        ::SetScrollPos(scrollBar, SB_CTL, GetPosition(), TRUE);
    }
    state->display = CreateDispControl(dialog, displayItem, &KeySignatureChooser::DrawKey, this);
    return state->mode;
}

// Arrow and page clicks both move by one accidental, down towards the flats; the thumb value
// counts only for the two thumb codes. Other codes, such as the end of scrolling, change nothing.
void KeySignatureChooser::OnScroll(int code, int thumb)
{
    const int old = GetPosition();
    int position = old;
    switch (code) {
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        ++position;
        break;
    case SB_LINEUP:
    case SB_PAGEUP:
        --position;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = thumb;
        break;
    default:
        return;
    }
    if (position < -kKeyScrollMost)
        position = -kKeyScrollMost;
    if (position > kKeyScrollMost)
        position = kKeyScrollMost;
    // Compared after the clamping, so pushing on at either end causes no repaint.
    if (position == old)
        return;
    if (state->scrollBar)
        ::SetScrollPos(state->scrollBar, SB_CTL, position, TRUE);
    // The high byte is carried over so that scrolling keeps the minor bit: from 0x0102 one step
    // down goes from position -2 to -1 and gives 0x0101.
    uint16_t high = uint16_t(state->key & 0xFF00);
    if (state->key > 0x3FFF)
        high = 0xFF00;
    state->key = uint16_t(high | uint8_t(int8_t(-position)));
    Redraw();
}

// Keeps the number of sharps or flats and changes only the mode, so two sharps turn from 0x0002
// into 0x0102 for minor. The combo's items count from 0 and the modes from 1; with nothing
// selected the message returns -1, which becomes 0 and is turned away.
void KeySignatureChooser::OnModeChanged(HWND dialog, int comboItem)
{
    const int choice = int(::SendDlgItemMessageA(dialog, comboItem, CB_GETCURSEL, 0, 0)) + 1;
    if (choice != 1 && choice != 2)
        return;
    int sharps = -GetPosition();
    if (sharps < -kKeyScrollMost)
        sharps = -kKeyScrollMost;
    if (sharps > kKeyScrollMost)
        sharps = kKeyScrollMost;
    // Narrowing to eight bits first keeps the sign of a flat key out of the high byte: -3 becomes
    // 0x00FD, not 0xFFFD, which would set the top bits.
    uint16_t key = uint16_t(uint8_t(int8_t(sharps)));
    if (choice == 2)
        key |= kKeyMinorBit;
    state->key = key;
    if (state->scrollBar)
        ::SetScrollPos(state->scrollBar, SB_CTL, -sharps, TRUE);
    state->mode = int16_t(choice);
    Redraw();
}

// Forces the paint at once instead of waiting for the message queue, so the key follows the thumb
// while it is dragged. Before Attach there is no display and nothing happens.
void KeySignatureChooser::Redraw()
{
    if (!state->display)
        return;
    ::InvalidateRect(state->display, nullptr, TRUE);
    ::UpdateWindow(state->display);
    ::ValidateRect(state->display, nullptr);
}

// The range runs from measure 1 to the last one, and never ends before measure 1 even when the
// count is below 1.
void KeySignatureChooser::ApplyToRegion()
{
    if (state->key == kNoKeyChosen)
        return;
    const int16_t last = GetMeasureCount();
    ChangeKeySignatureInRegion(state->key, 1, last < 1 ? int16_t(1) : last, false, true, 0, 0, true);
}

// ---- TempoChoice ------------------------------------------------------------

int32_t TempoChoice::GetBeatUnitIndex() const
{
    return DurationToBeatUnitIndex(beatUnit);
}

int32_t TempoChoice::GetBeatUnitControlId() const
{
    return BeatUnitIndexToControlId(int16_t(GetBeatUnitIndex()));
}

// Index 0 stands for no unit and keeps the current one.
void TempoChoice::SetBeatUnitFromIndex(int32_t index)
{
    if (index != 0)
        beatUnit = BeatUnitIndexToDuration(index);
}

// A dotted unit is one and a half times the plain one: 1536 is 1024 + 512 and gives 'q' with
// dotted set. The flag is only ever set, never cleared, so the caller must start it at false.
char TempoChoice::GetBeatUnitCharacter(bool* dotted) const
{
    struct Unit {
        int32_t plain;
        char character;
    };
    static constexpr Unit kUnits[] = {{256, 'x'}, {512, 'e'}, {1024, 'q'}, {2048, 'h'}, {4096, 'w'}};
    for (const Unit& unit : kUnits) {
        if (beatUnit == unit.plain)
            return unit.character;
        if (beatUnit == unit.plain + unit.plain / 2) {
            if (dotted)
                *dotted = true;
            return unit.character;
        }
    }
    return 0;
}

uint16_t TempoChoice::CreateTempoMarking(const char* text) const
{
    // Both lookups come before anything is stored, so a failure here leaves the document as it
    // was.
    const uint16_t id = NewTextExprDefID();
    const int16_t topStaff = GetInstFromSlot(kScoreIUList, 1);
    if (id == 0 || topStaff <= 0)
        return 0;
    const MarkingCategory category(kMarkingCategoryTempoMarks);

    // The text is set in the category's text font when the category has
    // one, as the category's later updates expect of its marks.
    TextExpression marking;
    if (category.GetUsesTextFont())
        marking.SetTextWithFont(category.GetTextFont(), text ? text : "");
    else
        marking.SetText(text ? text : "");
    // The rate and the unit are narrowed to 16 bits; a tempo that passes IsValid while on is at
    // most 1000, and units up to the dotted whole, 6144, fit as well.
    ExprPlaybackSettings playback;
    playback.type = kExprPlayTempo;
    playback.value = int16_t(beatsPerMinute);
    playback.auxdata = int16_t(beatUnit);
    playback.alternateUnit = 1;
    marking.ApplyPlaybackSettings(playback);
    SetExprCategory(marking, uint16_t(kMarkingCategoryTempoMarks), false);
    category.UpdateTextExpression(marking);
    // The definition is stored before the assignment that names it, so that
    // no assignment is ever left naming a missing expression.
    if (!marking.Save(id))
        return 0;

    MEASEXPRASSIGN assignment;
    assignment.flag = uint16_t(assignment.flag & ~kExprAssignShape);
    assignment.SetExprID(int16_t(id));
    // A category that places its marks by no staff list hands none on.
    assignment.SetStaffList(category.UsesStaffList() ? category.GetStaffList() : int16_t(0));
    assignment.staffAssign = topStaff;
    // Without its assignment the definition would stay behind unused, so it is deleted again.
    if (assignment.SaveNew(1) < 0) {
        DeleteTextExpression(id);
        return 0;
    }

    // Reached only once the mark is in place, so a failed mark leaves the base tempo unchanged.
    SetDocumentBaseTempo(int16_t(beatsPerMinute), beatUnit);
    RefreshPlaybackControls();
    return id;
}
