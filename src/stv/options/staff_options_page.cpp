/*
 * Carries three staff settings between the document options and the page's controls through
 * m_block. The constructor loads the block, the base class fills the controls from it on
 * activation and reads them back on leaving, and a changed page is stored on OK. The distance
 * changes sign on loading and again on storing.
 */
#include "stv/options/staff_options_page.h"

#include "velmar/layout/iulist.h"

IMPLEMENT_DYNCREATE(SCStaffOptionsPage, SCStvOptionPropertyPage)

namespace {

constexpr int32_t kStaffFieldUnit = 0;

}  // namespace

SCStaffOptionsPage::SCStaffOptionsPage() : SCStvOptionPropertyPage(kStaffOptionsPageTemplate, 0)
{
    LoadFromOptions();
}

void SCStaffOptionsPage::LoadFromOptions()
{
    // The document keeps the distance negative: staves go downwards.
    m_block.distance = int16_t(-GetDefaultStaffDistance());
    m_block.secondValue = GetStaffOption2();
    m_block.switchOn = GetStaffOption3() != 0 ? 1 : 0;
}

void SCStaffOptionsPage::FillControls()
{
    SetItemMeasurementShort(kStaffDistanceField, m_block.distance, kStaffFieldUnit);
    SetItemMeasurementShort(kStaffSecondValueField, m_block.secondValue, kStaffFieldUnit);
    CheckRadio(kStaffSwitchOnRadio, kStaffSwitchOffRadio, m_block.switchOn ? kStaffSwitchOnRadio : kStaffSwitchOffRadio);
}

void SCStaffOptionsPage::ReadControls()
{
    m_block.distance = GetItemMeasurementShort(kStaffDistanceField, kStaffFieldUnit);
    m_block.secondValue = GetItemMeasurementShort(kStaffSecondValueField, kStaffFieldUnit);
    // Only the "on" button is asked, so a state with neither button checked counts as off.
    m_block.switchOn = IsItemChecked(kStaffSwitchOnRadio) ? 1 : 0;
}

void SCStaffOptionsPage::StoreToOptions()
{
    // Back to the document's sign: 240 in the block is stored as -240.
    SetDefaultStaffDistance(int16_t(-m_block.distance));
    SetStaffOption2(m_block.secondValue);
    SetStaffOption3(m_block.switchOn);
}
