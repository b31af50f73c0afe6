#include "velmar/parts/part_removal.h"

#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/part_definitions.h"

void ClearPartData(int16_t partId)
{
    if (partId <= 0)
        return;
    const int16_t current = int16_t(CurrentPartID);
    SetCurrentPartID(partId, false);
    // Collected first: deleting a list while walking the ids would skip the
    // next one when the walk restarts from a key that is gone.
    std::vector<uint16_t> lists;
    for (uint16_t id = kBeforeFirstIUList; NextInstListId(&id);)
        lists.push_back(id);
    for (uint16_t id : lists)
        DeleteInstList(id, false);
    SetCurrentPartID(current, false);
}

bool RemovePartAndRenumber(int16_t partId)
{
    if (partId <= 0 || !PartDefinitionExists(partId))
        return false;
    RemovePartDefinition(partId);
    return !PartDefinitionExists(partId);
}
