/*
 * Keeps each started progress display paired with one end: the begun flag turns a surplus End, or
 * the destructor after it, into nothing.
 */
#include "velmar/clip/mass_edit_session.h"

#include "velmar/util/user_break.h"

MassEditSession::~MassEditSession()
{
    if (begun)
        End(false);
}

void MassEditSession::Begin(const EREGION* region, int32_t total)
{
    if (begun)
        End(true);
    progress.Begin(region, total);
    begun = true;
}

bool MassEditSession::Step(int breakFlags, int32_t step, int staff, int measure, int layer)
{
    if (!begun)
        return !IsUserBreak(breakFlags);
    return progress.Update(breakFlags, step, staff, measure, layer);
}

void MassEditSession::End(bool success)
{
    if (!begun)
        return;
    // Cleared first, so a later End or the destructor returns early.
    begun = false;
    progress.End(success);
}
