// Pasting what a clip hangs on a staff in a measure: text blocks, MIDI
// expressions, independent signatures, placed measure numbers, chords,
// ossias, graphics, the plain measure records and the staff lists of
// repeats and expressions. Each operation takes the packets of its type at
// the cursor, maps the clip staff to a destination staff, moves the
// position by the distance between the clip region and the destination
// region, stores what the options select and flags the measure.
#pragma once

#include <cstdint>

#include "velmar/records/eregion.h"

class LIBFILE;
struct ItemSelectionFlags;
struct MSPEC;

// Whether an item at (measure, position) lies in the clip region; a
// negative position is a horizontal offset before the measure.
bool IsClipPosInRegion(const EREGION& clipRegion, int16_t measure, int32_t position);
// The same for a horizontal position, converted to VDU in the staff and the
// destination measure first.
bool IsClipMeasPosInRegion(const EREGION& clipRegion, int32_t measureWidth, int16_t measure, int16_t staff,
                           int16_t destinationMeasure, int32_t position);

// The destination staff of a clip staff: its slot in the clip's staff list
// moved to the destination region's first slot; 0 when there is none.
int16_t FindClipDestinationStaff(const EREGION& destination, int16_t clipStaff);

bool PasteClipMeasureTextBlocks(LIBFILE& file, int16_t clipMeasure, int16_t destinationMeasure,
                                const EREGION& clipRegion, const EREGION& destination,
                                const ItemSelectionFlags& options, MSPEC& destinationSpec);
bool PasteClipMeasureGraphics(LIBFILE& file, int16_t clipMeasure, int16_t destinationMeasure,
                              const EREGION& clipRegion, const EREGION& destination,
                              const ItemSelectionFlags& options, MSPEC& destinationSpec);
bool PasteClipMeasureOssias(LIBFILE& file, int16_t clipMeasure, int16_t destinationMeasure,
                            const EREGION& clipRegion, const EREGION& destination, const ItemSelectionFlags& options,
                            MSPEC& destinationSpec);
bool PasteClipMidiExpressions(LIBFILE& file, int16_t destinationMeasure, const EREGION& clipRegion,
                              const EREGION& destination, const ItemSelectionFlags& options, MSPEC& destinationSpec);
bool PasteClipIndepSignature(LIBFILE& file, int16_t destinationMeasure, const EREGION& destination,
                             const ItemSelectionFlags& options, bool signaturesWanted);
bool PasteClipMeasNumberPositions(LIBFILE& file, int16_t destinationMeasure, const EREGION& destination,
                                  const ItemSelectionFlags& options, MSPEC& destinationSpec);
bool PasteClipChordAssigns(LIBFILE& file, int16_t clipMeasure, int16_t destinationMeasure,
                           const EREGION& clipRegion, const EREGION& destination, const ItemSelectionFlags& options,
                           MSPEC& destinationSpec);
// One plain measure record (122, 221) or measure mark (218) of the clip
// measure; true when one packet was taken, the count then increased.
bool PasteClipMeasureRecord(LIBFILE& file, uint16_t tag, int16_t clipMeasure, int16_t destinationMeasure,
                            int16_t* count, const EREGION& clipRegion, bool keep, const EREGION& destination,
                            const ItemSelectionFlags& options);
// The staff list whose packets stand at the cursor, mapped to the
// destination's staves and found or stored there: its number, 0 when no
// member is left.
int16_t PasteClipStaffList(LIBFILE& file, const EREGION& destination, int16_t listType, bool* created);
