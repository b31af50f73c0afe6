// The tables of a key: standard keys on shared static tables, pitch
// conversions both ways, the step offset of a format, damaged formats kept
// inside their bounds, and the notes' keys and alterations.
#include <gtest/gtest.h>

#include <vector>

#include "../records/records_fixture.h"
#include "velmar/db/record_access.h"
#include "velmar/records/enote.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/key_format.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/entry/pitch_words.h"

namespace key_tables_test {

namespace {

class KeyTables : public records_fixture::HookedDocumentTest {
protected:
    static void StoreOther(uint16_t tag, uint16_t cmper, int16_t incident, std::vector<int16_t> words)
    {
        words.resize(6, 0);
        ASSERT_TRUE(SaveOtherRecord(tag, cmper, incident, words.data()));
    }
};

uint16_t StandardKey(uint16_t mode, int16_t count)
{
    return MakeLinearKeyWord(mode, count);
}

ENOTE Note(int16_t displacement, int16_t alteration, bool inUse = true)
{
    ENOTE note{};
    note.pitchWord = DisplacementToPitchWord(displacement, alteration);
    note.noteWord = inUse ? uint32_t(kNoteInUse) : 0u;
    return note;
}

}  // namespace

TEST_F(KeyTables, EveryStandardKeyGivesBackTheMidiKeyItSpells)
{
    // Records of the built-in formats are not read: a standard key keeps its
    // static tables whatever the document says about formats 0 and 1.
    StoreOther(kKeyFormatTag, 0, 0, {19, 11});
    StoreOther(kKeyFormatTag, 1, 0, {19, 11});
    StoreOther(kAcciOrderSharpsTag, 1, 0, {1, 1, 1, 1, 1, 1});
    for (uint16_t mode : {kMajorKeyFormat, kMinorKeyFormat}) {
        for (int16_t count = -7; count <= 7; ++count) {
            const KeySpec key(StandardKey(mode, count));
            const KeySpec again(StandardKey(mode, count));
            EXPECT_EQ(key.tablesShared, 1) << mode << "/" << count;
            EXPECT_EQ(key.chromaticSteps, 12);
            EXPECT_EQ(key.diatonicSteps, 7);
            EXPECT_EQ(key.chromaticTable, again.chromaticTable);
            EXPECT_EQ(key.accidentalTable, again.accidentalTable);
            for (int16_t midi = 0; midi < 128; ++midi) {
                int16_t alteration = 99;
                const int16_t displacement = key.MidiKeyToDisplacement(midi, &alteration);
                EXPECT_EQ(key.StepToMidiKey(displacement, alteration), midi)
                    << "mode " << mode << " count " << count << " midi " << midi;
            }
        }
    }
}

TEST_F(KeyTables, SpellingOfKeysAtTheEdges)
{
    const KeySpec cSharp(0x0007);
    EXPECT_EQ(cSharp.DisplacementToMidiKey(6), 72);  // B sharp lies an octave up
    const KeySpec cFlat(0x00F9);
    EXPECT_EQ(cFlat.DisplacementToMidiKey(0), 59);  // C flat lies an octave down

    struct Case {
        uint16_t key;
        int16_t midi;
        int16_t displacement;
        int16_t alteration;
    };
    const Case cases[] = {
        {0x0000, 60, 0, 0},
        {0x0000, 61, 0, 1},   // spelled from below
        {0x00FF, 71, 3, 1},   // F major: B flat raised
        {0x0001, 65, -1, -1}, // G major: F sharp lowered
    };
    for (const Case& c : cases) {
        const KeySpec key(c.key);
        int16_t alteration = 99;
        EXPECT_EQ(key.MidiKeyToDisplacement(c.midi, &alteration), c.displacement) << std::hex << c.key;
        EXPECT_EQ(alteration, c.alteration) << std::hex << c.key;
    }
}

TEST_F(KeyTables, AStepOffsetCountsTheSameBothWays)
{
    // Format 2: the major scale with steps counted two further from C.
    StoreOther(kKeyFormatTag, 2, 0, {12, 7});
    StoreOther(kKeyAttributesTag, 2, 0, {2, 60, 0, 1});
    const KeySpec key(MakeLinearKeyWord(2, 1));
    ASSERT_EQ(key.keyAttrs.stepOffset, 2);
    for (int16_t midi = 24; midi < 108; ++midi) {
        int16_t alteration = 0;
        const int16_t displacement = key.MidiKeyToDisplacement(midi, &alteration);
        EXPECT_EQ(key.StepToMidiKey(displacement, alteration), midi) << midi;
    }
    // Displacement 0 is the step the offset names from the tonic.
    EXPECT_EQ(key.StepToMidiKey(0, 0), key.DisplacementToMidiKey(int32_t(key.tonicStep) + 2));
}

TEST_F(KeyTables, DamagedFormatsStayInsideTheirBounds)
{
    StoreOther(kKeyFormatTag, 2, 0, {30000, 30000});
    const KeySpec huge(MakeLinearKeyWord(2, 3));
    EXPECT_EQ(huge.chromaticSteps, kMaxKeyFormatSemitones);
    EXPECT_EQ(huge.diatonicSteps, kMaxKeyFormatScaleSteps);
    EXPECT_EQ(GetMaxKeyFormatSteps(), kMaxKeyFormatScaleSteps);

    // A key map without step 4: the conversion stays in the table and
    // answers the octave's base.
    StoreOther(kKeyFormatTag, 3, 0, {12, 7});
    const uint32_t map[12] = {0x80000000u, 0, 0x80000001u, 0, 0x80000002u, 0x80000003u,
                              0,           0, 0,           0x80000005u, 0, 0x80000006u};
    for (int16_t i = 0; i < 4; ++i)
        ASSERT_TRUE(SaveOtherRecord(kKeyMapTag, 3, i, &map[i * 3]));
    const KeySpec holed(MakeLinearKeyWord(3, 0));
    EXPECT_EQ(holed.DisplacementToMidiKey(4), 60);
    EXPECT_EQ(holed.DisplacementToMidiKey(11), 72);
    EXPECT_EQ(holed.StepToChromaticIndex(4 - int16_t(holed.tonicStep)), -1);
}

TEST_F(KeyTables, MostScaleStepsOfTheDocument)
{
    EXPECT_EQ(GetMaxKeyFormatSteps(), 7);
    StoreOther(kKeyFormatTag, 2, 0, {17, 5});
    EXPECT_EQ(GetMaxKeyFormatSteps(), 7);
    StoreOther(kKeyFormatTag, 0x4001, 0, {31, 9});
    EXPECT_EQ(GetMaxKeyFormatSteps(), 9);
}

TEST_F(KeyTables, DeletingAFormatRemovesEveryRecordOfIt)
{
    const uint16_t format = 5;
    StoreOther(kKeyFormatTag, format, 0, {12, 7});
    StoreOther(kKeyAttributesTag, format, 0, {0, 60, 0, 1, 9, 1});
    for (uint16_t tag : {kToneCenterFlatsTag, kToneCenterSharpsTag, kKeyMapTag, kAcciOrderFlatsTag,
                         kAcciOrderSharpsTag, kAcciAmountFlatsTag, kAcciAmountSharpsTag}) {
        StoreOther(tag, format, 0, {1});
        StoreOther(tag, format, 1, {1});
    }
    const int16_t words[5] = {1, 1, 1, 1, 1};
    ASSERT_TRUE(SaveDetailRecord(kClefOctaveSharpsTag, format, 3, 0, words));
    ASSERT_TRUE(SaveDetailRecord(kClefOctaveFlatsTag, format, 17, 0, words));
    ASSERT_TRUE(SaveDetailRecord(kKeySymbolListTag, 9, 1, 0, words));
    // Another format's records stay.
    StoreOther(kKeyFormatTag, 6, 0, {12, 7});
    ASSERT_TRUE(SaveDetailRecord(kClefOctaveSharpsTag, 6, 3, 0, words));

    DeleteKeyFormat(MakeLinearKeyWord(format, 2));
    for (uint16_t tag : {kKeyFormatTag, kKeyAttributesTag, kToneCenterFlatsTag, kToneCenterSharpsTag, kKeyMapTag,
                         kAcciOrderFlatsTag, kAcciOrderSharpsTag, kAcciAmountFlatsTag, kAcciAmountSharpsTag}) {
        EXPECT_FALSE(OtherRecordExists(tag, format, 0)) << tag;
        EXPECT_FALSE(OtherRecordExists(tag, format, 1)) << tag;
    }
    EXPECT_FALSE(DetailRecordExists(kClefOctaveSharpsTag, format, 3, 0));
    EXPECT_FALSE(DetailRecordExists(kClefOctaveFlatsTag, format, 17, 0));
    EXPECT_FALSE(DetailRecordExists(kKeySymbolListTag, 9, 1, 0));
    EXPECT_TRUE(OtherRecordExists(kKeyFormatTag, 6, 0));
    EXPECT_TRUE(DetailRecordExists(kClefOctaveSharpsTag, 6, 3, 0));
}

TEST_F(KeyTables, NoteAlterationsAndKeysOfNotes)
{
    const KeySpec g(0x0001);
    const PitchContext context(&g, false, false, 0);
    // F (a step below the tonic G) is sharp in the signature.
    EXPECT_EQ(g.GetNoteAlteration(Note(-1, 0), context), 1);
    EXPECT_EQ(g.GetNoteAlteration(Note(-1, -1), context), 0);
    EXPECT_EQ(g.GetNoteAlteration(Note(0, 0), context), 0);
    EXPECT_EQ(g.GetNoteAlteration(Note(6, 0), context), 1);

    // The signature's alteration of a step counted from the tonic, in any
    // octave: in D major F sharp and C sharp, nothing else.
    const KeySpec d(0x0002);
    struct Step {
        int16_t displacement;
        int16_t alteration;
    };
    for (const Step& step : {Step{0, 0}, Step{1, 0}, Step{2, 1}, Step{3, 0}, Step{6, 1}, Step{9, 1}, Step{-1, 1},
                             Step{-5, 1}, Step{-4, 0}})
        EXPECT_EQ(d.GetStepAlteration(step.displacement), step.alteration) << step.displacement;
    EXPECT_EQ(g.GetStepAlteration(-1), 1);
    EXPECT_EQ(KeySpec(0x0000).GetStepAlteration(3), 0);

    const ENOTE notes[4] = {Note(0, 0), Note(2, 0), Note(4, 0, false), Note(7, 0)};
    int16_t keys[4] = {-1, -1, -1, -1};
    g.NotesToMidiKeys(notes, 4, context, -1, 0, keys);
    // The third slot is no note: conversion stops there.
    EXPECT_EQ(std::vector<int16_t>(keys, keys + 4), (std::vector<int16_t>{67, 71, 0, 0}));
}

}  // namespace key_tables_test
