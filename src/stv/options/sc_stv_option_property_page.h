// The base of the option pages shown in the list sheet: a program property
// page that names its title for the list. So far: the title and dynamic
// creation; the working copy of the options comes with the pages themselves.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stv_property_page.h"

class SCStvOptionPropertyPage : public SCStvPropertyPage {
    DECLARE_DYNCREATE(SCStvOptionPropertyPage)
public:
    SCStvOptionPropertyPage() = default;
    SCStvOptionPropertyPage(UINT templateId, UINT captionId) : SCStvPropertyPage(templateId, captionId) {}

    // The string id of the page's title in the list; 0 here, each page its own.
    virtual int32_t GetTitleStringId() const { return 0; }
};
