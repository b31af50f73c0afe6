// The property page and sheet bases: Help answers the page's template id and
// the help context of the pages ends with the sheet.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "stv/ui/sc_stv_property_page.h"
#include "velmar/services/dialog_host_services.h"
#include "win32/windows.h"

namespace property_bases_test {

constexpr UINT kPageTemplate = 61975;

std::vector<std::pair<int32_t, int32_t>> g_help;
void RecordHelp(int32_t mode, int32_t topic) { g_help.emplace_back(mode, topic); }

class OptionPage : public SCStvPropertyPage {
public:
    OptionPage() : SCStvPropertyPage(kPageTemplate) {}
    using SCStvPropertyPage::WindowProc;
};

TEST(PropertyBases, TheHelpButtonOfAPageOpensItsTemplateTopic)
{
    const DialogHostServices* kept = &GetDialogHostServices();
    DialogHostServices services = *kept;
    services.showHelpTopic = RecordHelp;
    SetDialogHostServices(&services);
    g_help.clear();
    OptionPage page;
    page.WindowProc(WM_COMMAND, MAKEWPARAM(kPageHelpButton, BN_CLICKED), 0);
    SetDialogHostServices(kept);
    ASSERT_EQ(g_help.size(), 1u);
    EXPECT_EQ(g_help[0].first, 1);
    EXPECT_EQ(g_help[0].second, int32_t(kPageTemplate));
}

TEST(PropertyBases, ClosingASheetClearsTheHelpContextOfItsPages)
{
    OptionPage page;
    {
        SCStvPropertySheet sheet("Options", nullptr, 0);
        page.OnSetActive();
        EXPECT_EQ(GetPropertyPageHelpContext(), int32_t(kPageTemplate));
    }
    EXPECT_EQ(GetPropertyPageHelpContext(), 0);
}

}  // namespace property_bases_test
