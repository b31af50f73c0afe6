// Pasting what a clip holds for one measure besides its frames: the
// measure record (its spec) merged option by option with its key and time
// signature definitions, the measure records, measure expressions, repeats,
// tempo changes and measure-attached items; in a partial paste the items
// moved by the distance of the two starts and the clip's clef changes; and
// the entries of one clip staff and layer streamed into the destination or
// laid onto the entries there.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/library/firstclefclip.h"
#include "velmar/records/eregion.h"
#include "velmar/util/stvlist.h"

class LIBFILE;
class LIBPACKET;
class MSPECLIB;
struct ItemSelectionFlags;
struct MSPEC;
class TGRAF;

// A key word below this is a standard key.
constexpr uint16_t kStandardKeyWordLimit = 512;
bool IsStandardKeyWord(uint16_t keyWord);

// The whole-measure step for one measure; false when the cursor is not on
// the measure spec packet, on a read error or when a step
// failed (`cancelled` may then be set).
bool PasteClipMeasureData(LIBFILE& file, int16_t sourceMeasure, int16_t destinationMeasure, const EREGION& source,
                          const EREGION& destination, bool* cancelled, const ItemSelectionFlags& options,
                          bool wholeMeasures);
// The partial-paste step for one measure: the definitions read past, the
// items moved, and the clip's clef changes applied.
bool PasteClipMeasureItems(LIBFILE& file, int16_t sourceMeasure, int16_t destinationMeasure, const EREGION& source,
                           const EREGION& destination, bool* cancelled, const ItemSelectionFlags& options,
                           STVLIST<FIRSTCLEFCLIP>& firstClefs, bool wholeMeasures);
// What the walk of PasteClipStaffEntries meets from one place of a clip to
// its end, read once: which staves and layers have entries, and the measure
// specs and frame durations in their order. A partial paste walks the clip
// once for every staff and layer; the walks of those without entries then
// follow this record instead of reading the clip again, with the same user
// break checks and the same read errors left on the file.
struct ClipEntryWalk {
    struct Step {
        int32_t index = 0;  // the packet's place in the walk
        uint16_t type = 0;  // a measure spec or a frame duration
        int32_t value = 0;  // its measure number or duration
    };
    struct Failure {
        int32_t index = 0;  // the packet read past when the error was left
        int32_t status = 0;
    };
    int32_t start = -1;     // the file position the walk began at
    int32_t packets = 0;    // the packets the walk looks at
    std::vector<Step> steps;
    std::vector<Failure> failures;
    std::vector<uint32_t> staffLayers;  // staff << 16 | layer, of each run of entries

    bool HasEntries(int16_t staff, int16_t layer) const;
};
// Fills a ClipEntryWalk along a walk that reads the packets itself: Look at
// each packet before the walk reads past it, ReadPast after. While it lives
// the file's status shows only the errors of the reads; at its end the
// status is the last error a read left, or the one it had before, as the
// walk alone would leave it.
class ClipEntryWalkRecorder {
public:
    ClipEntryWalkRecorder(LIBFILE& file, ClipEntryWalk* walk);
    ~ClipEntryWalkRecorder();
    ClipEntryWalkRecorder(const ClipEntryWalkRecorder&) = delete;
    ClipEntryWalkRecorder& operator=(const ClipEntryWalkRecorder&) = delete;

    void Look(const LIBPACKET& packet);
    void ReadPast();

private:
    LIBFILE& file;
    ClipEntryWalk& walk;
    int32_t savedStatus = 0;
    int16_t staff = 0;
    int16_t layer = 0;
};
// Walks the clip from the cursor to its end as PasteClipStaffEntries does
// and puts the file position, packet and status back.
void ScanClipEntryWalk(LIBFILE& file, ClipEntryWalk* walk);

// The entries of one clip staff and layer in a partial paste. Reads to the
// end of the clip and puts the file position and packet back. With `known`,
// the scan of the same place, a staff and layer without entries is not read
// again. A caller that pastes staff after staff may lend the two frames the
// call builds in (both or neither, as new when lent): they are renewed on
// the way out, where frames of the call's own would have been destroyed,
// and keep their blocks.
bool PasteClipStaffEntries(LIBFILE& file, const EREGION& source, const EREGION& destination,
                           int32_t measureDuration, bool replace, int16_t clipStaff, int16_t clipLayer,
                           int16_t destinationLayer, int16_t destinationStaff, bool* cancelled,
                           const ItemSelectionFlags& options, const ClipEntryWalk* known = nullptr,
                           TGRAF* reusedFrame = nullptr, TGRAF* reusedStream = nullptr);

bool PasteClipMeasureAssigns(LIBFILE& file, int16_t sourceMeasure, int16_t destinationMeasure, const EREGION& source,
                             const EREGION& destination, const ItemSelectionFlags& options, MSPEC& destinationSpec,
                             bool wholeMeasures);
bool PasteClipKeySignature(LIBFILE& file, const MSPEC& sourceSpec, MSPEC& destinationSpec, bool paste,
                           bool* cancelled);
bool PasteClipTimeSignature(LIBFILE& file, const MSPEC& sourceSpec, MSPEC& destinationSpec, bool paste,
                            bool* cancelled);
bool PasteClipRepeats(LIBFILE& file, int16_t destinationMeasure, const EREGION& destination, const MSPEC& sourceSpec,
                      MSPEC& destinationSpec, bool paste);
bool PasteClipMeasureExprAssigns(LIBFILE& file, int16_t sourceMeasure, int16_t destinationMeasure,
                                 const EREGION& source, const EREGION& destination, const ItemSelectionFlags& options,
                                 MSPEC& destinationSpec, bool wholeMeasures);
