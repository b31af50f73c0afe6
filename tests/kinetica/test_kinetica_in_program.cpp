// The built KN.so inside the program itself: loaded from the internal
// plug-in folder without a message, it binds the program's own exports. On
// a score of two staves and three measures whose interpretation style is 2,
// earlier tempo records and MIDI controller data are removed by the run
// that MIDI export asks for (types 3 and 1 in one undo step of the
// program's), which writes only the document's starting tempo, and one
// undo brings them back; the program's playback hook
// does the same and takes it back again when playback ends. A run loads
// every staff measure: the entries an interrupted run generated are gone
// and the note entries it read are marked, every note gets its performance
// record, the preference file appears in the data folder, and the saved
// score opens again with the records. The run's
// progress window is looked at as it closes: its texts, its bar at the
// percentage it shows, visible and faded; on an X server of the test's own
// it is found there from outside, and Escape held on the server's keyboard
// stops the run. Settling the style of a score
// without one gives it the Standard record; a run in the Samba style gives
// the score light swing, and the saved file opens again with both. A piano
// glyph used as an articulation gives its note one key-velocity command. A
// crescendo played by key velocity only rises in the exported file. A
// violin's "pizz." and "arco" switch the controller its preference set
// names, in the document and in the exported file. A violin's tremolo is
// played by its tremolo technique, or written as strokes when a triggered
// one asks for them; a piano follows its soloist's dynamic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "stv/plugins/plugin_records.h"
#include "../velmar/db/undo_edit_document.h"
#include "../velmar/entry/score_slots.h"
#include "kinetica/scratch_folder.h"
#include "kinetica/settings/preference_sets.h"
#include "support/mido_reading.h"
#include "support/outside_tools.h"
#include "support/scoped_environment.h"
#include "support/score_building.h"
#include "support/xvfb_server.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/enote.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/expression_defs.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/staff_spec.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/records/tempo_records.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_document_options.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/records/output_channel.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/playback_interpretation.h"
#include "velmar/plugins/internal_plugins.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/playback/interpretation_settings.h"
#include "velmar/records/text_block.h"
#include "velmar/records/layers.h"
#include "screen/screen.h"
#include "velmar/util/velmarfile.h"
#include "win32/commctrl.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace kinetica_in_program_test {

namespace {

constexpr int16_t kStaves = 2;
constexpr int16_t kMeasures = 3;
constexpr int16_t kSettleStyle = 3;
constexpr int16_t kInterpret = 1;
// Where the hairpin type lies in the preference file: after the list's
// header, in the first set's settings words.
constexpr std::streamoff kPrefListHeader = 14;
constexpr std::streamoff kHairpinTypeInSet = 32;

// The progress window as it was when it closed.
struct ProgressSeen {
    int32_t closed = 0;
    bool visible = false;
    bool titled = false;
    bool escapeHint = false;
    int32_t barPosition = -1;
    int32_t percentShown = -1;
    BYTE alpha = 0;
};
ProgressSeen g_progress;
// On a screen, the progress window is also looked for from outside the
// program as it closes: xdotool asks the X server for a visible window of
// its title. Empty while a test runs headless.
std::vector<std::string> g_xdotoolEnv;
std::filesystem::path g_xdotoolFolder;
bool g_progressOnServer = false;

LRESULT CALLBACK WatchProgressWindow(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    HWND bar = code == HCBT_DESTROYWND ? GetDlgItem(window, 1080) : nullptr;
    if (bar) {
        ++g_progress.closed;
        g_progress.visible = IsWindowVisible(window) != 0;
        for (HWND item = GetWindow(window, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
            char text[128] = {};
            GetWindowTextA(item, text, sizeof text);
            g_progress.titled = g_progress.titled || std::string(text) == "Pre-processing file for Kinetica...";
            g_progress.escapeHint = g_progress.escapeHint || std::string(text) == "(Press Esc to skip)";
        }
        g_progress.barPosition = int32_t(SendMessageA(bar, PBM_GETPOS, 0, 0));
        BOOL ok = FALSE;
        g_progress.percentShown = int32_t(GetDlgItemInt(window, 1081, &ok, TRUE));
        GetLayeredWindowAttributes(window, nullptr, &g_progress.alpha, nullptr);
        if (!g_xdotoolEnv.empty())
            g_progressOnServer =
                !stvtest::RunXdotool({"search", "--onlyvisible", "--name", "^Kinetica$"}, g_xdotoolEnv, g_xdotoolFolder)
                     .empty();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class KineticaInProgram : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        InstallRecordAccessHooks();
        // The fresh document's own options, not those of a document an
        // earlier test opened.
        LoadDocumentOptions();
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(kMeasures);
        UnloadInternalPlugins(nullptr);
        StvClearMessageBoxLog();
        g_progress = ProgressSeen{};
        watch = SetWindowsHookExA(WH_CBT, WatchProgressWindow, nullptr, GetCurrentThreadId());
        // Every run reads and writes its preference file in the test's own
        // folder: tests running side by side must not share one.
        std::memcpy(keptStylesFolder, DocStylesFolderPath, sizeof keptStylesFolder);
        std::snprintf(DocStylesFolderPath, sizeof DocStylesFolderPath, "%s", folder.Path().c_str());
    }
    void TearDown() override
    {
        std::memcpy(DocStylesFolderPath, keptStylesFolder, sizeof keptStylesFolder);
        UnhookWindowsHookEx(watch);
        UnloadInternalPlugins(nullptr);
        StvClearMessageBoxLog();
        UndoEditDocument::TearDown();
    }

    // The document's interpretation settings, naming the style.
    static void SetStyle(int16_t style)
    {
        uint8_t record[kInterpretationSettingsBytes] = {};
        std::memcpy(record + kInterpretationStyleOffset, &style, sizeof style);
        ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, record,
                                     kInterpretationSettingsBytes, true),
                  0);
    }
    // What an earlier run left: a tempo record in every measure, marked as
    // none of the user's own (which a run takes in), and a volume
    // controller on every staff measure.
    static void PutEarlierData()
    {
        for (int16_t m = 1; m <= kMeasures; ++m) {
            ASSERT_GE(InsertTempoRecord(TempoDef(0, 1000, 1024, 0x8000), m), 0);
            for (int16_t staff = 1; staff <= kStaves; ++staff) {
                MidiEventRecord volume;
                volume.Set(0, 0xB0, 7, kEarlierVolume);
                ASSERT_GE(InsertMidiExpression(volume, staff, m), 0);
            }
        }
    }
    // Tempo records and the earlier volume controllers left in the score
    // (a run writes each staff's own starting level).
    static int32_t EarlierData()
    {
        int32_t count = 0;
        for (int16_t m = 1; m <= kMeasures; ++m) {
            count += TempoDef::Count(m);
            for (int16_t staff = 1; staff <= kStaves; ++staff)
                count += int32_t(VolumesOf(staff, m, kEarlierVolume).size());
        }
        return count;
    }
    // After a run: the earlier data gone, and the one tempo record the run
    // writes itself, the document's starting tempo at the start of the
    // score (no tempo mark gives another).
    static bool OnlyTheRunsStartingTempoLeft() { return EarlierData() == 1 && TempoDef::Count(1) == 1; }
    // The volume controllers of a staff measure: their values, or with
    // `only` those of that value.
    static std::vector<int16_t> VolumesOf(int16_t staff, int16_t measure, int16_t only = -1)
    {
        std::vector<int16_t> values;
        const int16_t n = CountMidiExpressions(staff, measure);
        for (int16_t i = 0; i < n; ++i) {
            const MidiEventRecord event = MidiEventRecord::Load(staff, measure, i);
            if (event.IsController(7) && (only < 0 || event.data2 == only))
                values.push_back(event.data2);
        }
        return values;
    }
    static constexpr int16_t kEarlierVolume = 90;
    static void LoadKinetica()
    {
        InitializeInternalPlugins(nullptr, STV_INTERNAL_PLUGIN_FOLDER);
        ASSERT_NE(GetInternalPlugin(kKineticaPluginKey), nullptr);
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box{};
            if (StvGetMessageBoxLog(i, &box)) {
                ADD_FAILURE() << "message at start: " << box.text;
            }
        }
    }

    // The document's interpretation settings as stored; empty when it has
    // none of exactly 36 bytes.
    static std::vector<uint8_t> StoredSettings()
    {
        std::vector<uint8_t> record(kInterpretationSettingsBytes);
        if (LoadOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, record.data(),
                               kInterpretationSettingsBytes, nullptr) != kInterpretationSettingsBytes)
            record.clear();
        return record;
    }
    static int16_t WordOf(const std::vector<uint8_t>& record, size_t offset)
    {
        int16_t v = 0;
        std::memcpy(&v, record.data() + offset, sizeof v);
        return v;
    }

    // The score comes in as the program opens a MIDI file: one track of
    // `quarters` quarters of even velocity in common time, on a track of
    // the name `name` when one is given.
    static void ImportEvenQuarters(const std::string& source, int32_t quarters, const char* name = nullptr)
    {
        {
            VELMARFILE out(source.c_str());
            ASSERT_EQ(out.Open(kFileOpenWrite), 0);
            ASSERT_EQ(WriteMidiHeaderChunk(out, 1, 2, false), 0);
            int32_t length = 0;
            ASSERT_EQ(BeginMidiTrackChunk(out, &length, false), 0);
            ASSERT_EQ(WriteTempoEvent(out, 0, 2048 * 65536 / 1000, 1000), 0);
            ASSERT_EQ(WriteTimeSigEvent(out, 0, 4, 2, 1024), 0);
            ASSERT_EQ(WriteEndOfTrack(out, 0), 0);
            ASSERT_EQ(EndMidiTrackChunk(out, length), 0);
            ASSERT_EQ(BeginMidiTrackChunk(out, &length, false), 0);
            if (name) {
                ASSERT_EQ(WriteTrackNameEvent(out, 0, name), 0);
            }
            for (int32_t beat = 0; beat < quarters; ++beat) {
                ASSERT_EQ(WriteChannelEvent(out, beat * 1024, 3, 0x90, 60, 64), 0);
                ASSERT_EQ(WriteChannelEvent(out, beat * 1024 + 1024, 3, 0x80, 60, 0), 0);
            }
            ASSERT_EQ(WriteEndOfTrack(out, quarters * 1024), 0);
            ASSERT_EQ(EndMidiTrackChunk(out, length), 0);
            ASSERT_EQ(out.Close(), 0);
        }
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        MidiFile midi(source.c_str());
        ASSERT_EQ(midi.Read(), 1);
        std::remove(source.c_str());
    }

    // A text expression of the words, its definition the first, placed at
    // the start of the measure on the first staff.
    static void PlaceWords(int16_t measure, const char* words)
    {
        const uint16_t text = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, text, words));
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = text;
        TextExprDef definition;
        definition.textOrShapeId = block.Save(0);
        ASSERT_TRUE(definition.Save(1));
        MEASEXPRASSIGN assign;
        assign.dynumber = 1;
        assign.staffAssign = 1;
        ASSERT_GE(assign.SaveNew(measure), 0);
    }

    HHOOK watch = nullptr;
    kinetica_tests::ScratchFolder folder;
    char keptStylesFolder[kFolderPathSize] = {};
};

}  // namespace

TEST_F(KineticaInProgram, TheRunBeforeMidiExportRemovesEarlierDataInOneUndoStep)
{
    SetStyle(2);
    PutEarlierData();
    ASSERT_EQ(EarlierData(), kMeasures * (kStaves + 1));
    LoadKinetica();

    const size_t before = History().size();
    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);
    EXPECT_TRUE(OnlyTheRunsStartingTempoLeft());
    EXPECT_EQ(Depth(), 0) << "the plug-in closed every edit it opened";
    ASSERT_EQ(History().size(), before + 1);

    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(EarlierData(), kMeasures * (kStaves + 1));

    EXPECT_EQ(g_progress.closed, 1);
    EXPECT_TRUE(g_progress.visible);
    EXPECT_TRUE(g_progress.titled);
    EXPECT_TRUE(g_progress.escapeHint);
    EXPECT_GT(g_progress.percentShown, 0);
    EXPECT_EQ(g_progress.barPosition, g_progress.percentShown);
    const int32_t p = g_progress.percentShown;
    EXPECT_EQ(g_progress.alpha, BYTE((p * (100 - p) / 50 + 40) * 255 / 100));
}

// On an X server of the test's own, Escape held down on its keyboard (sent
// by xdotool through the server, as a person's key press arrives) stops the
// run at its first step although the run pumps no messages: the progress
// window shows on the server until the run ends, and the score keeps its
// earlier data.
TEST_F(KineticaInProgram, EscapeHeldOnTheScreenStopsTheRunWhoseProgressWindowShows)
{
    if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("800x600x24", 30000)) << "Xvfb did not start";
    ScopedEnvironment display("DISPLAY", server.Display());
    ScopedEnvironment shown("STV_HEADLESS", "0");
    StvStartScreen();
    ASSERT_TRUE(StvScreenIsReal());
    g_xdotoolEnv = {"DISPLAY=" + server.Display()};
    g_xdotoolFolder = folder.Path();
    g_progressOnServer = false;

    SetStyle(2);
    PutEarlierData();
    LoadKinetica();
    stvtest::RunXdotool({"keydown", "Escape"}, g_xdotoolEnv, g_xdotoolFolder);
    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr);
    EndUndoEdit(1, 0);
    stvtest::RunXdotool({"keyup", "Escape"}, g_xdotoolEnv, g_xdotoolFolder);
    g_xdotoolEnv.clear();
    StvStopScreen();

    EXPECT_EQ(g_progress.closed, 1);
    EXPECT_TRUE(g_progress.titled);
    EXPECT_TRUE(g_progressOnServer) << "the progress window was not on the X server during the run";
    EXPECT_EQ(EarlierData(), kMeasures * (kStaves + 1)) << "the stopped run removed the earlier data";
    EXPECT_EQ(Depth(), 0);
}

TEST_F(KineticaInProgram, PlaybackInterpretsAndTakesItBackWhenItEnds)
{
    SetStyle(2);
    PutEarlierData();
    LoadKinetica();
    ASSERT_TRUE(ApplyPlaybackInterpretation());
    EXPECT_TRUE(OnlyTheRunsStartingTempoLeft());
    RemovePlaybackInterpretation(false, false);
    EXPECT_EQ(EarlierData(), kMeasures * (kStaves + 1));
    EXPECT_EQ(Depth(), 0);
}

TEST_F(KineticaInProgram, AStyleWithoutInterpretationLeavesTheScoreAlone)
{
    SetStyle(kInterpretationStyleOff);
    PutEarlierData();
    LoadKinetica();
    EXPECT_FALSE(ApplyPlaybackInterpretation());
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EXPECT_EQ(EarlierData(), kMeasures * (kStaves + 1));
    EXPECT_EQ(g_progress.closed, 0) << "no run, no progress window";
}

// Entry flags of the stored layer 1 of a staff measure; empty when none.
std::vector<uint32_t> StoredEntryFlags(int16_t staff, int16_t measure)
{
    TGRAF frame;
    std::vector<uint32_t> flags;
    if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(measure), 0))
        return flags;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        flags.push_back(frame.GetEntry(i)->flags);
    return flags;
}

// One note of the stored layer 1 with the performance record it has.
struct NotePerformance {
    int32_t entryIndex = 0;
    bool found = false;
    PerformanceData data;
};
std::vector<NotePerformance> StoredNotePerformance(int16_t staff, int16_t measure)
{
    TGRAF frame;
    std::vector<NotePerformance> notes;
    if (!frame.LoadLayerEntries(uint16_t(staff), uint16_t(measure), 0))
        return notes;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        if ((entry->flags & kEntryIsNote) == 0)
            continue;
        for (int16_t n = 0; n < entry->noteCount; ++n) {
            NotePerformance note;
            note.entryIndex = i;
            note.found = FindNotePerformanceData(&note.data, entry->entryNumber, GetNoteId(entry->notes[n])) >= 0;
            notes.push_back(note);
        }
    }
    return notes;
}

// A measure of `beats` beats of `unit` VDU.
void SetMeter(int32_t measure, int16_t beats, int16_t unit)
{
    MeasSpecData record;
    ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->LoadMeasure(measure, &record));
    record.beats = beats;
    record.divBeat = unit;
    ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->SaveMeasure(measure, record, false));
}

// The whole road of a run inside the program on a score of two staves, a
// 6/8 and a 3/4 measure, that an interrupted run left with a generated
// entry: every note read gets its performance record (the first downbeat
// starting 10 late, so that the controllers before it sound first) and
// every staff its starting volume, the
// generated entry is gone, the preference file is made in the data folder,
// one undo brings the earlier state back, and the saved file opens again
// with the records.
TEST_F(KineticaInProgram, ARunOnAnInterruptedScoreWritesEveryNoteAndTheSavedFileKeepsTheRecords)
{
    constexpr uint32_t kGenerated = 0x08000000 | 0x10000000;
    constexpr uint32_t kSeen = 0x20000;

    ASSERT_TRUE(GetDocumentList().GetMeasSpecListMgr()->DeleteMeasure(kMeasures, false));
    SetMeter(1, 6, 512);
    SetMeter(2, 3, 1024);
    SetStyle(2);
    StoreScoreLayer(1, 1, {{1536, {{0}, {2}}}, {512, {{4}}}, {1536, {{4}}}});
    StoreScoreLayer(2, 1, {{3072, {{1}}}});
    StoreScoreLayer(1, 2, {{1024, {{0}}}, {2048, {}}});
    StoreScoreLayer(2, 2, {{2048, {{-3}}}, {1024, {{-2}}}});
    {
        // An earlier run generated the second entry and was stopped.
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(1, 1, 0));
        ASSERT_EQ(frame.GetEntryCount(), 3);
        frame.GetEntry(1)->flags |= kGenerated;
        SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
    }
    ASSERT_EQ(StoredEntryFlags(1, 1).size(), 3u);
    LoadKinetica();

    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);
    EXPECT_EQ(Depth(), 0);

    const std::vector<uint32_t> first = StoredEntryFlags(1, 1);
    ASSERT_EQ(first.size(), 2u) << "the generated entry is gone";
    EXPECT_NE(first[0] & kSeen, 0u) << "a note entry the run read";
    EXPECT_EQ(first[1] & kGenerated, 0u);
    const std::vector<uint32_t> second = StoredEntryFlags(2, 2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[0] & kSeen, 0u);

    // Every note has its record; the downbeat of the first measure starts 10 late.
    auto expectEveryNoteWritten = [](const char* when) {
        const int16_t notesPerCell[2][2] = {{3, 1}, {1, 2}};
        for (int16_t staff = 1; staff <= kStaves; ++staff) {
            for (int16_t m = 1; m <= 2; ++m) {
                const std::vector<NotePerformance> notes = StoredNotePerformance(staff, m);
                ASSERT_EQ(int32_t(notes.size()), notesPerCell[staff - 1][m - 1]) << when;
                for (const NotePerformance& note : notes) {
                    EXPECT_TRUE(note.found) << when << " staff " << staff << " measure " << m;
                    if (m == 1 && note.entryIndex == 0) {
                        EXPECT_EQ(note.data.startOffset, 10) << when << " staff " << staff;
                    }
                }
            }
        }
    };
    expectEveryNoteWritten("after the run");
    // Each staff starts at its base level (75 % of 127), the staves of a
    // small ensemble half the soloist's raise of 15 above it; the style
    // lets its long notes swell above that level.
    for (int16_t staff = 1; staff <= kStaves; ++staff) {
        const std::vector<int16_t> volumes = VolumesOf(staff, 1);
        ASSERT_FALSE(volumes.empty()) << staff;
        EXPECT_EQ(volumes.front(), 95 + 7) << staff;
        EXPECT_GT(*std::max_element(volumes.begin(), volumes.end()), 95 + 7) << staff;
    }
    const std::vector<int16_t> written = VolumesOf(1, 1);

    const std::string file = folder / "Kinetica/KN.dat";
    ASSERT_TRUE(std::filesystem::exists(file));
    // One set and the 107 rows of the built-in technique library.
    EXPECT_EQ(std::filesystem::file_size(file), 14u + 138u + 107u * 350u);
    // As a person reads it in a dump: the mark, one set, its row count and
    // name, the library's first folder.
    const std::string dump = CommandOutput("od -A d -t x1z -v -w152 '" + file + "'");
    EXPECT_EQ(dump.compare(0, 20, "0000000 11 ee 00 ff "), 0) << dump;
    EXPECT_NE(dump.find(" 01 00 00 00 10 00 11 ee 00 ff "), std::string::npos) << dump;
    EXPECT_NE(dump.find(" 6b 00 44 65 "), std::string::npos) << dump;
    EXPECT_NE(dump.find("k.Default Prefs.."), std::string::npos) << dump;
    EXPECT_NE(dump.find("General controls"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n0037602\n"), std::string::npos) << dump;

    const std::string saved = folder / "interpreted.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "interpreted"), 0);
    // One undo brings the earlier state back.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(StoredEntryFlags(1, 1).size(), 3u);

    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    ASSERT_TRUE(StoredNotePerformance(1, 1).empty());
    VELMARFILE reopened;
    reopened.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, reopened, &kind, false, false, false), 0);
    EXPECT_EQ(StoredEntryFlags(1, 1).size(), 2u);
    expectEveryNoteWritten("after reopening");
    EXPECT_EQ(VolumesOf(1, 1), written);
}

TEST_F(KineticaInProgram, SettlingTheStyleOfAScoreWithoutOneLeavesTheStandardRecord)
{
    ASSERT_TRUE(StoredSettings().empty());
    LoadKinetica();
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    const std::vector<uint8_t> record = StoredSettings();
    ASSERT_EQ(record.size(), 36u);
    EXPECT_EQ(WordOf(record, kInterpretationStyleOffset), 18);
    uint32_t options = 0;
    std::memcpy(&options, record.data(), sizeof options);
    EXPECT_EQ(options, 0x2F9880FCu);
    EXPECT_EQ(WordOf(record, 4), 25) << "rhythmic feel";
    EXPECT_EQ(WordOf(record, 16), 5) << "mood";
    EXPECT_EQ(Depth(), 0);
}

TEST_F(KineticaInProgram, ASambaRunSwingsTheScoreAndTheSavedFileKeepsBothRecords)
{
    SetStyle(13);
    ASSERT_EQ(GetSwingOption(), 0);
    LoadKinetica();
    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);
    EXPECT_EQ(GetSwingOption(), 768);

    const std::string saved = folder / "samba.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "samba"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    ASSERT_TRUE(StoredSettings().empty());
    ASSERT_EQ(GetSwingOption(), 0);
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    const std::vector<uint8_t> record = StoredSettings();
    ASSERT_EQ(record.size(), 36u);
    EXPECT_EQ(WordOf(record, kInterpretationStyleOffset), 13);
    EXPECT_EQ(GetSwingOption(), 768);
}

// Invocation type 2 runs the library's own custom-style dialog from its own
// resources: "Jazz" and OK on a score without swing store the Jazz style and
// the standard swing in one undo step, which one undo takes back.
int g_customStyleRuns = 0;
void PickJazzAndConfirm(HWND dialog, int templateId, void*)
{
    if (templateId != 101)
        return;
    ++g_customStyleRuns;
    HWND styles = GetDlgItem(dialog, 1057);
    SendMessageA(styles, CB_SETCURSEL, 9, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1057, CBN_SELCHANGE), LPARAM(styles));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
}

TEST_F(KineticaInProgram, TheCustomStyleDialogStoresJazzAndItsSwingInOneUndoStep)
{
    SetStyle(18);
    ASSERT_EQ(GetSwingOption(), 0);
    LoadKinetica();
    g_customStyleRuns = 0;
    StvSetModalDialogDriver(PickJazzAndConfirm, nullptr);
    // The steps a person can undo (the program keeps hidden ones besides).
    auto VisibleSteps = [] {
        size_t count = 0;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
            ++count;
        return count;
    };
    const size_t before = VisibleSteps();
    const bool invoked = InvokeInternalPlugin(kKineticaPluginKey, 2, nullptr);
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_TRUE(invoked);
    EXPECT_EQ(g_customStyleRuns, 1) << "the dialog came from the library's resources";
    const std::vector<uint8_t> record = StoredSettings();
    ASSERT_EQ(record.size(), 36u);
    EXPECT_EQ(WordOf(record, kInterpretationStyleOffset), 5);
    EXPECT_EQ(GetSwingOption(), 1024);
    EXPECT_EQ(Depth(), 0);
    ASSERT_EQ(VisibleSteps(), before + 1);
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(GetSwingOption(), 0);
    EXPECT_EQ(WordOf(StoredSettings(), kInterpretationStyleOffset), 18);
}

// A "poco rit." in measure 2 of a score with notes in every measure: the
// run writes falling tempo records from there on, and the file the MIDI
// export writes (read by mido) slows down the same way.
TEST_F(KineticaInProgram, APocoRitardandoSlowsTheTempoOfTheExportedFile)
{
    uint8_t style[kInterpretationSettingsBytes] = {};
    const uint32_t options = 0x10 | 0x40;  // hairpins and dynamics, tempo changes
    const int16_t number = 2;
    std::memcpy(style, &options, sizeof options);
    std::memcpy(style + kInterpretationStyleOffset, &number, sizeof number);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    for (int16_t m = 1; m <= kMeasures; ++m)
        StoreScoreLayer(1, m, {ScoreEntry{4096, {ScoreNote{0, 0}}}});
    PlaceWords(2, "poco rit.");
    LoadKinetica();

    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);
    // Measure 1 keeps the starting tempo; from measure 2 on the tempo falls.
    ASSERT_EQ(TempoDef::Count(1), 1);
    std::vector<int32_t> ratios;
    for (int16_t m = 2; m <= kMeasures; ++m) {
        for (int16_t i = 0; i < TempoDef::Count(m); ++i)
            ratios.push_back(TempoDef(m, i).ratio);
    }
    ASSERT_GE(ratios.size(), 8u);
    const int32_t start = TempoDef(1, 0).ratio;
    EXPECT_EQ(ratios.front(), start);
    for (size_t i = 1; i + 1 < ratios.size(); ++i) {
        EXPECT_LE(ratios[i], ratios[i - 1]) << "point " << i;
    }
    EXPECT_LT(ratios[ratios.size() - 2], start * 3 / 4);

    if (MidoAvailable()) {
        const std::string file = "kinetica-poco-rit.mid";
        std::remove(file.c_str());
        ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportWithSetup, nullptr, 0, 0), 0);
        const MidoReading read = ReadWithMido(file, 1 << 30);
        std::remove(file.c_str());
        ASSERT_GE(read.tempi.size(), 8u) << read.text;
        int32_t slower = 0;
        for (size_t i = 1; i < read.tempi.size(); ++i)
            slower += read.tempi[i].second > read.tempi[i - 1].second;
        EXPECT_GE(slower, 6) << read.text;
        int32_t slowest = 0;
        for (const auto& tempo : read.tempi)
            slowest = std::max(slowest, tempo.second);
        EXPECT_GT(slowest, read.tempi.front().second * 5 / 4) << read.text;
    } else {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
    }
}

// Four even quarters in common time in the Classical style (25 % rhythmic
// accents): the file the MIDI export writes (read by mido) plays them with
// the metre's accents of 12, 4, 8 and 4 at that scale, +5, +1, +3 and +1.
TEST_F(KineticaInProgram, RhythmicAccentsShowInTheVelocitiesOfTheExportedFile)
{
    ImportEvenQuarters(folder / "source.mid", 4);
    SetStyle(2);
    LoadKinetica();
    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);

    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    const std::string file = folder / "accents.mid";
    ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const MidoReading read = ReadWithMido(file, 1 << 30);
    std::remove(file.c_str());
    std::vector<int> velocities;
    for (const auto& [track, list] : read.velocities) {
        if (list.size() == 4)
            velocities = list;
    }
    ASSERT_EQ(velocities.size(), 4u) << read.text;
    EXPECT_EQ(velocities[0] - velocities[1], 5 - 1) << read.text;
    EXPECT_EQ(velocities[2] - velocities[1], 3 - 1) << read.text;
    EXPECT_EQ(velocities[3], velocities[1]) << read.text;
}

// A grace note before a quarter note, played on the beat: the run writes
// the grace note and the rest of the main note as hidden entries right
// behind the main entry, which launches them, and mutes both written
// notes; in the file the MIDI export writes (read by mido) the grace note
// sounds on the beat and the main note once, right after it. A second run
// leaves the number of hidden entries unchanged, and the saved score opens
// again with them.
TEST_F(KineticaInProgram, AGraceNoteOnTheBeatIsWrittenOutBehindItsMainEntryOnceForEveryRun)
{
    constexpr uint32_t kWritten = 0xD8028000;
    constexpr uint32_t kGrace = 0x00800000;
    uint8_t style[kInterpretationSettingsBytes] = {};
    const uint32_t options = 0x8000;  // trills, ornaments, tremolos; mood 0
    const int16_t number = 2;
    std::memcpy(style, &options, sizeof options);
    std::memcpy(style + kInterpretationStyleOffset, &number, sizeof number);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    // Staff 1 plays an instrument on channel 0, so that the export hears it.
    InstPlayRecordExt instrument;
    instrument.SetName("Keys");
    instrument.record.channel = 0;
    ASSERT_TRUE(instrument.Save(1));
    ASSERT_TRUE(SC_StaffPlaySpec(0).Save(1));
    IULIST list(kFirstReservedIUList);
    INSTUSED slot;
    slot.inst = 1;
    slot.slotKind = kInstSlotStaff;
    ASSERT_TRUE(list.AppendSlot(slot));
    LayerPrefs plays{};
    plays.flag = 0x1000;
    ASSERT_TRUE(plays.Save(0));
    StoreScoreLayer(1, 1, {{256, {{1}}}, {1024, {{0}}}, {1024, {{2}}}, {2048, {}}});
    {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayerEntries(1, 1, 0));
        frame.GetEntry(0)->flags |= kGrace;
        SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
    }
    LoadKinetica();
    auto run = [] {
        StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
        EndUndoEdit(1, 0);
    };
    auto hiddenEntries = [] {
        int32_t count = 0;
        for (uint32_t flags : StoredEntryFlags(1, 1))
            count += (flags & kWritten) == kWritten;
        return count;
    };
    run();
    ASSERT_EQ(StoredEntryFlags(1, 1).size(), 6u);
    EXPECT_EQ(hiddenEntries(), 2);

    const std::vector<uint32_t> flags = StoredEntryFlags(1, 1);
    EXPECT_EQ(flags[1] & 0x22000000u, 0x22000000u) << "the main entry launches the written ones";
    EXPECT_EQ(flags[2] & kWritten, kWritten);
    EXPECT_EQ(flags[3] & kWritten, kWritten);
    EXPECT_NE(flags[4] & kWritten, kWritten) << "the next note is the score's own";

    if (MidoAvailable()) {
        const std::string file = "kinetica-grace-on-the-beat.mid";
        std::remove(file.c_str());
        ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        const MidoReading read = ReadWithMido(file, 1 << 30);
        std::remove(file.c_str());
        ASSERT_EQ(read.pitches.size(), 3u) << read.text;
        const std::vector<MidoReading::Pitch>& notes = read.pitches;
        // Grace, main, next: D, C, E, each once.
        EXPECT_EQ(notes[0].key, notes[1].key + 2) << read.text;
        EXPECT_EQ(notes[2].key, notes[1].key + 4) << read.text;
        EXPECT_LT(notes[0].tick, notes[1].tick) << "the grace note comes first, on the beat";
        EXPECT_LT(notes[1].tick - notes[0].tick, (notes[2].tick - notes[0].tick) / 2) << "the grace note is short";
    } else {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
    }

    run();
    EXPECT_EQ(StoredEntryFlags(1, 1).size(), 6u) << "the second run writes the same entries again";
    EXPECT_EQ(hiddenEntries(), 2);

    const std::string saved = folder / "grace.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "grace"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE reopened;
    reopened.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, reopened, &kind, false, false, false), 0);
    EXPECT_EQ(hiddenEntries(), 2);
}

// The user's own tempo change in measure 2 of a score with notes in every
// measure, two quarters a second: the run takes it into its tempo and plays
// it from there, and the file the MIDI export writes (read by mido) changes
// from the document's starting tempo to half a second a beat there.
TEST_F(KineticaInProgram, AUserTempoChangeShowsInTheExportedFile)
{
    SetStyle(2);
    for (int16_t m = 1; m <= kMeasures; ++m)
        StoreScoreLayer(1, m, {ScoreEntry{4096, {ScoreNote{0, 0}}}});
    constexpr int32_t kTwoQuartersASecond = 2048 * 65536 / 1000;
    ASSERT_GE(InsertTempoRecord(TempoDef(0, kTwoQuartersASecond, 1000, 0), 2), 0);
    LoadKinetica();

    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);

    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    const std::string file = folder / "user-tempo.mid";
    ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportWithSetup, nullptr, 0, 0), 0);
    const MidoReading read = ReadWithMido(file, 1 << 30);
    std::remove(file.c_str());
    ASSERT_GE(read.tempi.size(), 2u) << read.text;
    const int firstTick = read.tempi.front().first;
    bool halfASecond = false;
    for (const auto& [tick, microseconds] : read.tempi) {
        if (tick > firstTick && microseconds >= 495000 && microseconds <= 505000)
            halfASecond = true;
    }
    EXPECT_TRUE(halfASecond) << read.text;
    EXPECT_GT(read.tempi.front().second, 505000) << read.text;
}

// A piano glyph of the music font "Cambrel" put on a note as an
// articulation: each run places one key-velocity command "KN: Vel=49" at
// the note, on its staff, and the next run takes it away before placing it
// again, so that two runs leave one.
TEST_F(KineticaInProgram, APianoGlyphArticulationPlacesOneVelocityCommandAtItsNote)
{
    constexpr uint16_t kCambrelFont = 21;
    uint8_t style[kInterpretationSettingsBytes] = {};
    const int16_t number = 2;
    std::memcpy(style + kInterpretationStyleOffset, &number, sizeof number);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    AddMusicFontToFontTable(kCambrelFont);
    const ScoreEntry quarter{1024, {ScoreNote{0, 0}}};
    for (int16_t m = 1; m <= kMeasures; ++m)
        StoreScoreLayer(1, m, {quarter, quarter, quarter, quarter});
    ArticDef piano;
    piano.efxSymbolMain = 112;
    piano.sizeFontMain = uint16_t(kCambrelFont | 24 << 8);
    ASSERT_TRUE(piano.Save(1));
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(1, 2, 0));
    TENTRY* second = frame.GetEntry(1);
    ASSERT_NE(second, nullptr);
    second->flags |= 0x00200000;
    const int32_t entry = second->entryNumber;
    SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
    ArticAssign assign;
    assign.imrkdef = 1;
    ASSERT_GE(assign.Create(entry), 0);
    LoadKinetica();

    for (int run = 0; run < 2; ++run) {
        StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
        EndUndoEdit(1, 0);
    }
    int32_t placed = 0;
    for (int16_t m = 1; m <= kMeasures; ++m) {
        for (int16_t i = 0;; ++i) {
            MEASEXPRASSIGN found;
            if (!found.Load(m, i))
                break;
            TextExpression definition;
            if (!definition.Load(uint16_t(found.dynumber)) || std::string(definition.description) != "KN: Vel=49")
                continue;
            ++placed;
            EXPECT_EQ(m, 2);
            EXPECT_EQ(found.staffAssign, 1);
            EXPECT_EQ(found.horzVduOffLo, 1024);
        }
    }
    EXPECT_EQ(placed, 1);
}

// A "cresc." over three measures of even quarters on a score the program
// saved and opened again: with "Key Velocity Only" in the preference file
// the file the MIDI export writes (read by mido) plays the crescendo as
// rising velocities, while the volume holds the staff's level.
TEST_F(KineticaInProgram, ACrescendoBecomesRisingVelocitiesInTheExportedFile)
{
    ImportEvenQuarters(folder / "source.mid", 12, "Piano");
    // A style of its own: hairpins and dynamics only.
    uint8_t style[kInterpretationSettingsBytes] = {};
    const uint32_t options = 0x10;
    const int16_t custom = 9;
    std::memcpy(style, &options, sizeof options);
    std::memcpy(style + kInterpretationStyleOffset, &custom, sizeof custom);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    PlaceWords(1, "cresc.");
    const std::string saved = folder / "crescendo.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "crescendo"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE reopened;
    reopened.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, reopened, &kind, false, false, false), 0);
    StvClearMessageBoxLog();
    LoadKinetica();
    if (!MidoAvailable()) {
            ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    auto interpretAndExport = [&](const char* name) {
        StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
        EndUndoEdit(1, 0);
        const std::string file = folder / name;
        EXPECT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        return ReadWithMido(file, 1 << 30);
    };
    auto twelveNotes = [](const MidoReading& read) {
        for (const auto& [track, list] : read.velocities) {
            if (list.size() == 12)
                return list;
        }
        return std::vector<int>{};
    };

    // The first run writes the preference file with the standard set.
    ASSERT_EQ(twelveNotes(interpretAndExport("standard.mid")).size(), 12u);

    // "Key Velocity Only" (hairpin type 2) in the run's preference set.
    const std::string prefs = folder / "Kinetica/KN.dat";
    {
        std::fstream file(prefs, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(file.good());
        const char keyVelocityOnly[2] = {2, 0};
        file.seekp(kPrefListHeader + kHairpinTypeInSet);
        file.write(keyVelocityOnly, 2);
    }
    const MidoReading byVelocity = interpretAndExport("velocity.mid");
    const std::vector<int> rising = twelveNotes(byVelocity);
    ASSERT_EQ(rising.size(), 12u) << byVelocity.text;
    for (size_t i = 1; i < rising.size(); ++i) {
        EXPECT_GE(rising[i], rising[i - 1]) << i << byVelocity.text;
    }
    EXPECT_GE(rising.back() - rising.front(), 10) << byVelocity.text;
    // The volume only holds the staff's level.
    std::vector<int> volumes;
    for (const MidoReading::Control& control : byVelocity.controls) {
        if (control.control == 7)
            volumes.push_back(control.value);
    }
    ASSERT_FALSE(volumes.empty()) << byVelocity.text;
    EXPECT_EQ(std::count(volumes.begin(), volumes.end(), volumes.front()), std::ptrdiff_t(volumes.size()))
        << byVelocity.text;
}

// Invocation type 4 runs the preferences from the library's own resources:
// a base instrument volume of 50 % set on the dynamics page, a trill speed
// of 10.00 typed on the ornaments page, "Attach to Active File:" ticked and
// "Save and Close" put both into the preference file and the set into the
// document as one undoable step, and the next run starts the staff at half
// volume in the file the MIDI export writes (read by mido).
int g_preferencesRuns = 0;
void HalveTheVolumeAndSave(HWND dialog, int templateId, void*)
{
    if (templateId != 109)
        return;
    ++g_preferencesRuns;
    HWND pages = GetDlgItem(dialog, 1141);
    SendMessageA(pages, LB_SETCURSEL, 1, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1141, LBN_SELCHANGE), LPARAM(pages));
    SendMessageA(GetDlgItem(dialog, 1094), TBM_SETPOS, TRUE, 50);
    SendMessageA(pages, LB_SETCURSEL, 4, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1141, LBN_SELCHANGE), LPARAM(pages));
    SetDlgItemTextA(dialog, 1213, "10.00");
    CheckDlgButton(dialog, 1305, BST_CHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1305, BN_CLICKED), LPARAM(GetDlgItem(dialog, 1305)));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
}

TEST_F(KineticaInProgram, APreferenceSavedInThePreferencesDialogTakesEffectInTheNextRun)
{
    ImportEvenQuarters(folder / "source.mid", 12, "Piano");
    uint8_t style[kInterpretationSettingsBytes] = {};
    const uint32_t options = 0x10;
    const int16_t custom = 9;
    std::memcpy(style, &options, sizeof options);
    std::memcpy(style + kInterpretationStyleOffset, &custom, sizeof custom);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    StvClearMessageBoxLog();
    LoadKinetica();
    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    auto volumesOf = [&](const char* name) {
        StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
        EndUndoEdit(1, 0);
        const std::string file = folder / name;
        EXPECT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        const MidoReading read = ReadWithMido(file, 1 << 30);
        std::vector<int> volumes;
        for (const MidoReading::Control& control : read.controls) {
            if (control.control == 7)
                volumes.push_back(control.value);
        }
        return volumes;
    };
    // The standard set: 75 % of full volume.
    const std::vector<int> standard = volumesOf("standard-prefs.mid");
    ASSERT_FALSE(standard.empty());
    EXPECT_EQ(standard.front(), 95);

    auto visibleSteps = [] {
        size_t count = 0;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 0); n != 0; n = GetNextUndoTransactionNumber(n, 0))
            ++count;
        return count;
    };
    // The records of the set the document carries, in order, as a plug-in
    // reads them through the program's record functions.
    auto attachedRecords = [] {
        std::vector<uint8_t> bytes;
        for (int16_t inci = 0; inci < 4096; ++inci) {
            int16_t key[4] = {2, inci, 0, 0};
            uint8_t record[12] = {};
            uint32_t size = sizeof record;
            // The plug-in's tag 'O', 3, 'k', 'n' in its own interface version.
            if (SX_LoadEData(0x4F036B6Eu, key, record, &size, 0x0D000000) == 0)
                break;
            bytes.insert(bytes.end(), record, record + 12);
        }
        return bytes;
    };
    ASSERT_TRUE(attachedRecords().empty());
    const size_t stepsBefore = visibleSteps();
    g_preferencesRuns = 0;
    StvSetModalDialogDriver(HalveTheVolumeAndSave, nullptr);
    const bool invoked = InvokeInternalPlugin(kKineticaPluginKey, 4, nullptr);
    StvSetModalDialogDriver(nullptr, nullptr);
    EXPECT_TRUE(invoked);
    ASSERT_EQ(g_preferencesRuns, 1) << "the dialog came from the library's resources";
    // The file's current set holds both values.
    const std::string prefs = folder / "Kinetica/KN.dat";
    std::ifstream file(prefs, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), size_t(kPrefListHeader + 72));
    auto word = [&](std::streamoff at) {
        return int(uint8_t(bytes[size_t(at)]) | (uint8_t(bytes[size_t(at) + 1]) << 8));
    };
    EXPECT_EQ(word(kPrefListHeader + 46), 50) << "base instrument volume";
    EXPECT_EQ(word(kPrefListHeader + 48), 1000) << "trills at 10 notes a second";
    // The document carries the set: its packed form in 12-byte records.
    const std::vector<uint8_t> attached = attachedRecords();
    ASSERT_GE(attached.size(), 138u);
    EXPECT_EQ(attached.size() % 12, 0u);
    EXPECT_EQ(std::vector<uint8_t>(attached.begin(), attached.begin() + 4), (std::vector<uint8_t>{0x11, 0xEE, 0x00, 0xFF}));
    EXPECT_EQ(attached[46] | (attached[47] << 8), 50);
    EXPECT_EQ(attached[48] | (attached[49] << 8), 1000);
    ASSERT_EQ(visibleSteps(), stepsBefore + 1) << "attaching is one step";
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_TRUE(attachedRecords().empty()) << "one undo takes the set out of the document";

    const std::vector<int> halved = volumesOf("halved-prefs.mid");
    ASSERT_FALSE(halved.empty());
    EXPECT_GE(halved.front(), 62);
    EXPECT_LE(halved.front(), 64);
}

// A piano staff with "Ped." at the start of its first measure, in a score
// the program saved and opened again: the run finds a keyboard staff that
// pedals, and the file the MIDI export writes (read by mido) presses the
// sustain pedal (controller 64 at 127) on the piano's channel.
TEST_F(KineticaInProgram, APedalSignOnAPianoStaffPressesTheSustainPedalInTheExportedFile)
{
    ImportEvenQuarters(folder / "source.mid", 8, "Piano");
    // A style of its own: pedal markings only.
    uint8_t style[kInterpretationSettingsBytes] = {};
    const uint32_t options = 0x4;
    const int16_t custom = 9;
    std::memcpy(style, &options, sizeof options);
    std::memcpy(style + kInterpretationStyleOffset, &custom, sizeof custom);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    PlaceWords(1, "Ped.");
    const std::string saved = folder / "pedal.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "pedal"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE reopened;
    reopened.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, reopened, &kind, false, false, false), 0);
    StvClearMessageBoxLog();
    LoadKinetica();
    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);
    const std::string file = folder / "pedal.mid";
    ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const MidoReading read = ReadWithMido(file, 1 << 30);
    ASSERT_EQ(read.notesByChannel.size(), 1u) << read.text;
    const int channel = read.notesByChannel.begin()->first;
    bool pressed = false;
    for (const MidoReading::Control& control : read.controls)
        pressed = pressed || (control.control == 64 && control.value == 127 && control.channel == channel);
    EXPECT_TRUE(pressed) << read.text;
}

// Four even quarters come in as the program opens a MIDI file (so the
// staff plays on a channel), an accent goes on the third one, and the
// score is saved by the program's writer and opened again. After the run,
// the file the MIDI export writes (read by mido) plays the accented
// quarter louder than the first beat, while the other beats keep the
// metre's accents of the Classical style (+5, +1, +3, +1).
TEST_F(KineticaInProgram, AnAccentOfASavedScoreIsLouderInTheExportedFile)
{
    constexpr uint16_t kCambrelFont = 21;
    constexpr uint16_t kPlaysVelocityPercent = 0x40 | 0x08;
    const std::string source = folder / "source.mid";
    {
        VELMARFILE out(source.c_str());
        ASSERT_EQ(out.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteMidiHeaderChunk(out, 1, 2, false), 0);
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(out, &length, false), 0);
        ASSERT_EQ(WriteTempoEvent(out, 0, 2048 * 65536 / 1000, 1000), 0);
        ASSERT_EQ(WriteTimeSigEvent(out, 0, 4, 2, 1024), 0);
        ASSERT_EQ(WriteEndOfTrack(out, 0), 0);
        ASSERT_EQ(EndMidiTrackChunk(out, length), 0);
        ASSERT_EQ(BeginMidiTrackChunk(out, &length, false), 0);
        for (int32_t beat = 0; beat < 4; ++beat) {
            ASSERT_EQ(WriteChannelEvent(out, beat * 1024, 3, 0x90, 60, 64), 0);
            ASSERT_EQ(WriteChannelEvent(out, beat * 1024 + 1024, 3, 0x80, 60, 0), 0);
        }
        ASSERT_EQ(WriteEndOfTrack(out, 4096), 0);
        ASSERT_EQ(EndMidiTrackChunk(out, length), 0);
        ASSERT_EQ(out.Close(), 0);
    }
    GetMidiImportOptions() = MidiImportOptions();
    GetQuantizeSettings() = QuantizeSettings();
    MidiFile midi(source.c_str());
    ASSERT_EQ(midi.Read(), 1);
    std::remove(source.c_str());
    SetStyle(2);
    LoadKinetica();

    // An accent of the music font, played 30 % louder.
    AddMusicFontToFontTable(kCambrelFont);
    ArticDef accent;
    accent.efxSymbolMain = 62;
    accent.sizeFontMain = uint16_t(kCambrelFont | 24 << 8);
    accent.flag2 = kPlaysVelocityPercent;
    accent.startTopNote = accent.startBotNote = 0;
    accent.durTopNote = accent.durBotNote = 100;
    accent.ampTopNote = accent.ampBotNote = 130;
    ASSERT_TRUE(accent.Save(1));
    {
        TGRAF frame;
        ASSERT_TRUE(frame.LoadLayer(1, 1, 0));
        TENTRY* third = frame.GetEntry(2);
        ASSERT_NE(third, nullptr);
        third->flags |= 0x00200000;
        ArticAssign assign;
        assign.imrkdef = 1;
        ASSERT_GE(assign.Create(third->entryNumber), 0);
        SaveTGF(&frame, 1, 1, 0, nullptr, 0, false, false, 0);
    }
    const std::string saved = folder / "accent.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "accent"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE reopened;
    reopened.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, reopened, &kind, false, false, false), 0);

    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);

    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    const std::string file = folder / "accent.mid";
    ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const MidoReading read = ReadWithMido(file, 1 << 30);
    std::remove(file.c_str());
    std::vector<int> velocities;
    for (const auto& [track, list] : read.velocities) {
        if (list.size() == 4)
            velocities = list;
    }
    ASSERT_EQ(velocities.size(), 4u) << read.text;
    EXPECT_EQ(velocities[0] - velocities[1], 5 - 1) << read.text;
    EXPECT_EQ(velocities[3], velocities[1]) << read.text;
    EXPECT_GT(velocities[2], velocities[0] + 10) << "the accented third beat " << read.text;
}

// A violin staff reads "pizz." in measure 1 and "arco" in measure 2, and the
// run's preference set plays the violin's pizzicato with controller 20 at
// 127 and its standard playing with controller 20 at 0: the run writes the
// controllers into the staff's MIDI data, and the file the MIDI export
// writes (read by mido) switches to 127 before the first note and back to
// 0 before the second.
TEST_F(KineticaInProgram, PizzicatoAndArcoSwitchTheControllersOfTheExportedFile)
{
    {
        kinetica::PrefSetList list;
        kinetica::BuildDefaultPrefSetList(list, 0);
        auto controller20 = [](int16_t technique, int16_t value) {
            kinetica::InstrumentTechnique row;
            row.instrumentClass = 5;  // violin
            row.technique = technique;
            row.action1Kind = 3;
            row.action1Value1 = 20;
            row.action1Value2 = value;
            row.action2Kind = 1;
            row.action3Kind = 1;
            row.filterKind = 1;
            row.useFlags = 1;
            return row;
        };
        kinetica::AppendTechnique(*list.Current(), controller20(10, 127));
        kinetica::AppendTechnique(*list.Current(), controller20(1, 0));
        const std::vector<uint8_t> bytes = kinetica::PackPrefSetList(list);
        std::filesystem::create_directories(folder / "Kinetica");
        FILE* out = std::fopen((folder / "Kinetica/KN.dat").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        std::fclose(out);
    }
    // The score comes in as the program opens a MIDI file: one track of
    // three whole notes, one a measure; its staff is named "Violin".
    const std::string source = folder / "source.mid";
    {
        VELMARFILE out(source.c_str());
        ASSERT_EQ(out.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteMidiHeaderChunk(out, 1, 2, false), 0);
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(out, &length, false), 0);
        ASSERT_EQ(WriteTempoEvent(out, 0, 2048 * 65536 / 1000, 1000), 0);
        ASSERT_EQ(WriteTimeSigEvent(out, 0, 4, 2, 1024), 0);
        ASSERT_EQ(WriteEndOfTrack(out, 0), 0);
        ASSERT_EQ(EndMidiTrackChunk(out, length), 0);
        ASSERT_EQ(BeginMidiTrackChunk(out, &length, false), 0);
        for (int32_t m = 0; m < kMeasures; ++m) {
            ASSERT_EQ(WriteChannelEvent(out, m * 4096, 3, 0x90, 67, 64), 0);
            ASSERT_EQ(WriteChannelEvent(out, m * 4096 + 4096, 3, 0x80, 67, 0), 0);
        }
        ASSERT_EQ(WriteEndOfTrack(out, kMeasures * 4096), 0);
        ASSERT_EQ(EndMidiTrackChunk(out, length), 0);
        ASSERT_EQ(out.Close(), 0);
    }
    GetMidiImportOptions() = MidiImportOptions();
    GetQuantizeSettings() = QuantizeSettings();
    MidiFile midi(source.c_str());
    ASSERT_EQ(midi.Read(), 1);
    std::remove(source.c_str());
    StaffSpec spec(1);
    spec.record.fullNameId = CreateStaffNameText("Violin", true);
    ASSERT_TRUE(spec.SaveStaff(1));
    const char* texts[2] = {"pizz.", "arco"};
    for (int16_t i = 0; i < 2; ++i) {
        const uint16_t text = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, text, texts[i]));
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = text;
        TextExprDef definition;
        definition.textOrShapeId = block.Save(0);
        ASSERT_TRUE(definition.Save(int16_t(i + 1)));
        MEASEXPRASSIGN assign;
        assign.dynumber = int16_t(i + 1);
        assign.staffAssign = 1;
        ASSERT_GE(assign.SaveNew(int16_t(i + 1)), 0);
    }
    SetStyle(2);
    LoadKinetica();
    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);

    // The staff's MIDI data: 127 in measure 1 and 0 again before its end;
    // 0 in measure 2.
    auto controller20 = [](int16_t measure) {
        std::vector<std::pair<int32_t, int16_t>> values;
        for (int16_t i = 0; i < CountMidiExpressions(1, measure); ++i) {
            const MidiEventRecord event = MidiEventRecord::Load(1, measure, i);
            if (event.IsController(20))
                values.emplace_back(event.time, event.data2);
        }
        std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        return values;
    };
    const std::vector<std::pair<int32_t, int16_t>> first = controller20(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back().second, 0);
    EXPECT_GT(first.back().first, 2048);
    bool on = false;
    for (const auto& [time, value] : first)
        on = on || (value == 127 && time <= 0);
    EXPECT_TRUE(on);
    const std::vector<std::pair<int32_t, int16_t>> second = controller20(2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front().second, 0);
    EXPECT_LT(second.front().first, 0);

    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    const std::string file = folder / "pizzicato.mid";
    ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const MidoReading read = ReadWithMido(file, 1 << 30);
    // What the violin's track plays in file order: 'n' a note, '+'
    // controller 20 at 127, '0' controller 20 at 0.
    std::string played;
    std::istringstream lines(read.text);
    std::string word;
    while (lines >> word) {
        if (word == "note") {
            int track = 0, at = 0, velocity = 0, channel = 0;
            lines >> track >> at >> velocity >> channel;
            played += 'n';
        } else if (word == "control") {
            int channel = 0, control = 0, value = 0;
            lines >> channel >> control >> value;
            if (control == 20)
                played += value == 127 ? '+' : (value == 0 ? '0' : '?');
        }
    }
    const size_t up = played.find('+');
    ASSERT_NE(up, std::string::npos) << read.text;
    const size_t firstNote = played.find('n');
    EXPECT_LT(up, firstNote) << played;
    const size_t down = played.find('0', up);
    ASSERT_NE(down, std::string::npos) << played;
    EXPECT_GT(down, firstNote) << played;
    EXPECT_LT(down, played.find('n', firstNote + 1)) << played;
    EXPECT_EQ(std::count(played.begin(), played.end(), 'n'), kMeasures) << played;
    EXPECT_EQ(played.find('+', up + 1), std::string::npos) << played;
}

// A four-note chord under an arpeggio articulation whose definition rolls
// it upwards: the run rolls the chord itself (the definition rewritten so
// that the program does not roll it again), and in the file the MIDI
// export writes (read by mido) the chord's notes start one after another
// from the lowest, the first of them before the beat, all within a short
// spread.
TEST_F(KineticaInProgram, ARolledChordSoundsNoteByNoteFromTheLowestInTheExportedFile)
{
    uint8_t style[kInterpretationSettingsBytes] = {};
    const int16_t number = 2;
    std::memcpy(style + kInterpretationStyleOffset, &number, sizeof number);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    InstPlayRecordExt instrument;
    instrument.SetName("Keys");
    instrument.record.channel = 0;
    ASSERT_TRUE(instrument.Save(1));
    ASSERT_TRUE(SC_StaffPlaySpec(0).Save(1));
    IULIST list(kFirstReservedIUList);
    INSTUSED slot;
    slot.inst = 1;
    slot.slotKind = kInstSlotStaff;
    ASSERT_TRUE(list.AppendSlot(slot));
    LayerPrefs plays{};
    plays.flag = 0x1000;
    ASSERT_TRUE(plays.Save(0));
    const ScoreEntry quarter{1024, {ScoreNote{0, 0}}};
    const ScoreEntry chord{1024, {ScoreNote{-7, 0}, ScoreNote{-5, 0}, ScoreNote{-3, 0}, ScoreNote{0, 0}}};
    StoreScoreLayer(1, 1, {quarter, quarter, quarter, quarter});
    StoreScoreLayer(1, 2, {quarter, chord, quarter, quarter});
    StoreScoreLayer(1, 3, {quarter, quarter, quarter, quarter});
    ArticDef arpeggio;
    arpeggio.efxSymbolMain = 103;
    arpeggio.startTopNote = 40;
    arpeggio.startBotNote = 0;
    ASSERT_TRUE(arpeggio.Save(1));
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(1, 2, 0));
    TENTRY* rolled = frame.GetEntry(1);
    ASSERT_NE(rolled, nullptr);
    rolled->flags |= 0x00200000;
    const int32_t entry = rolled->entryNumber;
    SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
    ArticAssign assign;
    assign.imrkdef = 1;
    ASSERT_GE(assign.Create(entry), 0);
    LoadKinetica();

    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);
    ArticDef rewritten;
    ASSERT_TRUE(rewritten.Load(1));
    EXPECT_EQ(rewritten.startTopNote, 0) << "the program no longer rolls the chord itself";

    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    const std::string file = "kinetica-rolled-chord.mid";
    std::remove(file.c_str());
    ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const MidoReading read = ReadWithMido(file, 1 << 30);
    std::remove(file.c_str());
    // Measure 1's four notes and measure 2's first, then the chord.
    ASSERT_EQ(read.pitches.size(), 15u) << read.text;
    const std::vector<MidoReading::Pitch>& notes = read.pitches;
    const int beat = notes[4].tick - notes[3].tick;
    const int onBeat = notes[4].tick + beat;
    for (size_t k = 5; k < 8; ++k) {
        EXPECT_LT(notes[k].key, notes[k + 1].key) << read.text;
        EXPECT_LT(notes[k].tick, notes[k + 1].tick) << "the roll spreads the chord's starts\n" << read.text;
    }
    EXPECT_LT(notes[5].tick, onBeat) << "the roll starts before the beat\n" << read.text;
    EXPECT_GT(notes[8].tick, onBeat) << read.text;
    EXPECT_LT(notes[8].tick - notes[5].tick, beat / 2) << "a short spread\n" << read.text;
}

// A violin's quarter under a three-stroke tremolo glyph of the music font
// "Cambrel", in a style that plays ornaments. The violin's tremolo
// technique (switching controller 20 to 127) plays the tremolo: the file
// the MIDI export writes (read by mido) plays the quarter once, with the
// technique switched on. When the violin's set has a triggered tremolo
// too, the quarter is written out as repeated strokes instead.
TEST_F(KineticaInProgram, AViolinTremoloIsPlayedByItsTremoloTechniqueUnlessATriggeredOneAsksForStrokes)
{
    constexpr uint16_t kCambrelFont = 21;
    constexpr uint8_t kThreeStrokes = 190;
    auto writeSet = [&](bool triggeredTremolo) {
        kinetica::PrefSetList list;
        kinetica::BuildDefaultPrefSetList(list, 0);
        auto controller20 = [](int16_t technique, int16_t value) {
            kinetica::InstrumentTechnique row;
            row.instrumentClass = 5;  // violin
            row.technique = technique;
            row.action1Kind = 3;
            row.action1Value1 = 20;
            row.action1Value2 = value;
            row.action2Kind = 1;
            row.action3Kind = 1;
            row.filterKind = 1;
            row.useFlags = 1;
            return row;
        };
        kinetica::AppendTechnique(*list.Current(), controller20(11, 127));  // tremolo
        kinetica::AppendTechnique(*list.Current(), controller20(1, 0));     // standard
        if (triggeredTremolo)
            kinetica::AppendTechnique(*list.Current(), controller20(26, 64));
        const std::vector<uint8_t> bytes = kinetica::PackPrefSetList(list);
        std::filesystem::create_directories(folder / "Kinetica");
        FILE* out = std::fopen((folder / "Kinetica/KN.dat").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        std::fclose(out);
    };
    ImportEvenQuarters(folder / "source.mid", 12);
    StaffSpec spec(1);
    spec.record.fullNameId = CreateStaffNameText("Violin", true);
    ASSERT_TRUE(spec.SaveStaff(1));
    // A style of its own: ornaments, tremolos and trills only.
    uint8_t style[kInterpretationSettingsBytes] = {};
    const uint32_t options = 0x8000;
    const int16_t custom = 9;
    std::memcpy(style, &options, sizeof options);
    std::memcpy(style + kInterpretationStyleOffset, &custom, sizeof custom);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    AddMusicFontToFontTable(kCambrelFont);
    ArticDef tremolo;
    tremolo.efxSymbolMain = kThreeStrokes;
    tremolo.sizeFontMain = uint16_t(kCambrelFont | 24 << 8);
    ASSERT_TRUE(tremolo.Save(1));
    TGRAF frame;
    ASSERT_TRUE(frame.LoadLayer(1, 2, 0));
    TENTRY* second = frame.GetEntry(1);
    ASSERT_NE(second, nullptr);
    second->flags |= 0x00200000;
    const int32_t entry = second->entryNumber;
    SaveTGF(&frame, 1, 2, 0, nullptr, 0, false, false, 0);
    ArticAssign assign;
    assign.imrkdef = 1;
    ASSERT_GE(assign.Create(entry), 0);
    LoadKinetica();
    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    auto interpretAndExport = [&](const char* name) {
        StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
        EndUndoEdit(1, 0);
        const std::string file = folder / name;
        EXPECT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        return ReadWithMido(file, 1 << 30);
    };
    auto notes = [](const MidoReading& read) {
        int32_t count = 0;
        for (const auto& [channel, n] : read.notesByChannel)
            count += n;
        return count;
    };

    writeSet(false);
    const MidoReading byTechnique = interpretAndExport("technique.mid");
    EXPECT_EQ(notes(byTechnique), 12) << "the tremolo quarter sounds once\n" << byTechnique.text;
    bool switchedOn = false;
    for (const MidoReading::Control& control : byTechnique.controls)
        switchedOn = switchedOn || (control.control == 20 && control.value == 127);
    EXPECT_TRUE(switchedOn) << byTechnique.text;

    writeSet(true);
    const MidoReading byStrokes = interpretAndExport("strokes.mid");
    EXPECT_GT(notes(byStrokes), 12 + 2) << "the quarter plays as strokes\n" << byStrokes.text;
}

// A solo violin over a piano of two staves, each playing even quarters on a
// channel of its own: the piano starts "p" and the violin plays "f" from
// measure 2 on, both key-velocity dynamics. With automatic expression and
// the preference list's leave to follow soloists, the run copies the "f"
// to the piano, and in the file the MIDI export writes (read by mido) the
// piano's upper staff plays louder from measure 2 on; without that leave
// it keeps its level.
TEST_F(KineticaInProgram, APianoFollowsItsSoloistsDynamicInTheExportedFile)
{
    const std::string source = folder / "trio.mid";
    {
        VELMARFILE out(source.c_str());
        ASSERT_EQ(out.Open(kFileOpenWrite), 0);
        ASSERT_EQ(WriteMidiHeaderChunk(out, 1, 4, false), 0);
        int32_t length = 0;
        ASSERT_EQ(BeginMidiTrackChunk(out, &length, false), 0);
        ASSERT_EQ(WriteTempoEvent(out, 0, 2048 * 65536 / 1000, 1000), 0);
        ASSERT_EQ(WriteTimeSigEvent(out, 0, 4, 2, 1024), 0);
        ASSERT_EQ(WriteEndOfTrack(out, 0), 0);
        ASSERT_EQ(EndMidiTrackChunk(out, length), 0);
        const int16_t keys[3] = {76, 67, 48};
        for (int16_t track = 0; track < 3; ++track) {
            ASSERT_EQ(BeginMidiTrackChunk(out, &length, false), 0);
            for (int32_t beat = 0; beat < 12; ++beat) {
                const auto channel = uint8_t(track);
                ASSERT_EQ(WriteChannelEvent(out, beat * 1024, 3, uint8_t(0x90 | channel), keys[track], 64), 0);
                ASSERT_EQ(WriteChannelEvent(out, beat * 1024 + 1024, 3, uint8_t(0x80 | channel), keys[track], 0), 0);
            }
            ASSERT_EQ(WriteEndOfTrack(out, 12 * 1024), 0);
            ASSERT_EQ(EndMidiTrackChunk(out, length), 0);
        }
        ASSERT_EQ(out.Close(), 0);
    }
    GetMidiImportOptions() = MidiImportOptions();
    GetQuantizeSettings() = QuantizeSettings();
    MidiFile midi(source.c_str());
    ASSERT_EQ(midi.Read(), 1);
    std::remove(source.c_str());
    const char* names[3] = {"Solo Violin", "Piano", "Piano"};
    for (int16_t staff = 1; staff <= 3; ++staff) {
        StaffSpec spec(staff);
        spec.record.fullNameId = CreateStaffNameText(names[staff - 1], true);
        ASSERT_TRUE(spec.SaveStaff(staff));
    }
    // "p" on the piano at the start, "f" on the violin in measure 2.
    auto dynamic = [](int16_t number, const char* text, int16_t level, int16_t measure, int16_t staff) {
        const uint16_t words = GetFreeTextNumber(kExprTextKind);
        ASSERT_TRUE(SaveText(kExprTextKind, words, text));
        TEXTBLOCK block(0, kExprTextKind);
        block.textID = words;
        TextExprDef definition;
        definition.textOrShapeId = block.Save(0);
        definition.flag = uint16_t((definition.flag & ~0xFFu) | 2);  // key velocity
        definition.value = level;
        ASSERT_TRUE(definition.Save(uint16_t(number)));
        MEASEXPRASSIGN assign;
        assign.dynumber = number;
        assign.staffAssign = staff;
        ASSERT_GE(assign.SaveNew(measure), 0);
    };
    dynamic(1, "p", 40, 1, 2);
    dynamic(2, "f", 100, 2, 1);
    uint8_t style[kInterpretationSettingsBytes] = {};
    const uint32_t options = 0x00800000;  // automatic expression
    const int16_t custom = 9;
    std::memcpy(style, &options, sizeof options);
    std::memcpy(style + kInterpretationStyleOffset, &custom, sizeof custom);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    LoadKinetica();
    if (!MidoAvailable()) {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
        return;
    }
    auto interpretAndExport = [&](bool followSoloists, const char* name) {
        kinetica::PrefSetList list;
        kinetica::BuildDefaultPrefSetList(list, 0);
        list.listOptions = uint16_t(followSoloists ? list.listOptions | 0x10 : list.listOptions & ~0x10);
        const std::vector<uint8_t> bytes = kinetica::PackPrefSetList(list);
        std::filesystem::create_directories(folder / "Kinetica");
        FILE* out = std::fopen((folder / "Kinetica/KN.dat").c_str(), "wb");
        EXPECT_NE(out, nullptr);
        if (out) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kSettleStyle, nullptr));
        EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
        EndUndoEdit(1, 0);
        const std::string file = folder / name;
        EXPECT_EQ(ExportMidiFile(file.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
        return ReadWithMido(file, 1 << 30);
    };
    // The velocities of the piano's upper staff (key 67), in time order.
    auto upperPiano = [](const MidoReading& read) {
        std::map<int, int> track;
        for (const MidoReading::Pitch& p : read.pitches)
            track[p.track] += p.key == 67;
        for (const auto& [index, count] : track) {
            if (count == 12 && read.velocities.count(index))
                return read.velocities.at(index);
        }
        return std::vector<int>{};
    };

    const MidoReading alone = interpretAndExport(false, "alone.mid");
    const std::vector<int> kept = upperPiano(alone);
    ASSERT_EQ(kept.size(), 12u) << alone.text;
    const MidoReading following = interpretAndExport(true, "following.mid");
    const std::vector<int> followed = upperPiano(following);
    ASSERT_EQ(followed.size(), 12u) << following.text;
    EXPECT_EQ(followed[0], kept[0]) << "measure 1 is the piano's own";
    EXPECT_GT(followed[4] - followed[0], 20) << following.text;
    EXPECT_LT(kept[4] - kept[0], 10) << alone.text;
}

// Measure numbers are 16 bits: 32767 is the last measure a score can have.
// A run over a score that long, with every interpretation option on, ends
// and gives the notes of its last measure their performance records, and
// the score's MIDI file is exported.
TEST_F(KineticaInProgram, AScoreOfThirtyTwoThousandSevenHundredAndSixtySevenMeasuresIsInterpretedToItsLastNote)
{
    constexpr int16_t kLastMeasure = 0x7FFF;
    constexpr uint32_t kSeen = 0x20000;
    AppendCommonTimeMeasures(kLastMeasure - kMeasures);
    ASSERT_EQ(GetMeasureCount(), kLastMeasure);
    uint8_t style[kInterpretationSettingsBytes] = {};
    const uint32_t options = 0xFFFFFFFF;
    const int16_t number = 2;
    std::memcpy(style, &options, sizeof options);
    std::memcpy(style + kInterpretationStyleOffset, &number, sizeof number);
    ASSERT_NE(SaveOtherArrayData(kInterpretationSettingsTag, kInterpretationSettingsCmper, 0, style,
                                 kInterpretationSettingsBytes, true),
              0);
    StoreScoreLayer(1, kLastMeasure - 1, {ScoreEntry{4096, {ScoreNote{0, 0}}}});
    StoreScoreLayer(1, kLastMeasure, {ScoreEntry{2048, {ScoreNote{2, 0}}}, ScoreEntry{2048, {ScoreNote{4, 0}}}});
    LoadKinetica();

    StartUndoEdit(kInterpretationApplyUndoId, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(InvokeInternalPlugin(kKineticaPluginKey, kInterpret, nullptr));
    EndUndoEdit(1, 0);
    EXPECT_EQ(Depth(), 0);
    const std::vector<uint32_t> flags = StoredEntryFlags(1, kLastMeasure);
    ASSERT_EQ(flags.size(), 2u);
    for (uint32_t f : flags)
        EXPECT_NE(f & kSeen, 0u) << "a note entry the run read";
    const std::vector<NotePerformance> notes = StoredNotePerformance(1, kLastMeasure);
    ASSERT_EQ(notes.size(), 2u);
    for (const NotePerformance& note : notes)
        EXPECT_TRUE(note.found) << note.entryIndex;

    const std::string file = folder / "last-measure.mid";
    ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportWithSetup, nullptr, 0, 0), 0);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    std::remove(file.c_str());
}

}  // namespace kinetica_in_program_test
