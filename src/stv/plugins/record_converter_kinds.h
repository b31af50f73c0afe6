// The converters of the record kinds, one object per kind (the tags that
// select them: record_converters.cpp).
#pragma once

#include "stv/plugins/record_converters.h"

// Expressions (edata_expressions.cpp).
extern const RecordConverter kScoreExpressionConverter;
extern const RecordConverter kTextExpressionDefinitionConverter;
extern const RecordConverter kShapeExpressionDefinitionConverter;
extern const RecordConverter kCountedShapeExpressionDefinitionConverter;
extern const RecordConverter kMarkingCategoryConverter;
extern const RecordConverter kEntryExpressionConverter;
// Repeats (edata_repeats.cpp).
extern const RecordConverter kTextRepeatConverter;
extern const RecordConverter kBackwardRepeatConverter;
extern const RecordConverter kEndingRepeatConverter;
// Staves, systems and measures (edata_staff.cpp).
extern const RecordConverter kStaffSpecConverter;
extern const RecordConverter kStaffAtPositionConverter;
extern const RecordConverter kStaffStyleConverter;
extern const RecordConverter kOlderStaffStyleConverter;
extern const RecordConverter kStaffSystemConverter;
extern const RecordConverter kOlderStaffSystemConverter;
extern const RecordConverter kInstrumentUsedConverter;
extern const RecordConverter kMeasureSpecConverter;
extern const RecordConverter kFrameHolderConverter;
