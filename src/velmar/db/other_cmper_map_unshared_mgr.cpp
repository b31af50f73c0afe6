#include "velmar/db/other_cmper_map_unshared_mgr.h"

#include "velmar/db/other_rec_mgr.h"

namespace {

constexpr uint8_t kRecordList = 0;

}  // namespace

bool OtherUnsharedList::Load(int16_t partId, int32_t incident, OTHERBLOCK* out, int16_t* incidentCount) const
{
    const OtherInciList* list = Part(partId);
    return list && list->Load(incident, out, incidentCount);
}

int16_t OtherUnsharedList::LoadMultiple(int16_t partId, int32_t first, int32_t count, OTHERBLOCK* out,
                                        int16_t* total) const
{
    const OtherInciList* list = Part(partId);
    return list ? list->LoadMultiple(first, count, out, total) : 0;
}

void OtherUnsharedList::LoadAll(int16_t partId, STVLIST<OTHERBLOCK>& out) const
{
    if (const OtherInciList* list = Part(partId))
        list->LoadAll(out);
}

bool OtherUnsharedList::Exists(int16_t partId, int32_t incident) const
{
    const OtherInciList* list = Part(partId);
    return list && list->Exists(incident);
}

int16_t OtherUnsharedList::CountIncidents(int16_t partId) const
{
    const OtherInciList* list = Part(partId);
    return list ? list->CountIncidents() : 0;
}

void* OtherUnsharedList::GetRecordPointer(int16_t partId, int32_t incident)
{
    OtherInciList* list = Part(partId);
    return list ? list->GetRecordPointer(incident) : nullptr;
}

void OtherUnsharedList::Save(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo)
{
    if (OtherInciList* list = ReachPart(key.partId))
        list->Save(key, kRecordList, record, undo);
}

void OtherUnsharedList::SaveMultiple(const OtherRecKey& key, int32_t count, const OTHERBLOCK* records,
                                     UndoTransactionList* undo)
{
    if (OtherInciList* list = ReachPart(key.partId))
        list->SaveMultiple(key, kRecordList, count, records, undo);
}

int16_t OtherUnsharedList::Insert(const OtherRecKey& key, const OTHERBLOCK* record, UndoTransactionList* undo)
{
    OtherInciList* list = ReachPart(key.partId);
    return list ? list->Insert(key, kRecordList, record, undo) : -1;
}

int16_t OtherUnsharedList::InsertMultiple(const OtherRecKey& key, int32_t count, const OTHERBLOCK* records,
                                          UndoTransactionList* undo)
{
    OtherInciList* list = ReachPart(key.partId);
    return list ? list->InsertMultiple(key, kRecordList, count, records, undo) : -1;
}

bool OtherUnsharedList::Delete(const OtherRecKey& key, UndoTransactionList* undo)
{
    OtherInciList* list = Part(key.partId);
    return list && list->Delete(key, kRecordList, undo);
}

bool OtherUnsharedList::DeleteMultiple(const OtherRecKey& key, int32_t count, UndoTransactionList* undo)
{
    OtherInciList* list = Part(key.partId);
    return list && list->DeleteMultiple(key, kRecordList, count, undo);
}

bool OtherUnsharedList::NextIncident(OtherRecKey& key, int16_t partId) const
{
    const OtherInciList* list = Part(partId);
    return list && list->NextIncident(key);
}

bool OtherUnsharedList::PreviousIncident(OtherRecKey& key, int16_t partId) const
{
    const OtherInciList* list = Part(partId);
    return list && list->PreviousIncident(key);
}

int16_t OtherUnsharedList::LoadNextIncident(OtherSearchRecord& search, int32_t incident) const
{
    const OtherInciList* score = Score();
    return score ? score->LoadNextIncident(search, incident) : -1;
}

bool OtherUnsharedList::NextPartImage(OtherCmperImage& image) const
{
    for (int32_t p = int32_t(image.key.partId) + 1; p < CountParts(); ++p) {
        if (Part(int16_t(p))->LoadAllInto(image)) {
            image.key.partId = int16_t(p);
            return true;
        }
    }
    return false;
}

bool OtherUnsharedList::LoadImage(OtherCmperImage& image) const
{
    const OtherInciList* list = Part(image.key.partId);
    return list && list->LoadAllInto(image);
}

void OtherUnsharedList::SaveImage(const OtherCmperImage& image)
{
    const int32_t n = image.CountRecords();
    if (n <= 0 || image.records.size() < size_t(image.byteCount))
        return;
    SaveMultiple(image.key, n, reinterpret_cast<const OTHERBLOCK*>(image.records.data()), nullptr);
}

OtherInciList* OtherCmperMapUnsharedMgr::WriteList(uint16_t cmper, int16_t partId)
{
    // A part id that names no part stores nothing and adds no cmper.
    if (partId < 0)
        return nullptr;
    return FindOrAdd(cmper).ReachPart(partId);
}

bool OtherCmperMapUnsharedMgr::NextRecord(OtherCmperImage& image)
{
    return NextRecordThroughParts(image);
}

void OtherCmperMapUnsharedMgr::SaveByKey(const OtherCmperImage& image)
{
    const int32_t n = image.CountRecords();
    if (n <= 0 || image.records.size() < size_t(image.byteCount) || !IsStorableIncident(image.key.incident) ||
        image.key.partId < 0)
        return;
    FindOrAdd(image.key.cmp1).SaveImage(image);
}
