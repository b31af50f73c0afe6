// Plug-ins play measures of the score through the real MIDI driver on a
// memory port (one staff or all of them), read the chord symbols of a
// region the way the partner accompaniment program takes them, and ask
// about the playback system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/entry/score_slots.h"
#include "../shell/saved_folders.h"
#include "stv/dialogs/measure_range_play.h"
#include "mfc/afxwin.h"
#include "stv/plugins/plugin_playback.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/note_keys.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/output_channel.h"
#include "velmar/playback/play_run.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/tempo_conversions.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/records/layers.h"
#include "velmar/util/user_break.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "support/measure_growth.h"

namespace plugin_playback_test {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kVersion = 0x0F000000;
// The test clock counts in units of 100 nanoseconds, ten thousand to the millisecond.
constexpr LONGLONG kTicksPerMs = 10'000;
constexpr int32_t kClockBaseMs = 4'000'000;
constexpr int16_t kMeasures = 10;

// Milliseconds since the start of the test, kept in one place because the fixture resets them and
// the break callback, a plain function, moves them on.
int32_t& ClockMs()
{
    static int32_t ms = 0;
    return ms;
}

// Sets both clocks from the same time, so that code reading one agrees with code reading the
// other. The product needs 64 bits: at 10 ms it is 4,000,010 * 10,000 = 40,000,100,000 ticks.
void SetClock(int32_t ms)
{
    StvSetTestClock(LONGLONG(kClockBaseMs + ms) * kTicksPerMs);
    StvSetTickCountOverride(DWORD(kClockBaseMs + ms));
}

// The run's break poll moves the driver's clock on; nobody breaks.
bool AdvanceClock()
{
    // The time moves before the timers are run, so that whatever falls due within these 10 ms
    // fires in this poll. Timer events are manual here, so without this step the run would wait
    // for a time that does not come.
    ClockMs() += 10;
    SetClock(ClockMs());
    StvRunDueTimerEvents();
    return false;
}

// The pitch word of the notes of a staff measure: a staff step of its own.
uint16_t PitchWordOf(int16_t staff, int16_t measure)
{
    // The step sits above the low four bits. Staff 2, measure 5 gives 5 + 12 = 17, shifted to
    // 0x110. Staff 1 uses steps 1 to 10 and staff 2 steps 13 to 22, so a key names one staff and
    // one measure.
    return uint16_t((measure + 12 * (staff - 1)) << 4);
}

// Takes the key from the program's own conversion, so the tests compare against what a stored
// pitch word sounds as and hold no key numbers of their own.
int16_t KeyOf(int16_t staff, int16_t measure)
{
    const ENOTE note{PitchWordOf(staff, measure), kNoteInUse};
    return NoteToMidiKey(nullptr, note, PitchContext(nullptr, false, false, 0));
}

// A note-on the port sent: channel and key.
struct Heard {
    int channel;
    int key;
};

// Plays a small two-staff score through the MIDI driver without a sound device or real time:
// output goes to a memory port, the timers fire when told to, and the play loop's own break poll
// drives the clock.
class PlugInPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        std::string pattern = (fs::temp_directory_path() / "stv-plugin-play-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs the string's own buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The user folder is a global buffer. Its contents are kept here and copied back in
        // TearDown.
        std::memcpy(savedUserFolder, UserDataFolderPath, sizeof savedUserFolder);
        std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", root.c_str());
        // Must be on disk before the driver is loaded below; the temporary stream closes at the
        // end of this statement. The output name is the same as that of the memory port opened
        // next.
        std::ofstream(root / "STVMIDI.INI") << "[MMEDRVR]\nOutName1=Plug-in Out\nOutBase1=1\n";
        StvSetManualTimerEvents(TRUE);
        StvUseMemoryMidi("Plug-in Out", "");
        ClockMs() = 0;
        SetClock(0);
        StvMidiBinding::ForgetKillVersion();
        ASSERT_EQ(StvMidiBinding::Load("StvMidi", true, nullptr), kMidiLoadStarted);
        // Drops whatever loading the driver sent, so NoteOns sees the messages of the run alone.
        StvMemoryMidiClearSent();
        // The tests read the sent messages as soon as SX_Playback returns, so the run has to be
        // finished by then.
        SetPlayRunSyncMode(1);
        BuildScore();
        UserBreakCallback = AdvanceClock;
    }
    void TearDown() override
    {
        // Taken out first, so that nothing polled during the shutdown moves the clock. The driver
        // is then stopped and unloaded while its port and the test clock are still in place.
        UserBreakCallback = nullptr;
        SetPlayRunSyncMode(0);
        StvMidiBinding::StvStopMIDI();
        StvMidiBinding::Unload();
        StvMidiBinding::ForgetKillVersion();
        StvRunDueTimerEvents();
        StvUseMemoryMidi(nullptr, nullptr);
        StvClearTestClock();
        StvSetTickCountOverride(0);
        std::memcpy(UserDataFolderPath, savedUserFolder, sizeof savedUserFolder);
        SetDocumentBaseTempo(96, 1024);
        CloseFreshDocuments({1});
        std::error_code ignored;
        // The error code form does not throw, so a folder that cannot be removed does not disturb
        // the test's result.
        fs::remove_all(root, ignored);
    }

    // Staves 1 and 2 play on channels 0 and 1; every measure holds four
    // quarter notes of a pitch of its own, at a quick tempo.
    static void BuildScore()
    {
        for (int16_t m = 1; m <= kMeasures; ++m) {
            // Append answers the number of the new measure, which must follow the loop for the
            // notes below to land in the right one.
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_EQ(spec.Append(), m);
        }
        // At 240 quarters a minute a quarter lasts 250 ms and a measure one second, which is 100
        // polls of AdvanceClock.
        SetDocumentBaseTempo(240, 1024);
        for (int16_t staff = 1; staff <= 2; ++staff) {
            InstPlayRecordExt instrument;
            instrument.SetName(staff == 1 ? "Upper" : "Lower");
            // Channels count from 0 and staves from 1. One channel per staff lets a test tell from
            // a note-on which staff sounded.
            instrument.record.channel = int16_t(staff - 1);
            ASSERT_TRUE(instrument.Save(staff));
            ASSERT_TRUE(SC_StaffPlaySpec(int16_t(staff - 1)).Save(staff));
            // The same list the tests hand to SX_Playback; a staff without a slot in it would not
            // be among the staves to play.
            IULIST list(kFirstReservedIUList);
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            ASSERT_TRUE(list.AppendSlot(slot));
            for (int16_t m = 1; m <= kMeasures; ++m) {
                TGRAF frame;
                for (int i = 0; i < 4; ++i) {
                    TENTRY entry;
                    entry.notatedDuration = 1024;
                    entry.flags = kEntryValid | kEntryIsNote;
                    entry.SetNoteCount(1);
                    entry.notes[0] = {PitchWordOf(staff, m), kNoteInUse};
                    frame.AppendEntryCopy(entry);
                }
                // The entries were given durations but no positions, so these are worked out
                // before the frame is saved.
                frame.CalcElapsedAndDurations(0);
                SaveTGF(&frame, staff, m, 0, nullptr, 0, false, false, 0);
            }
        }
        LayerPrefs plays{};
        plays.flag = 0x1000;
        ASSERT_TRUE(plays.Save(0));
    }

    // Collects the note-ons in the order they were sent. A status byte of 0x91 is a note-on for
    // channel 1; one with velocity 0 means note-off in MIDI and is passed over. The length is
    // checked before the third byte is read.
    static std::vector<Heard> NoteOns()
    {
        std::vector<Heard> heard;
        StvMidiSentMessage message{};
        for (int k = 0; StvMemoryMidiSent(k, &message); ++k) {
            if ((message.bytes[0] & 0xF0) == 0x90 && message.length > 2 && message.bytes[2] != 0) {
                heard.push_back(Heard{message.bytes[0] & 0x0F, message.bytes[1]});
            }
        }
        return heard;
    }

    fs::path root;
    char savedUserFolder[kFolderPathSize] = {};
    SavedFolders savedFolders;
};

}  // namespace

TEST_F(PlugInPlayback, MeasuresFiveToEightOfStaffTwoPlayAlone)
{
    SX_Playback(5, 8, 2, kFirstReservedIUList, kVersion);
    const std::vector<Heard> heard = NoteOns();
    // Four measures of four quarters on one staff.
    ASSERT_EQ(heard.size(), 16u);
    // A multiset, because the number of times each key sounds is checked: four per measure.
    std::multiset<int> keys;
    for (const Heard& note : heard) {
        EXPECT_EQ(note.channel, 1) << "only staff 2 sounds";
        keys.insert(note.key);
    }
    for (int16_t m = 5; m <= 8; ++m) {
        EXPECT_EQ(keys.count(KeyOf(2, m)), 4u) << "measure " << m;
    }
    // Playing one staff goes through a list made for that purpose, which must be empty again
    // afterwards.
    IULIST left(kSingleStaffPlayList);
    EXPECT_EQ(left.GetCount(), 0) << "the one-staff list goes after the run";
}

TEST_F(PlugInPlayback, LastMeasureZeroPlaysEveryStaffToTheEnd)
{
    SX_Playback(5, 0, 0, kFirstReservedIUList, kVersion);
    const std::vector<Heard> heard = NoteOns();
    // Two staves, four notes, and measures 5 to 10: 2 * 4 * 6 = 48 note-ons.
    ASSERT_EQ(heard.size(), size_t(2 * 4 * (kMeasures - 4)));
    // The total is checked above, so a set is enough here: it tells whether a measure was heard at
    // all. This works because every staff measure has a key of its own.
    std::set<int> keys;
    for (const Heard& note : heard) {
        keys.insert(note.key);
    }
    for (int16_t staff = 1; staff <= 2; ++staff) {
        EXPECT_EQ(keys.count(KeyOf(staff, 4)), 0u) << "measure 4 is before the start";
        for (int16_t m = 5; m <= kMeasures; ++m) {
            EXPECT_EQ(keys.count(KeyOf(staff, m)), 1u) << "staff " << staff << " measure " << m;
        }
    }
}

// A range ending with measure 32767 has no measure after it to stop at:
// it plays to the end of the piece, its last measure included.
TEST_F(PlugInPlayback, ARangeEndingWithMeasure32767PlaysThatMeasure)
{
    // Grows the score to the highest number a 16-bit measure can have, so that there is no measure
    // after the range.
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLastMeasure, DefaultMeasureSpec()));
    // The last two measures of staff 2 sound the keys of its measures 3 and 4.
    for (const int16_t m : {int16_t(kLastMeasure - 1), kLastMeasure}) {
        TGRAF frame;
        for (int i = 0; i < 4; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.flags = kEntryValid | kEntryIsNote;
            entry.SetNoteCount(1);
            // With kLastMeasure - 4 = 32763, measure 32766 gets the pitch of measure 3 and measure
            // 32767 that of measure 4.
            entry.notes[0] = {PitchWordOf(2, int16_t(m - (kLastMeasure - 4))), kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, 2, m, 0, nullptr, 0, false, false, 0);
    }
    SX_Playback(int16_t(kLastMeasure - 1), kLastMeasure, 2, kFirstReservedIUList, kVersion);
    std::multiset<int> keys;
    for (const Heard& note : NoteOns()) {
        EXPECT_EQ(note.channel, 1) << "only staff 2 sounds";
        keys.insert(note.key);
    }
    EXPECT_EQ(keys.count(KeyOf(2, 3)), 4u) << "measure 32766";
    EXPECT_EQ(keys.count(KeyOf(2, 4)), 4u) << "measure 32767";
    // Two measures of four notes and nothing more, so no earlier measure was played along with
    // them.
    EXPECT_EQ(keys.size(), 8u);
}

namespace {

// One log for the tool, the window procedure and the break callback, so that the order of their
// entries is the order of events across all three.
std::vector<std::string>& Told()
{
    static std::vector<std::string> told;
    return told;
}

// Writes down when a playback begins and ends for it.
class TellingTool : public StavioTool {
public:
    explicit TellingTool(int32_t id) : StavioTool(id, 0) {}

protected:
    // The running display steps the tool aside and back around the run.
    bool OnActivate(int32_t) override { return true; }
    bool OnDeactivate(int32_t) override { return true; }
    bool OnPlaybackBegin() override
    {
        Told().push_back("begin");
        return true;
    }
    bool OnPlaybackEnd() override
    {
        Told().push_back("end");
        return true;
    }
};

// The window's procedure from before it was replaced, kept where the replacement, a plain
// function, can reach it.
WNDPROC& MainWindowProc()
{
    static WNDPROC proc = nullptr;
    return proc;
}

// The main window notes the mouse moves it is given.
LRESULT CALLBACK CountingMainWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE)
        Told().push_back("mouse");
    // The move is noted and still handed on, so the window behaves as it did before.
    return CallWindowProcA(MainWindowProc(), window, message, wParam, lParam);
}

// While the music plays the main window's mouse input waits in the queue.
bool NoteWaitingMouseInput()
{
    MSG waiting{};
    // Looks without removing, so the message stays in the queue and is noted again at the
    // following polls. The test therefore checks places in the log and not its exact length.
    if (PeekMessageA(&waiting, MainWindowHandle, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE))
        Told().push_back("waiting");
    return AdvanceClock();
}

}  // namespace

TEST_F(PlugInPlayback, TheToolHearsTheRunAndTheMainWindowGetsItsMouseInputAfterIt)
{
    constexpr int32_t kToolId = 33011;
    TellingTool tool(kToolId);
    CMainFrame frame;
    AfxSetMainWnd(&frame);
    GetToolManager().SetEnabled(true);
    TheToolDispatchState = ToolDispatchState();
    TheToolDispatchState.activatedToolId = kToolId;
    GetToolManager().SetCurrentToolID(kToolId);
    // The tool lives on this test's stack, so it has to leave the table again before the test
    // returns.
    ToolTable::AddTool(&tool);
    HWND main = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    MainWindowProc() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingMainWindow)));
    const HWND savedMain = MainWindowHandle;
    MainWindowHandle = main;
    Told().clear();
    // Takes the place of the fixture's callback and calls AdvanceClock itself, since the run still
    // depends on it for its time.
    UserBreakCallback = NoteWaitingMouseInput;
    // Posted, not sent, so that the message is already waiting in the queue when the run starts.
    ASSERT_TRUE(PostMessageA(main, WM_MOUSEMOVE, 0, 0));

    SX_Playback(5, 6, 0, kFirstReservedIUList, kVersion);

    // The globals are put back before the checks, because a failing ASSERT returns from the test
    // at once.
    MainWindowHandle = savedMain;
    ToolTable::RemoveTool(&tool);
    GetToolManager().SetCurrentToolID(0);
    GetToolManager().SetEnabled(false);
    TheToolDispatchState = ToolDispatchState();
    AfxSetMainWnd(nullptr);
    DestroyWindow(main);
    EXPECT_EQ(NoteOns().size(), size_t(2 * 4 * 2));
    // At least "begin", one "waiting", "mouse" and "end".
    ASSERT_GE(Told().size(), 4u);
    EXPECT_EQ(Told().front(), "begin");
    EXPECT_EQ(Told()[1], "waiting");
    // Next to last in the log, and counted once below: the window got the move after the last poll
    // and before the tool heard the end.
    EXPECT_EQ(Told()[Told().size() - 2], "mouse") << "dispatched once the run is over";
    EXPECT_EQ(Told().back(), "end");
    EXPECT_EQ(std::count(Told().begin(), Told().end(), "mouse"), 1);
}

TEST_F(PlugInPlayback, TheFixedAnswersStayFixed)
{
    EXPECT_EQ(SX_GetPlaybackSystem(kVersion), 5);
    EXPECT_EQ(SX_CopyMidi(1, 2, 3, 4, kVersion), 0);
    EXPECT_EQ(SX_PasteMidi(0xFFFFFFFF, 0, 0, 0, kVersion), 0);
}

namespace {

// Set on an entry that has a chord attached to it.
constexpr uint32_t kEntryCarriesChord = 0x04000000;

// One staff in list 0 over 4/4 measures, chords attached to its entries.
class PlugInChordList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        MakeScoreSlots({1});
    }
    void TearDown() override
    {
        // The layer setting is global and one test turns it on, so it is turned off for whichever
        // test follows.
        SetShowActiveLayerOnly(false);
        CloseFreshDocuments({1});
    }
    // Entries of the durations in the layer; each carries a chord on the
    // scale degree given (its root), or none for -1.
    static void StoreChordEntries(int16_t measure, int16_t layer, const std::vector<int16_t>& durations,
                                  const std::vector<int16_t>& degrees)
    {
        TGRAF frame;
        for (size_t i = 0; i < durations.size(); ++i) {
            TENTRY entry;
            entry.notatedDuration = durations[i];
            // The flag and the chord record made further down hang on the same test of degrees[i],
            // so an entry is marked exactly when a chord is stored for it. Both lists must have
            // the same length.
            entry.flags = kEntryValid | kEntryIsNote | (degrees[i] >= 0 ? kEntryCarriesChord : 0u);
            entry.SetNoteCount(1);
            entry.notes[0] = {0x30, kNoteInUse | (1u << 16)};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, 1, measure, layer, nullptr, 0, false, false, 0);
        // Adds up the durations to place each chord where its entry begins: 2048, 1, 2047 gives
        // positions 0, 2048 and 2049.
        int32_t position = 0;
        for (size_t i = 0; i < durations.size(); ++i) {
            if (degrees[i] >= 0) {
                ChordAssign chord;
                // Replaces just the degree bits and leaves the other display settings as the
                // constructor made them. Degrees count from 0, so 0, 3 and 4 come out as C, F and
                // G.
                chord.showPlay = uint16_t((chord.showPlay & ~kChordDegreeMask) | uint16_t(degrees[i]));
                chord.horzDav = position;
                ASSERT_GE(chord.Create(1, measure), 0);
            }
            position += durations[i];
        }
    }
    // From the start of the first measure to the largest position in the last one, so both are
    // covered in full however long they are.
    static STVREGION Measures(int16_t first, int16_t last)
    {
        return STVREGION{{0, 1, first, 0}, {0, 1, last, 0x7FFFFFFF}};
    }
    // The measure counts from 0 at the start of the region, not by its number in the score.
    static std::string Half(const ChordListRecord& record, int measure, int half)
    {
        return std::string(record.halves[measure][half]);
    }
};

}  // namespace

TEST_F(PlugInChordList, TheRegionsLengthAndMetreDecideTheStatus)
{
    AppendCommonTimeMeasures(97);
    struct Case {
        STVREGION region;
        int32_t status;
        int16_t count;
    };
    // 96 measures are still accepted. One more is too long, yet the count tells the full 97; an
    // empty region has its own status and counts 0.
    const Case cases[] = {
        {Measures(1, 96), kChordListDone, 96},
        {Measures(1, 97), kChordListTooLong, 97},
        {STVREGION{}, kChordListEmptyRegion, 0},
    };
    auto record = std::make_unique<ChordListRecord>();
    for (const Case& c : cases) {
        // Filled with a byte that is not zero, so that the cleared first character can be told
        // from memory that was zero by chance.
        std::memset(record.get(), 0x5A, sizeof *record);
        EXPECT_EQ(SXP_GetMiBACChordList(&c.region, record.get(), kVersion), c.status) << c.count;
        EXPECT_EQ(record->measureCount, c.count);
        EXPECT_EQ(record->halves[0][0][0], 0) << "the record is cleared first";
    }
}

TEST_F(PlugInChordList, ARegionHoldingAThreeFourMeasureAnswersTwo)
{
    AppendCommonTimeMeasures(2);
    MeasSpecData threeFour;
    // Three beats of 1024 each, a quarter apiece, where the other two measures have four.
    threeFour.beats = 3;
    threeFour.divBeat = 1024;
    ASSERT_NE(GetDocumentList().GetMeasSpecListMgr()->AppendMeasure(threeFour, false), 0);
    const STVREGION region = Measures(1, 3);
    auto record = std::make_unique<ChordListRecord>();
    EXPECT_EQ(SXP_GetMiBACChordList(&region, record.get(), kVersion), kChordListNotFourFour);
    // The same score without its third measure is read, so the metre is judged within the region
    // and not over the whole document.
    const STVREGION fourFour = Measures(1, 2);
    EXPECT_EQ(SXP_GetMiBACChordList(&fourFour, record.get(), kVersion), kChordListDone);
}

TEST_F(PlugInChordList, ChordsFillTheHalvesOfTheirMeasuresAndGapsRepeatTheLastChord)
{
    AppendCommonTimeMeasures(4);
    // Measure 1: C at 0, G at beat 3 (2048). Measure 2: F at 2049, which
    // belongs to the first half of measure 3. Measure 4 has none.
    StoreChordEntries(1, 0, {2048, 2048}, {0, 4});
    StoreChordEntries(2, 0, {2048, 1, 2047}, {-1, -1, 3});
    const STVREGION region = Measures(1, 4);
    auto record = std::make_unique<ChordListRecord>();
    ASSERT_EQ(SXP_GetMiBACChordList(&region, record.get(), kVersion), kChordListDone);
    EXPECT_EQ(record->measureCount, 4);
    // Measure 2 repeats G in both halves, because its own F comes one unit after beat 3 and goes
    // to the next measure. Measure 4 repeats that F.
    const char* expected[4][2] = {{"C", "G"}, {"G", "G"}, {"F", "F"}, {"F", "F"}};
    for (int m = 0; m < 4; ++m) {
        for (int half = 0; half < 2; ++half) {
            EXPECT_EQ(Half(*record, m, half), expected[m][half]) << "measure " << m << " half " << half;
        }
    }
}

TEST_F(PlugInChordList, ARegionEndingAtTheLastMeasureAScoreCanHaveIsRead)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // A 16-bit number cannot count past this measure: one more step would wrap to -32768, so the
    // reading has to stop at the last measure without stepping beyond it.
    AppendCommonTimeMeasures(kLastMeasure);
    StoreChordEntries(kLastMeasure - 1, 0, {2048, 2048}, {0, 4});
    StoreChordEntries(kLastMeasure, 0, {4096}, {3});
    const STVREGION region = Measures(kLastMeasure - 1, kLastMeasure);
    auto record = std::make_unique<ChordListRecord>();
    ASSERT_EQ(SXP_GetMiBACChordList(&region, record.get(), kVersion), kChordListDone);
    EXPECT_EQ(record->measureCount, 2);
    // Row 0 of the record is measure 32766 and row 1 is measure 32767.
    EXPECT_EQ(Half(*record, 0, 0), "C");
    EXPECT_EQ(Half(*record, 0, 1), "G");
    EXPECT_EQ(Half(*record, 1, 0), "F");
}

TEST_F(PlugInChordList, WithOnlyTheCurrentLayerShownOtherLayersChordsAreLeftOut)
{
    AppendCommonTimeMeasures(1);
    // Layers count from 0, so 1 is the second layer.
    StoreChordEntries(1, 1, {4096}, {4});
    const STVREGION region = Measures(1, 1);
    auto record = std::make_unique<ChordListRecord>();
    ASSERT_EQ(SXP_GetMiBACChordList(&region, record.get(), kVersion), kChordListDone);
    EXPECT_EQ(Half(*record, 0, 0), "G");
    SetShowActiveLayerOnly(true);
    // Leaving out the layer is not a failure: the status is the same, and the half comes back
    // empty.
    ASSERT_EQ(SXP_GetMiBACChordList(&region, record.get(), kVersion), kChordListDone);
    EXPECT_EQ(Half(*record, 0, 0), "") << "layer 2 is not the current layer";
}

namespace {

// Tests on the practice parts and the sample player queries, which need an open document but
// neither a score nor a MIDI driver.
class PlugInPracticeParts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(OpenFreshDocuments({1})); }
    void TearDown() override { CloseFreshDocuments({1}); }
    static void DefinePart(int16_t part, bool inPracticeFile)
    {
        SCPartDefinition definition;
        definition.partID = part;
        // The two values differ in bit 0x0100, the mark that puts a part into the practice file.
        definition.flags = inPracticeFile ? 0x0102 : 0x0002;
        ASSERT_TRUE(definition.Save());
    }
    static void StoreSettings(int16_t multipleParts, int16_t chosenPart)
    {
        TXPSettings settings;
        settings.words.MultipleParts = multipleParts;
        settings.words.ChosenPart = chosenPart;
        ASSERT_TRUE(settings.Save());
    }
};

}  // namespace

TEST_F(PlugInPracticeParts, EveryMarkedPartOrTheOneChosenGoesToThePracticeFile)
{
    DefinePart(1, true);
    DefinePart(2, false);
    DefinePart(3, true);
    // Filled with -1, which is no part's id, to show where the export stops writing.
    int16_t parts[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    StoreSettings(1, 2);
    // The first word is the count and the ids follow it. With MultipleParts on, the marked parts 1
    // and 3 are listed and ChosenPart is ignored.
    SX_GetTXPParts(parts, kVersion);
    EXPECT_EQ(parts[0], 2);
    EXPECT_EQ(parts[1], 1);
    EXPECT_EQ(parts[2], 3);
    EXPECT_EQ(parts[3], -1) << "one id per part and no more";
    StoreSettings(0, 2);
    // With MultipleParts off, the chosen part 2 is the answer although it is not marked.
    SX_GetTXPParts(parts, kVersion);
    EXPECT_EQ(parts[0], 1);
    EXPECT_EQ(parts[1], 2);
    // There is nothing to write to, so the call just has to return.
    SX_GetTXPParts(nullptr, kVersion);
}

TEST_F(PlugInPracticeParts, WithoutASamplePlayerTheQueriesAnswerFalseAndClearTheirWords)
{
    // The words start at 9, so that a 0 afterwards shows they were cleared although the query
    // answers false.
    int16_t value = 9, played = 9;
    char text[16] = "kept";
    EXPECT_EQ(SX_QueryK2Slot(1, 0, &value, &played, text, sizeof text, kVersion), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(played, 0);
    int16_t words[5] = {9, 9, 9, 9, 9};
    char names[4][64];
    for (auto& name : names) {
        std::strcpy(name, "kept");
    }
    // Four cases of a name buffer: names[0] and names[1] have room, the third is null although its
    // capacity says 64, and names[3] is real with a capacity of 0.
    EXPECT_EQ(SX_QueryLyraSlot_2010(1, 0, &words[0], &words[1], &words[2], &words[3], &words[4], names[0], 64,
                                    names[1], 64, nullptr, 64, names[3], 0, kVersion),
              0);
    for (const int16_t word : words) {
        EXPECT_EQ(word, 0);
    }
    EXPECT_STREQ(names[0], "") << "the cleared name fits and is copied";
    EXPECT_STREQ(names[3], "kept") << "a buffer of no capacity is left alone";
    // The older form of the query must accept null for any of its names and for one of its words.
    EXPECT_EQ(SX_QueryLyraSlot(1, 0, &words[0], &words[1], &words[2], nullptr, &words[3], nullptr, nullptr, nullptr,
                               nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, kVersion),
              0);
}

}  // namespace plugin_playback_test
