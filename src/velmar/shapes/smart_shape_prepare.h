// Making and preparing the drawing context of a smart shape for one system
// (the SMARTSHAPE members MakeDrawContext, PrepareDrawContext and
// MakePreparedDrawContext live in smart_shape_prepare.cpp), and the entry
// report of an end as the trackers give it.
#pragma once

#include <cstdint>

#include "velmar/reports/entry_report.h"
#include "velmar/reports/smart_shape_reports.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/shapes/smart_shape_context.h"

// The report of an end's entry: 1 on the drawn page, 2 built off the page,
// 0 none.
int32_t GetTrackerEntryReport(const SsEndPt& end, ENTREPORT* out);
