// The percussion layout designer: its list of note layouts, the notehead
// picks, the checks of OK and what OK does to the score's percussion notes,
// and the drum-library selection's undoable create and edit step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "../../velmar/entry/note_pitches.h"
#include "../../velmar/entry/score_slots.h"
#include "../markingtools/scripted_dialogs.h"
#include "stv/dialogs/percussion_layout_designer.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/percussion/percussion_menus.h"
#include "support/screen_surface.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/staff_spec.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/drum_staff_rec.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/records/font_table.h"
#include "win32/winuser.h"

namespace percussion_layout_designer_test {

using scripted_dialogs::ScriptedDialogs;

namespace {

// StaffRecord data is stored under this tag in TwoDrumStaves.
constexpr uint16_t kStaffRecordTag = 231;
constexpr uint16_t kMapId = 1;
constexpr uint16_t kOtherMapId = 2;

// What ScriptedPick answers. A script sets both right before it presses a pick button, and SetUp
// sets PickAnswer back to a cancel; the character is read only when PickAnswer is true.
uint32_t PickedCharacter = 0;
bool PickAnswer = false;

// Stands in for the symbol selection dialog. On a cancel it leaves *character as the caller had
// it, so a designer that stored the value anyway would still be seen by its own changes.
bool ScriptedPick(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    if (PickAnswer)
        *character = PickedCharacter;
    return PickAnswer;
}

// A layout with four different noteheads, so that a mix-up between them shows. The position counts
// half staff spaces upwards: 2 is the bottom line, 6 the middle line and 10 the top line.
PercussionNoteInfo Layout(uint16_t type, int16_t position)
{
    PercussionNoteInfo info;
    info.percNoteType = type;
    info.hLev = position;
    info.closedNoteHead = 207;
    info.halfNoteHead = 250;
    info.wholeNoteHead = 119;
    info.dWholeNoteHead = 87;
    return info;
}

// Gives each test a document with undo, the note types 5, 38 and 40, and scripted answers for
// menus, message boxes and symbol picks. Tests store maps first, queue a dialog script, run the
// designer and then read the maps back from the document, not from the dialog.
class PercussionLayoutDesigner : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        const std::string types = "0\nGroup:1,1,Drums\n5,5,Kick,0,36,1\n38,38,Snare,0,38,1\n40,40,Tom,0,41,1\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        BuildPercussionNoteTypeMenu();
        keptRecording = UndoRecordingState;
        // Undo recording has to be on for the tests that go back with UndoToLevel. The former
        // state is kept, as it is global.
        UndoRecordingState = kUndoRecordingOn;
        StvClearPopupMenuScript();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        SetSymbolSelectChooser(ScriptedPick);
        PickAnswer = false;
    }
    void TearDown() override
    {
        SetSymbolSelectChooser(nullptr);
        // Two tests install a chooser in place of the drum library dialog. Left in place it would
        // also answer for the test that runs the real dialog.
        SetPercussionMapChooser(nullptr);
        UndoRecordingState = keptRecording;
        StvClearPopupMenuScript();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        ResetPercussionMapCache();
        DiscardSharedPercussionMenus();
        ClearPercussionLibraryLists();
        UndoEditDocument::TearDown();
    }
    // Saves a map with the layouts in the given order, which is also the row order of the
    // designer's list. An empty list is allowed and yields a map without layouts.
    static void StoreMap(uint16_t id, std::initializer_list<PercussionNoteInfo> layouts)
    {
        PercussionMap map;
        map.mapId = id;
        map.SetName(id == kMapId ? "Rock" : "Jazz");
        for (const PercussionNoteInfo& info : layouts)
            map.notes.Add(info);
        ASSERT_TRUE(map.Save(id));
    }
    // The note types of a stored map in row order. The result is empty for a map without layouts
    // and also for an id that has no map, which the undo of a new map relies on.
    static std::vector<uint16_t> StoredTypes(uint16_t id)
    {
        std::vector<uint16_t> out;
        PercussionMap map(id);
        for (int32_t i = 0; i < map.notes.GetCount(); ++i)
            out.push_back(map.notes.GetItems()[i].percNoteType);
        return out;
    }
    // Staves 1 and 2 are percussion staves on maps 1 and 2, each with a
    // snare and a tom note in measure 1.
    static void TwoDrumStaves()
    {
        MakeScoreSlots({1, 2});
        AppendCommonTimeMeasures(1);
        for (int16_t staff : {int16_t(1), int16_t(2)}) {
            StaffRecord record;
            record.flagsA = kStaffFlagPercussion;
            SaveOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, &record, sizeof record, true);
            DrumStaffRec drums;
            // Staff 1 uses kMapId and staff 2 kOtherMapId, so a change to one map can be checked
            // against a staff it must not touch.
            drums.whichDrumLib = staff == 1 ? kMapId : kOtherMapId;
            ASSERT_TRUE(drums.Save(false, staff));
            TGRAF frame;
            for (int i = 0; i < 2; ++i) {
                TENTRY entry;
                entry.notatedDuration = 1024;
                entry.flags = kEntryValid | kEntryIsNote;
                entry.SetNoteCount(1);
                // Both entries carry the same pitch, so the note type code saved further down is
                // all that tells snare from tom.
                entry.notes[0] = {DisplacementToPitchWord(2, 0), kNoteInUse | (1u << 16)};
                frame.AppendEntryCopy(entry);
            }
            frame.CalcElapsedAndDurations(0);
            SaveTGF(&frame, staff, 1, 0, nullptr, 0, false, false, 0);
            // Codes are stored by entry number. The frame is therefore saved first and loaded anew
            // to learn the numbers its entries have in the document.
            const std::vector<int32_t> numbers = Numbers(staff);
            for (size_t i = 0; i < numbers.size(); ++i) {
                PercNoteCode code(1);
                code.noteType = i == 0 ? 38 : 40;
                ASSERT_GE(SavePercNoteCode(code, numbers[i]), 0);
            }
        }
        // Drops maps cached while the staves were being set up, so the test starts from the stored
        // data.
        ResetPercussionMapCache();
    }
    // Entry numbers of the first layer in measure 1, in playing order.
    static std::vector<int32_t> Numbers(int16_t staff)
    {
        TGRAF frame;
        frame.LoadLayerFrame(uint16_t(staff), 1, 0, true, nullptr, false, false, nullptr);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            out.push_back(frame.GetEntry(i)->entryNumber);
        return out;
    }
    // The type of note 1 in each entry. A note whose code has been stripped reads as 0.
    static std::vector<uint16_t> NoteTypes(int16_t staff)
    {
        std::vector<uint16_t> out;
        for (int32_t number : Numbers(staff))
            out.push_back(PercNoteCode(number, 1).noteType);
        return out;
    }
    static std::string MessageText(int index)
    {
        StvMessageBoxRecord box{};
        if (!StvGetMessageBoxLog(index, &box))
            return "";
        return box.text;
    }
    // Runs the designer with default settings. The result is true after an accepted OK and false
    // after Cancel; *id names the map, and 0 asks for a new one.
    static bool Run(uint16_t* id)
    {
        return RunPercussionLayoutDesigner(nullptr, id, PercussionDesignerSettings{});
    }

    int32_t keptRecording = 0;
};

bool Enabled(HWND dialog, int item)
{
    return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE;
}

// LB_GETCURSEL gives -1 when no row is selected.
int CurrentRow(HWND dialog)
{
    return int(SendDlgItemMessageA(dialog, kDesignerLayoutList, LB_GETCURSEL, 0, 0));
}

// Pictures hold pixels as 0xRRGGBB, while a Win32 colour has red in its lowest byte: RGB(255, 0,
// 0) is 0x0000FF there but 0xFF0000 here.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGrey = 0x808080;

// Settings that draw the noteheads in the music font and the notes red.
PercussionDesignerSettings MusicFontSettings()
{
    PercussionDesignerSettings settings;
    settings.noteheadFont = FONTSPEC{FontNameToNum("Cambrel", 1), 24, 0};
    settings.noteColour = RGB(255, 0, 0);
    return settings;
}

// A window's surface after it painted itself anew.
std::vector<uint32_t> Repainted(HWND window, RECT* client)
{
    GetClientRect(window, client);
    InvalidateRect(window, nullptr, TRUE);
    // InvalidateRect only marks the window as due for painting. UpdateWindow makes it paint now,
    // so the surface read next shows the current layout. The client rectangle starts at 0, so its
    // right and bottom are the picture's width and height.
    UpdateWindow(window);
    return WindowPicture(window, int(client->right), int(client->bottom));
}

// Counts pixels that are not pure white. The right and bottom edges of the box are exclusive, and
// the box is not clipped, so it has to lie inside the picture.
int CountInk(const std::vector<uint32_t>& picture, int width, RECT box)
{
    int n = 0;
    for (int y = int(box.top); y < int(box.bottom); ++y)
        for (int x = int(box.left); x < int(box.right); ++x)
            n += picture[size_t(y) * size_t(width) + size_t(x)] != 0xFFFFFF ? 1 : 0;
    return n;
}

// The first and last rows and columns of the non-white pixels inside
// `box`; left above right when there are none.
RECT InkBox(const std::vector<uint32_t>& picture, int width, RECT box)
{
    // Starts inside out, so the first ink pixel sets all four edges and an empty box stays
    // recognisable. Unlike the box passed in, the result includes its right and bottom edges: a
    // single pixel at x 8 gives left 8 and right 8.
    RECT ink{box.right, box.bottom, box.left - 1, box.top - 1};
    for (int y = int(box.top); y < int(box.bottom); ++y)
        for (int x = int(box.left); x < int(box.right); ++x)
            if (picture[size_t(y) * size_t(width) + size_t(x)] != 0xFFFFFF) {
                ink.left = std::min(ink.left, LONG(x));
                ink.top = std::min(ink.top, LONG(y));
                ink.right = std::max(ink.right, LONG(x));
                ink.bottom = std::max(ink.bottom, LONG(y));
            }
    return ink;
}

// Counts exact matches only. Pixels blended with the background at the edge of a glyph are left
// out.
int CountColour(const std::vector<uint32_t>& picture, int width, RECT box, uint32_t colour)
{
    int n = 0;
    for (int y = int(box.top); y < int(box.bottom); ++y)
        for (int x = int(box.left); x < int(box.right); ++x)
            n += picture[size_t(y) * size_t(width) + size_t(x)] == colour ? 1 : 0;
    return n;
}

}  // namespace

TEST(PercussionLedgerLines, CountAndSideFollowTheStaffPosition)
{
    struct Case {
        int16_t position;
        int32_t lines;
    };
    // Positive counts are lines above the staff, negative ones below. Positions 1 and 11 touch the
    // staff from outside and need none. Position 12 is one whole space above the top line at 10,
    // so 1; position -1 hangs below the line at 0, so still -1.
    for (const Case& c : {Case{11, 0}, Case{12, 1}, Case{0, -1}, Case{-2, -2}, Case{2, 0}, Case{10, 0},
                          Case{1, 0}, Case{14, 2}, Case{-1, -1}}) {
        EXPECT_EQ(PercussionLedgerLines(c.position), c.lines) << "position " << c.position;
    }
    // Six half spaces of a 24 pixel staff space: 6 * 12 = 72.
    EXPECT_EQ(PercussionPreviewHeight(6, 24), 72);
}

TEST_F(PercussionLayoutDesigner, DeletingTheLastOfThreeMakesTheMiddleOneCurrentAndUpIsOffAtTheTop)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(5, 2), Layout(38, 6), Layout(40, 8)});
    // The flags and rows start at values the test does not expect, so a script that never ran
    // cannot pass.
    bool upAtTop = true;
    bool downAtTop = false;
    int rowAfterUp = -1;
    int rowAfterDelete = -1;
    bool downAtLast = true;
    dialogs.Then([&](HWND dialog) {
        upAtTop = Enabled(dialog, kDesignerUpButton);
        downAtTop = Enabled(dialog, kDesignerDownButton);
        // Pressed although the button is off. The stored order at the end confirms that the first
        // layout did not move.
        ScriptedDialogs::Press(dialog, kDesignerUpButton);
        rowAfterUp = CurrentRow(dialog);
        SendDlgItemMessageA(dialog, kDesignerLayoutList, LB_SETCURSEL, 2, 0);
        // LB_SETCURSEL does not notify the parent. Without this message the dialog would still
        // take row 0 as current and delete the wrong layout.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDesignerLayoutList, LBN_SELCHANGE),
                     LPARAM(GetDlgItem(dialog, kDesignerLayoutList)));
        ScriptedDialogs::Press(dialog, kDesignerDeleteButton);
        rowAfterDelete = CurrentRow(dialog);
        downAtLast = Enabled(dialog, kDesignerDownButton);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = kMapId;
    ASSERT_TRUE(Run(&id));
    EXPECT_FALSE(upAtTop);
    EXPECT_TRUE(downAtTop);
    EXPECT_EQ(rowAfterUp, 0) << "moving the first layout up does nothing";
    EXPECT_EQ(rowAfterDelete, 1);
    EXPECT_FALSE(downAtLast);
    // Row 2 held type 40. With it gone row 1 is both current and last, which is why Down is off.
    EXPECT_EQ(StoredTypes(kMapId), std::vector<uint16_t>({5, 38}));
}

TEST_F(PercussionLayoutDesigner, APickedCharacterIsKeptUnsignedAndACancelledPickKeepsTheStoredOne)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    PercussionNoteInfo wide = Layout(38, 6);
    // Both characters would turn negative in a signed type of their size: 0xE0A3 is 57507, or
    // -8029 in a signed 16 bit word, and the 200 picked below is -56 in a signed byte.
    wide.halfNoteHead = 0xE0A3;
    StoreMap(kMapId, {wide});
    dialogs.Then([&](HWND dialog) {
        PickAnswer = true;
        PickedCharacter = 200;
        ScriptedDialogs::Press(dialog, kDesignerQuarterPick);
        // The half note pick is cancelled, so the wide character must come through the dialog and
        // OK unchanged.
        PickAnswer = false;
        ScriptedDialogs::Press(dialog, kDesignerHalfPick);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = kMapId;
    ASSERT_TRUE(Run(&id));
    PercussionMap stored(kMapId);
    ASSERT_EQ(stored.notes.GetCount(), 1);
    EXPECT_EQ(stored.notes.GetItems()[0].closedNoteHead, 200);
    EXPECT_EQ(stored.notes.GetItems()[0].halfNoteHead, 0xE0A3);
}

TEST_F(PercussionLayoutDesigner, AnEmptyListALayoutWithoutTypeAndARepeatedTypeKeepItOpen)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6), Layout(38, 8)});
    int rowAfterNoType = -1;
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Press(dialog, IDOK);  // repeated 38
        ScriptedDialogs::Press(dialog, kDesignerAddButton);
        // The repeated 38 is still in the list at this point, yet the missing type is what gets
        // reported.
        ScriptedDialogs::Press(dialog, IDOK);  // the new layout has no type
        rowAfterNoType = CurrentRow(dialog);
        // Two stored layouts and the added one make three deletions to an empty list.
        for (int i = 0; i < 3; ++i)
            ScriptedDialogs::Press(dialog, kDesignerDeleteButton);
        ScriptedDialogs::Press(dialog, IDOK);  // empty
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t id = kMapId;
    // All three presses of OK were refused, so the run ends with Cancel and the stored map keeps
    // even its repeated type.
    EXPECT_FALSE(Run(&id));
    ASSERT_EQ(StvMessageBoxLogCount(), 3);
    EXPECT_EQ(MessageText(0), "The note type \"Snare\" has more than one layout.");
    EXPECT_EQ(MessageText(1), "Every note layout needs a note type.");
    EXPECT_EQ(MessageText(2), "The percussion map needs at least one note layout.");
    EXPECT_EQ(rowAfterNoType, 1);
    EXPECT_EQ(StoredTypes(kMapId), std::vector<uint16_t>({38, 38})) << "nothing stored";
}

TEST_F(PercussionLayoutDesigner, ANoToLosingNoteTypesKeepsItOpenAndAYesStripsOnlyThisMapsStaves)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6), Layout(40, 8)});
    StoreMap(kOtherMapId, {Layout(38, 6), Layout(40, 8)});
    TwoDrumStaves();
    // Checks the setup first. Without codes on the notes there would be nothing to lose and OK
    // would have no reason to ask.
    ASSERT_EQ(NoteTypes(1), std::vector<uint16_t>({38, 40}));
    std::vector<uint16_t> afterNo;
    dialogs.Then([&](HWND dialog) {
        SendDlgItemMessageA(dialog, kDesignerLayoutList, LB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDesignerLayoutList, LBN_SELCHANGE),
                     LPARAM(GetDlgItem(dialog, kDesignerLayoutList)));
        ScriptedDialogs::Press(dialog, kDesignerDeleteButton);
        StvPushMessageBoxAnswer(IDNO);
        ScriptedDialogs::Press(dialog, IDOK);
        // Read between the two presses of OK, since the second one changes the score.
        afterNo = NoteTypes(1);
        StvPushMessageBoxAnswer(IDYES);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = kMapId;
    ASSERT_TRUE(Run(&id));
    // One question for each OK: the answer No is not remembered for the next try.
    ASSERT_EQ(StvMessageBoxLogCount(), 2);
    EXPECT_NE(MessageText(0).find("no layout in this map: Tom."), std::string::npos) << MessageText(0);
    EXPECT_EQ(afterNo, std::vector<uint16_t>({38, 40})) << "a No leaves the score alone";
    // The tom's code is gone and reads as 0, while the snare, whose type still has a layout, keeps
    // its 38.
    EXPECT_EQ(NoteTypes(1), std::vector<uint16_t>({38, 0}));
    EXPECT_EQ(NoteTypes(2), std::vector<uint16_t>({38, 40})) << "the staff on another map keeps its codes";
    EXPECT_EQ(StoredTypes(kMapId), std::vector<uint16_t>({38}));
}

TEST_F(PercussionLayoutDesigner, ANewMapIsStoredUnderTheFirstFreeIdWithTheTypedName)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6)});
    std::string caption;
    dialogs.Then([&](HWND dialog) {
        char text[128] = {};
        GetWindowTextA(dialog, text, int(sizeof text));
        caption = text;
        ScriptedDialogs::Press(dialog, kDesignerAddButton);
        // The answer waits in the queue until the click opens the note type menu. Its value is the
        // type code, here Tom.
        StvPushPopupMenuAnswer(40);
        SendDlgItemMessageA(dialog, kDesignerNoteTypeMenu, BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, kDesignerNameEdit, "Toms");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // An id of 0 asks for a new map. Map 1 exists, so the first free id is 2; the caption shows it
    // before anything has been stored.
    uint16_t id = 0;
    ASSERT_TRUE(Run(&id));
    EXPECT_EQ(id, 2);
    EXPECT_NE(caption.find(": Percussion Map 2"), std::string::npos) << caption;
    EXPECT_EQ(StoredTypes(2), std::vector<uint16_t>({40}));
    char name[kPercussionMapNameSize] = {};
    LoadPercussionMapName(2, name);
    EXPECT_STREQ(name, "Toms");
    PercussionMap stored(2);
    // The script sets neither position nor noteheads, so these are the values a new layout starts
    // with.
    EXPECT_EQ(stored.notes.GetItems()[0].hLev, 0);
    EXPECT_NE(stored.notes.GetItems()[0].closedNoteHead, 0) << "a new layout takes the document's noteheads";
}

TEST_F(PercussionLayoutDesigner, TheSelectionsEditStepIsOneUndoStepAndRefusesAMapWithoutAName)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6), Layout(40, 8)});
    // One script is enough, because only the second edit gets as far as showing the designer. It
    // deletes row 0, the snare.
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Press(dialog, kDesignerDeleteButton);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    // Takes the place of the drum library dialog and calls its edit step directly. No map is
    // stored under id 9, so the first call must fail, and the undo menu is checked before the
    // second call adds a step of its own.
    SetPercussionMapChooser([](DrumLibSelectDialog& selection, uint16_t* id) {
        uint16_t missing = 9;
        EXPECT_FALSE(selection.CreateOrEditItem(&missing, false));
        char text[256] = {};
        EXPECT_FALSE(GetUndoMenuText(text, int32_t(sizeof text), 0)) << "a refused edit leaves no step";
        return selection.CreateOrEditItem(id, false);
    });
    uint16_t id = kMapId;
    bool edited = false;
    ASSERT_TRUE(SelectPercussionMap(nullptr, &id, &edited));
    EXPECT_TRUE(edited);
    EXPECT_EQ(id, kMapId);
    EXPECT_EQ(StoredTypes(kMapId), std::vector<uint16_t>({40}));
    // A single step back brings back the deleted layout along with its place in the order.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(StoredTypes(kMapId), std::vector<uint16_t>({38, 40}));
}

TEST_F(PercussionLayoutDesigner, DraggingTheNoteheadHandleMovesThePositionAndOKStoresIt)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6)});
    std::string shownWhileDragged;
    int handleBefore = 0;
    int handleAfter = 0;
    dialogs.Then([&](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kDesignerPreview);
        // The cast is unchecked. It holds because this script runs on the designer's own window.
        auto* designer = static_cast<SCPercussionLayoutDesignerDlg*>(CWnd::FromHandle(dialog));
        handleBefore = designer->HandleHeight(preview);
        const int x = 8;
        // The moves and the release are posted before the button goes down. The sent
        // WM_LBUTTONDOWN returns only when its handler is done, so a drag that reads its messages
        // inside that handler finds them waiting; posted after it they would come too late.
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, handleBefore - 24));
        PostMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, handleBefore + 84));
        PostMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(x, handleBefore + 84));
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, handleBefore));
        shownWhileDragged = ScriptedDialogs::Text(dialog, kDesignerPositionEdit);
        handleAfter = designer->HandleHeight(preview);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = kMapId;
    ASSERT_TRUE(Run(&id));
    // A half space is 12 pixels high. The last move is 84 pixels below the start, so the position
    // goes from 6 down by 84 / 12 = 7 to -1. The earlier move, 24 pixels up, leaves no trace in
    // the result.
    EXPECT_EQ(shownWhileDragged, "-1") << "seven half spaces below the middle line";
    EXPECT_EQ(handleAfter, handleBefore + 84);
    PercussionMap stored(kMapId);
    ASSERT_EQ(stored.notes.GetCount(), 1);
    EXPECT_EQ(stored.notes.GetItems()[0].hLev, -1);
}

TEST_F(PercussionLayoutDesigner, ThePreviewDrawsTheNoteheadHandleBesideTheNoteAndMovesItWithThePosition)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 9)});
    struct Seen {
        int handleY;
        RECT ink;
        int black;
    };
    std::vector<Seen> seen;
    RECT client{};
    int staffTop = 0;
    dialogs.Then([&](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kDesignerPreview);
        auto* designer = static_cast<SCPercussionLayoutDesignerDlg*>(CWnd::FromHandle(dialog));
        // Positions 9 and 3 lie in the top and the bottom space of the staff:
        // between those lines the lead-in holds nothing but the handle.
        for (int16_t position : {int16_t(9), int16_t(3)}) {
            SetDlgItemInt(dialog, kDesignerPositionEdit, UINT(position), TRUE);
            // Setting the text alone does not make the designer read it. Losing the focus does, so
            // that notification is sent by hand.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDesignerPositionEdit, EN_KILLFOCUS),
                         LPARAM(GetDlgItem(dialog, kDesignerPositionEdit)));
            const std::vector<uint32_t> picture = Repainted(preview, &client);
            // The staff is centred: its four spaces of 24 pixels put the top line two spaces above
            // the middle of the preview.
            staffTop = int(client.bottom) / 2 - 2 * 24;
            const int line = position == 9 ? staffTop : staffTop + 3 * 24;
            // Starts one pixel below the upper line and ends before the lower one, so no staff
            // line counts as ink.
            const RECT space{0, line + 1, 12, line + 24};
            seen.push_back({designer->HandleHeight(preview), InkBox(picture, int(client.right), space),
                            CountColour(picture, int(client.right), space, 0x000000)});
        }
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t id = kMapId;
    EXPECT_FALSE(RunPercussionLayoutDesigner(nullptr, &id, MusicFontSettings()));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].handleY, staffTop + 12) << "position 9: half way down the top space";
    // Position 3 is seven half spaces below the top line at 10: 7 * 12 = 84, the same as three
    // spaces and a half.
    EXPECT_EQ(seen[1].handleY, staffTop + 3 * 24 + 12) << "position 3: half way down the bottom space";
    for (const Seen& at : seen) {
        // InkBox returns left above right when it finds nothing, and the centre worked out from
        // such a box would mean nothing.
        ASSERT_LE(at.ink.left, at.ink.right) << "the handle is drawn in the lead-in";
        EXPECT_GT(at.black, 0) << "the handle's frame";
        EXPECT_LE(std::abs(int(at.ink.left + at.ink.right) / 2 - 8), 1) << "centred at x 8";
        EXPECT_LE(std::abs(int(at.ink.top + at.ink.bottom) / 2 - at.handleY), 1) << "centred on the note's height";
        EXPECT_LT(at.ink.bottom - at.ink.top, 24) << "a small square, not a staff line";
    }
}

TEST_F(PercussionLayoutDesigner, ThePreviewDrawsNoHandleWithoutACurrentLayout)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // A map without layouts leaves the list empty, so there is no current row for a handle to
    // belong to.
    StoreMap(kMapId, {});
    RECT client{};
    std::vector<uint32_t> picture;
    dialogs.Then([&](HWND dialog) {
        picture = Repainted(GetDlgItem(dialog, kDesignerPreview), &client);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t id = kMapId;
    EXPECT_FALSE(Run(&id));
    // Shows that the script ran and the preview has a height. An empty picture could not be
    // searched below.
    ASSERT_GT(client.bottom, 0);
    const int staffTop = int(client.bottom) / 2 - 2 * 24;
    for (int line = 0; line < 4; ++line) {
        const RECT space{0, staffTop + line * 24 + 1, 12, staffTop + (line + 1) * 24};
        // The strip from x 0 to 12 is where the handle would be, checked in each of the four staff
        // spaces with the lines left out.
        EXPECT_EQ(CountInk(picture, int(client.right), space), 0) << "space " << line;
    }
}

TEST_F(PercussionLayoutDesigner, TheDrumLibraryMakesANewMapThroughTheDesignerAndPicksIt)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6)});
    int rowsAfterNew = 0;
    std::string picked;
    // This script is for the drum library. Pressing New opens the designer inside that press, so
    // the second script runs and ends before the next line here is reached.
    dialogs.Then([&](HWND dialog) {
        ScriptedDialogs::Press(dialog, kSelectNew);
        auto* grid = static_cast<DrumLibSelectDialog*>(GetDialogUserData(dialog));
        ASSERT_NE(grid, nullptr);
        rowsAfterNew = grid->GetItemCount();
        char text[kPercussionMapNameSize] = {};
        // Asks for the name of the selected map, which shows that the library moved its selection
        // to the new one.
        LoadPercussionMapName(grid->GetSelection().id, text);
        picked = text;
        ScriptedDialogs::Press(dialog, IDOK);
    });
    dialogs.Then([](HWND dialog) {
        ScriptedDialogs::Press(dialog, kDesignerAddButton);
        StvPushPopupMenuAnswer(5);
        SendDlgItemMessageA(dialog, kDesignerNoteTypeMenu, BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, kDesignerNameEdit, "Kicks");
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = kMapId;
    // Starts as true, so the check below proves that the call itself sets it to false.
    bool edited = true;
    ASSERT_TRUE(SelectPercussionMap(nullptr, &id, &edited));
    EXPECT_EQ(dialogs.shown, std::vector<int>({kSelectDialogTemplate, int(kPercussionLayoutDesignerId)}));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(edited) << "a new map is no edit of an existing one";
    EXPECT_EQ(rowsAfterNew, 2);
    EXPECT_EQ(picked, "Kicks");
    EXPECT_EQ(StoredTypes(2), std::vector<uint16_t>({5}));
    ASSERT_TRUE(UndoToLevel(0));
    // Making the map, its layout and its name are undone together, after which id 2 has no map.
    EXPECT_TRUE(StoredTypes(2).empty()) << "the new map is one undo step";
}

TEST_F(PercussionLayoutDesigner, ThePreviewDrawsLedgerLinesOutsideTheStaff)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    PercussionNoteInfo bare;
    // Filled by hand instead of through Layout: the noteheads stay at their defaults, so the ink
    // measured below comes from staff and ledger lines.
    bare.percNoteType = 38;
    StoreMap(kMapId, {bare});
    // The ink's top and bottom edge for each position.
    std::vector<std::pair<int, int>> seen;
    dialogs.Then([&](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kDesignerPreview);
        // Position 11 comes first because it needs no ledger line and so gives the bare staff's
        // edges for the other three to be compared with.
        for (int16_t position : {int16_t(11), int16_t(12), int16_t(2), int16_t(0)}) {
            SetDlgItemInt(dialog, kDesignerPositionEdit, UINT(position), TRUE);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kDesignerPositionEdit, EN_KILLFOCUS),
                         LPARAM(GetDlgItem(dialog, kDesignerPositionEdit)));
            RECT client{};
            const std::vector<uint32_t> picture = Repainted(preview, &client);
            // Right of the lead-in, away from the notehead handle.
            const RECT ink = InkBox(picture, int(client.right), RECT{12, 0, client.right, client.bottom});
            seen.emplace_back(int(ink.top), int(ink.bottom));
        }
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t id = kMapId;
    EXPECT_FALSE(Run(&id));
    ASSERT_EQ(seen.size(), 4u);
    const int staffTop = seen[0].first;
    const int staffBottom = seen[0].second;
    // Five lines have four spaces between them, so the first and last are 4 * 24 = 96 pixels
    // apart.
    EXPECT_EQ(staffBottom - staffTop, 4 * 24) << "five lines a staff space apart";
    EXPECT_EQ(seen[1].first, staffTop - 24) << "position 12: one ledger line above";
    EXPECT_EQ(seen[1].second, staffBottom);
    EXPECT_EQ(seen[2].first, staffTop) << "position 2 sits on the bottom line";
    EXPECT_EQ(seen[2].second, staffBottom);
    EXPECT_EQ(seen[3].second, staffBottom + 24) << "position 0: one ledger line below";
}

TEST_F(PercussionLayoutDesigner, ListRowsAreDrawnWithTheirLabelStaffAndNoteheads)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6), Layout(40, 10), Layout(5, 2)});
    RECT client{};
    std::vector<uint32_t> picture;
    int rowHeight = 0;
    int nine = 0;
    dialogs.Then([&](HWND dialog) {
        HWND list = GetDlgItem(dialog, kDesignerLayoutList);
        // Row height and digit width are asked for while the dialog is open, as the checks on the
        // picture come after it has closed.
        rowHeight = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        nine = static_cast<SCPercussionLayoutDesignerDlg*>(CWnd::FromHandle(dialog))->NineWidth();
        picture = Repainted(list, &client);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t id = kMapId;
    EXPECT_FALSE(RunPercussionLayoutDesigner(nullptr, &id, MusicFontSettings()));
    const int width = int(client.right);
    ASSERT_EQ(rowHeight, int(client.bottom) / kDesignerVisibleRows);
    ASSERT_GT(nine, 0);
    // The picture is stored row after row, so a pixel lies at y * width + x.
    auto at = [&](int x, int y) { return picture[size_t(y) * size_t(width) + size_t(x)]; };
    // The label takes the first three fifths of a row. The small staff and the noteheads share the
    // rest.
    const int split = width * 3 / 5;
    // Row 0 is the selected one: inverted, its white turned black.
    EXPECT_EQ(at(1, 1), 0x000000u);
    // Row 0 is left out because its colours are inverted, which would turn red and grey into
    // something else.
    for (int row : {1, 2}) {
        const int top = row * rowHeight;
        EXPECT_EQ(at(1, top + rowHeight - 1), kGrey) << "the rule under row " << row;
        EXPECT_EQ(at(split, top + rowHeight / 2), kGrey) << "the rule after the label of row " << row;
        EXPECT_EQ(at(1, top + 1), 0xFFFFFFu) << "an unselected row stays white";
        // Begins after the left margin of one digit's width and stops above the rule, so that only
        // the name can count as ink.
        const RECT label{nine, top, split, top + rowHeight - 1};
        EXPECT_GT(CountInk(picture, width, label), 0) << "the note type's name in row " << row;
    }
    // The small staff: a staff space of 6 at the rows' scale of 25, the
    // note a red square on its line (position 10 the top line, 2 the bottom).
    const int staffLeft = split + nine;
    const int staffRight = staffLeft + (width - split) / 4;
    const int x = (staffLeft + staffRight) / 2;
    // Half way down the row is the staff's middle line. The top and bottom lines lie two spaces of
    // 6, so 12 pixels, from it.
    const int topMiddle = rowHeight + rowHeight / 2;
    const int bottomMiddle = 2 * rowHeight + rowHeight / 2;
    // One pixel right of and below the centre, so the point is well inside the square. The
    // opposite line is checked as well, to show that the note is not drawn at both ends.
    EXPECT_EQ(at(x + 1, topMiddle - 12 + 1), kRed) << "row 1: the top line";
    EXPECT_EQ(at(x + 1, topMiddle + 12 + 1), 0xFFFFFFu);
    EXPECT_EQ(at(x + 1, bottomMiddle + 12 + 1), kRed) << "row 2: the bottom line";
    EXPECT_EQ(at(x + 1, bottomMiddle - 12 + 1), 0xFFFFFFu);
    // The four noteheads in the rest of the row, in the notes' colour.
    const RECT heads{staffRight, rowHeight, width, 2 * rowHeight - 1};
    EXPECT_GT(CountColour(picture, width, heads, kRed), 20);
    const RECT staff{staffLeft, rowHeight, staffRight, 2 * rowHeight - 1};
    // An exact count: any second note or other red mark in the staff's part of the row would push
    // it above 6 * 6 = 36.
    EXPECT_EQ(CountColour(picture, width, staff, kRed), 36) << "one square of six by six pixels";
}

TEST_F(PercussionLayoutDesigner, CharacterItemsShowTheGlyphInTheNoteheadFont)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6)});
    std::u16string quarter;
    std::string face;
    dialogs.Then([&](HWND dialog) {
        WCHAR text[8] = {};
        // The wide call returns the character code as it is. The ANSI call would pass 207 through
        // the code page first.
        GetDlgItemTextW(dialog, kDesignerQuarterChar, text, 8);
        quarter = reinterpret_cast<const char16_t*>(text);
        LOGFONTA font{};
        HFONT own = reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, kDesignerQuarterChar, WM_GETFONT, 0, 0));
        // WM_GETFONT gives null for a control that was never given a font. The face then stays
        // empty and the check below fails.
        if (own && GetObjectA(own, int(sizeof font), &font)) {
            face = font.lfFaceName;
        }
        ScriptedDialogs::Press(dialog, IDOK);
    });
    uint16_t id = kMapId;
    ASSERT_TRUE(RunPercussionLayoutDesigner(nullptr, &id, MusicFontSettings()));
    EXPECT_EQ(quarter, std::u16string(1, char16_t(207))) << "the character itself, not its number";
    EXPECT_EQ(face, "Cambrel");
    PercussionMap stored(kMapId);
    ASSERT_EQ(stored.notes.GetCount(), 1);
    EXPECT_EQ(stored.notes.GetItems()[0].closedNoteHead, 207) << "read back from the shown character";
}

TEST_F(PercussionLayoutDesigner, ThePreviewDrawsTheNoteheadsInTheNoteheadFontAndColour)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    StoreMap(kMapId, {Layout(38, 6)});
    RECT client{};
    std::vector<uint32_t> picture;
    dialogs.Then([&](HWND dialog) {
        picture = Repainted(GetDlgItem(dialog, kDesignerPreview), &client);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    uint16_t id = kMapId;
    EXPECT_FALSE(RunPercussionLayoutDesigner(nullptr, &id, MusicFontSettings()));
    const int width = int(client.right);
    ASSERT_GT(width, 0);
    // The middle line of the staff centred in the preview: each column's
    // notehead sits on it, red ink above and below the line.
    const int middle = int(client.bottom) / 2;
    const int column = (width - 9) / 4;
    for (int i = 0; i < 4; ++i) {
        const int left = 12 + i * column;
        // Reaches one half space up from the line, and its partner one down. Neither contains the
        // line's own row, so the red found is the notehead's.
        const RECT above{left, middle - 12, left + column, middle};
        const RECT below{left, middle + 1, left + column, middle + 12};
        EXPECT_GT(CountColour(picture, width, above, kRed), 0) << "column " << i;
        EXPECT_GT(CountColour(picture, width, below, kRed), 0) << "column " << i;
    }
    // The notehead handle is drawn in this strip, so the note colour must be used for the
    // noteheads and not for the handle.
    EXPECT_EQ(CountColour(picture, width, RECT{0, 0, 12, int(client.bottom)}, kRed), 0) << "the bare lead-in";
}

TEST_F(PercussionLayoutDesigner, TheDrumLibraryHandsItsSettingsToTheDesigner)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // Two layouts, because the selected first row is inverted and only the second shows the red
    // note as red.
    StoreMap(kMapId, {Layout(38, 6), Layout(40, 6)});
    RECT client{};
    std::vector<uint32_t> picture;
    int nine = 0;
    dialogs.Then([&](HWND dialog) {
        nine = static_cast<SCPercussionLayoutDesignerDlg*>(CWnd::FromHandle(dialog))->NineWidth();
        picture = Repainted(GetDlgItem(dialog, kDesignerLayoutList), &client);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    SetPercussionMapChooser([](DrumLibSelectDialog& selection, uint16_t* id) {
        selection.settings = MusicFontSettings();
        // Twice the scale of 25 that the list row test assumes, so passed-on settings differ
        // visibly from that one.
        selection.settings.rowScale = 50;
        return selection.CreateOrEditItem(id, false);
    });
    uint16_t id = kMapId;
    // The designer is cancelled, so the selection fails as well. The caller passes null because it
    // does not ask whether a map was edited.
    EXPECT_FALSE(SelectPercussionMap(nullptr, &id, nullptr));
    const int width = int(client.right);
    ASSERT_GT(width, 0);
    const int rowHeight = int(client.bottom) / kDesignerVisibleRows;
    const int split = width * 3 / 5;
    const RECT staff{split + nine, rowHeight, split + nine + (width - split) / 4, 2 * rowHeight - 1};
    // A staff space is 6 pixels at scale 25 and so 12 at scale 50: 12 * 12 = 144. A designer that
    // kept the smaller scale would give 36.
    EXPECT_EQ(CountColour(picture, width, staff, kRed), 144) << "a square of twelve pixels at scale 50";
}

}  // namespace percussion_layout_designer_test
