// Keeps the 4-bit staff-count field of the first measure's spec in step with
// the number of instrument slots of the current document: 1 while more than
// one slot exists, 15 (the default) for one slot or none. The staff tool
// calls it after staves were added or removed; it does nothing while the
// document option that enables it is clear.
#pragma once

void UpdateFirstMeasureForStaffCount();
