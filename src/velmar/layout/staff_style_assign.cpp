/*
 * Builds and copies staff-style assignments, looks for an equal one in the score's set, and swaps
 * the byte order of their stored bytes. The copy constructor and InitFrom both leave the working
 * bytes zeroed, so scratch state stays with the original. The score check makes the score current
 * for a moment, because loading a list reads the current part.
 */
#include "velmar/layout/staff_style_assign.h"

#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/docfile/byte_order.h"
#include "velmar/db/document_switching.h"

StaffStyleAssignRec::StaffStyleAssignRec() : range{}
{
    range.start = MeasPos(1, 0);
    range.end = MeasPos(kLastMeasure, kEndOfMeasure);
}

StaffStyleAssignRec::StaffStyleAssignRec(uint16_t style, const MeasRange& assigned)
    : styleId(int16_t(style)), range(assigned), ordinal(kUnstoredStaffStyleAssign)
{
}

StaffStyleAssignRec::StaffStyleAssignRec(const StaffStyleAssignRec& other)
    : styleId(other.styleId), range(other.range), ordinal(other.ordinal)
{
}

void StaffStyleAssignRec::InitFrom(const StaffStyleAssignRec& other)
{
    styleId = other.styleId;
    std::memset(working, 0, sizeof working);
    range = other.range;
    ordinal = other.ordinal;
}

bool StaffStyleAssignRec::ExistsInScore(int16_t staff) const
{
    const int16_t current = GetCurrentRecordPartID();
    if (current == 0)
        return true;
    SetCurrentPartID(0, false);
    const StaffStyleAssignList score(staff);
    SetCurrentPartID(current, false);
    for (int32_t i = 0; i < score.GetCount(); ++i) {
        const StaffStyleAssignRec& item = score.GetItems()[i];
        if (item.styleId == styleId && item.range == range)
            return true;
    }
    return false;
}

void StaffStyleAssignRec::SwapBytes()
{
    uint8_t* head = reinterpret_cast<uint8_t*>(this);
    // Six words cover the style id and the ten working bytes; the ordinal is left alone because it
    // is not among the stored bytes.
    for (int32_t w = 0; w < 6; ++w) {
        uint16_t value;
        std::memcpy(&value, head + 2 * w, sizeof value);
        SwapBytes16(&value);
        std::memcpy(head + 2 * w, &value, sizeof value);
    }
    MeasRange swapped = range;
    swapped.SwapBytes();
    range = swapped;
}
