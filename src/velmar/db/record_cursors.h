// Two small cursors over the records of one tag: a key, the part the cursor
// was made in and the tag's manager in the current document at that time
// (not owned). Each Next moves the key to the tag's next record in that part.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"

class DetailRecMgr;
class OtherRecClassicMgr;

class OtherRecCursor {
public:
    // Callers start with incident -1 (before the first record). The tag's
    // manager is made when the tag has none yet.
    OtherRecCursor(uint16_t tag, int16_t incident);

    // An empty key of the tag (incident 0), the current part and the tag's
    // manager again; answers the manager (null when there is none).
    OtherRecClassicMgr* Reset(uint16_t tag);
    // The next record of the tag, every cmper; false without a manager.
    bool Next();

    OtherRecKey key;
    int16_t partId;
    OtherRecClassicMgr* manager;
};

class DetailRecCursor {
public:
    DetailRecCursor(uint16_t tag, int16_t incident);

    DetailRecMgr* Reset(uint16_t tag);
    // The next record of the tag, every pair; false without a manager.
    bool Next();

    DetailRecKey key;
    int16_t partId;
    DetailRecMgr* manager;
};
