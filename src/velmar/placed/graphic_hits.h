// The placed graphics a point or a rubber band of the music view meets, and
// the stored graphic an item reference names: both over the graphics the
// current view holds loaded for the current document (a graphic on screen
// is always loaded). UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class GraphicID;
class ITEMREF;
class XGraphic;

// Appends one item reference per visible graphic that holds the device
// point, or that lies inside the device rectangle of a band; true when any
// was appended.
bool CollectPlacedGraphicHits(const RECT& device, STVLIST<ITEMREF>& hits);
// The loaded graphic of the key and record type (the key's own type when
// -1); null when the view holds none.
XGraphic* FindPlacedGraphic(const GraphicID& key, int16_t recordType = -1);
