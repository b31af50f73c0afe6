// Conversions of the expression upgrade steps that other code (the plug-in
// interface, the tests) uses on its own.
#pragma once

#include <cstdint>

struct ExprDefWords;

// The marker category that note expressions converted in this run leave in
// the definitions they name.
constexpr uint16_t kConvertedNoteExprCategory = 6969;

// A measure expression assignment (six words) from the layout before 0x0D000003,
// where word 5 also held the staff list in bits 0-9, and back; the back
// conversion leaves old word 4 as the caller gave it. Each call advances the
// upgrade progress by one.
void MeasExprAssignFromOldLayout(const int16_t oldWords[6], int16_t out[6]);
void MeasExprAssignToOldLayout(const int16_t words[6], int16_t old[6]);
// A shape expression definition of the twelve-byte layout of older files.
void ShapeExprDefFromPre2K4(const int16_t old[6], ExprDefWords* out);

class ShowStaffList;

// One per-staff assignment built from an older one (six words) for the staff
// (-1 and -2 the top and bottom staff of the system), stored at the
// assignment index (-1 appends) of the measure when it is shown in the score
// or in the parts; the index, -1 when nothing was stored.
int16_t CreatePerStaffMeasExprAssign(const int16_t old[6], int16_t staff, int16_t measure, int16_t incident,
                                     bool inScore, bool inParts, const ShowStaffList* staffList);
