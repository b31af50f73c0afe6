/*
 * Holds the page's choices in one Record that stands between the stored settings and the dialog
 * controls. LoadFromOptions fills the record, FillControls shows it, ReadControls takes the
 * controls back into it, and OnOK stores it if the page counts as changed. Window messages reach
 * the click handlers through WindowProc, and these decide whether the changed flag is raised. Most
 * fields are reduced to 0 or 1 on the way in, so later comparisons can rely on that.
 */
#include "stv/options/open_options_page.h"

#include "stv/options/program_options.h"
#include "velmar/datacheck/text_encoding.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/settings/settings_access.h"
#include "win32/winuser.h"

IMPLEMENT_DYNCREATE(SCOpenOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kOpenPageOption247 = 247;
constexpr int32_t kOpenPageOption248 = 248;
constexpr int32_t kOpenPageOption371 = 371;
constexpr int32_t kOpenPageOption458 = 458;
constexpr int32_t kOpenPageOption459 = 459;
constexpr int kDefaultRecentFiles = 4;

}  // namespace

bool GetOpenPageOption()
{
    return GetProgramOption(kOpenPageOption371) != 0;
}

bool SetOpenPageOption(bool on)
{
    const bool previous = GetOpenPageOption();
    SetProgramOption(kOpenPageOption371, on ? 1 : 0);
    return previous;
}

SCOpenOptionsPage::SCOpenOptionsPage() : SCStvOptionPropertyPage(kOpenOptionsPageTemplate, 0)
{
    // The record is filled before any control exists, so FillControls can later copy from it
    // without touching the settings.
    LoadFromOptions();
}

void SCOpenOptionsPage::LoadFromOptions()
{
    Record& r = m_record;
    // Shown as stored, so that an OK writes back what the file held.
    r.olderUntitled = GetStoredOpenOlderDocsAsUntitled() ? 1 : 0;
    r.confirmConversion = GetConfirmConversion() ? 1 : 0;
    r.templatesUntitled = GetOpenTemplatesAsUntitled() ? 1 : 0;
    // The list length is narrowed to the record's 16 bits; without a stored setting the page shows
    // 4.
    r.recentFiles = int16_t(GetSettingInt(kSettingMaxPrevFiles, kDefaultRecentFiles));
    r.textConversion = GetTextConversionPref() ? 1 : 0;
    r.conversionResults = GetShowConversionResultsPref() ? 1 : 0;
    r.convertTextOnOpen = GetConvertTextOnOpenPref() ? 1 : 0;
    // Kept as the raw number, unlike the fields around it. FillControls takes just 1 as on, so a
    // stored 2 shows the off button and the next ReadControls turns it into 0.
    r.option247 = GetProgramOptionValue(kOpenPageOption247);
    r.option248 = GetProgramOptionValue(kOpenPageOption248) != 0 ? 1 : 0;
    r.pageOption = GetOpenPageOption() ? 1 : 0;
    // Options 458 and 459 are not looked up: the page opens with both off, whatever was chosen
    // before.
    r.option458 = 0;
    r.option459 = 0;
}

void SCOpenOptionsPage::FillControls()
{
    const Record& r = m_record;
    SetItemCheck(kOpenOlderUntitledCheck, r.olderUntitled != 0);
    SetItemCheck(kOpenConfirmConversionCheck, r.confirmConversion != 0);
    SetItemCheck(kOpenTemplatesUntitledCheck, r.templatesUntitled != 0);
    SetItemShort(kOpenRecentFilesField, r.recentFiles);
    SetItemCheck(kOpenTextConversionCheck, r.textConversion != 0);
    SetItemCheck(kOpenConversionResultsCheck, r.conversionResults != 0);
    SetItemCheck(kOpenConvertTextCheck, r.convertTextOnOpen != 0);
    CheckRadio(kOpenOption247OffRadio, kOpenOption247OnRadio,
               r.option247 == 1 ? kOpenOption247OnRadio : kOpenOption247OffRadio);
    SetItemCheck(kOpenOption248Check, r.option248 != 0);
    SetItemCheck(kOpenPageOptionCheck, r.pageOption != 0);
    CheckRadio(kOpenOption458OnRadio, kOpenOption458OffRadio,
               r.option458 ? kOpenOption458OnRadio : kOpenOption458OffRadio);
    SetItemCheck(kOpenOption459Check, r.option459 != 0);
    // Has to come after the checks are set, because it reads the text conversion check to enable
    // or grey the conversion results check.
    TextConversionClicked();
}

void SCOpenOptionsPage::ReadControls()
{
    Record& r = m_record;
    r.olderUntitled = IsItemChecked(kOpenOlderUntitledCheck) ? 1 : 0;
    r.confirmConversion = IsItemChecked(kOpenConfirmConversionCheck) ? 1 : 0;
    r.templatesUntitled = IsItemChecked(kOpenTemplatesUntitledCheck) ? 1 : 0;
    r.recentFiles = GetItemShort(kOpenRecentFilesField);
    r.textConversion = IsItemChecked(kOpenTextConversionCheck) ? 1 : 0;
    r.conversionResults = IsItemChecked(kOpenConversionResultsCheck) ? 1 : 0;
    r.convertTextOnOpen = IsItemChecked(kOpenConvertTextCheck) ? 1 : 0;
    // Judged by the off button, so 1 is the result when neither button is checked. Option 458
    // below is judged by its on button and gives 0 in that case.
    r.option247 = IsItemChecked(kOpenOption247OffRadio) ? 0 : 1;
    r.option248 = IsItemChecked(kOpenOption248Check) ? 1 : 0;
    r.pageOption = IsItemChecked(kOpenPageOptionCheck) ? 1 : 0;
    r.option458 = IsItemChecked(kOpenOption458OnRadio) ? 1 : 0;
    r.option459 = IsItemChecked(kOpenOption459Check) ? 1 : 0;
}

void SCOpenOptionsPage::OnOK()
{
    // The record is stored as it stands. The controls are not read here, so ReadControls must have
    // run first for the user's edits to be in it.
    if (m_changed) {
        const Record& r = m_record;
        SetOpenOlderDocsAsUntitled(r.olderUntitled != 0);
        SetOpenTemplatesAsUntitled(r.templatesUntitled != 0);
        SetConfirmConversion(r.confirmConversion != 0);
        SetSettingInt(kSettingMaxPrevFiles, r.recentFiles);
        SetOpenPageOption(r.pageOption != 0);
        SetTextConversionPref(r.textConversion != 0);
        SetShowConversionResultsPref(r.conversionResults != 0);
        SetConvertTextOnOpenPref(r.convertTextOnOpen != 0);
        SetProgramOptionValue(kOpenPageOption247, r.option247);
        SetProgramOptionValue(kOpenPageOption248, r.option248);
        SetProgramOptionValue(kOpenPageOption458, r.option458);
        SetProgramOptionValue(kOpenPageOption459, r.option459);
        // With the flag cleared, a second call without further edits writes nothing.
        m_changed = 0;
        SetModified(FALSE);
    }
    // Names SCStvPropertyPage directly, so an OnOK of SCStvOptionPropertyPage would not run.
    SCStvPropertyPage::OnOK();
}

void SCOpenOptionsPage::TextConversionClicked()
{
    EnableItem(kOpenConversionResultsCheck, IsItemChecked(kOpenTextConversionCheck));
    MarkChanged();
}

void SCOpenOptionsPage::RadioClicked(int item)
{
    // Once the page is marked there is nothing left to find out.
    if (m_changed)
        return;
    const Record& r = m_record;
    // Compares the clicked button with the record, which still holds the earlier choice. With
    // option247 at 1 a click on the off button marks the page, while a click on the on button
    // changes nothing.
    if ((item == kOpenOption247OffRadio && r.option247 == 1) || (item == kOpenOption247OnRadio && r.option247 != 1) ||
        (item == kOpenOption458OffRadio && r.option458) || (item == kOpenOption458OnRadio && !r.option458))
        MarkChanged();
}

LRESULT SCOpenOptionsPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Controls send their window handle in lParam. A menu command has 0 there, and its high word
    // equals BN_CLICKED, so the handle test is what tells the two apart.
    if (message == WM_COMMAND && lParam != 0 && HIWORD(wParam) == BN_CLICKED) {
        const int item = LOWORD(wParam);
        if (item == kOpenOption247OffRadio || item == kOpenOption247OnRadio || item == kOpenOption458OnRadio ||
            item == kOpenOption458OffRadio) {
            // Only a click that changes the choice changes the page.
            RadioClicked(item);
            // Goes past SCStvOptionPropertyPage::WindowProc, which the other messages do reach.
            return SCStvPropertyPage::WindowProc(message, wParam, lParam);
        }
        if (item == kOpenTextConversionCheck)
            TextConversionClicked();
    }
    return SCStvOptionPropertyPage::WindowProc(message, wParam, lParam);
}
