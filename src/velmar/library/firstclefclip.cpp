/*
 * Lists the six words of the clef clip packet for the field-list base class, and copies them one
 * by one on assignment.
 */
#include "velmar/library/firstclefclip.h"

FIRSTCLEFCLIP::FIRSTCLEFCLIP() : FieldsLibPacket(kFirstClefClipType, kPacketFamilySpecial) {}

FIRSTCLEFCLIP& FIRSTCLEFCLIP::operator=(const FIRSTCLEFCLIP& other)
{
    if (&other == this)
        return *this;
    LIBPACKET::operator=(other);
    staff = other.staff;
    clef = other.clef;
    showMode = other.showMode;
    clefSize = other.clefSize;
    hidden = other.hidden;
    clefBefore = other.clefBefore;
    return *this;
}

FIRSTCLEFCLIP::~FIRSTCLEFCLIP() = default;

// The caller must offer room for six entries; the returned count has to match the entries filled
// in.
int32_t FIRSTCLEFCLIP::Fields(PacketField* out)
{
    out[0] = WordField(&staff, 1);
    out[1] = WordField(&clef, 1);
    out[2] = WordField(&showMode, 1);
    out[3] = WordField(&clefSize, 1);
    out[4] = WordField(&hidden, 1);
    out[5] = WordField(&clefBefore, 1);
    return 6;
}
