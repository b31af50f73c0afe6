// The remembered settings of the graphic export dialog: its three check boxes
// and the chosen resolution. The dialog writes them when it is confirmed, the
// program options store and restore them, a new graphics export starts from
// them and page layout reads the third.
#pragma once

#include <cstdint>

// First check box: a new graphics export starts with its options word at 3
// when set, else 0. Starts set.
uint8_t GetExportSettingA();
void SetExportSettingA(uint8_t value);
// Second check box: copied into the options of a new graphics export. Starts set.
uint8_t GetExportSettingB();
void SetExportSettingB(uint8_t value);
// Third check box: while set, page layout leaves out the background fill of a
// page drawn in the graphics state's flag-8 mode. Starts clear.
uint8_t GetExportSettingC();
void SetExportSettingC(uint8_t value);
// Output resolution of a new graphics export. Starts at 300.
uint16_t GetExportSettingD();
void SetExportSettingD(uint16_t value);
