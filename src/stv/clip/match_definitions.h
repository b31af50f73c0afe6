// Definitions a clip brings along are imported once per paste under new ids
// and then held against the document's own: when an equal one exists, the
// imported copy goes again and the clip's id is mapped to the existing one
// in the file's first used-record list, so pasting a passage twice, or into
// the document it came from, adds no duplicates.
#pragma once

#include <cstdint>

class LIBFILE;

// Each takes the id the clip's definition was just imported under (in/out)
// and the id it had in the clip. The clip's own number is tried first (when
// it lies below the imported id; for text expressions whenever the two
// differ), then the document's definitions of the kind in id order below
// the imported id. True when an equal one replaced the import: the in/out
// id then holds it and the import is deleted.
bool MatchPastedArticDef(LIBFILE& file, uint16_t* newId, uint16_t clipId);
bool MatchPastedTextExprDef(LIBFILE& file, uint16_t* newId, uint16_t clipId);
bool MatchPastedShapeExprDef(LIBFILE& file, uint16_t* newId, uint16_t clipId);
bool MatchPastedShape(LIBFILE& file, uint16_t* newId, uint16_t clipId);
bool MatchPastedTextRepeatDef(LIBFILE& file, uint16_t* newId, uint16_t clipId);
// The walk over suffixes runs 1, 2, 3 ... and ends at the first id without
// a suffix.
bool MatchPastedChordSuffix(LIBFILE& file, uint16_t* newId, uint16_t clipId);
bool MatchPastedStaffStyle(LIBFILE& file, uint16_t* newId, uint16_t clipId);

// A measure expression's definition at the cursor: imported under a fresh
// id unless the clip id was met before in this paste, then matched. `id`
// comes in as the clip id and goes out as the document's. False when the
// expected definition packet was not at the cursor.
bool PasteClipExprDefinition(LIBFILE& file, bool isText, uint16_t* id, bool create);
