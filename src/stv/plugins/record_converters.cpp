#include "stv/plugins/record_converters.h"

#include "stv/plugins/edata.h"
#include "stv/plugins/record_converter_kinds.h"

const RecordConverter* FindRecordConverter(uint32_t tag)
{
    switch (tag) {
    case MakeEDataTag('o', 't', 'D', 'Y'):
    case MakeEDataTag('S', 'O', 'D', 'Y'):
        return &kScoreExpressionConverter;
    case MakeEDataTag('S', 'O', 'D', 'T'):
        return &kTextExpressionDefinitionConverter;
    case MakeEDataTag('o', 't', 'D', 'O'):
        return &kShapeExpressionDefinitionConverter;
    case MakeMultiEDataTag('O', 3, 'D', 'O'):
        return &kCountedShapeExpressionDefinitionConverter;
    case MakeEDataTag('S', 'O', 'M', 'C'):
        return &kMarkingCategoryConverter;
    case MakeEDataTag('e', 'd', 'E', 'D'):
        return &kEntryExpressionConverter;
    case MakeEDataTag('o', 't', 'R', 'U'):
    case MakeEDataTag('S', 'O', 'R', 'U'):
        return &kTextRepeatConverter;
    case MakeMultiEDataTag('O', 2, 'B', 'R'):
        return &kBackwardRepeatConverter;
    case MakeEDataTag('S', 'O', 'E', 'S'):
        return &kEndingRepeatConverter;
    case MakeEDataTag('S', 'O', 'I', 'S'):
        return &kStaffSpecConverter;
    case MakeEDataTag('S', 'O', 'S', 'C'):
        return &kStaffAtPositionConverter;
    case MakeEDataTag('S', 'O', 'S', 'Y'):
        return &kStaffStyleConverter;
    case MakeMultiEDataTag('O', 8, 'S', 'Y'):
    case MakeMultiEDataTag('O', 11, 'S', 'Y'):
        return &kOlderStaffStyleConverter;
    case MakeEDataTag('S', 'O', 'S', 'S'):
        return &kStaffSystemConverter;
    case MakeMultiEDataTag('O', 2, 'S', 'S'):
        return &kOlderStaffSystemConverter;
    case MakeEDataTag('S', 'O', 'I', 'u'):
        return &kInstrumentUsedConverter;
    case MakeEDataTag('S', 'O', 'M', 'S'):
        return &kMeasureSpecConverter;
    case MakeEDataTag('S', 'D', 'G', 'F'):
        return &kFrameHolderConverter;
    default:
        return nullptr;
    }
}

bool StepRecordConverter(const RecordConverter& converter, uint8_t* key, void* buffer, uint32_t size,
                         uint32_t version, bool forward)
{
    if (converter.stepVersion != 0)
        version = converter.stepVersion;
    if (!converter.step || !converter.step(key, version, forward))
        return false;
    if (!buffer)
        return converter.stepWithoutBufferAnswer;
    uint32_t capacity = size;
    return converter.load && converter.load(key, buffer, &capacity, version);
}
