/*
 * Builds, copies and destroys packets of type kFirstClefClipType; the constructor fixes type and
 * family, and assignment copies the base and then six fields.
 */
#include "stv/library/firstclefclip.h"

FIRSTCLEFCLIP::FIRSTCLEFCLIP() : LIBPACKET(kFirstClefClipType, kPacketFamilySpecial) {}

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
