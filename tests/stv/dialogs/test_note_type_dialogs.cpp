// The percussion note-type dialogs: the change dialog's rows of source keys
// and the note types they become, and the convert dialog that re-links a
// percussion map to another MIDI map inside one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../markingtools/scripted_dialogs.h"
#include "stv/dialogs/note_type_dialogs.h"
#include "stv/percussion/percussion_menus.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access.h"
#include "../../velmar/db/undo_edit_document.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/util/pitch_name.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace note_type_dialogs_test {

using scripted_dialogs::ScriptedDialogs;

namespace {

// Reads one table cell through the list's own message, so the tests see the text the user would.
// The buffer starts empty and limits the result to 127 characters.
std::string Cell(HWND dialog, int row, int column)
{
    char text[128] = "";
    LVITEMA cell{};
    cell.iSubItem = column;
    cell.pszText = text;
    cell.cchTextMax = int(sizeof text);
    SendMessageA(GetDlgItem(dialog, kChangeNoteTypesTable), LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&cell));
    return text;
}

// A click on the row, as the mouse gives it.
void SelectRow(HWND dialog, int row)
{
    HWND list = GetDlgItem(dialog, kChangeNoteTypesTable);
    // LVM_GETITEMRECT reads the left field as the part wanted, and zero asks for the bounds of the
    // whole row, so the rectangle must be cleared first.
    RECT rect{};
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&rect)));
    // The point lies 10 pixels right of and 4 below the row's corner, which is inside the row, in
    // the list's client coordinates.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.left + 10, rect.top + 4));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(rect.left + 10, rect.top + 4));
}

void Pick(HWND dialog, int item, UINT value)
{
    // The answer is queued before the click, because the click opens the menu and returns only
    // once the menu has been answered.
    StvPushPopupMenuAnswer(value);
    SendDlgItemMessageA(dialog, item, BM_CLICK, 0, 0);
}

// A map with a single entry ties one note type to one MIDI key, so a conversion between two such
// maps has just one possible result.
PercussionMIDIMap MidiMap(const char16_t* name, uint16_t code, uint8_t key)
{
    PercussionMIDIMap map;
    map.name = name;
    map.displayName = name;
    PercussionMIDIMapItem item;
    item.code = code;
    item.key = key;
    map.AddItem(item);
    return map;
}

class NoteTypeDialogs : public UndoEditDocument {
protected:
    void SetUp() override
    {
        // The base fixture supplies the document, so it is set up first and torn down last.
        UndoEditDocument::SetUp();
        // The three note types used below are 5 Kick, 38 Snare and 40 Tom.
        const std::string types = "0\nGroup:1,1,Drums\n5,5,Kick,0,36,1\n38,38,Snare,0,38,1\n40,40,Tom,0,41,1\n";
        ParsePercussionLibraryBytes(types.data(), types.size());
        // The menu is built after the parse so that it offers the types just read.
        BuildPercussionNoteTypeMenu();
        DiscardSharedPercussionMenus();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        keptPitchNames = GetShowPitchNames();
        keptRecording = UndoRecordingState;
        // The convert test undoes its change, so recording has to be on; the earlier state is put
        // back in TearDown.
        UndoRecordingState = kUndoRecordingOn;
        // Answers and log entries left by another test would otherwise be used or counted here.
        StvClearPopupMenuScript();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        SetShowPitchNames(keptPitchNames);
        UndoRecordingState = keptRecording;
        StvClearPopupMenuScript();
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        DiscardSharedPercussionMenus();
        ResetPercussionMIDIMapLibrary(PercussionMIDIMapLibrary());
        ClearPercussionLibraryLists();
        UndoEditDocument::TearDown();
    }
    // Each key maps to itself. A first number of 255 marks a note type, given by the second
    // number; otherwise the first number is a MIDI key. The pairs are added out of order so that
    // the dialog's sorting shows.
    static PercussionTransposeInfo Source()
    {
        PercussionTransposeInfo source;
        source.Add(PercussionNoteKey{255, 5}, PercussionNoteKey{255, 5});
        source.Add(PercussionNoteKey{38, 0}, PercussionNoteKey{38, 0});
        source.Add(PercussionNoteKey{36, 0}, PercussionNoteKey{36, 0});
        return source;
    }
    // Map 1 with an entry of type 38, linked to library map `index`.
    static void LinkedMap(int32_t index)
    {
        PercussionMap map;
        PercussionNoteInfo info;
        info.percNoteType = 38;
        map.notes.Add(info);
        ASSERT_TRUE(map.Save(1));
        ASSERT_TRUE(SavePercussionMapName(1, "Rock"));
        OTHERBLOCK link{};
        // The record holds the reference that AssignPercussionMap returns, not the library index.
        // GetPercMapRefLibraryIndex turns it back into the index.
        link.words[0] = int16_t(AssignPercussionMap(0, index));
        ASSERT_TRUE(SaveOtherRecord(kPercussionMapMidiRefTag, 1, 0, &link));
    }
    static std::vector<uint16_t> MapTypes()
    {
        std::vector<uint16_t> out;
        // The map is loaded anew on each call, so the result shows what the document holds after a
        // conversion or an undo.
        PercussionMap map(1);
        for (int32_t i = 0; i < map.notes.GetCount(); ++i)
            out.push_back(map.notes.GetItems()[i].percNoteType);
        return out;
    }

    int16_t keptPitchNames = 0;
    int32_t keptRecording = 0;
};

}  // namespace

TEST_F(NoteTypeDialogs, ChangeRowsComeInKeyOrderWithTheirCodesAndOKWithoutChangesIsTheIdentity)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    // With pitch names off, key 36 is labelled by its number.
    SetShowPitchNames(0);
    std::vector<std::string> codes;
    std::vector<std::string> labels;
    bool menuEnabled = true;
    // The script is queued first and runs inside RunChangeNoteTypesDialog. Cells must be read
    // there, while the dialog exists, and are checked after it has closed.
    dialogs.Then([&](HWND dialog) {
        for (int row = 0; row < 3; ++row) {
            codes.push_back(Cell(dialog, row, 1) + "/" + Cell(dialog, row, 2));
            labels.push_back(Cell(dialog, row, 0));
        }
        menuEnabled = IsWindowEnabled(GetDlgItem(dialog, kChangeNoteTypesMenu)) != FALSE;
        ScriptedDialogs::Check(dialog, kChangeNoteTypesOption, true);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    PercussionTransposeInfo target;
    bool option = false;
    EXPECT_TRUE(RunChangeNoteTypesDialog(Source(), -1, target, &option));
    // Rows are sorted by key, 36, 38, 255, and not by the code shown, which would put -38 before
    // -36.
    EXPECT_EQ(codes, std::vector<std::string>({"-36/-36", "-38/-38", "5/5"}));
    EXPECT_EQ(labels[0], "36");
    EXPECT_EQ(labels[2], "Kick");
    EXPECT_FALSE(menuEnabled) << "no row is selected yet";
    EXPECT_TRUE(option);
    EXPECT_EQ(target, Source());
}

TEST_F(NoteTypeDialogs, APickedNoteTypeBecomesTheTargetOfTheSelectedKeyAndCancelChangesNothing)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string shownForKey;
    std::string label;
    bool menuEnabled = false;
    dialogs.Then([&](HWND dialog) {
        Pick(dialog, kChangeNoteTypesMenu, 40);  // no row: ignored
        // Row 1 is key 38, following the sorted order and not the order in Source.
        SelectRow(dialog, 1);
        menuEnabled = IsWindowEnabled(GetDlgItem(dialog, kChangeNoteTypesMenu)) != FALSE;
        shownForKey = ScriptedDialogs::Text(dialog, kChangeNoteTypesMenu);
        Pick(dialog, kChangeNoteTypesMenu, 40);
        label = Cell(dialog, 1, 3);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    PercussionTransposeInfo target;
    bool option = true;
    ASSERT_TRUE(RunChangeNoteTypesDialog(Source(), -1, target, &option));
    EXPECT_TRUE(menuEnabled);
    EXPECT_EQ(shownForKey, "Choose a note type") << "a MIDI key target shows no note type";
    EXPECT_EQ(label, "Tom");
    PercussionNoteKey to;
    // Only the selected key gets the new target; key 36 below still maps to itself.
    ASSERT_TRUE(target.Find(PercussionNoteKey{38, 0}, &to));
    EXPECT_EQ(to, (PercussionNoteKey{255, 40}));
    ASSERT_TRUE(target.Find(PercussionNoteKey{36, 0}, &to));
    EXPECT_EQ(to, (PercussionNoteKey{36, 0}));
    EXPECT_TRUE(option) << "the box started checked";

    dialogs.Then([](HWND dialog) {
        SelectRow(dialog, 0);
        Pick(dialog, kChangeNoteTypesMenu, 40);
        ScriptedDialogs::Press(dialog, IDCANCEL);
    });
    // Starting from an empty target shows that Cancel does not even write the identity pairs that
    // OK would.
    PercussionTransposeInfo untouched;
    option = true;
    EXPECT_FALSE(RunChangeNoteTypesDialog(Source(), -1, untouched, &option));
    EXPECT_TRUE(untouched.IsEmpty());
    EXPECT_TRUE(option);
}

TEST_F(NoteTypeDialogs, ConvertWithoutALinkedMapShowsWhyAndDisablesItsItems)
{
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    PercussionMap unlinked;
    PercussionNoteInfo info;
    info.percNoteType = 38;
    unlinked.notes.Add(info);
    // The map is saved without a MIDI reference record, which is what makes it unlinked.
    ASSERT_TRUE(unlinked.Save(1));
    std::string text;
    // Both flags start as true, so a false can only come from the dialog.
    bool comboEnabled = true;
    bool applyEnabled = true;
    dialogs.Then([&](HWND dialog) {
        text = ScriptedDialogs::Text(dialog, kConvertNoMapsText);
        comboEnabled = IsWindowEnabled(GetDlgItem(dialog, kConvertMapCombo)) != FALSE;
        applyEnabled = IsWindowEnabled(GetDlgItem(dialog, kConvertApplyButton)) != FALSE;
        ScriptedDialogs::Press(dialog, IDOK);
    });
    RunConvertNoteTypesCommand();
    EXPECT_EQ(text, "No percussion map of this document is linked to a MIDI map.");
    EXPECT_FALSE(comboEnabled);
    EXPECT_FALSE(applyEnabled);
}

TEST_F(NoteTypeDialogs, ConvertAsksBeforeDroppingAChoiceAndOKAppliesIt)
{
    // Both maps use MIDI key 38, for type 38 in the first and type 40 in the second. Converting
    // from one to the other therefore turns 38 into 40 by way of the shared key.
    PercussionMIDIMapLibrary().push_back(MidiMap(u"Old", 38, 38));
    PercussionMIDIMapLibrary().push_back(MidiMap(u"New", 40, 38));
    // The library has just changed, so the reference index is dropped before LinkedMap assigns a
    // reference.
    InvalidatePercMapRefIndex();
    LinkedMap(1);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(dialogs.Loaded());
    std::string linked;
    bool applyAfterPick = false;
    dialogs.Then([&](HWND dialog) {
        linked = ScriptedDialogs::Text(dialog, kConvertLinkedName);
        Pick(dialog, kConvertMidiMapMenu, 3);  // library index 2
        applyAfterPick = IsWindowEnabled(GetDlgItem(dialog, kConvertApplyButton)) != FALSE;
        // Selecting the map again with the choice unapplied: asked, No drops it.
        StvPushMessageBoxAnswer(IDNO);
        // The notification is sent by hand because a combo box does not send it when its selection
        // is set from code.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kConvertMapCombo, CBN_SELCHANGE),
                     LPARAM(GetDlgItem(dialog, kConvertMapCombo)));
        // The No above dropped the first choice, so it is made again for OK to apply.
        Pick(dialog, kConvertMidiMapMenu, 3);
        ScriptedDialogs::Press(dialog, IDOK);
    });
    RunConvertNoteTypesCommand();
    EXPECT_EQ(linked, "Old");
    EXPECT_TRUE(applyAfterPick);
    // A single box means that only selecting the map again asked; OK applied the pending choice
    // without a question.
    ASSERT_EQ(StvMessageBoxLogCount(), 1);
    StvMessageBoxRecord box{};
    ASSERT_TRUE(StvGetMessageBoxLog(0, &box));
    EXPECT_NE(std::string(box.text).find("not applied"), std::string::npos) << box.text;
    EXPECT_EQ(MapTypes(), std::vector<uint16_t>({40}));
    OTHERBLOCK link{};
    ASSERT_TRUE(LoadOtherRecord(kPercussionMapMidiRefTag, 1, 0, &link, nullptr));
    EXPECT_EQ(GetPercMapRefLibraryIndex(uint16_t(link.words[0])), 2);

    // The whole conversion is one undo step.
    DocUndoInfo info;
    ASSERT_TRUE(info.LoadCurrent(1));
    EXPECT_EQ(info.undoId, kConvertUndoString);
    // Going back to level 0 must restore both the note type and the link, or the conversion was
    // not one step.
    ASSERT_TRUE(UndoToLevel(0));
    EXPECT_EQ(MapTypes(), std::vector<uint16_t>({38}));
    ASSERT_TRUE(LoadOtherRecord(kPercussionMapMidiRefTag, 1, 0, &link, nullptr));
    // Undo put the records back underneath the index, so it is dropped before the reference is
    // looked up again.
    InvalidatePercMapRefIndex();
    EXPECT_EQ(GetPercMapRefLibraryIndex(uint16_t(link.words[0])), 1);
}

// The sign lets one number carry both kinds: 40 is note type 40 and -38 is MIDI key 38. The test
// checks both directions, since the dialog shows these codes in its rows.
TEST(PercussionNoteKeyCodes, NoteTypesAsThemselvesKeysNegated)
{
    EXPECT_EQ(PercussionNoteKeyCode(PercussionNoteKey{36, 0}), "-36");
    EXPECT_EQ(PercussionNoteKeyCode(PercussionNoteKey{255, 5}), "5");
    EXPECT_EQ(PercussionNoteKeyFromCode(-38), (PercussionNoteKey{38, 0}));
    EXPECT_EQ(PercussionNoteKeyFromCode(40), (PercussionNoteKey{255, 40}));
}

}  // namespace note_type_dialogs_test
