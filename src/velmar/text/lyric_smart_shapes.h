// Keeping the lyric word extensions (smart shape type 39) and hyphens
// (type 38) in step with the lyrics after edits that move, add or remove
// notes or syllables.
#pragma once

#include <cstdint>

constexpr int16_t kLyricHyphenShapeType = 38;
constexpr int16_t kLyricWordExtensionShapeType = 39;
// The right end's lyric word of a word extension whose end was set by hand.
constexpr int16_t kHandMadeLyricWord = -1;

class SMARTSHAPE;

// A lyric shape the updates keep as it is: an end carries adjustments, or
// its right end was set by hand.
bool IsHandMadeLyricShape(const SMARTSHAPE& shape);

// The program view option that lets the update run after edits (on at
// start); a forced update runs regardless.
bool GetLyricShapesOption();
void SetLyricShapesOption(bool on);

// Lyric shapes were made (or copied) outside the update: the next update
// looks for shapes to delete even in a document without lyrics.
void MarkLyricShapesDirty();

// Re-evaluates the lyric shapes of the asked kinds (staff 0: every staff)
// when `force` is set or the view option is on; false at once otherwise.
// A document without lyric assignments loses its lyric shapes once; later
// runs change nothing until lyrics appear. The answer is whether automatic
// word extensions existed before the run, or (with `reportNewExtensions`)
// one was made.
bool UpdateLyricSmartShapes(bool wordExtensions, bool hyphens, uint16_t staff, bool force, bool reportNewExtensions);

// Answers, without changing anything, whether some syllable of the score
// would get a word extension (a syllable that ends a word) or a hyphen (a
// syllable ending with a hyphen whose line goes on at a later entry of the
// same staff and layer), whatever the document options say. With
// `earlierFormat` the assignments are read as older documents keep them:
// one incidence each under the older tags (1050 verse, 1048 chorus, 1049
// section). Either out value may be null.
void CheckLyricShapesNeeded(bool* needsWordExtensions, bool* needsHyphens, bool earlierFormat);

// Incremental updates of one line (staff and lyric number) after a syllable
// on the entry changed: the line ends with the shapes the full update would
// give it. True when a shape was made.
bool UpdateLyricShapesFromEntry(int16_t staff, int16_t measure, int32_t entry, uint16_t kindTag, int16_t lyricNumber,
                                bool stopAtPlainStart, bool redraw);
bool UpdateLyricShapesToEntry(int16_t staff, int16_t measure, int32_t entry, uint16_t kindTag, int16_t lyricNumber);
// A lyric shape back to its computed form: its adjustments cleared and its
// line updated from the shape's left end, in one undoable edit; the views
// are redrawn after it. False for a shape that is no lyric shape; otherwise
// whether its adjustments were cleared or the update reported word
// extensions on the staff.
bool UpdateLyricShapesOfShape(uint16_t shapeId);
// True while an update re-evaluates the lyric shapes.
bool IsLyricShapeUpdateRunning();
