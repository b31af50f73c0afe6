#include "velmar/db/record_cursors.h"

#include "velmar/db/current_state.h"
#include "velmar/db/detail_rec_mgr.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/other_rec_mgr.h"

OtherRecCursor::OtherRecCursor(uint16_t tag, int16_t incident)
    : partId(int16_t(CurrentPartID)), manager(GetDocumentList().GetOtherClassicMgr(int16_t(tag)))
{
    key.Clear();
    key.tag = tag;
    key.incident = incident;
}

OtherRecClassicMgr* OtherRecCursor::Reset(uint16_t tag)
{
    key.Reset();
    key.tag = tag;
    partId = int16_t(CurrentPartID);
    manager = GetDocumentList().GetOtherClassicMgr(int16_t(tag));
    return manager;
}

bool OtherRecCursor::Next()
{
    return manager ? manager->NextFor(0, partId, key) : false;
}

DetailRecCursor::DetailRecCursor(uint16_t tag, int16_t incident)
    : partId(int16_t(CurrentPartID)), manager(GetDocumentList().CurrentDetailRecMgr(tag))
{
    key.Clear();
    key.tag = tag;
    key.incident = incident;
}

DetailRecMgr* DetailRecCursor::Reset(uint16_t tag)
{
    key.Reset();
    key.tag = tag;
    partId = int16_t(CurrentPartID);
    manager = GetDocumentList().CurrentDetailRecMgr(tag);
    return manager;
}

bool DetailRecCursor::Next()
{
    return manager ? manager->NextFor(0, 0, partId, key) : false;
}
