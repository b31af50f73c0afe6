/*
 * Moves six texts between the page's items and the members through one binding table, so showing
 * and reading back cannot differ in which item belongs to which text.
 */
#include "stv/wizards/wizard_file_info_page.h"

#include <cstdlib>
#include <vector>

#include "mfc/afxwin.h"

const WizardFileInfoPage::Binding WizardFileInfoPage::kBindings[6] = {
    {kFileInfoTitleItem, &WizardFileInfoPage::title},         {kFileInfoComposerItem, &WizardFileInfoPage::composer},
    {kFileInfoCopyrightItem, &WizardFileInfoPage::copyright}, {kFileInfoLyricistItem, &WizardFileInfoPage::lyricist},
    {kFileInfoArrangerItem, &WizardFileInfoPage::arranger},   {kFileInfoSubtitleItem, &WizardFileInfoPage::subtitle},
};

Tutorix::CharString WizardFileInfoPage::InitialCopyright()
{
    // Starts empty so that a string that fails to load parses as 0 and takes the fallback.
    char digits[32] = "";
    ::LoadStringA(AfxGetResourceHandle(), kCopyrightSignCodeString, digits, int(sizeof digits));
    const long code = std::strtol(digits, nullptr, 10);
    const char sign[2] = {char(code > 0 && code < 256 ? code : 169), 0};
    return Tutorix::CharString(sign);
}

WizardFileInfoPage::WizardFileInfoPage(UINT templateId, uint8_t flag)
    : SCWizardPage(templateId), copyright(InitialCopyright()), subclassFlag(flag)
{
}

WizardFileInfoPage::~WizardFileInfoPage() = default;

BOOL WizardFileInfoPage::OnSetActive()
{
    for (const Binding& each : kBindings) {
        LimitItemText(each.item, kFileInfoTextLimit);
        SetItemText(each.item, (this->*each.text).GetText());
    }
    return SCWizardPage::OnSetActive();
}

BOOL WizardFileInfoPage::OnKillActive()
{
    // One more than the text limit, for the terminating null.
    std::vector<char> buffer(kFileInfoTextLimit + 1);
    for (const Binding& each : kBindings) {
        // Cleared for each item so that a failed read cannot repeat the previous item's text.
        buffer[0] = 0;
        GetItemText(each.item, buffer.data(), int(buffer.size()));
        this->*each.text = Tutorix::CharString(buffer.data());
    }
    return SCWizardPage::OnKillActive();
}
