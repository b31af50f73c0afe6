// Cutting the ties that cross the edges of a region before its music is
// cleared or replaced, so that no note outside the region stays tied to a
// note that is about to change or vanish. Notes are matched across an edge
// by pitch. Every entry written goes through SaveEntry, so the caller's
// undo step records it.
#pragma once

#include <cstdint>

struct EREGION;

// Which edge of the region an entry stands at: the start (tie ends inside,
// tie starts outside) or the end (tie starts inside, tie ends outside).
enum class RegionEdgeSide { Before, After };

// At most this many pitches are matched outside an edge.
constexpr int32_t kEdgeTiePitchCapacity = 24;

// Every staff and layer of the region.
void DetachTiesAtRegionEdges(const EREGION& region);
// The entry numbers at the two edges of one staff and layer (0 when none).
void FindRegionEdgeEntries(const EREGION& region, int16_t staff, int16_t layer, int32_t* first, int32_t* last);
void DetachTiesBefore(int32_t first, int16_t staff, int16_t measure);
void DetachTiesAfter(int32_t last, int16_t staff, int16_t measure);
// Clears the crossing marks of the edge entry and of its voice partner and
// collects their pitches; the number collected.
int32_t TakeEdgeTies(int32_t entry, RegionEdgeSide side, uint16_t* pitches, int32_t capacity, int16_t staff,
                     int16_t measure);
int32_t TakeEdgeTiesBefore(int32_t entry, uint16_t* pitches, int32_t capacity, int16_t staff, int16_t measure);
int32_t TakeEdgeTiesAfter(int32_t entry, uint16_t* pitches, int32_t capacity, int16_t staff, int16_t measure);
// The same for one entry: the new count.
int32_t TakeTieMarks(int32_t entry, RegionEdgeSide side, int32_t count, uint16_t* pitches, int32_t capacity,
                     int16_t staff, int16_t measure);
// Clears the partner marks of the matching notes in the neighbouring entry
// (or its voice partner).
void ClearMatchingTieMarks(int32_t entry, RegionEdgeSide side, int32_t count, const uint16_t* pitches,
                           int16_t staff, int16_t measure);
