// Adjusting stored notes when a measure's key is replaced.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "score_slots.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/records/entryrec.h"
#include "velmar/measures/key_change_notes.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entrydraw/chord_transpose.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/key_tonic_step.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace key_change_notes_test {

namespace {

// The low byte is a signed count of sharps, with flats negative, and the next byte is 1 for minor.
// So 0x01FD is minor with -3, the three flats of C minor.
constexpr uint16_t kCMajor = 0x0000;
constexpr uint16_t kGMajor = 0x0001;
constexpr uint16_t kDMajor = 0x0002;
constexpr uint16_t kEMinor = 0x0101;
constexpr uint16_t kCMinor = 0x01FD;
constexpr uint16_t kStaffRecordTag = 231;

constexpr int16_t kPlain = 1;
constexpr int16_t kPercussion = 2;
constexpr int16_t kIndependentKey = 3;
constexpr int16_t kMeasure = 1;
// Displacements of the stored notes, from the tonic.
const std::vector<int16_t> kDisplacements = {0, 2, -3, 5};

// Puts the same four notes on staves of three kinds, replaces the key and reads the notes back
// from the document. Notes are stored as steps from the tonic, so the same number means another
// pitch once the key differs, and expected results are given as shifts of those steps.
class KeyChangeNotes : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        MakeScoreSlots({kPlain, kPercussion, kIndependentKey});
        StaffRecord record;
        for (int16_t staff : {kPlain, kPercussion, kIndependentKey}) {
            // One record serves all three passes, so both flag fields are written every time.
            // Setting them just where needed would carry the percussion bit over to the staff with
            // its own key.
            record.flagsA = staff == kPercussion ? 0x2000 : 0;
            record.flagsB = staff == kIndependentKey ? 0x8000 : 0;
            SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, sizeof record, true);
        }
        AppendCommonTimeMeasures(2);
    }

    // Four quarters of 1024 fill one common-time measure. Every note starts without an alteration,
    // so a change in a pitch word comes from the key change.
    static TGRAF Frame()
    {
        TGRAF frame;
        for (int16_t displacement : kDisplacements) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            entry.notes[0] = {DisplacementToPitchWord(displacement, 0), kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        return frame;
    }
    static void Store(int16_t staff, int16_t layer = 0)
    {
        TGRAF frame = Frame();
        SaveTGF(&frame, staff, kMeasure, layer, nullptr, 0, false, false, 0);
    }
    // Loads the layer from the document instead of looking at a frame in memory, so a change that
    // was computed but not saved does not show up.
    static std::vector<int16_t> Displacements(int16_t staff, int16_t layer = 0)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), kMeasure, layer, true, nullptr, false, false, nullptr);
        std::vector<int16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(PitchWordToDisplacement(frame.GetEntry(i)->notes[0].pitchWord, nullptr));
        return out;
    }
    // Saving a frame gives its notes ids: clearing them in the stored entries
    // shows afterwards whether the frame was saved again.
    static std::vector<int32_t> EntryNumbers(int16_t staff, int16_t layer)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), kMeasure, layer, true, nullptr, false, false, nullptr);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->entryNumber);
        return out;
    }
    static void ClearStoredNoteIds(int16_t staff, int16_t layer = 0)
    {
        for (int32_t number : EntryNumbers(staff, layer)) {
            ENTRYREC stored;
            ASSERT_TRUE(LoadEntry(number, &stored));
            stored.notes[0].noteWord &= ~kNoteIdMask;
            SaveEntry(&stored);
        }
    }
    // True when every stored note has an id again. An empty layer also gives true, so the answer
    // means something only after Store and ClearStoredNoteIds have run for the same staff and
    // layer.
    static bool Resaved(int16_t staff, int16_t layer = 0)
    {
        for (int32_t number : EntryNumbers(staff, layer)) {
            ENTRYREC stored;
            if (!LoadEntry(number, &stored) || GetNoteId(stored.notes[0]) == 0)
                return false;
        }
        return true;
    }
    static std::vector<int16_t> Shifted(int16_t by)
    {
        std::vector<int16_t> out;
        for (int16_t d : kDisplacements)
            out.push_back(int16_t(d + by));
        return out;
    }
    // The key must be the one the notes are written in at that moment, since the steps count from
    // its tonic. Reading a changed frame with the old key would give other pitches.
    static std::vector<int16_t> MidiKeys(TGRAF& frame, const KeySpec& key)
    {
        std::vector<int16_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(NoteToMidiKey(&key, frame.GetEntry(i)->notes[0], PitchContext(&key, false, false, 0)));
        return out;
    }
};

TEST_F(KeyChangeNotes, TonicStepsComeFromTheKeyTables)
{
    struct Case {
        uint16_t key;
        int16_t tonic;
    };
    // Steps count letters from C = 0 and ignore alterations. F major (0x00FF) gives 3 and A minor
    // (0x0100) gives 5; minor with seven sharps (0x0107) is A sharp minor and also gives 5.
    const Case cases[] = {{kCMajor, 0}, {kGMajor, 4}, {kDMajor, 1}, {0x00FF, 3},
                          {kEMinor, 2}, {kCMinor, 0}, {0x0100, 5}, {0x0107, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyTonicStep(c.key), c.tonic) << std::hex << c.key;
}

TEST_F(KeyChangeNotes, OctaveModesMoveOnlyWhereTheTonicStepFallsOrRises)
{
    struct Case {
        int32_t mode;
        uint16_t oldKey;
        uint16_t newKey;
        std::vector<int16_t> expected;
        bool touched;  // any record saved
    };
    // An octave is seven steps. From G (4) to C (0) the tonic falls, so the upward mode adds 7;
    // from C to G it rises, so the downward mode takes 7 off. C major to C minor keeps tonic 0 and
    // moves nothing.
    const Case cases[] = {
        {kKeyChangeOctaveUp, kGMajor, kCMajor, Shifted(7), true},
        {kKeyChangeOctaveUp, kCMajor, kGMajor, Shifted(0), false},
        {kKeyChangeOctaveDown, kCMajor, kGMajor, Shifted(-7), true},
        {kKeyChangeOctaveDown, kCMajor, kCMinor, Shifted(0), false},
    };
    for (const Case& c : cases) {
        Store(kPlain);
        // The ids go after storing and before the key change, because Store itself gives ids.
        // Resaved then tells a frame that was saved again from one that was left alone, which
        // equal notes could not show.
        ClearStoredNoteIds(kPlain);
        ChangeKeyOfStaves(c.mode, kMeasure, c.oldKey, c.newKey, true, 0);
        EXPECT_EQ(Resaved(kPlain), c.touched) << c.mode;
        EXPECT_EQ(Displacements(kPlain), c.expected) << c.mode << " " << c.oldKey << " " << c.newKey;
    }
}

TEST_F(KeyChangeNotes, AllStavesSkipIndependentKeysAndPercussionButOneStaffDoesNot)
{
    struct Case {
        int32_t mode;
        bool allStaves;
        int16_t staff;
        std::vector<int16_t> plain, percussion, independent;
    };
    // A staff with its own key is passed over when all staves change but does move when it is
    // named. The percussion notes stay put even when their staff is named, and staff 0 without the
    // all-staves flag changes nothing.
    const Case cases[] = {
        {kKeyChangeOctaveUp, true, 0, Shifted(7), Shifted(0), Shifted(0)},
        {kKeyChangeOctaveUp, false, kIndependentKey, Shifted(0), Shifted(0), Shifted(7)},
        {kKeyChangeOctaveUp, false, kPercussion, Shifted(0), Shifted(0), Shifted(0)},
        {kKeyChangeOctaveUp, false, 0, Shifted(0), Shifted(0), Shifted(0)},
    };
    for (const Case& c : cases) {
        // All three staves are written afresh for every case, since the case before may have moved
        // their notes.
        for (int16_t staff : {kPlain, kPercussion, kIndependentKey})
            Store(staff);
        ChangeKeyOfStaves(c.mode, kMeasure, kGMajor, kCMajor, c.allStaves, c.staff);
        EXPECT_EQ(Displacements(kPlain), c.plain) << c.allStaves << " " << c.staff;
        EXPECT_EQ(Displacements(kPercussion), c.percussion) << c.allStaves << " " << c.staff;
        EXPECT_EQ(Displacements(kIndependentKey), c.independent) << c.allStaves << " " << c.staff;
    }
}

TEST_F(KeyChangeNotes, ChromaticModeKeepsTheSoundOrRespellsBetweenModes)
{
    // D major to C major: every note one step up.
    TGRAF frame = Frame();
    // Mind the argument order: ChangeKeyOfFrame takes the new key before the old one, while
    // ChangeKeyOfStaves takes the old key first. Here a D, step 0 in D major, becomes step 1 in C
    // major.
    ChangeKeyOfFrame(kPlain, kMeasure, frame, kKeyChangeChromatic, kCMajor, kDMajor);
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        EXPECT_EQ(PitchWordToDisplacement(frame.GetEntry(i)->notes[0].pitchWord, nullptr),
                  kDisplacements[size_t(i)] + 1);

    // Major to minor, or a non-standard key: the same as respelling.
    struct Case {
        uint16_t oldKey;
        uint16_t newKey;
    };
    const Case cases[] = {{kGMajor, kEMinor}, {kCMajor, kCMinor}, {kDMajor, 0x4000}};
    for (const Case& k : cases) {
        TGRAF chromatic = Frame();
        TGRAF respelled = Frame();
        ChangeKeyOfFrame(kPlain, kMeasure, chromatic, kKeyChangeChromatic, k.newKey, k.oldKey);
        ChangeKeyOfFrame(kPlain, kMeasure, respelled, kKeyChangeRespell, k.newKey, k.oldKey);
        // Whole pitch words are compared, so the alterations must agree as well as the steps.
        for (int32_t i = 0; i < chromatic.GetEntryCount(); ++i)
            EXPECT_EQ(chromatic.GetEntry(i)->notes[0].pitchWord, respelled.GetEntry(i)->notes[0].pitchWord)
                << std::hex << k.oldKey << " " << k.newKey;
    }
    // Respelling keeps every sounding pitch.
    TGRAF respelled = Frame();
    // The pitches are taken under G major before the change and compared under E minor after it.
    // The steps themselves may differ; what must hold is the sound.
    const std::vector<int16_t> sounding = MidiKeys(respelled, KeySpec(kGMajor));
    ChangeKeyOfFrame(kPlain, kMeasure, respelled, kKeyChangeRespell, kEMinor, kGMajor);
    EXPECT_EQ(MidiKeys(respelled, KeySpec(kEMinor)), sounding);
}

TEST_F(KeyChangeNotes, ModeSixResavesEveryLayerAndMirroredFramesKeepTheirNotes)
{
    Store(kPlain, 0);
    Store(kPlain, 2);
    Store(kPercussion, 0);
    ClearStoredNoteIds(kPlain, 0);
    ClearStoredNoteIds(kPlain, 2);
    ClearStoredNoteIds(kPercussion, 0);
    // This mode moves no notes but still saves every filled layer, percussion included. The ids
    // are therefore the sole sign that it did anything.
    ChangeKeyOfStaves(kKeyChangeNone, kMeasure, kGMajor, kCMajor, true, 0);
    EXPECT_TRUE(Resaved(kPlain, 0));
    EXPECT_TRUE(Resaved(kPlain, 2));
    EXPECT_TRUE(Resaved(kPercussion, 0));
    EXPECT_EQ(Displacements(kPlain, 0), Shifted(0));
    EXPECT_EQ(Displacements(kPlain, 2), Shifted(0));
    EXPECT_EQ(Displacements(kPercussion, 0), Shifted(0));

    // A mirrored staff measure keeps its notes in every mode.
    GFHOLD holder;
    // The holder exists because Store has already saved frames for this staff and measure, so the
    // flag is added to it and its other contents are kept.
    ASSERT_TRUE(holder.Load(kPlain, kMeasure));
    holder.flag |= kFrameHolderFramesShared;
    ASSERT_TRUE(holder.Save(kPlain, kMeasure));
    // Without the shared flag these modes would show: from G to C, rebasing adds 4 and the upward
    // octave mode adds 7.
    for (int32_t mode : {kKeyChangeRebase, kKeyChangeChromatic, kKeyChangeOctaveUp, kKeyChangeRespell}) {
        ChangeKeyOfStaves(mode, kMeasure, kGMajor, kCMajor, false, kPlain);
        EXPECT_EQ(Displacements(kPlain, 0), Shifted(0)) << mode;
    }
}

TEST_F(KeyChangeNotes, RebasingMovesEachNoteByTheDifferenceOfTheTonics)
{
    // G (tonic step 4) to C (0): every key value moves up by 4.
    Store(kPlain);
    ChangeKeyOfStaves(kKeyChangeRebase, kMeasure, kGMajor, kCMajor, true, 0);
    // The shift is the old tonic minus the new one, so a note keeps its letter: G is step 0 in G
    // major and step 4 in C major.
    EXPECT_EQ(Displacements(kPlain), Shifted(4));
}

TEST_F(KeyChangeNotes, ChordSymbolsFollowTheKeyChange)
{
    constexpr uint16_t kCFlatMajor = 0x00F9;
    constexpr uint16_t kAMinor = 0x0100;
    constexpr uint16_t kFlags = 0x60E0;
    // Packs a chord word: the degree in the low bits and the alteration as four bits from bit 8,
    // where -1 would become 0xF. The mask keeps a negative value from spilling into the flag bits
    // above.
    const auto word = [](int16_t degree, int16_t alteration) {
        return uint16_t(kFlags | uint16_t(degree) | ((uint16_t(alteration) & 0xF) << 8));
    };
    struct Case {
        const char* name;
        int32_t mode;
        uint16_t oldKey;
        uint16_t newKey;
        uint16_t root;
        uint16_t expected;
    };
    // Each root keeps its sound while its degree is counted from the new tonic. B sharp is degree
    // 6 raised by one in C and degree 2 raised by one in G; C in C flat major is degree 0 raised
    // by one. Rebasing moves notes but leaves chords as they are.
    const Case cases[] = {
        {"G in C keeps its letter in G", kKeyChangeChromatic, kCMajor, kGMajor, word(4, 0), word(0, 0)},
        {"respelled, G in C is G's tonic", kKeyChangeRespell, kCMajor, kGMajor, word(4, 0), word(0, 0)},
        {"D major to C major, one step up", kKeyChangeChromatic, kDMajor, kCMajor, word(0, 0), word(1, 0)},
        {"across the octave: C into C flat", kKeyChangeChromatic, kCMajor, kCFlatMajor, word(0, 0), word(0, 1)},
        {"B sharp keeps its sound in G", kKeyChangeChromatic, kCMajor, kGMajor, word(6, 1), word(2, 1)},
        {"major to minor respells", kKeyChangeChromatic, kCMajor, kAMinor, word(0, 0), word(2, 0)},
        {"no change of notes", kKeyChangeNone, kCMajor, kGMajor, word(4, 0), word(4, 0)},
        {"rebasing leaves chords", kKeyChangeRebase, kCMajor, kGMajor, word(4, 0), word(4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChordAssign chord;
        chord.showPlay = c.root;
        // The mask 0x0F1F keeps the degree and alteration and drops all of kFlags, so the bass
        // carries the same pitch as the root without its flags. The expected value below is masked
        // the same way.
        chord.altBass = uint16_t(c.root & 0x0F1F);
        chord.horzDav = 2048;
        ASSERT_TRUE(chord.Save(kPlain, kMeasure, 0));
        // The test stores no notes, so the chords must follow the key even in a measure without
        // any.
        ChangeKeyOfStaves(c.mode, kMeasure, c.oldKey, c.newKey, false, kPlain);
        ChordAssign after;
        ASSERT_TRUE(after.Load(kPlain, kMeasure, 0));
        // The whole word is compared, so the flag bits must come through unchanged along with the
        // new degree and alteration. The untouched horzDav shows that the rest of the record is
        // kept too.
        EXPECT_EQ(after.showPlay, c.expected) << std::hex << after.showPlay;
        EXPECT_EQ(after.altBass, uint16_t(c.expected & 0x0F1F)) << std::hex << after.altBass;
        EXPECT_EQ(after.horzDav, 2048);
    }
}

TEST_F(KeyChangeNotes, EveryChordOfTheStaffMeasureIsVisitedUntilOneIsMissing)
{
    for (int16_t index = 0; index < 3; ++index) {
        ChordAssign chord;
        chord.showPlay = uint16_t(0x60E0 | 4);
        ASSERT_TRUE(chord.Save(kPlain, kMeasure, index));
    }
    int16_t count = 0;
    ChordAssign chord;
    ASSERT_TRUE(chord.Load(kPlain, kMeasure, 0, &count));
    EXPECT_EQ(count, 3);
    // The new key comes first here as well: degree 4 in C becomes 0 in G. The result counts the
    // chords visited, from index 0 up to the first that cannot be loaded, so 3 here and 0 for a
    // staff without chords.
    EXPECT_EQ(TransposeChordSymbols(kPlain, kMeasure, kKeyChangeRespell, KeySpec(kGMajor), KeySpec(kCMajor)), 3);
    for (int16_t index = 0; index < 3; ++index) {
        ASSERT_TRUE(chord.Load(kPlain, kMeasure, index));
        EXPECT_EQ(chord.showPlay & 0x1F, 0);
    }
    EXPECT_FALSE(chord.Load(kPlain, kMeasure, 3));
    EXPECT_EQ(TransposeChordSymbols(kPercussion, kMeasure, kKeyChangeRespell, KeySpec(kGMajor), KeySpec(kCMajor)), 0);
}

}  // namespace

}  // namespace key_change_notes_test
