// The preference page of the program's working folders: music, backups,
// auto-save, templates, libraries, plug-ins, documentation, font
// annotations, temporary files, configuration files, default files and
// document styles, each with a folder picker, and the online-help switch.
// It writes the "Directories" settings and the folder paths the program
// uses meanwhile, never a document.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kFolderOptionsPageTemplate = IDD_FOLDER_OPTIONS_PAGE;
constexpr int32_t kFolderOptionsPageName = IDS_FOLDER_OPTIONS_PAGE_NAME;
constexpr int kFolderOptionsSlotCount = 12;
constexpr int kFolderOptionsPathSize = 260;
// Item of template 63110.
constexpr int kFolderOnlineHelpCheck = 61172;

// One folder of the page: its edit, its browse button, the folder picker's
// title and the "Directories" key.
struct FolderOptionRow {
    int edit;
    int browse;
    int titleId;
    uint32_t setting;
};
const FolderOptionRow& GetFolderOptionRow(int slot);

class SCFolderOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCFolderOptionsPage)
public:
    SCFolderOptionsPage();

    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kFolderOptionsPageName; }

    char m_paths[kFolderOptionsSlotCount][kFolderOptionsPathSize] = {};
    uint8_t m_onlineHelp = 0;

protected:
    void FillControls() override;
    void ReadControls() override;
    bool EditsDocumentOptions() const override { return false; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Browse(int slot);
};

// Removes trailing backslashes and blanks in place; the new length.
int TrimPathEnd(char* path);
// The online-help switch (program option 455).
bool GetUseOnlineHelp();
void SetUseOnlineHelp(bool on);
