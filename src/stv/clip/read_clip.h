// The paste engine: rebuilds a clip's music in a destination region of the
// current document, inserting or replacing. A clip of whole measures that
// lands at a measure start in the right staff pastes measure by measure;
// any other clip is poured in staff by staff and layer by layer and the
// measures are rebarred afterwards.
#pragma once

#include <cstdint>

#include "velmar/records/eregion.h"

class LIBFILE;
struct ItemSelectionFlags;

// The question asked before a single standard staff lands on tablature.
constexpr int32_t kTablatureQuestionId = 63630;
// What the paste asks before notes go onto tablature: the lowest fret their
// strings and frets may use (-1 automatic); false when the user cancels.
// The application installs the fret dialog; without it the paste asks an
// OK/Cancel question and takes the fret answered last.
using TablatureFretQuestion = bool (*)(int16_t* lowestFret);
void SetTablatureFretQuestion(TablatureFretQuestion ask);
TablatureFretQuestion GetTablatureFretQuestion();

// `file` is open for reading at its packet section with both used-record
// lists made. The destination is normalised and its end recomputed; with
// `replace` clear the music after it moves on. `cancelled` is set when the
// paste was abandoned (the caller rolls its undo step back), `changed` once
// something was written. 0, -15 for an unusable destination or clip, or
// the error of a failed read passed through.
int32_t ReadClipIntoRegion(LIBFILE& file, EREGION* destination, bool replace, bool* cancelled,
                           const ItemSelectionFlags& options, bool* changed);
