/*
 * Probes for graphics instead of counting them: each run of keys raises its last number until the
 * cache returns no graphic, so a run ends at its first gap. One walk lists either the found or the
 * missing files, and a full inventory takes two walks. Page, measure and slot counts come from the
 * current document.
 */
#include "velmar/placed/graphics_inventory.h"

#include <memory>

#include "velmar/db/current_state.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/placed/xgraphic.h"

bool AddGraphicToInventory(GraphicInventoryTable& table, bool found, const GraphicID& key, GraphicGroup& cache)
{
    std::shared_ptr<XGraphic> graphic = cache.GetGraphic(key, 0, 0, nullptr);
    if (!graphic)
        return false;
    const bool fileFound = !graphic->IsFileMissing();
    if (fileFound == found)
        table.AppendRow(GraphicInventoryRow{*graphic->id, fileFound}, *graphic);
    // True even when no row was added, because the callers' loops stop on false. With found true
    // and only graphic 1 of 0 to 2 missing its file, 0 and 2 are still listed.
    return true;
}

void FillGraphicsInventory(GraphicInventoryTable& table, bool found)
{
    GraphicGroup cache;
    const int16_t document = CurrentDocumentNumber;
    const int16_t pages = GetPageCount();
    // Counted in 32 bits, so that a score of 32767 pages ends.
    for (int32_t page = 0; page <= pages; ++page)
        for (int16_t n = 0;
             AddGraphicToInventory(table, found, GraphicID(document, kPageGraphicType, int16_t(page), -2, n), cache);
             ++n) {
        }
    const int16_t measures = GetMeasureCount();
    const int16_t slots = CountInstSlots(0, -1);
    // Counted in 32 bits, so that a score of 32767 measures ends.
    for (int32_t at = 1; at <= measures; ++at) {
        const int16_t measure = int16_t(at);
        for (int16_t slot = 1; slot <= slots; ++slot) {
            // The key takes the staff number, not the slot's position.
            const int16_t staff = GetInstFromSlot(0, slot, 0);
            for (int16_t n = 0;
                 AddGraphicToInventory(table, found, GraphicID(document, kMeasureGraphicType, staff, measure, n), cache);
                 ++n) {
            }
        }
    }
    // Here the shape number itself counts up, from 1, and the index stays 0.
    for (int16_t number = 1; AddGraphicToInventory(table, found, GraphicID(document, kShapeGraphicType, number, -2, 0), cache);
         ++number) {
    }
    cache.FreeAll();
}

std::vector<GraphicInventoryRow> CollectGraphicsInventory()
{
    GraphicInventoryRows table;
    FillGraphicsInventory(table, true);
    FillGraphicsInventory(table, false);
    return table.rows;
}
