/*
 * Keeps the rows and the selection of a chord list and lets played keys add, replace or select a
 * row. LearnFromKeyboard runs a timed listening dialog whose procedure only notes that keys
 * arrived; the keys themselves come back through the shared chord key buffer, are sorted and
 * analysed, and the result is compared with the rows. The selection it leaves decides which
 * buttons UpdateButtons enables.
 */
#include "stv/dialogs/learned_chord_list.h"

#include "stv/dialogs/midi_listen_dialog.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/chords/chord_analysis.h"
#include "velmar/chords/chord_key_buffer.h"
#include "stv/tools/midi_chord_input.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr UINT kLearnedChordQuestionType = MB_YESNO | MB_ICONQUESTION;

struct LearnedChordListenState {
    bool taken = false;
};

// Cancel returns TRUE with taken still false, which is how LearnFromKeyboard tells it from a timer
// tick that read keys.
INT_PTR CALLBACK LearnedChordListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return FALSE;
    auto* state = reinterpret_cast<LearnedChordListenState*>(GetTimedMidiDialogData(dialog));
    if (!state)
        return FALSE;
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    if (message == WM_TIMER && ReadListenedKeys()) {
        state->taken = true;
        return TRUE;
    }
    return FALSE;
}

bool AskLearnedChordQuestion(HWND dialog, int messageId)
{
    return StvMessageBox(dialog, kLearnedChordQuestionType, messageId) == IDYES;
}

}  // namespace

bool LearnedChordsMatch(const LEARNEDCHORD& a, const LEARNEDCHORD& b)
{
    return a.cmp1 == b.cmp1 && a.cmp2 == b.cmp2 && a.words[3] == b.words[3];
}

int32_t LearnedChordListEditor::Append(const LEARNEDCHORD& chord)
{
    if (rows.GetCount() >= kLearnedChordListMaxRows)
        return -1;
    return rows.Add(chord);
}

bool LearnedChordListEditor::GetRow(int32_t index, LEARNEDCHORD* chord) const
{
    if (!chord || index < 0 || index >= rows.GetCount())
        return false;
    *chord = rows.GetItems()[index];
    return true;
}

bool LearnedChordListEditor::SetRow(int32_t index, const LEARNEDCHORD& chord)
{
    if (index < 0 || index >= rows.GetCount())
        return false;
    rows.ElementAt(index) = chord;
    return true;
}

void LearnedChordListEditor::UpdateButtons(HWND dialog) const
{
    const int32_t count = rows.GetCount();
    // With no selection (-1) all four buttons are off; with three rows and row 2 selected, Down is
    // off because 2 < 2 fails.
    EnableDlgItemIf(dialog, kLearnedChordUpButton, selected > 0);
    EnableDlgItemIf(dialog, kLearnedChordDownButton, selected >= 0 && selected < count - 1);
    EnableDlgItemIf(dialog, kLearnedChordDeleteButton, selected >= 0);
    EnableDlgItemIf(dialog, kLearnedChordEditButton, selected >= 0);
}

void LearnedChordListEditor::LearnFromKeyboard(HWND dialog, int button)
{
    // The buffer is shared, so keys left from earlier playing are dropped before listening starts.
    ResetMidiChordBuffer();
    LearnedChordListenState listen;
    const int templateId = button == kLearnedChordFindButton ? kLearnedChordFindTemplate : kLearnedChordLearnTemplate;
    RunTimedMidiDialog(templateId, LearnedChordListenProc, dialog, LPARAM(&listen));
    if (!listen.taken)
        return;
    const int16_t bass = LowestCollectedKey();
    // A lowest key of 0 is taken as no key at all, so there is nothing to analyse.
    if (bass == 0)
        return;
    ChordKeyBuffer& buffer = GetChordKeyBuffer();
    // Analysis reads the keys in ascending order.
    SortCollectedKeys(buffer.keys, kChordKeyBufferSize);
    LEARNEDCHORD learned;
    if (!AnalyzeChordKeys(bass, buffer.keys, kChordKeyBufferSize, nullptr, &learned, key, true, nullptr))
        return;
    int32_t found = -1;
    // The search stops at the first match, so a later row of the same chord is not considered.
    for (int32_t i = 0; i < rows.GetCount() && found < 0; ++i)
        if (LearnedChordsMatch(rows.GetItems()[i], learned))
            found = i;
    const int32_t before = selected;
    if (found >= 0) {
        if (button == kLearnedChordFindButton) {
            selected = found;
        } else if (AskLearnedChordQuestion(dialog, kLearnedChordReplaceMessage)) {
            rows.ElementAt(found) = learned;
            selected = found;
        }
    } else if (rows.GetCount() < kLearnedChordListMaxRows) {
        if (button != kLearnedChordFindButton || AskLearnedChordQuestion(dialog, kLearnedChordAddMessage)) {
            const int32_t appended = Append(learned);
            if (appended >= 0)
                selected = appended;
        }
    }
    // Nothing was added. A found row goes on to the redraw even when the selection stays the same,
    // since its contents may have been replaced in place.
    if (selected == before && found < 0)
        return;
    UpdateButtons(dialog);
    if (HWND list = dialog ? GetDlgItem(dialog, kLearnedChordListItem) : nullptr)
        RedrawWindowNow(list, true);
}
