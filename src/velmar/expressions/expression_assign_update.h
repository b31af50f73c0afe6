// Refreshing the measure expression assignments after the category staff
// lists they follow have changed.
#pragma once

// Walks every measure expression assignment of the current document and
// brings it up to date with its category's staff list.
void UpdateAllExprAssigns();
