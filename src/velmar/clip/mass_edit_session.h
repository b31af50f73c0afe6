// MassEditSession: the progress of one long region operation (inserting,
// deleting, clearing or rebarring measures). It carries the busy progress;
// the undo context is the caller's edit pair, which the session neither
// opens nor closes. A session begun is ended once, by End or, failing that,
// by its destructor as a failure.
#pragma once

#include <cstdint>

#include "velmar/view/busy_progress.h"

struct EREGION;

class MassEditSession {
public:
    MassEditSession() = default;
    ~MassEditSession();
    MassEditSession(const MassEditSession&) = delete;
    MassEditSession& operator=(const MassEditSession&) = delete;

    // Starts the progress display (see BUSYPROGRESS::Begin); a session begun
    // again first ends its earlier display as a success.
    void Begin(const EREGION* region, int32_t total);
    // One progress step; false on a user break (see BUSYPROGRESS::Update).
    // Without Begin only the break is looked at.
    bool Step(int breakFlags, int32_t step, int staff, int measure, int layer);
    void End(bool success);
    bool IsBegun() const { return begun; }

    BUSYPROGRESS progress;

private:
    bool begun = false;
};
