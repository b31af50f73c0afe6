// The percussion MIDI map editor: a map file of the percussion map folder
// opened, a map named, note types added with typed and played keys, and
// only the maps that differ written back into the MIDI name document.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../markingtools/scripted_dialogs.h"
#include "../../velmar/playback/fake_midi_procs.h"
#include "support/outside_tools.h"
#include "stv/dialogs/perc_midi_map_editor.h"
#include "stv/percussion/percussion_menus.h"
#include "velmar/maps/midnam_document.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/pitch_name.h"
#include "velmar/util/temp_folder.h"
#include "velmar/util/velmarfile.h"
#include "win32/commctrl.h"
#include "zalib/za_file.h"
#include "win32/winuser.h"

namespace perc_midi_map_editor_test {

using scripted_dialogs::ScriptedDialogs;

namespace {

// Queue shared by Play, which fills it, and the fake StvRcv of SetUp, which drains it. It lives
// behind a function so that a lambda without captures can reach it. TearDown empties it, or a
// leftover note would be heard by the next test.
std::deque<MIDIPACKET>& PlayedNotes()
{
    static std::deque<MIDIPACKET> notes;
    return notes;
}

// The path the next save dialog will answer. An empty string stands for a cancelled dialog, and
// TearDown puts it back to empty.
std::string& SaveDialogAnswer()
{
    static std::string path;
    return path;
}

// Takes the place of the system's save dialog through VelmarFileServices. On a cancel it returns
// false before touching *file.
bool ChooseSavePath(HWND, VELMARFILE* file, int32_t, int32_t)
{
    if (SaveDialogAnswer().empty())
        return false;
    *file = VELMARFILE(SaveDialogAnswer().c_str());
    return true;
}

// The answer is queued before the click, because SendDlgItemMessageA returns only once the
// button's handler has run. For the note type menu the value is the type's own code, so 38 picks
// Snare; for the file menu the tests use 2 for the first file of the folder and 3 for the second.
void Pick(HWND dialog, int item, UINT value)
{
    StvPushPopupMenuAnswer(value);
    SendDlgItemMessageA(dialog, item, BM_CLICK, 0, 0);
}

// Acts as a MIDI keyboard: a note-on on the first channel (0x90) with the key and velocity 100
// goes into the queue. A velocity of 0 would mean note-off in MIDI.
void Play(HWND dialog, uint8_t key)
{
    MIDIPACKET packet{};
    packet.status = 0x90;
    packet.dataBytes = 2;
    packet.data[0] = key;
    packet.data[1] = 100;
    PlayedNotes().push_back(packet);
    // The timer message is sent by hand, so the editor polls its input before Play returns and the
    // test need not wait for a real timer.
    SendMessageA(dialog, WM_TIMER, kMapEditorTimer, 0);
}

// Types into the cell editor that has the focus and ends with Return.
void TypeKey(const char* text)
{
    // The caller must have pressed Add just before, as that is what leaves the focus in the key
    // cell's editor. The assertion ends this helper alone, not the test that called it.
    HWND editor = GetFocus();
    ASSERT_NE(editor, nullptr);
    SetWindowTextA(editor, "");
    // The cast to unsigned char keeps a character above 127 from being sign-extended in WPARAM.
    for (const char* c = text; *c; ++c)
        SendMessageA(editor, WM_CHAR, WPARAM((unsigned char)*c), 0);
    SendMessageA(editor, WM_CHAR, VK_RETURN, 0);
}

// Reads one cell of the map table as shown. Column 1 holds the key, so its text depends on the
// pitch name setting: key 60 reads "60" or "C4". Text beyond 127 characters is cut.
std::string Cell(HWND dialog, int row, int column)
{
    char text[128] = "";
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = int(sizeof text);
    SendMessageA(GetDlgItem(dialog, kMapEditorTable), LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&cell));
    return text;
}

int Rows(HWND dialog)
{
    return int(SendMessageA(GetDlgItem(dialog, kMapEditorTable), LVM_GETITEMCOUNT, 0, 0));
}

// Runs the editor on a map folder inside the test's temporary folder, with three known note types,
// a fake MIDI input and a scripted save dialog. All of these replace process-wide state, so SetUp
// keeps what was there and TearDown puts it back or clears it.
class MapEditor : public TempFolderTest {
protected:
    MapEditor() : TempFolderTest("perc_map_editor") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The old path has to be copied before snprintf overwrites it below. The whole buffer is
        // kept, not just the text up to its end.
        std::memcpy(keptMapFolder, UserSubfolderPath, sizeof keptMapFolder);
        std::filesystem::create_directories(root_ / "Maps");
        std::snprintf(UserSubfolderPath, sizeof UserSubfolderPath, "%s", WinPath("Maps").c_str());
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        // Follows the contract of a receive call with peek: false and an untouched packet when
        // nothing waits, else the oldest packet. Peeking leaves it in the queue, so that a peek
        // followed by a real read yields the same note once.
        procs.StvRcv = [](MIDIPACKET* out, bool peek) {
            if (PlayedNotes().empty())
                return false;
            *out = PlayedNotes().front();
            if (!peek)
                PlayedNotes().pop_front();
            return true;
        };
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
        // Gives the tests the type codes 5, 38 and 40 under the names Kick, Snare and Tom. The
        // menu is built after the parse because it takes its entries from the parsed types.
        const std::string types = "0\nGroup:1,1,Drums\n5,5,Kick,0,36,1\n38,38,Snare,0,38,1\n40,40,Tom,0,41,1\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        BuildPercussionNoteTypeMenu();
        DiscardSharedPercussionMenus();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        keptPitchNames = GetShowPitchNames();
        keptServices = GetVelmarFileServices();
        // Starts from a copy of the current services, so that replacing the save dialog leaves the
        // other callbacks working.
        VelmarFileServices services = keptServices;
        services.saveFileDialog = ChooseSavePath;
        SetVelmarFileServices(services);
        StvClearPopupMenuScript();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        SetVelmarFileServices(keptServices);
        SaveDialogAnswer().clear();
        PlayedNotes().clear();
        SetShowPitchNames(keptPitchNames);
        StvClearPopupMenuScript();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        DiscardSharedPercussionMenus();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        ClearPercussionLibraryLists();
        StvMidiBinding::Detach();
        std::memcpy(UserSubfolderPath, keptMapFolder, sizeof keptMapFolder);
        TempFolderTest::TearDown();
    }
    // The texts of the message boxes shown so far, oldest first. They are copied into strings, so
    // they outlast the record they were read from.
    std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> out;
        for (int i = 0; i < StvMessageBoxLogCount(); ++i) {
            StvMessageBoxRecord box{};
            StvGetMessageBoxLog(i, &box);
            out.push_back(box.text);
        }
        return out;
    }

    char keptMapFolder[sizeof UserSubfolderPath] = {};
    int16_t keptPitchNames = 0;
    VelmarFileServices keptServices;
};

}  // namespace

TEST(MapEditorKeys, TypedAndShownKeyTexts)
{
    const int16_t kept = GetShowPitchNames();
    SetShowPitchNames(1);
    struct Case {
        const char* text;
        uint8_t key;
    };
    // 255 means no key. With C4 as 60, E20 comes to 60 + 16 * 12 + 4 = 256, which would wrap to 0
    // in a byte, so the 255 shows that the range is checked before narrowing. Text that is neither
    // a number nor a pitch gives 0 instead.
    const Case cases[] = {{"-1", 255}, {"60", 60}, {"C4", 60}, {"127", 127}, {"128", 255}, {"E20", 255}, {"x", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MapEditorKeyFromText(c.text), c.key) << c.text;
    }
    EXPECT_EQ(MapEditorKeyText(60), "C4");
    EXPECT_EQ(MapEditorKeyText(255), "-1");
    SetShowPitchNames(0);
    EXPECT_EQ(MapEditorKeyText(60), "60");
    // This test has no fixture to restore the setting. The checks above are EXPECTs, so this line
    // is reached even when one of them fails.
    SetShowPitchNames(kept);
}

TEST_F(MapEditor, ANewMapWithATypedAndAPlayedKeyIsWrittenIntoANewFileAndReadsBack)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    SetShowPitchNames(0);
    // SetUp makes just the Maps folder, so the path also covers a new file in a subfolder that the
    // test itself does not create.
    SaveDialogAnswer() = WinPath("Maps\\Drums\\kit.midnam");
    std::string playedKey;
    std::string typedKey;
    // The script is only queued here; it runs while RunPercMidiMapEditor shows the dialog. The
    // captured locals must therefore outlive that call, and the cells are read inside the script
    // because the table is gone afterwards.
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Press(dialog, kMapEditorNewFile);
        SetDlgItemTextA(dialog, kMapEditorMapName, "Kit");
        Pick(dialog, kMapEditorNoteTypeMenu, 38);
        ScriptedDialogs::Press(dialog, kMapEditorAdd);
        TypeKey("38");
        typedKey = Cell(dialog, 0, 1);
        Pick(dialog, kMapEditorNoteTypeMenu, 40);
        ScriptedDialogs::Press(dialog, kMapEditorAdd);
        Play(dialog, 41);
        playedKey = Cell(dialog, 1, 1);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    RunPercMidiMapEditor();
    EXPECT_EQ(typedKey, "38");
    EXPECT_EQ(playedKey, "41");
    const std::string text = FileText("Maps/Drums/kit.midnam");
    // Compares the file byte for byte. Number is the MIDI key and PercNoteType the note type,
    // which the second row tells apart: key 41 plays type 40.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<StavioNameDocument>\n"
              "\t<Author>Tessitron</Author>\n"
              "\t<MasterDeviceNames>\n"
              "\t\t<Manufacturer></Manufacturer>\n"
              "\t\t<Model></Model>\n"
              "\t\t<NoteNameList Name=\"Kit\" DisplayName=\"Kit\">\n"
              "\t\t\t<Note Number=\"38\" PercNoteType=\"38\" />\n"
              "\t\t\t<Note Number=\"41\" PercNoteType=\"40\" />\n"
              "\t\t</NoteNameList>\n"
              "\t</MasterDeviceNames>\n"
              "</StavioNameDocument>\n");
    // Error output is merged into the result, so even a warning from xmllint would spoil the exact
    // "ok".
    EXPECT_EQ(CommandOutput("xmllint --noout '" + PosixPath("Maps/Drums/kit.midnam") + "' 2>&1 && echo ok"), "ok\n");
    std::vector<PercussionMIDIMap> maps;
    ImportPercussionMIDIMaps(WinPath("Maps\\Drums\\kit.midnam").c_str(), maps);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].typeOfKey[38], 38);
    EXPECT_EQ(maps[0].typeOfKey[41], 40);
}

TEST_F(MapEditor, TwoRowsOnOneKeyTheFirstWinsAndMinusOneIsNoKey)
{
    ASSERT_TRUE(CreateMidNamDocument(WinPath("Maps\\kit.midnam").c_str()));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    SetShowPitchNames(0);
    dialogs.Then([&](HWND dialog) {
        Pick(dialog, kMapEditorFileMenu, 2);
        SetDlgItemTextA(dialog, kMapEditorMapName, "Kit");
        for (UINT type : {38u, 40u, 5u}) {
            Pick(dialog, kMapEditorNoteTypeMenu, type);
            ScriptedDialogs::Press(dialog, kMapEditorAdd);
            // Types 38 and 40 both get key 38, while 5 gets -1, which is stored as 255.
            TypeKey(type == 5 ? "-1" : "38");
        }
        ScriptedDialogs::Press(dialog, IDOK);
    });
    RunPercMidiMapEditor();
    std::vector<PercussionMIDIMap> maps;
    ImportPercussionMIDIMaps(WinPath("Maps\\kit.midnam").c_str(), maps);
    ASSERT_EQ(maps.size(), 1u);
    // The row that loses its key is still kept as an item; it is missing only from the lookup by
    // key.
    ASSERT_EQ(maps[0].items.size(), 3u);
    EXPECT_EQ(maps[0].typeOfKey[38], 38) << "the first row of the key";
    // Rows are inserted after the selected one: 38, then 40, then 5.
    EXPECT_EQ(maps[0].items[2].code, 5);
    EXPECT_EQ(maps[0].items[2].key, 255);
}

TEST_F(MapEditor, NameAndNoteTypeProblemsAreToldAndNothingIsWritten)
{
    ASSERT_TRUE(CreateMidNamDocument(WinPath("Maps\\kit.midnam").c_str()));
    PercussionMIDIMap kit;
    kit.name = u"Kit";
    kit.displayName = u"Kit";
    PercussionMIDIMapItem snare;
    snare.code = 38;
    snare.key = 38;
    kit.AddItem(snare);
    zaLib::zaFile document(WinPath("Maps\\kit.midnam").c_str());
    ASSERT_TRUE(UpdateMidNamDocument(document, true, u"Kit", kit));
    // Read after the map has been put in, so it is the state the editor finds and must leave
    // alone.
    const std::string before = FileText("Maps/kit.midnam");

    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    int rowsOfKit = -1;
    dialogs.Then([&](HWND dialog) {
        Pick(dialog, kMapEditorFileMenu, 2);
        rowsOfKit = Rows(dialog);
        // The row of 38 is there already.
        Pick(dialog, kMapEditorNoteTypeMenu, 38);
        ScriptedDialogs::Press(dialog, kMapEditorAdd);
        // A new map named like the one in the file.
        SendDlgItemMessageA(dialog, kMapEditorMapCombo, CB_SETCURSEL, 0, 0);
        // CB_SETCURSEL does not notify the parent, so the dialog learns of the switch to the new
        // map at index 0 only through this message.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kMapEditorMapCombo, CBN_SELCHANGE),
                     LPARAM(GetDlgItem(dialog, kMapEditorMapCombo)));
        Pick(dialog, kMapEditorNoteTypeMenu, 5);
        ScriptedDialogs::Press(dialog, kMapEditorAdd);
        TypeKey("36");
        ScriptedDialogs::Press(dialog, IDOK);  // no name: refused
        SetDlgItemTextA(dialog, kMapEditorMapName, "Kit");
        ScriptedDialogs::Press(dialog, IDOK);  // the name is taken: refused
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    RunPercMidiMapEditor();
    EXPECT_EQ(rowsOfKit, 1);
    const std::vector<std::string> texts = MessageTexts();
    // Exactly three boxes also means that Cancel closed the dialog without asking about the
    // unsaved map.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "This note type is in the map already.");
    EXPECT_EQ(texts[1], "Type a name for the map first.");
    EXPECT_NE(texts[2].find("has a map of this name already"), std::string::npos) << texts[2];
    EXPECT_EQ(FileText("Maps/kit.midnam"), before);
}

TEST_F(MapEditor, AnUnchangedMapIsNotWrittenAndAChangedOneIsRewrittenInPlace)
{
    // A layout of other origin: any rewrite would show in the bytes.
    const std::string foreign = "<?xml version='1.0'?>\n<R><MasterDeviceNames><NoteNameList Name='Kit'>"
                                "<Note Number='38' PercNoteType='38' Name='Snare'/></NoteNameList>"
                                "<NoteNameList Name='Other'/></MasterDeviceNames></R>\n";
    WriteFile("Maps/kit.midnam", foreign);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    dialogs.Then([](HWND dialog) {
        Pick(dialog, kMapEditorFileMenu, 2);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    RunPercMidiMapEditor();
    EXPECT_EQ(FileText("Maps/kit.midnam"), foreign);

    // The second run needs its own script, since each run of the editor uses up one.
    dialogs.Then([](HWND dialog) {
        Pick(dialog, kMapEditorFileMenu, 2);
        Pick(dialog, kMapEditorNoteTypeMenu, 40);
        ScriptedDialogs::Press(dialog, kMapEditorAdd);
        TypeKey("41");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    RunPercMidiMapEditor();
    std::vector<PercussionMIDIMap> maps;
    ImportPercussionMIDIMaps(WinPath("Maps\\kit.midnam").c_str(), maps);
    ASSERT_EQ(maps.size(), 2u);
    ASSERT_EQ(maps[0].items.size(), 2u);
    EXPECT_EQ(maps[0].typeOfKey[41], 40);
    // The Name attribute of the old note survives the rewrite, although the editor was not asked
    // to touch it. The empty map after it survives too.
    EXPECT_EQ(maps[0].items[0].name, icu::UnicodeString(u"Snare"));
    EXPECT_TRUE(maps[1].items.empty());
}

TEST_F(MapEditor, ANewFileOutsideTheMapFolderIsRefused)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // The path lies beside Maps in the temporary folder, not below it.
    SaveDialogAnswer() = WinPath("elsewhere.midnam");
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Press(dialog, kMapEditorNewFile);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    RunPercMidiMapEditor();
    const std::vector<std::string> texts = MessageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Map files are kept in the percussion map folder.");
    EXPECT_FALSE(std::filesystem::exists(root_ / "elsewhere.midnam"));
}

TEST_F(MapEditor, CancelOnAFileSwitchKeepsTheFileTheMapAndTheChanges)
{
    ASSERT_TRUE(CreateMidNamDocument(WinPath("Maps\\a.midnam").c_str()));
    ASSERT_TRUE(CreateMidNamDocument(WinPath("Maps\\b.midnam").c_str()));
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string nameAfter;
    int rowsAfter = -1;
    dialogs.Then([&](HWND dialog) {
        Pick(dialog, kMapEditorFileMenu, 2);
        SetDlgItemTextA(dialog, kMapEditorMapName, "Kit");
        Pick(dialog, kMapEditorNoteTypeMenu, 38);
        ScriptedDialogs::Press(dialog, kMapEditorAdd);
        TypeKey("38");
        // Queued before the switch, as the question about unsaved changes comes up inside the Pick
        // that follows.
        StvPushMessageBoxAnswer(IDCANCEL);
        Pick(dialog, kMapEditorFileMenu, 3);
        nameAfter = ScriptedDialogs::Text(dialog, kMapEditorMapName);
        rowsAfter = Rows(dialog);
        // OK comes after the cancelled switch on purpose: the file it writes shows which one the
        // editor still holds open.
        ScriptedDialogs::Press(dialog, IDOK);
    });
    RunPercMidiMapEditor();
    EXPECT_EQ(nameAfter, "Kit");
    EXPECT_EQ(rowsAfter, 1);
    std::vector<PercussionMIDIMap> maps;
    ImportPercussionMIDIMaps(WinPath("Maps\\a.midnam").c_str(), maps);
    ASSERT_EQ(maps.size(), 1u) << "OK saved the map into the file that stayed open";
    EXPECT_EQ(maps[0].typeOfKey[38], 38);
}

}  // namespace perc_midi_map_editor_test
