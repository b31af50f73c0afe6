#include "velmar/playback/exec_shape_record.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

bool ExecShapeRecord::operator==(const ExecShapeRecord& other) const
{
    return std::memcmp(words, other.words, sizeof(words)) == 0;
}

bool LoadExecShape(ExecShapeRecord* out, uint16_t id)
{
    if (!out)
        return false;
    *out = ExecShapeRecord{};
    return id != 0 && LoadOtherRecord(kExecShapeTag, id, 0, out, nullptr);
}

bool SaveExecShape(const ExecShapeRecord& record, uint16_t id)
{
    return id != 0 && SaveOtherRecord(kExecShapeTag, id, 0, &record);
}

bool DeleteExecShapeAll(uint16_t id)
{
    return id != 0 && DeleteOtherRecords(kExecShapeTag, id, 0, kIncidentAfterLast);
}

uint16_t DuplicateExecShape(uint16_t id)
{
    if (id == 0 || !OtherRecordExists(kExecShapeTag, id, 0))
        return 0;
    const uint16_t target = FindFreeOtherCmper(kExecShapeTag, 1, 0x7FFF, true);
    if (target == 0 || target == id || OtherRecordExists(kExecShapeTag, target, 0))
        return 0;
    return CopyOtherCmper(kExecShapeTag, id, target) ? target : 0;
}

bool ExecShapesEqual(uint16_t a, uint16_t b)
{
    if (a == b)
        return true;
    ExecShapeRecord first;
    ExecShapeRecord second;
    LoadExecShape(&first, a);
    LoadExecShape(&second, b);
    return first == second;
}
