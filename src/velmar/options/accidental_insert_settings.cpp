#include "velmar/options/accidental_insert_settings.h"

#include "velmar/text/caret_codes.h"

namespace {

constexpr AccidentalInsertSettings kAccidentalInsertDefaults[kAccidentalInsertCount] = {
    {35, 0, 34, 0, 100, 0, 35},   // sharp
    {50, 0, 19, 0, 100, 0, 98},   // flat
    {0, 0, 34, 0, 100, 0, 110},   // natural
    {40, 0, 34, 0, 100, 0, 220},  // double sharp
    {60, 0, 19, 0, 100, 0, 186},  // double flat
};

}  // namespace

AccidentalInsertSettings DocumentAccidentalInserts[kAccidentalInsertCount] = {
    kAccidentalInsertDefaults[0], kAccidentalInsertDefaults[1], kAccidentalInsertDefaults[2],
    kAccidentalInsertDefaults[3], kAccidentalInsertDefaults[4],
};

void SetDefaultAccidentalInsertSettings()
{
    for (int32_t i = 0; i < kAccidentalInsertCount; ++i)
        DocumentAccidentalInserts[i] = kAccidentalInsertDefaults[i];
}

const AccidentalInsertSettings& GetAccidentalInsertEntry(int16_t code)
{
    switch (code) {
    case tti_sharp: return DocumentAccidentalInserts[kAccidentalInsertSharp];
    case tti_flat: return DocumentAccidentalInserts[kAccidentalInsertFlat];
    case tti_dbSharp: return DocumentAccidentalInserts[kAccidentalInsertDoubleSharp];
    case tti_dbFlat: return DocumentAccidentalInserts[kAccidentalInsertDoubleFlat];
    default: return DocumentAccidentalInserts[kAccidentalInsertNatural];
    }
}
