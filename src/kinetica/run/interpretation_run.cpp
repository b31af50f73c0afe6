/*
 * Runs one interpretation from style selection to the written result. ApplyCurrentStyle decides
 * whether there is anything to do and owns the progress window; ApplyInterpretationPasses fixes
 * the region, fills the shared model and empties it again; RunPasses calls the hooks in order, as
 * the options and preferences allow. The passes hand each other data through Model(), while the
 * window, the progress count and the preferences live in State(). Esc is polled in ProgressTick,
 * and a false travels back up as the result wherever a caller tests it.
 */
#include "kinetica/run/interpretation_run.h"

#include <cstdlib>
#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/model/score_loader.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/kn_file.h"
#include "kinetica/settings/working_settings.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace kinetica {

namespace {

constexpr int32_t kMinimumNoteCapacity = 2048;
// Progress units for loading the score, shared out among the staves. Percent counts ten units as
// one percent, so loading takes up to 30 percent of the bar.
constexpr int32_t kLoadingWeight = 300;
constexpr int16_t kPlaybackToEnd = 0x7FFF;
constexpr int32_t kMaxSharedChannelSlots = 128;
constexpr int32_t kAnswerYes = 1;
constexpr int32_t kAnswerNo = 7;
constexpr int32_t kMessageYesButton = 3;
constexpr int32_t kMessageNoButton = 2;
constexpr int32_t kMessageOkButton = 1;
// Progress list items.
constexpr int32_t kStepCleaning = 2;
constexpr int32_t kStepRetrievingNotes = 3;
constexpr int32_t kStepInterpreting = 8;
constexpr int32_t kSharedChannelQuestion = 15;

// Indexed by Pass. A null entry is a pass nobody installed.
PassHook g_passes[size_t(Pass::Count)] = {};
StaffAttributesReader g_attributesReader = nullptr;

bool RunPass(Pass pass)
{
    const PassHook hook = g_passes[size_t(pass)];
    // A missing hook answers true, since false would read as a cancel and end the run.
    return hook ? hook() : true;
}

// Without a reader the attributes are built from the model's workRegion, which must therefore be
// set before the call. With one, the record is cleared and given its staff number first, so a
// reader that fills in nothing still leaves a defined record.
void ReadStaffAttributes(int16_t slot, StaffPlaybackAttributes& out)
{
    if (!g_attributesReader) {
        BuildStaffPlaybackAttributes(out, slot, Model().workRegion);
        return;
    }
    out = StaffPlaybackAttributes{};
    out.staffNumber = SlotToInst(slot, 0);
    g_attributesReader(slot, out);
}

int32_t Percent(float accumulator)
{
    // The fraction is dropped and the result held to 0 to 100: 457 units give 45, and 1200 give
    // 100.
    const auto p = int32_t(accumulator / 10.0f);
    return p > 100 ? 100 : (p < 0 ? 0 : p);
}

INT_PTR ProgressProcedure(HWND dialog, UINT message, WPARAM, LPARAM, LONG_PTR)
{
    if (message != WM_INITDIALOG)
        return 0;
    // This handle is how SetProgressStep and ProgressTick find the window; until it is set they
    // draw nothing.
    State().progressWindow = dialog;
    SendDlgItemMessageA(dialog, kProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return 1;
}

// Asks the shared-channel question and writes the reply through the pointer passed as user data.
// The sign carries the "don't show again" box: yes is 1 or -1, no is 7 or -7. Commands from other
// controls are left unhandled, so ticking the box does not close the dialog.
INT_PTR MessageProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM, LONG_PTR userData)
{
    auto* answer = reinterpret_cast<int32_t*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgCntlVal(dialog, kMessageText, StringItem(kProgressListString, kSharedChannelQuestion).CStr(), 0);
        ShowWindow(GetDlgItem(dialog, kMessageYesButton), SW_SHOW);
        EnableWindow(GetDlgItem(dialog, kMessageYesButton), TRUE);
        ShowWindow(GetDlgItem(dialog, kMessageOkButton), SW_HIDE);
        SetFocus(GetDlgItem(dialog, kMessageYesButton));
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int32_t button = LOWORD(wParam);
    int32_t result = 0;
    if (button == kMessageYesButton || button == kMessageOkButton)
        result = kAnswerYes;
    else if (button == kMessageNoButton)
        result = kAnswerNo;
    else
        return 0;
    if (GetDlgCntlVal(dialog, kMessageDontShow, nullptr, 0) != 0)
        result = -result;
    if (answer)
        *answer = result;
    EndDialog(dialog);
    return 1;
}

}  // namespace

void SetPassHook(Pass pass, PassHook hook)
{
    // Pass::Count is the size of the table and no valid index, so it is ignored. Setting null
    // takes a pass out of the sequence again.
    if (pass < Pass::Count)
        g_passes[size_t(pass)] = hook;
}

PassHook GetPassHook(Pass pass)
{
    return pass < Pass::Count ? g_passes[size_t(pass)] : nullptr;
}

void SetStaffAttributesReader(StaffAttributesReader reader)
{
    g_attributesReader = reader;
}

bool IsEscapeKeyDown()
{
    // The high bit means the key is down now, the low bit that it was pressed since the last
    // query. Testing both catches a short tap between two ticks.
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0;
}

float ProgressOpacity(int32_t percent)
{
    // Integer division drops the half: 25 percent gives 1875 / 50 = 37, plus 40 is 77, so 0.77.
    return float(percent * (100 - percent) / 50 + 40) / 100.0f;
}

namespace {

// The progress window fades in and out at the ends of the run: its surface
// takes the opacity as alpha.
void ApplyOpacity(HWND window, int32_t percent)
{
    // The same curve as ProgressOpacity, kept in whole hundredths. At 50 percent it gives 90,
    // which becomes alpha 90 * 255 / 100 = 229.
    const int32_t hundredths = percent * (100 - percent) / 50 + 40;
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    // SetLayeredWindowAttributes works only on a layered window, so the style bit has to be there
    // first.
    if (!(exStyle & WS_EX_LAYERED))
        SetWindowLongA(window, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, BYTE(hundredths * 255 / 100), LWA_ALPHA);
}

}  // namespace

void SetProgressStep(int32_t item)
{
    const HWND window = State().progressWindow;
    if (window)
        SetDlgCntlVal(window, kProgressStepText, StringItem(kProgressListString, item).CStr(), 0);
}

// Adds progress units and returns false when Esc was pressed. The key is polled before the window
// is looked at, so a run without a window can be cancelled too. An amount of 0 starts the count
// afresh.
bool ProgressTick(float amount)
{
    const bool carryOn = !IsEscapeKeyDown();
    PluginState& state = State();
    const HWND window = state.progressWindow;
    if (!window)
        return carryOn;
    const int32_t before = Percent(state.progressAccumulator);
    if (amount == 0.0f)
        state.progressAccumulator = 0;
    state.progressAccumulator += amount;
    const int32_t p = Percent(state.progressAccumulator);
    // Redraws only when the whole percentage changes: from 452 to 457 units both give 45 and
    // nothing is drawn. Zero is let through so that the first tick of a run shows the window.
    if (p != 0 && p == before)
        return carryOn;
    SetDlgCntlVal(window, kProgressPercent, nullptr, p);
    state.progressOpacity = ProgressOpacity(p);
    ApplyOpacity(window, p);
    ShowWindow(window, SW_SHOW);
    SendDlgItemMessageA(window, kProgressBar, PBM_SETPOS, WPARAM(p), 0);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return carryOn;
}

void ResetInterpretationModel(uint32_t flags)
{
    Model().Reset(flags);
}

void CleanCurrentMidiData(int32_t)
{
    SetProgressStep(kStepCleaning);
    const InterpretationModel& model = Model();
    const RunPreferences& prefs = State().preferences;
    if (prefs.tempoMode != kModeNoEffect) {
        // The test m > 0 ends the loop when the 16-bit counter wraps to a negative value after
        // measure 32767. The other measure and slot loops here use it in the same way.
        for (int16_t m = model.FirstMeasure(); m <= model.LastMeasure() && m > 0; ++m)
            DeleteTempoRecords(m);
    }
    if (prefs.continuousMode != kModeNoEffect) {
        for (int16_t m = model.FirstMeasure(); m <= model.LastMeasure() && m > 0; ++m) {
            for (int16_t s = model.FirstSlot(); s <= model.LastSlot() && s > 0; ++s)
                DeleteMidiExpressions(SlotToInst(s, 0), m);
        }
    }
}

namespace {

bool StaffHasEntries(int16_t measure, int16_t staff)
{
    return LoadFrameHolder(measure, staff, nullptr);
}

}  // namespace

// True when two staves on one channel both have entries in the same measure and the upper one
// sustains. Slots above 128 are not compared, and the search stops at the first such measure.
bool DetectSharedMidiChannels()
{
    const InterpretationModel& model = Model();
    const int16_t first = model.FirstSlot();
    int16_t last = model.LastSlot();
    if (last > kMaxSharedChannelSlots)
        last = kMaxSharedChannelSlots;
    if (first < 1 || last < first)
        return false;
    int16_t channels[kMaxSharedChannelSlots + 1] = {};
    // One is added so that 0 can mark a slot whose channel is -1; such slots are skipped as the
    // first of a pair and match no other.
    for (int16_t s = first; s <= last; ++s)
        channels[s] = int16_t(StaffChannel(s, nullptr, nullptr, nullptr) + 1);
    for (int16_t a = first; a <= last; ++a) {
        if (channels[a] == 0)
            continue;
        StaffPlaybackAttributes attributes;
        bool attributesRead = false;
        for (int16_t b = int16_t(a + 1); b <= last; ++b) {
            if (channels[b] != channels[a])
                continue;
            // The attributes of staff a are read only once a second staff shares its channel, and
            // then kept for its other partners.
            if (!attributesRead) {
                ReadStaffAttributes(a, attributes);
                attributesRead = true;
            }
            // The test concerns staff a alone, so no later b can change it; the search moves on to
            // the next a.
            if (!attributes.IsSustaining())
                break;
            const int16_t staffA = SlotToInst(a, 0);
            const int16_t staffB = SlotToInst(b, 0);
            for (int16_t m = model.FirstMeasure(); m <= model.LastMeasure() && m > 0; ++m) {
                if (StaffHasEntries(m, staffA) && StaffHasEntries(m, staffB))
                    return true;
            }
        }
    }
    return false;
}

// Estimates the notes in the region from a random sample, so that few frames need loading. Every
// cell with a first frame is counted, the sampled ones give the average entry count, and the
// product is raised by 2.2. With 200 cells and ten samples of 8 entries, sum is 84 and samples 11:
// 84 * 200 / 11 = 1527, and the result is 3359.
int32_t EstimateNoteCount()
{
    const InterpretationModel& model = Model();
    // The sample starts with one imagined frame of four entries, so the division holds even when
    // no frame is drawn.
    int64_t sum = 4;
    int64_t samples = 1;
    int64_t counted = 0;
    for (int16_t s = model.FirstSlot(); s <= model.LastSlot() && s > 0; ++s) {
        const int16_t staff = SlotToInst(s, 0);
        for (int16_t m = model.FirstMeasure(); m <= model.LastMeasure() && m > 0; ++m) {
            FrameHolder holder;
            LoadFrameHolder(m, staff, &holder);
            if (holder.frames[0] == 0)
                continue;
            ++counted;
            const int r = NextRandom();
            // True for r from 16384 to 18021, about one frame in twenty if r is spread evenly over
            // 0 to 32767.
            if (r * 20 / 32767 != 10)
                continue;
            stvabi::TGF* frame = LoadTGF(0, s, m, 0, 0);
            if (frame) {
                if (frame->numEntries != 0) {
                    sum += frame->numEntries;
                    ++samples;
                }
                FreeTGF(frame);
            }
        }
    }
    return int32_t(double(int64_t(sum * counted / samples)) * 2.2);
}

namespace {

// The shared-channel question; false when the user declined.
bool AskAboutSharedChannels()
{
    PluginState& state = State();
    // The cheap tests come first, because DetectSharedMidiChannels may walk through all measures
    // for many pairs of staves.
    if (state.sharedChannelAsked || !(state.messagePermissions & 1) ||
        (state.preferences.listOptions & kNeverShowMessages) || !DetectSharedMidiChannels())
        return true;
    state.sharedChannelAsked = true;
    int32_t answer = 0;
    Dialog(kMessageDialog, MessageProcedure, state.hostWindow, 1, reinterpret_cast<LONG_PTR>(&answer));
    if (answer < 0) {
        // Kept in the preference-set file, so that later runs do not ask.
        state.messagePermissions &= uint16_t(~1u);
        ReadPrefSetFile();
        PrefSets().listOptions |= kListNeverShowMessages;
        WritePrefSetFile();
        state.preferences.listOptions |= kNeverShowMessages;
        DeriveWorkingSettings();
    }
    // An answer still 0, with no button chosen, counts as consent. After -7 this run stops, while
    // later ones go on without asking, since permission bit 0 is now clear.
    return answer != kAnswerNo && answer != -kAnswerNo;
}

bool Tick(float amount)
{
    return ProgressTick(amount);
}

// Works on a loaded model. It returns false if the expressions pass, the tick after the cadences,
// the hairpins or the final writing reports it; the answers of the other passes and ticks are not
// looked at.
bool RunPasses()
{
    const RunPreferences& prefs = State().preferences;
    const uint32_t options = State().style.Options();
    const InterpretationModel& model = Model();

    // User tempo and controllers are taken in before CleanCurrentMidiData deletes such records
    // from the document.
    if (prefs.tempoMode == kModeIncorporate)
        RunPass(Pass::IncorporateUserTempo);
    if (prefs.continuousMode != kModeNoEffect)
        RunPass(Pass::IncorporateUserControllers);
    CleanCurrentMidiData(0);
    // Grouped a second time: ApplyInterpretationPasses ran this pass before the score was loaded.
    RunPass(Pass::GroupStaffSections);
    RunPass(Pass::MarkEnsembleAndStartLevels);
    if (!RunPass(Pass::InterpretExpressionsAndTempo))
        return false;
    RunPass(Pass::PlaceArticulationVelocities);
    RunPass(Pass::SendPitchBendRanges);
    if ((options & kOptionAutoExpression) && (prefs.listOptions & 0x10))
        RunPass(Pass::FollowSoloDynamics);
    RunPass(Pass::ClearStaleMutes);
    RunPass(Pass::RestateTempoAtRepeats);
    SetProgressStep(kStepInterpreting);
    if (prefs.tempoMode != kModeNoEffect) {
        if (options & kOptionFermatas) {
            RunPass(Pass::InterpretFermatas);
            Tick(5);
        }
        if (options & kOptionTempoChanges) {
            RunPass(Pass::InterpretTempoChangeMarks);
            Tick(5);
        }
        if (options & kOptionFinalBars) {
            RunPass(Pass::InterpretFinalBars);
            Tick(5);
        }
        if (options & kOptionCadences) {
            RunPass(Pass::InterpretHarmonicCadences);
            if (!Tick(5))
                return false;
        }
    } else {
        // Stands for the four ticks of 5 above, so the bar moves as far when tempo is left alone.
        Tick(20);
    }
    RunPass(Pass::BuildTempoMeasureIndex);
    Tick(15);
    if ((options & kOptionSoftenAccompaniments) && model.LastSlot() > model.FirstSlot()) {
        RunPass(Pass::SoftenAccompaniments);
        Tick(25);
    }
    if (options & kOptionPedalMarkings) {
        RunPass(Pass::InterpretPedalMarkings);
        Tick(10);
    }
    if (options & kOptionAutoPedal) {
        RunPass(Pass::AutoPedal);
        Tick(10);
    }
    RunPass(Pass::RealizeOrnaments);
    if (options & kOptionGlissandi) {
        RunPass(Pass::InterpretGlissandiAndBends);
        Tick(20);
    }
    RunPass(Pass::StringHarmonics);
    RunPass(Pass::ProcessTechniques);
    Tick(50);
    Tick(30);
    if ((options & kOptionHairpins) && !RunPass(Pass::InterpretHairpins))
        return false;
    RunPass(Pass::ResendTechniqueControllers);
    if (options & kOptionDottedRhythms)
        RunPass(Pass::AlignDottedRhythms);
    SetProgressStep(kStepInterpreting);
    RunPass(Pass::FinishNotes);
    RunPass(Pass::MarkUnisonDoublings);
    RunPass(Pass::ShapeNoteVelocityAndTiming);
    Tick(30);
    return RunPass(Pass::WritePerformanceData);
}

}  // namespace

// Interprets the whole score, not the selection, and returns false on a cancel, a failed load or
// an empty region. The model is filled in steps that build on each other: region, cells, staff
// attributes, note storage, then notes.
bool ApplyInterpretationPasses()
{
    InterpretationModel& model = Model();
    PluginState& state = State();
    state.sharedChannelAsked = false;
    DeriveWorkingSettings();

    stvabi::STVREGION selection{};
    stvabi::STVREGION whole{};
    int32_t word = 0;
    GetCurERegions(&word, &selection, &whole);
    // The host's region is widened to all staves, from slot 1 to the last one.
    whole.start.iuList = 0;
    whole.start.slot = 1;
    whole.end.slot = StaffCount();
    const int16_t end = PlaybackEndMeasure();
    // An end measure outside the region changes nothing: for measures 1 to 120, an end of 40
    // shortens the run to 40, while 200 leaves it at 120.
    if (end != kPlaybackToEnd && end >= whole.start.measure && end <= whole.end.measure)
        whole.end.measure = end;
    model.selection = selection;
    model.wholeDocument = whole;
    // Also keeps the division below from meeting a staff count of zero.
    if (whole.end.slot < 1 || whole.start.measure < 1 || whole.end.measure < whole.start.measure)
        return false;
    const int32_t slotWeight = kLoadingWeight / whole.end.slot;

    ResetInterpretationModel(0);
    // Set before the staves are read, because ReadStaffAttributes builds from it when no reader is
    // installed.
    model.workRegion = whole;
    model.AllocateCells(int16_t(whole.end.measure - whole.start.measure + 1), whole.end.slot, whole.start.measure);
    SetProgressStep(kStepRetrievingNotes);
    // The staves are classified together: brackets and braces group them.
    StaffAttributeTable table;
    if (!g_attributesReader)
        BuildStaffAttributeTable(table, whole);
    // Staves are counted in 32 bits here and below: a score of 32767 staves
    // ends too.
    for (int32_t slotAt = whole.start.slot; slotAt <= whole.end.slot; ++slotAt) {
        const int16_t s = int16_t(slotAt);
        // The attributes of a staff are put in the cell of its first measure.
        StaffMeasureCell& cell = model.Cell(model.CellIndex(s, whole.start.measure));
        cell.staffSlot = s;
        cell.measure = whole.start.measure;
        // A slot beyond the end of the table is read on its own, as is each slot when a reader is
        // installed.
        if (g_attributesReader || s > table.Count())
            ReadStaffAttributes(s, cell.staff);
        else
            cell.staff = table.At(s);
    }
    RunPass(Pass::GroupStaffSections);

    bool result = true;
    // Declining is no failure, so the answer is true. CleanCurrentMidiData has not run yet, so the
    // tempo records and expressions it deletes are still in place.
    if (!AskAboutSharedChannels()) {
        ResetInterpretationModel(kResetCellsToo);
        return true;
    }
    const int32_t estimate = EstimateNoteCount();
    model.ResetNotes(estimate > kMinimumNoteCapacity ? estimate : kMinimumNoteCapacity);
    if (GetPassHook(Pass::LoadScore)) {
        // These ticks only move the bar and poll Esc; the loading itself is done by the hook
        // afterwards. With 16 staves each tick adds 300 / 16 = 18 units.
        for (int32_t s = whole.start.slot; s <= whole.end.slot && result; ++s)
            result = ProgressTick(float(slotWeight));
        if (result)
            result = RunPass(Pass::LoadScore);
    } else {
        result = LoadRegionIntoModel(model);
    }
    if (result)
        result = RunPasses();
    // Reached after a cancel or failed load as well as after a full run, so no cells stay behind
    // for the next one.
    ResetInterpretationModel(kResetCellsToo);
    return result;
}

bool ApplyCurrentStyle()
{
    PluginState& state = State();
    // The style and the preference set are chosen first, because the tests below and the whole run
    // read them from State().
    SelectPlaybackStyle(0);
    SelectRunPrefSet();
    // A document whose own record says "no interpretation" is left alone,
    // as is one whose style's preset interprets nothing.
    const int16_t stored = StoredStyleNumber();
    const int16_t style = state.style.Style();
    if (stored == kStyleNone || stored == kStyleOff || style == kStyleNone || style == kStyleOff)
        return true;
    if (state.style.Swing() != kSwingFromDocument)
        SetDocumentSwing(state.style.Swing());
    // An engine-only host gets no window; progressWindow stays null and ProgressTick then only
    // polls Esc.
    if (!state.engineOnlyHost)
        Dialog(kProgressDialog, ProgressProcedure, GetCurrentWindow(), 2, 0);
    state.progressAccumulator = 0;
    ProgressTick(0);
    const bool result = ApplyInterpretationPasses();
    if (state.progressWindow) {
        EndDialog(state.progressWindow);
        // Cleared so that later progress calls do not reach a closed window.
        state.progressWindow = nullptr;
    }
    return result;
}

}  // namespace kinetica
