// The oldest staff record layout (36 bytes) and the oldest style layout (96
// bytes): what those layouts lack is filled with fixed values, a tablature
// staff gets a one-string instrument of the pitch its record kept, and the
// repeat dots of a custom staff move to the middle of its lines.
#include <cstring>

#include "velmar/options/document_options.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"

namespace {

constexpr int32_t kOldestRecordBytes = 36;
constexpr int16_t kOldestInMemory = -1;  // staff 0xFFFF
constexpr int32_t kOldestLineSpacing = 1536;
constexpr int32_t kOldestTabOffset = -1024;
constexpr uint16_t kOldestTabClearedC = 0x0010 | 0x0002 | 0x0008 | 0x2000 | 0x0001;
constexpr uint16_t kOldestTabOptionC = 0x0800;
constexpr uint16_t kOldestRepeatDots = 0xFDFB;  // upper -3, lower -5
// Document-option record 20, whose first word the tablature option follows.
constexpr uint16_t kOldestTabOptionRecord = 20;

// The oldest style layout, by byte offset.
constexpr size_t kOldestStyleMasks = 36;
constexpr size_t kOldestStyleFlags = 46;
constexpr size_t kOldestStyleName = 48;
constexpr uint16_t kOldestMaskBBits = 0x1FFF;

bool OldestTablatureOptionOn()
{
    int16_t words[6] = {};
    return LoadOtherRecord(kOldestTabOptionRecord, kOptionRecordCmper, 0, words, nullptr) && words[0] != 0;
}

}  // namespace

int32_t LoadOldestStaffRecord(void* buffer, int16_t staff)
{
    if (!buffer)
        return 0;
    return LoadOtherArrayData(kStaffRecordTag, uint16_t(staff), 0, buffer, kOldestRecordBytes, nullptr);
}

void UpgradeOldestStaffBytes(StaffRecord& record)
{
    record.lineSpacing = kOldestLineSpacing;
    record.tabOffset = kOldestTabOffset;
    record.flagsC = kStaffCDefault;
    record.fretInstId = 0;
    std::memset(record.tabMetrics, 0, sizeof record.tabMetrics);
    // The tablature value's high byte: a signed offset in units of 256/64.
    record.tabOffset = int32_t(int8_t(uint8_t(record.tabBytes >> 8))) * 256;

    StaffSpec spec;
    spec.record = record;
    if (spec.GetNotationStyle() == kTablatureStyle) {
        spec.record.fretInstId = FindOrCreateOneStringInstrument(spec.record.tabBytes);
        spec.SetFlagsC(false, kOldestTabClearedC);
        spec.SetFlagsC(OldestTablatureOptionOn(), kOldestTabOptionC);
    } else {
        spec.record.fretInstId = 0;
    }
    spec.record.tabBytes = 0;
    spec.record.repeatDotSteps = kOldestRepeatDots;

    if (spec.IsCustomLines()) {
        const uint32_t mask = spec.GetCustomLineMask();
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t p = 0; p < kMaxCustomStaffLines; ++p) {
            if ((mask & (1u << p)) == 0)
                continue;
            if (first < 0)
                first = p;
            last = p;
        }
        if (first >= 0) {
            const int32_t count = last - first + 1;
            const int32_t middle = first + (count - 1) / 2 - kCustomLineReference + (count == 2 ? 1 : 0);
            spec.SetUpperDotStep(int8_t(1 - 2 * middle));
            spec.SetLowerDotStep(int8_t(-2 * middle - 1));
        }
    }
    record = spec.record;
}

void StaffSpec::UpgradeFromOldestRecord(int16_t staff)
{
    if (staff != kOldestInMemory)
        LoadOldestStaffRecord(&record, staff);
    UpgradeOldestStaffBytes(record);
    if (staff != kOldestInMemory)
        record.Save(staff);
}

OldestStyleFields ReadOldestStyleFields(const void* bytes)
{
    OldestStyleFields fields;
    const auto* raw = static_cast<const uint8_t*>(bytes);
    std::memcpy(fields.name, raw + kOldestStyleName, size_t(kStaffStyleNameBytes - 1));
    std::memcpy(&fields.styleFlags, raw + kOldestStyleFlags, sizeof fields.styleFlags);
    uint32_t masks = 0;
    std::memcpy(&masks, raw + kOldestStyleMasks, sizeof masks);
    fields.maskA = uint16_t(masks & 0xFFFFu);
    fields.maskB = uint16_t((masks >> 16) & kOldestMaskBBits);
    return fields;
}

bool StaffStyleRecord::UpgradeFromOldest(int32_t styleId)
{
    if (styleId != -1)
        LoadOtherArrayData(kStaffStyleRecordTag, uint16_t(styleId), 0, this, int32_t(sizeof *this), nullptr);
    if (name[kStaffStyleNameBytes - 1] == kConvertedStyleMark)
        return false;
    // The oldest fields overlap the current ones: take them all out first.
    const OldestStyleFields oldest = ReadOldestStyleFields(this);
    SetStyleName(oldest.name);
    styleFlags = oldest.styleFlags;
    maskA = oldest.maskA;
    maskB = oldest.maskB;
    maskC = 0;
    reserved[0] = 0;
    reserved[1] = 0;
    // The old name ran over flag word D and the reserved bytes of the
    // current layout; they take their defaults instead of its characters.
    const StaffRecord defaults;
    record.flagsD = defaults.flagsD;
    std::memset(record.reserved, 0, sizeof record.reserved);

    StaffSpec spec = AsSpec();
    spec.UpgradeFromOldestRecord(kOldestInMemory);
    record = spec.record;
    return true;
}
