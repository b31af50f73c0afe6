// The articulations a document offers before anyone has designed one: a
// score that holds no articulation definitions gets a small standard set,
// drawn in the document's music font and played as a musician reads them.
#pragma once

#include <cstdint>

// The ids of the standard set, in the order they are stored.
enum : uint16_t {
    kStandardStaccato = 1,
    kStandardAccent = 2,
    kStandardTenuto = 3,
    kStandardMarcato = 4,
};

// Stores the standard set in the current document when it holds no
// articulation definition; answers the number of definitions stored (0 when
// the document had some already or a store failed).
int32_t AddStandardArticulationsIfNone();
