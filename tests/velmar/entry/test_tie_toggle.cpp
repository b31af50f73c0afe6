// Tying and untying a note of an entry being edited, inside its frame and
// across the barline, and a rest taking the staff's default position.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/entry/tie_toggle.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/key_spec_holder.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/reports/report_objects.h"
#include "velmar/reports/smart_shape_reports.h"

namespace tie_toggle_test {

namespace {

// Toggles ties on frames held in memory and checks the tie bits on both sides: in the frame, and
// in the stored entry when the partner lies in another measure. Chords builds a frame that is
// never saved, while Store saves one and returns it loaded again, so that its entries can be
// looked up by number in the document. Tests that store anything call AddMeasures first, which
// also gives each measure its key. ToggleTie is given a pitch value and not a note index, so most
// tests obtain it through Pitch in the key of the measure. The last two tests cover the default
// position of a rest and the key holder.
constexpr int16_t kStaff = 1;

// A pitch word of a step from the tonic and an alteration.
uint16_t Word(int16_t step, int16_t alteration = 0)
{
    return DisplacementToPitchWord(step, alteration);
}

class TieToggle : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        // The drawn ties are kept in global lists, so they are emptied before and after each test
        // to keep one test's ties out of the next.
        GetMultiReportLists().Clear();
    }
    void TearDown() override
    {
        GetMultiReportLists().Clear();
        RecordAccessDocument::TearDown();
    }
    void AddMeasures(std::initializer_list<int16_t> keys)
    {
        // Appends one measure per key in the order given: {2, 0} makes measure 1 with key 2 and
        // measure 2 with key 0. A failed assertion leaves this helper but not the test that called
        // it.
        for (const int16_t key : keys) {
            MeasSpecData record;
            record.beats = 4;
            record.divBeat = 1024;
            record.key = key;
            ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
        }
    }
    // Entries of the given chords (pitch words), quarter notes, stored as
    // layer 1 of the measure.
    static TGRAF Store(int16_t measure, const std::vector<std::vector<uint16_t>>& chords)
    {
        TGRAF frame = Chords(chords);
        SaveTGF(&frame, kStaff, uint16_t(measure), 0, nullptr, 0, false, false, 0);
        // The frame is read back instead of returning the one just built, so that the entries
        // carry the numbers they have in the document.
        return Loaded(measure);
    }
    static TGRAF Chords(const std::vector<std::vector<uint16_t>>& chords)
    {
        TGRAF frame;
        for (const auto& chord : chords) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            // An empty chord becomes a rest: it is valid but lacks the note flag.
            entry.flags = kEntryValid | (chord.empty() ? 0 : kEntryIsNote);
            entry.SetNoteCount(int16_t(chord.size()));
            for (size_t i = 0; i < chord.size(); ++i)
                entry.notes[i] = {chord[i], kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        return frame;
    }
    static TGRAF Loaded(int16_t measure)
    {
        TGRAF frame;
        frame.LoadLayerEntries(kStaff, uint16_t(measure), 0);
        return frame;
    }
    static uint32_t TieBits(const TENTRY& entry, int16_t note)
    {
        // Masks out the other bits, such as the in-use flag, so a test can compare the result with
        // exactly the tie flags it expects.
        return entry.notes[note].noteWord & (kNoteTieStart | kNoteTieEnd);
    }
    static uint32_t StoredTieBits(int32_t entryNumber, int16_t note)
    {
        // Reads the entry from the document, not from a frame, and so shows whether a toggle
        // reached the stored record.
        ENTRYREC stored;
        LoadEntry(entryNumber, &stored);
        return stored.notes[note].noteWord & (kNoteTieStart | kNoteTieEnd);
    }
    static int16_t Pitch(const TENTRY& entry, int16_t note, const KeySpec& key)
    {
        // The same pitch word gives different values under different keys, so the key passed here
        // must be that of the entry's own measure.
        return ConvertNoteWithPitchContext(entry.notes[note], PitchContext(&key, entry), nullptr);
    }
};

}  // namespace

TEST_F(TieToggle, TogglingForwardTwiceTiesTheSamePitchInTheNextEntryAndUntiesIt)
{
    AddMeasures({0});
    const KeySpec key(0);
    // The shared pitch is note 1 of the first entry but note 0 of the second, so the partner can
    // be found by its pitch but not by its index.
    TGRAF frame = Chords({{Word(0), Word(2)}, {Word(2)}});
    const int16_t e = Pitch(*frame.GetEntry(0), 1, key);
    ASSERT_TRUE(frame.ToggleTie(0, 1, e, &key, kStaff, 1));
    EXPECT_EQ(TieBits(*frame.GetEntry(0), 1), kNoteTieStart);
    // The other note of the chord has no part in the tie and must stay as it was.
    EXPECT_EQ(TieBits(*frame.GetEntry(0), 0), 0u);
    EXPECT_EQ(TieBits(*frame.GetEntry(1), 0), kNoteTieEnd);
    // The same call again finds the tie in place and takes it away at both ends.
    ASSERT_TRUE(frame.ToggleTie(0, 1, e, &key, kStaff, 1));
    EXPECT_EQ(TieBits(*frame.GetEntry(0), 1), 0u);
    EXPECT_EQ(TieBits(*frame.GetEntry(1), 0), 0u);
}

TEST_F(TieToggle, TheResultSaysWhichSidesOfTheTieChanged)
{
    const KeySpec key(0);
    // Each row gives the state of the two entries, the direction (1 forward, -1 backward), and the
    // expected result with the bits of both notes. Forward puts the start on the entry and the end
    // on the partner, backward the reverse.
    const struct {
        const char* what;
        bool entryValid;
        bool partnerThere;
        bool partnerValid;
        uint16_t partnerWord;
        int16_t direction;
        int32_t result;
        uint32_t entryBits;
        uint32_t partnerBits;
    } cases[] = {
        {"entry not in the frame", false, true, true, Word(0), 1, kTieToggledNothing, 0, 0},
        {"forward with the pitch in the partner", true, true, true, Word(0), 1, kTieToggledPair, kNoteTieStart,
         kNoteTieEnd},
        {"backward with the pitch in the partner", true, true, true, Word(0), -1, kTieToggledPair, kNoteTieEnd,
         kNoteTieStart},
        {"forward without the pitch in the partner", true, true, true, Word(1), 1, kTieToggledStart, kNoteTieStart,
         0},
        {"backward without a partner", true, false, true, Word(0), -1, kTieToggledEnd, kNoteTieEnd, 0},
        {"a partner outside the frame counts as none", true, true, false, Word(0), 1, kTieToggledStart,
         kNoteTieStart, 0},
    };
    for (const auto& c : cases) {
        TGRAF frame = Chords({{Word(0)}, {c.partnerWord}});
        TENTRY* entry = frame.GetEntry(0);
        TENTRY* partner = frame.GetEntry(1);
        if (!c.entryValid) {
            // An entry without the valid flag counts as lying outside the frame, and then neither
            // side is touched.
            entry->flags &= ~kEntryValid;
        }
        if (!c.partnerValid) {
            partner->flags &= ~kEntryValid;
        }
        // The partner exists in the frame even when null is passed for it, so the check of its
        // bits below also shows that it was left alone. In the fourth row the partner holds
        // Word(1), not Word(0): the start is set on the entry and the partner gets nothing.
        EXPECT_EQ(ToggleTieBetweenEntries(entry, c.partnerThere ? partner : nullptr, 0, &key, c.direction, kStaff),
                  c.result)
            << c.what;
        EXPECT_EQ(TieBits(*entry, 0), c.entryBits) << c.what;
        EXPECT_EQ(TieBits(*partner, 0), c.partnerBits) << c.what;
    }
    // A null entry is accepted and changes nothing.
    EXPECT_EQ(ToggleTieBetweenEntries(nullptr, nullptr, 0, &key, 1, kStaff), kTieToggledNothing);
}

TEST_F(TieToggle, APitchNoNoteHasFlipsEveryNoteOfTheEntry)
{
    const KeySpec key(0);
    TGRAF frame = Chords({{Word(0), Word(2), Word(4)}, {Word(0), Word(4)}});
    // One note begins tied, to show that each note flips from its own state: note 1 loses its
    // start while notes 0 and 2 gain one.
    frame.GetEntry(0)->notes[1].noteWord |= kNoteTieStart;
    ASSERT_TRUE(frame.ToggleTie(0, 1, kNoPitchValue, &key, kStaff, 1));
    EXPECT_EQ(TieBits(*frame.GetEntry(0), 0), kNoteTieStart);
    EXPECT_EQ(TieBits(*frame.GetEntry(0), 1), 0u);
    EXPECT_EQ(TieBits(*frame.GetEntry(0), 2), kNoteTieStart);
    // The partner has just the two pitches whose ties were added, and both receive their tie end.
    EXPECT_EQ(TieBits(*frame.GetEntry(1), 0), kNoteTieEnd);
    EXPECT_EQ(TieBits(*frame.GetEntry(1), 1), kNoteTieEnd);
}

TEST_F(TieToggle, UntyingDropsTheDrawnTieSoTheMouseNoLongerFindsIt)
{
    const KeySpec key(0);
    TGRAF frame = Chords({{Word(0)}, {Word(0)}});
    frame.GetEntry(0)->entryNumber = 7;
    frame.GetEntry(1)->entryNumber = 8;
    // Both notes begin tied, so a single toggle unties them.
    frame.GetEntry(0)->notes[0].noteWord |= kNoteTieStart | (1u << 16);
    frame.GetEntry(1)->notes[0].noteWord |= kNoteTieEnd | (1u << 16);
    // The first object is the tie between entries 7 and 8 that must go. The second joins 9 and 10
    // and has to survive, which shows that the list is not simply emptied.
    GetMultiReportLists().Add(Tie_Object(kStaff, 7, 1, kStaff, 8, 1));
    GetMultiReportLists().Add(Tie_Object(kStaff, 9, 1, kStaff, 10, 1));
    ASSERT_TRUE(frame.ToggleTie(0, 1, 0, &key, kStaff, 1));
    ASSERT_EQ(GetMultiReportLists().ties.size(), 1u);
    EXPECT_EQ(GetMultiReportLists().ties[0].firstEntry, 9);
}

TEST_F(TieToggle, OnTheLastEntryTheNextMeasuresFirstEntryGetsTheTieEnd)
{
    for (const bool pickupHeader : {false, true}) {
        SCOPED_TRACE(pickupHeader ? "after a start-offset header" : "plain frame");
        // Each pass needs a document of its own. The test framework has already run SetUp, so the
        // old document is closed first, and the one opened last is closed by the fixture's
        // TearDown.
        RecordAccessDocument::TearDown();
        RecordAccessDocument::SetUp();
        AddMeasures({0, 0});
        const KeySpec key(0);
        Store(2, {{Word(0), Word(4)}, {Word(1)}});
        if (pickupHeader) {
            // The neighbour's frame starts late: its range moves to incident 1.
            const uint16_t frameId = GetLayerFrameId(kStaff, 2, 0, true);
            FrameRecord range;
            // The range must be read before the header is saved, since the header takes its place
            // at incident 0.
            ASSERT_TRUE(LoadFrameRecord(&range, frameId, 0, nullptr));
            FrameRecord header;
            // In a header this field holds the start offset, here 1024 or one quarter, and not an
            // entry number. Code that looks for the neighbour's first entry must go on to incident
            // 1.
            header.firstEntry = 1024;
            header.flags = kFrameRecordHeader;
            ASSERT_TRUE(SaveOtherRecord(kFrameRecordTag, frameId, 0, &header));
            ASSERT_GE(CreateOtherRecords(kFrameRecordTag, frameId, 1, &range), 0);
        }
        TGRAF next = Loaded(2);
        // Confirms that the frame can still be read with the header in front, before its first
        // entry number is relied on.
        ASSERT_EQ(next.GetEntryCount(), 2);
        const int32_t first = next.GetEntry(0)->entryNumber;
        // The tied pitch, Word(4), is the only note of the last entry here and note 1 of the first
        // entry in measure 2.
        TGRAF frame = Store(1, {{Word(2)}, {Word(4)}});
        const int16_t g = Pitch(*frame.GetEntry(1), 0, key);
        ASSERT_TRUE(frame.ToggleTie(1, 1, g, &key, kStaff, 1));
        EXPECT_EQ(TieBits(*frame.GetEntry(1), 0), kNoteTieStart);
        // The partner is not part of this frame, so the change has to be looked for in its stored
        // record. Note 0 there has another pitch and stays untied.
        EXPECT_EQ(StoredTieBits(first, 1), kNoteTieEnd);
        EXPECT_EQ(StoredTieBits(first, 0), 0u);
        ASSERT_TRUE(frame.ToggleTie(1, 1, g, &key, kStaff, 1));
        EXPECT_EQ(StoredTieBits(first, 1), 0u);
    }
}

TEST_F(TieToggle, AcrossAKeyChangeThePartnerIsFoundByItsMidiKey)
{
    // D major, then no sharps: the F sharp after the change carries its
    // accidental and sits a step higher from the tonic than the E there.
    AddMeasures({2, 0});
    const KeySpec dMajor(2);
    // Note 0 has the very pitch word of the tied note, Word(2), but in the new key it sounds E.
    // Comparing pitch words would pick it by mistake; comparing the sounding keys picks note 1,
    // Word(3, 1).
    TGRAF next = Store(2, {{Word(2), Word(3, 1)}});
    const int32_t first = next.GetEntry(0)->entryNumber;
    TGRAF frame = Store(1, {{Word(2)}});
    // Must be worked out in D major, the key of measure 1, where step 2 is F sharp.
    const int16_t fSharp = Pitch(*frame.GetEntry(0), 0, dMajor);
    ASSERT_TRUE(frame.ToggleTie(0, 1, fSharp, &dMajor, kStaff, 1));
    EXPECT_EQ(StoredTieBits(first, 0), 0u);
    EXPECT_EQ(StoredTieBits(first, 1), kNoteTieEnd);
}

TEST_F(TieToggle, BackwardOnTheFirstEntryOfMeasureOneChangesTheEntryOnly)
{
    AddMeasures({0, 0});
    const KeySpec key(0);
    TGRAF second = Store(2, {{Word(0)}});
    TGRAF frame = Store(1, {{Word(0)}, {Word(0)}});
    // No measure comes before the first, so there is nowhere to look for a partner and the tie end
    // is set on this entry alone.
    ASSERT_TRUE(frame.ToggleTie(0, -1, 0, &key, kStaff, 1));
    EXPECT_EQ(TieBits(*frame.GetEntry(0), 0), kNoteTieEnd);
    // The next entry has the same pitch, yet a backward toggle must not take it as the partner.
    EXPECT_EQ(TieBits(*frame.GetEntry(1), 0), 0u);
    // The toggle changes the entry in the frame and the frame is not saved here, so the stored
    // entries still have no tie bits.
    EXPECT_EQ(StoredTieBits(frame.GetEntry(0)->entryNumber, 0), 0u);
    EXPECT_EQ(StoredTieBits(frame.GetEntry(1)->entryNumber, 0), 0u);
    EXPECT_EQ(StoredTieBits(second.GetEntry(0)->entryNumber, 0), 0u);
    // False means that no neighbour was changed across the barline.
    EXPECT_FALSE(ToggleTieAcrossBarline(frame.GetEntry(0), kStaff, 1, 0, -1));
}

TEST_F(TieToggle, BackwardOnTheFirstEntryReachesTheVoiceOneEntryBeforeAClosingVoiceTwo)
{
    AddMeasures({0, 0});
    const KeySpec key(0);
    // Both voices have the same pitch, so pitch cannot decide between them and only the choice of
    // voice does. The voice 2 entry comes last in the measure, and simply taking the last entry
    // would tie the wrong one.
    TGRAF previous = Chords({{Word(0)}, {Word(0)}});
    previous.GetEntry(0)->flags |= kEntryLaunchesVoice2;
    previous.GetEntry(1)->flags |= kEntryInVoice2;
    // Saved by hand because Store builds its frame from pitches and has no way to pass the voice
    // flags.
    SaveTGF(&previous, kStaff, 1, 0, nullptr, 0, false, false, 0);
    previous = Loaded(1);
    ASSERT_EQ(previous.GetEntryCount(), 2);
    const int32_t voiceOne = previous.GetEntry(0)->entryNumber;
    const int32_t voiceTwo = previous.GetEntry(1)->entryNumber;
    // From the voice 2 entry the search goes back to the one that launches it. Nothing lies before
    // that one, and the answer is then 0.
    EXPECT_EQ(PreviousVoiceOneEntry(voiceTwo, nullptr), voiceOne);
    EXPECT_EQ(PreviousVoiceOneEntry(voiceOne, nullptr), 0);
    // Goes the other way, from the launching entry to its voice 2 partner. An entry already in
    // voice 2 has none and gives 0.
    EXPECT_EQ(VoiceTwoPartnerOfEntryNumber(voiceOne, nullptr), voiceTwo);
    EXPECT_EQ(VoiceTwoPartnerOfEntryNumber(voiceTwo, nullptr), 0);

    TGRAF frame = Store(2, {{Word(0)}});
    ASSERT_TRUE(frame.ToggleTie(0, -1, 0, &key, kStaff, 2));
    EXPECT_EQ(TieBits(*frame.GetEntry(0), 0), kNoteTieEnd);
    EXPECT_EQ(StoredTieBits(voiceOne, 0), kNoteTieStart);
    EXPECT_EQ(StoredTieBits(voiceTwo, 0), 0u);
}

TEST_F(TieToggle, ARestTakesTheStaffsRestStepUnderTheClef)
{
    StaffSpec staff;
    const struct {
        const char* what;
        int16_t clef;
        int16_t base;
        bool keep;
        int16_t step;
    } cases[] = {
        {"treble, middle line", 0, 0, false, 6},
        {"alto, middle line", 1, 0, false, 0},
        {"treble, two steps up", 0, 2, true, 8},
    };
    const KeySpec key(0);
    for (const auto& c : cases) {
        TENTRY rest;
        // The rest starts out marked as standing at the layer's position. Placing it must clear
        // this mark, as the step is now given by the note it receives.
        rest.flags = uint32_t(kEntryValid) | kEntryRestAtLayerPosition;
        rest.notatedDuration = 1024;
        rest.PlaceRestAtDefaultPosition(c.clef, kStaff, 1, &key, &staff, c.base, c.keep);
        EXPECT_EQ(rest.noteCount, 1) << c.what;
        // The step lies above the lowest four bits. The cast to a signed type comes before the
        // shift so that a step below the tonic would stay negative.
        EXPECT_EQ(int16_t(rest.notes[0].pitchWord) >> 4, c.step) << c.what;
        EXPECT_EQ(GetNoteId(rest.notes[0]), kRestNoteId) << c.what;
        EXPECT_EQ(rest.flags & kEntryRestAtLayerPosition, 0u) << c.what;
        // The placed mark is set only when the last argument, keep, is false.
        EXPECT_EQ((rest.flags2 & kEntryFlags2RestPlaced) != 0, !c.keep) << c.what;
    }
    TENTRY note;
    note.flags = kEntryValid | kEntryIsNote;
    note.SetNoteCount(2);
    // An entry that is a note is left alone: its two notes are not replaced by a rest's single
    // one.
    note.PlaceRestAtDefaultPosition(0, kStaff, 1, &key, &staff, 0, false);
    EXPECT_EQ(note.noteCount, 2);
}

TEST_F(TieToggle, AKeyHolderFreesWhatItHolds)
{
    KeySpecHolder empty;
    EXPECT_EQ(empty.keySpec, nullptr);
    KeySpecHolder holder;
    ASSERT_NE(holder.Reset(2), nullptr);
    EXPECT_EQ(holder.keySpec->keyCode, 2);
    // This reset finds a key already held, so the new one must take its place and not be ignored.
    ASSERT_NE(holder.Reset(0), nullptr);
    EXPECT_EQ(holder.keySpec->keyCode, 0);
}

}  // namespace tie_toggle_test
