// The program's screen on an X server of the test's own (Xvfb): while it
// runs $DISPLAY names that server and $STV_HEADLESS is unset; at the end the
// screen stops and the desktop size and both variables are put back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "screen/screen.h"
#include "support/xvfb_server.h"
#include "win32/winuser.h"

namespace stvtest {

class OwnXScreen {
public:
    OwnXScreen() = default;
    ~OwnXScreen() { Stop(); }
    OwnXScreen(const OwnXScreen&) = delete;
    OwnXScreen& operator=(const OwnXScreen&) = delete;

    // Empty when the screen runs on the new server ("WxHxD"), else why not.
    std::string Start(const std::string& size, int timeoutMs)
    {
        if (!server_.Start(size, timeoutMs))
            return "Xvfb did not start";
        started_ = true;
        display_ = Kept("DISPLAY");
        headless_ = Kept("STV_HEADLESS");
        setenv("DISPLAY", server_.Display().c_str(), 1);
        unsetenv("STV_HEADLESS");
        desktop_ = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        StvStartScreen();
        return StvScreenIsReal() ? std::string() : "the screen did not open the display";
    }
    void Stop()
    {
        if (!started_)
            return;
        started_ = false;
        StvStopScreen();
        if (desktop_.cx > 0)
            StvSetDesktopSize(int(desktop_.cx), int(desktop_.cy));
        PutBack("DISPLAY", display_);
        PutBack("STV_HEADLESS", headless_);
        server_.Stop();
    }
    std::string Display() const { return server_.Display(); }

private:
    static std::optional<std::string> Kept(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void PutBack(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    XvfbServer server_;
    bool started_ = false;
    std::optional<std::string> display_, headless_;
    SIZE desktop_{0, 0};
};

}  // namespace stvtest
