#pragma once

// Writing a region of the score into the packet stream of a clip file: the
// music of every staff slot and measure of the region, cut at its start and
// end positions in working copies of the frames, with every definition the
// music refers to written once per clip. The document is never changed.

#include <cstdint>

class LIBFILE;
class LTGRAF;
class KeySpec;
struct EREGION;

// The whole stream from `streamStart` on, closed by the end packet. True
// when a packet write failed: then the file goes back to the stream start
// and only the end packet stands there. A region with an empty measure or
// slot range writes nothing and answers false. `entryFlagMask` and
// `entryFlagMask2` are ANDed into every written entry's two flag words.
bool WriteRegionPackets(LIBFILE& file, int32_t streamStart, const EREGION& region, bool writeStaffData,
                        uint32_t entryFlagMask, uint16_t entryFlagMask2);

// The measure's own packets (the measure spec, key format, composite time
// signature parts, measure items, barline shapes); false ends the caller's
// measure loop.
bool WriteMeasurePackets(LIBFILE& file, const EREGION& region, int16_t measure);

// The packets of one kind of measure-attached item; true when at least one
// item was written and the file's error word is 0.
bool WriteMeasureItemPackets(LIBFILE& file, const EREGION& region, uint16_t tag, int16_t measure);

// The per-staff measure items of every notated slot of the region.
bool WriteStaffMeasureItemPackets(LIBFILE& file, const EREGION& region, int16_t measure);

// A repeat or text-repeat staff list: its name in 12-byte pieces, then its
// staff records; true when all of it was written.
bool WriteStaffListPackets(uint16_t list, LIBFILE& file);

// Every incident of other record (tag, id) as record packets; true when the
// incidents ran out, false when a write failed.
bool WriteOtherRecordIncidents(uint16_t id, uint16_t tag, LIBFILE& file);

// Entries [first, end) of the working frame with their details; true unless
// a write failed.
bool WriteEntryPackets(LIBFILE& file, int16_t staff, int16_t measure, const LTGRAF& entries, int32_t first,
                       int32_t end, const KeySpec* key);

// The detail packets of one tag for one entry (an edge piece, entry number
// 0, takes the details of its split source where they travel); true when the
// file's error word is 0.
bool WriteEntryDetailPackets(LIBFILE& file, int16_t staff, int16_t measure, uint16_t tag, int32_t entry,
                             int32_t source);
