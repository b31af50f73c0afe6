/*
 * Holds the document's 18 clef records and the two built-in sets that can fill them.
 * SetSmartShapeDefaultsForFontKind replaces the whole working array with one set, so edits made to
 * the records before the call are lost. The two sets agree in everything except word 3, so a
 * change to another word belongs in both.
 */
#include "velmar/options/smart_shape_defaults.h"

#include <cstring>

namespace {

// Flags of the last two records: drawn from a shape scaled with the staff.
constexpr uint16_t kShapeScaledWithStaff = 0x5;

}  // namespace

// All zero until a set is copied in; a record with character 0 draws nothing.
SmartShapeDefaultRecord SmartShapeDefaults[kSmartShapeDefaultCount] = {};

const SmartShapeDefaultRecord OwnMusicFontSmartShapeDefaults[kSmartShapeDefaultCount] = {
    {-10, 38, -6, 0, 0, 0, 0, 0, 0},  {-4, 66, -4, 0, 0, 0, 0, 0, 0},   {-2, 66, -2, 0, 0, 0, 0, 0, 0},
    {2, 63, -2, 0, 0, 0, 0, 0, 0},    {-10, 214, -4, 0, 0, 0, 0, 0, 0}, {-3, 86, -6, 0, 0, 0, 0, 0, 0},
    {9, 116, -2, 0, 0, 0, 0, 0, 0},   {0, 63, -4, 0, 0, 0, 0, 0, 0},    {-12, 38, -8, 0, 0, 0, 0, 0, 0},
    {0, 66, 0, 0, 0, 0, 0, 0, 0},     {-6, 66, -6, 0, 0, 0, 0, 0, 0},   {-8, 66, -8, 0, 0, 0, 0, 0, 0},
    {-10, 139, -6, 0, 0, 0, 0, 0, 0}, {-17, 160, -6, 0, 0, 0, 0, 0, 0}, {-5, 230, -2, 0, 0, 0, 0, 0, 0},
    {-10, 0, -6, 0, 0, 0, 0, 0, 0},   {-10, 0, 0, 0, 0, 0, 0, 0, kShapeScaledWithStaff},
    {-10, 0, 0, 0, 0, 0, 0, 0, kShapeScaledWithStaff},
};

// Word 3 counts in 1/64 VVPU: -1536 is -24 VVPU, -3072 is -48 and -4608 is -72.
const SmartShapeDefaultRecord SonataSmartShapeDefaults[kSmartShapeDefaultCount] = {
    {-10, 38, -6, -1536, 0, 0, 0, 0, 0},  {-4, 66, -4, -3072, 0, 0, 0, 0, 0},
    {-2, 66, -2, -3072, 0, 0, 0, 0, 0},   {2, 63, -2, -4608, 0, 0, 0, 0, 0},
    {-10, 214, -4, -3072, 0, 0, 0, 0, 0}, {-3, 86, -6, 0, 0, 0, 0, 0, 0},
    {9, 116, -2, 0, 0, 0, 0, 0, 0},       {0, 63, -4, -4608, 0, 0, 0, 0, 0},
    {-12, 38, -8, -1536, 0, 0, 0, 0, 0},  {0, 66, 0, -3072, 0, 0, 0, 0, 0},
    {-6, 66, -6, -3072, 0, 0, 0, 0, 0},   {-8, 66, -8, -3072, 0, 0, 0, 0, 0},
    {-10, 139, -6, -3072, 0, 0, 0, 0, 0}, {-17, 160, -6, 0, 0, 0, 0, 0, 0},
    {-5, 230, -2, 0, 0, 0, 0, 0, 0},      {-10, 0, -6, 0, 0, 0, 0, 0, 0},
    {-10, 0, 0, 0, 0, 0, 0, 0, kShapeScaledWithStaff},
    {-10, 0, 0, 0, 0, 0, 0, 0, kShapeScaledWithStaff},
};

void SetSmartShapeDefaultsForFontKind(bool sonataCompatible)
{
    const SmartShapeDefaultRecord* source = sonataCompatible ? SonataSmartShapeDefaults : OwnMusicFontSmartShapeDefaults;
    // The size is taken from the destination array, 18 x 18 = 324 bytes; `source` is a pointer, so
    // its sizeof would cover only a few bytes.
    std::memcpy(SmartShapeDefaults, source, sizeof SmartShapeDefaults);
}
