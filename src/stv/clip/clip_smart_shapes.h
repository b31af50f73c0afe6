// Smart shapes, custom line styles and percussion note codes written into a
// clip. An entry-attached shape can only travel once both of its end
// entries are in the clip: the first end written puts it on a pending list,
// the second writes its whole group (both entry marks, the shape, a measure
// mark and centre shape per measure it spans, its line style). The pending
// list belongs to the process and lives while a collection level is open;
// levels nest, and only the outermost begin and end empty it.
#pragma once

#include <cstdint>

struct EREGION;
class LIBFILE;
class SmartShapeMeasMarkLib;

void BeginClipShapeCollection();
void EndClipShapeCollection();
// The open levels; 0 while no region is being written.
int16_t ClipShapeCollectionLevel();

// The shapes whose marks sit on the entry, each written when its second end
// is reached (or at once when both ends are on this entry). Nothing outside
// a collection level.
void WriteEntrySmartShapePackets(LIBFILE& file, int16_t staff, int16_t measure, int32_t entry);
// One shape's group; nothing when the shape does not exist. Write errors
// stay in the file's status.
void WriteSmartShapeGroup(LIBFILE& file, uint16_t shape);
// A custom line style with its texts, end shapes and font, once per clip
// (the file's first used-record list remembers it); nothing for id 0 or a
// missing line.
void WriteLineStylePackets(LIBFILE& file, uint16_t lineStyle);
// True when the text existed and its packet was written.
bool WriteLineStyleTextPacket(LIBFILE& file, uint16_t textId);
// A measure-attached shape at its first measure: the given mark, the shape,
// a centre shape, the marks and centre shapes of its further measures, its
// line style. Only shapes of the region's staves, attached to measures.
void WriteMeasureSmartShapePackets(LIBFILE& file, const EREGION& region, const SmartShapeMeasMarkLib& mark);
// The entry's percussion note codes; an edge piece (entry 0) takes those of
// the entry it was split from.
void WriteNoteCodePackets(LIBFILE& file, int32_t entry, int32_t source);
