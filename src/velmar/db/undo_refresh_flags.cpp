/*
 * Collects, while undo or redo changes are noted, one-way flags saying what was touched, and then
 * answers which parts need refreshing: the instrument list, playback or the staff set. Flags are
 * only raised until Clear resets them, so Clear belongs before a new pass and the queries after
 * it. Special edits carry no record data here; applying one raises flags on the shared
 * TheUndoRefreshFlags, or calls the target or a document hook. Their list keeps playback and staff
 * set edits unique, replaying backwards for undo and forwards for redo.
 */
#include "velmar/db/undo_refresh_flags.h"

#include "velmar/db/document_hooks.h"
#include "velmar/db/current_state.h"
#include "velmar/db/undo_apply_target.h"
#include "velmar/db/undo_transaction_list.h"

UndoRefreshFlags TheUndoRefreshFlags;

namespace {

constexpr int16_t kDocumentOptionCmper = -2;

// Keeps one flag per change kind, at index kind - 1, so kind 2 would set flags[1]. This relies on
// the kinds from created to changed lying within 1 to 3; a kind outside that range is ignored.
void SetByKind(uint8_t (&flags)[3], int32_t kind)
{
    if (kind >= kUndoChangeCreated && kind <= kUndoChangeChanged)
        flags[kind - 1] = 1;
}

bool AnyOf(const uint8_t (&flags)[3])
{
    return flags[0] || flags[1] || flags[2];
}

}  // namespace

void UndoRefreshFlags::Clear()
{
    *this = UndoRefreshFlags();
}

void UndoRefreshFlags::NoteOtherChange(int32_t kind, uint16_t tag, uint16_t cmp1)
{
    // cmp1 arrives unsigned, so -2 comes in as 65534; without the cast the comparison with the
    // negative constant would not match.
    const bool optionRecord = int16_t(cmp1) == kDocumentOptionCmper;
    switch (tag) {
    // Only creation and deletion count for this tag; a plain change raises nothing.
    case 231:
        if (kind == kUndoChangeCreated)
            staffCreated = 1;
        else if (kind == kUndoChangeDeleted)
            staffDeleted = 1;
        break;
    case 124: SetByKind(tag124, kind); break;
    case 159: SetByKind(tag159, kind); break;
    case 230: SetByKind(tag230, kind); break;
    case 185: tag185 = 1; break;
    case 186: tag186 = 1; break;
    case 176: tag176 = 1; break;
    case 203: tag203 = 1; break;
    case 204: tag204 = 1; break;
    case 243: tag243 = 1; break;
    case 244: tag244 = 1; break;
    case 177: tag177 = 1; break;
    case 235: tag235 = 1; break;
    case 240: tag240 = 1; break;
    case 241: tag241 = 1; break;
    // Tags 34, 27 and 53 matter only for the record whose cmp1 is the document option value; other
    // records with these tags are ignored.
    case 34:
        if (optionRecord)
            option34 = 1;
        break;
    case 27:
        if (optionRecord)
            option27 = 1;
        break;
    case 53:
        if (optionRecord)
            option53 = 1;
        break;
    default:
        break;
    }
}

void UndoRefreshFlags::NoteDetailChange(int32_t, uint16_t tag)
{
    if (tag == 1100)
        detail1100 = 1;
    else if (tag == 1101)
        detail1101 = 1;
}

void UndoRefreshFlags::NoteTextChange(int32_t, int16_t tag)
{
    if (tag == 2004)
        textBlocks = 1;
}

void UndoRefreshFlags::NotePlaybackEdit(uint8_t playbackFlag, uint8_t reasonFlag)
{
    // Each argument can only raise its flag, so a later call with (1, 0) does not cancel the
    // reason left by an earlier (1, 1).
    if (playbackFlag)
        playback = 1;
    if (reasonFlag)
        playbackReason = 1;
}

void UndoRefreshFlags::NoteStaffEdit(int32_t kind)
{
    if (kind == kSpecialEditStaffSet)
        staffSet = 1;
}

bool UndoRefreshFlags::InstrumentListAffected() const
{
    return staffCreated || staffDeleted || AnyOf(tag124) || AnyOf(tag159) || AnyOf(tag230) || tag185 || tag186 ||
           textBlocks;
}

// Returns whether playback is affected and, through the optional reason pointer, a 0 or 1 taken
// from the first matching test. Order matters: with tag176 and tag177 both set the answer is 1,
// but if playback is also set without playbackReason it is 0. When nothing matches, *reason is
// still written, as 0.
bool UndoRefreshFlags::PlaybackAffected(uint8_t* reason) const
{
    uint8_t answer = 0;
    bool affected = true;
    if (playbackReason)
        answer = 1;
    else if (playback)
        answer = 0;
    else if (tag176 || tag203 || tag204 || tag243 || tag244 || option34)
        answer = 1;
    else if (tag177 || tag235 || tag240 || tag241 || option27 || option53)
        answer = 0;
    else
        affected = false;
    if (reason)
        *reason = answer;
    return affected;
}

bool UndoRefreshFlags::StaffSetAffected() const
{
    // Staff creation and deletion count here as well as in InstrumentListAffected, so one such
    // change triggers both refreshes.
    return staffSet || detail1100 || detail1101 || staffCreated || staffDeleted;
}

// ---- special edits ----

void SpecialEditUndoRecord::Apply(UndoApplyTarget* target) const
{
    switch (kind) {
    case kSpecialEditDocumentOptions:
        if (target)
            target->ReloadDocumentOptions();
        break;
    case kSpecialEditPlayback:
        TheUndoRefreshFlags.NotePlaybackEdit(1, 0);
        break;
    case kSpecialEditPlaybackWithReason:
        TheUndoRefreshFlags.NotePlaybackEdit(1, 1);
        break;
    case kSpecialEditStaffSet:
        TheUndoRefreshFlags.NoteStaffEdit(kSpecialEditStaffSet);
        break;
    case kSpecialEditHostState:
    case kSpecialEditHostStateAlt:
        if (GetDocumentHooks().readInstrumentState)
            GetDocumentHooks().readInstrumentState();
        break;
    default:
        break;
    }
}

void SpecialEditUndoRecord::AddToCurrentTransaction() const
{
    // Nothing is recorded unless recording is on, and the edit is dropped quietly when no history
    // is available.
    if (UndoRecordingState != kUndoRecordingOn)
        return;
    const UndoDocumentServices& services = GetUndoDocumentServices();
    UndoTransactionList* history = services.currentHistory ? services.currentHistory() : nullptr;
    if (history)
        history->RecordSpecialEdit(*this);
}

// The added flags must travel with the records; otherwise a copy holding a playback edit would
// accept a second one.
SpecialEditUndoRecordList::SpecialEditUndoRecordList(const SpecialEditUndoRecordList& other)
    : STVLIST<SpecialEditUndoRecord>(other),
      eDatabaseObject(),
      addedPlayback(other.addedPlayback),
      addedPlaybackWithReason(other.addedPlaybackWithReason),
      addedStaffSet(other.addedStaffSet)
{
}

SpecialEditUndoRecordList& SpecialEditUndoRecordList::operator=(const SpecialEditUndoRecordList& other)
{
    Assign(other);
    addedPlayback = other.addedPlayback;
    addedPlaybackWithReason = other.addedPlaybackWithReason;
    addedStaffSet = other.addedStaffSet;
    return *this;
}

// Returns 0 without adding when a once-only kind is already present. The two playback kinds have
// separate flags, so a list can hold one of each; kinds without a flag are added every time.
int32_t SpecialEditUndoRecordList::Add(const SpecialEditUndoRecord& edit)
{
    // However often playback data or the staff setup change during one edit,
    // one special edit of each kind is enough to rebuild after it.
    uint8_t* once = nullptr;
    if (edit.kind == kSpecialEditPlayback)
        once = &addedPlayback;
    else if (edit.kind == kSpecialEditPlaybackWithReason)
        once = &addedPlaybackWithReason;
    else if (edit.kind == kSpecialEditStaffSet)
        once = &addedStaffSet;
    if (once) {
        if (*once)
            return 0;
        *once = 1;
    }
    return STVLIST<SpecialEditUndoRecord>::Add(edit);
}

void SpecialEditUndoRecordList::MergeFrom(const SpecialEditUndoRecordList& other)
{
    for (int32_t i = 0; i < other.GetCount(); ++i)
        Add(other.GetItems()[i]);
}

void SpecialEditUndoRecordList::ApplyUndo(UndoApplyTarget* target, UndoApplyProgress* progress) const
{
    // Newest first, to unwind edits in reverse order; an empty list starts at -1 and does nothing.
    for (int32_t i = count - 1; i >= 0; --i) {
        GetItems()[i].Apply(target);
        if (progress)
            progress->Step();
    }
}

void SpecialEditUndoRecordList::ApplyRedo(UndoApplyTarget* target, UndoApplyProgress* progress) const
{
    for (int32_t i = 0; i < count; ++i) {
        GetItems()[i].Apply(target);
        // Progress advances once per record, even if applying it had no effect.
        if (progress)
            progress->Step();
    }
}
