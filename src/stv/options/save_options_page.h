// The preference page of saving: auto-save and its interval, the backup
// made when a document is saved over its own file, whether the preferences
// themselves are kept, and one further switch of the program options. It
// writes the program's settings, never a document, so its OK opens no undo
// step. While it shows, the auto-save timer rests; OK, Cancel and the
// page's end start it again when auto-save is on.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kSaveOptionsPageTemplate = IDD_SAVE_OPTIONS_PAGE;
constexpr int32_t kSaveOptionsPageName = IDS_SAVE_OPTIONS_PAGE_NAME;

// Items of template 63002.
enum : int {
    kSaveAutoSaveCheck = 63464,
    kSaveIntervalField = 63465,  // minutes, two decimals
    kSaveBackupCheck = 57178,
    kSavePrefsCheck = 57179,
    kSaveFurtherSwitchCheck = 50036,
};

class SCSaveOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCSaveOptionsPage)
public:
    SCSaveOptionsPage();
    ~SCSaveOptionsPage() override;

    void OnOK() override;
    void OnCancel() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kSaveOptionsPageName; }

    struct Record {
        uint8_t autoSaveOn = 1;
        uint8_t backupOnSave = 1;
        uint8_t savePrefs = 1;
        int32_t intervalSeconds = 0;
        uint8_t furtherSwitch = 1;
    };
    Record m_record;

protected:
    void FillControls() override;
    void ReadControls() override;
    void StoreToOptions() override;
    bool EditsDocumentOptions() const override { return false; }
};

// Auto-save on: the interval raised into range and the timer started.
void RestartAutoSaveWhenOn();
