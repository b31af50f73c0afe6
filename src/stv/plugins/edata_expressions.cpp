// Expressions assigned to measures, in the plug-in layouts.
#include <cstring>

#include "stv/plugins/record_converter_kinds.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/mspec.h"

namespace edata_expressions {

constexpr uint32_t kAssignNewestVersion = 0x0E000000;
constexpr uint32_t kAssignStaffWordVersion = 0x0D000000;
constexpr uint32_t kAssignBytes = 24;
constexpr uint32_t kAssignOlderBytes = 12;
// The older layouts mark an assignment as one of the measure's own; a save
// reads the bit back, with the one asking for the older per-staff
// placements to go.
constexpr uint16_t kOlderMeasureAssignBit = 0x1000;
constexpr uint16_t kOlderPlacementsBit = 0x0800;
// Below 0x0D000000 the staff travels in the flag word.
constexpr uint16_t kOldestStaffMask = 0x03FF;
constexpr uint16_t kOldestFlagMask = 0xFC00;
static_assert(sizeof(MEASEXPRASSIGN) == kAssignBytes);

int16_t Measure(const uint8_t* key)
{
    return LayoutSignedWord(key, 0);
}

int16_t Index(const uint8_t* key)
{
    return LayoutSignedWord(key, 2);
}

uint32_t AssignBytes(uint32_t version)
{
    return version < kAssignNewestVersion ? kAssignOlderBytes : kAssignBytes;
}

int16_t FirstStaffOfScore()
{
    return GetInstFromSlot(0, 1);
}

int32_t StoredWidth(int16_t measure)
{
    MSPEC spec;
    spec.Load(measure);
    return spec.record.measpace;
}

bool LoadAssign(const uint8_t* key, void* buffer, uint32_t* size, uint32_t version)
{
    // Every layout reports the size of the whole record.
    const uint32_t bytes = AssignBytes(version);
    if (!buffer) {
        *size = kAssignBytes;
        return true;
    }
    MEASEXPRASSIGN assign;
    const bool found = assign.Load(Measure(key), Index(key));
    uint8_t image[kAssignBytes] = {};
    if (bytes == kAssignBytes) {
        std::memcpy(image, &assign, kAssignBytes);
    } else {
        int32_t position = assign.horzVvpuOff;
        if (assign.LoadDefinition())
            position = assign.GetMeasurePos() + MeasPosToVdu(StoredWidth(Measure(key)), assign.horzVvpuOff,
                                                             assign.staffAssign, Measure(key), 0, 0);
        uint16_t flag = assign.flag | kOlderMeasureAssignBit;
        SetLayoutWord(image, 0, uint16_t(assign.dynumber));
        SetLayoutWord(image, 2, uint16_t(position));
        SetLayoutWord(image, 4, uint16_t(assign.vertOff));
        SetLayoutWord(image, 6, 0);
        if (version < kAssignStaffWordVersion) {
            flag |= uint16_t(assign.staffAssign) & kOldestStaffMask;
            // The word at 8 is the caller's own in this layout.
            if (*size >= 10)
                SetLayoutWord(image, 8, LayoutWord(buffer, 8));
        } else {
            SetLayoutWord(image, 8, uint16_t(assign.staffAssign));
        }
        SetLayoutWord(image, 10, flag);
    }
    PutLayout(buffer, size, image, bytes);
    *size = kAssignBytes;
    return found;
}

// The record from an older layout: the whole position goes to the VDU
// offset when the definition is there, else it is the graphic offset.
MEASEXPRASSIGN AssignFromOlderLayout(const uint8_t* in, uint32_t version)
{
    uint16_t flag = LayoutWord(in, 10);
    int16_t staff = LayoutSignedWord(in, 8);
    if (version < kAssignStaffWordVersion) {
        staff = int16_t(flag & kOldestStaffMask);
        flag &= kOldestFlagMask;
    }
    MEASEXPRASSIGN assign;
    assign.dynumber = LayoutSignedWord(in, 0);
    assign.vertOff = LayoutSignedWord(in, 4);
    assign.staffAssign = staff == 0 ? FirstStaffOfScore() : staff;
    assign.flag = flag & uint16_t(~(kOlderPlacementsBit | kOlderMeasureAssignBit));
    const int16_t position = LayoutSignedWord(in, 2);
    if (assign.LoadDefinition()) {
        assign.horzVduOffLo = uint16_t(position);
        assign.horzVduOffHi = position < 0 ? int16_t(-1) : int16_t(0);
    } else {
        assign.horzVvpuOff = position;
    }
    return assign;
}

bool SaveAssign(const uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    if (!buffer)
        return true;
    const uint32_t bytes = AssignBytes(version);
    if (size < bytes)
        return false;
    MEASEXPRASSIGN assign;
    if (bytes == kAssignBytes)
        std::memcpy(&assign, buffer, kAssignBytes);
    else
        assign = AssignFromOlderLayout(static_cast<const uint8_t*>(buffer), version);
    // The measure's flag tells the drawing that it has expressions.
    if (assign.Save(Measure(key), Index(key)) >= 0)
        UpdateMeasureExprFlag(Measure(key));
    return true;
}

bool CreateAssign(uint8_t* key, const void* buffer, uint32_t size, uint32_t version)
{
    const int16_t measure = Measure(key);
    const int16_t index = Index(key);
    if (index > 0 || measure == 0 || uint16_t(measure) == 0xFFFF)
        return false;
    if (buffer && size < AssignBytes(version))
        return false;
    if (index < 0)
        SetLayoutWord(key, 2, uint16_t(CountMeasExprAssigns(measure)));
    return SaveAssign(key, buffer, size, version);
}

bool DeleteAssign(const uint8_t* key, uint32_t)
{
    return DeleteMeasExprAssignAndUpdate(Measure(key), Index(key));
}

bool StepAssign(uint8_t* key, uint32_t, bool forward)
{
    int16_t measure = Measure(key);
    int16_t index = Index(key);
    if (!(forward ? FindMeasExprAssign(measure, index) : FindPrevMeasExprAssign(measure, index)))
        return false;
    SetLayoutWord(key, 0, uint16_t(measure));
    SetLayoutWord(key, 2, uint16_t(index));
    return true;
}

}  // namespace edata_expressions

const RecordConverter kScoreExpressionConverter{edata_expressions::LoadAssign, edata_expressions::SaveAssign,
                                                edata_expressions::CreateAssign, edata_expressions::DeleteAssign,
                                                edata_expressions::StepAssign};
