/*
 * Builds the preference pages and shows them in one modal list sheet. The vector owns the pages
 * and the sheet gets plain pointers to them.
 */
#include "stv/options/preferences_sheet.h"

#include "stv/options/display_colors_page.h"
#include "stv/options/edit_options_page.h"
#include "stv/options/folder_options_page.h"
#include "stv/options/new_options_page.h"
#include "stv/options/open_options_page.h"
#include "stv/options/save_options_page.h"
#include "stv/options/view_options_page.h"
#include "stv/options/sc_stv_option_property_page.h"
#include "win32/winuser.h"

// The order of the calls below is the order in which the pages enter the sheet. A page's
// constructor may read settings, as the open page's does, so the pages should be made just before
// they are shown.
std::vector<std::unique_ptr<SCStvOptionPropertyPage>> MakePreferencePages()
{
    std::vector<std::unique_ptr<SCStvOptionPropertyPage>> pages;
    pages.push_back(std::make_unique<SCDisplayColorsOptionsPage>());
    pages.push_back(std::make_unique<SCEditOptionsPage>());
    pages.push_back(std::make_unique<SCFolderOptionsPage>());
    pages.push_back(std::make_unique<SCNewOptionsPage>());
    pages.push_back(std::make_unique<SCOpenOptionsPage>());
    pages.push_back(std::make_unique<SCSaveOptionsPage>());
    pages.push_back(std::make_unique<SCViewOptionsPage>());
    pages.push_back(std::make_unique<SCWebOptionsPage>());
    return pages;
}

bool RunPreferencesSheet()
{
    // The pages outlive the sheet that shows them.
    std::vector<std::unique_ptr<SCStvOptionPropertyPage>> pages = MakePreferencePages();
    SCStvListPropertySheet sheet;
    sheet.SetTitleId(kPreferencesTitle);
    for (const auto& page : pages)
        sheet.AddPage(page.get());
    // Cancel and any other result than IDOK give false. That does not undo what an earlier Apply
    // has written.
    return sheet.DoModal() == IDOK;
}
