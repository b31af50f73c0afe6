/*
 * Keeps an editable table of clef definitions beside a constant built-in one. The editable table
 * is filled from the built-in one during static initialisation, and again on each reset. Loading
 * overlays what the document's record holds, so clefs the record lacks keep their current
 * definitions; reset first if they should be the built-in ones. Saving writes the table as one
 * block.
 */
#include "velmar/options/clef_definitions.h"

#include <cstring>

#include "velmar/options/document_options.h"
#include "velmar/db/record_array_storage.h"

namespace {

constexpr uint16_t kTabClefFlags = kClefDefShape | kClefDefScaleToStaff;

// The built-in clefs: treble, alto, tenor, bass, percussion and the rest of
// the clef font, then a blank clef and the two tablature clefs drawn as
// shapes.
constexpr ClefDef kBuiltInClefs[kClefDefinitionCount] = {
    {-10, 38, -6, 0, 0, {0, 0, 0}, 0},   {-4, 66, -4, 0, 0, {0, 0, 0}, 0},
    {-2, 66, -2, 0, 0, {0, 0, 0}, 0},    {2, 63, -2, 0, 0, {0, 0, 0}, 0},
    {-10, 214, -4, 0, 0, {0, 0, 0}, 0},  {-3, 86, -6, 0, 0, {0, 0, 0}, 0},
    {9, 116, -2, 0, 0, {0, 0, 0}, 0},    {0, 63, -4, 0, 0, {0, 0, 0}, 0},
    {-12, 38, -8, 0, 0, {0, 0, 0}, 0},   {0, 66, 0, 0, 0, {0, 0, 0}, 0},
    {-6, 66, -6, 0, 0, {0, 0, 0}, 0},    {-8, 66, -8, 0, 0, {0, 0, 0}, 0},
    {-10, 139, -6, 0, 0, {0, 0, 0}, 0},  {-17, 160, -6, 0, 0, {0, 0, 0}, 0},
    {-5, 230, -2, 0, 0, {0, 0, 0}, 0},   {-10, 0, -6, 0, 0, {0, 0, 0}, 0},
    {-10, 0, 0, 0, 0, {0, 0, 0}, kTabClefFlags}, {-10, 0, 0, 0, 0, {0, 0, 0}, kTabClefFlags},
};

// 18 definitions of 18 bytes, 324 bytes in all.
constexpr int32_t kClefDefinitionsBytes = int32_t(sizeof(ClefDef)) * kClefDefinitionCount;

}  // namespace

ClefDef ClefDefData[kClefDefinitionCount];

namespace {
// The table is in place before any caller can read it.
const bool kClefDefinitionsSet = (ResetClefDefinitions(), true);
}  // namespace

const ClefDef* GetClefDef(int32_t clef)
{
    return clef >= 0 && clef < kClefDefinitionCount ? &ClefDefData[clef] : nullptr;
}

// The pointer leads into the live table, so a change through it is seen at once by GetClefDef
// callers and reaches the document with SaveClefDefinitions.
ClefDef* GetClefDefToChange(int32_t clef)
{
    return clef >= 0 && clef < kClefDefinitionCount ? &ClefDefData[clef] : nullptr;
}

const ClefDef* GetBuiltInClefDef(int32_t clef)
{
    return clef >= 0 && clef < kClefDefinitionCount ? &kBuiltInClefs[clef] : nullptr;
}

void ResetClefDefinitions()
{
    std::memcpy(ClefDefData, kBuiltInClefs, sizeof(ClefDefData));
}

void LoadClefDefinitions()
{
    ClefDef stored[kClefDefinitionCount];
    const int32_t read =
        LoadOtherArrayData(kClefDefinitionsTag, kOptionRecordCmper, 0, stored, kClefDefinitionsBytes, nullptr);
    // Rounds down to whole definitions: 100 bytes read give 5, so clefs 0 to 4 are replaced and
    // the 10 bytes left over are dropped. With nothing read the loop does not run.
    const int32_t whole = read / int32_t(sizeof(ClefDef));
    for (int32_t i = 0; i < whole && i < kClefDefinitionCount; ++i)
        ClefDefData[i] = stored[i];
}

void SaveClefDefinitions()
{
    SaveOtherArrayData(kClefDefinitionsTag, kOptionRecordCmper, 0, ClefDefData, kClefDefinitionsBytes, true);
}

bool ClefDefsEqual(const ClefDef& a, const ClefDef& b)
{
    // The struct is packed to 18 bytes without padding, so a byte comparison sees fields alone,
    // including a font or shape the flags leave unused.
    return std::memcmp(&a, &b, sizeof(ClefDef)) == 0;
}
