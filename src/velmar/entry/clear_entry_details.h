// Clearing chosen kinds of entry details from every entry of a region while
// keeping the notes.
#pragma once

struct EREGION;
struct EntryDetailKind;

// For each entry of each shown layer in the region's span: deletes the
// records of every chosen kind (rows of the entry-detail kind table, ended
// by a row whose two masks are 0) and clears the kinds' flag bits in the
// stored entry. Note alterations that show an enharmonic spelling keep that
// bit, reduced to defaults otherwise.
void ClearEntryDetailsInRegion(const EREGION& region, const EntryDetailKind* kinds);
