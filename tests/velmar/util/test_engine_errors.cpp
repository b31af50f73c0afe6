// The engine error reporter: the error-text records of the resource library,
// the bounded walk over them, and the box each code gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/util/engine_errors.h"
#include "velmar/util/velmarfile.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace engine_errors_test {

namespace {

// Error-text records built byte by byte: code (16-bit little-endian), text, NUL.
class Records {
public:
    // Returns the object itself so that records can be chained. A chain that starts from a
    // temporary must be copied into a named object, as the tests do; a reference bound to the
    // result would dangle once the statement ends.
    Records& Add(int16_t code, const std::string& text)
    {
        AddCode(code);
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
        return *this;
    }
    // A code of 0 with no text after it closes the list, which is why 0 cannot be used as the code
    // of a real record.
    Records& End()
    {
        AddCode(0);
        return *this;
    }
    // Adds bytes as they are, for tails that Add cannot produce, such as half a code.
    Records& Raw(std::initializer_list<uint8_t> bytes)
    {
        bytes_.insert(bytes_.end(), bytes);
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    void AddCode(int16_t code)
    {
        // The cast to unsigned comes before the mask and shift so that negative codes split
        // cleanly: -3 is 0xFFFD and is stored as 0xFD, 0xFF.
        bytes_.push_back(uint8_t(uint16_t(code) & 0xFF));
        bytes_.push_back(uint8_t(uint16_t(code) >> 8));
    }
    std::vector<uint8_t> bytes_;
};

// Runs the walk on a buffer prefilled with 'x', so a terminator the walk failed to write would not
// be hidden by zeros already there. The buffer is turned into a string even when nothing was
// found, so the walk must leave an empty text in that case. The found flag is optional, for tests
// that only compare the text.
std::string Find(const std::vector<uint8_t>& bytes, size_t size, int16_t code, bool* found = nullptr)
{
    char buffer[kVelmarErrorTextSize + 20];
    std::memset(buffer, 'x', sizeof buffer);
    const bool result = FindVelmarErrorText(bytes.data(), size, code, buffer, sizeof buffer);
    if (found)
        *found = result;
    return buffer;
}

class EngineErrorTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
    }
    // Also runs after the test that has already freed the library itself, so FreeResourceLibrary
    // must accept a second call.
    void TearDown() override { FreeResourceLibrary(); }

    static std::string Text(int32_t code)
    {
        char buffer[kVelmarErrorTextSize];
        return GetVelmarErrorText(code, buffer, sizeof buffer);
    }
};

TEST_F(EngineErrorTexts, TextsComeFromTheResourceLibrary)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    // Codes that have no text, here -4242, 12 and 0, give a fallback line with the number in it.
    // 0x1FFFE shows the narrowing: its low 16 bits are 0xFFFE, which is -2 as a signed value, so
    // it finds the text of -2.
    const Case cases[] = {
        {-2, "The file %s could not be opened."},
        {-175, "Out of global memory"},
        {-505, "Cannot load Resource DLL %s"},
        {-19, "The file could not be moved: a file of the same name exists already."},
        {-24, "System error %d while working on the file %s."},
        // Only the low 16 bits count.
        {0x1FFFE, "The file %s could not be opened."},
        {-4242, "Velmar error -4242"},
        {12, "Velmar error 12"},
        {0, "Velmar error 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Text(c.code), c.text);
    }
}

TEST_F(EngineErrorTexts, EveryCodeTheReporterKnowsHasAText)
{
    const int32_t codes[] = {-1,  -2,  -3,  -4,  -5,  -6,   -7,   -8,   -9,   -10,  -11,  -12,  -15,
                             -16, -17, -18, -19, -21, -22,  -23,  -24,  -25,  -26,  -27,  -30,  -31,
                             -32, -33, -34, -150, -175, -177, -178, -500, -501, -503, -505, -1000, -1001,
                             -104};
    for (int32_t code : codes) {
        SCOPED_TRACE(code);
        // With a start position of 0, rfind matches only at the very beginning, so this fails just
        // for texts that start like the fallback line. A code added to the reporter belongs in the
        // list above as well as in the resource.
        EXPECT_EQ(Text(code).rfind("Velmar error", 0), std::string::npos);
    }
}

TEST_F(EngineErrorTexts, WithoutTheResourceLibraryEveryCodeIsUnknown)
{
    FreeResourceLibrary();
    EXPECT_EQ(Text(-2), "Velmar error -2");
    EXPECT_EQ(Text(-175), "Velmar error -175");
}

TEST_F(EngineErrorTexts, TextIsCutToTheBuffer)
{
    // Ten bytes hold nine characters and the terminator, hence "Out of gl". The function returns
    // the pointer it was given, null included, so its result can be used directly as an argument.
    // A size of 0 leaves no room even for a terminator, so nothing may be written and the 'O' of
    // the earlier call stays.
    char buffer[10];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetVelmarErrorText(-175, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "Out of gl");
    EXPECT_EQ(GetVelmarErrorText(-175, nullptr, 10), nullptr);
    EXPECT_EQ(GetVelmarErrorText(-175, buffer, 0), buffer);
    EXPECT_EQ(buffer[0], 'O');  // untouched
}

TEST(EngineErrorWalk, FindsTheFirstRecordOfTheCode)
{
    // -3 appears twice; the earlier record wins and "again" is never reached.
    const Records records = Records().Add(-3, "three").Add(-4, "four").Add(-3, "again").End();
    const auto& bytes = records.Bytes();
    bool found = false;
    EXPECT_EQ(Find(bytes, bytes.size(), -3, &found), "three");
    EXPECT_TRUE(found);
    EXPECT_EQ(Find(bytes, bytes.size(), -4, &found), "four");
    EXPECT_EQ(Find(bytes, bytes.size(), -5, &found), "");
    EXPECT_FALSE(found);
}

TEST(EngineErrorWalk, TheClosingRecordEndsTheWalk)
{
    // The -4 record lies within the size passed in, so only the closing code can stop the walk
    // before it.
    const Records records = Records().Add(-3, "three").End().Add(-4, "after the end");
    const auto& bytes = records.Bytes();
    bool found = true;
    EXPECT_EQ(Find(bytes, bytes.size(), -4, &found), "");
    EXPECT_FALSE(found);
}

TEST(EngineErrorWalk, ATextLongerThanTwoHundredCharactersIsCut)
{
    const std::string longText(250, 'a');
    const Records records = Records().Add(-7, longText).End();
    EXPECT_EQ(Find(records.Bytes(), records.Bytes().size(), -7), std::string(200, 'a'));

    // A cut text still counts as found: six bytes take five characters and the terminator, and the
    // result is true.
    char small[6];
    EXPECT_TRUE(FindVelmarErrorText(records.Bytes().data(), records.Bytes().size(), -7, small, sizeof small));
    EXPECT_STREQ(small, "aaaaa");
}

TEST(EngineErrorWalk, NeverReadsPastTheResource)
{
    // Each case: the bytes the walk may see, and the code asked for.
    const Records full = Records().Add(-3, "three").Add(-4, "four").End();
    // Ends right after the terminator of "four", so the walk has to stop by size alone. The last
    // text is complete and must still be found.
    const Records unclosed = Records().Add(-3, "three").Add(-4, "four");
    const Records cutMidText = Records().Add(-3, "three").Add(-4, "fo");
    const Records oddByte = Records().Add(-3, "three").Raw({0xFC});
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        size_t size;
        int16_t code;
        bool found;
        const char* text;
    };
    // The record for "three" takes 2 + 5 + 1 = 8 bytes, so the one for "four" starts at offset 8.
    // A size of 9 leaves one byte of its code; a size of 10 leaves the whole code but none of its
    // text. A record counts only when its terminator lies inside the size, so both give nothing.
    // In the cut "fo" case, dropping the last byte removes that terminator, yet the earlier -3
    // record is still found.
    const Case cases[] = {
        {"without the closing record, a whole record", &unclosed.Bytes(), unclosed.Bytes().size(), -4, true, "four"},
        {"without the closing record, an absent code", &unclosed.Bytes(), unclosed.Bytes().size(), -9, false, ""},
        {"the size ends inside a text", &full.Bytes(), 10, -4, false, ""},
        {"the size ends inside a code", &full.Bytes(), 9, -4, false, ""},
        {"the size ends before the closing record", &full.Bytes(), full.Bytes().size() - 2, -9, false, ""},
        {"the last text is cut short", &cutMidText.Bytes(), cutMidText.Bytes().size() - 1, -4, false, ""},
        {"a record before the cut is found", &cutMidText.Bytes(), cutMidText.Bytes().size() - 1, -3, true, "three"},
        {"one stray byte at the end", &oddByte.Bytes(), oddByte.Bytes().size(), -4, false, ""},
        {"an empty resource", &full.Bytes(), 0, -3, false, ""},
        {"a single byte", &full.Bytes(), 1, -3, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The walk sees a copy of exactly `size` bytes, so a read past it
        // would be a read past the block.
        std::vector<uint8_t> exact(c.bytes->begin(), c.bytes->begin() + std::ptrdiff_t(c.size));
        char buffer[kVelmarErrorTextSize];
        // An empty vector may return any pointer from data(), so null is passed explicitly. This
        // also covers a null resource of size 0.
        const bool found = FindVelmarErrorText(exact.empty() ? nullptr : exact.data(), exact.size(), c.code, buffer,
                                    sizeof buffer);
        EXPECT_EQ(found, c.found);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST(EngineErrorWalk, UnusableArgumentsFindNothing)
{
    const Records records = Records().Add(-3, "three").End();
    char buffer[8] = "keep";
    // A null resource with a nonzero size must not be read, but the buffer is usable and is
    // therefore emptied, so callers never see stale text.
    EXPECT_FALSE(FindVelmarErrorText(nullptr, 100, -3, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(FindVelmarErrorText(records.Bytes().data(), records.Bytes().size(), -3, nullptr, 8));
    // The first call emptied the buffer, so it is filled again. With a capacity of 0 the text must
    // survive, because not even a terminator may be written.
    std::strcpy(buffer, "keep");
    EXPECT_FALSE(FindVelmarErrorText(records.Bytes().data(), records.Bytes().size(), -3, buffer, 0));
    EXPECT_STREQ(buffer, "keep");
}

TEST(EngineErrorFormats, PlaceholdersMustFitTheArguments)
{
    struct Case {
        const char* format;
        const char* kinds;
        bool fits;
    };
    // The second string lists the arguments on offer, one letter each: s for a text, d for a
    // number. Arguments left over are fine, but a placeholder with no argument, or one of the
    // other kind, is refused. Flags, width and precision are accepted, and %% uses no argument. A
    // length such as %ld, a width taken from an argument with *, other conversions and a lone % at
    // the end are refused even when the count would match.
    const Case cases[] = {
        {"plain", "", true},
        {"plain", "s", true},
        {"100%% sure", "", true},
        {"file %s", "s", true},
        {"file %-20s", "s", true},
        {"error %d, file %s", "ds", true},
        {"error %5.2d", "d", true},
        {"hex %X", "d", true},
        {"file %s", "", false},
        {"file %s %s", "s", false},
        {"error %d", "s", false},
        {"file %s", "d", false},
        {"error %ld", "d", false},
        {"width %*d", "dd", false},
        {"a float %f", "d", false},
        {"a pointer %p", "s", false},
        {"trailing %", "s", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatTakesArguments(c.format, c.kinds), c.fits);
    }
    EXPECT_FALSE(FormatTakesArguments(nullptr, "s"));
    EXPECT_FALSE(FormatTakesArguments("x", nullptr));
}

// ---- Reports ----

class EngineErrorReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        FatalMessages().clear();
        // The handler records the message and returns, so a fatal report can be tested without
        // ending the test program. A lambda passed as a plain function pointer cannot capture,
        // which is why the messages are kept in a static list.
        StvSetFatalAppExitHandler([](const char* message, void*) { FatalMessages().push_back(message); }, nullptr);
    }
    // The handler and the observer are process-wide, so both are removed after each test, whether
    // or not that test set them.
    void TearDown() override
    {
        StvSetFatalAppExitHandler(nullptr, nullptr);
        StvSetMessageBoxObserver(nullptr, nullptr);
        StvClearMessageBoxLog();
        FreeResourceLibrary();
    }

    // One list is shared by all tests of this fixture; SetUp clears it before each one.
    static std::vector<std::string>& FatalMessages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

    // Needs at least one logged box: with an empty log the index would be -1. The tests check the
    // count first.
    static StvMessageBoxRecord LastBox()
    {
        StvMessageBoxRecord record{};
        EXPECT_TRUE(StvGetMessageBoxLog(StvMessageBoxLogCount() - 1, &record));
        return record;
    }

    static VELMARFILE File(const char* path, uint32_t systemError)
    {
        VELMARFILE file(path);
        file.lastSystemError = systemError;
        return file;
    }

    static constexpr const char* kPath = "C:\\Scores\\Suite.stv";
};

TEST_F(EngineErrorReports, OutOfMemoryShowsItsOwnErrorBox)
{
    // This code differs from the others in caption and icon, and the text passed with it does not
    // appear in the box.
    EXPECT_EQ(ReportVelmarError(-175, "ignored"), 0);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    const StvMessageBoxRecord box = LastBox();
    EXPECT_STREQ(box.text, "Out of global memory");
    EXPECT_STREQ(box.caption, "Stavio");
    EXPECT_EQ(UINT(box.type & MB_ICONMASK), UINT(MB_ICONERROR));
}

TEST_F(EngineErrorReports, CodeZeroShowsNothing)
{
    EXPECT_EQ(ReportVelmarError(0), 0);
    EXPECT_EQ(ReportVelmarError(0, "text"), 0);
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_TRUE(FatalMessages().empty());
}

TEST_F(EngineErrorReports, EachCodeFillsItsTextWithItsContext)
{
    // These three share a path and differ only in the system error. A nonzero error may add a
    // second line with the reason, while 0 leaves the engine text alone.
    const VELMARFILE missing = File(kPath, ERROR_FILE_NOT_FOUND);
    const VELMARFILE quiet = File(kPath, 0);
    const VELMARFILE denied = File(kPath, ERROR_ACCESS_DENIED);
    VELMARFILE newer = File(kPath, 0);
    // The high byte 0x0E is 14 and appears in the message as version 14.0. The two codes below
    // supply the names Windows and Stavio Vistel in the same sentence.
    newer.version = 0x0E000000;
    newer.platformCode = 2;
    newer.applicationCode = 1;

    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table capture nothing and receive their
        // file through the untyped context. Each one casts it back, then picks the overload under
        // test: pointer, reference, text, number or no argument.
        int (*report)(const void* context);
        const void* context;
        const char* text;
        UINT icon;
    };
    auto withFile = [](const void* c) { return ReportVelmarError(-2, static_cast<const VELMARFILE*>(c)); };
    // The context is matched to what the code expects. If the kind is wrong or missing, the
    // placeholder is filled with an empty text, which leaves two spaces in "The file  could not be
    // opened." Numbers are cut to 16 bits, so 0x10007 is shown as 7. A system error alone does not
    // force a second line: the -19 case has one set and still shows only its own text.
    const Case cases[] = {
        {"a file error with the file's system message", withFile, &missing,
         "The file C:\\Scores\\Suite.stv could not be opened.\nThe file does not exist.", MB_ICONEXCLAMATION},
        {"a file error without a system error", withFile, &quiet,
         "The file C:\\Scores\\Suite.stv could not be opened.", MB_ICONEXCLAMATION},
        {"a system error number before the path",
         [](const void* c) { return ReportVelmarError(-24, *static_cast<const VELMARFILE*>(c)); }, &denied,
         "System error 5 while working on the file C:\\Scores\\Suite.stv.\n"
         "Access to the file or folder is not allowed.",
         MB_ICONEXCLAMATION},
        {"a file too new names what wrote it",
         [](const void* c) { return ReportVelmarError(-10, static_cast<const VELMARFILE*>(c)); }, &newer,
         "The file C:\\Scores\\Suite.stv was made by Stavio Vistel 14.0 on Windows, a newer version than this "
         "one, and cannot be opened here.",
         MB_ICONEXCLAMATION},
        {"a paste past the last measure names the clip and the limit",
         [](const void* c) { return ReportVelmarError(-51, static_cast<const VELMARFILE*>(c)); }, &quiet,
         "The clip C:\\Scores\\Suite.stv is not pasted: the score would need measures past measure 32767, the "
         "last a document holds.",
         MB_ICONEXCLAMATION},
        {"a paste out of frame numbers names the clip and the limit",
         [](const void* c) { return ReportVelmarError(-52, static_cast<const VELMARFILE*>(c)); }, &quiet,
         "The clip C:\\Scores\\Suite.stv is not pasted: its music needs more than the 32767 staff measures a "
         "document holds.",
         MB_ICONEXCLAMATION},
        {"a move failure shows the text alone",
         [](const void* c) { return ReportVelmarError(-19, static_cast<const VELMARFILE*>(c)); }, &missing,
         "The file could not be moved: a file of the same name exists already.", MB_ICONEXCLAMATION},
        {"a caller's text", [](const void*) { return ReportVelmarError(-34, "Cambrel"); }, nullptr,
         "The font Cambrel is not installed.", MB_ICONEXCLAMATION},
        {"a caller's 16-bit number", [](const void*) { return ReportVelmarError(-503, 0x10007); }, nullptr,
         "The document could not be shown by the system (error 7).", MB_ICONEXCLAMATION},
        {"the missing resource library",
         [](const void*) { return ReportVelmarError(-505, "VISTELRES.DLL"); }, nullptr,
         "Cannot load Resource DLL VISTELRES.DLL", MB_ICONEXCLAMATION},
        {"a warning about the document is information",
         [](const void*) { return ReportVelmarError(-1000); }, nullptr,
         "Some items of this document use a feature that is no longer offered. They have been left out.",
         MB_ICONINFORMATION},
        {"a code without a text", [](const void*) { return ReportVelmarError(-4242); }, nullptr,
         "Velmar error -4242", MB_ICONEXCLAMATION},
        {"a file code given a text reads an empty path",
         [](const void*) { return ReportVelmarError(-2, "not a file"); }, nullptr,
         "The file  could not be opened.", MB_ICONEXCLAMATION},
        {"a text code given nothing reads an empty text", [](const void*) { return ReportVelmarError(-34); },
         nullptr, "The font  is not installed.", MB_ICONEXCLAMATION},
        {"a file code given a null file", [](const void*) { return ReportVelmarError(-3, nullptr); }, nullptr,
         "The file  could not be read.", MB_ICONEXCLAMATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of 1 proves that this report showed exactly one box.
        StvClearMessageBoxLog();
        EXPECT_EQ(c.report(c.context), 0);
        ASSERT_EQ(StvMessageBoxLogCount(), 1);
        const StvMessageBoxRecord box = LastBox();
        EXPECT_STREQ(box.text, c.text);
        EXPECT_STREQ(box.caption, "Stavio Vistel");
        EXPECT_EQ(UINT(box.type & MB_ICONMASK), c.icon);
        EXPECT_EQ(box.owner, nullptr);
    }

    // Denied because the name is a folder's: the reason says so, not that
    // access is not allowed.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "engine-errors-folder.mid";
    // The folder must really exist, since the same access error gave "Access to the file or folder
    // is not allowed." for the path in the table. Its name ends like a file's, so the name alone
    // does not tell the two apart.
    std::filesystem::create_directories(folder);
    const VELMARFILE isFolder = File(folder.c_str(), ERROR_ACCESS_DENIED);
    StvClearMessageBoxLog();
    EXPECT_EQ(ReportVelmarError(-2, &isFolder), 0);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_EQ(std::string(LastBox().text), "The file " + folder.string() + " could not be opened.\nIt is a folder, not a file.");
    std::filesystem::remove(folder);
}

TEST_F(EngineErrorReports, NoFileCodeShowsAPlaceholder)
{
    const VELMARFILE file = File(kPath, 0);
    // The range also covers numbers missing from the list of known codes above, such as -13. Each
    // must still give one box, with no raw %s or %d left in it.
    for (int32_t code = -1; code >= -40; --code) {
        SCOPED_TRACE(code);
        StvClearMessageBoxLog();
        ReportVelmarError(code, &file);
        ASSERT_EQ(StvMessageBoxLogCount(), 1);
        const std::string text = LastBox().text;
        EXPECT_EQ(text.find("%s"), std::string::npos) << text;
        EXPECT_EQ(text.find("%d"), std::string::npos) << text;
    }
}

TEST_F(EngineErrorReports, TheMissingResourceLibraryIsReportedWithoutIt)
{
    // This code reports that very library as missing, so its text must be available with nothing
    // loaded. Other codes, such as -2, fall back to the numbered line in that state.
    FreeResourceLibrary();
    ReportVelmarError(-505, "VISTELRES.DLL");
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_STREQ(LastBox().text, "Cannot load Resource DLL VISTELRES.DLL");
    EXPECT_EQ(UINT(LastBox().type & MB_ICONMASK), UINT(MB_ICONEXCLAMATION));
}

TEST_F(EngineErrorReports, TimerFailuresShowTheThreadsLastSystemError)
{
    // The reporter takes no error argument here and reads the thread's value, so it has to do so
    // before any call of its own that could change it. ERROR_NOT_ENOUGH_MEMORY is 8, the number
    // shown in the text.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    ReportVelmarError(-177);
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_STREQ(LastBox().text,
                 "A timer could not be started (system error 8).\nThere is not enough memory for this operation.");
}

TEST_F(EngineErrorReports, TheFatalCodeEndsTheProgramWithItsText)
{
    // The call returns only because the handler does. The text goes to the handler alone, so no
    // message box is logged.
    EXPECT_EQ(ReportVelmarError(-150), 0);
    ASSERT_EQ(FatalMessages().size(), 1u);
    EXPECT_EQ(FatalMessages()[0], "A serious internal error has occurred. The program must close now.");
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(EngineErrorReports, TheArrowShowsDuringTheBoxAndTheCursorBeforeComesBack)
{
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(wait);
    // Static so that the observer, which cannot capture, can write to it. It is reset to null
    // first, so an observer that was never called would fail the comparison with the arrow.
    static HCURSOR s_duringBox;
    s_duringBox = nullptr;
    StvSetMessageBoxObserver([](const StvMessageBoxRecord*, void*) { s_duringBox = GetCursor(); }, nullptr);
    ReportVelmarError(-2, "x");
    EXPECT_EQ(s_duringBox, LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(GetCursor(), wait);
    // Code 0 shows no box and must leave the cursor as it was. The wait cursor is then removed so
    // that it does not stay set for later tests.
    ReportVelmarError(0);
    EXPECT_EQ(GetCursor(), wait);
    SetCursor(nullptr);
}

}  // namespace

}  // namespace engine_errors_test
