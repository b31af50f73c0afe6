// The handle groups of smart shapes: one group of selection items per shape
// and system, built from the points the drawing code recorded in the
// segment's report, laid out by the shape's handle family. A group keeps
// its place in the list once appended, so its marks survive redraws.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/reports/smart_shape_reports.h"

class SMARTSHAPE;

// Handle families: 0 slurs, 1 lines, 2 hairpins, 3 angled bends, 4 curved
// bends, 5 word extensions, 6 hyphens and 7 the rest (both without handles).
enum : int32_t {
    kSsFamilySlur = 0,
    kSsFamilyLine = 1,
    kSsFamilyHairpin = 2,
    kSsFamilyBendAngle = 3,
    kSsFamilyBendCurve = 4,
    kSsFamilyWordExtension = 5,
    kSsFamilyHyphen = 6,
    kSsFamilyNone = 7,
};

int32_t GetHandleFamily(const SMARTSHAPE& shape);
// The handle count of a family's group (0 for families without handles).
int32_t HandleCountOfFamily(int32_t family);

using SsHandlePoints = std::vector<Smartshape_Object::HandlePoint>;

// The builders: (shape id, start staff, system, centre-shape number,
// [extra word,] points, report reference). Nothing for an empty point list.
void BuildSlurHandles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, int32_t extra,
                      const SsHandlePoints& points, int32_t report);
void BuildLineHandles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, const SsHandlePoints& points,
                      int32_t report);
void BuildHairpinHandles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, const SsHandlePoints& points,
                         int32_t report);
void BuildShape27Handles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, int32_t extra,
                         const SsHandlePoints& points, int32_t report);
void BuildBendCurveHandles(uint16_t shape, int16_t staff, int16_t system, int16_t centre, int32_t extra,
                           const SsHandlePoints& points, int32_t report);
void BuildWordExtensionHandle(uint16_t shape, int16_t staff, int16_t system, int16_t centre,
                              const SsHandlePoints& points, int32_t report);

// The group of the shape in the system from its stored report; nothing
// without one (hyphens never, word extensions only in lyric-window mode).
void BuildShapeHandles(int16_t centreShape, const SMARTSHAPE& shape, const SmartShapeSystemSpan& span);
// The stored report of the shape's segment in the system; null when none.
const Smartshape_Object* FindStoredShapeReport(const SMARTSHAPE& shape, int16_t system);
