// The preference page of new documents: the default file they are made
// from, how their windows open (maximised, zoom, page or scroll view, the
// page display, rulers), the start-up action and two further options. It
// writes program settings and options, never a document.
#pragma once

#include <cstdint>

#include "stv/options/sc_stv_option_property_page.h"
#include "stv/ui/dlg_value_combo.h"
#include "resources/resource_ids.h"

constexpr UINT kNewOptionsPageTemplate = IDD_NEW_OPTIONS_PAGE;
constexpr int32_t kNewOptionsPageName = IDS_NEW_OPTIONS_PAGE_NAME;
constexpr int kStartupActionStrings = IDS_STARTUP_ACTION_FIRST;
constexpr int kPageDisplayStrings = IDS_PAGE_DISPLAY_FIRST;

// Items of template 63261.
enum : int {
    kNewBrowseButton = 63262,
    kNewDefaultFileField = 63263,
    kNewOption267OffRadio = 63264,
    kNewMaximisedCheck = 63265,
    kNewPageViewRadio = 63266,
    kNewScrollViewRadio = 63267,
    kNewOption267OnRadio = 63268,
    kNewRulersCheck = 63269,
    kNewStartupCombo = 63270,
    kNewZoomField = 63271,
    kNewOption433Check = 57086,
    kNewPageDisplayCombo = 57093,
};

// The page-display combo's 1-based item of a flag and kind; 0 (no item)
// for a kind above 3. And back: false for an item outside 1 to 8.
int PageDisplayItemOf(uint8_t flag, int32_t kind);
bool PageDisplayOfItem(int item, uint8_t& flag, int32_t& kind);

class SCNewOptionsPage : public SCStvOptionPropertyPage {
    DECLARE_DYNCREATE(SCNewOptionsPage)
public:
    SCNewOptionsPage();

    void OnOK() override;
    void LoadFromOptions() override;
    int32_t GetListNameStringID() const override { return kNewOptionsPageName; }

    struct Record {
        char defaultFile[260] = {};
        uint8_t maximised = 1;
        uint8_t option267 = 0;
        uint8_t option433 = 0;
        int32_t startupAction = 0;
        int16_t zoom = 100;
        int32_t scrollView = 0;
        uint8_t pageDisplayFlag = 0;
        int32_t pageDisplayKind = 0;
        uint8_t rulers = 0;
    };
    Record m_record;

protected:
    void FillControls() override;
    void ReadControls() override;
    bool EditsDocumentOptions() const override { return false; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RadioClicked(int item);
    void BrowseDefaultFile();

    DlgValueCombo m_startup;
};
