// The developer dumps (measure durations, every record, the MIDI packet
// trace) and the developer browsers and text prompts, played through the
// resource library's dialog templates on an in-memory document. Files go to
// a temporary folder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "velmar/util/app_globals.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/records/entryrec.h"
#include "stv/shell/debug_browsers.h"
#include "velmar/db/debug_dumps.h"
#include "velmar/util/stdio_file.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace debug_dumps_test {

namespace fs = std::filesystem;

namespace {

// Every byte of a literal, zeros included.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    // N counts the literal's closing zero, hence N - 1. Building the string from a plain pointer
    // would stop at the first zero byte and cut "ot_\0\x05 cmp1" down to "ot_".
    return std::string(text, N - 1);
}

// Binary mode keeps "\r\n" as written, so the tests can compare line ends. A file that cannot be
// opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The dumps and browsers work on global state: the current document and part, the document list,
// the beat chart cache and the message box log. The fixture sets these up for one document before
// each test and resets the document state afterwards, so tests do not see each other's records.
class DebugDumps : public ::testing::Test {
protected:
    static constexpr int16_t kDocument = 1;

    void SetUp() override
    {
        InstallRecordAccessHooks();
        CurrentDocumentNumber = kDocument;
        CurrentPartID = 0;
        // The list is grown to reach kDocument before that document is cleared.
        GetDocumentList().GrowToDocument(kDocument);
        GetDocumentList().ClearDocument(kDocument);
        // The cache lives outside the document, so a chart kept from an earlier test could
        // otherwise answer for records that are gone.
        InvalidateBeatChartCache();
        folder = fs::temp_directory_path() / ("stv_debug_dumps_" + std::to_string(getpid()));
        fs::create_directories(folder);
        // The dump command test expects exactly one logged box and reads it at index 0.
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        InvalidateBeatChartCache();
        GetDocumentList().ClearDocument(kDocument);
        CurrentDocumentNumber = 0;
        CurrentPartID = 0;
        CurrentDocumentDirtyState = kDocumentUnchanged;
        // With an error code argument remove_all reports a failure instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // The measure's duration in the dump is beats times divBeat, so 4 and 1024 give 4096.
    // AppendMeasure returning 0 counts as failure.
    void AddMeasure(int16_t beats, int16_t divBeat)
    {
        MeasSpecData record;
        record.beats = beats;
        record.divBeat = divBeat;
        ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(record, false), 0);
    }

    fs::path folder;
};

// ---- Measure durations ------------------------------------------------------

TEST_F(DebugDumps, MeasureDumpOfADocumentWithoutMeasuresHasOnlyHeaderAndEnd)
{
    Tutorix::StdFile file((folder / "dump.log").string().c_str());
    ASSERT_TRUE(WriteMeasureDurationDump(file));
    // The file object is still open here, so the dump has to have reached the disk by the time
    // WriteMeasureDurationDump returns.
    EXPECT_EQ(ReadFile(folder / "dump.log"), "Measure Duration Dump\r\n---------------------\r\n\r\nEnd of Dump.\r\n");
}

TEST_F(DebugDumps, MeasureDumpSumsTheEarlierMeasures)
{
    // The durations are 4 * 1024 = 4096, 3 * 512 = 1536 and 6 * 512 = 3072. Each start is the sum
    // of those before it: 0, then 4096, then 4096 + 1536 = 5632.
    AddMeasure(4, 1024);
    AddMeasure(3, 512);
    AddMeasure(6, 512);
    Tutorix::StdFile file((folder / "dump.log").string().c_str());
    ASSERT_TRUE(WriteMeasureDurationDump(file));
    EXPECT_EQ(ReadFile(folder / "dump.log"),
              "Measure Duration Dump\r\n---------------------\r\n\r\n"
              "Measure 1:  Start Duration = 0, Meas Duration = 4096\r\n"
              "Measure 2:  Start Duration = 4096, Meas Duration = 1536\r\n"
              "Measure 3:  Start Duration = 5632, Meas Duration = 3072\r\n"
              "End of Dump.\r\n");
}

TEST_F(DebugDumps, MeasureDumpCommandWritesIntoTheProgramSubfolderAndSaysSo)
{
    // ProgramSubfolder is a global buffer that outlives this test, so its text is copied aside and
    // put back right after the command has run.
    char saved[260];
    std::snprintf(saved, sizeof saved, "%s", ProgramSubfolder);
    std::snprintf(ProgramSubfolder, sizeof ProgramSubfolder, "%s", folder.string().c_str());
    // An older dump is replaced.
    std::ofstream(folder / kMeasureDurationDumpName) << "old text that is longer than the new dump ......";
    // EXPECT rather than ASSERT: a failure must not leave the test before ProgramSubfolder is
    // restored. The folder was set without a closing separator, so the command has to add one
    // itself to reach the file read below.
    EXPECT_TRUE(DumpMeasureDurations());
    std::snprintf(ProgramSubfolder, sizeof ProgramSubfolder, "%s", saved);
    EXPECT_EQ(ReadFile(folder / kMeasureDurationDumpName),
              "Measure Duration Dump\r\n---------------------\r\n\r\nEnd of Dump.\r\n");
    // ASSERT, because the record at index 0 is read next.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    StvGetMessageBoxLog(0, &box);
    EXPECT_STREQ(box.text, "Measure Duration dump written to 'MeasureDurDump.Log' in Data folder");
}

TEST_F(DebugDumps, MeasureLineFormat)
{
    char line[96];
    // Measure 12 starts at 45056, which is eleven earlier measures of 4096 each.
    FormatMeasureDurationLine(line, sizeof line, 12, 45056, 4096);
    EXPECT_STREQ(line, "Measure 12:  Start Duration = 45056, Meas Duration = 4096");
}

// ---- Record dump -------------------------------------------------------------

TEST_F(DebugDumps, RecordLineFormats)
{
    // The expected line is a std::string, not a char pointer, because a tag below 0x100 puts a
    // zero byte in the middle of it.
    struct OtherCase {
        uint16_t tag;
        uint16_t cmp1;
        int16_t incident;
        OTHERBLOCK data;
        std::string line;
    };
    // The tag is written as its two bytes, high byte first: 0x4142 gives "AB" and 5 gives a zero
    // byte followed by \x05. cmp1 is unsigned, so 65534 stays positive, while the incident is
    // signed and -1 becomes "-00001", five digits after the sign. The data words are shown as
    // 16-bit hexadecimal, so -32768 reads 8000 and -1 reads FFFF.
    const OtherCase others[] = {
        {0x4142, 7, 0, {{1, 2, 3, 4, 5, 6}},
         "ot_AB cmp1: 00007 incident: 00000 data: 0001 0002 0003 0004 0005 0006\n"},
        {0x4D31, 65534, 12, {{-1, 0x7FFF, -32768, 0xAB, 0, 10}},
         "ot_M1 cmp1: 65534 incident: 00012 data: FFFF 7FFF 8000 00AB 0000 000A\n"},
        {5, 1, -1, {{0, 0, 0, 0, 0, 0}},
         Bytes("ot_\0\x05 cmp1: 00001 incident: -00001 data: 0000 0000 0000 0000 0000 0000\n")},
    };
    for (const OtherCase& c : others) {
        char line[128];
        // The returned length marks the end of the line; taking the buffer as a C string would
        // lose everything after a zero tag byte.
        const int length = FormatOtherRecordDumpLine(line, sizeof line, c.tag, c.cmp1, c.incident, c.data);
        EXPECT_EQ(std::string(line, size_t(length)), c.line);
    }
    char line[128];
    // A detail record has five data words and a second cmper. 40000 does not fit a signed 16-bit
    // number, so this row also shows that cmp2 is printed unsigned. In the data, -2 becomes FFFE
    // and 300 becomes 012C.
    const DETAILBLOCK detail{{0x10, -2, 300, 0, 1}};
    const int length = FormatDetailRecordDumpLine(line, sizeof line, 0x4E44, 3, 40000, 2, detail);
    EXPECT_EQ(std::string(line, size_t(length)),
              "dt_ND cmp1: 00003 cmp2: 40000 incident: 00002 data: 0010 FFFE 012C 0000 0001\n");
}

TEST_F(DebugDumps, RecordDumpAppendsOtherThenDetailRecords)
{
    const OTHERBLOCK a{{1, 2, 3, 4, 5, 6}};
    const OTHERBLOCK b{{-1, 0, 0, 0, 0, 0x20}};
    // Tag 12 is saved before tag 7, yet the expected text lists 7 first: the dump follows key
    // order, not the order of saving.
    ASSERT_TRUE(SaveOtherRecord(12, 3, 0, &a));
    ASSERT_TRUE(SaveOtherRecord(12, 3, 1, &b));
    ASSERT_TRUE(SaveOtherRecord(7, 9, 0, &b));
    const DETAILBLOCK d{{9, 8, 7, 6, 5}};
    // 1012 is 0x03F4, hence the tag bytes \x03\xF4 in the expected line.
    ASSERT_TRUE(SaveDetailRecord(1012, 2, 5, 0, &d));
    const fs::path path = folder / "test";
    // The earlier content must survive, since the dump appends. The unnamed stream is closed
    // before the dump opens the same path.
    std::ofstream(path) << "kept\n";
    // The result counts records of both kinds: three others and one detail.
    EXPECT_EQ(DumpRecordTextTo(path.string().c_str()), 4);
    // The line formatters end with "\n", but the dumped lines end with "\r\n", so the line end is
    // changed on the way to the file. The first line was written by the test itself and keeps its
    // plain "\n".
    const std::string expected =
        std::string("kept\n") +
        Bytes("ot_\0\x07 cmp1: 00009 incident: 00000 data: FFFF 0000 0000 0000 0000 0020\r\n") +
        Bytes("ot_\0\x0C cmp1: 00003 incident: 00000 data: 0001 0002 0003 0004 0005 0006\r\n") +
        Bytes("ot_\0\x0C cmp1: 00003 incident: 00001 data: FFFF 0000 0000 0000 0000 0020\r\n") +
        Bytes("dt_\x03\xF4 cmp1: 00002 cmp2: 00005 incident: 00000 data: 0009 0008 0007 0006 0005\r\n");
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(DebugDumps, RecordDumpOfAnEmptyDocumentWritesNothing)
{
    const fs::path path = folder / "test";
    EXPECT_EQ(DumpRecordTextTo(path.string().c_str()), 0);
    // ReadFile could not tell a missing file from an empty one, so the test asks for the file's
    // existence. With no records the path must not even be created.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(DumpRecordTextTo(nullptr), 0);
    EXPECT_EQ(DumpRecordTextTo(""), 0);
}

// ---- MIDI packet trace ----------------------------------------------------------

TEST_F(DebugDumps, MidiStatusNames)
{
    // The name depends on more than the status byte: the number of data bytes and the first data
    // byte can change it too.
    struct Case {
        uint8_t status;
        uint8_t dataBytes;
        uint8_t data0;
        uint8_t data1;
        const char* name;
    };
    // Status 0 is a measure mark only without data bytes, and 255 with first data byte 81 is a
    // tempo marker only when dataBytes is 0; with 2 it is an ordinary meta event. From 0x80 to
    // 0xEF the low four bits are the channel and do not affect the name, so 0x93 is a key-on. 244,
    // 245, 249 and 253 have no name and give their decimal number, while 0x45, below the status
    // range, gives an empty text.
    const Case cases[] = {
        {0, 0, 0, 0, "PP_MEASUREMARK"},   {0, 2, 0, 0, ""},
        {255, 0, 81, 0, "TempoMarker"},   {255, 2, 81, 1, "MIDI_METAEVENT"},
        {0x80, 2, 60, 0, "MIDI_KEYOFF"},  {0x93, 2, 60, 90, "MIDI_KEYON"},
        {0xA1, 2, 0, 0, "MIDI_AFTERTOUCH"}, {0xBF, 2, 7, 100, "MIDI_CONTROLLER"},
        {0xC0, 1, 5, 0, "MIDI_PATCH_CHANGE"}, {0xD2, 1, 5, 0, "MIDI_PRESSURE"},
        {0xEF, 2, 0, 64, "MIDI_PITCHWHEEL"}, {240, 0, 0, 0, "MIDI_SYSEX"},
        {241, 1, 0, 0, "MIDI_MTC"},        {242, 2, 0, 0, "MIDI_SONGPOS"},
        {243, 1, 0, 0, "MIDI_SONGSEL"},    {244, 0, 0, 0, "244"},
        {245, 0, 0, 0, "245"},             {246, 0, 0, 0, "MIDI_TUNEREQ"},
        {247, 0, 0, 0, "MIDI_EOX"},        {248, 0, 0, 0, "MIDI_CLOCK"},
        {249, 0, 0, 0, "249"},             {250, 0, 0, 0, "MIDI_START"},
        {251, 0, 0, 0, "MIDI_CONTINUE"},   {252, 0, 0, 0, "MIDI_STOP"},
        {253, 0, 0, 0, "253"},             {254, 0, 0, 0, "MIDI_ACTIVESENSE"},
        {0x45, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        // The cast makes the trace show a number; a uint8_t would be printed as a character.
        SCOPED_TRACE(int(c.status));
        MidiPacketTrace packet;
        packet.status = c.status;
        packet.dataBytes = c.dataBytes;
        packet.data[0] = c.data0;
        packet.data[1] = c.data1;
        char name[32];
        GetMidiStatusName(packet, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(DebugDumps, MidiPacketText)
{
    MidiPacketTrace packet;
    packet.time = 1000;
    packet.etime = 2048;
    packet.virtChannel = 17;
    packet.dataBytes = 2;
    packet.status = 0x91;
    packet.data[0] = 60;
    packet.data[1] = 127;
    char text[256];
    // The second argument is a time offset, 0 here, so the packet's own time appears unchanged.
    const int length = FormatMidiPacketText(packet, 0, text, sizeof text);
    const std::string expected =
        "MIDIPACKET: time = 1000 etime = 2048 virtChannel = 17 dataBytes = 2 status = MIDI_KEYON data = 60 127";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(length, int(expected.size()));
    // The host's time offset is added; a packet without data bytes shows none.
    packet.dataBytes = 0;
    // Together with zero data bytes this makes the packet a measure mark. In the text below the
    // offset of 500 turns time 1000 into 1500 but leaves etime at 2048, and the line still ends
    // with "data = " and its space.
    packet.status = 0;
    FormatMidiPacketText(packet, 500, text, sizeof text);
    EXPECT_STREQ(text,
                 "MIDIPACKET: time = 1500 etime = 2048 virtChannel = 17 dataBytes = 0 status = PP_MEASUREMARK data = ");
    // A short buffer is cut, never overrun.
    char small[16];
    // The result is the number of characters actually stored, 15 plus the closing zero in a
    // 16-byte buffer. snprintf would instead return the length of the uncut text.
    EXPECT_EQ(FormatMidiPacketText(packet, 0, small, sizeof small), 15);
    EXPECT_STREQ(small, "MIDIPACKET: tim");
}

// ---- Typed numbers ------------------------------------------------------------

TEST_F(DebugDumps, TypedNumbersAreDecimalOrHexadecimal)
{
    // value counts only where ok is true; what a rejected text leaves in the output is not
    // checked.
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // "$" and "0x" both start a hexadecimal number, and all 32 bits may be used, so "$FFFFFFFF" is
    // -1. Spaces around the number are accepted, but the rest must be used up entirely, which
    // rejects "12a". A sign after "$" is refused, and so is 4294967296, which is 2^32 and needs a
    // 33rd bit.
    const Case cases[] = {
        {"12", true, 12},       {"-7", true, -7},       {"$1F", true, 31},     {"0x1f", true, 31},
        {"0XFFFF", true, 65535}, {"$FFFFFFFF", true, -1}, {" 42 ", true, 42},   {"", false, 0},
        {"$", false, 0},        {"12a", false, 0},      {"abc", false, 0},     {"$-1", false, 0},
        {"4294967296", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = 0;
        EXPECT_EQ(ParseDebugNumber(c.text, &value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
    char text[16];
    // Hexadecimal output has no leading zeros and shows a negative value as a 16-bit word: 255
    // gives "$FF" and -1 gives "$FFFF", not eight digits. The browsers edit 16-bit data words,
    // where "$FFFF" stands for -1 again once stored.
    FormatDebugNumber(text, sizeof text, 255, true);
    EXPECT_STREQ(text, "$FF");
    FormatDebugNumber(text, sizeof text, -1, true);
    EXPECT_STREQ(text, "$FFFF");
    FormatDebugNumber(text, sizeof text, -1, false);
    EXPECT_STREQ(text, "-1");
}

// ---- Browsers and prompts through their templates --------------------------------

// Plays one dialog: runs the scripted steps, then presses the final button.
struct Script {
    int dialog = 0;
    // A plain function pointer, so the lambdas given here cannot capture anything. They get the
    // Script as an argument and hand their findings back through seen.
    void (*steps)(HWND dialog, Script& script) = nullptr;
    int finalButton = IDOK;
    std::vector<std::string> seen;
};

// Registered as the modal dialog driver, it takes the place of the user while the dialog is open.
// user is the pointer registered with it, here the fixture's script.
void PlayScript(HWND dialog, int templateId, void* user)
{
    auto* s = static_cast<Script*>(user);
    EXPECT_EQ(templateId, s->dialog);
    if (s->steps)
        s->steps(dialog, *s);
    // Sent after the steps, so the dialog handles OK or Cancel with their edits already in its
    // fields.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(s->finalButton, BN_CLICKED), 0);
}

std::string Item(HWND dialog, int item)
{
    // Starting empty makes an item that cannot be read come back as an empty string. Texts longer
    // than 63 characters are cut.
    char text[64] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

// The dialog is notified as if the button had been pressed, but the control itself gets no mouse
// input. A radio button or check box therefore changes its own state only if the dialog's handler
// sets it.
void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), LPARAM(GetDlgItem(dialog, item)));
}

// Adds what the dialogs need to the document set up by the base: the library holding their
// templates and a driver that plays script. A test fills in script and then calls the browser or
// prompt, which runs the script before it returns.
class DebugBrowsers : public DebugDumps {
protected:
    void SetUp() override
    {
        // The override replaces the base's SetUp, so the document has to be prepared by an
        // explicit call.
        DebugDumps::SetUp();
        ResourceLibraryHandle = LoadLibraryA("VISTELRES.DLL");
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        // The driver keeps the address of this member. Tests therefore assign to script instead of
        // declaring a Script of their own, which would never be played.
        StvSetModalDialogDriver(PlayScript, &script);
        StvClearModalDialogLog();
        // The decimal or hexadecimal choice outlives the dialog. Without this reset a test that
        // switched to hexadecimal would make the next one read "$A" where it expects "10".
        GetOtherBrowserDisplay() = OtherBrowserDisplay{};
    }
    void TearDown() override
    {
        // The driver goes first, since it points at a member of this fixture, which is destroyed
        // after the test.
        StvSetModalDialogDriver(nullptr, nullptr);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = nullptr;
        GetOtherBrowserDisplay() = OtherBrowserDisplay{};
        DebugDumps::TearDown();
    }
    Script script;
};

TEST_F(DebugBrowsers, DeveloperTemplatesLoad)
{
    for (int id : {134, 145, 367, 50174, 50175, 418}) {
        SCOPED_TRACE(id);
        // Created modeless, without a parent or a dialog procedure, so this checks the templates
        // alone and the modal driver plays no part.
        HWND dialog = CreateDialogParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(id), nullptr, nullptr, 0);
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr);
        DestroyWindow(dialog);
    }
}

TEST_F(DebugBrowsers, TextPromptEditsTheTextOnOk)
{
    char text[32] = "before";
    script = Script{kTextPromptDialog,
                    [](HWND dialog, Script& s) {
                        char caption[32] = "";
                        GetWindowTextA(dialog, caption, sizeof caption);
                        // Caption and starting text are recorded before the edit, to show that
                        // both were passed into the dialog.
                        s.seen.push_back(caption);
                        s.seen.push_back(Item(dialog, kPromptEditItem));
                        SetDlgItemTextA(dialog, kPromptEditItem, "after");
                    },
                    IDOK,
                    {}};
    // text is both input and output: it fills the edit field on opening and receives the field's
    // content on OK.
    EXPECT_TRUE(AskDebugText("Title", text, sizeof text));
    EXPECT_STREQ(text, "after");
    EXPECT_EQ(script.seen, (std::vector<std::string>{"Title", "before"}));

    script.finalButton = IDCANCEL;
    script.seen.clear();
    EXPECT_FALSE(AskDebugText("Title", text, sizeof text));
    EXPECT_STREQ(text, "after");
    EXPECT_FALSE(AskDebugText("Title", nullptr, 10));
}

TEST_F(DebugBrowsers, WideTextPromptEditsTheTextOnOk)
{
    // The size passed below is 32 characters, not bytes; sizeof would give 64. The typed text
    // holds a letter outside ASCII, which has to come back unchanged.
    WCHAR text[32] = u"alt";
    script = Script{kTextPromptDialog,
                    [](HWND dialog, Script&) { SetDlgItemTextW(dialog, kPromptEditItem, u"neu \u00e9"); }, IDOK, {}};
    EXPECT_TRUE(AskDebugTextW(u"Titel", text, 32));
    EXPECT_EQ(std::u16string(text), u"neu \u00e9");
    script.finalButton = IDCANCEL;
    EXPECT_FALSE(AskDebugTextW(u"Titel", text, 32));
}

TEST_F(DebugBrowsers, EntryBrowserFollowsLinks)
{
    // Two entries linked to each other: 10 points forward to 11 and 11 back to 10. The highest
    // flag bit is set on the first alone, so the check box tells them apart.
    ENTRYREC first;
    first.entryNumber = 10;
    first.nextEntry = 11;
    first.flags = 0x80000000u;
    ENTRYREC second;
    second.entryNumber = 11;
    second.prevEntry = 10;
    ASSERT_EQ(StoreEntry(10, &first), 10);
    ASSERT_EQ(StoreEntry(11, &second), 11);
    script = Script{kEntryBrowserDialog,
                    [](HWND dialog, Script& s) {
                        // One string per state: number, previous, next and the flag as "x" or "-".
                        // An entry that does not exist leaves the links empty, as in "9|||-".
                        auto snapshot = [&] {
                            s.seen.push_back(Item(dialog, kEntryNumberItem) + "|" + Item(dialog, kEntryPrevItem) +
                                             "|" + Item(dialog, kEntryNextItem) + "|" +
                                             (IsDlgButtonChecked(dialog, kEntryTopFlagCheck) ? "x" : "-"));
                        };
                        SetDlgItemTextA(dialog, kEntryNumberItem, "10");
                        Click(dialog, kEntryShowButton);
                        snapshot();
                        Click(dialog, kEntryNextLinkButton);
                        snapshot();
                        Click(dialog, kEntryPrevLinkButton);
                        snapshot();
                        // This steps the number, not the link: from 10 it goes to 9, although 10
                        // has no previous entry and 9 is not stored.
                        Click(dialog, kEntryMinusOneButton);
                        snapshot();
                        // The lower end of the range: minus one at 0 stays at 0.
                        SetDlgItemTextA(dialog, kEntryNumberItem, "0");
                        Click(dialog, kEntryShowButton);
                        Click(dialog, kEntryMinusOneButton);
                        snapshot();
                        // The largest 32-bit signed number: plus one must stay there instead of
                        // overflowing to a negative entry.
                        SetDlgItemTextA(dialog, kEntryNumberItem, "2147483647");
                        Click(dialog, kEntryShowButton);
                        Click(dialog, kEntryPlusOneButton);
                        snapshot();
                    },
                    IDOK,
                    {}};
    ShowEntryBrowser();
    EXPECT_EQ(script.seen, (std::vector<std::string>{"10|0|11|x", "11|10|0|-", "10|0|11|x", "9|||-", "0|||-",
                                                     "2147483647|||-"}));
}

TEST_F(DebugBrowsers, OtherBrowserLoadsStoresAndSteps)
{
    // Records with tags 10 and 12 leave a gap at 11, which the script uses to load a key that does
    // not exist.
    const OTHERBLOCK a{{1, 2, 3, 4, 5, 6}};
    const OTHERBLOCK b{{7, 8, 9, 10, 11, 12}};
    ASSERT_TRUE(SaveOtherRecord(10, 4, 0, &a));
    ASSERT_TRUE(SaveOtherRecord(12, 1, 0, &b));
    script = Script{kOtherBrowserDialog,
                    [](HWND dialog, Script& s) {
                        auto key = [&] {
                            return Item(dialog, kOtherTagItem) + "/" + Item(dialog, kOtherCmperItem) + "/" +
                                   Item(dialog, kOtherIncidentItem) + ":" + Item(dialog, kOtherFirstDataItem);
                        };
                        s.seen.push_back(key());  // the first record on opening
                        Click(dialog, kOtherNextButton);
                        s.seen.push_back(key());
                        Click(dialog, kOtherPrevButton);
                        s.seen.push_back(key());
                        // Load a missing key: the next record.
                        SetDlgItemTextA(dialog, kOtherTagItem, "11");
                        SetDlgItemTextA(dialog, kOtherCmperItem, "0");
                        Click(dialog, kOtherLoadButton);
                        s.seen.push_back(key());
                        // Hexadecimal display.
                        Click(dialog, kOtherHexRadio);
                        // The record shown is still 12/1/0 with first word 7, now written
                        // "$C/$1/$0:$7".
                        s.seen.push_back(key());
                        // Create a record with the typed key and data.
                        SetDlgItemTextA(dialog, kOtherTagItem, "$28");
                        SetDlgItemTextA(dialog, kOtherCmperItem, "$2");
                        SetDlgItemTextA(dialog, kOtherIncidentItem, "0");
                        SetDlgItemTextA(dialog, kOtherFirstDataItem, "$10");
                        // $28 is 40, so this stores a new record 40/2/0. The script types only its
                        // first word, $10.
                        Click(dialog, kOtherSaveButton);
                        s.seen.push_back(key());
                        // Edit the shown record; OK saves it.
                        SetDlgItemTextA(dialog, kOtherFirstDataItem + 5, "$FFFF");
                    },
                    IDOK,
                    {}};
    ShowOtherRecordBrowser();
    EXPECT_EQ(script.seen, (std::vector<std::string>{"10/4/0:1", "12/1/0:7", "10/4/0:1", "12/1/0:7",
                                                     "$C/$1/$0:$7", "$28/$2/$0:$10"}));
    OTHERBLOCK stored{};
    // Read back from the document under the decimal key, to show that both the Save button and the
    // final OK reached it. $10 is 16, and $FFFF in a signed 16-bit word is -1.
    ASSERT_TRUE(LoadOtherRecord(40, 2, 0, &stored, nullptr));
    EXPECT_EQ(stored.words[0], 16);
    EXPECT_EQ(stored.words[5], -1);
    // The display choice is kept for the next time.
    EXPECT_TRUE(GetOtherBrowserDisplay().hex);
}

TEST_F(DebugBrowsers, OtherBrowserDeletesTheShownRecord)
{
    const OTHERBLOCK a{{1, 0, 0, 0, 0, 0}};
    const OTHERBLOCK b{{2, 0, 0, 0, 0, 0}};
    // Two incidents under one key. Deleting incident 0 moves the second down into its place, so
    // the browser then shows incident 0 with first word 2.
    ASSERT_TRUE(SaveOtherRecord(10, 4, 0, &a));
    ASSERT_TRUE(SaveOtherRecord(10, 4, 1, &b));
    script = Script{kOtherBrowserDialog,
                    [](HWND dialog, Script& s) {
                        Click(dialog, kOtherDeleteButton);
                        s.seen.push_back(Item(dialog, kOtherIncidentItem) + ":" + Item(dialog, kOtherFirstDataItem));
                    },
                    IDCANCEL,
                    {}};
    ShowOtherRecordBrowser();
    EXPECT_EQ(script.seen, (std::vector<std::string>{"0:2"}));
    EXPECT_EQ(CountOtherIncidents(10, 4), 1);
}

TEST_F(DebugBrowsers, BeatChartBrowserStepsThroughTheCachedChart)
{
    // The browser shows words 0, 2, 3 and 4 of each record, so the header appears as
    // 3072,400,300,0 and the second point as 1024,100,200,50.
    const OTHERBLOCK header{{3072, 0, 400, 300, 0, 1}};
    const OTHERBLOCK point1{{0, 0, 10, 100, 5, 0}};
    const OTHERBLOCK point2{{1024, 0, 100, 200, 50, 0}};
    ASSERT_TRUE(SaveOtherRecord(kBeatChartTag, 2, 0, &header));
    ASSERT_TRUE(SaveOtherRecord(kBeatChartTag, 2, 1, &point1));
    ASSERT_TRUE(SaveOtherRecord(kBeatChartTag, 2, 2, &point2));
    // The count includes the header at index 0. Asking for measure 2 also brings its chart into
    // the cache, which matters because ShowBeatChartBrowser is not told a measure.
    ASSERT_EQ(GetBeatChartCount(2), 3);
    script = Script{kBeatChartBrowserDialog,
                    [](HWND dialog, Script& s) {
                        auto snapshot = [&] {
                            s.seen.push_back(Item(dialog, kBeatChartIndexItem) + ":" +
                                             Item(dialog, kBeatChartDuraItem) + "," +
                                             Item(dialog, kBeatChartPosiItem) + "," +
                                             Item(dialog, kBeatChartNextPosiItem) + "," +
                                             Item(dialog, kBeatChartMinPosItem));
                        };
                        snapshot();
                        // Already at index 0, so the header must stay on show.
                        Click(dialog, kBeatChartPrevButton);
                        snapshot();
                        Click(dialog, kBeatChartNextButton);
                        Click(dialog, kBeatChartNextButton);
                        snapshot();
                        // Index 2 is the last of the three, and a further step must not leave the
                        // chart.
                        Click(dialog, kBeatChartNextButton);
                        snapshot();
                    },
                    IDOK,
                    {}};
    ShowBeatChartBrowser();
    EXPECT_EQ(script.seen, (std::vector<std::string>{"0:3072,400,300,0", "0:3072,400,300,0", "2:1024,100,200,50",
                                                     "2:1024,100,200,50"}));
}

TEST_F(DebugBrowsers, BeatChartHeaderDefaultsWithoutAChart)
{
    BEATCHARTSTUFF header;
    // The result is false, yet the header is filled with defaults: a duration of 0 and an inciZero
    // of 1.
    EXPECT_FALSE(GetBeatChartHeader(5, &header));
    EXPECT_EQ(header.dura, 0);
    EXPECT_EQ(header.inciZero, 1);
    EXPECT_EQ(GetBeatChartItems(5), nullptr);
    // Measure 5 counts as cached even though it has no chart.
    EXPECT_EQ(GetCachedBeatChartMeasure(), 5);
    EXPECT_FALSE(GetBeatChartHeader(5, nullptr));
}

}  // namespace

}  // namespace debug_dumps_test
