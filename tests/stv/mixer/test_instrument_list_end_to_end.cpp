// The instrument list end to end: a score of two staves, each on an
// instrument of its own, opened from the main frame's Window > Instrument
// List command. A click on staff 2's mute cell and 80 typed into its volume
// cell reach the model and the stored records (the staff's play spec and
// its channel's spec); the window's picture, written as a PNG beside the
// test and read back, shows both rows with staff 2's mute square filled;
// the exported MIDI file, read by mido, sets controller 7 to 80
// on staff 2's channel and has no notes there; and undoing the two steps
// brings both back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../shell/saved_folders.h"
#include "mfc/afxwin.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/main_frame_commands.h"
#include "support/mido_reading.h"
#include "support/page_ink.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/entry/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/layout/staff_spec.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/playback/output_channel.h"
#include "velmar/playback/play_specs.h"
#include "velmar/records/layer_frame.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/layers.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace instrument_list_end_to_end_test {

namespace fs = std::filesystem;

constexpr int16_t kTubaChannel = 1;

class InstrumentListEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({1}));
        AfxSetResourceHandle(ResourceLibraryHandle);
        std::string pattern = (fs::temp_directory_path() / "stv-instrument-list-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
        app.SetRegistryKey("Tessitron\\StavioInstrumentListTest");
        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className;
        RegisterClassA(&record);
        BuildScore();
    }
    void TearDown() override
    {
        CloseInstrumentList();
        AfxSetResourceHandle(nullptr);
        CloseFreshDocuments({1});
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Staff 1 "Cornet" plays instrument 0 on channel 0, staff 2 "Tuba"
    // instrument 1 on channel 1; two measures of four quarters each.
    static void BuildScore()
    {
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            ASSERT_EQ(spec.Append(), m);
        }
        const char* names[2] = {"Cornet", "Tuba"};
        for (int16_t staff = 1; staff <= 2; ++staff) {
            InstPlayRecordExt instrument;
            instrument.SetName(names[staff - 1]);
            instrument.record.channel = int16_t(staff - 1);
            ASSERT_TRUE(instrument.Save(staff));
            ASSERT_TRUE(SC_StaffPlaySpec(int16_t(staff - 1)).Save(staff));
            StaffSpec spec(staff);
            spec.record.fullNameId = CreateStaffNameText(names[staff - 1], true);
            ASSERT_TRUE(spec.SaveStaff(staff));
            // The score's list; its companion list follows it.
            IULIST staves(kFirstReservedIUList);
            INSTUSED slot;
            slot.inst = staff;
            slot.slotKind = kInstSlotStaff;
            ASSERT_TRUE(staves.AppendSlot(slot));
            for (int16_t m = 1; m <= 2; ++m) {
                TGRAF frame;
                for (int i = 0; i < 4; ++i) {
                    TENTRY entry;
                    entry.notatedDuration = 1024;
                    entry.flags = kEntryValid | kEntryIsNote;
                    entry.SetNoteCount(1);
                    entry.notes[0] = {uint16_t(0x10 * staff + m), kNoteInUse};
                    frame.AppendEntryCopy(entry);
                }
                frame.CalcElapsedAndDurations(0);
                SaveTGF(&frame, staff, m, 0, nullptr, 0, false, false, 0);
            }
        }
        LayerPrefs plays{};
        plays.flag = 0x1000;
        ASSERT_TRUE(plays.Save(0));
    }

    static POINT Centre(const UInstrumentListWindow& shown, int32_t row, int32_t column)
    {
        const RECT cell = shown.CellRect(row, column);
        return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }
    static void Click(const UInstrumentListWindow& shown, POINT at)
    {
        SendMessageA(shown.GetList(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(shown.GetList(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    static int DarkIn(const PageImage& picture, const RECT& area)
    {
        int dark = 0;
        for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.height, area.bottom); ++y)
            for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.width, area.right); ++x)
                dark += picture.Dark(x, y) ? 1 : 0;
        return dark;
    }
    static bool StaffMuted(int16_t staff)
    {
        SC_StaffPlaySpec stored;
        if (!stored.Load(staff))
            return false;
        for (int16_t e = 0; e < kStaffSelectorCount; ++e) {
            if (stored.GetPlay(e))
                return false;
        }
        return true;
    }
    static int16_t StoredVolume(int16_t channel)
    {
        SC_ChannelPlaySpec stored;
        return stored.Load(channel) ? stored.volume.value : int16_t(-1);
    }

    fs::path root;
    char savedIni[sizeof ProgramIniPath] = {};
    SavedFolders savedFolders;
    CWinApp app{"StavioVistel"};
};

TEST_F(InstrumentListEndToEnd, AMuteClickAndATypedVolumeReachTheScoreTheWindowAndTheExportedFile)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(128, WS_OVERLAPPEDWINDOW));
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, kCommandInstrumentList, 0);
    UInstrumentListWindow* shown = GetInstrumentList();
    ASSERT_NE(shown, nullptr) << "Window > Instrument List made the window";
    ASSERT_TRUE(shown->IsVisible());
    HWND list = shown->GetList();
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2) << "one row per staff";
    InstrumentListModel& model = GetInstrumentListModel();
    const int16_t volumeBefore = model.GetChannelVolume(kTubaChannel);
    ASSERT_NE(volumeBefore, 80);

    // The mute of staff 2, then 80 typed into its volume and a click on the
    // other staff's name to end the typing.
    Click(*shown, Centre(*shown, 1, kListColumnMute));
    EXPECT_EQ(model.GetRowMuteState(1), kMuteStateMuted);
    Click(*shown, Centre(*shown, 1, kListColumnVolume));
    ASSERT_TRUE(shown->IsEditing());
    HWND field = shown->GetEditField();
    ASSERT_NE(field, nullptr);
    SendMessageA(field, EM_SETSEL, 0, -1);
    for (char c : std::string("80"))
        SendMessageA(field, WM_CHAR, WPARAM(c), 0);
    const RECT name = shown->CellRect(0, kListColumnName);
    Click(*shown, POINT{name.right - 4, (name.top + name.bottom) / 2});
    EXPECT_FALSE(shown->IsEditing());

    EXPECT_EQ(model.GetChannelVolume(kTubaChannel), 80);
    EXPECT_EQ(StoredVolume(kTubaChannel), 80) << "the channel's spec holds the typed volume";
    EXPECT_TRUE(StaffMuted(2)) << "staff 2's play spec plays no entry";
    EXPECT_FALSE(StaffMuted(1));

    // The window's picture: both rows written, staff 2's mute square filled.
    UpdateWindow(list);
    HDC dc = GetDC(list);
    const std::string png = "instrument-list-window.png";
    ASSERT_TRUE(StvGdiWritePng(dc, png.c_str()));
    ReleaseDC(list, dc);
    const PageImage picture = ReadPngPage(png);
    ASSERT_GT(picture.width, 0);
    const POINT muted = Centre(*shown, 1, kListColumnMute);
    const POINT audible = Centre(*shown, 0, kListColumnMute);
    EXPECT_TRUE(picture.Dark(muted.x, muted.y)) << "staff 2's filled square";
    EXPECT_FALSE(picture.Dark(audible.x, audible.y)) << "staff 1's empty square";
    for (int32_t row : {0, 1}) {
        RECT text = shown->CellRect(row, kListColumnName);
        text.left += shown->GetMetrics().nameIndent;
        EXPECT_GT(DarkIn(picture, text), 10) << "the name of row " << row;
        EXPECT_GT(DarkIn(picture, shown->CellRect(row, kListColumnVolume)), 5) << "the volume of row " << row;
    }

    // The exported performance, read by mido: controller 7 = 80 on staff
    // 2's channel, and its notes left out while it is muted.
    if (MidoAvailable()) {
        const std::string file = "instrument-list-muted-tuba.mid";
        std::remove(file.c_str());
        // The export with the playback set-up leaves out what does not play.
        ASSERT_EQ(ExportMidiFile(file.c_str(), kMidiExportWithSetup, nullptr, 0, 0), 0);
        MidoReading exported = ReadWithMido(file, 1 << 30);
        bool volume = false;
        for (const MidoReading::Control& c : exported.controls)
            volume = volume || (c.channel == kTubaChannel && c.control == 7 && c.value == 80);
        EXPECT_TRUE(volume) << exported.text;
        EXPECT_GT(exported.notesByChannel[0], 0) << "staff 1 plays " << exported.text;
        EXPECT_EQ(exported.notesByChannel[kTubaChannel], 0) << "staff 2 is muted " << exported.text;
    } else {
        ADD_FAILURE() << "python3-mido is not installed (scripts/deps installs it)";
    }

    // Undoing the two steps brings both back, in the model and the window.
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_EQ(StoredVolume(kTubaChannel) == 80, false) << "the volume went back";
    ASSERT_TRUE(UndoLastTransaction());
    EXPECT_FALSE(StaffMuted(2)) << "staff 2 plays again";
    model.Rebuild(0);
    EXPECT_EQ(model.GetRowMuteState(1), kMuteStateAudible);
    EXPECT_EQ(model.GetChannelVolume(kTubaChannel), volumeBefore);

    CloseInstrumentList();
}

}  // namespace instrument_list_end_to_end_test
