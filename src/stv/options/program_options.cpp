/*
 * Moves the program options between their live homes and the settings file, with a flat array of
 * 32-bit values as the common form. GetProgramOptionsArray gathers the live values and
 * SetProgramOptionsFromArray spreads them out again; a table of kinds says how each index is
 * narrowed or skipped, and special cases override it. LoadProgramOptions and SaveProgramOptions
 * wrap the two with the file access and add the MIDI thru table and the chromatic spelling. The
 * array is written ten values to a key, and a stored count limits how many are believed on
 * reading.
 */
#include "stv/options/program_options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/entry/chromatic_spelling.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/parts/new_part_preferences.h"
#include "velmar/graphics/egraphics_context_hard.h"
#include "velmar/graphics/element_color.h"
#include "velmar/playback/midi_thru.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/format_measurement.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/pitch_name.h"
#include "stv/markingtools/beat_attachment.h"
#include "stv/midifile/capturio_options.h"
#include "stv/texttools/text_tool.h"
#include "stv/ui/music_view_services.h"

#include "win32/winbase.h"
#include "win32/winuser.h"

bool AutoSaveOn = false;
// Ten minutes until a stored interval replaces it.
int32_t AutoSaveIntervalSeconds = 600;
bool AutoSaveTimerRunning = false;

// Applied to the interval read from the settings, so an edited file cannot set one outside the two
// limits.
int32_t ClampAutoSaveInterval(int32_t seconds)
{
    return std::clamp(seconds, kAutoSaveMinimumSeconds, kAutoSaveMaximumSeconds);
}

namespace {

// Ten values to a key (the program's string 2137); a line is at most 139
// characters.
constexpr const char kTenValuesFormat[] = "%ld %ld %ld %ld %ld %ld %ld %ld %ld %ld";
// Ten values of at most 11 characters, such as -2147483648, and nine spaces make 119 characters,
// so a full line fits with its terminator.
constexpr int kLineSize = 140;

// Section and key string ids of the program's string table.
constexpr uint16_t kSectionColors = 8;
constexpr uint16_t kSectionChromatic = 9;
// The number of entries the file is taken to hold; LoadProgramOptions ignores values at or beyond
// it.
constexpr SettingID kSettingMaxProgOpts = MakeSettingID(kSettingsSectionProgramOptions, 183);
constexpr SettingID kSettingFixedEcho = MakeSettingID(kSettingsSectionMIDI, 190);
constexpr SettingID kSettingChromMode = MakeSettingID(kSectionChromatic, 188);
constexpr SettingID kSettingChromCount = MakeSettingID(kSectionChromatic, 189);
constexpr SettingID kSettingUseLayerColor = MakeSettingID(kSectionColors, 200);
constexpr SettingID kSettingUseColor = MakeSettingID(kSectionColors, 201);
constexpr SettingID kSettingOpenOlder = MakeSettingID(kSettingsSectionSettings, 311);
constexpr SettingID kSettingOpenTemplates = MakeSettingID(kSettingsSectionSettings, 312);
constexpr SettingID kSettingConfirmConversion = MakeSettingID(kSettingsSectionSettings, 313);
constexpr uint16_t kKeyMidiEcho = 101;
// A whole number of ten-value lines: 13 keys, whose start indexes run from 0 to 120.
constexpr int32_t kThruStoredCount = 130;
// Below this stored count the upper half of the thru table was never kept.
constexpr int16_t kThruUpperHalfCount = 422;

// How an entry is written and read back.
enum class Kind : uint8_t {
    // Also the kind of each index without a row in the table below.
    Int32,
    Flag,
    Int16,
    Byte,
    Reserved,   // written as 0, never read
    WriteOnly,  // written from the live value, never read
};

// Both ends belong to the range, so a single index has first equal to last.
struct KindRange {
    int16_t first;
    int16_t last;
    Kind kind;
};

// Later rows win over earlier ones.
constexpr KindRange kKindRanges[] = {
    {3, 7, Kind::Flag},       {11, 11, Kind::Flag},     {13, 24, Kind::Int16},    {25, 25, Kind::Flag},
    {26, 40, Kind::Int16},    {42, 43, Kind::Flag},     {44, 44, Kind::Int16},    {45, 51, Kind::Byte},
    {52, 52, Kind::Flag},     {61, 61, Kind::Int16},    {88, 89, Kind::Int16},    {95, 95, Kind::Int16},
    {96, 96, Kind::Flag},     {164, 172, Kind::Flag},   {173, 175, Kind::Byte},   {176, 176, Kind::Flag},
    {179, 179, Kind::Int16},  {182, 182, Kind::Flag},   {186, 186, Kind::Flag},   {192, 193, Kind::Flag},
    {195, 202, Kind::Flag},   {205, 208, Kind::Flag},   {212, 221, Kind::Flag},   {245, 246, Kind::Flag},
    {249, 249, Kind::Flag},   {262, 262, Kind::Int16},  {264, 267, Kind::Flag},   {269, 269, Kind::Flag},
    {271, 272, Kind::Int16},  {273, 273, Kind::Flag},   {274, 275, Kind::Int16},  {276, 276, Kind::Flag},
    {277, 278, Kind::Int16},  {279, 279, Kind::Flag},   {280, 281, Kind::Int16},  {282, 283, Kind::Flag},
    {287, 291, Kind::Flag},   {297, 300, Kind::Flag},   {301, 302, Kind::Int16},  {303, 304, Kind::Flag},
    {306, 306, Kind::Flag},   {307, 308, Kind::Int16},  {331, 331, Kind::Flag},   {334, 335, Kind::Flag},
    {336, 359, Kind::Byte},   {360, 374, Kind::Flag},   {376, 376, Kind::Int16},  {377, 380, Kind::Byte},
    {381, 396, Kind::Flag},   {398, 423, Kind::Flag},   {431, 436, Kind::Flag},   {449, 450, Kind::Flag},
    {454, 457, Kind::Flag},   {424, 424, Kind::Flag},
    // Written from the live value, never read back.
    {163, 163, Kind::WriteOnly}, {189, 189, Kind::WriteOnly}, {209, 209, Kind::WriteOnly},
    {247, 248, Kind::WriteOnly}, {251, 251, Kind::WriteOnly}, {296, 296, Kind::WriteOnly},
    {366, 366, Kind::WriteOnly}, {445, 445, Kind::WriteOnly}, {453, 453, Kind::WriteOnly},
    {456, 456, Kind::WriteOnly}, {458, 459, Kind::WriteOnly},
    // Always 0.
    {29, 29, Kind::Reserved},   {33, 33, Kind::Reserved},   {37, 37, Kind::Reserved},
    {41, 41, Kind::Reserved},   {87, 87, Kind::Reserved},   {90, 90, Kind::Reserved},
    {97, 161, Kind::Reserved},  {190, 191, Kind::Reserved}, {222, 244, Kind::Reserved},
    {270, 270, Kind::Reserved}, {292, 292, Kind::Reserved}, {294, 295, Kind::Reserved},
    {329, 330, Kind::Reserved}, {332, 333, Kind::Reserved}, {391, 391, Kind::Reserved},
    {403, 403, Kind::Reserved}, {408, 408, Kind::Reserved}, {410, 411, Kind::Reserved},
    {460, 469, Kind::Reserved},
};

std::array<Kind, kProgramOptionsArraySize> MakeKinds()
{
    std::array<Kind, kProgramOptionsArraySize> kinds{};
    kinds.fill(Kind::Int32);
    // The rows are applied in table order. Index 29 first becomes Int16 through the row 26 to 40
    // and ends as Reserved; index 366 goes from Flag to WriteOnly in the same way. Moving the last
    // two groups up would undo them.
    for (const KindRange& range : kKindRanges)
        for (int i = range.first; i <= range.last; ++i)
            kinds[size_t(i)] = range.kind;
    return kinds;
}

const std::array<Kind, kProgramOptionsArraySize>& Kinds()
{
    // Built on the first call and shared by all later ones.
    static const std::array<Kind, kProgramOptionsArraySize> kinds = MakeKinds();
    return kinds;
}

// Option globals of other parts of the program that keep their value outside
// the array: one table of them.
struct BoundFlag {
    int32_t index;
    // Points at the live variable. The option entry of the same index is just a stop on the way
    // when the settings are read.
    bool* flag;
};
const BoundFlag kBoundFlags[] = {
    {kOptionShowDefaultGroupNames, &showDefaultGroupNames},
    {449, GetReattachOnDragOptionStorage()},
    {kOptionTextAttachToMeasures, &TextAttachmentPreference()},
};

// The item-selection fields the entries 383 to 422 and 431 hold, in index
// order; 397 is the one 32-bit value.
uint8_t* ItemSelectionField(ItemSelectionFlags& flags, int32_t index)
{
    if (index >= 383 && index <= 390)
        return &flags.entryDetailFlags[index - 383];
    if (index >= 392 && index <= 396)
        return &flags.measureFlags[index - 392];
    // The measure flags are spread over three index ranges: 392 to 396 are slots 0 to 4, 398 to
    // 402 slots 5 to 9 and 420 to 422 slots 10 to 12. Index 400, for example, is slot 7.
    if (index >= 398 && index <= 402)
        return &flags.measureFlags[index - 398 + 5];
    if (index >= 404 && index <= 407)
        return &flags.measureItemFlags[index - 404];
    if (index == 409)
        return &flags.staffStyleFlag;
    // Continues the measure item flags after 404 to 407, which are slots 0 to 3.
    if (index >= 412 && index <= 415)
        return &flags.measureItemFlags[index - 412 + 4];
    if (index == 416)
        return &flags.staffListExpressionFlag;
    if (index == 417 || index == 418)
        return &flags.otherItemFlags[index - 417];
    if (index == 419)
        return &flags.copySharedFrames;
    if (index >= 420 && index <= 422)
        return &flags.measureFlags[index - 420 + 10];
    if (index == 431)
        return &flags.framePassFlag;
    // Reached for indexes between the ranges too, such as 391, 403 and 408, so callers have to
    // test the result.
    return nullptr;
}
constexpr int32_t kItemSelectionWordIndex = 397;
constexpr int32_t kItemSelectionSwitchIndex = 434;
// The measurement unit of the measurement fields, kept by their code.
constexpr int32_t kMeasurementUnitIndex = 162;
// A record tag of the chord and fretboard preferences (an other-record tag),
// stored in the old two-character numbering; a tag without a code is
// written as 0 and an unknown code reads as no tag. The detail table is not
// used: its codes overlap the other table's, so a stored code could not be
// told back.
constexpr int32_t kRecordTagIndex = 1;

int32_t OldCodeOfTag(int32_t tag)
{
    return tag > 0 && tag <= 0xFFFF ? int32_t(NewOtherTagToOld(uint16_t(tag))) : 0;
}

int32_t TagOfOldCode(int32_t value)
{
    // Just the low 16 bits count: 65536 becomes 0 and so reads as no tag.
    const int16_t code = int16_t(value);
    return code != 0 ? int32_t(OldOtherTagToNew(code)) : 0;
}

bool IsItemSelectionIndex(int32_t index)
{
    // Takes in the gaps between the fields as well, which keeps the general code from storing them
    // as ordinary options.
    return (index >= 383 && index <= 422) || index == 431;
}

// Lies between 0 and 12; a change of spelling mode or a reset sets it back to 0.
int32_t chromaticCacheCount = 0;

void SectionName(uint16_t sectionStringId, char (&name)[64])
{
    // Emptied first, so the caller has a terminated string even if the resource cannot be loaded.
    name[0] = '\0';
    LoadStringA(GetModuleHandleA(nullptr), sectionStringId, name, sizeof name);
}

}  // namespace

void GetChromaticSpellingFlags(uint8_t flags[kChromaticSpellingFlagCount])
{
    CopySpellingTable(flags);
}

void SetChromaticSpellingFlags(const uint8_t flags[kChromaticSpellingFlagCount])
{
    LoadSpellingTable(flags, kChromaticSpellingFlagCount);
}

// The settings keep the engine's own spelling table.
static_assert(kChromaticSpellingFlagCount == kSpellingTableBytes);

int32_t GetChromaticSpellingMode()
{
    return GetSpellingMode();
}

void SetChromaticSpellingMode(int32_t mode)
{
    // Entries counted under another mode no longer apply. Setting the same mode again keeps the
    // count.
    if (mode != GetSpellingMode())
        chromaticCacheCount = 0;
    SetSpellingMode(mode);
}

int32_t ChromaticSpellingCacheCount()
{
    return chromaticCacheCount;
}

void NoteChromaticSpellingCached(int32_t count)
{
    chromaticCacheCount = std::clamp(count, 0, 12);
}

void ResetChromaticSpelling()
{
    // The table, the mode and the cache count are reset together, so no count is left that belongs
    // to the old spelling.
    const uint8_t cleared[kChromaticSpellingFlagCount] = {};
    LoadSpellingTable(cleared, kChromaticSpellingFlagCount);
    SetSpellingMode(0);
    chromaticCacheCount = 0;
}

// Writes whole lines of ten, so the array must be readable up to the count rounded up to the next
// ten. A count of 35 writes four keys and reads values[39].
bool WriteIntArraySetting(const int32_t* values, int32_t count, uint16_t sectionStringId, const char* keyFormat)
{
    if (!values || !keyFormat)
        return false;
    char section[64];
    SectionName(sectionStringId, section);
    bool written = true;
    for (int32_t start = 0; start < count; start += 10) {
        char key[64];
        std::snprintf(key, sizeof key, keyFormat, int(start));
        const int32_t* v = values + start;
        char line[kLineSize];
        std::snprintf(line, sizeof line, kTenValuesFormat, long(v[0]), long(v[1]), long(v[2]), long(v[3]),
                      long(v[4]), long(v[5]), long(v[6]), long(v[7]), long(v[8]), long(v[9]));
        // The write stands before the test of the earlier result, so one failed line does not stop
        // the others from being written.
        written = WritePrivateProfileStringA(section, key, line, ProgramIniPath) != 0 && written;
    }
    return written;
}

bool ReadIntArraySetting(int32_t* values, int32_t count, uint16_t sectionStringId, const char* keyFormat,
                         int16_t limit)
{
    if (!values || !keyFormat)
        return false;
    char section[64];
    SectionName(sectionStringId, section);
    // A default no settings file holds tells a missing key from an empty one.
    static const char kMissing[] = "\x01";
    // Becomes true with the first key present, even if its line holds no numbers.
    bool found = false;
    for (int32_t start = 0; start < count; start += 10) {
        char key[64];
        std::snprintf(key, sizeof key, keyFormat, int(start));
        char line[kLineSize] = {};
        GetPrivateProfileStringA(section, key, kMissing, line, sizeof line, ProgramIniPath);
        // The ten values of a missing key keep what the caller put there, which is how defaults
        // survive.
        if (std::strcmp(line, kMissing) == 0)
            continue;
        found = true;
        long parsed[10] = {};
        // Gives the number of values converted. A short line changes just its first values, and an
        // empty one gives a negative number, so the loop below does not run.
        const int n = std::sscanf(line, kTenValuesFormat, &parsed[0], &parsed[1], &parsed[2], &parsed[3],
                                  &parsed[4], &parsed[5], &parsed[6], &parsed[7], &parsed[8], &parsed[9]);
        // The limit cuts inside a line too: with 422, the line of key g420 supplies entries 420
        // and 421 and the rest of it is dropped.
        for (int k = 0; k < n && start + k < limit && start + k < count; ++k)
            values[start + k] = int32_t(parsed[k]);
    }
    return found;
}

void GetProgramOptionsArray(int32_t* array)
{
    // The first pass treats each index by its kind. What follows overwrites the entries whose live
    // value is kept elsewhere or stored in another form, so it must stay after the loop.
    const auto& kinds = Kinds();
    for (int32_t i = 0; i < kProgramOptionsArraySize; ++i) {
        const int32_t live = GetProgramOptionValue(i);
        switch (kinds[size_t(i)]) {
        case Kind::Reserved: array[i] = 0; break;
        case Kind::Flag: array[i] = live != 0 ? 1 : 0; break;
        case Kind::Int16: array[i] = int16_t(live); break;
        case Kind::Byte: array[i] = uint8_t(live); break;
        case Kind::Int32:
        case Kind::WriteOnly: array[i] = live; break;
        }
    }
    for (const BoundFlag& bound : kBoundFlags)
        array[bound.index] = *bound.flag ? 1 : 0;
    // The state -1 is stored as 1; other states go out unchanged.
    array[kOptionUndoRecording] = UndoRecordingState == -1 ? 1 : UndoRecordingState;
    array[kOptionAutoSaveOn] = AutoSaveOn ? 1 : 0;
    array[kOptionAutoSaveInterval] = AutoSaveIntervalSeconds;
    // Stored the other way round: a live value of 1 is written as 0, and
    // SetProgramOptionsFromArray turns that 0 back into 1.
    array[kOptionInvertedFlag] = GetProgramOptionValue(kOptionInvertedFlag) != 0 ? 0 : 1;
    array[kItemSelectionSwitchIndex] = GetItemSelectionSwitch() ? 1 : 0;
    array[kMeasurementUnitIndex] = int32_t(GetMeasurementUnit());
    array[kRecordTagIndex] = OldCodeOfTag(GetProgramOptionValue(kRecordTagIndex));
    // The values the pitch names follow, never a stray one.
    array[kOptionShowPitchNames] = GetShowPitchNames();
    array[kOptionMiddleCOctaveOffset] = GetMiddleCOctaveOffset();
    ItemSelectionFlags& current = *GetFirstItemSelectionFlags();
    // Walks over the gaps as well; those give no field and keep the value set before.
    for (int32_t i = 383; i <= 431; ++i)
        if (uint8_t* field = ItemSelectionField(current, i))
            array[i] = *field != 0 ? 1 : 0;
    array[kItemSelectionWordIndex] = current.optionWordA;
    // These three fill their own entries in the array and therefore run after the general pass.
    StoreMidiImportOptions(array);
    StoreCaptureTriggerOptions(array);
    StoreCaptureRunOptions(array);
    array[kOptionNewPartMultiMeasureRests] = GetNewPartMultiMeasureRests() ? 1 : 0;
    array[kOptionNewPartFitMeasures] = GetNewPartFitMeasures() ? 1 : 0;
    array[kOptionNewPartCountRestAsOne] = GetNewPartCountRestAsOne() ? 1 : 0;
    array[kOptionNewPartSpaceSystems] = GetNewPartSpaceSystems() ? 1 : 0;
    array[kOptionNewPartSpacingMethod] = GetNewPartSpacingMethod();
    array[kOptionNewPartMeasuresPerSystem] = GetNewPartMeasuresPerSystem();
}

// Spreads an array out to the live options. The loop goes by rising index, and the item-selection
// part depends on that order.
void SetProgramOptionsFromArray(const int32_t* array)
{
    const auto& kinds = Kinds();
    // Collected in a separate object and made current in one go, so the flags in force are not
    // half replaced during the loop.
    ItemSelectionFlags selection;
    selection.SetDefaults();
    for (int32_t i = 0; i < kProgramOptionsArraySize; ++i) {
        const int32_t value = array[i];
        // The timer is stopped before the switch and the interval change; it starts again below if
        // auto save is on.
        if (i == kOptionAutoSaveOn) {
            StopAutoSaveTimer();
            SetProgramOptionValue(kOptionClearedOnRead, 0);
        }
        if (IsItemSelectionIndex(i) || i == kItemSelectionWordIndex) {
            if (i == kItemSelectionWordIndex)
                selection.optionWordA = value;
            else if (uint8_t* field = ItemSelectionField(selection, i))
                *field = value != 0 ? 1 : 0;
            // Index 431 is the last of the selection entries, so the set is complete here. A field
            // given a higher index would be filled too late.
            if (i == 431)
                selection.MakeCurrent();
            continue;
        }
        // Entries with a rule of their own are finished here, and their continue keeps them away
        // from the treatment by kind below.
        switch (i) {
        // A stored 0 is replaced by 2; other values pass unchanged.
        case kOptionMidiImportNeverZero: SetProgramOptionValue(i, value == 0 ? 2 : value); continue;
        case kOptionAutoSaveOn: AutoSaveOn = value != 0; continue;
        case kOptionAutoSaveInterval: AutoSaveIntervalSeconds = ClampAutoSaveInterval(value); continue;
        case kOptionInvertedFlag: SetProgramOptionValue(i, value == 0 ? 1 : 0); continue;
        case kItemSelectionSwitchIndex: SetItemSelectionSwitch(value != 0); continue;
        case kRecordTagIndex: SetProgramOptionValue(i, TagOfOldCode(value)); continue;
        // Values out of range (an edited settings file) are stored as 0.
        case kOptionShowPitchNames: SetShowPitchNames(int16_t(value)); continue;
        case kOptionMiddleCOctaveOffset: SetMiddleCOctaveOffset(int16_t(value)); continue;
        case kMeasurementUnitIndex:
            // Only a unit the fields know; anything else keeps the current one.
            if (value >= kUnitVvpu && value <= kUnitThirtySixVvpu)
                SetMeasurementUnit(MeasurementUnit(value));
            // Stores the unit in force, not the value read, so the option and the fields agree
            // even when a value was refused.
            SetProgramOptionValue(i, int32_t(GetMeasurementUnit()));
            continue;
        default: break;
        }
        switch (kinds[size_t(i)]) {
        // Neither kind is taken from the array, so the live option keeps its present value.
        case Kind::Reserved:
        case Kind::WriteOnly: break;
        case Kind::Flag: SetProgramOptionValue(i, value != 0 ? 1 : 0); break;
        case Kind::Int16: SetProgramOptionValue(i, int16_t(value)); break;
        case Kind::Byte: SetProgramOptionValue(i, uint8_t(value)); break;
        case Kind::Int32: SetProgramOptionValue(i, value); break;
        }
    }
    // Copies from the options the loop has just stored. An index bound here needs a kind that is
    // read back, or the flag would get the old option value.
    for (const BoundFlag& bound : kBoundFlags)
        *bound.flag = GetProgramOptionValue(bound.index) != 0;
    // Undo recording is switched on whatever the array says.
    UndoRecordingState = kUndoRecordingOn;
    // Cleared once more, because the loop may have stored an array value in this entry after the
    // first clearing.
    SetProgramOptionValue(kOptionClearedOnRead, 0);
    if (AutoSaveOn)
        StartAutoSaveTimer();
    // These take their entries straight from the array, not from the options stored above.
    LoadMidiImportOptions(array);
    LoadCaptureTriggerOptions(array);
    LoadCaptureRunOptions(array);
    SetNewPartMultiMeasureRests(array[kOptionNewPartMultiMeasureRests] != 0);
    SetNewPartFitMeasures(array[kOptionNewPartFitMeasures] != 0);
    SetNewPartCountRestAsOne(array[kOptionNewPartCountRestAsOne] != 0);
    SetNewPartSpaceSystems(array[kOptionNewPartSpaceSystems] != 0);
    // An edited settings file may hold values no dialog offers: those keep
    // what was current.
    if (array[kOptionNewPartSpacingMethod] >= 0 && array[kOptionNewPartSpacingMethod] <= 3)
        SetNewPartSpacingMethod(array[kOptionNewPartSpacingMethod]);
    if (array[kOptionNewPartMeasuresPerSystem] >= 1 && array[kOptionNewPartMeasuresPerSystem] <= 32767)
        SetNewPartMeasuresPerSystem(int16_t(array[kOptionNewPartMeasuresPerSystem]));
}

bool LoadProgramOptions()
{
    std::vector<int32_t> array;
    try {
        array.assign(size_t(kProgramOptionsArraySize), 0);
    } catch (const std::bad_alloc&) {
        // Nothing has been changed at this point, so the options in force stay.
        return false;
    }
    // The live values serve as defaults: an entry the file lacks is set back to what it already
    // was.
    GetProgramOptionsArray(array.data());
    // A file without a count is taken to have the old, shorter layout.
    const int16_t stored = int16_t(GetSettingInt(kSettingMaxProgOpts, kProgramOptionsOldCount));
    const bool anyOption =
        ReadIntArraySetting(array.data(), kProgramOptionsArraySize, kSettingsSectionProgramOptions, "g%d", stored);
    SetProgramOptionsFromArray(array.data());

    std::fill(array.begin(), array.end(), 0);
    // Without stored values each channel maps to itself.
    for (int32_t i = 0; i < kThruChannelCount; ++i)
        array[size_t(i)] = i;
    char echoKey[64] = {};
    // Three bytes are held back so that the %d and its terminator still fit. The loaded name
    // becomes part of a format string and must not contain a percent sign of its own.
    LoadStringA(GetModuleHandleA(nullptr), kKeyMidiEcho, echoKey, sizeof echoKey - 3);
    std::strcat(echoKey, "%d");
    ReadIntArraySetting(array.data(), kThruStoredCount, kSettingsSectionMIDI, echoKey, kThruStoredCount);
    // With a count of 400, for example, entries from 64 up go back to mapping to themselves,
    // whatever the file gave for them. Without any stored option the values read are kept.
    if (stored < kThruUpperHalfCount && anyOption)
        for (int32_t i = 64; i < kThruChannelCount; ++i)
            array[size_t(i)] = i;
    for (int32_t i = 0; i < kThruChannelCount; ++i)
        SetThruChannelTableEntry(int16_t(i), uint8_t(array[size_t(i)]));
    SetThruChannelMode(GetSettingInt(kSettingMIDIEcho, 3));
    SetThruFixedChannel(int16_t(GetSettingInt(kSettingFixedEcho, 0)));
    LoadChromaticSpellingTable();
    return true;
}

bool SaveProgramOptions(bool force)
{
    // False can thus mean that saving is turned off, and not just that a write failed. With force
    // the setting is not consulted.
    if (!force && !GetSettingBool(kSettingSavePrefs, true))
        return false;
    std::vector<int32_t> array(size_t(kProgramOptionsArraySize), 0);
    GetProgramOptionsArray(array.data());
    bool written =
        WriteIntArraySetting(array.data(), kProgramOptionsArraySize, kSettingsSectionProgramOptions, "g%d");

    // The same array is used again for the thru table; clearing it keeps option values out of the
    // padding behind the last channel.
    std::fill(array.begin(), array.end(), 0);
    for (int32_t i = 0; i < kThruChannelCount; ++i)
        array[size_t(i)] = GetThruChannelTableEntry(int16_t(i));
    char echoKey[64] = {};
    LoadStringA(GetModuleHandleA(nullptr), kKeyMidiEcho, echoKey, sizeof echoKey - 3);
    std::strcat(echoKey, "%d");
    // Each call stands before the && so that it is made even after an earlier failure.
    written = WriteIntArraySetting(array.data(), kThruStoredCount, kSettingsSectionMIDI, echoKey) && written;
    written = SetSettingInt(kSettingMIDIEcho, GetThruChannelMode()) && written;
    written = SetSettingInt(kSettingFixedEcho, GetThruFixedChannel()) && written;
    // LoadProgramOptions reads this number back as the limit for the option entries, so it has to
    // go up when entries are added at the end.
    written = SetSettingInt(kSettingMaxProgOpts, kProgramOptionsLayoutVersion) && written;
    // The results of these two are not part of the answer.
    SaveDisplayColors();
    SaveChromaticSpellingTable();
    return written;
}

void LoadChromaticSpellingTable()
{
    const int32_t stored = GetSettingInt(kSettingChromCount, 0);
    // Without a stored table just the mode is read, and the current table stays.
    if (stored <= 0) {
        SetChromaticSpellingMode(GetSettingInt(kSettingChromMode, GetSpellingMode()));
        return;
    }
    // Rounded to tens with one line to spare: 35 gives 40 and 30 gives 40 as well. The cap keeps
    // the limit within the 16 bits that ReadIntArraySetting takes.
    const int32_t count = std::min<int32_t>(stored, 0x7FFF) / 10 * 10 + 10;
    std::vector<int32_t> values(size_t(count), 0);
    ReadIntArraySetting(values.data(), count, kSectionChromatic, "g%d", int16_t(std::min<int32_t>(stored, 0x7FFF)));
    uint8_t flags[kChromaticSpellingFlagCount] = {};
    // Starting from the current table keeps its remaining flags when the file holds fewer than a
    // full set.
    CopySpellingTable(flags);
    for (int32_t i = 0; i < std::min(stored, kChromaticSpellingFlagCount); ++i)
        flags[i] = values[size_t(i)] != 0 ? 1 : 0;
    LoadSpellingTable(flags, kChromaticSpellingFlagCount);
    // Goes through SetChromaticSpellingMode, not the engine call, so a changed mode also drops the
    // cache count. With no stored mode the present one stays.
    SetChromaticSpellingMode(GetSettingInt(kSettingChromMode, GetSpellingMode()));
}

void SaveChromaticSpellingTable()
{
    // Larger than a bare set of flags needs to be, because WriteIntArraySetting reads full lines
    // of ten; the unused places go out as 0.
    int32_t values[40] = {};
    uint8_t flags[kChromaticSpellingFlagCount] = {};
    CopySpellingTable(flags);
    for (int32_t i = 0; i < kChromaticSpellingFlagCount; ++i)
        values[i] = flags[i];
    WriteIntArraySetting(values, kChromaticSpellingFlagCount, kSectionChromatic, "g%d");
    SetSettingInt(kSettingChromCount, kChromaticSpellingFlagCount);
    SetSettingInt(kSettingChromMode, GetSpellingMode());
}

void SaveDisplayColors()
{
    SetSettingBool(kSettingUseColor, GetColorDisplay());
    SetSettingBool(kSettingUseLayerColor, GetLayerColoring());
    char section[64];
    SectionName(kSectionColors, section);
    COLORREF colours[kElementColorCount] = {};
    // The returned count bounds the loop, so just the entries delivered are written.
    const int32_t count = GetElementColorTable(colours, kElementColorCount);
    for (int32_t i = 0; i < count; ++i) {
        char key[16], value[16];
        // The keys count from 1: the first color is c1.
        std::snprintf(key, sizeof key, "c%d", int(i + 1));
        // Written as one decimal number; pure red, 0x0000FF in a COLORREF, becomes 255.
        std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(colours[i]));
        WritePrivateProfileStringA(section, key, value, ProgramIniPath);
    }
    COLORREF custom[16] = {};
    // The custom colors use keys of their own, cc1 to cc16 at most, in the same section.
    const int32_t customCount = GetCustomColorTable(custom, 16);
    for (int32_t i = 0; i < customCount; ++i) {
        char key[16], value[16];
        std::snprintf(key, sizeof key, "cc%d", int(i + 1));
        std::snprintf(value, sizeof value, "%lu", static_cast<unsigned long>(custom[i]));
        WritePrivateProfileStringA(section, key, value, ProgramIniPath);
    }
}

bool GetConfirmConversion()
{
    return GetSettingBool(kSettingConfirmConversion, false);
}

bool SetConfirmConversion(bool on)
{
    // Read before the write, since afterwards the old value is gone.
    const bool previous = GetConfirmConversion();
    SetSettingBool(kSettingConfirmConversion, on);
    return previous;
}

bool GetOpenTemplatesAsUntitled()
{
    return GetSettingBool(kSettingOpenTemplates, true);
}

bool SetOpenTemplatesAsUntitled(bool on)
{
    const bool previous = GetOpenTemplatesAsUntitled();
    SetSettingBool(kSettingOpenTemplates, on);
    return previous;
}

bool SetOpenOlderDocsAsUntitled(bool on)
{
    SetSettingBool(kSettingOpenOlder, on);
    // Agrees with GetOpenOlderDocsAsUntitled, which also answers false; the stored value is not
    // reported here.
    return false;
}

bool GetOpenOlderDocsAsUntitled()
{
    // Does not depend on the setting. Code that wants the stored choice, as the open page does,
    // calls GetStoredOpenOlderDocsAsUntitled.
    return false;
}

bool GetStoredOpenOlderDocsAsUntitled()
{
    return GetSettingBool(kSettingOpenOlder, false);
}
