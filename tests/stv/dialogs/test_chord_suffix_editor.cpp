// The chord suffix editor: elements stored from the controls, stepping
// through the elements, prefixes, OK and Cancel, the preview's handle drag,
// and the playback keys typed, scrolled or played on a MIDI keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chord_dialog_document.h"
#include "stv/dialogs/chord_suffix_editor.h"
#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "support/fake_midi_input.h"
#include "velmar/chords/chord_key_buffer.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/gstate.h"

namespace chord_suffix_editor_test {

using namespace chord_dialog_document;
using namespace fake_midi_input;

// Scripts the chord suffix editor and the dialogs it opens. A dialog test files a lambda in
// ChordDialogSteps under a template number, calls EditChordSuffix or EditSuffixPlaybackKeys, and
// then checks the caller's array, the stored keys or the list of dialogs run. Played notes come
// from a fake MIDI driver with its own queue and clock, which the fixture attaches before and
// detaches after a test. The prefix bits and ReadSuffixKeys are tested directly, with no dialog.
constexpr uint16_t kEditedSuffix = 7;

// Builds an element in the chord suffix font at size 24. Font and size share one word, with the
// size in the high byte: 24 << 8 is 6144, and the font id is added in the low bits.
CHSUFFIX SuffixChar(char c, int16_t x, int16_t y = 0, uint16_t flag = 0)
{
    return CHSUFFIX{uint8_t(c), x, y, uint16_t(kChordDialogFont | (24 << 8)), 0, flag};
}

// Reads the stored keys up to the first 0, as a list that compares easily: stored 3, 7, 0, 0 comes
// back as {3, 7}. The loaded count bounds the loop as well, for an array that holds no 0.
std::vector<int16_t> StoredPlaybackKeys(uint16_t id)
{
    int16_t keys[64] = {};
    const int32_t count = LoadOtherShortArray(kChordSuffixPlaybackTag, id, 0, keys, 64);
    std::vector<int16_t> out;
    for (int32_t i = 0; i < count && keys[i] != 0; ++i)
        out.push_back(keys[i]);
    return out;
}

// Replaces the symbol selection dialog: it answers 'q' at once, and returning true reports that a
// choice was made.
bool ChooseSuffixTestSymbol(HWND, uint32_t* character, int16_t, int16_t, uint16_t)
{
    *character = 'q';
    return true;
}

// Replaces the font dialog in the same way. Size 30 and bold differ from what SuffixChar sets, so
// an element that kept its old font would be noticed.
bool ChooseSuffixTestFont(HWND, int16_t* font, int16_t* size, uint16_t* effects, int32_t)
{
    *font = 41;
    *size = 30;
    *effects = kFontEffectBold;
    return true;
}

class ChordSuffixEditorDialog : public ChordDialogDocument {
protected:
    void SetUp() override
    {
        ChordDialogDocument::SetUp();
        keptUnit = GetMeasurementUnit();
        // With this unit the numbers typed into measurement fields are the numbers stored in the
        // element, so "-20" can be compared with -20 directly. The user's unit is kept and put
        // back in TearDown.
        SetMeasurementUnit(kUnitVvpu);
        AttachFakeMidiDriver();
        // A fresh state drops messages still queued, the clock and a refused allocation that an
        // earlier test may have left.
        FakeMidi() = FakeMidiDriverState();
        ResetMidiChordBuffer();
    }
    void TearDown() override
    {
        // Clearing the choosers here and not in the test that sets them also covers a test that
        // stops early at a failed assertion.
        SetSymbolSelectChooser(nullptr);
        SetFontDialogChooser(nullptr);
        DetachFakeMidiDriver();
        SetMeasurementUnit(keptUnit);
        ChordDialogDocument::TearDown();
    }
    static void StorePlayback(uint16_t id, std::vector<int16_t> keys)
    {
        // The length is given in bytes, so eight keys are passed as 16.
        SaveOtherArrayData(kChordSuffixPlaybackTag, id, 0, keys.data(), int32_t(keys.size() * sizeof(int16_t)),
                           true);
    }
    MeasurementUnit keptUnit = kUnitInches;
};

TEST_F(ChordSuffixEditorDialog, OkOnAClearedSymbolEmptiesTheWholeElement)
{
    // The first element carries an offset, a font and a prefix on purpose: clearing only its
    // symbol must wipe all of them, while the second element stays as it was.
    CHSUFFIX elements[2] = {SuffixChar('m', 0, 12, kChordSuffixFlatPrefix), SuffixChar('7', 40)};
    ChordDialogSteps()[kChordSuffixEditorTemplate] = [](HWND dialog) {
        EXPECT_EQ(ChordDialogItemText(dialog, kSuffixSymbolField), "m");
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSuffixPrefixCheck), UINT(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, kSuffixFlatRadio), UINT(BST_CHECKED));
        // The editor opens on the first element, so there is nothing to step back to.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSuffixPreviousButton)));
        SetDlgItemTextA(dialog, kSuffixSymbolField, "");
        ClickChordDialogItem(dialog, IDOK);
    };
    ASSERT_TRUE(EditChordSuffix(nullptr, kEditedSuffix, elements, 2));
    EXPECT_EQ(elements[0], CHSUFFIX()) << "no offsets, font or prefix are left behind";
    EXPECT_EQ(elements[1], SuffixChar('7', 40));
}

TEST_F(ChordSuffixEditorDialog, CancelLeavesTheCallersElementsUntouched)
{
    CHSUFFIX elements[2] = {SuffixChar('m', 0), SuffixChar('7', 40)};
    ChordDialogSteps()[kChordSuffixEditorTemplate] = [](HWND dialog) {
        SetDlgItemTextA(dialog, kSuffixSymbolField, "x");
        // Typing before and after a step checks that stepping, too, writes nothing to the caller's
        // array before OK.
        ClickChordDialogItem(dialog, kSuffixNextButton);
        SetDlgItemTextA(dialog, kSuffixSymbolField, "9");
        ClickChordDialogItem(dialog, IDCANCEL);
    };
    EXPECT_FALSE(EditChordSuffix(nullptr, kEditedSuffix, elements, 2));
    EXPECT_EQ(elements[0], SuffixChar('m', 0));
    EXPECT_EQ(elements[1], SuffixChar('7', 40));
}

TEST_F(ChordSuffixEditorDialog, NextOntoAnEmptyElementStartsItAtTheSuffixWidthAndStopsAtTheLast)
{
    CHSUFFIX elements[3] = {SuffixChar('m', 0), SuffixChar('7', 40), CHSUFFIX()};
    ASSERT_TRUE(GlobalGState.BeginOutput(100.0f, kOutputScreen, false));
    // The expected x is measured from the first two elements, since it depends on the font and
    // can't be written as a fixed number. The measuring is done between BeginOutput and EndOutput,
    // which set up and release the drawing state.
    const int32_t width = DrawChordSuffixElements(elements, 2, 0, 0, false, nullptr, false);
    GlobalGState.EndOutput();
    // The second element starts at 40, so a smaller width would mean the measurement failed and
    // the later comparison would prove little.
    ASSERT_GT(width, 40);
    ChordDialogSteps()[kChordSuffixEditorTemplate] = [width](HWND dialog) {
        ClickChordDialogItem(dialog, kSuffixNextButton);
        EXPECT_EQ(ChordDialogItemText(dialog, kSuffixSymbolField), "7");
        ClickChordDialogItem(dialog, kSuffixNextButton);
        // The third element is empty, so the editor proposes the end of the text before it as its
        // x instead of 0.
        EXPECT_EQ(GetDlgItemMeasurementLong(dialog, kSuffixXField, kUnitCurrent), width);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSuffixNextButton)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kSuffixPreviousButton)));
        // Typed before the extra Next, so the text would be lost or replaced if the step were
        // carried out on the last element.
        SetDlgItemTextA(dialog, kSuffixSymbolField, "9");
        ClickChordDialogItem(dialog, kSuffixNextButton);  // on the last: nothing
        EXPECT_EQ(ChordDialogItemText(dialog, kSuffixSymbolField), "9");
        ClickChordDialogItem(dialog, IDOK);
    };
    ASSERT_TRUE(EditChordSuffix(nullptr, kEditedSuffix, elements, 3));
    EXPECT_EQ(elements[2].symbol, '9');
    EXPECT_EQ(elements[2].xdisp, width);
    EXPECT_EQ(elements[2].FontId(), kChordDialogFont) << "a new element takes the chord suffix font";
    EXPECT_EQ(elements[2].FontSize(), 24);
}

TEST_F(ChordSuffixEditorDialog, NumberAndPrefixControlsGoIntoTheElement)
{
    CHSUFFIX elements[1] = {SuffixChar('x', 0)};
    ChordDialogSteps()[kChordSuffixEditorTemplate] = [](HWND dialog) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSuffixFlatRadio)));
        PressChordDialogButton(dialog, kSuffixNumberCheck);
        // In number mode the field holds a value and not a character, so choosing a character is
        // switched off.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSuffixCharButton)));
        SetDlgItemTextA(dialog, kSuffixSymbolField, "13");
        PressChordDialogButton(dialog, kSuffixPrefixCheck);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kSuffixFlatRadio)));
        // Sharp is pressed first and minus second; only the minus bit may remain in the flag
        // checked below.
        PressChordDialogButton(dialog, kSuffixSharpRadio);
        PressChordDialogButton(dialog, kSuffixMinusRadio);
        SetDlgItemTextA(dialog, kSuffixYField, "-20");
        // Setting the text alone does not act like a user leaving the field, so that is played as
        // a separate step.
        LeaveChordDialogField(dialog, kSuffixYField);
        ClickChordDialogItem(dialog, IDOK);
    };
    ASSERT_TRUE(EditChordSuffix(nullptr, kEditedSuffix, elements, 1));
    // The text "13" is stored as the single value 13, not as the characters '1' and '3'.
    EXPECT_EQ(elements[0].symbol, 13);
    EXPECT_EQ(elements[0].flag, kChordSuffixNumber | kChordSuffixMinusPrefix) << "one prefix at a time";
    EXPECT_EQ(elements[0].ydisp, -20);
}

TEST_F(ChordSuffixEditorDialog, CharacterAndFontButtonsPutTheirChoiceIntoTheElement)
{
    SetSymbolSelectChooser(ChooseSuffixTestSymbol);
    SetFontDialogChooser(ChooseSuffixTestFont);
    CHSUFFIX elements[1] = {SuffixChar('m', 0)};
    ChordDialogSteps()[kChordSuffixEditorTemplate] = [](HWND dialog) {
        // The old text is kept for comparison, so the test does not depend on how a font is
        // described.
        const std::string fontBefore = ChordDialogItemText(dialog, kSuffixFontText);
        ClickChordDialogItem(dialog, kSuffixCharButton);
        EXPECT_EQ(ChordDialogItemText(dialog, kSuffixSymbolField), "q");
        ClickChordDialogItem(dialog, kSuffixFontButton);
        EXPECT_NE(ChordDialogItemText(dialog, kSuffixFontText), fontBefore);
        ClickChordDialogItem(dialog, IDOK);
    };
    ASSERT_TRUE(EditChordSuffix(nullptr, kEditedSuffix, elements, 1));
    EXPECT_EQ(elements[0].symbol, 'q');
    EXPECT_EQ(elements[0].FontId(), 41);
    EXPECT_EQ(elements[0].FontSize(), 30);
    EXPECT_EQ(elements[0].efx, kFontEffectBold);
}

TEST(ChordSuffixPrefixBits, OnSetsOneBitAloneAndOffClearsOnlyItsOwn)
{
    CHSUFFIX element;
    // The number bit is set beside the prefix and must survive every call below, as it is not part
    // of the prefix choice.
    element.flag = kChordSuffixNumber | kChordSuffixSharpPrefix;
    element.SetFlatPrefix(true);
    EXPECT_EQ(element.flag, kChordSuffixNumber | kChordSuffixFlatPrefix);
    element.SetPlusPrefix(true);
    EXPECT_EQ(element.flag, kChordSuffixNumber | kChordSuffixPlusPrefix);
    // Sets minus by hand beside plus, a pair that switching prefixes on through the setters would
    // not leave. Switching plus off must then clear that bit alone and keep minus.
    element.flag |= kChordSuffixMinusPrefix;
    element.SetPlusPrefix(false);
    EXPECT_EQ(element.flag, kChordSuffixNumber | kChordSuffixMinusPrefix);
    // Switching off a prefix that is not set must change nothing, above all not the minus that is
    // set.
    element.SetSharpPrefix(false);
    EXPECT_EQ(element.flag, kChordSuffixNumber | kChordSuffixMinusPrefix);
}

TEST_F(ChordSuffixEditorDialog, DraggingTheHandleMovesTheElementOnWholePixels)
{
    CHSUFFIX elements[1] = {SuffixChar('m', 0)};
    ChordDialogSteps()[kChordSuffixEditorTemplate] = [](HWND dialog) {
        HWND preview = GetDlgItem(dialog, kSuffixPreviewItem);
        ASSERT_NE(preview, nullptr);
        // The element has no offset, so its handle lies exactly on the preview's origin and the
        // drag can start there.
        const POINT origin = SuffixPreviewOrigin(preview);
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(origin.x, origin.y));
        // Window y grows downwards, so 5 pixels less is a drag upwards and must give a positive
        // ydisp.
        SendMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(origin.x + 10, origin.y - 5));
        SendMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(origin.x + 10, origin.y - 5));
        // A click away from the handle drags nothing.
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(origin.x + 60, origin.y + 40));
        // The handle now lies at +10, -5 from the origin, so this press at +60, +40 is well off
        // it. If it were taken as a drag, the 30 pixels moved would show in xdisp.
        SendMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(origin.x + 90, origin.y + 40));
        SendMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(origin.x + 90, origin.y + 40));
        ClickChordDialogItem(dialog, IDOK);
    };
    ASSERT_TRUE(EditChordSuffix(nullptr, kEditedSuffix, elements, 1));
    ASSERT_TRUE(GlobalGState.BeginOutput(100.0f, kOutputScreen, false));
    // Ten pixels are turned into VVPU, then into whole device pixels and back again. The round
    // trip gives the snapped value the editor should store, which can differ from a plain
    // conversion by the rounding.
    const int32_t x = GlobalGState.DevToVvpuX(GlobalGState.VvpuToDevX(GlobalGState.DevToVvpuX(10)));
    const int32_t y = GlobalGState.DevToVvpuY(GlobalGState.VvpuToDevY(GlobalGState.DevToVvpuY(5)));
    GlobalGState.EndOutput();
    // Guards the comparison below: with a scale that turned 10 pixels into 0, an element that
    // never moved would pass.
    EXPECT_GT(x, 0);
    EXPECT_EQ(elements[0].xdisp, x);
    EXPECT_EQ(elements[0].ydisp, y) << "dragging up raises the element";
}

TEST_F(ChordSuffixEditorDialog, ALiveShiftDragKeepsToOneAxisAndTheDrawingStateComesBack)
{
    const int32_t keptX = GlobalGState.xDisplacement;
    const int32_t keptY = GlobalGState.yDisplacement;
    const int32_t keptBase = GlobalGState.yBase;
    // Unusual non-zero values make it visible if painting the preview resets the shared drawing
    // state to 0 instead of restoring it.
    GlobalGState.xDisplacement = 17;
    GlobalGState.yDisplacement = 23;
    GlobalGState.yBase = 5;
    CHSUFFIX elements[1] = {SuffixChar('m', 0, 30)};
    ChordDialogSteps()[kChordSuffixEditorTemplate] = [](HWND dialog) {
        PressChordDialogButton(dialog, kSuffixLiveDragCheck);
        HWND preview = GetDlgItem(dialog, kSuffixPreviewItem);
        // Paints the preview once before the drag, so drawing with the changed displacements is
        // part of what is tested.
        SendMessageA(preview, WM_PAINT, 0, 0);
        POINT handle{};
        GlobalGState.BeginOutput(100.0f, kOutputScreen, false);
        const POINT origin = SuffixPreviewOrigin(preview);
        // The element stands 30 VVPU above the origin, so its handle is that many pixels higher
        // up. The conversion depends on the output scale and is therefore done between BeginOutput
        // and EndOutput.
        handle = POINT{origin.x, origin.y - GlobalGState.VvpuToDevY(30)};
        GlobalGState.EndOutput();
        SendMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(handle.x, handle.y));
        // The mouse moves 12 pixels across and 3 down. With shift held the larger direction wins,
        // so x changes and y must stay at 30.
        SendMessageA(preview, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(handle.x + 12, handle.y + 3));
        SendMessageA(preview, WM_LBUTTONUP, 0, MAKELPARAM(handle.x + 12, handle.y + 3));
        ClickChordDialogItem(dialog, IDOK);
    };
    ASSERT_TRUE(EditChordSuffix(nullptr, kEditedSuffix, elements, 1));
    EXPECT_GT(elements[0].xdisp, 0);
    EXPECT_EQ(elements[0].ydisp, 30) << "shift keeps the drag horizontal";
    EXPECT_EQ(GlobalGState.xDisplacement, 17);
    EXPECT_EQ(GlobalGState.yDisplacement, 23);
    EXPECT_EQ(GlobalGState.yBase, 5);
    // The drawing state is global and the fixture does not restore these fields, so the test puts
    // back what it found.
    GlobalGState.xDisplacement = keptX;
    GlobalGState.yDisplacement = keptY;
    GlobalGState.yBase = keptBase;
}

TEST_F(ChordSuffixEditorDialog, KeysButtonStoresTheKeysBeforeTheFirstZeroInOneUndoStep)
{
    // Seven keys and a closing 0, so the shorter list saved below has to remove old values as well
    // as change one.
    StorePlayback(kEditedSuffix, {4, 7, 10, 14, 17, 21, 24, 0});
    CHSUFFIX elements[1] = {SuffixChar('m', 0)};
    ChordDialogSteps()[kChordSuffixEditorTemplate] = [](HWND dialog) {
        ClickChordDialogItem(dialog, kSuffixKeysButton);
        // Cancels the editor after the keys dialog was confirmed. The keys must be stored all the
        // same, as they are saved by their own button and not by the editor's OK.
        ClickChordDialogItem(dialog, IDCANCEL);
    };
    ChordDialogSteps()[kSuffixPlaybackKeysTemplate] = [](HWND dialog) {
        EXPECT_EQ(GetDlgItemShort(dialog, kSuffixKeysFirstField), 4);
        // The row labels count from 1, so the fourth label reads "4".
        EXPECT_EQ(ChordDialogItemText(dialog, kSuffixKeysFirstNumber + 3), "4");
        SetDlgItemTextA(dialog, kSuffixKeysFirstField, "3");
        // A 0 in the third field ends the list there: 3, 7, 0, 14 and so on is stored as 3, 7
        // only.
        SetDlgItemTextA(dialog, kSuffixKeysFirstField + 2, "0");
        ClickChordDialogItem(dialog, IDOK);
    };
    // The undo count is taken before the edit, because changing the keys and dropping the surplus
    // must together add just one step.
    const size_t stepsBefore = UndoSteps().size();
    EXPECT_FALSE(EditChordSuffix(nullptr, kEditedSuffix, elements, 1));
    EXPECT_EQ(StoredPlaybackKeys(kEditedSuffix), (std::vector<int16_t>{3, 7}));
    EXPECT_EQ(CountOtherIncidents(kChordSuffixPlaybackTag, kEditedSuffix), 1) << "the incidences beyond go";
    EXPECT_EQ(UndoSteps().size(), stepsBefore + 1);
}

TEST_F(ChordSuffixEditorDialog, ScrollingTheKeyFieldsKeepsWhatWasTyped)
{
    // The two 9s lie behind the first 0, so they are cleared on opening and must not come back in
    // the result.
    int16_t keys[8] = {4, 7, 0, 9, 9, 0, 0, 0};
    ChordDialogSteps()[kSuffixPlaybackKeysTemplate] = [](HWND dialog) {
        EXPECT_EQ(GetDlgItemShort(dialog, kSuffixKeysFirstField + 3), 0) << "keys after the first 0 are cleared";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kSuffixKeysScrollUp)));
        SetDlgItemTextA(dialog, kSuffixKeysFirstField + 2, "11");
        ClickChordDialogItem(dialog, kSuffixKeysScrollDown);
        // Scrolled down by one, the top row shows key 2. Key 3, typed as 11 in the third row, is
        // now in the second row.
        EXPECT_EQ(ChordDialogItemText(dialog, kSuffixKeysFirstNumber), "2");
        EXPECT_EQ(GetDlgItemShort(dialog, kSuffixKeysFirstField + 1), 11);
        // The fourth row now stands for key 5, so 14 belongs at index 4 of the array.
        SetDlgItemTextA(dialog, kSuffixKeysFirstField + 3, "14");
        ClickChordDialogItem(dialog, kSuffixKeysScrollUp);
        EXPECT_EQ(GetDlgItemShort(dialog, kSuffixKeysFirstField + 2), 11);
        ClickChordDialogItem(dialog, IDOK);
    };
    ASSERT_TRUE(EditSuffixPlaybackKeys(nullptr, keys, 8));
    // Index 3 is still 0, yet the 14 behind it is handed back. The cut at the first 0 is made on
    // opening and does not happen again at OK here.
    EXPECT_EQ((std::vector<int16_t>(keys, keys + 8)), (std::vector<int16_t>{4, 7, 11, 0, 14, 0, 0, 0}));
}

TEST_F(ChordSuffixEditorDialog, ListeningStoresStepsAboveTheRootOnceEach)
{
    // The old key 5 must be gone afterwards, so listening replaces the list and does not add to
    // it.
    int16_t keys[64] = {5};
    ChordDialogSteps()[kSuffixPlaybackKeysTemplate] = [](HWND dialog) {
        ClickChordDialogItem(dialog, kSuffixKeysListen);
        EXPECT_EQ(GetDlgItemShort(dialog, kSuffixKeysFirstField), 4);
        ClickChordDialogItem(dialog, IDOK);
    };
    ChordDialogSteps()[kSuffixRootListenTemplate] = [](HWND dialog) {
        // In MIDI a note-on with velocity 0 counts as a release, so it must not be taken as the
        // root.
        QueueFakeMidi(FakeMidiMessage(0x90, 60, 0));  // a release: no root yet
        // The dialog reads the MIDI queue on its timer. Sending the message by hand makes the
        // reading happen at a known point without waiting.
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
        QueueFakeMidi(FakeMidiMessage(0x90, 60, 90));
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
    };
    ChordDialogSteps()[kSuffixChordListenTemplate] = [](HWND dialog) {
        // Measured from root 60, 64 gives 4, 60 is the root itself and is left out, 67 gives 7,
        // and the second 64 is a repeat. That leaves 4 and 7.
        for (uint8_t key : {64, 60, 67, 64})
            QueueFakeMidi(FakeMidiMessage(0x90, key, 80));
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
        // A sustain pedal press, controller 64 at full value, sent in a message of its own after
        // the notes have been read.
        QueueFakeMidi(FakeMidiMessage(0xB0, 64, 127));
        SendMessageA(dialog, WM_TIMER, kTimedMidiDialogTimer, 0);
    };
    ASSERT_TRUE(EditSuffixPlaybackKeys(nullptr, keys, 64));
    EXPECT_EQ((std::vector<int16_t>(keys, keys + 3)), (std::vector<int16_t>{4, 7, 0}));
    // The list follows the order in which dialogs finish: the keys dialog opens first but stands
    // last, since the two listening dialogs run inside it.
    EXPECT_EQ(DialogsRun(),
              (std::vector<int>{kSuffixRootListenTemplate, kSuffixChordListenTemplate, kSuffixPlaybackKeysTemplate}));
}

TEST_F(ChordSuffixEditorDialog, CancellingTheRootLeavesTheKeysAndSkipsTheChord)
{
    int16_t keys[64] = {5, 9};
    ChordDialogSteps()[kSuffixPlaybackKeysTemplate] = [](HWND dialog) {
        ClickChordDialogItem(dialog, kSuffixKeysListen);
        ClickChordDialogItem(dialog, IDOK);
    };
    ChordDialogSteps()[kSuffixRootListenTemplate] = [](HWND dialog) { ClickChordDialogItem(dialog, IDCANCEL); };
    // The call still succeeds, because only the listening was cancelled and the keys dialog itself
    // ended with OK.
    ASSERT_TRUE(EditSuffixPlaybackKeys(nullptr, keys, 64));
    EXPECT_EQ(keys[0], 5);
    EXPECT_EQ(keys[1], 9);
    EXPECT_EQ(DialogsRun(), (std::vector<int>{kSuffixRootListenTemplate, kSuffixPlaybackKeysTemplate}));
}

TEST_F(ChordSuffixEditorDialog, WithoutMidiInputNoListeningDialogOpensAndTheKeysStay)
{
    // Makes the fake driver refuse an allocation, so MIDI input can't be started. SetUp's fresh
    // state undoes this for the next test.
    FakeMidi().allocOk = false;
    int16_t keys[64] = {5, 9};
    ChordDialogSteps()[kSuffixPlaybackKeysTemplate] = [](HWND dialog) {
        ClickChordDialogItem(dialog, kSuffixKeysListen);
        ClickChordDialogItem(dialog, IDOK);
    };
    ASSERT_TRUE(EditSuffixPlaybackKeys(nullptr, keys, 64));
    EXPECT_EQ(keys[0], 5);
    EXPECT_EQ(keys[1], 9);
    EXPECT_EQ(DialogsRun(), std::vector<int>{kSuffixPlaybackKeysTemplate});
}

TEST_F(ChordSuffixEditorDialog, ReadingSuffixKeysCompletesAtTheCountOrAfterTheResolution)
{
    // The last argument is the time stamp. Against root 48 the two notes are steps 4 and 7, one
    // short of the three asked for, so reading is not complete.
    QueueFakeMidi(FakeMidiMessage(0x90, 52, 80, 100));
    QueueFakeMidi(FakeMidiMessage(0x90, 55, 80, 110));
    EXPECT_FALSE(ReadSuffixKeys(48, 3));
    EXPECT_EQ(GetChordKeyBuffer().count, 2);
    // The earlier keys stay in the buffer between calls, so this one is the third. Key 45 lies
    // three below the root: 45 - 48 = -3.
    QueueFakeMidi(FakeMidiMessage(0x90, 45, 80, 120));
    EXPECT_TRUE(ReadSuffixKeys(48, 3)) << "the count is reached";
    EXPECT_EQ(GetChordKeyBuffer().keys[2], -3) << "a key below the root is a negative step";

    // Without the reset the three keys read above would still count in the second half.
    ResetMidiChordBuffer();
    QueueFakeMidi(FakeMidiMessage(0x90, 52, 80, 100));
    // The last note came at 100. At 1100 exactly 1000 has passed, which is not enough; at 1101 it
    // is. The count of 64 is out of reach, so time alone decides.
    FakeMidi().clock = 1100;
    EXPECT_FALSE(ReadSuffixKeys(48, 64)) << "exactly the resolution is not more";
    FakeMidi().clock = 1101;
    EXPECT_TRUE(ReadSuffixKeys(48, 64));
}

}  // namespace chord_suffix_editor_test
