#pragma once
// A frame a caller lends to a loop's function, or one of the function's own
// when none is lent. A lent frame is renewed when this goes out of scope,
// where the function's own frame would have been destroyed, so its
// temporary entries are released at the same moment.
#include <optional>

#include "velmar/entry/tgraf.h"

class LentOrOwnFrame {
public:
    explicit LentOrOwnFrame(TGRAF* lent) : frame(lent ? *lent : own.emplace())
    {
        if (lent)
            renewal.emplace(frame);
    }
    LentOrOwnFrame(const LentOrOwnFrame&) = delete;
    LentOrOwnFrame& operator=(const LentOrOwnFrame&) = delete;

    TGRAF& Frame() { return frame; }

private:
    // Declared in this order: the renewal goes first, then the own frame.
    std::optional<TGRAF> own;
    TGRAF& frame;
    std::optional<RenewAtScopeEnd> renewal;
};
