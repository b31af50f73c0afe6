/*
 * Keeps a document's undo history as a list of transactions with rising numbers and a position
 * that parts applied steps from undone ones. Begin appends a transaction, the Record calls file
 * changes into it, and End finalizes it, cuts the redo history and trims to the level limit. While
 * a transaction is open, position is its own index and beginPosition remembers where the history
 * stood. One transaction can be open in the whole program, tracked by OpenUndoTransaction and
 * g_openOwner together. The undo level is stored outside, through g_services; Undo and Redo leave
 * updating it to their caller.
 */
#include "velmar/db/undo_transaction_list.h"

#include <algorithm>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/util/engine_errors.h"

// Tags 1 to 14, 287 and 296 are left out: 14 gives false, 15 true. RecordOtherChange lets changes
// to such records through without filing them, so undo does not bring them back.
bool IsUndoRecordedOtherTag(uint16_t tag)
{
    return !((tag >= 1 && tag <= 14) || tag == 287 || tag == 296);
}

bool IsUndoRecordedDetailTag(uint16_t tag)
{
    return !(tag >= 1001 && tag <= 1006);
}

// 0 or below means no limit. CloseOpen enforces it, so a lower limit takes effect when the next
// edit is kept.
int32_t UndoTransactionList::maxUndoLevels = 0;

namespace {

// By default the undo levels live in the document table and the current
// history is the current document's in the document list.
uint32_t BuiltInGetLevel(int16_t document)
{
    return uint32_t(GetDocumentUndoLevel(document));
}
void BuiltInSetLevel(int16_t document, uint32_t level)
{
    SetDocumentUndoLevel(document, int32_t(level));
}
void BuiltInSetTrimmed(int16_t document)
{
    if (document == CurrentDocumentNumber) {
        SetUndoHistoryTrimmed();
        return;
    }
    EDOCREC row;
    if (GetDocumentRecord(row, document)) {
        row.historyTrimmed = 1;
        SetDocumentRecord(row, document);
    }
}
UndoTransactionList* BuiltInCurrentHistory()
{
    return GetDocumentList().GetCurrentUndoList();
}
const UndoDocumentServices kBuiltInServices = {BuiltInGetLevel, BuiltInSetLevel, BuiltInSetTrimmed,
                                               BuiltInCurrentHistory};
UndoDocumentServices g_services = kBuiltInServices;

// The history that holds the program's open transaction, so that a Begin in
// another document can close it properly and a report reaching any other
// history is told apart.
UndoTransactionList* g_openOwner = nullptr;

// Number and owner are dropped together, since HoldsOpenTransaction needs both. The transaction
// itself stays in its list; the caller decides what becomes of it.
void ClearOpenTransaction()
{
    OpenUndoTransaction = {0, 0};
    g_openOwner = nullptr;
}

// Files one change into the open transaction; a change made while none is
// open gets an implicit transaction of its own around it.
template <typename Record>
void RecordInOpenTransaction(UndoTransactionList& list, Record record)
{
    // Gives 0 when an edit of the current document is already open, and EndImplicit then leaves
    // that edit open.
    const uint32_t implicit = list.BeginImplicit();
    // Looked up after BeginImplicit, which may append to the list and move its storage; null when
    // no transaction could be opened.
    if (UndoTransaction* open = list.GetOpenTransaction())
        record(*open);
    list.EndImplicit(implicit);
}

}  // namespace

// Null brings back the built-in services. Three callbacks are filled in when missing, but
// currentHistory may stay null, and IsCurrentHistory then answers yes where it would have asked
// it.
void SetUndoDocumentServices(const UndoDocumentServices* services)
{
    g_services = services ? *services : kBuiltInServices;
    if (!g_services.getUndoLevel)
        g_services.getUndoLevel = BuiltInGetLevel;
    if (!g_services.setUndoLevel)
        g_services.setUndoLevel = BuiltInSetLevel;
    if (!g_services.setHistoryTrimmed)
        g_services.setHistoryTrimmed = BuiltInSetTrimmed;
}

const UndoDocumentServices& GetUndoDocumentServices()
{
    return g_services;
}

// Gives 0 also when the open edit belongs to another document, so BeginImplicit goes on to Begin,
// which closes that edit.
uint32_t GetCurrentUndoTransaction()
{
    return OpenUndoTransaction.document == CurrentDocumentNumber ? OpenUndoTransaction.number : 0;
}

// The positions are copied but not the ownership of an open edit: g_openOwner still names the
// source, so the copy has the transaction's images but nothing open.
UndoTransactionList::UndoTransactionList(const UndoTransactionList& other)
    : STVLIST<UndoTransaction>(other), eDatabaseObject(), position(other.position), beginPosition(other.beginPosition)
{
}

UndoTransactionList& UndoTransactionList::operator=(const UndoTransactionList& other)
{
    if (this != &other) {
        if (g_openOwner == this)
            ClearOpenTransaction();
        Assign(other);
        position = other.position;
        beginPosition = other.beginPosition;
    }
    return *this;
}

UndoTransactionList::~UndoTransactionList()
{
    // g_openOwner would otherwise point to a destroyed history, which the next Begin would call.
    if (g_openOwner == this)
        ClearOpenTransaction();
}

// The owner tells this history from others that may use the same number, and the number at
// position confirms that merging or deleting has not moved the open entry away.
bool UndoTransactionList::HoldsOpenTransaction() const
{
    return OpenUndoTransaction.number != 0 && g_openOwner == this && position >= 0 && position < count &&
           GetItems()[position].number == OpenUndoTransaction.number;
}

UndoTransaction* UndoTransactionList::GetOpenTransaction()
{
    return HoldsOpenTransaction() ? GetItems() + position : nullptr;
}

const UndoTransaction* UndoTransactionList::GetOpenTransaction() const
{
    return HoldsOpenTransaction() ? GetItems() + position : nullptr;
}

// Appends the new transaction behind any undone ones instead of cutting them, so that an empty or
// cancelled edit can leave redo intact. With 5 transactions and 2 undone, position is 3;
// afterwards beginPosition is 3 and position 5, and indices 3 and 4 wait for CloseOpen. Answers 0
// when recording is off or the list cannot grow.
uint32_t UndoTransactionList::Begin(int32_t undoId, int32_t toolId, const void* data, int16_t length,
                                    const char* name)
{
    if (UndoRecordingState != kUndoRecordingOn)
        return 0;
    if (OpenUndoTransaction.number != 0) {
        // An edit still open, here or in another document: close it in the
        // history that holds it rather than leave it open there for good.
        if (g_openOwner)
            g_openOwner->CloseOpen(false, OpenUndoTransaction.document);
        // CloseOpen returns without clearing when the owner no longer holds the transaction, and
        // it is not called when there is no owner.
        ClearOpenTransaction();
    }
    // Taken after the close above, which may have removed the last transaction. After 4294967295
    // the sum wraps to 0, which means none, so the history is emptied and numbering starts again
    // at 1.
    uint32_t number = GetLastNumber() + 1;
    if (number == 0) {
        ReportVelmarError(kUndoNumbersExhaustedError);
        SetCount(0);
        position = beginPosition = 0;
        number = 1;
    }
    if (AddDefault() < 0)
        return 0;  // the history cannot grow: no transaction is opened
    OpenUndoTransaction = {number, CurrentDocumentNumber};
    g_openOwner = this;
    beginPosition = position;
    position = count - 1;
    GetItems()[position].SetDescription(number, undoId, toolId, data, length, name);
    return number;
}

// Takes up the newest transaction again so that more changes join it; position == count demands
// that nothing is undone. Both positions are set to its index, so closing finds no redo history to
// cut. With numbers 4 and 5, reopening 5 puts the level at 4 until the edit closes, and a cancel
// takes back the earlier changes of 5 too.
bool UndoTransactionList::Reopen(uint32_t number)
{
    if (number == 0 || OpenUndoTransaction.number != 0 || count == 0 || position != count ||
        GetItems()[count - 1].number != number)
        return false;
    position = beginPosition = count - 1;
    OpenUndoTransaction = {number, CurrentDocumentNumber};
    g_openOwner = this;
    g_services.setUndoLevel(CurrentDocumentNumber, GetPreviousNumber(number, true));
    return true;
}

// False has two meanings: no edit of the current document was open here, or the edit was empty and
// has been dropped.
bool UndoTransactionList::End(bool keepWhenEmpty)
{
    if (OpenUndoTransaction.number == 0 || OpenUndoTransaction.document != CurrentDocumentNumber)
        return false;
    return CloseOpen(keepWhenEmpty, CurrentDocumentNumber);
}

bool UndoTransactionList::CloseOpen(bool keepWhenEmpty, int16_t document)
{
    if (!HoldsOpenTransaction())
        return false;
    const uint32_t number = OpenUndoTransaction.number;
    ClearOpenTransaction();
    // Has to come before the emptiness test. That test goes by record images, so an edit with
    // nothing but special edits is dropped too.
    GetItems()[position].Finalize();
    if (!keepWhenEmpty && IsCurrentEmpty()) {
        // An edit that changed nothing leaves the history as it was, redo
        // history included.
        RemoveAt(position);
        position = beginPosition;
        return false;
    }
    // Cuts the transactions undone before the edit began, which lie between the two positions:
    // with beginPosition 3 and position 5, indices 3 and 4 go and the new one moves to 3.
    if (beginPosition < position) {
        RemoveRange(beginPosition, position - beginPosition);
        position = beginPosition;
    }
    g_services.setUndoLevel(document, number);
    // The new transaction is the last one here, so position is count - 1. With a limit of 3 and 5
    // transactions, the oldest 2 go, position falls from 4 to 2, and the step past the new one
    // below makes it 3.
    if (maxUndoLevels > 0 && count > maxUndoLevels) {
        const int32_t n = count - maxUndoLevels;
        RemoveRange(0, n);
        position -= n;
        g_services.setHistoryTrimmed(document);
    }
    ++position;
    return true;
}

// Takes the open edit back by closing it just far enough for Undo to accept it, then removes it.
// Transactions undone before the edit stay available for redo. Without a target nothing happens
// and the edit stays open.
void UndoTransactionList::Cancel(UndoApplyTarget* target)
{
    if (!target || OpenUndoTransaction.number == 0 || OpenUndoTransaction.document != CurrentDocumentNumber ||
        !HoldsOpenTransaction())
        return;
    const int16_t document = CurrentDocumentNumber;
    const uint32_t number = OpenUndoTransaction.number;
    // Undo refuses to run while a transaction is open.
    ClearOpenTransaction();
    GetItems()[position].Finalize();
    const uint32_t level = g_services.getUndoLevel(document);
    g_services.setUndoLevel(document, number);
    // Undo applies the transaction before position, so position steps past the cancelled one;
    // after the undo it is that one's index again, ready for RemoveAt.
    ++position;
    Undo(target);
    RemoveAt(position);
    position = beginPosition;
    g_services.setUndoLevel(document, level);
}

// Applies the transaction just before position: with position 3 that is index 2, and position
// becomes 2. The number returned is that of the undone step, not the new level; 0 means nothing
// was done.
uint32_t UndoTransactionList::Undo(UndoApplyTarget* target)
{
    if (!target || OpenUndoTransaction.number != 0 || position <= 0 || position > count)
        return 0;
    --position;
    // A reference into the list's storage: no transaction may be added or removed while it is
    // applied.
    const UndoTransaction& transaction = GetItems()[position];
    transaction.ApplyUndo(target, this);
    return transaction.number;
}

// Here position names the next undone transaction and moves past it once that one is applied.
uint32_t UndoTransactionList::Redo(UndoApplyTarget* target)
{
    if (!target || OpenUndoTransaction.number != 0 || position < 0 || position >= count)
        return 0;
    const UndoTransaction& transaction = GetItems()[position];
    transaction.ApplyRedo(target, this);
    ++position;
    return transaction.number;
}

// 0 tells EndImplicit to close nothing, whether recording is off, an edit is already open or Begin
// failed.
uint32_t UndoTransactionList::BeginImplicit()
{
    if (UndoRecordingState != kUndoRecordingOn || GetCurrentUndoTransaction() != 0)
        return 0;
    return Begin(kImplicitUndoId, 0, nullptr, 0, nullptr);
}

void UndoTransactionList::EndImplicit(uint32_t number)
{
    if (number != 0)
        End(false);
}

int32_t UndoTransactionList::IndexOf(uint32_t number) const
{
    // Each transaction takes the number after the last one's, and merging or
    // deleting keeps the order, so the numbers rise along the list. A long
    // edit that draws page after page asks for the open one again and
    // again: a walk from the start per question grows with the history.
    const UndoTransaction* begin = GetItems();
    const UndoTransaction* end = begin + count;
    // Finds the first number not below the wanted one: among 3, 5 and 8, asking for 6 lands on 8,
    // which does not match and gives -1.
    const UndoTransaction* found = std::lower_bound(
        begin, end, number, [](const UndoTransaction& t, uint32_t wanted) { return t.number < wanted; });
    return found != end && found->number == number ? int32_t(found - begin) : -1;
}

// The number need not be in the history, so 0 starts from the first transaction. Among 3, 5
// (hidden) and 8, the next after 3 is 8, or 5 with includeHidden. The answer 0 stands for none.
uint32_t UndoTransactionList::GetNextNumber(uint32_t number, bool includeHidden) const
{
    for (int32_t i = 0; i < count; ++i) {
        const UndoTransaction& t = GetItems()[i];
        if (t.number > number && (includeHidden || !IsHiddenUndoId(t.undoId)))
            return t.number;
    }
    return 0;
}

uint32_t UndoTransactionList::GetPreviousNumber(uint32_t number, bool includeHidden) const
{
    for (int32_t i = count - 1; i >= 0; --i) {
        const UndoTransaction& t = GetItems()[i];
        if (t.number < number && (includeHidden || !IsHiddenUndoId(t.undoId)))
            return t.number;
    }
    return 0;
}

uint32_t UndoTransactionList::GetLastNumber() const
{
    return count > 0 ? GetItems()[count - 1].number : 0;
}

int32_t UndoTransactionList::CountUpTo(uint32_t number) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (GetItems()[i].number <= number)
            ++n;
    return n;
}

bool UndoTransactionList::IsEmpty(uint32_t number) const
{
    const int32_t index = IndexOf(number);
    return index < 0 || GetItems()[index].CountRecords() == 0;
}

bool UndoTransactionList::IsCurrentEmpty() const
{
    // Goes by position rather than by the open transaction, because CloseOpen asks after it has
    // cleared the open state.
    return position < 0 || position >= count || GetItems()[position].CountRecords() == 0;
}

int32_t UndoTransactionList::CountCurrentChanges() const
{
    if (const UndoTransaction* open = GetOpenTransaction())
        if (OpenUndoTransaction.document == CurrentDocumentNumber)
            return open->CountChanges();
    // Level 0, the start of the history, matches no transaction and gives 0 changes.
    const int32_t index = IndexOf(g_services.getUndoLevel(CurrentDocumentNumber));
    return index < 0 ? 0 : GetItems()[index].CountChanges();
}

bool UndoTransactionList::Describe(uint32_t number, DocUndoInfo& info) const
{
    const int32_t index = IndexOf(number);
    if (index < 0)
        return false;
    GetItems()[index].Describe(info);
    return true;
}

// Folds the transactions after first, up to and including last, into first. Of 3, 4, 5 and 6,
// merging 3 to 5 leaves 3 and 6, and a position of 4 becomes 2. The index a + 1 stays put, as each
// removal moves the next one there.
void UndoTransactionList::Merge(uint32_t first, uint32_t last, int32_t undoId)
{
    if (first == last || GetNextNumber(first, true) == 0)
        return;
    const int32_t a = IndexOf(first);
    if (a < 0)
        return;
    while (a + 1 < count && GetItems()[a + 1].number <= last) {
        GetItems()[a].MergeFrom(GetItems()[a + 1]);
        RemoveAt(a + 1);
        // An applied transaction folded away moves the ones after it down.
        if (a + 1 < position)
            --position;
    }
    FinishMerge(a, first, last, undoId);
}

// Here the target lies outside the range, before or after it, and its index shifts when entries in
// front of it go. With 2, 3, 4 and 7, folding 3 and 4 into 7 takes targetIndex from 3 to 1.
void UndoTransactionList::MergeInto(uint32_t target, uint32_t first, uint32_t last, int32_t undoId)
{
    if (first > last || (target >= first && target <= last))
        return;
    int32_t targetIndex = IndexOf(target);
    int32_t i = IndexOf(first);
    if (targetIndex < 0 || i < 0)
        return;
    while (i < count && GetItems()[i].number <= last) {
        GetItems()[targetIndex].MergeFrom(GetItems()[i]);
        RemoveAt(i);
        if (i < targetIndex)
            --targetIndex;
        if (i < position)
            --position;
    }
    FinishMerge(targetIndex, first, last, undoId);
}

// Puts level, position and open state right after the folding. The folded entries are already
// gone, so the stored level may name a transaction that no longer exists.
void UndoTransactionList::FinishMerge(int32_t targetIndex, uint32_t first, uint32_t last, int32_t undoId)
{
    const int16_t document = CurrentDocumentNumber;
    // HoldsOpenTransaction would not do here: position may already point to another entry.
    const bool holdsOpen = OpenUndoTransaction.number != 0 && g_openOwner == this;
    const uint32_t target = GetItems()[targetIndex].number;
    const uint32_t level = g_services.getUndoLevel(document);
    const bool levelInRange = (level >= first && level <= last) || level == target;
    // When no record is left after the folding, the target goes too, and a level inside the merged
    // range falls back to the transaction before it: with 3, 4 and 5 applied and 4 to 5 merged to
    // nothing, the level becomes 3 and position 1.
    if (IsEmpty(target)) {
        if (levelInRange) {
            const uint32_t previous = GetPreviousNumber(target, true);
            const int32_t previousIndex = previous ? IndexOf(previous) : -1;
            position = previousIndex + 1;
            g_services.setUndoLevel(document, previous);
        }
        DeleteRange(target, target);
        if (holdsOpen)
            ClearOpenTransaction();  // the open edit was folded away with the rest
        return;
    }
    GetItems()[targetIndex].undoId = undoId;
    if (level != target && level >= first && level <= last) {
        position = targetIndex + 1;
        g_services.setUndoLevel(document, target);
    }
    if (holdsOpen) {
        // The open edit was the newest transaction and is now part of the
        // target, which stays open.
        OpenUndoTransaction.number = target;
        position = count - 1;
        if (beginPosition > position)
            beginPosition = position;
    }
}

// Works by number, and since numbers rise the hits form one block. The stored undo level is not
// changed here; FinishMerge sets it beforehand.
bool UndoTransactionList::DeleteRange(uint32_t first, uint32_t last)
{
    int32_t low = -1;
    int32_t high = -1;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t number = GetItems()[i].number;
        if (number >= first && number <= last) {
            if (low < 0)
                low = i;
            high = i;
        }
    }
    if (low < 0)
        return false;
    const int32_t n = high - low + 1;
    RemoveRange(low, n);
    // With position 3, deleting indices 0 and 1 gives 1; deleting 2 and 3 reaches across it and
    // gives 2.
    if (high < position)
        position -= n;
    else if (low < position)
        position = low;
    if (position > count)
        position = count;
    return true;
}

// An open edit is forgotten, not undone, and the stored undo level stays as it is.
void UndoTransactionList::Clear()
{
    if (g_openOwner == this)
        ClearOpenTransaction();
    SetCount(0);
    position = beginPosition = 0;
}

bool UndoTransactionList::IsCurrentHistory() const
{
    // The history that holds the open edit belongs to the edit's document,
    // and no other history is that document's.
    if (OpenUndoTransaction.number != 0 && g_openOwner) {
        const bool editOfCurrent = OpenUndoTransaction.document == CurrentDocumentNumber;
        if (g_openOwner == this)
            return editOfCurrent;
        if (editOfCurrent)
            return false;
    }
    if (!g_services.currentHistory)
        return true;  // no way to tell: every history stands for the current one
    const UndoTransactionList* current = g_services.currentHistory();
    return !current || current == this;
}

// Gives two answers: the result says whether to file the change, and accept is what the Record
// call returns when it is not filed. Recording off or an unrecorded tag files nothing yet accepts.
// A history that is not the current one refuses while an edit is open, but with none open it lets
// the change pass unfiled.
bool UndoTransactionList::MayFile(bool tagRecorded, bool* accept) const
{
    *accept = true;
    if (UndoRecordingState != kUndoRecordingOn || !tagRecorded)
        return false;
    const bool current = IsCurrentHistory();
    if (OpenUndoTransaction.number != 0) {
        // A report from a history that is not the current document's, while
        // an edit is open: filing it would put it in no edit, and going ahead
        // would leave a record that no history can take back.
        if (!current) {
            *accept = false;
            return false;
        }
        // Another document's edit is still open: the implicit edit opened for
        // this change closes it first, as any new edit does.
        if (OpenUndoTransaction.document != CurrentDocumentNumber)
            return true;
        return g_openOwner == this;  // an open number no history holds files nowhere
    }
    // No edit open: an implicit one is opened here, but never in the history
    // of a document that is not the current one.
    return current;
}

// True lets the change go ahead, filed or not; false means that it alters nothing, has a negative
// size or must not go through this history. The tag is tested before the size, so an unrecorded
// tag gives true whatever its size.
bool UndoTransactionList::RecordOtherChange(int32_t kind, const OtherRecKey& key, uint8_t maskFlag,
                                            int32_t imageSize, const void* first, const void* second)
{
    if (UndoRecordingState != kUndoRecordingOn || !IsUndoRecordedOtherTag(key.tag))
        return true;
    // A negative size would turn into a huge one when cast for memcmp.
    if (imageSize < 0)
        return false;
    if (kind == kUndoChangeChanged && first && second && std::memcmp(first, second, size_t(imageSize)) == 0)
        return false;  // nothing would change
    bool accept = true;
    if (!MayFile(true, &accept))
        return accept;
    RecordInOpenTransaction(*this, [&](UndoTransaction& open) {
        open.otherImages.Record(kind, key, maskFlag, imageSize, first, second);
    });
    return true;
}

bool UndoTransactionList::RecordOtherChangeAt(int32_t kind, uint16_t tag, uint16_t cmper, int16_t incident,
                                              int16_t partId, uint8_t maskFlag, int32_t imageSize,
                                              const void* first, const void* second)
{
    // The key takes partId before incident, the reverse of this parameter list.
    const OtherRecKey key(tag, cmper, partId, incident);
    return RecordOtherChange(kind, key, maskFlag, imageSize, first, second);
}

bool UndoTransactionList::RecordDetailChange(int32_t kind, const DetailRecKey& key, uint8_t maskFlag,
                                             const DETAILBLOCK* first, const DETAILBLOCK* second)
{
    if (UndoRecordingState != kUndoRecordingOn || !IsUndoRecordedDetailTag(key.tag))
        return true;
    // Compares the whole block byte for byte; when either side is null the change is filed without
    // a comparison.
    if (kind == kUndoChangeChanged && first && second && std::memcmp(first, second, sizeof(DETAILBLOCK)) == 0)
        return false;
    bool accept = true;
    if (!MayFile(true, &accept))
        return accept;
    RecordInOpenTransaction(*this, [&](UndoTransaction& open) {
        open.detailImages.Record(kind, key, maskFlag, first, second);
    });
    return true;
}

bool UndoTransactionList::RecordDetailChangeAt(int32_t kind, uint16_t tag, uint16_t cmp1, uint16_t cmp2,
                                               int16_t incident, int16_t partId, uint8_t maskFlag,
                                               const DETAILBLOCK* first, const DETAILBLOCK* second)
{
    const DetailRecKey key(tag, cmp1, cmp2, partId, incident);
    return RecordDetailChange(kind, key, maskFlag, first, second);
}

// Files the creation of the incidents from "from" up to but not including "to": 2 and 5 stand for
// 2, 3 and 4. Within an open edit the run goes in as one call.
void UndoTransactionList::RecordOtherGapCreations(uint16_t tag, uint16_t cmper, int16_t partId, uint8_t maskFlag,
                                                  int32_t imageSize, int32_t from, int32_t to)
{
    // Each report would answer at once and file nothing.
    if (from >= to || UndoRecordingState != kUndoRecordingOn || !IsUndoRecordedOtherTag(tag) || imageSize < 0)
        return;
    // With no edit open each creation is an implicit edit of its own.
    if (GetCurrentUndoTransaction() == 0) {
        for (int32_t i = from; i < to; ++i)
            RecordOtherChangeAt(kUndoChangeCreated, tag, cmper, int16_t(i), partId, maskFlag, imageSize, nullptr,
                                nullptr);
        return;
    }
    // Filing an image changes nothing the test reads: it answers alike for
    // every incident, and each goes straight to the open edit.
    bool accept = true;
    if (!MayFile(true, &accept))
        return;
    if (UndoTransaction* open = GetOpenTransaction())
        open->otherImages.RecordGapCreations(OtherRecKey(tag, cmper, partId, int16_t(from)), maskFlag, imageSize,
                                             to - from);
}

void UndoTransactionList::RecordDetailGapCreations(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t partId,
                                                   uint8_t maskFlag, int32_t from, int32_t to)
{
    if (from >= to || UndoRecordingState != kUndoRecordingOn || !IsUndoRecordedDetailTag(tag))
        return;
    // 0 also covers another document's open edit, which the first implicit one closes. Past this
    // block the open edit is the current document's.
    if (GetCurrentUndoTransaction() == 0) {
        for (int32_t i = from; i < to; ++i)
            RecordDetailChangeAt(kUndoChangeCreated, tag, cmp1, cmp2, int16_t(i), partId, maskFlag, nullptr,
                                 nullptr);
        return;
    }
    bool accept = true;
    if (!MayFile(true, &accept))
        return;
    if (UndoTransaction* open = GetOpenTransaction())
        open->detailImages.RecordGapCreations(DetailRecKey(tag, cmp1, cmp2, partId, int16_t(from)), maskFlag,
                                              to - from);
}

bool UndoTransactionList::RecordEntryChange(int32_t kind, int32_t entryNumber, const StvEntry* first,
                                            const StvEntry* second)
{
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    if (kind == kUndoChangeChanged && first && second && first->Equals(*second))
        return false;
    bool accept = true;
    if (!MayFile(true, &accept))
        return accept;
    RecordInOpenTransaction(*this, [&](UndoTransaction& open) {
        open.entryImages.Record(kind, entryNumber, first, second);
    });
    return true;
}

// A creation has no earlier image, so there is no test for an unchanged record.
bool UndoTransactionList::RecordEntryCreation(int32_t entryNumber, const ENTRYREC& record)
{
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    bool accept = true;
    if (!MayFile(true, &accept))
        return accept;
    RecordInOpenTransaction(*this, [&](UndoTransaction& open) { open.entryImages.RecordCreation(entryNumber, record); });
    return true;
}

void UndoTransactionList::RecordEntryCreations(const ENTRYREC* records, int32_t n)
{
    if (UndoRecordingState != kUndoRecordingOn || !records || n < 1)
        return;
    // With no edit open each creation is an implicit edit of its own.
    if (GetCurrentUndoTransaction() == 0) {
        for (int32_t i = 0; i < n; ++i)
            RecordEntryCreation(records[i].entryNumber, records[i]);
        return;
    }
    // Filing an entry image changes nothing the test reads, so it answers
    // alike for every record of the run, and each record goes straight to
    // the open edit (no implicit one is begun while one is open).
    bool accept = true;
    if (!MayFile(true, &accept))
        return;
    if (UndoTransaction* open = GetOpenTransaction())
        open->entryImages.RecordCreations(records, n);
}

void UndoTransactionList::RecordEntryCreationRun(const EntryRun& run)
{
    if (UndoRecordingState != kUndoRecordingOn || run.n < 1)
        return;
    if (GetCurrentUndoTransaction() == 0) {
        // One record is reused: RecordAt fills it for each k before it is filed.
        ENTRYREC record;
        for (int32_t k = 0; k < run.n; ++k) {
            run.RecordAt(k, &record);
            RecordEntryCreation(record.entryNumber, record);
        }
        return;
    }
    bool accept = true;
    if (!MayFile(true, &accept))
        return;
    if (UndoTransaction* open = GetOpenTransaction())
        open->entryImages.RecordCreationRun(run);
}

bool UndoTransactionList::RecordTextChange(int32_t kind, int16_t tag, int16_t number, const char* first,
                                           const char* second)
{
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    if (kind == kUndoChangeChanged && first && second && std::strcmp(first, second) == 0)
        return false;
    bool accept = true;
    if (!MayFile(true, &accept))
        return accept;
    RecordInOpenTransaction(*this, [&](UndoTransaction& open) {
        open.textImages.Record(kind, uint16_t(tag), uint16_t(number), first, second);
    });
    return true;
}

bool UndoTransactionList::RecordTextChange(int32_t kind, uint16_t tag, uint16_t number,
                                           const Tutorix::CharString* first, const Tutorix::CharString* second)
{
    // The casts keep all 16 bits: 65535 becomes -1 here and is turned back into 65535 when filed.
    return RecordTextChange(kind, int16_t(tag), int16_t(number), first ? first->GetText() : nullptr,
                            second ? second->GetText() : nullptr);
}

// Graphics and presets share this code; the pointer to member chooses the list inside the open
// transaction. A side that is null leaves that image at its default.
template <typename Image>
bool UndoTransactionList::RecordFileChange(int32_t kind, uint16_t number, const FileListEntry* first,
                                           const FileListEntry* second, FileUndoRecordList<Image> UndoTransaction::*list)
{
    if (UndoRecordingState != kUndoRecordingOn)
        return true;
    if (kind == kUndoChangeChanged && first && second && GraphicEntriesEqual(*first, *second))
        return false;
    bool accept = true;
    if (!MayFile(true, &accept))
        return accept;
    Image image;
    image.kind = kind;
    image.entryNumber = number;
    if (first)
        image.savedImage = *first;
    if (second)
        image.newImage = *second;
    RecordInOpenTransaction(*this, [&](UndoTransaction& open) { (open.*list).Insert(image); });
    return true;
}

bool UndoTransactionList::RecordGraphicChange(int32_t kind, uint16_t number, const FileListEntry* first,
                                              const FileListEntry* second)
{
    return RecordFileChange(kind, number, first, second, &UndoTransaction::graphicImages);
}

bool UndoTransactionList::RecordPresetChange(int32_t kind, uint16_t number, const FileListEntry* first,
                                             const FileListEntry* second)
{
    return RecordFileChange(kind, number, first, second, &UndoTransaction::presetImages);
}

// A special edit counts as no record: with no edit open, the implicit one around it is empty and
// is dropped again, so it has to be filed inside an edit to last.
void UndoTransactionList::RecordSpecialEdit(const SpecialEditUndoRecord& edit)
{
    bool accept = true;
    if (!MayFile(true, &accept))
        return;
    RecordInOpenTransaction(*this, [&](UndoTransaction& open) { open.specialEdits.Add(edit); });
}

int32_t UndoTransactionList::GetMemorySize() const
{
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += GetItems()[i].GetMemorySize();
    return int32_t(sizeof(UndoTransactionList)) + sum;
}

int32_t UndoTransactionList::CountObjects() const
{
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += GetItems()[i].CountObjects();
    return 1 + sum;
}

int32_t UndoTransactionList::CountRecords() const
{
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += GetItems()[i].CountRecords();
    return sum;
}

int32_t UndoTransactionList::GetUnusedMemory() const
{
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += GetItems()[i].GetUnusedMemory();
    // allocated is in bytes and count in items, hence the product; sum adds the slack inside the
    // transactions.
    return allocated - count * int32_t(sizeof(UndoTransaction)) + sum;
}
