// Repeat signs: the thick and thin lines (with their wings) and the two dots
// of a forward repeat at a measure's start and a backward repeat at its end,
// whether each shows, whether a backward and a forward sign meet back to
// back at one barline, and the room the two take.
//
// Line positions are 1/64 VVPU unless a name says VVPU; y grows upward.
#pragma once

#include <cstdint>
#include <vector>

struct MSPEC;
struct StaffSpec;
class StaffSystemInfo;

// Draws one vertical line of a sign with a pen `width` wide (right of x for
// a forward sign, left of it for a backward one), then its wings at wingX.
void DrawRepeatBarLine(int32_t x, int32_t top, int32_t bottom, int32_t width, int16_t wingStyle,
                       int32_t wingThickness, int32_t wingX, bool backward);
// Draws (draw) or measures the lines of a sign: forward from x rightwards,
// backward from x leftwards; back to back in the document's style. The width.
int32_t DrawRepeatBarLines(int32_t top, int32_t bottom, int32_t x, bool draw, bool backToBack, bool backward);
// The same at an x in VVPU, the width rounded to VVPU.
int32_t DrawForwardRepeatBarAtVvpu(int32_t top, int32_t bottom, int32_t x, bool draw, bool backToBack);
int32_t DrawBackwardRepeatBarAtVvpu(int32_t top, int32_t bottom, int32_t x, bool draw, bool backToBack);

// The distances (VVPU) of the staff's repeat dots below its top line.
void GetRepeatDotPositions(const StaffSpec& spec, int32_t* upper, int32_t* lower);
// Draws (draw) or places the dots of a sign in the current font, beside
// lines `barWidth` wide (VVPU) that start at x (forward) or end at
// x + backwardOffset (backward), on a staff whose top line is at staffTop at
// `percent` size. Answers the sign's width from its outer line edge to the
// dots' middle; the bar width alone when the staff hides both dots.
int32_t DrawRepeatDots(const StaffSpec& spec, int32_t x, int32_t backwardOffset, int32_t barWidth, int32_t staffTop,
                       int32_t percent, bool draw, bool backward);

// Whether the measure's forward (backward) repeat shows: the measure has it
// and some staff of the score's staff list does not hide repeat signs.
bool ForwardRepeatShownOnAnyStaff(const MSPEC& spec);
bool BackwardRepeatShownOnAnyStaff(const MSPEC& spec);
// Whether the forward sign of `measure` shows, and (backToBack) whether it
// meets the previous measure's backward sign: not at a system start nor in
// measure 1, not where the measure forces its key or time signature, and not
// where a staff shows a key or time change between the two. Split measures
// show their forward sign only on the piece that starts at 0.
// `loaded`, when it is the measure's spec (its number), is taken as the
// measure's stored spec instead of loading it again.
bool ForwardRepeatJoinsBackward(int16_t measure, bool split, int32_t pieceStart, bool atSystemStart,
                                bool* backToBack, const MSPEC* loaded = nullptr);
// The mirror for the backward sign of `measure` and the next measure's
// forward sign; a split measure shows it only on the piece reaching its end.
bool BackwardRepeatJoinsForward(int16_t measure, bool split, int32_t pieceEnd, bool atSystemEnd, bool* backToBack,
                                const MSPEC* loaded = nullptr);

// Draws (draw) or measures the repeat signs of `measure` that run through
// the staff groups of the system whose barline goes through the group: one
// set of lines per run of staves that show repeat signs (a staff that breaks
// group barlines above it starts a new run), from the run's top staff to its
// bottom one, and the dots on each of those staves. The forward sign starts
// at x, the backward one ends at x + backwardOffset (VVPU); top is the
// system's top. Every slot of such a group is marked in `done` (index
// slot - 1); a drawn sign is reported in the trackers' auxiliary list.
// Answers the largest width from the lines' outer edge to the dots.
int32_t DrawGroupRepeatBars(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x,
                            int32_t backwardOffset, bool draw, bool backToBack, bool backward,
                            std::vector<uint8_t>& done);

// The largest staff size of a system with individual staff sizes, which the
// repeat dots are measured at; 0 for a system without them.
int32_t RepeatSignStaffPercent(const StaffSystemInfo& element);
