// Executable shapes: a shape whose path an expression plays as a continuous
// change (a controller sweep, a tempo or dynamic curve) while its definition
// has flag 0x2000 and names the executable shape by id. The shapes of a
// document are numbered densely from 1 (deleting one renumbers the later
// ones and the definitions that name them) and stored as other record 136,
// keyed by the id, with an optional step list, other record 135 of the same
// id: six step words per incidence.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"

constexpr uint16_t kExecShapeTag = 136;
constexpr uint16_t kExecShapeStepsTag = 135;
constexpr uint16_t kLastExecShapeId = 0x7FFF;
constexpr int16_t kExecShapeStepsPerRecord = 6;

// Bits of ExecShapeRecord::flags.
enum : uint16_t {
    kExecShapeStopAtListEnd = 0x0200,  // the step list is not started again
    kExecShapeHasStepList = 0x0400,    // record 135 holds the steps
    kExecShapeEveryStep = 0x0800,      // a packet at every step, changed or not
};

// The scale words: numerator in the high byte, denominator in the low byte.
constexpr uint16_t kExecShapeUnitScale = 0x0101;

#pragma pack(push, 2)
struct ExecShapeRecord {
    int16_t shape = 0;           // shape number whose path is played; 0 none
    uint16_t timeScale = 0;      // 0 reads as 1/1
    uint16_t valueScale = 0;     // 0 reads as 1/1
    uint16_t defaultStep = 0;    // step without a step list; 0 reads as 1
    int16_t repeatCount = 0;
    uint16_t flags = 0;

    bool operator==(const ExecShapeRecord& other) const = default;

    // The scales and step as they are played (0 read as 1/1 and 1).
    uint16_t GetTimeScale() const { return timeScale ? timeScale : kExecShapeUnitScale; }
    uint16_t GetValueScale() const { return valueScale ? valueScale : kExecShapeUnitScale; }
    uint16_t GetDefaultStep() const { return defaultStep ? defaultStep : 1; }

    // Steps *id to the next existing executable shape id after it (start at
    // 0 for the first); false at the end, *id unchanged.
    static bool NextId(uint16_t* id);
};
#pragma pack(pop)
static_assert(sizeof(ExecShapeRecord) == 12);

// Incidence 0 of the id; false (the record zeroed) when it is missing.
bool LoadExecShape(ExecShapeRecord* out, uint16_t id);
// LoadExecShape, answering the buffer.
ExecShapeRecord* LoadExecShapeInto(ExecShapeRecord* out, uint16_t id);
bool SaveExecShape(const ExecShapeRecord& record, uint16_t id);
bool ExecShapeExists(uint16_t id);
// Every incidence of the id (not its step list).
bool DeleteExecShapeAll(uint16_t id);
// The first id not in use above the run that starts at 1; 0 when none is left.
uint16_t FindFreeExecShapeId();
// A copy under the first free id: its shape copied to a new shape number
// (0 when it has none or the shape is missing), the step list copied when
// the record says it has one. The new id; 0 when the id does not load or no
// id is free.
uint16_t DuplicateExecShape(uint16_t id);
// Deletes the executable shape and closes the gap: every text and shape
// expression definition that plays through a later id is saved naming it
// one lower, and the records of the later ids move down by one.
void DeleteExecShapeAndRenumber(uint16_t id);
// Records 136 and 135 of one id moved to another; true when either moved.
bool MoveExecShapeData(uint16_t from, uint16_t to);
// The two perform the same: equal scales, step, repeat count and flags, and
// equal shape numbers or shapes that do not differ.
bool ExecShapesEqual(const ExecShapeRecord& a, const ExecShapeRecord& b);
// The same for stored shapes (the same id always is; a missing shape
// compares as a zero record).
bool ExecShapesEqual(uint16_t a, uint16_t b);

// The non-zero step words of the id's step list in order, up to the first
// zero word or `maximum` words, followed by a terminating 0 (the list is
// emptied first). True when at least one step was found.
bool LoadExecShapeSteps(uint16_t id, STVLIST<int16_t>& out, int32_t maximum);
