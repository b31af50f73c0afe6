/*
 * Keeps one document switch in a global: loading turns any nonzero stored word into true and
 * leaves the switch as it was when the record cannot be read.
 */
#include "velmar/options/note_shape_options.h"

#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"

bool UseNoteShapes = false;

namespace {

constexpr uint16_t kNoteShapeOptionTag = 15;
constexpr int32_t kNoteShapeOptionWord = 1;

}  // namespace

void ResetNoteShapeOptions()
{
    UseNoteShapes = false;
}

void LoadNoteShapeOptions()
{
    int16_t w[6] = {};
    if (LoadOtherRecord(kNoteShapeOptionTag, kOptionRecordCmper, 0, w, nullptr))
        UseNoteShapes = w[kNoteShapeOptionWord] != 0;
}
