// The document's beaming option word, read by rebeaming and by the layout of
// entries for spacing. Held for the current document; UI thread only.
#pragma once

#include <cstdint>

enum : uint16_t {
    kBeamRestsInFourEighths = 0x0002,  // the four-eighths rule may start on a rest
    kBeamClearSpacingFlags = 0x0004,
    kBeamFourEighthsInCommonTime = 0x0008,
    kBeamOverRests = 0x0010,
};

uint16_t& GetDocumentBeamingOptions();
