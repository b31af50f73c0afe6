/*
 * Six on/off bytes in a function-local static last as long as the program; opening the dialog
 * copies them to the check boxes, and OK copies the boxes back before the base closes the dialog.
 */
#include "stv/datacheck/file_maintenance_dialog.h"

std::array<uint8_t, kFileMaintenanceChoices>& FileMaintenanceChoices()
{
    static std::array<uint8_t, kFileMaintenanceChoices> choices = {1, 1, 1, 1, 1, 1};
    return choices;
}

SCDataCheckFileMaintDialog::SCDataCheckFileMaintDialog(CWnd* parent)
    : SCStavioDialog(kFileMaintenanceTemplate, parent)
{
}

BOOL SCDataCheckFileMaintDialog::OnInitDialog()
{
    // The boxes are set before the base runs, so that it starts from them.
    const auto& choices = FileMaintenanceChoices();
    for (int index = 0; index < kFileMaintenanceChoices; ++index) {
        if (choices[size_t(index)])
            CheckItem(kFileMaintenanceBoxes[size_t(index)]);
        else
            UncheckItem(kFileMaintenanceBoxes[size_t(index)]);
    }
    return SCStavioDialog::OnInitDialog();
}

void SCDataCheckFileMaintDialog::OnOK()
{
    auto& choices = FileMaintenanceChoices();
    // A byte and its box share an index, so byte 0 belongs to box 57194. The reference writes
    // straight into the program-wide array.
    for (int index = 0; index < kFileMaintenanceChoices; ++index)
        choices[size_t(index)] = IsItemChecked(kFileMaintenanceBoxes[size_t(index)]) ? 1 : 0;
    SCStavioDialog::OnOK();
}
