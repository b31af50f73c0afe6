// Staff-style groups in the packet stream of a clip or library file: a
// staff style travels with everything its ids name in the writing document
// (its music font, the two name text blocks, its notehead list or its
// percussion setting with the map, its own name positions and, for
// tablature, its fretted instrument), in one fixed order, so that a reader
// can rebuild it under fresh ids in the current document.
#pragma once

#include <cstdint>

class LIBFILE;
class DRUMMAPLIB;

// The group of one style into the file. A failed packet write leaves its
// error in the file's status and ends the group.
void WriteStaffStyleGroup(LIBFILE& file, uint16_t style);

// With the cursor on a staff style packet: the group read and stored in the
// current document; the new style id, or 0 when the group was not completed
// (a read error, a cancelled font question with -28 in the file's status,
// or a percussion setting without its map). The cursor stands on the first
// packet after the group.
uint16_t ImportStaffStyleGroup(LIBFILE& file);

// The library import of the staff-style kind: every group at the cursor,
// then the duplicates among the document's styles and percussion maps
// joined.
void ImportStaffStyles(LIBFILE& file);

// The packet of the document's percussion map `mapId`; false, the packet
// untouched, when the map does not exist.
bool FillDrumMapPacket(uint16_t mapId, DRUMMAPLIB& packet);
