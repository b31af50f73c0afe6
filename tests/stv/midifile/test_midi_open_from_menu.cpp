// A standard MIDI file opened through the File menu: the program's own
// export of a small score, checked by mido, is chosen in the Open dialog
// and becomes a new score window whose performance, exported once more and
// read by mido, plays the same notes in the same measures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "../shell/score_window_frame.h"
#include "mfc/afxdoc.h"
#include "stv/midifile/midi_file_dialogs.h"
#include "stv/shell/command_line_info.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "support/outside_tools.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_file_writer.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/shapes/custom_line.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/velmarfile.h"
#include "win32/commdlg.h"
#include "win32/winuser.h"

namespace midi_open_from_menu_test {
namespace {

namespace fs = std::filesystem;

constexpr UINT kFileOpenCommand = 57601;

using NoteSet = std::multiset<std::tuple<int, int, int>>;  // measure, key, channel

// Prints the file's type, division and track count, then every sounding
// note as its 4/4 measure (1-based), key and channel.
constexpr const char* kMidoScript = R"(import sys, mido
f = mido.MidiFile(sys.argv[1])
print('type', f.type, 'ticks', f.ticks_per_beat, 'tracks', len(f.tracks))
for track in f.tracks:
    t = 0
    for m in track:
        t += m.time
        if m.type == 'note_on' and m.velocity > 0:
            print('note', t // (4 * f.ticks_per_beat) + 1, m.note, m.channel)
)";

struct MidoView {
    int type = -1;
    int ticks = -1;
    int tracks = -1;
    NoteSet notes;
};

MidoView ReadWithMido(const std::string& midi)
{
    MidoView view;
    // One script per process: the tests of this file may run side by side.
    const std::string script =
        (fs::current_path() / ("midi_open_from_menu_" + std::to_string(getpid()) + ".py")).string();
    std::ofstream(script) << kMidoScript;
    std::istringstream lines(CommandOutput("/usr/bin/python3 " + script + " '" + midi + "'"));
    std::remove(script.c_str());
    std::string word;
    while (lines >> word) {
        if (word == "type") {
            std::string t, k;
            lines >> view.type >> t >> view.ticks >> k >> view.tracks;
        } else if (word == "note") {
            int measure = 0, key = 0, channel = 0;
            lines >> measure >> key >> channel;
            view.notes.insert({measure, key, channel});
        }
    }
    return view;
}

// The notes by measure and key alone: the channels the import and the
// export choose may differ.
NoteSet KeysOf(const NoteSet& notes)
{
    NoteSet keys;
    for (const auto& [measure, key, channel] : notes)
        keys.insert({measure, key, 0});
    return keys;
}

bool MidoMissing()
{
    return !fs::exists("/usr/bin/python3") || CommandOutput("/usr/bin/python3 -c 'import mido' && echo ok").empty();
}

class MidiOpenFromMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(window_.Open("stv-midi-menu"));
        root_ = window_.root;
        frame_ = window_.frame;
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        // The import shows its progress dialog over the frame, as in the program.
        InstallMidiFileDialogs(true);
        // The program's road: a chosen file opens in a window of its own.
        SetOpenDocumentRoad([](const char* path) {
            SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
            return documents && documents->OpenDocumentFile(path) != nullptr;
        });
    }
    void TearDown() override
    {
        SetOpenDocumentRoad(nullptr);
        InstallMidiFileDialogs(false);
        StvClearOpenFileScript();
        window_.Close();
    }

    // A one-staff score of three 4/4 measures made from a file of the
    // program's writers: a C major scale upwards in quarters, then a chord
    // of C, E and G over a half, exported as the File menu's export writes
    // it. False when a step failed.
    bool ExportSmallScore(const std::string& midi)
    {
        const std::string written = (root_ / "written.mid").string();
        {
            VELMARFILE file(written.c_str());
            if (file.Open(kFileOpenWrite) != 0 || WriteMidiHeaderChunk(file, 1, 2, false) != 0)
                return false;
            int32_t length = 0;
            bool ok = BeginMidiTrackChunk(file, &length, false) == 0 &&
                      WriteTempoEvent(file, 0, 2048 * 65536 / 1000, 1000) == 0 &&
                      WriteTimeSigEvent(file, 0, 4, 2, 1024) == 0 && WriteEndOfTrack(file, 0) == 0 &&
                      EndMidiTrackChunk(file, length) == 0 && BeginMidiTrackChunk(file, &length, false) == 0;
            const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
            for (int i = 0; ok && i < 8; ++i)
                ok = WriteChannelEvent(file, i * 1024, 3, 0x90, uint8_t(scale[i]), 80) == 0 &&
                     WriteChannelEvent(file, i * 1024 + 1000, 3, 0x80, uint8_t(scale[i]), 0) == 0;
            for (const int key : {60, 64, 67})
                ok = ok && WriteChannelEvent(file, 8192, 3, 0x90, uint8_t(key), 80) == 0;
            for (const int key : {60, 64, 67})
                ok = ok && WriteChannelEvent(file, 10240, 3, 0x80, uint8_t(key), 0) == 0;
            ok = ok && WriteEndOfTrack(file, 12288) == 0 && EndMidiTrackChunk(file, length) == 0;
            if (file.Close() != 0 || !ok)
                return false;
        }
        const int32_t made = NewDocument();
        if (made <= 0)
            return false;
        MidiFile reader(written.c_str());
        const bool exported =
            reader.Read() == 1 && ExportMidiFile(midi.c_str(), kMidiExportFormatOne, nullptr, 0, 0) == 0;
        CloseDocument(int16_t(made));
        return exported;
    }

    // File > Open with the file chosen in the dialog; the new score becomes
    // the current document. False when no score came of it.
    bool OpenThroughFileMenu(const std::string& file)
    {
        StvClearOpenFileScript();
        StvPushOpenFileAnswer(file.c_str());
        const size_t before = GetStavioDocTemplate()->Documents().size();
        SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kFileOpenCommand, 0), 0);
        if (GetStavioDocTemplate()->Documents().size() != before + 1)
            return false;
        auto* document = dynamic_cast<CStavioDoc*>(GetStavioDocTemplate()->Documents().back());
        if (!document)
            return false;
        SetCurrentDocument(document->GetEngineDocument());
        return true;
    }

    ScoreWindowFrame window_;
    fs::path root_;
    CMainFrame* frame_ = nullptr;
};

TEST_F(MidiOpenFromMenu, AMidiFileChosenInTheOpenDialogBecomesANewScoreWithTheSameNotes)
{
    if (MidoMissing())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const std::string source = (root_ / "small.mid").string();
    ASSERT_TRUE(ExportSmallScore(source));
    const MidoView written = ReadWithMido(source);
    EXPECT_EQ(written.type, 1);
    EXPECT_EQ(written.ticks, 1024);
    ASSERT_EQ(written.notes.size(), 11u) << "eight scale notes and a three-note chord";
    EXPECT_EQ(written.notes.count({3, 60, 0}), 1u);
    EXPECT_EQ(written.notes.count({3, 64, 0}), 1u);

    // File > Open, the MIDI file chosen in the dialog.
    const size_t windowsBefore = frame_->MDIChildren().size();
    StvClearOpenFileLog();
    StvClearOpenFileScript();
    StvPushOpenFileAnswer(source.c_str());
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kFileOpenCommand, 0), 0);
    ASSERT_EQ(StvOpenFileLogCount(), 1);
    StvOpenFileRecord asked{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &asked));
    EXPECT_NE(std::string(asked.filter).find("*.mid"), std::string::npos) << asked.filter;
    ASSERT_EQ(frame_->MDIChildren().size(), windowsBefore + 1) << "the import opens a window of its own";
    EXPECT_EQ(GetMidiImportDialogs().Window(), nullptr) << "the progress dialog is gone";
    EXPECT_TRUE(IsWindowEnabled(frame_->GetSafeHwnd())) << "the frame takes input again";

    // The new score is untitled, holds the measures and plays the notes.
    auto* document = dynamic_cast<CStavioDoc*>(GetStavioDocTemplate()->Documents().back());
    ASSERT_NE(document, nullptr);
    SetCurrentDocument(document->GetEngineDocument());
    EXPECT_GE(GetMeasureCount(), 3);
    EXPECT_GE(IULIST(kScoreIUList).GetCount(), 1);
    const std::string again = (root_ / "again.mid").string();
    ASSERT_EQ(ExportMidiFile(again.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    const MidoView reread = ReadWithMido(again);
    EXPECT_EQ(reread.type, 1);
    EXPECT_EQ(KeysOf(reread.notes), KeysOf(written.notes));
}

// No default file: the score holds what every new document holds (its
// custom lines among them), as the program's services fill it, and only the
// staff the import made.
TEST_F(MidiOpenFromMenu, AMidiFileOpenedWithoutADefaultFileStartsFromANewDocumentsContent)
{
    const std::string source = (root_ / "small.mid").string();
    ASSERT_TRUE(ExportSmallScore(source));
    ASSERT_TRUE(OpenThroughFileMenu(source));
    EXPECT_TRUE(CustomLine().Load(1)) << "the new document's wavy line";
    EXPECT_EQ(IULIST(kScoreIUList).GetCount(), 1);
    EXPECT_GE(GetMeasureCount(), 3);
}

// The item of the frame's File menu with that text; 0 when it has none.
UINT FileMenuCommand(HWND frame, const std::string& text)
{
    HMENU file = GetSubMenu(GetMenu(frame), 0);
    for (int i = 0; file && i < GetMenuItemCount(file); ++i) {
        char item[128] = {};
        GetMenuStringA(file, UINT(i), item, sizeof item, MF_BYPOSITION);
        if (text == item)
            return GetMenuItemID(file, i);
    }
    return 0;
}

TEST_F(MidiOpenFromMenu, TheFileMenusMidiExportWritesTheScoreUnderTheNameChosenInTheSaveDialog)
{
    if (MidoMissing())
        GTEST_SKIP() << "python3-mido is not installed (scripts/deps installs it)";
    const std::string source = (root_ / "small.mid").string();
    ASSERT_TRUE(ExportSmallScore(source));
    const MidoView written = ReadWithMido(source);
    ASSERT_TRUE(OpenThroughFileMenu(source));

    // With a score window current the File menu offers the export.
    const UINT command = FileMenuCommand(frame_->GetSafeHwnd(), "Export &MIDI File...");
    ASSERT_NE(command, 0u);
    const std::string chosen = (root_ / "chosen.mid").string();
    // A cancelled Save dialog writes nothing.
    StvClearOpenFileLog();
    StvPushOpenFileAnswer(nullptr);
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    ASSERT_EQ(StvOpenFileLogCount(), 1);
    EXPECT_FALSE(fs::exists(chosen));

    StvClearOpenFileLog();
    StvPushOpenFileAnswer(chosen.c_str());
    SendMessageA(frame_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    ASSERT_EQ(StvOpenFileLogCount(), 1);
    StvOpenFileRecord asked{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &asked));
    EXPECT_TRUE(asked.save);
    EXPECT_NE(std::string(asked.filter).find("*.mid"), std::string::npos) << asked.filter;
    EXPECT_NE(std::string(asked.startFile).find(".mid"), std::string::npos) << asked.startFile;
    ASSERT_TRUE(fs::exists(chosen));
    const MidoView exported = ReadWithMido(chosen);
    EXPECT_EQ(exported.type, 1);
    EXPECT_EQ(exported.ticks, 1024);
    EXPECT_EQ(exported.tracks, 1 + IULIST(kScoreIUList).GetCount()) << "the conductor track and one per staff";
    EXPECT_EQ(KeysOf(exported.notes), KeysOf(written.notes));
    EXPECT_TRUE(IsWindowEnabled(frame_->GetSafeHwnd()));
}

}  // namespace
}  // namespace midi_open_from_menu_test
