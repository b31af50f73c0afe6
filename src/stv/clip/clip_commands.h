// Copy, cut and paste of a selected region through clip files. Copying
// writes the region into a clip (the container head, one packet block of
// type 11, the region's packet stream); cutting is a copy followed by
// erasing the region's music or deleting its measures; pasting checks the
// clip and hands it to the paste engine inside one undo step, merges the
// definitions the paste made twice and brings spacing, layout and views up
// to date. Each operation works on the score for its whole run and makes
// the caller's part current again at its end. UI thread only.
#pragma once

#include <cstdint>

struct EREGION;
class LIBFILE;
struct ItemSelectionFlags;
struct RepeatPasteParams;

// The format word a clip this program reads carries in its head.
constexpr uint32_t kClipFormatWord = 0x1000021E;
// A clip written by another format.
constexpr int32_t kClipErrorWrongFormat = -33;

// Copy modes.
constexpr int16_t kCopyOnly = 1;
constexpr int16_t kCopyAndErase = 2;
constexpr int16_t kCopyAndDeleteMeasures = 3;

// Undo texts.
constexpr int32_t kUndoPasteInsert = 5202;
constexpr int32_t kUndoPasteReplace = 5203;
constexpr int32_t kUndoRepeatedPaste = 6051;

// Writes the region into the clip file (created or emptied, closed on
// return) and, for modes 2 and 3, erases the region's music or deletes its
// measures. A failed write is reported with the file, and nothing is cut:
// a region whose packets could not all be written answers -5 (a full disk
// leaves a clip that holds only its end packet). 0, or the failure.
int32_t CopyRegionToClip(const EREGION& region, int16_t mode, LIBFILE& file);

// Pastes the clip file into the destination region as one undo step: 0
// inserts, any other `replace` replaces the destination's music. A clip
// that cannot be opened as one is -17 and reported only with `report`; a
// head cut short or an empty file is -17 and never reported; a format word
// other than 0x1000021E is -33. A paste the engine reports cancelled is
// undone as a whole. On return the region holds the destination as the
// paste left it, in score staves.
int32_t PasteClipFile(EREGION& region, uint8_t replace, uint8_t report, const ItemSelectionFlags& options,
                      LIBFILE& file);

// Pastes `file` repeatedly (replacing) to the right and downwards from the
// region as one undo step; a user break at a progress step undoes it all.
// Measures missing at the end of the score are appended. With `selectResult`
// the region that covers everything pasted becomes the current selection.
// The region receives the last destination, or with `selectResult` all of
// it.
int32_t PasteClipFileRepeatedFrom(const RepeatPasteParams& params, EREGION& region, uint8_t report,
                                  const ItemSelectionFlags& options, LIBFILE& file, bool selectResult);
