// Batches of window moves: collected one by one, made together at the end.
#include <vector>

#include "windows.h"

namespace {

struct DeferredMove {
    HWND window;
    HWND insertAfter;
    int x;
    int y;
    int width;
    int height;
    UINT flags;
};

struct DeferredBatch {
    std::vector<DeferredMove> moves;
};

}  // namespace

HDWP WINAPI BeginDeferWindowPos(int count)
{
    if (count < 0)
        return nullptr;
    auto* batch = new DeferredBatch;
    batch->moves.reserve(size_t(count));
    return reinterpret_cast<HDWP>(batch);
}

HDWP WINAPI DeferWindowPos(HDWP handle, HWND window, HWND insertAfter, int x, int y, int width, int height,
                           UINT flags)
{
    auto* batch = reinterpret_cast<DeferredBatch*>(handle);
    if (!batch)
        return nullptr;
    if (!IsWindow(window)) {
        // A batch with a window that is not there is given up, as a whole.
        delete batch;
        return nullptr;
    }
    batch->moves.push_back(DeferredMove{window, insertAfter, x, y, width, height, flags});
    return handle;
}

BOOL WINAPI EndDeferWindowPos(HDWP handle)
{
    auto* batch = reinterpret_cast<DeferredBatch*>(handle);
    if (!batch)
        return FALSE;
    BOOL all = TRUE;
    for (const DeferredMove& move : batch->moves)
        if (!SetWindowPos(move.window, move.insertAfter, move.x, move.y, move.width, move.height, move.flags))
            all = FALSE;
    delete batch;
    return all;
}
