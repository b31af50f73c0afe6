// The inventory of a document's placed graphics for the check-graphics
// dialog: every graphic record walked in a fixed order (page graphics from
// page 0, the graphics of several pages, up to the last page; measure
// graphics measure by measure and staff by staff; then shape graphics),
// each listed when its file is found or, in the second fill, missing. The
// walk loads the graphics into a cache of its own, so the document's cache
// of drawn instances is neither used nor disturbed. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/placed/graphic_id.h"

class GraphicGroup;
class XGraphic;

struct GraphicInventoryRow {
    GraphicID key;
    bool fileFound = false;
};

// What the dialog's table receives for each listed graphic: its row and
// the graphic as the walk loaded it (alive only during the call).
class GraphicInventoryTable {
public:
    virtual ~GraphicInventoryTable() = default;
    virtual void AppendRow(const GraphicInventoryRow& row, XGraphic& graphic) = 0;
};

// Appends a row for every graphic whose file is found (found true) or
// missing (found false), in walk order.
void FillGraphicsInventory(GraphicInventoryTable& table, bool found);
// True when the cache loaded a graphic under the key (listed or not).
bool AddGraphicToInventory(GraphicInventoryTable& table, bool found, const GraphicID& key, GraphicGroup& cache);

// A table that keeps its rows, and the dialog's two fills in order.
class GraphicInventoryRows : public GraphicInventoryTable {
public:
    void AppendRow(const GraphicInventoryRow& row, XGraphic&) override { rows.push_back(row); }
    std::vector<GraphicInventoryRow> rows;
};
std::vector<GraphicInventoryRow> CollectGraphicsInventory();
