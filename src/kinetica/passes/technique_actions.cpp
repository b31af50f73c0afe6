/*
 * Runs the technique pass and turns technique events into key switches, controllers, and channel
 * and program changes. ProcessTechniques resolves, applies and finally emits the techniques.
 * WriteTechniqueActions takes one such event, looks up its technique row and sends the row's two
 * actions through WriteTechniqueAction, which picks the form of the command and its lead time.
 * InstallTechniquePasses must run beforehand, because the other passes reach these functions
 * through the hook and service tables it fills.
 */
#include "kinetica/passes/technique_actions.h"

#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/performance_writer.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/note_shaping.h"
#include "kinetica/passes/region_passes.h"
#include "kinetica/passes/technique_application.h"
#include "kinetica/passes/technique_matching.h"
#include "kinetica/passes/terms.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/device_detection.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

// Leads add up. A key switch goes 8 + 8 = 16 before the event as first action and 8 as second; a
// controller goes 12 or 4 before it, a channel or program command 18 or 10.
constexpr int32_t kActionLead = 8;
constexpr int32_t kKeySwitchLead = 8;
constexpr int32_t kControllerLead = 4;
constexpr int32_t kCommandLead = 10;
// A relative channel counts from 16 below the staff's own: 16 keeps it.
constexpr int16_t kRelativeChannelBase = 16;
constexpr int16_t kLastChannel = 127;
// The program command's word names its form in the high byte: with bank
// select 0, with bank select 32, or as two program changes.
constexpr int16_t kProgramWithBank0 = 0x200;
constexpr int16_t kProgramWithBank32 = 0x300;
constexpr int16_t kTwoPrograms = 0x400;
constexpr int32_t kKeySwitchLength = 24;
constexpr int32_t kFirstMeasureKeySwitch = 3;
constexpr int16_t kKeySwitchOffset = 30;
constexpr uint16_t kWrittenByTheRun = 0x8000;
// The sign bit of the key word, so every negative key counts as not sent.
constexpr int16_t kKeyNotSent = int16_t(0x8000);
constexpr int16_t kControlChange = 176;
constexpr int16_t kPrefAutomaticTonguing = 0x0040;
constexpr int16_t kPrefSampleonEffectOnKontakt = 0x0200;

// `counter` may be null; otherwise it grows by one for each record that was really created.
void WriteController(int16_t staffNumber, int16_t measure, int32_t position, int16_t controller, int16_t value,
                     int16_t* counter)
{
    // Leads can pull the position below 0. In the region's first measure it is held at 0; in later
    // measures the negative value is written as it stands.
    if (measure == Model().FirstMeasure() && position < 0)
        position = 0;
    // Four bytes of position, then three 16-bit words: the status 176, the controller number and
    // its value.
    uint8_t data[10] = {};
    const int16_t message[3] = {kControlChange, controller, value};
    std::memcpy(data, &position, 4);
    std::memcpy(data + 4, message, 6);
    // The program keys a measure's MIDI data by the measure first.
    DetailKey key;
    key.cmper1 = measure;
    key.cmper2 = staffNumber;
    key.incident = -1;
    if (CreateMidiExpressionRecord(key, data) && counter)
        ++*counter;
}

bool SlotHasTechniqueOfCode(int16_t code, int16_t slot)
{
    return FindBestTechnique(code, slot, 0) >= 0;
}

// Does nothing for a channel without a named device. The action that returns to the staff's own
// channel does not come through here and skips this test.
void WriteChannelChange(int16_t staffNumber, int16_t measure, int32_t position, int16_t channel, bool forced)
{
    if (ChannelHasNamedDevice(channel))
        InsertChannelCommand(staffNumber, measure, position, channel, 0, forced ? 1 : 0);
}

int16_t ApproachAtPoint(int16_t slot, int16_t measure, int32_t position)
{
    return DynamicApproachAt(slot, measure, position, nullptr);
}

int16_t ApproachOfNote(int32_t note)
{
    return DynamicApproachOfNote(note);
}

}  // namespace

// The order counts: requests are resolved before they are applied, and events are emitted last so
// that they include what the optional steps in between have marked.
bool ProcessTechniques()
{
    SetProgressStep(kStepProcessingTechniques);
    ResolveTechniqueRequests();
    ApplyTechniques();
    const int16_t optionBits = RunSet().settings.optionBits;
    // Needs both the preference and a swing value other than 0.
    if ((optionBits & kPrefAutomaticTonguing) && RunSwing() != 0)
        ApplySwingTonguing(RunSwing(), (optionBits & kPrefSampleonEffectOnKontakt) != 0);
    MarkDynamicApproachChanges();
    if (State().style.Options() & kOptionStrumChords)
        MarkTechniqueRanges();
    EmitTechniqueEvents();
    return true;
}

void WriteTechniqueActions(const ControllerEvent& event, int16_t staffNumber, int16_t* counter)
{
    const TechniqueEvent e = ReadTechniqueEvent(event);
    // An event whose technique has no row writes nothing.
    const InstrumentTechnique* row = TechniqueAt(e.technique);
    if (!row)
        return;
    const int16_t kinds[2] = {row->action1Kind, row->action2Kind};
    const int16_t first[2] = {row->action1Value1, row->action2Value1};
    const int16_t second[2] = {row->action1Value2, row->action2Value2};
    for (int32_t a = 0; a < 2; ++a) {
        if (kinds[a] == kActionSkip)
            continue;
        // The first action goes a little before the second.
        const int32_t lead = a == 0 ? kActionLead : 0;
        WriteTechniqueAction(kinds[a], first[a], second[a], staffNumber, e.measure, e.position - lead, counter,
                             e.technique, e.markIndex, e.forced);
        // A controller is the one kind switched off again: with an end measure set, the same
        // controller is written with value 0 at the end, using the same lead. An end measure of 0
        // means the event has no end.
        if (kinds[a] == kActionController && e.endMeasure != 0)
            WriteTechniqueAction(kinds[a], first[a], 0, staffNumber, e.endMeasure, e.endPosition - lead, counter,
                                 e.technique, e.markIndex, e.forced);
    }
}

void WriteTechniqueAction(int16_t kind, int16_t value1, int16_t value2, int16_t staffNumber, int16_t measure,
                          int32_t position, int16_t* counter, int32_t technique, int32_t markIndex, bool forced)
{
    const InterpretationModel& model = Model();
    const int16_t slot = model.SlotOfStaffId(staffNumber);
    const StaffPlaybackAttributes& staff = model.SlotInstrument(slot);
    const uint16_t anticipation = RunSet().settings.anticipationMs;
    // On top of the leads, a staff whose device is no soft synth gets its actions earlier by the
    // anticipation time, converted from milliseconds at this point of the score.
    if (!IsSoftSynthDevice(staff) && anticipation > 0)
        position -= AnticipationInVdu(measure, position, anticipation);
    switch (kind) {
    case kActionKeySwitch:
        WriteKeySwitch(staffNumber, measure, position - kKeySwitchLead, value1, technique, markIndex, forced);
        break;
    case kActionController:
        WriteController(staffNumber, measure, position - kControllerLead, value1, value2, counter);
        break;
    case kActionChannel:
        WriteChannelChange(staffNumber, measure, position - kCommandLead, value1, forced);
        break;
    case kActionStaffChannel:
        InsertChannelCommand(staffNumber, measure, position - kCommandLead, staff.channel, 0, forced ? 1 : 0);
        break;
    case kActionStaffChannelRelative: {
        // With the staff on channel 3, a value of 17 gives 17 + 3 - 16 = 4. The sum is kept in 32
        // bits so that the range test sees it before it is narrowed; a result outside 0 to 127 is
        // dropped.
        const int32_t channel = int32_t(value1) + staff.channel - kRelativeChannelBase;
        if (channel >= 0 && channel <= kLastChannel)
            WriteChannelChange(staffNumber, measure, position - kCommandLead, int16_t(channel), forced);
        break;
    }
    case kActionStaffPatch:
        InsertProgramCommand(staffNumber, measure, position - kCommandLead, staff.channelWord2, staff.channelWord3);
        break;
    case kActionProgram:
        InsertProgramCommand(staffNumber, measure, position - kCommandLead, value1, 0);
        break;
    case kActionBank0Program:
        // The mask keeps a large value2 from changing the form in the high byte: a program of 5
        // gives 0x205, and value1 goes along as the bank.
        InsertProgramCommand(staffNumber, measure, position - kCommandLead, int16_t((value2 & 0xFF) | kProgramWithBank0),
                             value1);
        break;
    case kActionBank32Program:
        // Here the bank sits in the high byte of its word, so a value1 of 3 is passed as 768.
        InsertProgramCommand(staffNumber, measure, position - kCommandLead,
                             int16_t((value2 & 0xFF) | kProgramWithBank32), int16_t(value1 * 256));
        break;
    case kActionTwoPrograms:
        InsertProgramCommand(staffNumber, measure, position - kCommandLead, int16_t((value2 & 0xFF) | kTwoPrograms),
                             value1);
        break;
    default:
        // The other kinds shape notes and dynamics; their passes read them.
        break;
    }
}

// Writes a key switch as a pair of expressions, one for key down and one for key up 24 later.
void WriteKeySwitch(int16_t staffNumber, int16_t measure, int32_t position, int16_t key, int32_t technique,
                    int32_t markIndex, bool forced)
{
    if (key & kKeyNotSent)
        return;
    const InterpretationModel& model = Model();
    const int16_t slot = model.SlotOfStaffId(staffNumber);
    // A key switch mark already found for this slot, key and technique makes the new one needless,
    // unless it is forced.
    if (!forced && FindKeySwitchMark(slot, key, technique, markIndex) != 0)
        return;
    // An event at 10 whose first action is a key switch arrives here as 10 - 16 = -6. In the
    // region's first measure it is moved to 3, and its release then falls at 27.
    if (position < 0 && measure == model.FirstMeasure())
        position = kFirstMeasureKeySwitch;
    const uint16_t on = MakeCommandExpression(kCommandKeySwitch, key, 0, 0, false);
    const uint16_t off = MakeCommandExpression(kCommandKeySwitch, key, 0, 0, true);
    // Either half is inserted only if its definition could be made.
    if (on != kNoDefinition)
        InsertExpression(int16_t(on), measure, position, staffNumber, kKeySwitchOffset, kWrittenByTheRun, true);
    if (off != kNoDefinition)
        InsertExpression(int16_t(off), measure, position + kKeySwitchLength, staffNumber, kKeySwitchOffset,
                         kWrittenByTheRun, true);
}

void InstallTechniquePasses()
{
    SetPassHook(Pass::ProcessTechniques, ProcessTechniques);
    NoteShapingServices shaping;
    shaping.hasTechnique = SlotHasTechniqueOfCode;
    SetNoteShapingServices(shaping);
    DynamicsServices dynamics;
    dynamics.baseVolumeActionValue = BaseVolumeActionValue;
    dynamics.dynamicApproachAt = ApproachAtPoint;
    SetDynamicsServices(dynamics);
    // Starts from the services already in place and replaces two of them, so those installed by
    // other passes are kept.
    WriterServices writer = CurrentWriterServices();
    writer.dynamicApproachOfNote = ApproachOfNote;
    writer.writeTechniqueActions = WriteTechniqueActions;
    SetWriterServices(writer);
}

}  // namespace kinetica
