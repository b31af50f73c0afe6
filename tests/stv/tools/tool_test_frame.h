// The program as the tool framework sees it in a test: a main frame object,
// a music window (frame and view), a tool manager of the test's own that is
// enabled, and a procedure that records the messages of the tools it is
// registered for. The key and button state the messages see is set by
// posting and retrieving key and button messages, as a keyboard would.
// Everything is put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_window.h"
#include "stv/tools/music_window_input.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_table.h"
#include "velmar/view/selection_list.h"
#include "win32/windows.h"

namespace tool_test_frame {

// One message that reached the recording procedure, with the record fields
// the tests look at copied out at the call.
struct ToolCall {
    int32_t tool = 0;
    int32_t message = 0;
    LPARAM data = 0;
    int32_t key = 0;      // key records
    int32_t x = 0, y = 0;  // click records and mouse moves
    uint8_t control = 0, shift = 0, doubleClick = 0, fromKeyboard = 0;
    uint32_t heldKey = 0;
    int32_t which = 0;
    uint8_t down = 0;
};

inline std::vector<ToolCall>& Calls()
{
    static std::vector<ToolCall> calls;
    return calls;
}

// The answer of the recording procedure per message (true when not set).
inline std::vector<int32_t>& DeclinedMessages()
{
    static std::vector<int32_t> declined;
    return declined;
}

template <int32_t ToolId>
bool RecordingProc(int32_t message, LPARAM data)
{
    ToolCall call;
    call.tool = ToolId;
    call.message = message;
    call.data = data;
    switch (message) {
    case kToolMsgKeyDown:
    case kToolMsgKeyUp:
    case kToolMsgPreTranslateKey: {
        const auto* key = reinterpret_cast<const TM_KEYDOWN_DATA*>(data);
        call.key = int32_t(key->keyCode);
        call.control = key->control;
        call.shift = key->shift;
        break;
    }
    case kToolMsgMouseDown:
    case kToolMsgContextMenu:
    case kToolMsgRightMouseDown: {
        const auto* click = reinterpret_cast<const TM_MOUSECLICK_DATA*>(data);
        call.x = click->x;
        call.y = click->y;
        call.control = click->control;
        call.shift = click->shift;
        call.doubleClick = click->doubleClick;
        call.fromKeyboard = click->fromKeyboard;
        call.heldKey = click->heldKey;
        break;
    }
    case kToolMsgMouseMove: {
        const auto* point = reinterpret_cast<const POINT*>(data);
        call.x = point->x;
        call.y = point->y;
        break;
    }
    case kToolMsgModifierKey: {
        const auto* modifier = reinterpret_cast<const TM_MODKEY_DATA*>(data);
        call.which = modifier->which;
        call.down = modifier->down;
        break;
    }
    default:
        break;
    }
    Calls().push_back(call);
    for (int32_t declined : DeclinedMessages())
        if (declined == message)
            return false;
    return true;
}

// Sets the key state of the thread as the retrieval of a key message does.
inline void SetKey(int virtualKey, bool down)
{
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (virtualKey == VK_LBUTTON)
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    else if (virtualKey == VK_RBUTTON)
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    else if (virtualKey == VK_MBUTTON)
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    PostMessageA(nullptr, message, WPARAM(virtualKey), 0);
    MSG msg;
    while (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) {
    }
}

inline LRESULT CALLBACK TestMusicViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MusicWindowProc(window, message, wParam, lParam);
}

class ToolTestFrame : public ::testing::Test {
protected:
    static constexpr int32_t kRecordedTool = STID_Text;  // a tool of the procedure kind

    void SetUp() override
    {
        WNDCLASSA record{};
        record.lpfnWndProc = TestMusicViewProc;
        record.lpszClassName = "StvToolTestMusicView";
        RegisterClassA(&record);
        frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        view = CreateWindowExA(0, "StvToolTestMusicView", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, frame, nullptr,
                               nullptr, nullptr);
        SetCurrentMusicWindow(frame, view);
        AfxSetMainWnd(&mainFrame);
        manager = new SCStvToolManager();
        InstallToolManager(manager);
        manager->SetEnabled(true);
        manager->RegisterToolProc(kRecordedTool, &RecordingProc<kRecordedTool>);
        manager->RegisterToolProc(STID_Zoom, &RecordingProc<STID_Zoom>);
        manager->SetCurrentToolID(kRecordedTool);
        TheToolDispatchState = ToolDispatchState();
        TheToolDispatchState.activatedToolId = kRecordedTool;
        ResetMusicWindowInput();
        ReleaseKeys();
        Calls().clear();
        DeclinedMessages().clear();
        ClearSelections();
    }
    void TearDown() override
    {
        Pump();
        ReleaseKeys();
        ClearSelections();
        ResetMusicWindowInput();
        SetCurrentMusicWindow(nullptr, nullptr);
        DestroyWindow(frame);
        InstallToolManager(nullptr);
        delete manager;
        AfxSetMainWnd(nullptr);
        TheToolDispatchState = ToolDispatchState();
        Calls().clear();
        DeclinedMessages().clear();
        if (GetCapture())
            ReleaseCapture();
    }

    // Every key and button up, as the tests found them.
    static void ReleaseKeys()
    {
        for (int vk = 1; vk < 256; ++vk)
            if (GetKeyState(vk) < 0 || GetAsyncKeyState(vk) < 0)
                SetKey(vk, false);
        for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
            StvSetAsyncKeyState(vk, FALSE);
    }

    // Dispatches what waits in the thread's queue.
    static void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    void Post(UINT message, WPARAM wParam, int32_t x, int32_t y)
    {
        PostMessageA(view, message, wParam, MAKELPARAM(x, y));
    }

    static std::vector<int32_t> Messages()
    {
        std::vector<int32_t> out;
        for (const ToolCall& call : Calls())
            out.push_back(call.message);
        return out;
    }

    CMainFrame mainFrame;
    SCStvToolManager* manager = nullptr;
    HWND frame = nullptr;
    HWND view = nullptr;
};

}  // namespace tool_test_frame
