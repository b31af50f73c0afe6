// The general preferences and music character records plug-ins exchange:
// each field's offset, the live option it sets and what loads back, the
// option records a save rewrites and the ones it leaves alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "stv/plugins/edata.h"
#include "stv/plugins/plugin_records.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/measures/timesig_change.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/records/notehead_options.h"
#include "velmar/options/repeat_bar_options.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/pitch_name.h"

namespace plugin_prefs_records_test {
namespace {

// Passed with each load, save and NewEDataForTag call here, so the layouts and offsets below are
// checked for this one record version.
constexpr uint32_t kVersion = 0x10000000;
// Option records are stored under this first key with 0 as the second; the option number itself is
// the record tag.
constexpr uint16_t kOptionCmper = 0xFFFE;
constexpr uint32_t kGeneralTag = MakeEDataTag('p', 'f', 'g', 'p');
constexpr uint32_t kMusicCharsTag = MakeEDataTag('p', 'f', 'm', 'c');

// Narrows to 16 bits before copying, so -12 lands as the bytes of a signed word. There is no
// bounds check: offset + 2 must not exceed the record's size.
void PutWord(std::vector<uint8_t>& record, int offset, int32_t value)
{
    const int16_t word = int16_t(value);
    std::memcpy(record.data() + offset, &word, 2);
}

// Reads back as signed, so a stored -1 compares equal to -1 and not to 65535.
int16_t WordAt(const std::vector<uint8_t>& record, int offset)
{
    int16_t word;
    std::memcpy(&word, record.data() + offset, 2);
    return word;
}

std::vector<uint8_t> LoadRecord(uint32_t tag, size_t size)
{
    // Filling with 0xAA makes a field the load leaves unwritten read as -21846, where a zeroed
    // buffer would let it pass for an option that is off.
    std::vector<uint8_t> record(size, 0xAA);
    uint8_t key[8] = {};
    // Goes in as the room in the buffer and must still equal it after the call, so a load that
    // reports a shorter or longer record fails the test.
    uint32_t got = uint32_t(size);
    EXPECT_EQ(SX_LoadEData(tag, key, record.data(), &got, kVersion), 1);
    EXPECT_EQ(got, size);
    return record;
}

// Works through the same call a plug-in's save takes. A failure is only recorded, so TearDown
// still reaches its second save and the base tear-down when the first save fails.
void SaveRecord(uint32_t tag, std::vector<uint8_t>& record)
{
    uint8_t key[8] = {};
    EXPECT_EQ(SX_SaveEData(tag, key, record.data(), uint32_t(record.size()), kVersion), 1);
}

// The record object's own save, without the edit step around an export
// (which first stores every document option).
void SaveThroughObject(uint32_t tag, std::vector<uint8_t>& record)
{
    uint8_t key[8] = {};
    std::unique_ptr<EData> data(NewEDataForTag(tag, key, kVersion));
    // A fatal failure leaves only this helper; the calling test goes on, and its later checks then
    // fail against options that were not set.
    ASSERT_NE(data, nullptr);
    EDataBuf plugIn(record.data(), int32_t(record.size()));
    EXPECT_TRUE(SaveEDataRecord(*data, plugIn));
}

// Whatever a test saves, the options it found come back: the record it
// loaded first is saved again.
class PrefsRecords : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // Loaded after the base set-up, and saved again before the base tear-down, so both happen
        // while the base fixture's document is in place.
        keptGeneral = LoadRecord(kGeneralTag, 64);
        keptMusicChars = LoadRecord(kMusicCharsTag, 164);
    }
    void TearDown() override
    {
        SaveRecord(kGeneralTag, keptGeneral);
        SaveRecord(kMusicCharsTag, keptMusicChars);
        RecordAccessDocument::TearDown();
    }
    std::vector<uint8_t> keptGeneral;
    std::vector<uint8_t> keptMusicChars;
};

// One 16-bit word of the general record. The written and loaded values are separate because some
// fields are normalised: tdialCap is written as 5 and comes back as 1, and notUsed is written as
// 77 and comes back as 0.
struct GeneralField {
    const char* name;
    int offset;
    int32_t written;
    int32_t loaded;  // what Load gives back at the offset
    // Reads the option the field sets, at the time of the call. Left empty for a field with no
    // option to look at.
    std::function<int32_t()> live;
};

}  // namespace

// One save carries a new value for each field at once, then the result is checked twice: in the
// live options, and in a fresh load that has to rebuild the record.
TEST_F(PrefsRecords, EachGeneralPreferenceSetsItsProgramOptionAndLoadsBack)
{
    // The lambdas below read through these references after the save, so they must name the live
    // settings; copies taken here would still hold the old values.
    const QuantizeSettings& q = GetQuantizeSettings();
    const MidiImportOptions& import = GetMidiImportOptions();
    // The offsets run in steps of two through all 64 bytes except 32 to 35, which hold the 32-bit
    // undo value written separately. The rows with -1 and -12 check that signs survive, and those
    // with a null reader are expected to load as 0 whatever was written.
    const std::vector<GeneralField> fields = {
        {"xpandMins", 0, 1, 1, [&] { return q.xpandMins; }},
        {"noVoice2", 2, 0, 0, [&] { return int32_t(q.noVoice2); }},
        {"softEbeats", 4, 0, 0, [&] { return int32_t(q.softEbeats); }},
        {"tdialCap", 6, 5, 1, [&] { return int32_t(import.tdialCap); }},
        {"captureVelocity", 8, 0, 0, [&] { return int32_t(q.captureVelocity); }},
        {"captureDurations", 10, 0, 0, [&] { return int32_t(q.captureDurations); }},
        {"mexprCap", 12, 1, 1, [&] { return int32_t(import.mexprCap); }},
        {"resolution", 14, 512, 512, [&] { return q.resolution; }},
        {"fqMode", 16, -1, -1, [&] { return q.fqMode; }},
        {"notUsed", 18, 77, 0, nullptr},
        {"fqTemper", 20, 64, 64, [&] { return int32_t(q.fqTemper); }},
        {"splitKeyNumber", 22, 48, 48, [&] { return q.splitKeyNumber; }},
        {"allowPartialMeasures", 24, 1, 0, nullptr},
        {"rebarStopFlags", 26, 3, 3, [] { return int32_t(rebarStopFlags); }},
        {"rebeamOnRebar", 28, 0, 0, [] { return int32_t(rebeamOnRebar); }},
        {"unitsOfMeasurement", 30, kUnitCentimetres, kUnitCentimetres, [] { return int32_t(GetMeasurementUnit()); }},
        {"rebarWhenTimeSigChanged", 36, 0, 0, [] { return int32_t(rebarWhenTimeSigChanged); }},
        {"pitchRepresentationType", 38, 1, 1, [] { return int32_t(GetShowPitchNames()); }},
        {"pitchRepresentationValue", 40, -12, -12, [] { return int32_t(GetMiddleCOctaveOffset()); }},
        {"showDefaultStaffNames", 42, 1, 1, [] { return int32_t(GetProgramOption(kOptionShowDefaultStaffNames)); }},
        {"showDefaultGroupNames", 44, 2, 1, [] { return int32_t(showDefaultGroupNames); }},
        {"recalcSystems", 46, 0, 0, [] { return int32_t(GetProgramOption(kOptionReflowSystemsOverPages)); }},
        {"recalcMeasures", 48, 0, 0, [] { return int32_t(GetProgramOption(kOptionRefillSystems)); }},
        {"recalcRetainFrozenMeasures", 50, 0, 0, [] { return int32_t(GetProgramOption(kOptionKeepMeasureLocks)); }},
        {"recalcRespaceMeas", 52, 1, 1, [] { return int32_t(GetProgramOption(kOptionRebreakAllSystems)); }},
        {"recalcAuto", 54, 0, 0, [] { return int32_t(GetProgramOption(kOptionAutoUpdateLayout)); }},
        {"useFloatQuantInEntryMover", 56, 1, 1, [&] { return int32_t(q.useFloatQuantInEntryMover); }},
        {"allowRedrawInterrupt", 58, 1, 0, nullptr},
        {"redrawActiveWindowOnly", 60, 1, 1, [] { return int32_t(redrawActiveWindowOnly); }},
        {"dottedRestsAreLegal", 62, 1, 1, [&] { return int32_t(q.dottedRestsAreLegal); }},
    };
    // A copy, because keptGeneral must stay as loaded for TearDown.
    std::vector<uint8_t> record = keptGeneral;
    for (const GeneralField& field : fields)
        PutWord(record, field.offset, field.written);
    // Four bytes wide, so it is copied directly; PutWord would set only half of it.
    const int32_t undo = kUndoRecordingOff;
    std::memcpy(record.data() + 32, &undo, 4);
    SaveRecord(kGeneralTag, record);

    for (const GeneralField& field : fields) {
        // Calling an empty std::function throws, so fields without a live option are checked only
        // in the loaded record.
        if (field.live) {
            EXPECT_EQ(field.live(), field.loaded) << field.name;
        }
    }
    EXPECT_EQ(UndoRecordingState, kUndoRecordingOff) << "undoEnabled";
    // Read into a new buffer, so the values compared come from the program and not from the bytes
    // this test wrote.
    const std::vector<uint8_t> loaded = LoadRecord(kGeneralTag, 64);
    for (const GeneralField& field : fields)
        EXPECT_EQ(WordAt(loaded, field.offset), field.loaded) << field.name << " at " << field.offset;
    int32_t loadedUndo;
    std::memcpy(&loadedUndo, loaded.data() + 32, 4);
    EXPECT_EQ(loadedUndo, kUndoRecordingOff);
}

TEST_F(PrefsRecords, GeneralPreferencesKeepOnlyTheValuesTheirOptionsKnow)
{
    // The first three members are what the plug-in writes, the last three what the options hold
    // after the save.
    struct Case {
        int32_t pitchValue;
        int32_t pitchType;
        int32_t unit;
        int32_t storedValue;
        int32_t storedType;
        int32_t storedUnit;
    };
    // The order matters, since a rejected unit leaves the one before it. Unit 99 keeps the
    // centimetres set below, the second case changes to points, and -3 then keeps points. A
    // rejected pitch value or type becomes 0 instead: 5 and 2 both give 0, while -12, 12 and type
    // 1 are kept.
    const Case cases[] = {
        {5, 2, 99, 0, 0, kUnitCentimetres},
        {-12, 1, kUnitPoints, -12, 1, kUnitPoints},
        {12, -1, -3, 12, 0, kUnitPoints},
    };
    // Gives the first case a known unit to fall back on; without it the result would depend on the
    // unit found at the start.
    SetMeasurementUnit(kUnitCentimetres);
    for (const Case& c : cases) {
        // Loaded anew for each case, so the fields not under test are saved with their current
        // values.
        std::vector<uint8_t> record = LoadRecord(kGeneralTag, 64);
        PutWord(record, 38, c.pitchType);
        PutWord(record, 40, c.pitchValue);
        PutWord(record, 30, c.unit);
        SaveRecord(kGeneralTag, record);
        EXPECT_EQ(GetMiddleCOctaveOffset(), c.storedValue) << c.pitchValue;
        EXPECT_EQ(GetShowPitchNames(), c.storedType) << c.pitchType;
        EXPECT_EQ(int32_t(GetMeasurementUnit()), c.storedUnit) << "an unknown unit keeps the current one";
    }
}

// All bits set must reach the live state as -1. Reduced to a yes or no it would be 1, and taken as
// an unsigned word it would be 65535.
TEST_F(PrefsRecords, UndoEnabledIsAWholeThirtyTwoBitValue)
{
    std::vector<uint8_t> record = LoadRecord(kGeneralTag, 64);
    const uint8_t allOnes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(record.data() + 32, allOnes, 4);
    SaveRecord(kGeneralTag, record);
    EXPECT_EQ(UndoRecordingState, -1);
    const std::vector<uint8_t> loaded = LoadRecord(kGeneralTag, 64);
    EXPECT_EQ(std::memcmp(loaded.data() + 32, allOnes, 4), 0);
}

namespace {

// Ties one word of the plug-in record to the two places it must reach: the live option, and one
// word of a stored option record named by tag and index.
struct CharField {
    int offset;
    uint16_t tag;
    // Index into the six words of the option record, 0 to 5.
    int word;
    std::function<int32_t()> live;
};

// The table both drives the save and predicts the stored records, so a wrong tag or word here
// shows up as two mismatches: one where the value was expected and one where it went.
std::vector<CharField> MusicCharFields()
{
    // The returned lambdas outlive this function. They may still use c and e because both are
    // references to objects that live on; making either a local copy would leave the lambdas
    // dangling.
    const MusicCharsPrefs& c = GetMusicCharsPrefs();
    const EntryDrawOptions& e = DocEntryDrawOptions;
    // Offsets 104 to 107 and 162 are left out, as the test writes the 32-bit stem lift and the
    // straight flags itself. Record order and option order differ: offsets 8 and 10 go to options
    // 24 and 23. Option 90 takes offsets 150 and 152 but is not in the list below.
    return {
        {0, 20, 1, [] { return symQuartHead; }},
        {2, 20, 2, [] { return symHalfHead; }},
        {4, 20, 3, [] { return symWholeHead; }},
        {6, 20, 4, [] { return symDwholeHead; }},
        {8, 24, 3, [&] { return c.symOteRest; }},
        {10, 23, 3, [&] { return c.symSxRest; }},
        {12, 23, 2, [&] { return c.symTRest; }},
        {14, 23, 1, [&] { return c.symSRest; }},
        {16, 23, 0, [&] { return c.symERest; }},
        {18, 22, 5, [&] { return c.symQRest; }},
        {20, 22, 4, [&] { return c.symHRest; }},
        {22, 22, 3, [&] { return c.symWRest; }},
        {24, 22, 2, [&] { return c.symDwRest; }},
        {26, 23, 4, [&] { return c.symDefMeasRest; }},
        {28, 21, 5, [&] { return c.symFlgUp; }},
        {30, 22, 0, [&] { return c.symFlgDn; }},
        {32, 24, 1, [&] { return c.symFlg2Up; }},
        {34, 24, 2, [&] { return c.symFlg2Dn; }},
        {36, 19, 0, [&] { return c.symFlg16Up; }},
        {38, 19, 1, [&] { return c.symFlg16Dn; }},
        {40, 89, 0, [&] { return c.symFlgStUp; }},
        {42, 89, 1, [&] { return c.symFlgStDn; }},
        {44, 20, 5, [] { return symNatural; }},
        {46, 21, 0, [] { return symFlat; }},
        {48, 21, 1, [] { return symSharp; }},
        {50, 21, 3, [] { return symDblFlat; }},
        {52, 21, 2, [] { return symDblSharp; }},
        {54, 52, 0, [] { return symPNatural; }},
        {56, 52, 1, [] { return symPFlat; }},
        {58, 52, 2, [] { return symPSharp; }},
        {60, 52, 4, [] { return symPDblFlat; }},
        {62, 52, 3, [] { return symPDblSharp; }},
        {64, 25, 0, [] { return symChordNatural; }},
        {66, 25, 1, [] { return symChordFlat; }},
        {68, 25, 2, [] { return symChordSharp; }},
        {70, 25, 3, [] { return symChordDflat; }},
        {72, 25, 4, [] { return symChordDsharp; }},
        {74, 60, 0, [] { return symKeysigNatural; }},
        {76, 60, 1, [] { return symKeysigFlat; }},
        {78, 60, 2, [] { return symKeysigSharp; }},
        {80, 60, 3, [] { return symKeysigDblFlat; }},
        {82, 60, 4, [] { return symKeysigDblSharp; }},
        {84, 56, 0, [&] { return c.symSlashBar; }},
        {86, 56, 1, [&] { return c.symQuartSlash; }},
        {88, 56, 2, [&] { return c.symHalfSlash; }},
        {90, 56, 3, [&] { return c.symWholeSlash; }},
        {92, 56, 4, [&] { return c.symDwholeSlash; }},
        {94, 57, 0, [&] { return c.symOneBarRepeat; }},
        {96, 57, 1, [&] { return c.symTwoBarRepeat; }},
        {98, 21, 4, [&] { return e.symDot; }},
        {100, 37, 2, [] { return GetRepeatBarOptions().repeatForwardDotChar; }},
        {102, 56, 5, [] { return CurrentTimeSigOptions().symPlusForTimeSig; }},
        {108, 58, 0, [&] { return e.drop8thRest; }},
        {110, 58, 1, [&] { return e.drop16thRest; }},
        {112, 58, 2, [&] { return e.drop32ndRest; }},
        {114, 55, 3, [&] { return e.drop64thRest; }},
        {116, 55, 4, [&] { return e.drop128thRest; }},
        {118, 87, 0, [&] { return c.flgUpHadj; }},
        {120, 87, 1, [&] { return c.flgDnHadj; }},
        {122, 87, 2, [&] { return c.flg2UpHadj; }},
        {124, 87, 3, [&] { return c.flg2DnHadj; }},
        {126, 87, 4, [&] { return c.flg16UpHadj; }},
        {128, 87, 5, [&] { return c.flg16DnHadj; }},
        {130, 89, 2, [&] { return c.flgStUpHadj; }},
        {132, 89, 3, [&] { return c.flgStDnHadj; }},
        {134, 88, 0, [&] { return c.flgUpVadj; }},
        {136, 88, 1, [&] { return c.flgDnVadj; }},
        {138, 88, 2, [&] { return c.flg2UpVadj; }},
        {140, 88, 3, [&] { return c.flg2DnVadj; }},
        {142, 88, 4, [&] { return c.flg16UpVadj; }},
        {144, 88, 5, [&] { return c.flg16DnVadj; }},
        {146, 89, 4, [&] { return c.flgStUpVadj; }},
        {148, 89, 5, [&] { return c.flgStDnVadj; }},
        {150, 90, 0, [&] { return c.uFlagSepar; }},
        {152, 90, 1, [&] { return c.uFlagExtra; }},
        {154, 57, 5, [&] { return e.quartSlashLift; }},
        {156, 57, 4, [&] { return e.slashStemOffset; }},
        {158, 57, 3, [&] { return e.halfSlashStemOffset; }},
        {160, 60, 5, [&] { return c.twoBarRepeatNumberOffset; }},
    };
}

// The options given a stored record before the save. Option 79 has no row in the table, since it
// holds the stem lift, and 90 is left out on purpose so that its absence can be tested.
constexpr uint16_t kMusicCharOptions[] = {19, 20, 21, 22, 23, 24, 25, 37, 52, 55, 56, 57, 58, 60, 79, 87, 88, 89};

// A marker that differs for each tag and word and is negative, so it can't be mistaken for a saved
// value, which is positive. Option 19 word 2 gives -1000 - 190 - 2 = -1192.
int16_t StoredWord(uint16_t tag, int word)
{
    return int16_t(-1000 - tag * 10 - word);
}

}  // namespace

TEST_F(PrefsRecords, EachMusicCharacterSetsItsOptionAndTheWordOfItsStoredOptionRecord)
{
    for (uint16_t tag : kMusicCharOptions) {
        OTHERBLOCK stored{};
        for (int word = 0; word < 6; ++word)
            stored.words[word] = StoredWord(tag, word);
        ASSERT_TRUE(SaveOtherRecord(tag, kOptionCmper, 0, &stored));
    }
    // The check at the end that no record was made for option 90 means nothing unless it is absent
    // now.
    ASSERT_FALSE(OtherRecordExists(90, kOptionCmper, 0));

    const std::vector<CharField> fields = MusicCharFields();
    // The table, the stem lift and the straight flags together cover all 164 bytes, so the final
    // comparison has no untested gap.
    std::vector<uint8_t> record(164, 0);
    for (const CharField& field : fields)
        PutWord(record, field.offset, 300 + field.offset);
    // The two halves differ, so swapped or dropped halves are noticed when option 79 is checked.
    const int32_t stemLift = 0x00012345;
    std::memcpy(record.data() + 104, &stemLift, 4);
    PutWord(record, 162, 1);
    // Saving through SaveRecord would first store every document option, which could replace the
    // marker words before the save under test reached them.
    SaveThroughObject(kMusicCharsTag, record);

    // Each field has its own value, such as 344 at offset 44, so two options set from each other's
    // words would both fail.
    for (const CharField& field : fields)
        EXPECT_EQ(field.live(), 300 + field.offset) << "offset " << field.offset;
    EXPECT_EQ(DocEntryDrawOptions.defStemLift, 0x00012345);
    EXPECT_EQ(GetMusicCharsPrefs().straightFlags, 1);

    // Every stored record holds the words assigned to it and keeps the rest.
    for (uint16_t tag : kMusicCharOptions) {
        OTHERBLOCK after{};
        ASSERT_TRUE(LoadOtherRecord(tag, kOptionCmper, 0, &after, nullptr));
        for (int word = 0; word < 6; ++word) {
            // Starts from the marker, which stands unless the table or one of the special cases
            // assigns this word. For option 19, words 0 and 1 become 336 and 338, word 2 becomes
            // 1, and words 3 to 5 keep -1193 to -1195.
            int32_t expected = StoredWord(tag, word);
            for (const CharField& field : fields) {
                if (field.tag == tag && field.word == word)
                    expected = 300 + field.offset;
            }
            // The straight flags word, saved from offset 162.
            if (tag == 19 && word == 2)
                expected = 1;
            // The stem lift is stored high word first: 0x00012345 becomes 0x0001 here and 0x2345
            // in word 1.
            if (tag == 79 && word == 0)
                expected = 0x0001;
            if (tag == 79 && word == 1)
                expected = 0x2345;
            EXPECT_EQ(after.words[word], int16_t(expected)) << "option " << tag << " word " << word;
        }
    }
    EXPECT_FALSE(OtherRecordExists(90, kOptionCmper, 0)) << "a missing option record is not made";

    // Offsets 150 and 152 must come back as 450 and 452 too, although the save made no stored
    // record for option 90.
    const std::vector<uint8_t> loaded = LoadRecord(kMusicCharsTag, 164);
    EXPECT_EQ(std::memcmp(loaded.data(), record.data(), record.size()), 0);
}

}  // namespace plugin_prefs_records_test
