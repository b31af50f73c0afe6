// Typed chord symbols: root letters and accidentals in the key, suffix text
// matched, named by id or chosen, fretboard numbers, bass separators, the
// no-chord text and the questions asked for unknown suffix text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "velmar/db/record_access_document.h"
#include "stv/dialogs/chord_select_dialog.h"
#include "velmar/options/chord_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/chord_text_parse.h"
#include "velmar/chords/fret_group.h"
#include "velmar/chords/standard_chord_suffixes.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/key_spec.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/winuser.h"

namespace chord_text_parse_test {

namespace {

// Feeds typed symbols to ParseChordText and checks the chord's words, the result code and the
// reported range of suffix text. The fixture opens a document, stores three short suffixes and
// installs ParseSelectDriver, which answers the selection dialog from parseDialogAnswer; message
// boxes take answers pushed beforehand. The Parse helper starts from a new ChordAssign, while
// tests of what survives a parse call ParseChordText with a chord of their own. The last tests
// look at the letter count, the suffix matching and the standard suffix set.
constexpr uint16_t kParseCMajor = 0x0000;
constexpr uint16_t kParseGMajor = 0x0001;
constexpr uint16_t kParseM7Suffix = 3;

// The fields start at -9, which no test here expects, so a value the parser never wrote can't be
// mistaken for -1, its sign for no suffix text.
struct ParseOutcome {
    int32_t result = -9;
    int32_t start = -9;
    int32_t end = -9;
    ChordAssign chord;
};

// Degrees count from 0 at the key's tonic: G is 4 in C major and 0 in G major.
int32_t Degree(uint16_t word)
{
    return ChordWordDegree(word);
}

// The alteration is relative to the key signature, negative for flats: F natural in G major gives
// -1.
int32_t Alteration(uint16_t word)
{
    return ChordWordAlteration(word);
}

// The modal driver of the selection dialog: types the scripted id and
// presses OK (or Cancel for id 0).
int parseDialogAnswer = 0;
int parseDialogRuns = 0;
// Counts the selection dialogs opened and answers them by a click in the grid. An answer of 0
// cancels. Other templates are left alone.
void ParseSelectDriver(HWND dialog, int templateId, void*)
{
    if (templateId != kChordSelectDialogTemplate)
        return;
    ++parseDialogRuns;
    if (parseDialogAnswer <= 0) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // The suffix's cell clicked in the grid, then OK.
    auto* grid = static_cast<ChordSelectDialog*>(GetDialogUserData(dialog));
    RECT cell{};
    // Stays -1 when the dialog has no grid object attached, so the lookup and click below are
    // skipped and only OK is sent.
    const int32_t at = grid ? grid->FindItem(SelectionDialogItem{uint16_t(parseDialogAnswer), kChordSuffixItemKind}) : -1;
    if (at >= 0 && grid->GetCellRect(at, &cell))
        grid->Click(cell.left + 1, cell.top + 1, false, false);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class ChordTextParsing : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        ResetChordOptions();
        // Substitution is a global switch that one test turns on. It is set to off here and again
        // in TearDown, so "%" is an ordinary character elsewhere.
        SetChordSuffixCharSubstitution(false);
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        StvClearModalDialogLog();
        // With 0 a dialog that opens unexpectedly is cancelled and still counted, so it can't slip
        // a suffix into the chord.
        parseDialogAnswer = 0;
        parseDialogRuns = 0;
        StvSetModalDialogDriver(ParseSelectDriver, nullptr);
        // Suffixes 1 and 2 read "x1" and "x2"; suffix 3 reads "m7".
        StoreSuffixText(1, "x1");
        StoreSuffixText(2, "x2");
        StoreSuffixText(kParseM7Suffix, "m7");
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearMessageBoxScript();
        SetChordSuffixCharSubstitution(false);
        FreeResourceLibrary();
        RecordAccessDocument::TearDown();
    }
    // A suffix is stored as one record per character, appended in order: "m7" becomes two records
    // under its id. Calling this twice for one id would lengthen the text, not replace it.
    static void StoreSuffixText(uint16_t id, const char* text)
    {
        for (const char* p = text; *p; ++p)
            ASSERT_GE(SaveChordSuffixRecord(CHSUFFIX{uint8_t(*p), 0, 0, 0, 0, 0}, id, kChordSuffixAppend), 0);
    }
    // Stores groups numbered from 0 up to count - 1 and removes none, so a smaller count needs the
    // old groups deleted first. A count of 0 stores nothing.
    static void StoreFretGroups(int16_t diagramGroup, int16_t count)
    {
        for (int16_t g = 0; g < count; ++g) {
            FretGroup group;
            ASSERT_TRUE(group.SaveAs(diagramGroup, g));
        }
    }
    // By default no question may be asked about unknown suffix text; tests of the message box pass
    // interactive as true.
    static ParseOutcome Parse(const char* text, uint16_t keyCode = kParseCMajor, bool interactive = false)
    {
        ParseOutcome out;
        const KeySpec key(keyCode);
        out.result = ParseChordText(nullptr, text, key, out.chord, &out.start, &out.end, interactive);
        return out;
    }
};

}  // namespace

TEST_F(ChordTextParsing, RootSuffixAndBassOfATypedSymbol)
{
    // C is character 0, "m7" fills 1 and 2, and "/" is at 3. The reported range is therefore 1 to
    // 3, with the end just past the suffix and the bass left out.
    const ParseOutcome p = Parse("Cm7/G");
    EXPECT_EQ(p.result, kChordTextParsed);
    EXPECT_EQ(Degree(p.chord.showPlay), 0);
    EXPECT_EQ(Alteration(p.chord.showPlay), 0);
    EXPECT_TRUE(p.chord.showPlay & kChordShowRoot);
    EXPECT_TRUE(p.chord.showPlay & kChordShowSuffix);
    EXPECT_EQ(p.chord.suffix, kParseM7Suffix);
    EXPECT_EQ(p.chord.GetBassPosition(), 1);
    EXPECT_EQ(Degree(p.chord.altBass), 4);
    EXPECT_TRUE(p.chord.altBass & kChordShowRoot) << "the bass is shown";
    EXPECT_EQ(p.start, 1);
    EXPECT_EQ(p.end, 3);
}

TEST_F(ChordTextParsing, LeadingSpacesAndLowerCaseFlatRoot)
{
    // Positions count from the start of the typed text, spaces included: e is at 2, its flat at 3,
    // and "m7" runs from 4 to 6. The lower-case b after the root is read as a flat.
    const ParseOutcome p = Parse("  ebm7");
    EXPECT_EQ(p.result, kChordTextParsed);
    EXPECT_EQ(Degree(p.chord.showPlay), 2);
    EXPECT_EQ(Alteration(p.chord.showPlay), -1);
    EXPECT_TRUE(p.chord.showPlay & kChordLowerCase);
    EXPECT_EQ(p.chord.suffix, kParseM7Suffix);
    EXPECT_EQ(p.start, 4);
    EXPECT_EQ(p.end, 6);
}

TEST_F(ChordTextParsing, AccidentalRunsTakeOneKindOnly)
{
    struct Case {
        const char* text;
        int32_t alteration;
        int32_t result;
        int32_t start;
    };
    // The first accidental fixes the kind for the run. In "C#b" the sharp is taken and the b ends
    // the run, so suffix text starts at 2. A start of -1 means there was no suffix text at all.
    const Case cases[] = {
        {"C#", 1, kChordTextParsed, -1},
        {"C##", 2, kChordTextParsed, -1},
        {"Cbb", -2, kChordTextParsed, -1},
        {"C#b", 1, kChordTextUnknownSuffix, 2},  // "b" is suffix text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParseOutcome p = Parse(c.text);
        EXPECT_EQ(Alteration(p.chord.showPlay), c.alteration);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.start, c.start);
        if (c.start < 0) {
            EXPECT_EQ(p.end, -1);
        }
        EXPECT_EQ(p.chord.suffix, 0);
        EXPECT_FALSE(p.chord.showPlay & kChordShowSuffix);
    }
}

TEST_F(ChordTextParsing, SuffixNamedByIdOrAskedFor)
{
    const ParseOutcome byId = Parse("C:3");
    EXPECT_EQ(byId.result, kChordTextParsed);
    EXPECT_EQ(byId.chord.suffix, kParseM7Suffix);
    EXPECT_TRUE(byId.chord.showPlay & kChordShowSuffix);

    // Nothing is asked and no failure is reported for an id that isn't stored; the chord just
    // stays without a suffix.
    const ParseOutcome missing = Parse("C:99");
    EXPECT_EQ(missing.result, kChordTextParsed) << "a missing id silently gives no suffix";
    EXPECT_EQ(missing.chord.suffix, 0);
    EXPECT_FALSE(missing.chord.showPlay & kChordShowSuffix);
    EXPECT_EQ(parseDialogRuns, 0);

    parseDialogAnswer = 2;
    // Id 0 opens the selection even though interactive is false, since that flag concerns the
    // question about unknown text.
    const ParseOutcome chosen = Parse("C:0");
    EXPECT_EQ(parseDialogRuns, 1) << "C:0 opens the selection dialog";
    EXPECT_EQ(chosen.result, kChordTextParsed);
    EXPECT_EQ(chosen.chord.suffix, 2);
    EXPECT_TRUE(chosen.chord.showPlay & kChordShowSuffix);

    parseDialogAnswer = 0;
    // Cancelling the selection is not a parse failure: the root is kept and the suffix is simply
    // left out.
    const ParseOutcome cancelled = Parse("C:0");
    EXPECT_EQ(parseDialogRuns, 2);
    EXPECT_EQ(cancelled.result, kChordTextParsed);
    EXPECT_EQ(cancelled.chord.suffix, 0);
    EXPECT_FALSE(cancelled.chord.showPlay & kChordShowSuffix);
}

TEST_F(ChordTextParsing, FretboardNumberIsLimitedByTheGroupCount)
{
    struct Case {
        int16_t groups;
        bool shown;
        int32_t diagram;
    };
    // Typed fretboard numbers count from 1, so f2 means diagram 1. With two groups that is used,
    // with one group it is limited to 0, and with none no fretboard is shown.
    const Case cases[] = {{2, true, 1}, {1, true, 0}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        // The cases run from more groups to fewer, so those of the case before must go first or
        // the limit would never drop.
        DeleteAllFretGroups(kParseM7Suffix);
        StoreFretGroups(kParseM7Suffix, c.groups);
        const ParseOutcome p = Parse("Cm7:f2");
        EXPECT_EQ(p.result, kChordTextParsed);
        EXPECT_EQ(p.chord.suffix, kParseM7Suffix);
        EXPECT_EQ(bool(p.chord.showPlay & kChordShowFretboard), c.shown);
        EXPECT_EQ(p.chord.fbData & kChordDiagramMask, c.diagram);
    }
}

TEST_F(ChordTextParsing, BassSeparatorsGiveTheBassPosition)
{
    struct Case {
        const char* text;
        int16_t position;
    };
    // The last case has spaces round the separator, which must change neither the suffix nor the
    // bass.
    const Case cases[] = {{"C/G", 1}, {"C_G", 2}, {"C|G", 3}, {"Cm7 / G", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParseOutcome p = Parse(c.text);
        EXPECT_EQ(p.chord.GetBassPosition(), c.position);
        EXPECT_EQ(Degree(p.chord.altBass), 4);
        EXPECT_TRUE(p.chord.altBass & kChordShowRoot);
    }
    // The first b is the bass letter, degree 6 in C major, and the second is its flat.
    const ParseOutcome lower = Parse("C/bb");
    EXPECT_EQ(Degree(lower.chord.altBass), 6);
    EXPECT_EQ(Alteration(lower.chord.altBass), -1);
    EXPECT_TRUE(lower.chord.altBass & kChordLowerCase);
    EXPECT_FALSE(Parse("C").chord.altBass & kChordShowRoot) << "no bass text, no bass shown";
}

TEST_F(ChordTextParsing, UnknownSuffixWithoutAskingGivesResultTwo)
{
    const ParseOutcome p = Parse("Cxyz");
    EXPECT_EQ(p.result, kChordTextUnknownSuffix);
    EXPECT_EQ(p.chord.suffix, 0);
    // The result code alone reports the unknown text; a message box here would mean the
    // interactive flag was ignored.
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(ChordTextParsing, UnknownSuffixAsksAndTheChosenSuffixCounts)
{
    // The answer has to be pushed before the parse, because the box is answered while
    // ParseChordText is still running.
    StvPushMessageBoxAnswer(IDYES);
    parseDialogAnswer = kParseM7Suffix;
    const ParseOutcome yes = Parse("Cxyz", kParseCMajor, true);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box;
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32). The mask drops flags above the low 16 bits, so
    // they don't affect the comparison.
    EXPECT_EQ(box.type & 0xFFFFu, 36u);
    EXPECT_NE(std::strstr(box.text, "xyz"), nullptr) << box.text;
    EXPECT_EQ(yes.result, kChordTextParsed);
    EXPECT_EQ(yes.chord.suffix, kParseM7Suffix);

    StvPushMessageBoxAnswer(IDNO);
    // The dialog was already opened once for the Yes case, so the No case is checked against the
    // count so far and not against 0.
    const int runsBefore = parseDialogRuns;
    const ParseOutcome no = Parse("Cxyz", kParseCMajor, true);
    EXPECT_EQ(parseDialogRuns, runsBefore) << "no dialog after No";
    EXPECT_EQ(no.result, kChordTextUnknownSuffix);
    EXPECT_EQ(no.chord.suffix, 0);
}

TEST_F(ChordTextParsing, NoChordTextInEitherCase)
{
    ChordAssign chord;
    chord.altBass = 0x0060;
    const KeySpec key(kParseCMajor);
    // Null may be passed for both positions when the caller doesn't need the range. Spaces before
    // and inside the text don't matter.
    EXPECT_EQ(ParseChordText(nullptr, " n. c.", key, chord, nullptr, nullptr, false), kChordTextParsed);
    EXPECT_TRUE(chord.capoData & kChordNoChord);
    EXPECT_TRUE(chord.showPlay & kChordLowerCase);
    EXPECT_TRUE(chord.showPlay & kChordShowRoot);
    EXPECT_FALSE(chord.showPlay & (kChordShowSuffix | kChordShowFretboard | kChordPlayRoot | kChordPlayTones));
    EXPECT_FALSE(chord.altBass & (kChordShowRoot | kChordPlayRoot));

    EXPECT_EQ(ParseChordText(nullptr, "N.C.", key, chord, nullptr, nullptr, false), kChordTextParsed);
    EXPECT_FALSE(chord.showPlay & kChordLowerCase);

    // The same chord goes through all three calls, so the no-chord bit set by the earlier ones is
    // still there and this call has to clear it.
    EXPECT_EQ(ParseChordText(nullptr, "C", key, chord, nullptr, nullptr, false), kChordTextParsed);
    EXPECT_FALSE(chord.capoData & kChordNoChord) << "a chord clears the no-chord bit";
}

TEST_F(ChordTextParsing, PlayAndFretboardBitsSurviveAParse)
{
    ChordAssign chord;
    // An already filled chord: degree 3 must be replaced by 1 for D, and the shown suffix must go
    // because none is typed. The play bits and the fretboard bit are no part of the text and must
    // stay.
    chord.showPlay = kChordPlayRoot | kChordPlayTones | kChordShowFretboard | kChordShowSuffix | 3;
    chord.altBass = kChordPlayRoot | kChordShowRoot | 2;
    chord.suffix = 2;
    const KeySpec key(kParseCMajor);
    EXPECT_EQ(ParseChordText(nullptr, "D", key, chord, nullptr, nullptr, false), kChordTextParsed);
    EXPECT_EQ(chord.showPlay, kChordPlayRoot | kChordPlayTones | kChordShowFretboard | kChordShowRoot | 1);
    // No bass is typed, so showing it is switched off while playing it stays on. The mask leaves
    // the old bass degree out of the check.
    EXPECT_EQ(chord.altBass & (kChordPlayRoot | kChordShowRoot), kChordPlayRoot);
    EXPECT_EQ(chord.suffix, 0);
}

TEST_F(ChordTextParsing, BlankTextIsEmpty)
{
    EXPECT_EQ(Parse("").result, kChordTextEmpty);
    // A tab counts as blank just as spaces do.
    EXPECT_EQ(Parse("   \t").result, kChordTextEmpty);
}

TEST_F(ChordTextParsing, RootIsRelativeToTheKeySignature)
{
    // G major already has F sharp as its degree 6, so "F#" needs no alteration and a plain "F" is
    // that degree lowered by one.
    const ParseOutcome sharp = Parse("F#", kParseGMajor);
    EXPECT_EQ(Degree(sharp.chord.showPlay), 6);
    EXPECT_EQ(Alteration(sharp.chord.showPlay), 0);
    const ParseOutcome natural = Parse("F", kParseGMajor);
    EXPECT_EQ(Degree(natural.chord.showPlay), 6);
    EXPECT_EQ(Alteration(natural.chord.showPlay), -1);
    EXPECT_EQ(Degree(Parse("G", kParseGMajor).chord.showPlay), 0);
}

TEST_F(ChordTextParsing, LettersBeyondGContinueTheCount)
{
    EXPECT_EQ(LetterIndexOfChar('C', 7), 0);
    EXPECT_EQ(LetterIndexOfChar('g', 7), 4);
    // Letters count from C, so A would be -2 and is moved up by 7 to 5, and B likewise to 6.
    // Letters past G simply go on counting: H is 5, the same as A, and J is 7.
    EXPECT_EQ(LetterIndexOfChar('A', 7), 5);
    EXPECT_EQ(LetterIndexOfChar('b', 7), 6);
    EXPECT_EQ(LetterIndexOfChar('H', 7), 5);
    EXPECT_EQ(LetterIndexOfChar('J', 7), 7);
    const KeySpec cMajor(kParseCMajor);
    // There are seven degrees, so an index of 7 falls back on the tonic, 0 in C major.
    EXPECT_EQ(DegreeOfLetterIndex(7, cMajor), 0) << "index 7 wraps round";
}

TEST_F(ChordTextParsing, OverlongSuffixTextIsCutAndNeverReadsAsBass)
{
    // The 300 letters fill positions 1 to 300, so the end is 301, where the "/" stands. The range
    // covers all that was typed even though the text used for matching is shorter.
    const std::string text = "C" + std::string(300, 'q') + "/E";
    const ParseOutcome p = Parse(text.c_str());
    EXPECT_EQ(p.result, kChordTextUnknownSuffix);
    EXPECT_EQ(p.start, 1);
    EXPECT_EQ(p.end, 301);
    EXPECT_EQ(Degree(p.chord.altBass), 2) << "the bass after the long text is still read";

    // Exactly 127 characters still match: the cut keeps that many.
    const std::string form(127, 'k');
    StoreSuffixText(4, form.c_str());
    const ParseOutcome longForm = Parse(("C" + form).c_str());
    EXPECT_NE(longForm.result, 0);
}

TEST_F(ChordTextParsing, SuffixTextMatchingRules)
{
    // A writable buffer is needed because matching may shorten the text in place, which is also
    // why it is filled again before a further match.
    char text[32];
    int32_t fretboard = -1;
    std::strcpy(text, "M7");
    EXPECT_EQ(FindChordSuffixByText(text, &fretboard), kChordSuffixTextUnknown) << "case matters";
    std::strcpy(text, ":f3");
    EXPECT_EQ(FindChordSuffixByText(text, &fretboard), kChordSuffixTextInvalid);
    std::strcpy(text, "m7:F4");
    // Put back to -1 so the 3 checked below must come from this call. F4 counts from 1 and becomes
    // 3, and a capital F is accepted.
    fretboard = -1;
    EXPECT_EQ(FindChordSuffixByText(text, &fretboard), kParseM7Suffix);
    EXPECT_EQ(fretboard, 3);
    EXPECT_STREQ(text, "m7") << "the fretboard part is cut off";
    std::strcpy(text, ":-2");
    EXPECT_EQ(FindChordSuffixByText(text, &fretboard), kChordSuffixTextInvalid);

    // The literal is split because a hex escape takes every hex digit that follows; "\xBF5" would
    // be read as one escape. 0xBF is 191.
    StoreSuffixText(5, "\xBF" "5");
    std::strcpy(text, "%5");
    // With substitution off, "%" is matched as itself and does not find the stored character 191.
    EXPECT_EQ(FindChordSuffixByText(text, &fretboard), kChordSuffixTextUnknown);
    SetChordSuffixCharSubstitution(true);
    std::strcpy(text, "%5");
    EXPECT_EQ(FindChordSuffixByText(text, &fretboard), 5) << "% stands for character 191";
}

TEST_F(ChordTextParsing, AScoreWithoutSuffixesReadsTheCommonOnesOnceTheStandardSetIsAdded)
{
    // Removes the three suffixes SetUp stored, since the standard set is added only when the
    // document has none.
    for (uint16_t id = 1; id <= kParseM7Suffix; ++id)
        ASSERT_TRUE(DeleteChordSuffix(id));
    ASSERT_EQ(GetLastChordSuffixID(), 0);
    EXPECT_GT(AddStandardChordSuffixesIfNone(), 0);
    EXPECT_EQ(AddStandardChordSuffixesIfNone(), 0) << "a second time adds nothing";
    const struct {
        const char* typed;
        const char* suffix;
        int16_t tones;  // the first chord tone above the root
    } cases[] = {{"A7", "7", 4}, {"Em", "m", 3}, {"Bm7", "m7", 3}, {"CM7", "M7", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const ParseOutcome p = Parse(c.typed);
        ASSERT_EQ(p.result, kChordTextParsed);
        // A 0 here would mean no suffix, and the text and playback lookups below need a real id.
        ASSERT_NE(p.chord.suffix, 0);
        char text[32] = {};
        ChordSuffixToText(uint16_t(p.chord.suffix), text, int32_t(sizeof text));
        EXPECT_STREQ(text, c.suffix);
        ChordSuffixPlayback playback;
        // The playback keys are stored under the suffix's own id, so adding the set must have
        // written them along with the text.
        ASSERT_TRUE(LoadOtherRecord(kChordSuffixPlaybackTag, uint16_t(p.chord.suffix), 0, &playback, nullptr));
        EXPECT_EQ(playback.keys[0], c.tones);
    }
}

}  // namespace chord_text_parse_test
