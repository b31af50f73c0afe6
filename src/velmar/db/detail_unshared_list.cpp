#include "velmar/db/detail_unshared_list.h"

#include "velmar/db/detail_incident_block.h"
#include "velmar/db/unlink_masks.h"

bool DetailUnsharedList::LoadOne(int16_t part, int32_t incident, DETAILBLOCK* out, int16_t* incidentCount) const
{
    const DetailInciList* row = Part(part);
    return row && row->LoadIncident(incident, out, incidentCount);
}

int16_t DetailUnsharedList::LoadSeveral(int16_t part, int32_t first, int32_t wanted, DETAILBLOCK* out,
                                        int16_t* total) const
{
    const DetailInciList* row = Part(part);
    return row ? row->LoadIncidents(first, wanted, out, total) : 0;
}

void DetailUnsharedList::LoadAll(int16_t part, STVLIST<DETAILBLOCK>& out) const
{
    if (const DetailInciList* row = Part(part))
        row->CopyAllTo(out);
}

bool DetailUnsharedList::ExistsIn(int16_t part, int32_t incident) const
{
    const DetailInciList* row = Part(part);
    return row && row->HasIncident(incident);
}

int16_t DetailUnsharedList::CountIn(int16_t part) const
{
    const DetailInciList* row = Part(part);
    return row ? row->CountIncidents() : 0;
}

void* DetailUnsharedList::RecordPointer(int16_t part, int32_t incident)
{
    DetailInciList* row = Part(part);
    return row ? row->GetIncidentPointer(incident) : nullptr;
}

void DetailUnsharedList::SaveOne(const DetailRecKey& key, const DETAILBLOCK* payload, UndoTransactionList* undo)
{
    if (DetailInciList* row = ReachPart(key.partId))
        row->SaveIncident(key, kRecordListFlag, payload, undo);
}

void DetailUnsharedList::SaveSeveral(const DetailRecKey& key, int32_t n, const DETAILBLOCK* payloads,
                                     UndoTransactionList* undo)
{
    if (DetailInciList* row = ReachPart(key.partId))
        row->SaveIncidents(key, kRecordListFlag, n, payloads, undo);
}

int16_t DetailUnsharedList::InsertOne(const DetailRecKey& key, const DETAILBLOCK* payload,
                                      UndoTransactionList* undo)
{
    DetailInciList* row = ReachPart(key.partId);
    return row ? row->InsertIncident(key, kRecordListFlag, payload, undo) : -1;
}

int16_t DetailUnsharedList::InsertSeveral(const DetailRecKey& key, int32_t n, const DETAILBLOCK* payloads,
                                          UndoTransactionList* undo)
{
    DetailInciList* row = ReachPart(key.partId);
    return row ? row->InsertIncidents(key, kRecordListFlag, n, payloads, undo) : -1;
}

bool DetailUnsharedList::DeleteOne(const DetailRecKey& key, UndoTransactionList* undo)
{
    DetailInciList* row = Part(key.partId);
    return row && row->DeleteIncident(key, kRecordListFlag, undo);
}

bool DetailUnsharedList::DeleteSeveral(const DetailRecKey& key, int32_t n, UndoTransactionList* undo)
{
    DetailInciList* row = Part(key.partId);
    return row && row->DeleteIncidents(key, kRecordListFlag, n, undo);
}

bool DetailUnsharedList::NextIncidentIn(int16_t part, DetailRecKey& key) const
{
    const DetailInciList* row = Part(part);
    return row && row->NextIncident(key);
}

bool DetailUnsharedList::PreviousIncidentIn(int16_t part, DetailRecKey& key) const
{
    const DetailInciList* row = Part(part);
    return row && row->PreviousIncident(key);
}

int16_t DetailUnsharedList::LoadNextRecord(DetailRecPre2007& record, int32_t after) const
{
    const DetailInciList* row = Score();
    return row ? row->LoadNextIncidentInto(record, after) : -1;
}

bool DetailUnsharedList::ExportRow(DetailIncidentBlock& block) const
{
    const DetailInciList* row = Part(block.key.partId);
    return row && row->ExportTo(block);
}

bool DetailUnsharedList::ExportNextRow(DetailIncidentBlock& block) const
{
    const int32_t from = block.key.partId < 0 ? 0 : int32_t(block.key.partId) + 1;
    for (int32_t part = from; part < CountParts(); ++part) {
        block.key.partId = int16_t(part);
        if (GetItems()[part].ExportTo(block))
            return true;
    }
    return false;
}

void DetailUnsharedList::ImportRow(const DetailIncidentBlock& block)
{
    SaveSeveral(block.key, block.CountIncidents(), reinterpret_cast<const DETAILBLOCK*>(block.GetPayloads()),
                nullptr);
}
