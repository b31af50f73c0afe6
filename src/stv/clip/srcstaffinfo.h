// SRCSTAFFINFO: what a paste knows about one staff of the clip: its notation
// style and the definitions that travel with it (the fret instrument of a
// tablature staff, the percussion staff data and map of a percussion staff).
// The paste keeps one per clip staff in a process-wide STVLIST, which moves
// them as bytes: every member is byte-movable.
#pragma once

#include <cstdint>

#include "velmar/maps/notation_styles.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_keys.h"
#include "velmar/util/stvlist_relocatable.h"

// The clip's staff packets give notation styles as the staff records do
// (kNotationStyleStandard ... kNotationStyleTablature).

class SRCSTAFFINFO {
public:
    // Standard notation, the default fret instrument, zero drum data and an
    // empty map.
    SRCSTAFFINFO();
    // Each member through its own copy.
    SRCSTAFFINFO(const SRCSTAFFINFO& other);
    SRCSTAFFINFO& operator=(const SRCSTAFFINFO& other);
    // Destroys the map's note list, then the fret instrument's strings.
    ~SRCSTAFFINFO();

    int32_t notationStyle = kNotationStyleStandard;
    FretInstrument fretInstrument;
    OTHERBLOCK drumStaff = {};  // the percussion staff record's 12 bytes
    PercussionMap percussionMap;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(SRCSTAFFINFO);

// The instruments-used list that holds the clip's staves while a paste runs.
constexpr uint16_t kClipStaffListId = 0xFFF9;

// The process-wide list a paste fills: entry 0 a default record, entry i
// the clip staff of slot i. It keeps its contents until the next paste.
STVLIST<SRCSTAFFINFO>& GetSourceStaffList();
// The record of a clip slot; null outside the list.
const SRCSTAFFINFO* GetSourceStaffInfo(int32_t slot);
