// Lyrics as a musician types them: the lyric tool from the Tools menu, Type
// Into Score from its Lyrics menu, a click on the first note of measure 1,
// "la", space, "la", space, "la" and an underscore for a word extension.
// What is typed shows at once under the notes; the saved file holds the
// three syllables of verse 1 on the first three notes and the extension
// from the third; undo and redo of the last step take the extension away
// and bring it back; the printed page holds "la" three times, left to
// right, under the first staff.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "journeys/journey.h"
#include "platform/screen/screen.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/text/lyric_syllables.h"
#include "velmar/text/lyric_text.h"

namespace lyric_journey {

using journey::PrintedWord;
using journey::Rect;
using journey::Report;
using journey::ReportLine;
using journey::SavedEntry;
namespace fs = std::filesystem;

constexpr int kLyricTool = 33015;
constexpr uint16_t kVerse = 1108;

struct SavedLyrics {
    std::vector<int> syllableOnNote;  // measure 1, staff 1: the verse 1 syllable of each note, 0 none
    std::vector<std::string> syllables;  // verse 1's syllables, in order
    int wordExtensions = 0;  // the drawn ones
    // The hyphens' (start entry, end entry).
    std::vector<std::pair<int32_t, int32_t>> hyphens;
    int32_t extensionFrom = 0;  // the entry the first drawn extension starts on
    int extensionToMeasure = 0;
    std::vector<int32_t> entries;  // measure 1's entry numbers
};

SavedLyrics ReadLyrics(const fs::path& file)
{
    journey::SavedScore saved(file);
    EXPECT_TRUE(saved.Opened()) << saved.Status();
    const std::vector<SavedEntry> entries = saved.Layer(1, 1);
    saved.MakeCurrent();
    SavedLyrics lyrics;
    for (const SavedEntry& entry : entries) {
        lyrics.entries.push_back(entry.entryNumber);
        int syllable = 0;
        for (int16_t n = 0; n < CountLyricAssigns(kVerse, entry.entryNumber); ++n) {
            LyricAssign assign;
            if (LoadLyricAssign(&assign, kVerse, entry.entryNumber, n, nullptr) && assign.TextNumber() == 1)
                syllable = assign.syll;
        }
        lyrics.syllableOnNote.push_back(syllable);
    }
    for (int16_t s = 1; s <= 16; ++s) {
        LockedLyricText text;
        if (!LockRawText(&text, kVerse, 1, s))
            break;
        lyrics.syllables.push_back(text.Syllable());
    }
    for (uint16_t id = 1; id < 200; ++id) {
        SMARTSHAPE shape;
        if (SmartShapeExists(id) && shape.Load(id) && shape.GetShapeType() == kSmartShapeLyricHyphen)
            lyrics.hyphens.push_back({shape.GetLeftEnd().davOrEntry, shape.GetRightEnd().davOrEntry});
        if (!SmartShapeExists(id) || !shape.Load(id) || shape.GetShapeType() != kSmartShapeWordExtension)
            continue;
        // A syllable sung on its note alone keeps an extension that ends
        // where it starts, which draws nothing; only a held one is a line.
        const SsEndPt left = shape.GetLeftEnd();
        const SsEndPt right = shape.GetRightEnd();
        if (left.meas == right.meas && left.davOrEntry == right.davOrEntry)
            continue;
        if (lyrics.wordExtensions++ == 0) {
            lyrics.extensionFrom = left.davOrEntry;
            lyrics.extensionToMeasure = right.meas;
        }
    }
    return lyrics;
}

class LyricJourney : public journey::Journey {
protected:
    // The dark pixels of the main window below the staff of measure 1.
    int InkBelowMeasureOne()
    {
        const Report report = CurrentReport();
        Rect cell;
        if (!report.MainWindow() || !report.CellPlace(1, 1, &cell))
            return -1;
        StvScreenImage picture;
        const unsigned long xid = std::strtoul(report.MainWindow()->Get("xid").c_str(), nullptr, 10);
        if (!StvCaptureXWindow(display_.c_str(), xid, &picture))
            return -1;
        int dark = 0;
        for (int y = cell.bottom + 3; y < cell.bottom + 2 * cell.Height() && y < picture.height; ++y)
            for (int x = std::max(0, cell.left); x < cell.right && x < picture.width; ++x) {
                const uint32_t p = picture.At(x, y);
                dark += int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3 < 128 ? 1 : 0;
            }
        return dark;
    }

    void TypeTheVerse()
    {
        Menu({"Tools", "Lyrics"});
        WaitFor("the lyric tool", [](const Report& r) { return r.CurrentTool() == kLyricTool; });
        Menu({"Lyrics", "Type Into Score"});
        const Report report = CurrentReport();
        const auto entries = report.Entries(1, 1);
        ASSERT_GE(entries.size(), 3u);
        const int inkBefore = InkBelowMeasureOne();
        const Rect first = entries.front()->Place();
        ClickAt(report.MainWindow()->Get("hwnd"), first.CentreX(), first.bottom - 3);
        const Report open = WaitFor("the lyric editor's caret", [](const Report& r) { return r.First("caret") != nullptr; });
        ASSERT_NE(open.First("caret"), nullptr);
        Rect cell;
        ASSERT_TRUE(open.CellPlace(1, 1, &cell));
        EXPECT_GT(open.First("caret")->Place().top, cell.bottom) << "the editor opens under the staff";
        TypeAtCaret("la");
        Screenshot("typed-first");
        EXPECT_GT(InkBelowMeasureOne(), inkBefore + 10) << "the typed syllable shows at once";
        for (size_t note = 1; note < 3; ++note) {
            Key("space");
            const int x = entries[note]->Place().left;
            WaitFor("the editor at note " + std::to_string(note + 1), [x](const Report& r) {
                const ReportLine* caret = r.First("caret");
                return caret && caret->Place().left >= x - 12;
            });
            TypeAtCaret("la");
        }
        // The word goes on under the next notes: an extension from the last
        // syllable.
        Key("underscore");
        WaitFor("the lyric's undo step", [](const Report& r) {
            const ReportLine* undo = r.First("undo");
            return undo && undo->Get("available") == "1";
        });
        Screenshot("typed");
    }
};

TEST_F(LyricJourney, LaLaLaTypedUnderMeasureOneIsSavedOnTheFirstThreeNotesAndPrinted)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    TypeTheVerse();
    // Another tool ends the typing.
    Menu({"Tools", "Selection"});
    WaitFor("the selection tool", [](const Report& r) { return r.CurrentTool() == 33000; });
    ASSERT_TRUE(Save(score));
    Screenshot("saved");
    const SavedLyrics lyrics = ReadLyrics(score);
    EXPECT_EQ(lyrics.syllables, (std::vector<std::string>{"la", "la", "la"}));
    ASSERT_GE(lyrics.syllableOnNote.size(), 4u);
    EXPECT_EQ(lyrics.syllableOnNote[0], 1);
    EXPECT_EQ(lyrics.syllableOnNote[1], 2);
    EXPECT_EQ(lyrics.syllableOnNote[2], 3);
    EXPECT_EQ(lyrics.syllableOnNote[3], 0);
    EXPECT_EQ(lyrics.wordExtensions, 1);
    EXPECT_EQ(lyrics.extensionFrom, lyrics.entries[2]) << "the extension starts at the third note";
    EXPECT_GT(lyrics.extensionToMeasure, 1) << "and holds over the notes after it";
    // The last step settled the word's extension: undo takes it away and
    // leaves the syllables ...
    Key("ctrl+z");
    WaitFor("the redo step", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "1";
    });
    ASSERT_TRUE(Save(score));
    const SavedLyrics undone = ReadLyrics(score);
    EXPECT_EQ(undone.syllables, lyrics.syllables);
    EXPECT_EQ(undone.syllableOnNote, lyrics.syllableOnNote);
    EXPECT_EQ(undone.wordExtensions, 0);
    // ... and redo brings it back.
    Key("ctrl+y");
    WaitFor("redo used", [](const Report& r) {
        const ReportLine* redo = r.First("redo");
        return redo && redo->Get("available") == "0";
    });
    ASSERT_TRUE(Save(score));
    const SavedLyrics redone = ReadLyrics(score);
    EXPECT_EQ(redone.syllables, lyrics.syllables);
    EXPECT_EQ(redone.syllableOnNote, lyrics.syllableOnNote);
    EXPECT_EQ(redone.wordExtensions, lyrics.wordExtensions);
    EXPECT_EQ(redone.extensionFrom, lyrics.extensionFrom);
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    fs::copy_file(score, OutputFolder() / "lyrics.stv", fs::copy_options::overwrite_existing);

    std::vector<PrintedWord> la;
    for (const PrintedWord& w : journey::PrintedWords(PrintHeadless(score)))
        if (w.text == "la")
            la.push_back(w);
    ASSERT_EQ(la.size(), 3u) << "the three syllables are printed";
    EXPECT_LT(la[0].x, la[1].x);
    EXPECT_LT(la[1].x, la[2].x);
    EXPECT_NEAR(la[0].y, la[2].y, 2.0) << "on one line";
}

// A word of two syllables: "Dan", a hyphen, "ce" under the first two notes.
// The second syllable shows as it is typed, the saved score holds the
// hyphen from the first note to the second, and the printed page a hyphen
// between the syllables.
TEST_F(LyricJourney, AWordTypedWithAHyphenShowsItsSecondSyllableAndIsPrintedWithTheHyphen)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    Menu({"Tools", "Lyrics"});
    WaitFor("the lyric tool", [](const Report& r) { return r.CurrentTool() == kLyricTool; });
    Menu({"Lyrics", "Type Into Score"});
    const Report report = CurrentReport();
    const auto entries = report.Entries(1, 1);
    ASSERT_GE(entries.size(), 3u);
    const Rect first = entries.front()->Place();
    ClickAt(report.MainWindow()->Get("hwnd"), first.CentreX(), first.bottom - 3);
    ASSERT_FALSE(WaitFor("the lyric editor's caret", [](const Report& r) { return r.First("caret") != nullptr; })
                     .Empty());
    TypeAtCaret("Dan");
    const int inkOfOne = InkBelowMeasureOne();
    Key("minus");
    const int x = entries[1]->Place().left;
    ASSERT_FALSE(WaitFor("the editor at note 2", [x](const Report& r) {
                     const ReportLine* caret = r.First("caret");
                     return caret && caret->Place().left >= x - 12;
                 }).Empty());
    TypeAtCaret("ce");
    Screenshot("typed");
    EXPECT_GT(InkBelowMeasureOne(), inkOfOne + 10) << "the second syllable shows as it is typed";
    Menu({"Tools", "Selection"});
    WaitFor("the selection tool", [](const Report& r) { return r.CurrentTool() == 33000; });
    ASSERT_TRUE(Save(score));
    Screenshot("saved");
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const SavedLyrics lyrics = ReadLyrics(score);
    EXPECT_EQ(lyrics.syllables, (std::vector<std::string>{"Dan", "ce"}));
    ASSERT_GE(lyrics.syllableOnNote.size(), 3u);
    EXPECT_EQ(lyrics.syllableOnNote[0], 1);
    EXPECT_EQ(lyrics.syllableOnNote[1], 2);
    EXPECT_EQ(lyrics.syllableOnNote[2], 0);
    ASSERT_EQ(lyrics.hyphens.size(), 1u);
    EXPECT_EQ(lyrics.hyphens[0], std::make_pair(lyrics.entries[0], lyrics.entries[1]));

    std::vector<PrintedWord> words;
    for (const PrintedWord& w : journey::PrintedWords(PrintHeadless(score)))
        if (w.text == "Dan" || w.text == "-" || w.text == "ce")
            words.push_back(w);
    ASSERT_EQ(words.size(), 3u) << "the two syllables and the hyphen are printed";
    EXPECT_EQ(words[0].text + words[1].text + words[2].text, "Dan-ce");
    EXPECT_LT(words[0].x, words[1].x);
    EXPECT_LT(words[1].x, words[2].x);
}

// Escape while a syllable is typed means stop: "la" typed on the first note
// and Escape end the typing there, with no editor at the next note, and
// letters typed then go nowhere; a click on the third note types again, and
// Escape ends that too. The saved score holds "la" on the first note and
// "lo" on the third, and nothing on the second.
class LyricEscapeJourney : public journey::JourneyOnBothDesktops {
protected:
    // The lyric tool from the Tools menu, Type Into Score from its Lyrics
    // menu; the report then.
    Report StartTyping()
    {
        Menu({"Tools", "Lyrics"});
        WaitFor("the lyric tool", [](const Report& r) { return r.CurrentTool() == kLyricTool; });
        Menu({"Lyrics", "Type Into Score"});
        return CurrentReport();
    }
    // Waits for the lyric editor's caret under the note; false when it does
    // not come.
    bool WaitForEditorAt(const ReportLine& note, const std::string& what)
    {
        const int x = note.Place().left;
        return !WaitFor(what, [x](const Report& r) {
                    const ReportLine* caret = r.First("caret");
                    return caret && caret->Place().left >= x - 12 && caret->Place().left <= x + 24;
                }).Empty();
    }
    bool WaitForNoEditor()
    {
        return !WaitFor("the typing ended", [](const Report& r) { return r.First("caret") == nullptr; }).Empty();
    }
};

TEST_P(LyricEscapeJourney, EscapeEndsTheTypingAtTheNoteAndKeepsItsSyllable)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report report = StartTyping();
    const std::vector<const ReportLine*> entries = report.Entries(1, 1);
    ASSERT_GE(entries.size(), 4u);
    const std::string window = report.MainWindow()->Get("hwnd");
    const auto typeOn = [&](size_t note, const std::string& syllable) {
        const Rect place = entries[note]->Place();
        ClickAt(window, place.CentreX(), place.bottom - 3);
        ASSERT_TRUE(WaitForEditorAt(*entries[note], "the lyric editor at note " + std::to_string(note + 1)));
        TypeAtCaret(syllable);
        Key("Escape");
        ASSERT_TRUE(WaitForNoEditor());
    };
    typeOn(0, "la");
    Screenshot("escaped");
    EXPECT_EQ(CurrentReport().CurrentTool(), kLyricTool) << "the lyric tool stays";
    // With no editor open, letters are no lyric.
    Type("xo");
    typeOn(2, "lo");
    Screenshot("escaped-again");
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    fs::copy_file(score, OutputFolder() / "lyrics.stv", fs::copy_options::overwrite_existing);
    const SavedLyrics lyrics = ReadLyrics(score);
    EXPECT_EQ(lyrics.syllables, (std::vector<std::string>{"la", "lo"}));
    ASSERT_GE(lyrics.syllableOnNote.size(), 4u);
    EXPECT_EQ(lyrics.syllableOnNote[0], 1);
    EXPECT_EQ(lyrics.syllableOnNote[1], 0) << "Escape did not go on to the next note";
    EXPECT_EQ(lyrics.syllableOnNote[2], 2);
    EXPECT_EQ(lyrics.syllableOnNote[3], 0);
}

// One press of Enter moves the typing on by one note: "la", Enter and "lo"
// are saved on the first two notes.
TEST_P(LyricEscapeJourney, EnterMovesTheTypingOnByOneNote)
{
    const fs::path score = CopyOfSampleScore();
    ASSERT_TRUE(StartProgram({score.string()}));
    const Report report = StartTyping();
    const std::vector<const ReportLine*> entries = report.Entries(1, 1);
    ASSERT_GE(entries.size(), 4u);
    const Rect first = entries[0]->Place();
    ClickAt(report.MainWindow()->Get("hwnd"), first.CentreX(), first.bottom - 3);
    ASSERT_TRUE(WaitForEditorAt(*entries[0], "the lyric editor at note 1"));
    TypeAtCaret("la");
    Key("Return");
    ASSERT_TRUE(WaitForEditorAt(*entries[1], "the lyric editor at note 2"));
    TypeAtCaret("lo");
    Screenshot("entered");
    Key("Escape");
    ASSERT_TRUE(WaitForNoEditor());
    ASSERT_TRUE(Save(score));
    EXPECT_EQ(Quit(), 0) << ProgramOutput();
    const SavedLyrics lyrics = ReadLyrics(score);
    EXPECT_EQ(lyrics.syllables, (std::vector<std::string>{"la", "lo"}));
    ASSERT_GE(lyrics.syllableOnNote.size(), 4u);
    EXPECT_EQ(lyrics.syllableOnNote[0], 1);
    EXPECT_EQ(lyrics.syllableOnNote[1], 2);
    EXPECT_EQ(lyrics.syllableOnNote[2], 0) << "Enter moved one note, not two";
}

JOURNEY_ON_BOTH_DESKTOPS(LyricEscapeJourney);

}  // namespace lyric_journey
