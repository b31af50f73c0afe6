/*
 * Sets up staff-style assignment records; copy construction and InitFrom both leave the working
 * bytes zero, so scratch state does not pass to the new record.
 */
#include "velmar/util/staff_style_assign.h"

#include <cstring>

StaffStyleAssignRec::StaffStyleAssignRec() : range{}
{
    range.start = MeasPos(1, 0);
    range.end = MeasPos(kLastMeasure, kEndOfMeasure);
}

StaffStyleAssignRec::StaffStyleAssignRec(const StaffStyleAssignRec& other)
    : styleId(other.styleId), range(other.range), finalWord(other.finalWord)
{
}

void StaffStyleAssignRec::InitFrom(const StaffStyleAssignRec& other)
{
    styleId = other.styleId;
    std::memset(working, 0, sizeof working);
    range = other.range;
    finalWord = other.finalWord;
}
