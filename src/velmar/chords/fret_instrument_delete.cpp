// Deleting a fret instrument: the later instruments move down one id and
// every fret group, tablature staff and tablature staff style that names an
// instrument is repaired.
#include "velmar/options/chord_options.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "velmar/records/staff_style_masks.h"

namespace {

constexpr uint16_t kFretDeleteInstrumentTag = 149;

bool FretDeleteStyleIsTablature(const StaffStyleRecord& style)
{
    return (style.maskA & kStyleANotationStyle) && style.AsSpec().GetNotationStyle() == kTablatureStyle;
}

// Every stored fret group of every diagram group, in key order: groups past
// a missing group 0 and of any suffix id are reached too.
template <typename Visit>
void FretDeleteForEachGroup(Visit visit)
{
    int16_t diagramGroup = 0;
    int16_t groupNumber = -1;
    while (FindNextFretGroup(diagramGroup, groupNumber)) {
        if (!visit(diagramGroup, groupNumber))
            return;
    }
}

bool FretInstrumentInUse(uint16_t id)
{
    bool used = false;
    FretDeleteForEachGroup([&](int16_t diagramGroup, int16_t groupNumber) {
        used = GetFretGroupInstrument(diagramGroup, groupNumber) == id;
        return !used;
    });
    if (used)
        return true;
    for (int16_t staff = 0; NextStaffId(&staff);) {
        StaffSpec spec;
        if (spec.LoadStaff(staff) && spec.GetNotationStyle() == kTablatureStyle && spec.record.fretInstId == id)
            return true;
    }
    for (uint16_t styleId = 0; NextStaffStyleId(&styleId);) {
        StaffStyleRecord style;
        if (style.Load(styleId) && FretDeleteStyleIsTablature(style) && style.record.fretInstId == id)
            return true;
    }
    return false;
}

// The reference after the deletion of `deleted`: the default for the
// deleted one, one less for a later one.
uint16_t FretDeleteRepairedId(uint16_t reference, uint16_t deleted, uint16_t fallback)
{
    if (reference == deleted)
        return fallback;
    if (reference > deleted)
        return uint16_t(reference - 1);
    return reference;
}

}  // namespace

bool DeleteFretInstrument(uint16_t id, bool ask)
{
    if (!FretInstrumentExists(id))
        return false;
    if (ask && FretInstrumentInUse(id) &&
        StvMessageBox(nullptr, MB_YESNO | MB_ICONEXCLAMATION, kDeleteUsedFretInstrumentQuestionId) == IDNO)
        return false;
    // Nothing is renumbered when the record stays: the later instruments
    // would overwrite it.
    if (!DeleteOtherRecords(kFretDeleteInstrumentTag, id, 0, kIncidentAfterLast))
        return false;
    for (uint32_t k = uint32_t(id) + 1; k <= 0xFFFF && FretInstrumentExists(uint16_t(k)); ++k) {
        FretInstrument later{uint16_t(k)};
        later.SaveAs(uint16_t(k - 1), true);
        DeleteOtherRecords(kFretDeleteInstrumentTag, uint16_t(k), 0, kIncidentAfterLast);
    }
    // The default follows its instrument: the deleted one gives way to 1, a
    // later one moves down with the ids.
    const uint16_t previousDefault = GetDefaultFretInstrumentID();
    if (previousDefault == id)
        SetDefaultFretInstrumentID(1, true);
    else if (previousDefault > id)
        SetDefaultFretInstrumentID(uint16_t(previousDefault - 1), true);
    const uint16_t fallback = GetDefaultFretInstrumentID();

    FretDeleteForEachGroup([&](int16_t diagramGroup, int16_t groupNumber) {
        const uint16_t current = GetFretGroupInstrument(diagramGroup, groupNumber);
        const uint16_t repaired = FretDeleteRepairedId(current, id, fallback);
        if (repaired != current) {
            // Loaded with its diagrams, so that saving writes them back whole.
            FretGroup group;
            if (group.Load(diagramGroup, groupNumber, true)) {
                group.rec.fretInstID = repaired;
                group.Save();
            }
        }
        return true;
    });
    for (int16_t staff = 0; NextStaffId(&staff);) {
        StaffSpec spec;
        if (!spec.LoadStaff(staff) || spec.GetNotationStyle() != kTablatureStyle)
            continue;
        const uint16_t repaired = FretDeleteRepairedId(spec.record.fretInstId, id, fallback);
        if (repaired != spec.record.fretInstId) {
            spec.record.fretInstId = repaired;
            spec.SaveStaff(staff);
        }
    }
    for (uint16_t styleId = 0; NextStaffStyleId(&styleId);) {
        StaffStyleRecord style;
        if (!style.Load(styleId) || !FretDeleteStyleIsTablature(style))
            continue;
        const uint16_t repaired = FretDeleteRepairedId(style.record.fretInstId, id, fallback);
        if (repaired != style.record.fretInstId) {
            style.record.fretInstId = repaired;
            style.Save(styleId);
        }
    }
    return true;
}
