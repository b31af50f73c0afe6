// A dialog over the named paper sizes: the resource library loaded, dialogs
// driven by a script, lengths in page units, and a configuration folder of
// its own that a test may give a "Page Sizes" file.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../velmar/layout/layout_document.h"
#include "mfc/afxwin.h"
#include "stv/options/paper_sizes.h"
#include "velmar/options/page_format.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace paper_dialog_test {

// Steps for the next dialog only; a test sets them again for each dialog it opens.
inline std::function<void(HWND)> g_driver;

inline void DrivePaperDialog(HWND dialog, int, void*)
{
    const auto driver = g_driver;
    // Cleared before the steps run, so a dialog opened from within them does not run the same
    // steps again. The steps may set a new driver for that nested dialog, which clearing
    // afterwards would lose.
    g_driver = nullptr;
    if (driver)
        driver(dialog);
}

inline void Command(HWND dialog, int item, int code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

// Positions count from one and the control's from zero, so position 2 selects index 1.
// CB_SETCURSEL sends no notification of its own; the CBN_SELCHANGE that a user's choice would
// cause is sent by hand.
inline void ChooseComboItem(HWND dialog, int combo, int position)
{
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, WPARAM(position - 1), 0);
    Command(dialog, combo, CBN_SELCHANGE);
}

inline int ComboCount(HWND dialog, int combo)
{
    return int(SendDlgItemMessageA(dialog, combo, CB_GETCOUNT, 0, 0));
}

// Replaces several program-wide values for the length of a test: resource library, resource
// handle, unit, page format and two folder paths. SetUp keeps each old value before changing it,
// so anything added here needs the same pair of steps.
class PaperDialogFixture : public LayoutDocument {
protected:
    void SetUp() override
    {
        LayoutDocument::SetUp();
        // The former handle is kept apart from the one loaded here, so TearDown frees only its own
        // load and then puts the former one back.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        keptResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(DrivePaperDialog, nullptr);
        keptUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitVvpu);
        keptFormat = ScorePageFormat;
        ScorePageFormat = PAGEFORMAT();
        std::snprintf(keptFolder, sizeof keptFolder, "%s", ConfigFilesFolderPath);
        // The process number in the name keeps test programs running at the same time out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() / ("page_format_dialog_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", folder.c_str());
        // No shared copy fills in a missing file: the test's own file is
        // the only source.
        std::snprintf(keptShared, sizeof keptShared, "%s", AllUsersDataFolderPath);
        // Names a subfolder that is not created.
        std::snprintf(AllUsersDataFolderPath, kFolderPathSize, "%s", (folder / "no shared copy").c_str());
    }
    void TearDown() override
    {
        // The paths are put back before the folder they point into is removed.
        std::snprintf(ConfigFilesFolderPath, kFolderPathSize, "%s", keptFolder);
        std::snprintf(AllUsersDataFolderPath, kFolderPathSize, "%s", keptShared);
        std::filesystem::remove_all(folder);
        ScorePageFormat = keptFormat;
        SetMeasurementUnit(keptUnit);
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        // The resource handle has to leave the library before that library is freed, or it would
        // name an unloaded module.
        AfxSetResourceHandle(keptResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        LayoutDocument::TearDown();
    }
    // Letter first as 8.5 by 11 in, then A4 in millimetres.
    void WriteSizes()
    {
        // Written only when a test asks for it; without this call the folder holds no page sizes
        // file.
        std::ofstream file(folder / "pagesizes.txt");
        file << "[Page Sizes]\nLetter = 8.5, 11; 0.5, 0.5, 0.5, 0.5\nA4 = 210m, 297m; 0.5, 0.5, 0.5, 0.5\n";
    }
    std::filesystem::path folder;

private:
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptResources = nullptr;
    MeasurementUnit keptUnit = kUnitInches;
    PAGEFORMAT keptFormat;
    char keptFolder[kFolderPathSize] = {};
    char keptShared[kFolderPathSize] = {};
};

}  // namespace paper_dialog_test
