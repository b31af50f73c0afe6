/*
 * Keeps one request by value for the whole program; clearing resets only the mode, and the other
 * words keep their last values.
 */
#include "velmar/measuredraw/cell_draw_request.h"

namespace {
CellDrawRequest currentRequest;
}  // namespace

void SetCurrentDrawRequest(const CellDrawRequest& request)
{
    currentRequest = request;
}

void ClearCurrentDrawRequest()
{
    currentRequest.mode = kCellDrawDefault;
}

const CellDrawRequest& GetCurrentDrawRequest()
{
    return currentRequest;
}

bool IsCellDrawRequestCurrent()
{
    return currentRequest.mode != kCellDrawDefault;
}
