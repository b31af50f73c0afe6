// Executable shapes: a small stored playback program (other record 136,
// keyed by its id) that an expression runs instead of a plain playback value
// while its flag word has 0x2000. Here only the record itself: loading,
// saving, copying under a new id, deleting and comparing. What playback does
// with the words belongs to the playback engine.
#pragma once

#include <cstdint>

constexpr uint16_t kExecShapeTag = 136;

struct ExecShapeRecord {
    int16_t words[6] = {};

    bool operator==(const ExecShapeRecord& other) const;
};
static_assert(sizeof(ExecShapeRecord) == 12);

// Incidence 0 of the id; false (the record zeroed) when it is missing.
bool LoadExecShape(ExecShapeRecord* out, uint16_t id);
bool SaveExecShape(const ExecShapeRecord& record, uint16_t id);
// Every incidence of the id.
bool DeleteExecShapeAll(uint16_t id);
// A copy of every incidence of the id under the first free id; that id, 0
// when the source is missing or no id is free.
uint16_t DuplicateExecShape(uint16_t id);
// The two stored shapes hold the same words (the same id always does; two
// missing shapes compare as zero records).
bool ExecShapesEqual(uint16_t a, uint16_t b);
