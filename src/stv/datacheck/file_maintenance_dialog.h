// The six choices of the data check's file maintenance, each a check box
// over a byte kept for the whole program (all on until changed). OK keeps
// the boxes' states; Cancel leaves the bytes as they were. UI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kFileMaintenanceTemplate = IDD_FILE_MAINTENANCE;
constexpr int kFileMaintenanceChoices = 6;
// The check boxes, in the order of the bytes.
constexpr std::array<int, kFileMaintenanceChoices> kFileMaintenanceBoxes = {57194, 57193, 57197,
                                                                             57196, 57195, 57198};

// The program's file-maintenance choices: 1 for on, 0 for off.
std::array<uint8_t, kFileMaintenanceChoices>& FileMaintenanceChoices();

class SCDataCheckFileMaintDialog : public SCStavioDialog {
public:
    explicit SCDataCheckFileMaintDialog(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
};
