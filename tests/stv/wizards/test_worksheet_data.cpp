// Worksheet settings travel in the document as a tagged text; answer sets
// are kept in it and in "answers.txt"; a notation worksheet's layers are
// checked before it is graded.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/wizards/config_files.h"
#include "stv/wizards/worksheet_data.h"
#include "stv/wizards/worksheets_answers.h"
#include "support/score_building.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/options/document_options.h"
#include "velmar/settings/folder_paths.h"

namespace worksheet_data_test {

namespace fs = std::filesystem;

namespace {

// Builds the program's list type from literals, so expected and given answers can be written
// inline.
STVLIST<Tutorix::CharString> List(const std::vector<const char*>& texts)
{
    STVLIST<Tutorix::CharString> list;
    for (const char* text : texts)
        list.Add(Tutorix::CharString(text));
    return list;
}

// Copies a list into standard strings, which gtest can compare and print when a test fails.
std::vector<std::string> Texts(const STVLIST<Tutorix::CharString>& list)
{
    std::vector<std::string> texts;
    for (const Tutorix::CharString& text : list)
        texts.emplace_back(text.GetText());
    return texts;
}

// The current answer set and the worksheet flag outlive a single test, so both are reset before
// and after. Otherwise an answer set from one test would turn up in the next one's worksheet text.
class Worksheets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        CurrentWorksheetsAnswers() = WorksheetsAnswers();
        SetWorksheetDocument(false);
    }
    void TearDown() override
    {
        CurrentWorksheetsAnswers() = WorksheetsAnswers();
        SetWorksheetDocument(false);
        CloseFreshDocuments({1});
    }
};

}  // namespace

TEST_F(Worksheets, ANewWorksheetWritesItsDefaults)
{
    const std::string text = MakeWorksheetXML(WorksheetData()).GetText();
    // Searching backwards from position 0 can match just at the start, so this is a test for the
    // prefix. The version's value is left open, and the tail below is compared from the tag that
    // closes it.
    EXPECT_EQ(text.rfind("<DarozuvSegment><version>", 0), 0u) << text;
    const std::string tail = "</version><question></question><comment></comment><type>N</type>"
                             "<numPlays>-1</numPlays><playEntry>F</playEntry><tempo>F</tempo>"
                             "<TFAnswer>T</TFAnswer><multChoice><listName></listName><correct></correct>"
                             "</multChoice></DarozuvSegment>";
    // Without this check a shorter text would make the unsigned subtraction below wrap round, and
    // substr would throw instead of the test failing cleanly.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(Worksheets, TextFormsOfTheFields)
{
    WorksheetData data;
    struct TypeCase {
        const char* text;
        int32_t type;
    };
    // One exact capital letter selects a type. Lower case, an empty text and a longer text such as
    // "MT" all fall back to the notation type.
    for (const TypeCase& c : {TypeCase{"M", WorksheetData::MultChoice}, TypeCase{"T", WorksheetData::TrueFalse},
                              TypeCase{"m", WorksheetData::NotationType}, TypeCase{"", WorksheetData::NotationType},
                              TypeCase{"MT", WorksheetData::NotationType}}) {
        data.SetTypeByStr(c.text);
        EXPECT_EQ(data.type, c.type) << c.text;
    }
    // A number outside the known types has no letter, and its text is empty.
    data.type = 7;
    EXPECT_STREQ(data.GetTypeStr().GetText(), "");
    data.SetNumPlaybacksStr("8");
    EXPECT_EQ(data.numPlaybacks, 8);
    // Leading spaces and a sign are accepted and reading stops at the first character that is no
    // digit, so "  -3x" gives -3. A text without a number gives 0, not the default of -1.
    data.SetNumPlaybacksStr("  -3x");
    EXPECT_EQ(data.numPlaybacks, -3);
    data.SetNumPlaybacksStr("none");
    EXPECT_EQ(data.numPlaybacks, 0);
    data.numPlaybacks = 12;
    EXPECT_STREQ(data.GetNumPlaybacksStr().GetText(), "12");
    EXPECT_TRUE(StringToBool("T"));
    // True is exactly "T"; whatever else is tried here, lower-case "t" included, reads as false.
    for (const char* text : {"F", "Anything Else", "", "t"}) {
        EXPECT_FALSE(StringToBool(text)) << text;
    }
    EXPECT_STREQ(BoolToString(true).GetText(), "T");
    EXPECT_STREQ(BoolToString(false).GetText(), "F");
}

TEST_F(Worksheets, ElementsAreFoundByTheirFirstTags)
{
    EXPECT_STREQ(MakeXMLElement(XmlTag("theTag"), "theData").GetText(), "<theTag>theData</theTag>");
    const char* text = "<tag1>data1</tag1><tag2></tag2><tag3>data3";
    // The starting value shows whether a failed search touches its output. It must not, so that
    // callers can put a default in the variable before they parse.
    Tutorix::CharString data("kept");
    EXPECT_TRUE(ParseXMLDataFromString(text, XmlTag("tag1"), data));
    EXPECT_STREQ(data.GetText(), "data1");
    // An empty element counts as found and overwrites the output with an empty text. That differs
    // from tag3 below, which is never closed and so leaves "kept" in place.
    EXPECT_TRUE(ParseXMLDataFromString(text, XmlTag("tag2"), data));
    EXPECT_STREQ(data.GetText(), "");
    data = "kept";
    EXPECT_FALSE(ParseXMLDataFromString(text, XmlTag("tag3"), data));
    EXPECT_STREQ(data.GetText(), "kept");
    // An end tag before its start tag is no element.
    EXPECT_FALSE(ParseXMLDataFromString("</a>x<a>y", XmlTag("a"), data));
    // Answer tags in the document count from 0. The keys of the answers file count from 1, so the
    // same answer is answer0 here and answer1 there.
    EXPECT_STREQ(GetAnswerXMLTag(0).GetStartTag().GetText(), "<answer0>");
}

TEST_F(Worksheets, SettingsAndTheAnswerSetSurviveTheText)
{
    WorksheetData data;
    // Angle brackets and an ampersand in free text must come back unchanged, though the text
    // around them is made of tags.
    data.question = "Which <interval>?";
    data.comment = "a & b";
    data.type = WorksheetData::MultChoice;
    data.numPlaybacks = 3;
    data.playEntry = true;
    data.tempo = true;
    data.tfAnswer = false;
    WorksheetsAnswers answers;
    answers.name = "Intervals";
    // The empty third answer must keep its place. Were it dropped, "octave" would move from index
    // 3 to 2 and the list would no longer match what was entered.
    answers.SetAnswers(List({"third", "fifth", "", "octave"}));
    answers.correct = "fifth";
    // MakeWorksheetXML is given the settings alone and takes the answers from the current set, so
    // this set has to be made current first.
    answers.MakeCurrent();
    const Tutorix::CharString text = MakeWorksheetXML(data);
    EXPECT_NE(std::string(text.GetText()).find("<answer2></answer2>"), std::string::npos);

    // Emptied so that the answers found after parsing can have come from the text and nowhere
    // else.
    CurrentWorksheetsAnswers() = WorksheetsAnswers();
    const WorksheetData read = ParseWorksheetXML(text.GetText());
    EXPECT_STREQ(read.question.GetText(), "Which <interval>?");
    EXPECT_STREQ(read.comment.GetText(), "a & b");
    EXPECT_EQ(read.type, WorksheetData::MultChoice);
    EXPECT_EQ(read.numPlaybacks, 3);
    EXPECT_TRUE(read.playEntry);
    EXPECT_TRUE(read.tempo);
    EXPECT_FALSE(read.tfAnswer);
    const WorksheetsAnswers& current = CurrentWorksheetsAnswers();
    EXPECT_STREQ(current.name.GetText(), "Intervals");
    // The correct answer is held as text and its index is looked up in the list: "fifth" is
    // second, so 1.
    EXPECT_EQ(current.GetCorrectIndex(), 1);
    EXPECT_EQ(Texts(current.GetAnswers()), (std::vector<std::string>{"third", "fifth", "", "octave"}));

    // A partial text gives the defaults for what it lacks.
    const WorksheetData partial = ParseWorksheetXML("<type>T</type><numPlays>4");
    EXPECT_EQ(partial.type, WorksheetData::TrueFalse);
    // The numPlays element is never closed, so its 4 is not taken and the default of -1 stays. The
    // type does parse, even without the enclosing segment tags.
    EXPECT_EQ(partial.numPlaybacks, -1);
    EXPECT_TRUE(partial.tfAnswer);
    // Parsing replaces the current answer set too: a text without answers leaves it empty instead
    // of keeping the four from before.
    EXPECT_EQ(CurrentWorksheetsAnswers().GetCount(), 0);
}

TEST_F(Worksheets, TheRecordTextAndTheWorksheetFlag)
{
    EXPECT_FALSE(DocumentHasWorksheetData());
    // Without a record the text is empty, and asking for it is no error.
    EXPECT_STREQ(GetWorksheetDataText().GetText(), "");
    WriteWorksheetText(BuildWorksheetText(WorksheetSettings()).GetText());
    EXPECT_TRUE(DocumentHasWorksheetData());
    EXPECT_EQ(ParseWorksheetText(ReadWorksheetText().GetText()).numPlaybacks, -1);

    WorksheetsAnswers answers;
    answers.name = "kept";
    answers.MakeCurrent();
    SetWorksheetDocument(true);
    // Called once with the flag set and once without: a worksheet document keeps its current
    // answers, another document loses them.
    ResetCurrentAnswersIfNotWorksheet();
    EXPECT_STREQ(CurrentWorksheetsAnswers().name.GetText(), "kept");
    SetWorksheetDocument(false);
    ResetCurrentAnswersIfNotWorksheet();
    EXPECT_STREQ(CurrentWorksheetsAnswers().name.GetText(), "");
}

TEST_F(Worksheets, TheWorksheetFlagIsKeptWithTheDocumentOptionsAndOlderFilesReadAsNoWorksheet)
{
    int16_t words[6] = {};
    // Remembers whether the record was there before saving, because the check on its first word
    // below makes sense just in that case.
    const bool hadRecord = LoadOtherRecord(111, kOptionRecordCmper, 1, words, nullptr);
    SetWorksheetDocument(true);
    SaveDocumentOptions();
    ASSERT_TRUE(LoadOtherRecord(111, kOptionRecordCmper, 1, words, nullptr));
    // The flag is the fifth of the record's six words.
    EXPECT_EQ(words[4], 1);
    // The flag in memory is turned off after saving, so the true value read below must come from
    // the record.
    SetWorksheetDocument(false);
    LoadDocumentOptions();
    EXPECT_TRUE(IsWorksheetDocument());
    if (hadRecord) {
        EXPECT_EQ(words[0], 1) << "the record's other words are kept";
    }

    // A file from before worksheets: the word is 0, or the record missing.
    words[4] = 0;
    ASSERT_TRUE(SaveOtherRecord(111, kOptionRecordCmper, 1, words));
    LoadDocumentOptions();
    EXPECT_FALSE(IsWorksheetDocument());
    // Set to true first, so that loading with the record gone has to clear the flag actively and
    // not merely leave it alone.
    SetWorksheetDocument(true);
    ASSERT_TRUE(DeleteOtherRecord(111, kOptionRecordCmper, 1));
    LoadDocumentOptions();
    EXPECT_FALSE(IsWorksheetDocument());
    // Puts the options in memory back to their defaults, since the loads above changed more than
    // the worksheet flag.
    SetDefaultDocumentOptions();
}

TEST_F(Worksheets, AnswerListsAreEditedInPlace)
{
    // Order counts: the same texts in another order make a different list.
    EXPECT_TRUE(ListsDiffer(List({"a", "b"}), List({"b", "a"})));
    EXPECT_TRUE(ListsEqual(List({"a", "b"}), List({"a", "b"})));
    WorksheetsAnswers answers;
    EXPECT_TRUE(answers.SetAnswers(List({"a", "b", "c"})));
    answers.modified = false;
    // SetAnswers tells whether the list changed. The same three texts again give false and leave
    // the modified mark clear, so an unchanged set needs no saving.
    EXPECT_FALSE(answers.SetAnswers(List({"a", "b", "c"})));
    EXPECT_FALSE(answers.modified);
    // An index past the end reads as an empty text.
    EXPECT_STREQ(answers.GetAnswer(5).GetText(), "");
    EXPECT_FALSE(answers.SetAnswer(5, "x"));
    EXPECT_TRUE(answers.modified);
    EXPECT_TRUE(answers.SetAnswer(1, "B"));
    answers.correct = "none of these";
    // A correct text that matches none of the answers gives index 0, so the result alone does not
    // tell a match on the first answer from no match.
    EXPECT_EQ(answers.GetCorrectIndex(), 0);
    answers.SetCorrectFromIndex(2);
    EXPECT_EQ(answers.GetCorrectIndex(), 2);
    // Removing index 2 of three returns 1, the last index that is left; an empty set returns -1,
    // as there is none.
    EXPECT_EQ(answers.RemoveAnswer(2), 1);
    EXPECT_EQ(Texts(answers.GetAnswers()), (std::vector<std::string>{"a", "B"}));
    WorksheetsAnswers empty;
    EXPECT_EQ(empty.RemoveAnswer(0), -1);
    // Sets live in lists, moved as bytes.
    STVLIST<WorksheetsAnswers> sets;
    // Adding many gives the list reason to grow and move its elements. The texts inside a set must
    // outlive that, which the last element's second answer shows.
    for (int i = 0; i < 40; ++i)
        sets.Add(answers);
    EXPECT_STREQ(sets.ElementAt(39).GetAnswer(1).GetText(), "B");
    EXPECT_STREQ(GetAnswerKey(0).GetText(), "answer1");
}

TEST_F(Worksheets, AnswerSetsAreKeptInTheAnswersFile)
{
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and the
    // path is taken from it only afterwards.
    std::string pattern = (fs::path(testing::TempDir()) / "stv_answers_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    // The folder path is a global array shared with the rest of the program. Its whole content is
    // copied here and put back at the end, so later tests find their own folder.
    char kept[kFolderPathSize] = {};
    std::memcpy(kept, ConfigFilesFolderPath, sizeof kept);
    std::strcpy(ConfigFilesFolderPath, folder.string().c_str());
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the file is opened below. The empty answer2 is there to cut the reading short.
    std::ofstream(folder / "answers.txt") << "[Chords]\r\nanswer1=major\r\nanswer2=\r\nanswer3=minor\r\n\r\n"
                                             "[Other]\r\nanswer1=x\r\n";
    {
        // The inner block ends the life of the config file and INI objects before the folder is
        // restored and deleted.
        ConfigFile file("answers.txt", 17, false);
        ASSERT_TRUE(file.VerifyConfigFile(false, 9612, 7845));
        WorksheetsAnswers chords;
        chords.name = "Chords";
        chords.ReadFromConfig(Tutorix::INIFile(Tutorix::CharString(file.GetPath().GetText())));
        // Reading stops at the first empty answer.
        EXPECT_EQ(Texts(chords.GetAnswers()), (std::vector<std::string>{"major"}));

        // Written under a new name, then an empty set under the old one.
        WorksheetsAnswers other;
        other.name = "Other";
        // The section already holds answer1=x, which has to be replaced by the new list and not
        // added to; the reading below expects p and q alone.
        EXPECT_TRUE(other.WriteToConfig(file, List({"p", "q"}), ""));
        WorksheetsAnswers none;
        none.name = "Empty";
        EXPECT_TRUE(none.WriteToConfig(file, STVLIST<Tutorix::CharString>(), ""));
        EXPECT_FALSE(none.modified);

        // Opened after both writes, so the sets read from it are the ones the file now holds.
        Tutorix::INIFile ini(Tutorix::CharString(file.GetPath().GetText()));
        WorksheetsAnswers reread;
        reread.name = "Other";
        reread.ReadFromConfig(ini);
        EXPECT_EQ(Texts(reread.GetAnswers()), (std::vector<std::string>{"p", "q"}));
        WorksheetsAnswers emptyAgain;
        emptyAgain.name = "Empty";
        emptyAgain.ReadFromConfig(ini);
        EXPECT_EQ(emptyAgain.GetCount(), 0);
        Tutorix::CharString placeholder;
        // An empty set still leaves a line under answer0, which keeps its section in the file.
        // Reading begins at answer1 and therefore counts no answers in it.
        ini.GetValue(placeholder, "Empty", "answer0", "");
        EXPECT_FALSE(placeholder.IsEmpty());
    }
    std::memcpy(ConfigFilesFolderPath, kept, sizeof kept);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

namespace {

// Stores entries as layer 4 of the staff's measure, flags as given.
void StoreKeyLayer(int16_t staff, int16_t measure, const std::vector<uint32_t>& flags)
{
    TGRAF frame;
    for (const uint32_t f : flags) {
        TENTRY entry;
        entry.notatedDuration = 1024;
        entry.flags = kEntryValid | f;
        // Rests pass through with no notes; just an entry flagged as a note is given one.
        if (f & kEntryIsNote) {
            entry.SetNoteCount(1);
            entry.notes[0] = {ScorePitchWord({2, 0}), kNoteInUse};
        }
        frame.AppendEntryCopy(entry);
    }
    // Positions and durations are worked out after the last entry is in and before the save. The
    // layer argument below counts from 0, so 3 is layer 4.
    frame.CalcElapsedAndDurations(0);
    SaveTGF(&frame, staff, measure, 3, nullptr, 0, false, false, 0);
}

}  // namespace

TEST_F(Worksheets, TheKeyLayerIsCheckedBeforeGrading)
{
    ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(1));
    WorksheetConflicts conflicts;
    EXPECT_FALSE(LayerFourHasNotes());
    EXPECT_FALSE(FindWorksheetConflicts(conflicts));

    StoreScoreLayer(1, 2, {ScoreEntry{1024, {{0, 0}}}});
    // A rest in the key layer is not a note, so a key of rests alone still counts as no key.
    StoreKeyLayer(2, 3, {kEntryRestAtLayerPosition});
    EXPECT_FALSE(LayerFourHasNotes());
    // The second entry carries one more flag, and that is what is reported as a second voice. The
    // other two kinds of conflict must stay clear.
    StoreKeyLayer(2, 5, {kEntryIsNote, kEntryIsNote | 0x10000000});
    EXPECT_TRUE(LayerFourHasNotes());
    EXPECT_TRUE(FindWorksheetConflicts(conflicts));
    EXPECT_TRUE(conflicts.voiceTwo);
    EXPECT_FALSE(conflicts.layerOne);
    EXPECT_FALSE(conflicts.tuplet);

    // Only a notation worksheet with data is held back.
    bool shown = false;
    // The handler captures nothing, so it reaches the local through a static pointer.
    static bool* seen = nullptr;
    seen = &shown;
    SetWorksheetConflictsDialog([](const WorksheetConflicts& found, bool hasKey) {
        *seen = found.voiceTwo && hasKey;
    });
    // True means that grading may go on. The conflict is there throughout, but it passes while the
    // document is no worksheet, and again while it is one without data.
    EXPECT_TRUE(CheckWorksheetConflicts());
    SetWorksheetDocument(true);
    EXPECT_TRUE(CheckWorksheetConflicts());
    WriteWorksheetText(MakeWorksheetXML(WorksheetData()).GetText());
    // With the flag, the data and the notation type together the check refuses and calls the
    // handler. The same conflict under a true/false worksheet passes again below.
    EXPECT_FALSE(CheckWorksheetConflicts());
    EXPECT_TRUE(shown);
    WorksheetData trueFalse;
    trueFalse.type = WorksheetData::TrueFalse;
    WriteWorksheetText(MakeWorksheetXML(trueFalse).GetText());
    EXPECT_TRUE(CheckWorksheetConflicts());
    // The handler writes through a pointer to a local of this test, so it is removed before that
    // local goes out of scope.
    SetWorksheetConflictsDialog(nullptr);
}

}  // namespace worksheet_data_test
