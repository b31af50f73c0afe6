/*
 * The dialog answers false and leaves its arguments untouched, so a caller sees a cancelled
 * dialog. The key change goes through the range measure by measure and saves each record at once.
 */
#include "stv/measuretools/key_tool_least.h"

#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/mspec.h"

bool RunKeySignatureDialog(HWND, uint16_t*, int16_t*, int16_t*, int32_t*, bool*, bool*, bool)
{
    return false;
}

void ChangeKeySignatureInRegion(uint16_t key, int16_t first, int16_t last, bool, bool, int32_t, int16_t staff, bool)
{
    // The test for a positive measure also ends a range up to 32767, where the increment wraps to
    // a negative number; a range starting at 0 or below writes nothing.
    for (int16_t measure = first; measure <= last && measure > 0; ++measure) {
        if (staff == 0) {
            MSPEC spec;
            if (spec.Load(measure)) {
                spec.record.key = int16_t(key);
                spec.Save();
            }
            continue;
        }
        IndepSigRec own;
        own.Load(staff, measure);
        own.key = int16_t(key);
        // The flag is added to those already in the record, so its other settings survive.
        own.flags = uint16_t(own.flags | kIndepSigHasKey);
        own.Save(staff, measure);
    }
}
