// The windows of a MIDI file import and export: the import's progress
// dialog shows where it is and stops at its Cancel with the measures read so
// far, the main window is disabled meanwhile; an analysed key is confirmed
// in its dialog (Cancel stops the import); the export's dialog counts the
// tracks and its Cancel leaves no file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../velmar/midifile/midi_bytes.h"
#include "stv/dialogs/key_signature_dialog.h"
#include "stv/midifile/midi_file_dialogs.h"
#include "velmar/records/key_spec.h"
#include "velmar/db/fresh_documents.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_import_options.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace midi_file_dialogs_test {
namespace {

using midi_bytes::Bytes;

// The import and export run to their end inside one call, so the tests act on the dialogs from
// within the message handling of that call. A hidden watcher window keeps posting a message to
// itself; each time it arrives, WatcherProc notes the text of one dialog item in g_watch and posts
// Cancel once the awaited text shows. The key dialogs are modal and are answered by a driver
// function instead, which records what it met in g_keys or g_choose. A test fills these globals
// before it starts the read or export and checks them afterwards, and SetUp clears g_watch and
// g_keys.
constexpr int16_t kDocument = 1;
// Messages from WM_APP upwards are left to applications, so this one cannot be taken for a system
// message.
constexpr UINT kWatchMessage = WM_APP + 7;

std::string ItemText(HWND dialog, int item)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, item, text, int(sizeof text));
    return text;
}

// What the watcher saw of the running dialog whenever pending messages were
// handed on, and the item text at which it presses Cancel.
struct Watch {
    // Asked again at each message, since the dialog does not exist yet when the first one is
    // posted. A plain function pointer is enough because the lambdas capture nothing.
    HWND (*dialog)() = nullptr;
    int item = 0;
    // A test that must run to the end uses a text that the item does not show, such as "never".
    // Left empty, it would match an item that is still blank and cancel at once.
    std::string cancelAt;
    bool cancelled = false;
    // Successive different texts; a text that stays the same over several messages is entered
    // once.
    std::vector<std::string> seen;
    // Starts true and is only ever narrowed: a single sighting of an enabled main window makes it
    // false for the rest of the run.
    bool mainWindowDisabled = true;
};
Watch g_watch;

// Handed on with the pending messages, it looks at the dialog and posts
// itself again until it has pressed Cancel.
LRESULT CALLBACK WatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kWatchMessage)
        return DefWindowProcA(window, message, wParam, lParam);
    HWND dialog = g_watch.dialog ? g_watch.dialog() : nullptr;
    if (dialog) {
        const std::string text = ItemText(dialog, g_watch.item);
        if (g_watch.seen.empty() || g_watch.seen.back() != text)
            g_watch.seen.push_back(text);
        g_watch.mainWindowDisabled = g_watch.mainWindowDisabled && !IsWindowEnabled(MainWindowHandle);
        // The text was noted above before this check, so the text that triggers Cancel is itself
        // the last one in seen.
        if (!g_watch.cancelled && text == g_watch.cancelAt) {
            g_watch.cancelled = true;
            // Posted and not sent, so the dialog meets the click among its pending messages, as it
            // would a user's. Returning without a new watch message ends the chain.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
    }
    // This also runs while there is no dialog, which lets a test start the watcher before the
    // import or export opens one.
    if (!g_watch.cancelled)
        PostMessageA(window, kWatchMessage, 0, 0);
    return 0;
}

// Key dialogs: which opened, what they showed, and OK or Cancel.
struct KeyAnswer {
    std::vector<int> opened;
    std::vector<std::string> names;
    std::vector<std::string> measures;
    bool ok = true;
};
KeyAnswer g_keys;

void AnswerKeyDialog(HWND dialog, int templateId, void*)
{
    // Everything is read before the answer is sent, because the answer closes the dialog and its
    // items go with it.
    g_keys.opened.push_back(templateId);
    g_keys.names.push_back(ItemText(dialog, kKeyDialogNameItem));
    g_keys.measures.push_back(ItemText(dialog, kKeyDialogMeasureItem));
    SendMessageA(dialog, WM_COMMAND, WPARAM(g_keys.ok ? IDOK : IDCANCEL), 0);
}

class MidiFileDialogs : public midi_bytes::WorkingFileTest {
protected:
    void SetUp() override
    {
        WorkingFileTest::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        GetMidiImportOptions() = MidiImportOptions();
        GetQuantizeSettings() = QuantizeSettings();
        g_watch = Watch();
        g_keys = KeyAnswer();
        WNDCLASSA record{};
        record.lpfnWndProc = WatcherProc;
        record.lpszClassName = "MidiDialogWatcher";
        // The result is not checked: the class stays registered after the first test in a process,
        // later calls fail for that reason, and the windows are created by class name either way.
        RegisterClassA(&record);
        keptMain_ = MainWindowHandle;
        // A real window, so that the tests can see it disabled during the import and enabled again
        // afterwards.
        MainWindowHandle = CreateWindowExA(0, "MidiDialogWatcher", "main", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                           nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(MainWindowHandle, nullptr);
        watcher_ = CreateWindowExA(0, "MidiDialogWatcher", "watcher", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(watcher_, nullptr);
        InstallMidiFileDialogs(true);
    }
    void TearDown() override
    {
        InstallMidiFileDialogs(false);
        StvSetModalDialogDriver(nullptr, nullptr);
        // What the watcher left queued goes before the windows do.
        MSG msg{};
        // The messages are removed without being dispatched. Dispatching a watch message would
        // make WatcherProc post the next one, and this loop would not end.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        DestroyWindow(watcher_);
        DestroyWindow(MainWindowHandle);
        MainWindowHandle = keptMain_;
        // The key tests change the key mode in these program-wide options, which would otherwise
        // carry over into later tests.
        GetMidiImportOptions() = MidiImportOptions();
        CloseFreshDocuments({kDocument});
        WorkingFileTest::TearDown();
    }

    // Eight 4/4 measures of quarters in C major (C, E, F and B), one track.
    void WriteEightMeasures()
    {
        Bytes notes;
        for (int m = 0; m < 8; ++m) {
            const Bytes bar = midi_bytes::Notes({60, 64, 65, 71});
            notes.insert(notes.end(), bar.begin(), bar.end());
        }
        // The end-of-track event, with a delta time of zero after the last note.
        notes.insert(notes.end(), {0x00, 0xFF, 0x2F, 0x00});
        WriteAll(midi_bytes::Join({midi_bytes::Header(0, 1, 96), midi_bytes::Chunk("MTrk", notes)}));
    }

    HWND keptMain_ = nullptr;
    HWND watcher_ = nullptr;
};

TEST_F(MidiFileDialogs, TheImportsProgressShowsEachMeasureAndItsCancelKeepsTheMeasuresRead)
{
    WriteEightMeasures();
    g_watch.dialog = [] { return GetMidiImportDialogs().Window(); };
    g_watch.item = kImportItemMeasure;
    g_watch.cancelAt = "5";
    // Posted before the read starts; it waits in the queue until the import hands on pending
    // messages.
    PostMessageA(watcher_, kWatchMessage, 0, 0);
    MidiFile midi(path.c_str());
    // A cancelled import still returns 1, so the number of measures is what shows where it
    // stopped.
    EXPECT_EQ(midi.Read(), 1);
    EXPECT_TRUE(g_watch.cancelled);
    // Blank until the first measure starts.
    EXPECT_EQ(g_watch.seen, (std::vector<std::string>{"", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(g_watch.mainWindowDisabled) << "only the dialog takes input meanwhile";
    EXPECT_TRUE(IsWindowEnabled(MainWindowHandle)) << "enabled again afterwards";
    EXPECT_EQ(GetMidiImportDialogs().Window(), nullptr) << "the dialog is gone";
    // Cancel was pressed while the item showed 5, and the measure then being read is kept with the
    // four before it.
    EXPECT_EQ(GetMeasureCount(), 5);
}

TEST_F(MidiFileDialogs, TheImportsProgressNamesTheFileAndTheStep)
{
    WriteEightMeasures();
    struct Item {
        int item;
        std::string expected;
    };
    // The watcher follows one item at a time, so each item gets an import of its own.
    for (const Item& c : {Item{kImportItemFileName, path}, Item{kImportItemStep, "Quantising the notes"}}) {
        g_watch = Watch();
        g_watch.dialog = [] { return GetMidiImportDialogs().Window(); };
        g_watch.item = c.item;
        g_watch.cancelAt = "never";
        PostMessageA(watcher_, kWatchMessage, 0, 0);
        MidiFile midi(path.c_str());
        EXPECT_EQ(midi.Read(), 1);
        bool found = false;
        // The step text changes as the import goes on, so the expected text may stand anywhere in
        // the list.
        for (const std::string& text : g_watch.seen)
            found = found || text == c.expected;
        EXPECT_TRUE(found) << "item " << c.item;
        // The second round reads into a document that already holds eight measures, and the count
        // is still 8: the import replaces them and does not append.
        EXPECT_EQ(GetMeasureCount(), 8);
    }
}

TEST_F(MidiFileDialogs, AnAnalysedKeyIsConfirmedInItsDialogAndItsCancelStopsTheImport)
{
    WriteEightMeasures();
    StvSetModalDialogDriver(AnswerKeyDialog, nullptr);
    GetMidiImportOptions().keyMode = kMidiKeyAnalysedConfirmed;
    for (const bool ok : {false, true}) {
        // A fresh document for each round, so that a count of 0 after Cancel means nothing was
        // imported and is not mixed up with measures from another round.
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        g_keys = KeyAnswer();
        g_keys.ok = ok;
        MidiFile midi(path.c_str());
        EXPECT_EQ(midi.Read(), 1);
        ASSERT_FALSE(g_keys.opened.empty()) << ok;
        EXPECT_EQ(g_keys.opened.front(), kFirstKeyDialog) << "the first measure's key";
        EXPECT_EQ(g_keys.names.front(), "C major");
        // The first measure's key is asked before any measure is kept, so Cancel there leaves
        // none, while OK lets all eight through.
        EXPECT_EQ(GetMeasureCount(), ok ? 8 : 0) << ok;
    }
}

// The confirmation's other button opens the key signature dialog: the key
// chosen there (two sharps) is the measure's key; its Cancel leaves the
// confirmation open, whose OK keeps the analysed key.
struct ChooseKeyAnswer {
    // Whether the key signature dialog is closed with OK, after choosing two sharps, or with
    // Cancel.
    bool chooseOk = true;
    std::vector<int> opened;
};
ChooseKeyAnswer g_choose;

// The driver runs nested: pressing the choose button opens the key signature dialog inside that
// SendMessageA, and the driver is called again for it before the first call goes on.
void ChooseKeyInKeySignatureDialog(HWND dialog, int templateId, void*)
{
    g_choose.opened.push_back(templateId);
    if (templateId == kKeySignatureDialogId) {
        if (g_choose.chooseOk) {
            // Each line up on the accidental bar adds one sharp, so two of them lead from C major
            // to key code 2.
            for (int sharp = 0; sharp < 2; ++sharp)
                SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, kKeyDlgAccidentalBar)));
        }
        SendMessageA(dialog, WM_COMMAND, WPARAM(g_choose.chooseOk ? IDOK : IDCANCEL), 0);
        return;
    }
    // Key dialogs other than the first are simply accepted, so that the import can reach its end.
    if (templateId != kFirstKeyDialog) {
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kKeyDialogChooseButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, kKeyDialogChooseButton)));
    // A chosen key has already closed the confirmation, and there is nothing left to press. After
    // a cancelled key dialog it is still open and needs OK to go on with the analysed key.
    if (IsWindow(dialog))
        SendMessageA(dialog, WM_COMMAND, WPARAM(IDOK), 0);
}

TEST_F(MidiFileDialogs, TheConfirmationsChooseButtonTakesTheKeyChosenInTheKeySignatureDialog)
{
    WriteEightMeasures();
    StvSetModalDialogDriver(ChooseKeyInKeySignatureDialog, nullptr);
    GetMidiImportOptions().keyMode = kMidiKeyAnalysedConfirmed;
    for (const bool chooseOk : {true, false}) {
        SCOPED_TRACE(chooseOk ? "key chosen" : "key dialog cancelled");
        CloseFreshDocuments({kDocument});
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        ResetKeyDialogChoices();
        g_choose = ChooseKeyAnswer();
        g_choose.chooseOk = chooseOk;
        MidiFile midi(path.c_str());
        EXPECT_EQ(midi.Read(), 1);
        // The two entries are read by index next, so the test stops here if the second dialog did
        // not open.
        ASSERT_GE(g_choose.opened.size(), 2u);
        EXPECT_EQ(g_choose.opened[0], kFirstKeyDialog);
        EXPECT_EQ(g_choose.opened[1], kKeySignatureDialogId);
        EXPECT_EQ(GetMeasureCount(), 8);
        const IULIST score(kScoreIUList);
        ASSERT_GE(score.GetCount(), 1);
        // Key code 2 is the two sharps chosen in the dialog; 0 is the analysed C major, kept when
        // that dialog was cancelled.
        EXPECT_EQ(KeySpec(score.GetItems()[0].inst, 1).keyCode, chooseOk ? 2 : 0);
    }
}

TEST_F(MidiFileDialogs, TheExportsDialogCountsTheTracksAndItsCancelLeavesNoFile)
{
    // The first track holds no notes, and the other two become the two staves, which gives the
    // export a second track to be cancelled at.
    WriteAll(midi_bytes::Join({midi_bytes::Header(1, 3, 96),
                               midi_bytes::Chunk("MTrk", midi_bytes::EndOfTrack()),
                               midi_bytes::Chunk("MTrk", midi_bytes::Join({midi_bytes::Notes({72, 74, 76, 77}),
                                                                           midi_bytes::EndOfTrack()})),
                               midi_bytes::Chunk("MTrk", midi_bytes::Join({midi_bytes::Notes({36, 38, 40, 41}, 1),
                                                                           midi_bytes::EndOfTrack()}))}));
    MidiFile midi(path.c_str());
    ASSERT_EQ(midi.Read(), 1);
    ASSERT_GE(IULIST(kScoreIUList).GetCount(), 2);
    const std::string out = path + ".out.mid";
    // Written whole: every track counted.
    g_watch.dialog = [] { return GetMidiExportDialog().Window(); };
    g_watch.item = kExportTrackItem;
    g_watch.cancelAt = "never";
    // This chain is not cancelled, so its last message is still queued when the second export
    // starts. It then reads the newly filled g_watch like the message posted there, and both stop
    // once Cancel is pressed.
    PostMessageA(watcher_, kWatchMessage, 0, 0);
    EXPECT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), 0);
    EXPECT_TRUE(std::filesystem::exists(out));
    ASSERT_FALSE(g_watch.seen.empty());
    EXPECT_EQ(g_watch.seen.front(), "1");
    EXPECT_EQ(GetMidiExportDialog().Window(), nullptr);
    std::remove(out.c_str());
    // Cancelled at the second track: nothing is left.
    g_watch = Watch();
    g_watch.dialog = [] { return GetMidiExportDialog().Window(); };
    g_watch.item = kExportTrackItem;
    g_watch.cancelAt = "2";
    PostMessageA(watcher_, kWatchMessage, 0, 0);
    // Unlike the import, a cancelled export reports it through its result.
    EXPECT_EQ(ExportMidiFile(out.c_str(), kMidiExportFormatOne, nullptr, 0, 0), kMidiExportCancelled);
    EXPECT_TRUE(g_watch.cancelled);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Neither the finished name nor the name with .part added may remain after Cancel.
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

}  // namespace
}  // namespace midi_file_dialogs_test
