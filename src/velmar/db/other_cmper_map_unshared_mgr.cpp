/*
 * Keeps a separate incident list for each part of a cmper and moves these lists into and out of
 * images. SaveByKey checks the image, adds the cmper if needed and lets the part list store the
 * records; the image's part id chooses the list.
 */
#include "velmar/db/other_cmper_map_unshared_mgr.h"

#include "velmar/db/other_rec_mgr.h"

int16_t OtherUnsharedList::LoadNextIncident(OtherSearchRecord& search, int32_t incident) const
{
    const OtherInciList* score = Score();
    return score ? score->LoadNextIncident(search, incident) : -1;
}

bool OtherUnsharedList::NextPartImage(OtherCmperImage& image) const
{
    // Part id -1 starts at the score; the 32-bit counter cannot wrap after part 32767.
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
    // The buffer must hold all the bytes the image claims before records are read from it.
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
    // All tests precede FindOrAdd, because nothing here releases an entry added for a refused
    // image.
    if (n <= 0 || image.records.size() < size_t(image.byteCount) || !IsStorableIncident(image.key.incident) ||
        image.key.partId < 0)
        return;
    const auto tally = Measure(image.key.cmp1);
    FindOrAdd(image.key.cmp1).SaveImage(image);
}
