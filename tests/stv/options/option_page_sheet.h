// Driving option pages in a list sheet run headless: the document's option
// records are there as when it was opened, the resource library gives the
// page templates and texts, and a driver works the sheet's window while it
// is shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "stv/options/sc_stv_option_property_page.h"
#include "velmar/options/document_options.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/format_measurement.h"
#include "mfc/afxwin.h"
#include "win32/windows.h"

namespace option_page_sheet {

inline std::function<void(HWND)>& Driver()
{
    static std::function<void(HWND)> driver;
    return driver;
}

// The dialogs a page opens over the sheet, answered in order; one without
// a step left is cancelled. Their templates are logged as they show.
inline std::vector<std::function<void(HWND)>>& NestedSteps()
{
    static std::vector<std::function<void(HWND)>> steps;
    return steps;
}
inline std::vector<int>& NestedShown()
{
    static std::vector<int> shown;
    return shown;
}

inline void Drive(HWND dialog, int templateId, void*)
{
    if (templateId == STV_PROPERTY_SHEET_TEMPLATE) {
        if (Driver())
            Driver()(dialog);
        return;
    }
    NestedShown().push_back(templateId);
    if (NestedSteps().empty()) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    const std::function<void(HWND)> step = NestedSteps().front();
    NestedSteps().erase(NestedSteps().begin());
    step(dialog);
}

inline HWND ShownPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
inline void Click(HWND page, int item) { SendMessageA(GetDlgItem(page, item), BM_CLICK, 0, 0); }
// The text, with the change notice that typing gives the page.
inline void Type(HWND page, int item, const char* text)
{
    SetDlgItemTextA(page, item, text);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, item)));
}
inline std::string Text(HWND page, int item)
{
    char buffer[128] = {};
    GetDlgItemTextA(page, item, buffer, int(sizeof buffer));
    return buffer;
}
inline bool Checked(HWND page, int item) { return IsDlgButtonChecked(page, item) == BST_CHECKED; }
inline void Press(HWND sheet, int button) { SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }
inline void PressOk(HWND sheet) { Press(sheet, IDOK); }
inline void PressCancel(HWND sheet) { Press(sheet, IDCANCEL); }

class OptionPageSheet : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        // The pages' templates come from the resource library, as in the program.
        keptAfxResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        StvSetModalDialogDriver(Drive, nullptr);
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        // Fields show page units: what is typed is what is stored.
        keptUnit = GetMeasurementUnit();
        SetMeasurementUnit(kUnitVvpu);
        // A document as it is opened: its options loaded, its records there.
        LoadDocumentOptions();
        SaveDocumentOptions();
    }
    void TearDown() override
    {
        Driver() = nullptr;
        NestedSteps().clear();
        NestedShown().clear();
        StvSetModalDialogDriver(nullptr, nullptr);
        StvClearMessageBoxScript();
        StvClearMessageBoxLog();
        SetDefaultDocumentOptions();
        SetMeasurementUnit(keptUnit);
        AfxSetResourceHandle(keptAfxResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        UndoEditDocument::TearDown();
    }
    // Shows the page alone in a list sheet while `drive` works it.
    static void RunPage(SCStvOptionPropertyPage& page, const std::function<void(HWND sheet, HWND page)>& drive)
    {
        RunPageAlone(page, drive);
    }

public:
    // The same, for helpers outside the fixture.
    static void RunPageAlone(SCStvOptionPropertyPage& page, const std::function<void(HWND sheet, HWND page)>& drive)
    {
        SCStvListPropertySheet sheet;
        sheet.AddPage(&page);
        Driver() = [&](HWND window) { drive(window, ShownPage(window)); };
        sheet.DoModal();
        Driver() = nullptr;
    }

protected:
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptAfxResources = nullptr;
    MeasurementUnit keptUnit = kUnitVvpu;
};

}  // namespace option_page_sheet
