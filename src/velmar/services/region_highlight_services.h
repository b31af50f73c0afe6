// What the engine asks of the measure tools when a staff measure's cell is
// redrawn selected or plain: the highlight of the current region in the
// current music window, drawn or erased. The application installs the
// measure tools' region drawing; with nothing installed (the headless
// program) the selection itself changes and nothing is drawn.
#pragma once

struct RegionHighlightServices {
    // The current region's highlight drawn in the current music window.
    void (*drawRegionSelection)();
    // The highlight taken off again.
    void (*eraseRegionSelection)();
};
// Null restores the headless services; so does a table entry left null.
void SetRegionHighlightServices(const RegionHighlightServices* services);
// The services in place now (the headless ones when none are installed), so
// that whoever swaps them for a while can put back what it found.
const RegionHighlightServices& GetRegionHighlightServices();

void DrawRegionSelection();
void EraseRegionSelection();
