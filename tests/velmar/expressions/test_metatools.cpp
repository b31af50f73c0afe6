// Metatool bindings: their records and undo texts, the searches and deletes
// that keep them in step with their definitions, the smart-shape kind table
// and the keys of keystrokes and clicks.
#include <gtest/gtest.h>

#include <cstring>

#include "../db/undo_edit_document.h"
#include "velmar/options/midi_export_options.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/metatools.h"
#include "velmar/util/assertion_report.h"

namespace metatools_test {

namespace {

class Metatools : public UndoEditDocument {
protected:
    // Reads the text id of the latest transaction. Each kind of binding uses three ids in a row,
    // for defining, changing and deleting, as 5926, 5927 and 5928 for expressions.
    static int32_t LastUndoId() { return DocUndoInfo(GetLastUndoTransactionNumber()).undoId; }
    // Smart-shape bindings are never saved by their class, so tests store
    // their records straight.
    static void StoreShapeBinding(uint16_t key, int16_t kind, int16_t style)
    {
        // Word 0 is the kind and word 1 the line style; six words fill one 12-byte incident.
        const int16_t words[6] = {kind, style, 0, 0, 0, 0};
        ASSERT_GE(CreateOtherRecord(kMetaShapeTag, key, words), 0);
    }
};

TM_KEYDOWN_DATA MetaKeyMessage(uint32_t code, bool shift = false, bool control = false)
{
    TM_KEYDOWN_DATA message;
    message.keyCode = code;
    message.shift = shift ? 1 : 0;
    message.control = control ? 1 : 0;
    return message;
}

}  // namespace

TEST_F(Metatools, ExpressionBindingWritesItsWordsWithTheDefineThenChangeUndoTexts)
{
    METADYNAM shape(3, 0);
    EXPECT_TRUE(shape.Save('5'));
    // No record existed under the key, so the save counts as defining. The next save over it gives
    // the id for a change.
    EXPECT_EQ(LastUndoId(), 5926);
    // Filled with -1 so that the zeros expected below must have come from the record.
    int16_t words[6] = {-1, -1, -1, -1, -1, -1};
    int16_t count = 0;
    // 53 is the character code of '5': bindings are stored under the code of their key.
    ASSERT_TRUE(LoadOtherRecord(kMetaDynamTag, 53, 0, words, &count));
    EXPECT_EQ(count, 1);
    const int16_t expected[6] = {3, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(words, expected, sizeof words), 0);
    EXPECT_TRUE(METADYNAM(4, 1).Save('5'));
    EXPECT_EQ(LastUndoId(), 5927);
    METADYNAM back;
    ASSERT_TRUE(back.Load('5'));
    EXPECT_EQ(back.words[0], 4);
    EXPECT_EQ(back.words[1], 1);
    DeleteExprMetatool('5');
    EXPECT_EQ(LastUndoId(), 5928);
    EXPECT_FALSE(OtherRecordExists(kMetaDynamTag, '5', 0));
}

TEST_F(Metatools, ASecondSaveOfAKeyRewritesItsOneRecordAndItsUndoGivesTheFirstWordsBack)
{
    // Saved once to define the binding, then again over it: the key keeps
    // one record, the second edit undoes to the first words and redoes to
    // the second, for the six-word kinds and time signatures alike.
    ASSERT_TRUE(METAKEYSIG(3).Save('7'));
    ASSERT_TRUE(METAKEYSIG(-2).Save('7'));
    // A second incident here would mean that the save had appended instead of replacing.
    EXPECT_EQ(CountOtherIncidents(kMetaKeySigTag, '7'), 1);
    METAKEYSIG key;
    ASSERT_TRUE(key.Load('7'));
    EXPECT_EQ(key.words[0], -2);
    // Each save is a transaction of its own, so one undo goes back from -2 to 3 and does not
    // remove the binding.
    ASSERT_TRUE(UndoLastTransaction());
    ASSERT_TRUE(key.Load('7'));
    EXPECT_EQ(key.words[0], 3);
    EXPECT_EQ(CountOtherIncidents(kMetaKeySigTag, '7'), 1);
    ASSERT_TRUE(RedoNextTransaction());
    ASSERT_TRUE(key.Load('7'));
    EXPECT_EQ(key.words[0], -2);

    METATIMESIG time;
    // Only the first signature's beats vary, which is enough to tell the two saves apart: 3, then
    // 5.
    time.first.beats = 3;
    ASSERT_TRUE(time.Save('A'));
    time.first.beats = 5;
    ASSERT_TRUE(time.Save('A'));
    EXPECT_EQ(CountOtherIncidents(kMetaTimeSigTag, 'A'), 1);
    METATIMESIG back;
    ASSERT_TRUE(back.Load('A'));
    EXPECT_EQ(back.first.beats, 5);
    // The first undo takes back the change from 3 to 5, the second the creation of the record.
    ASSERT_TRUE(UndoLastTransaction());
    ASSERT_TRUE(back.Load('A'));
    EXPECT_EQ(back.first.beats, 3);
    // Undoing the definition takes the key away.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_FALSE(OtherRecordExists(kMetaTimeSigTag, 'A', 0));
}

TEST_F(Metatools, EveryKindSavesAndDeletesUnderItsOwnTagAndTexts)
{
    struct Case {
        uint16_t tag;
        int32_t undoNew, undoChange, undoDelete;
        // Plain function pointers suffice because the lambdas capture nothing. They hide the
        // different constructors and fields behind one signature.
        void (*save)(uint16_t key, int16_t value);
        void (*remove)(uint16_t key);
    };
    const Case cases[] = {
        {kMetaArticTag, 5920, 5921, 5922, [](uint16_t k, int16_t v) { METAARTIC(v).Save(k); }, DeleteArticMetatool},
        {kMetaChordTag, 5923, 5924, 5925,
         [](uint16_t k, int16_t v) {
             METACHORD meta;
             meta.chord.suffix = v;
             meta.Save(k);
         },
         DeleteChordMetatool},
        {kMetaRepeatTag, 5929, 5930, 5931, [](uint16_t k, int16_t v) { METAREPEAT(v).Save(k); }, DeleteRepeatMetatool},
        {kMetaKeySigTag, 5932, 5933, 5934, [](uint16_t k, int16_t v) { METAKEYSIG(v).Save(k); }, DeleteKeySigMetatool},
        {kMetaTimeSigTag, 5935, 5936, 5937,
         [](uint16_t k, int16_t v) {
             METATIMESIG meta;
             meta.first.beats = v;
             meta.Save(k);
         },
         DeleteTimeSigMetatool},
        {kMetaTupletTag, 5938, 5939, 5940,
         [](uint16_t k, int16_t v) {
             METATUPLET meta;
             meta.definition.tupNum = v;
             meta.Save(k);
         },
         DeleteTupletMetatool},
        {kMetaStaffStyleTag, 5941, 5942, 5943, [](uint16_t k, int16_t v) { METASTAFFSTYLE(v).Save(k); },
         DeleteStaffStyleMetatool},
        {kMetaClefTag, 5944, 5945, 5946, [](uint16_t k, int16_t v) { METACLEF(v).Save(k); }, DeleteClefMetatool},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // All rows can share the key 'K', since each kind stores under its own tag.
        c.save('K', 3);
        EXPECT_EQ(LastUndoId(), c.undoNew);
        EXPECT_TRUE(OtherRecordExists(c.tag, 'K', 0));
        // The value differs from the first save, so this is a real change to an existing binding.
        c.save('K', 5);
        EXPECT_EQ(LastUndoId(), c.undoChange);
        c.remove('K');
        EXPECT_EQ(LastUndoId(), c.undoDelete);
        // Counts incidents because chords take two and tuplets three; a delete that dropped only
        // incident 0 would be caught here.
        EXPECT_EQ(CountOtherIncidents(c.tag, 'K'), 0) << "every incident goes";
    }
}

TEST_F(Metatools, ChordBindingKeepsTheFirstTwentyFourBytesOnly)
{
    ChordAssign chord;
    chord.showPlay = 0x6123;
    chord.altBass = 0x0204;
    chord.suffix = 17;
    chord.posadd = -40;
    chord.lineadd = 200;
    chord.capoData = 0x0043;
    chord.fbPosadd = 5;
    chord.fbLineadd = -6;
    chord.fbStyleID = 9;
    chord.fbData = 0x8002;
    chord.horzDav = 1536;
    // The two percentages and the reserved word lie beyond the stored bytes. They get unusual
    // values so that their loss shows after loading.
    chord.chPercent = 150;
    chord.fbPercent = 70;
    chord.reserved = 4;
    EXPECT_TRUE(METACHORD(chord).Save('C'));
    // 24 bytes at 12 per incident make two incidents.
    EXPECT_EQ(CountOtherIncidents(kMetaChordTag, 'C'), 2);
    METACHORD back;
    ASSERT_TRUE(back.Load('C'));
    EXPECT_EQ(std::memcmp(&back.chord, &chord, kMetaChordBytes), 0);
    // 150 was given, but loading yields the default of 100, because the stored bytes do not reach
    // this field.
    EXPECT_EQ(back.chord.chPercent, 100);
    EXPECT_EQ(back.chord.fbPercent, 100);
    EXPECT_EQ(back.chord.reserved, 0);
    // The search compares just the stored part, so a chord with 150 percent still matches its
    // binding.
    EXPECT_EQ(FindChordMetatool(chord, 0), 'C') << "the unstored percentages do not hide the binding";

    // With incident 1 gone, 12 of the 24 bytes remain, and the load must refuse them.
    DeleteOtherRecord(kMetaChordTag, 'C', 1);
    METACHORD partial;
    EXPECT_FALSE(partial.Load('C')) << "one incident is not a binding";
}

TEST_F(Metatools, TupletBindingSpansThreeIncidentsAndDefaultsToTheDefaultDefinition)
{
    METATUPLET fresh;
    // A new binding holds the same definition as a default TupletDef, which is why the defaults
    // need no separate list here.
    EXPECT_TRUE(IsSameTupletDef(fresh.definition, TupletDef()));
    EXPECT_EQ(fresh.definition.flag, 0x6711);
    TupletDef def;
    def.tupNum = 3;
    def.tupSymDur = 512;
    def.refNum = 2;
    def.refDur = 512;
    def.slope = -7;
    EXPECT_TRUE(METATUPLET(def).Save('3'));
    // The definition takes 30 bytes, so three incidents of 12 are needed and the last is half
    // used.
    EXPECT_EQ(CountOtherIncidents(kMetaTupletTag, '3'), 3);
    uint8_t tail[12] = {};
    ASSERT_TRUE(LoadOtherRecord(kMetaTupletTag, '3', 2, tail, nullptr));
    // Incident 2 begins at byte 24, so its first six bytes are the definition from rightHookLen
    // onwards.
    EXPECT_EQ(std::memcmp(tail, &def.rightHookLen, 6), 0);
    // The OR of the bytes is zero only if every one of them is zero.
    EXPECT_EQ(tail[6] | tail[7] | tail[8] | tail[9] | tail[10] | tail[11], 0) << "bytes 30-35 carry nothing";
    METATUPLET back;
    ASSERT_TRUE(back.Load('3'));
    EXPECT_TRUE(IsSameTupletDef(back.definition, def));
    EXPECT_EQ(FindTupletMetatool(def, 0), '3');
    // The only binding holds a changed definition, so looking for the default one finds nothing
    // and gives 0.
    EXPECT_EQ(FindTupletMetatool(TupletDef(), 0), 0);
    DeleteOtherRecord(kMetaTupletTag, '3', 2);
    EXPECT_FALSE(METATUPLET().Load('3')) << "24 bytes are not a definition";
}

TEST_F(Metatools, KeyAndTimeSignatureBindingsFallBackToTheirDefaults)
{
    // Each word is moved off its default before the load, so that a reset can be told from values
    // left alone.
    METAKEYSIG key(0x0102);
    key.words[1] = 5;
    key.words[2] = 7;  // read as a flag
    key.words[3] = 0;
    // No binding exists under 'Z', so this load has to fail.
    ASSERT_TRUE(key.Load('Z') == false);
    EXPECT_EQ(key.words[0], 0);
    EXPECT_EQ(key.words[3], 1) << "the failed load restores the defaults";

    METAKEYSIG stored(0x0102);
    stored.words[1] = 5;
    stored.words[2] = 7;
    stored.words[3] = 0;
    stored.Save('2');
    // The stored 7 in word 2 matches true and the 0 in word 3 matches false. The next search
    // differs only in the last flag and finds nothing.
    EXPECT_EQ(FindKeySigMetatool(0x0102, 5, true, false, 0), '2');
    EXPECT_EQ(FindKeySigMetatool(0x0102, 5, true, true, 0), 0);

    METATIMESIG time;
    EXPECT_EQ(time.first.beats, 4);
    EXPECT_EQ(time.second.beatDuration, 1024);
    time.first.beats = 3;
    // A failed load also overwrites the 3 set just above with the default of 4.
    EXPECT_FALSE(time.Load('Q'));
    EXPECT_EQ(time.first.beats, 4);
    METATIMESIG waltz;
    waltz.first.beats = 3;
    waltz.second.beats = 6;
    waltz.second.beatDuration = 512;
    waltz.Save('W');
    EXPECT_EQ(FindTimeSigMetatool(waltz.first, waltz.second, 0), 'W');
    // The same two signatures in reverse order do not match: the first and the second are compared
    // each in its own place.
    EXPECT_EQ(FindTimeSigMetatool(waltz.second, waltz.first, 0), 0);
}

TEST_F(Metatools, SearchesStartAfterTheGivenKeyAndHonourTheExpressionKind)
{
    // Two bindings share the value 4 with a different one between them, so a search has something
    // to step over.
    METAARTIC(4).Save('1');
    METAARTIC(9).Save('2');
    METAARTIC(4).Save('B');
    EXPECT_EQ(FindArticMetatool(4, 0), '1');
    // The given key itself is excluded: starting from '1' the search passes '2', which holds 9,
    // and returns 'B'. A start of 0 means from the beginning, and a result of 0 means none.
    EXPECT_EQ(FindArticMetatool(4, '1'), 'B');
    EXPECT_EQ(FindArticMetatool(4, 'B'), 0);
    EXPECT_EQ(FindArticMetatool(5, 0), 0);

    METADYNAM(6, 1).Save('4');
    METADYNAM(6, 0).Save('7');
    // '4' comes first and has the same id, yet '7' is returned, so the kind in word 1 has to match
    // as well.
    EXPECT_EQ(FindExprMetatool(6, false, 0), '7');
    EXPECT_EQ(FindExprMetatool(6, true, 0), '4');

    // The same value 2 is bound in three kinds; each search must return the key of its own kind.
    METAREPEAT(2).Save('8');
    METASTAFFSTYLE(2).Save('9');
    METACLEF(2).Save('A');
    EXPECT_EQ(FindRepeatMetatool(2, 0), '8');
    EXPECT_EQ(FindStaffStyleMetatool(2, 0), '9');
    EXPECT_EQ(FindClefMetatool(2, 0), 'A');

    uint16_t key = 0;
    std::vector<uint16_t> keys;
    // The key is both input and output: it moves to the next bound key and is set back to 0 when
    // the keys run out.
    while (NextArticMetatoolKey(key))
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<uint16_t>{'1', '2', 'B'}));
    EXPECT_EQ(key, 0);
}

TEST_F(Metatools, ChordKeysStepOncePerKeyAndFollowSuffixAndDiagramChanges)
{
    // Bindings '1' and '2' share suffix 3 and differ in diagram number and bit 15, while '3' has
    // suffix 4.
    ChordAssign a;
    a.suffix = 3;
    a.fbData = 0x8001;
    ChordAssign b = a;
    b.fbData = 0x0002;
    ChordAssign c = a;
    c.suffix = 4;
    METACHORD(a).Save('1');
    METACHORD(b).Save('2');
    METACHORD(c).Save('3');
    std::vector<uint16_t> keys;
    // A chord binding takes two incidents, yet its key must be listed once.
    for (uint16_t key = 0; NextChordMetatoolKey(key);)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<uint16_t>{'1', '2', '3'}));

    // For suffix 3, diagram numbers 1 and 2 change places in the low bits: 0x8001 becomes 0x8002
    // and 0x0002 becomes 0x0001.
    SwapChordMetatoolFretboards(3, 1, 2);
    METACHORD meta;
    ASSERT_TRUE(meta.Load('1'));
    EXPECT_EQ(meta.chord.fbData, 0x8002) << "bit 15 stays";
    ASSERT_TRUE(meta.Load('2'));
    EXPECT_EQ(meta.chord.fbData, 0x0001);

    // Exchanges in both directions: '1' and '2' go from 3 to 4, and '3' goes from 4 to 3 without
    // being changed back.
    SwapChordMetatoolSuffixes(3, 4);
    ASSERT_TRUE(meta.Load('1'));
    EXPECT_EQ(meta.chord.suffix, 4);
    ASSERT_TRUE(meta.Load('3'));
    EXPECT_EQ(meta.chord.suffix, 3);

    // Suffix and diagram must both match: '1' now has suffix 4 and diagram 2 and goes, while '2'
    // has suffix 4 but diagram 1 and stays.
    DeleteChordMetatoolsOfFretboard(4, 2);
    EXPECT_FALSE(OtherRecordExists(kMetaChordTag, '1', 0));
    EXPECT_TRUE(OtherRecordExists(kMetaChordTag, '2', 0));
    // Takes the remaining binding of suffix 4, which is '2'; '3' has carried suffix 3 since the
    // swap.
    DeleteChordMetatoolsOfSuffix(4);
    EXPECT_FALSE(OtherRecordExists(kMetaChordTag, '2', 0));
    EXPECT_TRUE(OtherRecordExists(kMetaChordTag, '3', 0));
}

TEST_F(Metatools, SmartShapeBindingsAreNeverStoredAndLineStylesMatterForFourTools)
{
    // Save reports false and leaves no record, which is why the bindings below are written
    // directly.
    EXPECT_FALSE(METASHAPE(13).Save('1'));
    EXPECT_FALSE(OtherRecordExists(kMetaShapeTag, '1', 0));

    StoreShapeBinding('1', 13, 5);  // solid slur
    StoreShapeBinding('2', 16, 5);  // custom line, style 5
    // Tool 33200 is kind 13. Its record holds style 5, but a search with 99 still finds it, since
    // this kind does not compare styles.
    EXPECT_EQ(FindSmartShapeMetatool(33200, 99, 0), '1') << "word 1 ignored";
    EXPECT_EQ(FindSmartShapeMetatool(33218, 99, 0), 0) << "word 1 required";
    EXPECT_EQ(FindSmartShapeMetatool(33218, 5, 0), '2');

    // Acting on the records, the swap would turn style 5 into 6 and the search below would fail.
    // Both calls leave stored bindings alone.
    SwapSmartShapeMetatoolStyles(5, 6);
    DeleteSmartShapeMetatoolsOfStyle(5);
    EXPECT_EQ(FindSmartShapeMetatool(33218, 5, 0), '2') << "nothing changes";
}

TEST(MetatoolKinds, TheKindToolTableConvertsBothWays)
{
    // The index is the kind, so entry 13 is tool 33200 and entry 16 is tool 33218. Entry 0 is a
    // filler, as kinds run from 1 to 19.
    const uint32_t tools[20] = {0,     33207, 33206, 33203, 33211, 33209, 33213, 33201, 33202, 33205,
                                33210, 33208, 33212, 33200, 33204, 33214, 33218, 33216, 33217, 33215};
    for (int16_t kind = 1; kind <= 19; ++kind) {
        EXPECT_EQ(SmartShapeToolOfMetatoolKind(kind), tools[kind]) << kind;
        EXPECT_EQ(MetatoolKindOfSmartShapeTool(tools[kind]), kind);
    }
    EXPECT_EQ(SmartShapeToolOfMetatoolKind(0), 0u);
    EXPECT_EQ(SmartShapeToolOfMetatoolKind(20), 0u);
    // One above the highest tool in the table, and then one below the lowest: both give kind 0.
    EXPECT_EQ(MetatoolKindOfSmartShapeTool(33219), 0);
    EXPECT_EQ(MetatoolKindOfSmartShapeTool(33014), 0);
}

TEST(MetatoolKeys, KeystrokesGiveDigitsAndLettersOnlyWhenEnabled)
{
    struct Case {
        uint32_t code;
        uint16_t key;
    };
    // Keypad codes give digits by their distance from 0x60, so 0x67 is '7'. Swapping the bytes of
    // 0x4100 gives 0x41, which is 'A'. A key of 0 means no metatool key.
    const Case cases[] = {
        {kVirtualKeyCodeBit | 0x67, '7'},  // keypad 7
        {kVirtualKeyCodeBit | 0x60, '0'},  // keypad 0
        {kVirtualKeyCodeBit | 'A', 'A'},   // "a" as its virtual key
        {kVirtualKeyCodeBit | '5', '5'},
        {0x4100, 'A'},                     // a code with a second byte is swapped first
        {kVirtualKeyCodeBit | 0x70, 0},    // F1
        {kVirtualKeyCodeBit | 0x7B, 0},    // F12
        {kVirtualKeyCodeBit | 0x6A, 0},    // keypad multiply
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(MetatoolKeyFromMessage(MetaKeyMessage(c.code), true), c.key);
        // The same keystroke must give no key once the enabling argument is false.
        EXPECT_EQ(MetatoolKeyFromMessage(MetaKeyMessage(c.code), false), 0);
        // Shift is held in this message, so the keystroke is refused whatever the code.
        EXPECT_FALSE(IsMetatoolKeystroke(MetaKeyMessage(c.code, true)));
        EXPECT_FALSE(IsMetatoolKeystrokeEx(MetaKeyMessage(c.code), false));
    }
    // The accepted case; the two checks after it each change one condition, first shift and then
    // the virtual key bit.
    EXPECT_TRUE(IsMetatoolKeystrokeEx(MetaKeyMessage(kVirtualKeyCodeBit | 'A'), true));
    EXPECT_FALSE(IsMetatoolKeystrokeEx(MetaKeyMessage(kVirtualKeyCodeBit | 'A', true), true)) << "shift held";
    EXPECT_FALSE(IsMetatoolKeystrokeEx(MetaKeyMessage('A'), true)) << "not a virtual key";
}

TEST(MetatoolKeys, TheHeldKeyOfAClickCountsOnlyInANonInteractiveRun)
{
    TM_MOUSECLICK_DATA click;
    // Set from the start, so the 0 expected next comes from the kind of run and not from a missing
    // key.
    click.heldKey = 'G';
    EXPECT_EQ(MetatoolKeyFromKeyState(click), 0);
    SetNonInteractiveRun(true);
    EXPECT_EQ(MetatoolKeyFromKeyState(click), 'G');
    // 0x69 is keypad 9, turned into a digit the same way as for keystrokes.
    click.heldKey = 0x69;
    EXPECT_EQ(MetatoolKeyFromKeyState(click), '9');
    // The run mode is global, so it is switched back for later tests, and the last check confirms
    // that the held key is ignored again.
    SetNonInteractiveRun(false);
    EXPECT_EQ(MetatoolKeyFromKeyState(click), 0);
}

TEST(MetatoolOptions, ExportOptionsFollowTheProgramOptionsUnlessForced)
{
    // Starts from known defaults, whatever earlier tests left in the program options.
    ResetProgramOptions();
    EXPECT_EQ(GetMidiExportMarkerOption(), 1);
    EXPECT_EQ(GetMidiExportConfirmOption(), 1);
    EXPECT_EQ(GetMidiExportFormat(), 1);
    EXPECT_EQ(GetPlaybackStartOption(), 0);
    // Both are moved from 1 to 0, so an answer of 0 below must come from the program options.
    SetMidiExportFormat(0);
    SetMidiExportMarkerOption(0);
    MidiExportOptions options;
    EXPECT_TRUE(GetMidiExportOptions(nullptr, &options, false));
    EXPECT_EQ(options.format, 0);
    EXPECT_EQ(options.buildMarkers, 0);
    EXPECT_EQ(options.playbackBits, 0x10);
    // Marker option 1 and format 0 are each the opposite of the forced result, so forcing is seen
    // to override both.
    SetMidiExportMarkerOption(1);
    EXPECT_TRUE(GetMidiExportOptions(nullptr, &options, true));
    EXPECT_EQ(options.format, 1);
    EXPECT_EQ(options.buildMarkers, 0);
    // Without a place to write the options the call reports false.
    EXPECT_FALSE(GetMidiExportOptions(nullptr, nullptr, false));
    SetPlaybackStartOption(1);
    EXPECT_EQ(GetPlaybackStartOption(), 1);
    SetPlaybackStartOption(0);
    // The options are global and are left at their defaults for the tests that follow.
    ResetProgramOptions();
}

}  // namespace metatools_test
