// Record access of the baselines.
#include "stv/markingtools/baseline_records.h"

#include "velmar/db/record_access_detail.h"

uint16_t GetBaselineTag(int16_t kind, int16_t system)
{
    uint16_t tag = 0;
    switch (kind) {
    case 1010:
    case 1011:
    case 1012:
    case 1013:
    case 1017:
    case 1018:
        tag = uint16_t(kind);
        break;
    case 1108:  // verse
        tag = 1014;
        break;
    case 1106:  // chorus
        tag = 1015;
        break;
    case 1107:  // section
        tag = 1016;
        break;
    default:
        return 0;
    }
    return system != 0 ? uint16_t(tag + kBaselinePerSystemTagShift) : tag;
}

bool LoadBaseline(Baseline* record, int16_t kind, int16_t system, int16_t staff)
{
    if (!record)
        return false;
    *record = Baseline();
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    if (!LoadDetailRecord(tag, uint16_t(system), uint16_t(staff), 0, record, nullptr)) {
        *record = Baseline();
        return false;
    }
    return true;
}

bool SaveBaseline(const Baseline& record, int16_t kind, int16_t system, int16_t staff, bool /*noUnlink*/)
{
    const uint16_t tag = GetBaselineTag(kind, system);
    if (tag == 0)
        return false;
    // The offset is one signed 32-bit value: -144 is stored 0xFFFFFF70, never
    // as the word pair (-144, 0).
    if (!DetailRecordExists(tag, uint16_t(system), uint16_t(staff), 0))
        return CreateDetailRecord(tag, uint16_t(system), uint16_t(staff), &record) >= 0;
    return SaveDetailRecord(tag, uint16_t(system), uint16_t(staff), 0, &record);
}
