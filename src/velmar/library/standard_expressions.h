// The expressions a document offers before anyone has designed one: a score
// that holds no text expression gets the common dynamics, a tempo mark and an
// automatically lettered rehearsal mark, each in its marking category, drawn
// in the category's fonts and played as a musician reads it.
#pragma once

#include <cstdint>

// The ids of the standard set, in the order they are stored.
enum : uint16_t {
    kStandardPianissimo = 1,
    kStandardPiano = 2,
    kStandardMezzoPiano = 3,
    kStandardMezzoForte = 4,
    kStandardForte = 5,
    kStandardFortissimo = 6,
    kStandardAllegro = 7,
    kStandardRehearsalMark = 8,
};
// What the tempo mark plays: quarter notes at this many a minute.
constexpr int16_t kStandardAllegroBeatsPerMinute = 132;
// The key velocity the forte plays its notes with.
constexpr int16_t kStandardForteVelocity = 96;

// Stores the standard set in the current document when it holds no text
// expression (the seven marking categories made first when they are
// missing); answers the number of expressions stored (0 when the document
// had some already or a store failed).
int32_t AddStandardExpressionsIfNone();
