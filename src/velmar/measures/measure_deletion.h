// Deleting the measures of a region from the current document.
//
// So far only the measure specs go: every whole measure of the region
// (clipped to the last measure) is removed from the measure-spec store and
// the later specs move down with it. Erasing the region's music and items,
// moving the items keyed by measure number, rebarring a partly selected
// measure, the progress display and the repair of staff groups, systems and
// pages wait for those records and for the mass-edit session.
#pragma once

struct EREGION;

// Deletes the whole measures of the region; a first measure that starts
// inside and a last measure that ends inside are kept. False for an empty or
// invalid region, without a document, or when nothing was deleted. The
// caller's edit pair records the change.
bool DeleteMeasuresWithProgress(const EREGION& region);
