#include "velmar/db/undo_transaction_list.h"

#include <cstring>

#include "velmar/db/current_state.h"

bool IsUndoRecordedOtherTag(uint16_t tag)
{
    return !((tag >= 1 && tag <= 14) || tag == 287 || tag == 296);
}

bool IsUndoRecordedDetailTag(uint16_t tag)
{
    return !(tag >= 1001 && tag <= 1006);
}

bool UndoTransactionList::ShouldFile(bool tagRecorded, bool* accept)
{
    if (UndoRecordingState != kUndoRecordingOn || !tagRecorded) {
        *accept = true;
        return false;
    }
    return true;
}

bool UndoTransactionList::RecordOtherChange(int32_t kind, const OtherRecKey& key, uint8_t maskFlag,
                                            int32_t imageSize, const void* first, const void* second)
{
    bool accept = true;
    if (!ShouldFile(IsUndoRecordedOtherTag(key.tag), &accept))
        return accept;
    if (imageSize < 0)
        return false;
    if (kind == kUndoChangeChanged && first && second && std::memcmp(first, second, size_t(imageSize)) == 0)
        return false;  // nothing would change
    if (OpenUndoTransaction.number != 0 && OpenUndoTransaction.document != CurrentDocumentNumber)
        return false;
    if (OpenUndoTransaction.number == 0)
        return true;
    RecordedOtherChange change{kind, key, maskFlag, {}, {}};
    if (first)
        change.firstImage.assign(static_cast<const uint8_t*>(first), static_cast<const uint8_t*>(first) + imageSize);
    if (second)
        change.secondImage.assign(static_cast<const uint8_t*>(second),
                                  static_cast<const uint8_t*>(second) + imageSize);
    m_otherChanges.push_back(std::move(change));
    return true;
}

bool UndoTransactionList::RecordOtherChangeAt(int32_t kind, uint16_t tag, uint16_t cmper, int16_t incident,
                                              int16_t partId, uint8_t maskFlag, int32_t imageSize,
                                              const void* first, const void* second)
{
    const OtherRecKey key(tag, cmper, partId, incident);
    return RecordOtherChange(kind, key, maskFlag, imageSize, first, second);
}

bool UndoTransactionList::RecordDetailChange(int32_t kind, const DetailRecKey& key, uint8_t maskFlag,
                                             const DETAILBLOCK* first, const DETAILBLOCK* second)
{
    bool accept = true;
    if (!ShouldFile(IsUndoRecordedDetailTag(key.tag), &accept))
        return accept;
    if (kind == kUndoChangeChanged && first && second && std::memcmp(first, second, sizeof(DETAILBLOCK)) == 0)
        return false;
    if (OpenUndoTransaction.number != 0 && OpenUndoTransaction.document != CurrentDocumentNumber)
        return false;
    if (OpenUndoTransaction.number == 0)
        return true;
    RecordedDetailChange change{};
    change.kind = kind;
    change.key = key;
    change.maskFlag = maskFlag;
    change.hasFirst = first != nullptr;
    change.hasSecond = second != nullptr;
    if (first)
        change.first = *first;
    if (second)
        change.second = *second;
    m_detailChanges.push_back(change);
    return true;
}

bool UndoTransactionList::RecordDetailChangeAt(int32_t kind, uint16_t tag, uint16_t cmp1, uint16_t cmp2,
                                               int16_t incident, int16_t partId, uint8_t maskFlag,
                                               const DETAILBLOCK* first, const DETAILBLOCK* second)
{
    const DetailRecKey key(tag, cmp1, cmp2, partId, incident);
    return RecordDetailChange(kind, key, maskFlag, first, second);
}

bool UndoTransactionList::RecordEntryChange(int32_t kind, int32_t entryNumber, const StvEntry* first,
                                            const StvEntry* second)
{
    bool accept = true;
    if (!ShouldFile(true, &accept))  // every entry change is recorded
        return accept;
    if (kind == kUndoChangeChanged && first && second && first->Equals(*second))
        return false;
    if (OpenUndoTransaction.number != 0 && OpenUndoTransaction.document != CurrentDocumentNumber)
        return false;
    if (OpenUndoTransaction.number == 0)
        return true;
    RecordedEntryChange change{kind, entryNumber, first != nullptr, second != nullptr, {}, {}};
    if (first)
        change.first = *first;
    if (second)
        change.second = *second;
    m_entryChanges.push_back(std::move(change));
    return true;
}

void UndoTransactionList::ClearRecordedChanges()
{
    m_otherChanges.clear();
    m_detailChanges.clear();
    m_entryChanges.clear();
}
