// The text of a repeat ending: its pass numbers ("1, 2.") and its own text,
// in which a lone "#" stands for the pass numbers and "##" for one "#".
// Drawn in the current font of the current graphics context; positions VVPU.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pass numbers stored six to an incidence of other record (tag, cmper) from
// incidence `first` on, incidence by incidence (a 0 ends that incidence's
// numbers), at most `maximum`.
std::vector<int16_t> LoadPassNumbersByIncidence(uint16_t tag, uint16_t cmper, int16_t first, int32_t maximum);
// The measure's ending passes, read so, at most `maximum`.
std::vector<int16_t> LoadRepeatEndingPasses(uint16_t measure, int32_t maximum = 256);
// The measure's ending text (at most 64 bytes); empty when it has none.
std::string LoadRepeatEndingText(uint16_t measure);

// The ending text split at its lone "#": the part before and the part after
// (each "##" shortened to "#"); hasMarker tells whether a lone "#" was found
// (without one, all of the text is `before`).
void SplitRepeatEndingText(const std::string& text, std::string* before, std::string* after, bool* hasMarker);

// Draws (measureOnly clear) or measures the passes of the measure's ending
// at (x, y): the numbers with ", " before all but the first and, with
// `period`, "." after the last (also when there is none). Answers the x
// after them. `textFlag` goes to the text drawing (0 for endings).
int32_t DrawEndingPassNumbers(int32_t x, int32_t y, uint16_t measure, int32_t textFlag, bool period,
                              bool measureOnly);
// The ending's whole text at (x, y): its own text with the passes where its
// lone "#" stands, only the text without one, only the passes without a
// text. The x after it.
int32_t DrawRepeatEndingText(int32_t x, int32_t y, uint16_t measure, bool period, bool measureOnly);
