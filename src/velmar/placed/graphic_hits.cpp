/*
 * Searches the current view's graphic cache, either by position for hit testing or by key for
 * resolving a reference. Both functions only read the cache and load nothing, so a graphic that is
 * not cached is not found.
 */
#include "velmar/placed/graphic_hits.h"

#include "velmar/db/current_state.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_id.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/reports/item_ref.h"
#include "velmar/util/erect.h"

bool CollectPlacedGraphicHits(const RECT& device, STVLIST<ITEMREF>& hits)
{
    const GraphicGroup* group = GetGraphicGroup();
    if (!group)
        return false;
    const int32_t before = hits.GetCount();
    const ERECT probe(device.left, device.top, device.right, device.bottom);
    // Both extents must be zero: left = right = 120 with top = bottom = 80 is a point, but a band
    // of zero width and some height stays a band.
    const bool point = device.left == device.right && device.top == device.bottom;
    for (const std::shared_ptr<XGraphic>& graphic : group->GetGraphics()) {
        if (!graphic || !graphic->id || graphic->id->document != CurrentDocumentNumber)
            continue;
        // Any page: the graphic's own visibility decides. As with the other
        // reports, a point hits what holds it, a band what lies inside it.
        const bool hit = point ? graphic->ContainsRect(probe, 0, 0)
                               : graphic->IsVisible(0, 0) && graphic->IsInsideRect(probe);
        if (hit)
            hits.Add(ITEMREF(*graphic));
    }
    // Compared with the count on entry, so hits already in the list do not make the result true.
    return hits.GetCount() > before;
}

XGraphic* FindPlacedGraphic(const GraphicID& key, int16_t recordType)
{
    const GraphicGroup* group = GetGraphicGroup();
    if (!group)
        return nullptr;
    const int16_t type = recordType < 0 ? key.recordType : recordType;
    for (const std::shared_ptr<XGraphic>& graphic : group->GetGraphics()) {
        if (!graphic || !graphic->id)
            continue;
        const GraphicID& held = *graphic->id;
        // The page is not compared. Of several copies of a key, the one for the lowest page is
        // returned, as the list is sorted by page within a key. The cache still owns it, so the
        // pointer holds only while the graphic stays alive.
        if (held.document == key.document && held.recordType == type && held.key1 == key.key1 &&
            held.key2 == key.key2 && held.number == key.number)
            return graphic.get();
    }
    return nullptr;
}
