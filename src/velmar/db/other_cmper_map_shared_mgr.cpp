/*
 * Walks the cmpers as images and replaces a cmper's list from one; part id 0 marks an image
 * standing on a cmper, -1 one still before it.
 */
#include "velmar/db/other_cmper_map_shared_mgr.h"

bool OtherCmperMapSharedMgr::NextRecord(OtherCmperImage& image)
{
    // An image on a cmper (part id 0 or more) moves past it first.
    if (image.key.partId >= 0) {
        if (image.key.cmp1 == kCmperAfterLast)
            return false;
        image.key.cmp1 = uint16_t(image.key.cmp1 + 1);
    }
    image.key.partId = -1;
    for (auto it = m_map.lower_bound(image.key.cmp1); it != m_map.end(); ++it) {
        image.key.cmp1 = it->first;
        image.key.partId = 0;
        if (it->second.LoadAllInto(image))
            return true;
        // Back to -1, so an exhausted walk does not appear to stand on a cmper.
        image.key.partId = -1;
    }
    return false;
}

void OtherCmperMapSharedMgr::SaveByKey(const OtherCmperImage& image)
{
    const auto tally = Measure(image.key.cmp1);
    FindOrAdd(image.key.cmp1).AssignFromImage(image);
    // If the image left no incidents, the entry is dropped again.
    ReleaseIfEmpty(image.key.cmp1);
}
