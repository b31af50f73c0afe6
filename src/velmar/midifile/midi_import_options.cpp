/*
 * Keeps one MidiImportOptions record for the whole process and routes the getters, setters, load
 * and store through it, so a change made by one shows in the others at once. The options that
 * persist travel between that record and an array owned by the caller, at fixed slots. Options
 * without a slot, such as the track setup mode, keep their current value through a load. The
 * automatic setup parameters are constants and do not depend on the record.
 */
#include "velmar/midifile/midi_import_options.h"

namespace {

constexpr uint8_t kAutoSetupKeyFlag = 1;
constexpr int16_t kAutoSetupKey = 9;
constexpr int16_t kAutoSetupValue1 = 1;
constexpr int16_t kAutoSetupValue2 = 4;

}  // namespace

MidiImportOptions& GetMidiImportOptions()
{
    // Built on the first call, so the default time signature is in place before a caller sees the
    // record.
    static MidiImportOptions options;
    return options;
}

uint8_t GetImportRunOptionsStep() { return GetMidiImportOptions().runOptionsStep; }
void SetImportRunOptionsStep(uint8_t on) { GetMidiImportOptions().runOptionsStep = on; }
uint8_t GetImportSecondSwitch() { return GetMidiImportOptions().secondSwitch; }
void SetImportSecondSwitch(uint8_t on) { GetMidiImportOptions().secondSwitch = on; }
uint8_t GetImportIntoDocumentSwitch() { return GetMidiImportOptions().importIntoDocument; }
void SetImportIntoDocumentSwitch(uint8_t on) { GetMidiImportOptions().importIntoDocument = on; }
int32_t GetImportKeyChoice() { return GetMidiImportOptions().keyMode; }
void SetImportKeyChoice(int32_t choice) { GetMidiImportOptions().keyMode = int16_t(choice); }
int32_t GetImportTimeSigChoice() { return GetMidiImportOptions().timeSigMode; }
void SetImportTimeSigChoice(int32_t choice) { GetMidiImportOptions().timeSigMode = int16_t(choice); }
int16_t GetImportStoredKey() { return GetMidiImportOptions().fixedKey; }
void SetImportStoredKey(int16_t key) { GetMidiImportOptions().fixedKey = key; }
TIMESIG GetImportStoredTimeSig() { return GetMidiImportOptions().fixedTimeSig; }
void SetImportStoredTimeSig(const TIMESIG& timeSig) { GetMidiImportOptions().fixedTimeSig = timeSig; }

int16_t GetStaffSetupMode(bool flag)
{
    // The flag overrides the stored mode without changing it; a later call with false gets the
    // stored mode again.
    return flag ? int16_t(0) : GetMidiImportOptions().trackSetupMode;
}

void SetStaffSetupMode(int16_t mode)
{
    GetMidiImportOptions().trackSetupMode = mode;
}

uint8_t GetImportAutoSetupKey(MidiAutoSetupParams* params)
{
    // A null record is allowed and still gets the flag as the answer. value1 and value2 are left
    // alone here.
    if (params) {
        params->keyFlag = kAutoSetupKeyFlag;
        params->key = kAutoSetupKey;
    }
    return kAutoSetupKeyFlag;
}

int16_t GetImportAutoSetupValue1() { return kAutoSetupValue1; }
int16_t GetImportAutoSetupValue2() { return kAutoSetupValue2; }

MidiAutoSetupParams GetImportAutoSetupParams()
{
    MidiAutoSetupParams params;
    // The returned flag can be dropped because the same value lands in keyFlag. The finished
    // record is 1, 9, 1, 4.
    GetImportAutoSetupKey(&params);
    params.value1 = GetImportAutoSetupValue1();
    params.value2 = GetImportAutoSetupValue2();
    return params;
}

bool RunImportOptionsStep()
{
    GetMidiImportOptions().tdialCap = 1;
    return true;
}

void StoreMidiImportOptions(int32_t* array)
{
    // A null array leaves the options unchanged, as it does when storing.
    if (!array)
        return;
    const MidiImportOptions& options = GetMidiImportOptions();
    array[kImportKeyChoiceSlot] = options.keyMode;
    array[kImportTimeSigChoiceSlot] = options.timeSigMode;
    array[kImportRunOptionsStepSlot] = options.runOptionsStep;
    array[kImportStoredTimeSigSlot] = options.fixedTimeSig.beats;
    array[kImportStoredTimeSigSlot + 1] = options.fixedTimeSig.beatDuration;
    array[kImportStoredTimeSigSlot + 2] = options.fixedTimeSig.flags;
    array[kImportStoredKeySlot] = options.fixedKey;
    array[kImportSecondSwitchSlot] = options.secondSwitch != 0 ? 1 : 0;
    array[kImportIntoDocumentSlot] = options.importIntoDocument != 0 ? 1 : 0;
}

void LoadMidiImportOptions(const int32_t* array)
{
    if (!array)
        return;
    MidiImportOptions& options = GetMidiImportOptions();
    options.keyMode = int16_t(array[kImportKeyChoiceSlot]);
    options.timeSigMode = int16_t(array[kImportTimeSigChoiceSlot]);
    options.runOptionsStep = uint8_t(array[kImportRunOptionsStepSlot]);
    options.fixedTimeSig.beats = int16_t(array[kImportStoredTimeSigSlot]);
    options.fixedTimeSig.beatDuration = int16_t(array[kImportStoredTimeSigSlot + 1]);
    options.fixedTimeSig.flags = uint16_t(array[kImportStoredTimeSigSlot + 2]);
    options.fixedKey = int16_t(array[kImportStoredKeySlot]);
    // Compared with zero instead of cast: a stored 256 counts as on, where a cast to uint8_t would
    // give 0.
    options.secondSwitch = array[kImportSecondSwitchSlot] != 0 ? 1 : 0;
    options.importIntoDocument = array[kImportIntoDocumentSlot] != 0 ? 1 : 0;
}
