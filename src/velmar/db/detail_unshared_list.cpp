/*
 * Answers record walks from the score's row and moves whole part rows to and from incident blocks;
 * the block key's partId chooses the row and, in a walk, holds the position between calls.
 */
#include "velmar/db/detail_unshared_list.h"

#include "velmar/db/detail_incident_block.h"
#include "velmar/db/unlink_masks.h"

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
    // A partId of -1 starts at row 0; 2 resumes at row 3, so the row exported last is not
    // repeated.
    const int32_t from = block.key.partId < 0 ? 0 : int32_t(block.key.partId) + 1;
    for (int32_t part = from; part < CountParts(); ++part) {
        block.key.partId = int16_t(part);
        if (Part(int16_t(part))->ExportTo(block))
            return true;
    }
    return false;
}

void DetailUnsharedList::ImportRow(const DetailIncidentBlock& block)
{
    SaveMultiple(block.key, block.CountIncidents(), reinterpret_cast<const DETAILBLOCK*>(block.GetPayloads()),
                nullptr);
}
