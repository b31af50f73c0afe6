// How the layout of a newly made linked part is prepared: six program-wide
// values, edited by the new-part preferences dialog and read when the part
// list is written back.
#pragma once

#include <cstdint>

// Multimeasure rests over all measures (default on).
bool GetNewPartMultiMeasureRests();
void SetNewPartMultiMeasureRests(bool on);
// 0 the score's spacing, 1 note spacing, 2 beat spacing, 3 fixed widths
// (default 1).
int32_t GetNewPartSpacingMethod();
void SetNewPartSpacingMethod(int32_t method);
// A fixed number of measures per system (default off, 4 measures).
bool GetNewPartFitMeasures();
void SetNewPartFitMeasures(bool on);
int16_t GetNewPartMeasuresPerSystem();
void SetNewPartMeasuresPerSystem(int16_t measures);
// A multimeasure rest counts as one measure when fitting (default on).
bool GetNewPartCountRestAsOne();
void SetNewPartCountRestAsOne(bool on);
// The systems are spread over the pages (default on).
bool GetNewPartSpaceSystems();
void SetNewPartSpaceSystems(bool on);
// Back to the values the program starts with.
void ResetNewPartPreferences();
