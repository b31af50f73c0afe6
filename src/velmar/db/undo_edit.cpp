#include "velmar/db/undo_edit.h"

#include <cstring>

#include "velmar/db/record_keys.h"
#include "velmar/services/progress_services.h"
#include "velmar/services/view_services.h"
#include "velmar/services/tool_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_hooks.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_log.h"
#include "velmar/db/undo_refresh_flags.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

STVLIST<NESTUNDO> UndoNestingStack;

namespace {

// Resource strings of the undo and redo texts.
constexpr int kUndoStepString = 5000;
constexpr int kRedoStepString = 5001;
constexpr int kUndoMenuString = 5002;
constexpr int kRedoMenuString = 5003;
constexpr int kCannotUndoString = 5004;
constexpr int kCannotRedoString = 5005;
constexpr int kUndoShortcutString = 7792;
constexpr int kRedoShortcutString = 7799;

// Step texts hold at most this many characters.
constexpr int32_t kStepTextLength = 128;
constexpr int32_t kNameSize = 256;

bool PopLevel(NESTUNDO& level)
{
    const int32_t depth = UndoNestingStack.GetCount();
    if (depth == 0)
        return false;
    level = UndoNestingStack.GetItems()[depth - 1];
    UndoNestingStack.SetCount(depth - 1);
    return true;
}

// A forced edit of a document that records nothing leaves no undo step: its
// transaction goes at once, and the document stays at the level it was at.
void DropForcedTransaction(uint32_t number, int32_t levelBefore)
{
    if (number == 0)
        return;
    DeleteUndoTransactions(CurrentDocumentNumber, number, number);
    if (uint32_t(GetUndoLevel()) == number)
        SetUndoLevel(levelBefore);
}

// The line an ended or cancelled edit leaves in the undo log.
void WriteEditLogLine()
{
    if (!GetKeepUndoLog())
        return;
    char name[kNameSize];
    DocUndoInfo newest(GetLastUndoTransactionNumber());
    if (newest.GetName(name, kNameSize) == 0)
        std::strcpy(name, "-- no undo ID --");
    WriteUndoLogLine(name);
}

// The status-bar text of one step of undoing or redoing to a level, also
// written to the log.
void ShowStepText(bool redo, const DocUndoInfo& step)
{
    char text[kStepTextLength + 1];
    LoadResString(redo ? kRedoStepString : kUndoStepString, text, kStepTextLength + 1);
    char name[kNameSize];
    const int32_t length = step.GetName(name, kNameSize);
    AppendTextNBounded(text, sizeof text, name, size_t(length));
    SetStatusText(0, "%s", text);
    WriteUndoLogLine(text);
}

// Playback's derived data goes when the steps touched what it plays from.
void RefreshPlaybackData()
{
    uint8_t reason = 0;
    if (TheUndoRefreshFlags.PlaybackAffected(&reason)) {
        NotifyPlaybackDataChanged(char(reason), 0);
        if (GetDocumentHooks().refreshAfterPlaybackDataChange)
            GetDocumentHooks().refreshAfterPlaybackDataChange();
    }
}

// What undoing and redoing to a level set up around their steps.
class LevelWalk {
public:
    LevelWalk()
    {
        previousCursor = SetCursor(WaitCursor);
        progress.Save();
        SetStatusProgressRange(1);
        TheUndoRefreshFlags.Clear();
    }
    ~LevelWalk()
    {
        progress.Restore();
        SetCursor(previousCursor);
    }

    // After every step: the tool that made the transaction hears of it, and
    // the placed graphics are read again from the records.
    static void AfterStep(bool redo, const DocUndoInfo& step)
    {
        GetToolServices().undoApplied(step.toolId, redo, step);
        if (GetDocumentHooks().releaseGraphicCaches)
            GetDocumentHooks().releaseGraphicCaches();
    }

    // Everything the application derived from the records that the steps
    // may have changed.
    static void Refresh()
    {
        RefreshViewAfterChange(-1);
        RefreshPlaybackControls();
        RefreshPlaybackData();
        const DocumentHooks& hooks = GetDocumentHooks();
        if (TheUndoRefreshFlags.InstrumentListAffected() && hooks.refreshInstrumentList)
            hooks.refreshInstrumentList();
        if (hooks.invalidateBeatChart)
            hooks.invalidateBeatChart();
        if (hooks.forgetDocumentFonts)
            hooks.forgetDocumentFonts(CurrentDocumentNumber);
        const int16_t part = GetCurrentRecordPartID();
        if (part != 0 && !OtherRecordExists(kPartDefinitionTag, uint16_t(part), 0))
            SetCurrentPartID(0, true);  // the step took the part away
        if (hooks.updatePartVoicing)
            hooks.updatePartVoicing();
        if (hooks.resetPercussionMaps)
            hooks.resetPercussionMaps();
    }

private:
    HCURSOR previousCursor = nullptr;
    StatusProgressState progress;
};

// "<prefix><name><shortcut>" when a step is offered, else the unavailable
// text.
bool MenuText(char* text, int32_t size, uint8_t unavailable, bool redo)
{
    if (!text || size <= 0)
        return false;
    DocUndoInfo step;
    char name[kNameSize] = {};
    const bool found = !unavailable && (redo ? step.LoadNext(0) : step.LoadCurrent(0)) &&
                       step.GetName(name, kNameSize) > 0;
    if (!found) {
        LoadResString(redo ? kCannotRedoString : kCannotUndoString, text, size);
        return false;
    }
    char shortcut[64];
    LoadResString(redo ? kRedoMenuString : kUndoMenuString, text, size);
    LoadResString(redo ? kRedoShortcutString : kUndoShortcutString, shortcut, int(sizeof shortcut));
    AppendTextNBounded(text, size_t(size), name, std::strlen(name));
    AppendTextNBounded(text, size_t(size), shortcut, std::strlen(shortcut));
    return true;
}

}  // namespace

uint32_t StartUndoEdit(int32_t undoId, uint8_t force, int32_t toolId, const void* data, int16_t length,
                       const char* name)
{
    if (UndoRecordingState == kUndoRecordingDisabled)
        return 0;
    NESTUNDO level;
    level.previousState = UndoRecordingState;
    if (UndoRecordingState == kUndoRecordingOn || force) {
        UndoRecordingState = kUndoRecordingOn;
        // Only the outermost level opens a transaction; it is the one that
        // closes it. Without a document to record in, no level began one.
        if (UndoNestingStack.IsEmpty() && BeginUndoTransaction(undoId, toolId, data, length, name) != 0)
            level.beganTransaction = 1;
    }
    UndoNestingStack.Add(level);
    return GetCurrentUndoTransaction();
}

bool EndUndoEdit(uint8_t keepWhenEmpty, uint8_t unused)
{
    if (UndoRecordingState == kUndoRecordingDisabled)
        return false;
    NESTUNDO level;
    if (!PopLevel(level))
        return true;
    bool result = true;
    if (level.beganTransaction) {
        const uint32_t number = GetCurrentUndoTransaction();
        const int32_t levelBefore = GetUndoLevel();
        result = EndUndoTransaction(keepWhenEmpty, unused);
        if (level.previousState != kUndoRecordingOn)
            DropForcedTransaction(number, levelBefore);
        // A hidden edit is undone together with the visible edit before it.
        const uint32_t newest = GetLastUndoTransactionNumber();
        const uint32_t previous = newest ? GetPreviousUndoTransactionNumber(newest, 0) : 0;
        if (result && newest && previous && DocUndoInfo(newest).IsHidden())
            MergeUndoTransactions(previous, newest, DocUndoInfo(previous).undoId);
        WriteEditLogLine();
    }
    UndoRecordingState = level.previousState;
    return result;
}

void CancelUndoEdit()
{
    if (UndoRecordingState == kUndoRecordingDisabled)
        return;
    NESTUNDO level;
    if (!PopLevel(level))
        return;
    if (level.beganTransaction) {
        const uint32_t number = GetCurrentUndoTransaction();
        const int32_t levelBefore = GetUndoLevel();
        TheUndoRefreshFlags.Clear();
        CancelUndoTransaction();
        if (level.previousState != kUndoRecordingOn)
            DropForcedTransaction(number, levelBefore);
        WriteEditLogLine();
        RefreshPlaybackControls();
        RefreshPlaybackData();
    }
    UndoRecordingState = level.previousState;
}

SeparateUndoEdit::SeparateUndoEdit(int32_t undoId)
{
    const uint32_t open = GetCurrentUndoTransaction();
    if (open != 0 && UndoRecordingState == kUndoRecordingOn) {
        // Kept even when empty: it is the one opened again at the end.
        EndUndoTransaction(1, 0);
        outer = open;
        if (BeginUndoTransaction(undoId, 0, nullptr, 0, nullptr) != 0)
            return;
        // No transaction of our own: what follows records into the first.
        finished = true;
        ReopenUndoTransaction(outer);
        return;
    }
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
}

SeparateUndoEdit::~SeparateUndoEdit()
{
    End();
}

bool SeparateUndoEdit::End()
{
    if (finished)
        return false;
    finished = true;
    if (outer == 0)
        return EndUndoEdit(0, 0);
    const bool kept = EndUndoTransaction(0, 0);
    FoldIntoOuter();
    return kept;
}

void SeparateUndoEdit::Cancel()
{
    if (finished)
        return;
    finished = true;
    if (outer == 0) {
        CancelUndoEdit();
        return;
    }
    CancelUndoTransaction();
    FoldIntoOuter();
}

void SeparateUndoEdit::FoldIntoOuter()
{
    const uint32_t last = GetLastUndoTransactionNumber();
    if (last != 0 && last != outer)
        MergeUndoTransactions(outer, last, DocUndoInfo(outer).undoId);
    ReopenUndoTransaction(outer);
}

bool UndoToLevel(uint32_t level)
{
    if (GetCurrentUndoTransaction() != 0)
        return false;
    uint32_t current = uint32_t(GetUndoLevel());
    if (level == 0)
        level = current;
    if (level == 0)
        return false;
    if (current < level)
        return RedoToLevel(level);
    if (current == 0)
        return false;
    {
        LevelWalk walk;
        // Each pass must lower the level; a step that cannot be undone ends
        // the walk.
        uint32_t before = UINT32_MAX;
        while (current >= level && current < before) {
            before = current;
            DocUndoInfo step;
            step.LoadCurrent(1);
            ShowStepText(false, step);
            UndoLastTransaction();
            LevelWalk::AfterStep(false, step);
            current = uint32_t(GetUndoLevel());
        }
        LevelWalk::Refresh();
    }
    return true;
}

bool RedoToLevel(uint32_t level)
{
    if (GetCurrentUndoTransaction() != 0)
        return false;
    uint32_t current = uint32_t(GetUndoLevel());
    if (level == 0) {
        const uint32_t next = GetNextUndoTransactionNumber(current, 0);
        if (next == 0)
            return false;
        level = next + 1;
    }
    if (current >= level)
        return UndoToLevel(level);
    const uint32_t stop = GetPreviousUndoTransactionNumber(level, 1);
    if (stop <= current)
        return false;  // nothing to redo below the level
    {
        LevelWalk walk;
        // Each pass must raise the level; a step that cannot be redone ends
        // the walk.
        bool grew = true;
        while (current < stop && grew) {
            DocUndoInfo step;
            step.LoadNext(1);
            ShowStepText(true, step);
            RedoNextTransaction();
            LevelWalk::AfterStep(true, step);
            const uint32_t after = uint32_t(GetUndoLevel());
            grew = after > current;
            current = after;
        }
        LevelWalk::Refresh();
    }
    return true;
}

bool GetUndoMenuText(char* text, int32_t size, uint8_t unavailable)
{
    return MenuText(text, size, unavailable, false);
}

bool GetRedoMenuText(char* text, int32_t size, uint8_t unavailable)
{
    return MenuText(text, size, unavailable, true);
}
