// The incidents of one key (cmper or cmper pair) of a tag whose parts keep
// their own copies: one incident list per part id, element 0 the score's.
// Reading a part that has stored nothing here finds nothing (the score's
// records are not a fallback); writing grows the list to the key's part; a
// negative part id reaches nothing. One body for other and detail records.
#pragma once

#include <cstdint>

#include "velmar/db/per_part_lists.h"

class UndoTransactionList;

template <typename List, typename Block>
class UnsharedIncidentLists : public PerPartLists<List> {
public:
    using Key = typename List::Key;
    // Changes of an unshared tag concern record data, never unlink masks.
    static constexpr uint8_t kRecordListFlag = 0;

    bool Load(int16_t partId, int32_t incident, Block* out, int16_t* incidentCount) const
    {
        const List* list = this->Part(partId);
        return list && list->IncidentList<typename List::TraitsType>::Load(incident, out, incidentCount);
    }
    int16_t LoadMultiple(int16_t partId, int32_t first, int32_t count, Block* out, int16_t* total) const
    {
        const List* list = this->Part(partId);
        return list ? list->IncidentList<typename List::TraitsType>::LoadMultiple(first, count, out, total) : 0;
    }
    void LoadAll(int16_t partId, STVLIST<Block>& out) const
    {
        if (const List* list = this->Part(partId))
            list->LoadAllTo(out);
    }
    bool Exists(int16_t partId, int32_t incident) const
    {
        const List* list = this->Part(partId);
        return list && list->Exists(incident);
    }
    int16_t CountIncidents(int16_t partId) const
    {
        const List* list = this->Part(partId);
        return list ? list->CountIncidents() : 0;
    }
    void* GetRecordPointer(int16_t partId, int32_t incident)
    {
        List* list = this->Part(partId);
        return list ? list->GetRecordPointer(incident) : nullptr;
    }

    void Save(const Key& key, const Block* record, UndoTransactionList* undo)
    {
        if (List* list = this->ReachPart(key.partId))
            list->SaveRecord(key, kRecordListFlag, record, undo);
    }
    void SaveMultiple(const Key& key, int32_t count, const Block* records, UndoTransactionList* undo)
    {
        if (List* list = this->ReachPart(key.partId))
            list->SaveRecords(key, kRecordListFlag, count, records, undo);
    }
    int16_t Insert(const Key& key, const Block* record, UndoTransactionList* undo)
    {
        List* list = this->ReachPart(key.partId);
        return list ? list->InsertRecord(key, kRecordListFlag, record, undo) : -1;
    }
    int16_t InsertMultiple(const Key& key, int32_t count, const Block* records, UndoTransactionList* undo)
    {
        List* list = this->ReachPart(key.partId);
        return list ? list->InsertRecords(key, kRecordListFlag, count, records, undo) : -1;
    }
    // False when the key's part has stored nothing here.
    bool Delete(const Key& key, UndoTransactionList* undo)
    {
        List* list = this->Part(key.partId);
        return list && list->DeleteRecord(key, kRecordListFlag, undo);
    }
    bool DeleteMultiple(const Key& key, int32_t count, UndoTransactionList* undo)
    {
        List* list = this->Part(key.partId);
        return list && list->DeleteRecords(key, kRecordListFlag, count, undo);
    }

    // Stepping in a part's list; without one: false, the key untouched.
    bool NextIncident(Key& key, int16_t partId) const
    {
        const List* list = this->Part(partId);
        return list && list->NextIncident(key);
    }
    bool PreviousIncident(Key& key, int16_t partId) const
    {
        const List* list = this->Part(partId);
        return list && list->PreviousIncident(key);
    }
};
