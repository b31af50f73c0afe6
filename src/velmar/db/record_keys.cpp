/*
 * Builds, resets and orders the keys that name other and detail records. Constructors and Clear
 * both stamp a key with the document current at that moment, so a key kept across a change of
 * document still names the old one. Compare then sorts by document first.
 */
#include "velmar/db/record_keys.h"

#include "velmar/db/current_state.h"

bool IsWorkingOtherTag(uint16_t tag)
{
    return (tag >= 1 && tag <= 14) || tag == 157 || tag == 287 || tag == 296;
}

bool IsWorkingDetailTag(uint16_t tag)
{
    return tag >= 1001 && tag <= 1006;
}

// The part comes from the caller here, whereas Clear takes it from CurrentPartID.
OtherRecKey::OtherRecKey(uint16_t tag, uint16_t cmp1, int16_t partId, int16_t incident)
    : document(CurrentDocumentNumber), tag(tag), cmp1(cmp1), incident(incident), partId(partId)
{
}

void OtherRecKey::Clear()
{
    document = CurrentDocumentNumber;
    tag = 0;
    cmp1 = 0;
    incident = 0;
    partId = int16_t(CurrentPartID);
}

// Widening to int keeps each difference exact: incidents 32767 and -1 differ by 32768, too much
// for 16 bits. Zero means equal even when the parts differ.
int OtherRecKey::Compare(const OtherRecKey& a, const OtherRecKey& b)
{
    // Document and tag compare as signed values, the cmper unsigned.
    if (a.document != b.document)
        return int(a.document) - int(b.document);
    if (a.tag != b.tag)
        return int(int16_t(a.tag)) - int(int16_t(b.tag));
    if (a.cmp1 != b.cmp1)
        return int(a.cmp1) - int(b.cmp1);
    return int(a.incident) - int(b.incident);
}

DetailRecKey::DetailRecKey(uint16_t tag, uint16_t cmp1, uint16_t cmp2, int16_t partId, int16_t incident)
    : document(CurrentDocumentNumber), tag(tag), cmp1(cmp1), cmp2(cmp2), incident(incident), partId(partId)
{
}

void DetailRecKey::Clear()
{
    document = CurrentDocumentNumber;
    tag = 0;
    cmp1 = 0;
    cmp2 = 0;
    incident = 0;
    partId = int16_t(CurrentPartID);
}

int DetailRecKey::Compare(const DetailRecKey& a, const DetailRecKey& b)
{
    if (a.document != b.document)
        return int(a.document) - int(b.document);
    if (a.tag != b.tag)
        return int(int16_t(a.tag)) - int(int16_t(b.tag));
    // Unsigned, so cmper 0xFFFF sorts after 1 (difference 65534), not before it.
    if (a.cmp1 != b.cmp1)
        return int(a.cmp1) - int(b.cmp1);
    if (a.cmp2 != b.cmp2)
        return int(a.cmp2) - int(b.cmp2);
    return int(a.incident) - int(b.incident);
}
