// The program's X screen started on an X server of the test's own (Xvfb):
// while it runs $DISPLAY names that server and $STV_HEADLESS is cleared; the
// stop closes the screen and puts the environment and the desktop size back
// as they were.
#pragma once

#include <cstdlib>
#include <string>

#include "screen/screen.h"
#include "support/xvfb_server.h"
#include "win32/winuser.h"

namespace stvtest {

class XScreenOfTest {
public:
    XScreenOfTest() = default;
    ~XScreenOfTest() { Stop(); }
    XScreenOfTest(const XScreenOfTest&) = delete;
    XScreenOfTest& operator=(const XScreenOfTest&) = delete;

    // Starts a server with one screen of that size ("640x480x24") and the
    // program's screen on it; false when either did not come.
    bool Start(const std::string& screen, int timeoutMs)
    {
        if (!server_.Start(screen, timeoutMs))
            return false;
        const char* display = std::getenv("DISPLAY");
        const char* headless = std::getenv("STV_HEADLESS");
        keptDisplay_ = display ? display : "";
        keptHeadless_ = headless ? headless : "";
        hadDisplay_ = display != nullptr;
        hadHeadless_ = headless != nullptr;
        setenv("DISPLAY", server_.Display().c_str(), 1);
        unsetenv("STV_HEADLESS");
        desktop_ = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        started_ = true;
        StvStartScreen();
        return StvScreenIsReal();
    }

    void Stop()
    {
        if (!started_)
            return;
        started_ = false;
        StvStopScreen();
        if (desktop_.cx > 0)
            StvSetDesktopSize(int(desktop_.cx), int(desktop_.cy));
        if (hadDisplay_)
            setenv("DISPLAY", keptDisplay_.c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (hadHeadless_)
            setenv("STV_HEADLESS", keptHeadless_.c_str(), 1);
        server_.Stop();
    }

    const std::string& Display() const { return server_.Display(); }

private:
    XvfbServer server_;
    bool started_ = false;
    SIZE desktop_{0, 0};
    std::string keptDisplay_, keptHeadless_;
    bool hadDisplay_ = false, hadHeadless_ = false;
};

}  // namespace stvtest
