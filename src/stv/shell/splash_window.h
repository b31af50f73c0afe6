// The splash window and the About box: one dialog (102) as large as its
// picture, shown modeless without buttons while the program starts, and
// modal as the About box with the version written on the picture and two
// areas that open the program's web page. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kSplashDialogId = IDD_SPLASH;
constexpr int kSplashPictureId = 116;
constexpr int kAboutPictureId = 117;
constexpr int kAboutWebAddressTextId = IDS_ABOUT_WEB_ADDRESS;

enum : int32_t {
    kSplashOpen = 0,
    kSplashClose = 1,
    kAboutBox = 2,
};

struct SplashRecord {
    int32_t kind = 0;  // 0 splash, 2 About box
    uint8_t mode = 0;
    POINT lastMouse{0, 0};
    RECT firstLink{0, 0, 0, 0};
    RECT secondLink{0, 0, 0, 0};
};
SplashRecord& GetSplashRecord();
extern HWND SplashWindow;

// Action 0 opens the splash window, 1 closes it (the focus back to the
// parent), 2 runs the About box; others do nothing.
void ShowSplashWindow(HWND parent, int32_t action, uint8_t mode);
INT_PTR CALLBACK SplashDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
