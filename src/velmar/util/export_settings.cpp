/*
 * Holds the four export settings in file-local variables behind getter and setter pairs. Values
 * are stored as given, with no range check, so a getter returns exactly what the last setter call
 * wrote.
 */
#include "velmar/util/export_settings.h"

namespace {

uint8_t exportSettingA = 1;
uint8_t exportSettingB = 1;
uint8_t exportSettingC = 0;
uint16_t exportSettingD = 300;

}  // namespace

uint8_t GetExportSettingA()
{
    return exportSettingA;
}

void SetExportSettingA(uint8_t value)
{
    exportSettingA = value;
}

uint8_t GetExportSettingB()
{
    return exportSettingB;
}

void SetExportSettingB(uint8_t value)
{
    exportSettingB = value;
}

uint8_t GetExportSettingC()
{
    return exportSettingC;
}

void SetExportSettingC(uint8_t value)
{
    exportSettingC = value;
}

uint16_t GetExportSettingD()
{
    return exportSettingD;
}

void SetExportSettingD(uint16_t value)
{
    exportSettingD = value;
}
