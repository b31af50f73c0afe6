// HandGrabberTool: the tool the program starts with. Dragging with it
// pushes the page (or the scroll view) under the window as a sheet of paper
// is pushed by hand; a double-click goes back to the zoom the view had
// before its last zoom change; a text item whose tool claims the pointer is
// handed to that tool by a click instead. UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "win32/wingdi.h"

class ITEMREF;

class HandGrabberTool : public StavioTool {
public:
    HandGrabberTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {}

protected:
    bool OnMouseMove(POINT point) override;
};

// The tool procedure of id 33060: activation keeps the view's cursor and
// shows the hand, deactivation puts the cursor back, a click pushes the
// page; every other message is not handled.
bool HandGrabberToolProc(int32_t message, LPARAM data);

// Whether a tool claims the text item under the point (the pointer's last
// claimed item is kept).
bool HoverItemAt(POINT point);
bool SelectHoveredItem();
bool HandGrabMouseDown(const TM_MOUSECLICK_DATA& click);

// What one drag step draws with.
struct HandGrabDragContext {
    HDC dc = nullptr;
    HPEN dotted = nullptr;
    HPEN solid = nullptr;
    HPEN wide = nullptr;
    HGDIOBJ previous = nullptr;
};
bool HandGrabScrollStep(HWND window, POINT* previous, POINT* current, int32_t dx, int32_t dy, int32_t vvpuDx,
                        int32_t vvpuDy, int32_t fineDx, int32_t fineDy, const RECT& client, void* context,
                        int16_t step);
void SetHandCursor(HWND window);
// The hover state, for the tests and the tool's own use.
bool IsHandGrabHovered();
void ResetHandGrabHover();

// A scoped guard over a device context's clip region.
class SaveClipRgn {
public:
    explicit SaveClipRgn(HDC dc);
    virtual ~SaveClipRgn();
    SaveClipRgn(const SaveClipRgn&) = delete;
    SaveClipRgn& operator=(const SaveClipRgn&) = delete;
    int SelectClip(HRGN region);

private:
    HDC dc;
    HRGN saved = nullptr;
    HRGN combined = nullptr;
};
