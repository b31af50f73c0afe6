// The font bookkeeping of a PostScript job: the limit of fonts per page,
// font save levels, downloads once per level, the comment written when
// fonts are not downloaded, and the PostScript names recorded in the
// document. Output goes to memory.
#include <gtest/gtest.h>

#include <string>

#include "velmar/util/app_globals.h"
#include "velmar/settings/settings_access.h"
#include "test_postscript_capture.h"
#include "velmar/db/record_access_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/context_font_state.h"
#include "velmar/util/bounded_copy.h"

namespace postscript_font_job_test {

namespace {

// Unset, this limit gives 15 fonts per page. A value above 25 acts as 25, and 0 is kept as 0.
// BeginPostScriptJob reads it, so a test must set it before the job starts.
constexpr SettingID kLimitSetting = MakeSettingID(kSettingsSectionSettings, 173);
constexpr SettingID kIndependentSetting = MakeSettingID(kSettingsSectionSettings, 181);
// It ends in CR LF like the lines the job writes, so it can be joined between two Lines() results
// and the whole text compared at once.
constexpr const char* kProgram = "%program\r\n";

int g_programsWritten = 0;

// Stands in for the real font program writer. It writes through the PostScript context, so the
// marker lands in the captured text exactly where the job asks for a program, and the counter
// tells a real download from a font already in the table.
bool WriteTestProgram()
{
    ++g_programsWritten;
    return PostScriptGraphicsContext.WriteString(kProgram);
}

// Fails without writing or counting, so a test can see what the job does with its table when no
// program can be made.
bool RefuseProgram()
{
    return false;
}

class PostScriptFontJobs : public RecordAccessDocument {
protected:
    // The settings, the font table, the writer and the counter are shared by the whole process, so
    // each test starts by putting them back. A null string unsets a setting, which differs from
    // setting it to 0.
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        SetSettingString(kLimitSetting, nullptr);
        SetSettingString(kIndependentSetting, nullptr);
        ResetPostScriptFontList();
        SetPostScriptFontProgramWriter(WriteTestProgram);
        g_programsWritten = 0;
    }
    void TearDown() override
    {
        // Ending a job has an effect only in PostScript output, and a test's own capture is gone
        // by now. A new capture makes that output current again, so the open levels can be closed.
        if (IsPostScriptJobActive()) {
            PostScriptCapture capture;
            EndPostScriptJob();
        }
        // Ending the job closes its levels. Assigning a fresh value also drops the limit, the page
        // mode and anything a test wrote into the job directly.
        GetPostScriptFontJob() = PostScriptFontJob{};
        SetPostScriptFontProgramWriter(nullptr);
        SetSettingString(kLimitSetting, nullptr);
        SetSettingString(kIndependentSetting, nullptr);
        RecordAccessDocument::TearDown();
    }

    // A job with dependent pages (each page saves the graphics state around
    // the fonts it downloads) unless the printer kind asks otherwise.
    static void BeginDependentJob(bool download)
    {
        // The setting has to be written first, because BeginPostScriptJob copies it into
        // independentPages. Unset, it would give independent pages.
        SetSettingBool(kIndependentSetting, false);
        BeginPostScriptJob(download);
    }

    static std::string Lines(std::initializer_list<const char*> lines)
    {
        // Every entry gets its own CR LF, so an empty entry stands for a blank line: {"", "x"}
        // becomes "\r\nx\r\n".
        std::string text;
        for (const char* line : lines)
            text += std::string(line) + "\r\n";
        return text;
    }
};

}  // namespace

TEST_F(PostScriptFontJobs, TheLimitIsReadClampedAndPagesAreIndependentForPrinters)
{
    struct Case {
        int limitSetting;  // -1: not set
        int independentSetting;
        uint16_t kind;
        int16_t limit;
        uint8_t independent;
    };
    // In order: the default of 15, 40 cut to 25, 7 taken as it is with dependent pages, a printer
    // that makes pages independent although the setting says no, and a limit of 0 that is not
    // replaced by the default.
    const Case cases[] = {
        {-1, -1, kOutputPostScript, 15, 1},
        {40, -1, kOutputPostScript, 25, 1},
        {7, 0, kOutputPostScript, 7, 0},
        {25, 0, kOutputPostScriptPrinter, 25, 1},
        {0, 1, kOutputPostScript, 0, 1},
    };
    for (const Case& c : cases) {
        if (c.limitSetting >= 0)
            SetSettingInt(kLimitSetting, c.limitSetting);
        else
            SetSettingString(kLimitSetting, nullptr);
        // There is no branch that unsets this one. Cases with -1 rely on SetUp having cleared it,
        // so they must stay ahead of the cases that give it a value.
        if (c.independentSetting >= 0)
            SetSettingBool(kIndependentSetting, c.independentSetting != 0);
        PostScriptCapture capture(c.kind);
        BeginPostScriptJob(true);
        EXPECT_TRUE(IsPostScriptJobActive());
        EXPECT_TRUE(IsPostScriptFontDownloadOn());
        EXPECT_EQ(GetPostScriptFontJob().maxFontsPerPage, c.limit) << c.limitSetting;
        EXPECT_EQ(GetPostScriptFontJob().independentPages, c.independent) << c.kind;
        EndPostScriptJob();
        EXPECT_FALSE(IsPostScriptJobActive());
        EXPECT_FALSE(IsPostScriptFontDownloadOn());
    }

    // Outside PostScript output nothing starts or ends.
    BeginPostScriptJob(true);
    EXPECT_FALSE(IsPostScriptJobActive());
    {
        // The capture ends with this block while the job is still open. The EndPostScriptJob below
        // therefore runs outside PostScript output and must leave the job active; TearDown closes
        // it later. The job counts as active although downloads are off.
        PostScriptCapture capture;
        BeginPostScriptJob(false);
    }
    EndPostScriptJob();
    EXPECT_TRUE(IsPostScriptJobActive());
}

TEST_F(PostScriptFontJobs, LevelsSaveAroundThePageStateAndStopAtSix)
{
    PostScriptCapture capture;
    BeginDependentJob(true);
    PushPostScriptFontLevel();
    // The page state is saved inside the font save. A new level therefore first restores the page
    // state, then saves the fonts, then saves the page state again, so that the fonts of the level
    // lie outside it.
    EXPECT_EQ(capture.text, Lines({"ldfctm", "StvState restore", "svfctm", "save /StvFontState exch def",
                                   "save /StvState exch def", "rstfctm"}));
    capture.Clear();
    PopPostScriptFontLevel();
    // Restoring the outer font save also undoes the page save nested in it, so no separate
    // StvState restore is written, but a new page save has to follow.
    EXPECT_EQ(capture.text, Lines({"StvFontState restore", "save /StvState exch def"}));
    capture.Clear();
    PopPostScriptFontLevel();  // level 0: nothing
    EXPECT_EQ(capture.text, "");

    // The seventh push changes nothing: the level stays at 6 and only six font saves are written,
    // so saves and restores remain paired.
    for (int i = 0; i < 7; ++i)
        PushPostScriptFontLevel();
    EXPECT_EQ(GetPostScriptFontJob().level, 6);
    EXPECT_EQ(capture.Count("save /StvFontState exch def"), 6);

    // Independent pages only save and restore the fonts; the end of the job
    // closes every level.
    GetPostScriptFontJob().independentPages = 1;
    capture.Clear();
    PopPostScriptFontLevel();
    EXPECT_EQ(capture.text, Lines({"StvFontState restore"}));
    // One of the six levels was popped above, so ending the job has five restores left to write.
    capture.Clear();
    EndPostScriptJob();
    EXPECT_EQ(capture.Count("StvFontState restore\r\n"), 5);
    EXPECT_EQ(GetPostScriptFontJob().level, 0);
    // The restores bring back an older font in the output, so the context must forget which font
    // it selected. The value -1 means none.
    EXPECT_EQ(PostScriptGraphicsContext.fontState.psFontId, -1);
}

TEST_F(PostScriptFontJobs, AFontIsDownloadedOncePerLevelAndAgainAfterItCloses)
{
    SetSettingInt(kLimitSetting, 40);  // acts as 25
    PostScriptCapture capture;
    BeginDependentJob(true);
    // With no level open, the first download opens one itself, which gives the first six lines. It
    // then steps out of the page state, writes the program and saves the page state again, so the
    // font outlasts the next page restore.
    EXPECT_TRUE(DownloadPostScriptFont("Font0"));
    EXPECT_EQ(capture.text, Lines({"ldfctm", "StvState restore", "svfctm", "save /StvFontState exch def",
                                   "save /StvState exch def", "rstfctm", "ldfctm", "StvState restore", "svfctm"}) +
                                kProgram + Lines({"save /StvState exch def", "rstfctm"}));
    EXPECT_TRUE(DownloadPostScriptFont("Font0"));
    EXPECT_EQ(g_programsWritten, 1);
    // Font0 is already there, so Font1 to Font24 fill the table to exactly 25 without closing the
    // level.
    for (int i = 1; i < 25; ++i)
        EXPECT_TRUE(DownloadPostScriptFont(("Font" + std::to_string(i)).c_str()));
    EXPECT_EQ(g_programsWritten, 25);
    EXPECT_EQ(GetPostScriptFontJob().fontCount, 25);
    EXPECT_EQ(capture.Count("StvFontState restore"), 0);

    // The 26th font of the page closes the level and opens a new one.
    EXPECT_TRUE(DownloadPostScriptFont("Font25"));
    EXPECT_EQ(capture.Count("StvFontState restore"), 1);
    EXPECT_EQ(capture.Count("save /StvFontState exch def"), 2);
    EXPECT_EQ(GetPostScriptFontJob().level, 1);
    EXPECT_EQ(GetPostScriptFontJob().fontCount, 1);
    EXPECT_EQ(g_programsWritten, 26);
    // Fonts freed by the restore go out again.
    EXPECT_TRUE(DownloadPostScriptFont("Font0"));
    EXPECT_EQ(g_programsWritten, 27);

    // A font downloaded at a deeper level is freed when that level closes.
    PushPostScriptFontLevel();
    EXPECT_TRUE(DownloadPostScriptFont("Deep"));
    // The level now holds Font25 and Font0, and Deep is the third entry. Popping takes the count
    // back to 2, and Deep then goes out again at level 1 as program 29.
    EXPECT_EQ(GetPostScriptFontJob().fontCount, 3);
    PopPostScriptFontLevel();
    EXPECT_EQ(GetPostScriptFontJob().fontCount, 2);
    EXPECT_TRUE(DownloadPostScriptFont("Deep"));
    EXPECT_EQ(g_programsWritten, 29);

    // A program that cannot be made leaves the table as it was.
    SetPostScriptFontProgramWriter(RefuseProgram);
    EXPECT_FALSE(DownloadPostScriptFont("Broken"));
    EXPECT_EQ(GetPostScriptFontJob().fontCount, 3);
}

TEST_F(PostScriptFontJobs, WithoutDownloadsEveryFontIsNamedInAComment)
{
    PostScriptCapture capture;
    SetSettingBool(kIndependentSetting, true);
    BeginPostScriptJob(false);
    // False means that no program was sent. A font level is opened all the same, and as pages are
    // independent here, that is a single save line.
    EXPECT_FALSE(DownloadPostScriptFont("Times-Roman"));
    EXPECT_EQ(capture.text, Lines({"save /StvFontState exch def", "", "%%IncludeFont: Times-Roman"}));
    capture.Clear();
    // The font is not entered in the table, so a second request writes the comment again. The
    // blank line ahead of it makes the comment start on a line of its own.
    EXPECT_FALSE(DownloadPostScriptFont("Times-Roman"));
    EXPECT_EQ(capture.text, Lines({"", "%%IncludeFont: Times-Roman"}));
    EXPECT_EQ(GetPostScriptFontJob().fontCount, 0);
    EXPECT_EQ(g_programsWritten, 0);
}

TEST_F(PostScriptFontJobs, ANameTooLongForTheTableIsReportedAndKeptNameless)
{
    ASSERT_TRUE(LoadResourceLibrary());
    // The flag stays set once raised, so it is cleared first to show that this download raised it.
    ClearStringOverflowReported();
    PostScriptCapture capture;
    BeginPostScriptJob(true);
    // A name of 59 characters still fits and one of 60 does not. The long one is still downloaded
    // and takes a slot, but its entry has no name.
    const std::string longName(60, 'N');
    EXPECT_TRUE(DownloadPostScriptFont(longName.c_str()));
    EXPECT_TRUE(IsStringOverflowReported());
    EXPECT_EQ(GetPostScriptFontJob().fontCount, 1);
    EXPECT_STREQ(GetPostScriptFontJob().fonts[0].name, "");
    const std::string longest(59, 'L');
    EXPECT_TRUE(DownloadPostScriptFont(longest.c_str()));
    EXPECT_EQ(GetPostScriptFontJob().fonts[1].name, longest);
    ClearStringOverflowReported();
    FreeResourceLibrary();
}

TEST_F(PostScriptFontJobs, ResettingTheListForgetsEveryFont)
{
    PostScriptCapture capture;
    BeginPostScriptJob(true);
    EXPECT_TRUE(DownloadPostScriptFont("Helvetica"));
    // The reset happens in the middle of a job. With the level back at 0, the next download has to
    // open a level again and send the program again, which the two counts below check.
    ResetPostScriptFontList();
    EXPECT_EQ(GetPostScriptFontJob().fontCount, 0);
    EXPECT_EQ(GetPostScriptFontJob().level, 0);
    EXPECT_EQ(GetPostScriptFontJob().fonts[0].downloaded, 0);
    capture.Clear();
    EXPECT_TRUE(DownloadPostScriptFont("Helvetica"));
    EXPECT_EQ(capture.Count(kProgram), 1);
    EXPECT_EQ(capture.Count("save /StvFontState exch def"), 1);
}

TEST_F(PostScriptFontJobs, PostScriptNamesAreRecordedOncePerName)
{
    // Names are compared without regard to case, so the second call adds nothing and the first
    // spelling is kept. An empty PostScript name is not recorded.
    RecordPostScriptFontName("Times New Roman", "TimesNewRomanPSMT");
    RecordPostScriptFontName("Times New Roman", "timesnewromanpsmt");
    RecordPostScriptFontName("Arial", "ArialMT");
    RecordPostScriptFontName("Nothing", "");
    const std::string longName(120, 'P');
    RecordPostScriptFontName("Long", longName.c_str());
    // The 120 characters are stored as 100. The repeated name must still match the shortened
    // record, otherwise a fourth record would appear.
    RecordPostScriptFontName("Long", longName.c_str());
    struct Case {
        uint16_t number;
        const char* psName;
        const char* fontName;
    };
    const std::string cut(100, 'P');
    const Case cases[] = {
        {1, "TimesNewRomanPSMT", "Times New Roman"},
        {2, "ArialMT", "Arial"},
        {3, cut.c_str(), "Long"},
    };
    for (const Case& c : cases) {
        char text[128] = {};
        // The PostScript name under tag 4 and the font name under tag 3 share one number, which
        // ties them together.
        LoadOtherString(4, c.number, 0, text, sizeof text, nullptr);
        EXPECT_STREQ(text, c.psName) << c.number;
        LoadOtherString(3, c.number, 0, text, sizeof text, nullptr);
        EXPECT_STREQ(text, c.fontName) << c.number;
    }
    EXPECT_FALSE(OtherRecordExists(4, 4, 0));
}

TEST_F(PostScriptFontJobs, TheFontIsSelectedOnlyWhenItChangesInPostScriptOutput)
{
    CONTEXTFONTSTATE& state = PostScriptGraphicsContext.fontState;
    // The context is shared between tests, so its font is kept here and put back at the end.
    const FONTSPEC kept = state.font;
    {
        PostScriptCapture capture;
        BeginPostScriptJob(true);
        state.SetFont(FONTSPEC{3, 12, 0x41});
        EXPECT_TRUE(state.RealiseForPostScript(PostScriptGraphicsContext));
        EXPECT_TRUE(state.IsPostScriptFontCurrent());
        // Of the effects 0x41 only 0x01 is kept for PostScript. The next call returns false
        // because the font is already selected, while a change of size alone, from 12 to 14,
        // selects again.
        EXPECT_EQ(state.psEffects, 0x01);
        EXPECT_FALSE(state.RealiseForPostScript(PostScriptGraphicsContext));
        state.SetFont(FONTSPEC{3, 14, 0x41});
        EXPECT_TRUE(state.RealiseForPostScript(PostScriptGraphicsContext));
        EndPostScriptJob();
        EXPECT_EQ(state.psFontId, -1);
    }
    // Off PostScript output nothing is selected.
    state.SetFont(FONTSPEC{3, 12, 0});
    EXPECT_FALSE(state.RealiseForPostScript(PostScriptGraphicsContext));
    EXPECT_EQ(state.psFontId, -1);
    state.Reset();
    state.SetFont(kept);
}

}  // namespace postscript_font_job_test
