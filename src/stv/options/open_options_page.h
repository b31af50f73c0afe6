// The preference page of opening files: older documents and templates
// opened as untitled, the text-encoding conversion and its results, the
// length of the recent-file list and further open options. It writes
// program settings and options, never a document.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "resources/resource_ids.h"

constexpr UINT kOpenOptionsPageTemplate = IDD_OPEN_OPTIONS_PAGE;
constexpr int32_t kOpenOptionsPageName = IDS_OPEN_OPTIONS_PAGE_NAME;

// Items of template 63272.
enum : int {
    kOpenOption248Check = 63273,
    kOpenTextConversionCheck = 63274,
    kOpenPageOptionCheck = 63275,
    kOpenRecentFilesField = 63276,
    kOpenOlderUntitledCheck = 63277,
    kOpenOption247OffRadio = 63278,
    kOpenConfirmConversionCheck = 63279,
    kOpenOption247OnRadio = 63280,
    kOpenConversionResultsCheck = 63281,
    kOpenTemplatesUntitledCheck = 63282,
    kOpenConvertTextCheck = 50464,
    kOpenOption458OnRadio = 50517,
    kOpenOption458OffRadio = 50518,
    kOpenOption459Check = 50519,
};

// Program option 371 (a byte); the setter answers the previous value.
bool GetOpenPageOption();
bool SetOpenPageOption(bool on);

class SCOpenOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCOpenOptionsPage)
public:
    SCOpenOptionsPage();

    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kOpenOptionsPageName; }

    struct Record {
        uint8_t olderUntitled = 0;
        uint8_t confirmConversion = 0;
        uint8_t templatesUntitled = 1;
        int16_t recentFiles = 4;
        uint8_t textConversion = 0;
        uint8_t conversionResults = 0;
        uint8_t convertTextOnOpen = 0;
        int32_t option247 = 0;
        uint8_t option248 = 0;
        uint8_t pageOption = 0;
        uint8_t option458 = 0;
        uint8_t option459 = 0;
    };
    Record m_record;

protected:
    void FillControls() override;
    void ReadControls() override;
    bool EditsDocumentOptions() const override { return false; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void TextConversionClicked();
    void RadioClicked(int item);
};
