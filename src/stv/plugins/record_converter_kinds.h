// The converters of the record kinds, one object per kind, and the
// functions over the call of the kinds that answer through one (the tags that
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
// Text blocks, smart shapes and entry-attached records (edata_textblocks.cpp).
extern const RecordConverter kTextBlockConverter;
extern const RecordConverter kSmartShapeConverter;
extern const RecordConverter kTupletConverter;
extern const RecordConverter kArticulationConverter;
extern const RecordConverter kChordConverter;
extern const RecordConverter kLyricConverter;
bool TextBlockRecords(EDataCall& call);
bool SmartShapeRecords(EDataCall& call);
bool TupletRecords(EDataCall& call);
bool ArticulationRecords(EDataCall& call);
bool ChordRecords(EDataCall& call);
bool LyricRecords(EDataCall& call);
// Playback records (edata_playback.cpp).
extern const RecordConverter kChannelPlayConverter;
extern const RecordConverter kPlayInstConverter;
extern const RecordConverter kMidiExpressionConverter;
extern const RecordConverter kPerformanceConverter;
extern const RecordConverter kKeyFormatConverter;
extern const RecordConverter kKeyMapConverter;
bool ChannelPlayRecords(EDataCall& call);
bool PlayInstRecords(EDataCall& call);
bool MidiExpressionRecords(EDataCall& call);
bool PerformanceRecords(EDataCall& call);
bool KeyFormatRecords(EDataCall& call);
bool KeyMapRecords(EDataCall& call);
