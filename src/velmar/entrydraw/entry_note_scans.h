// The note scans that say where an entry's stems leave its notes: the top
// or bottom note of the entry, or of the upper or lower part of a split
// stem. Cross-staff and tablature entries are not in pitch order and are
// scanned note by note.
#pragma once

#include <cstdint>

class TENTRY;

enum class StemNoteScan { Top, Bottom, UpperPartTop, UpperPartBottom, LowerPartTop, LowerPartBottom };

// The note's y (VVPU, the staff reference plus the note's offset) and the
// index of the note found into *noteIndex when given.
int32_t ScanStemNote(const TENTRY& entry, StemNoteScan scan, int32_t* noteIndex);
