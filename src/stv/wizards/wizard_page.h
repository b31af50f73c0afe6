// The base of every page of the program's wizards. Each time a page becomes
// the active one it offers the sheet's Back, Next and Finish buttons from its
// own place among the pages, so neither the derived pages nor the sheets
// manage those buttons.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stv_property_page.h"

class SCWizardPage : public SCStvPropertyPage {
public:
    explicit SCWizardPage(UINT templateId);
    ~SCWizardPage() override;

    // The base's answer; the buttons are posted to the sheet, which applies
    // them once the activation has returned.
    BOOL OnSetActive() override;

    // The buttons for the page at `activeIndex` of `pageCount` pages
    // (PSWIZB_ bits).
    static DWORD WizardButtonsFor(int activeIndex, int pageCount);
};
