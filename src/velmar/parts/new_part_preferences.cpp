/*
 * Keeps the new-part settings in one file-local struct that lives as long as the program. The
 * getters and setters are the way in for other code, and a reset replaces the struct as a whole.
 */
#include "velmar/parts/new_part_preferences.h"

namespace {

// The switches are bytes that the setters store as 0 or 1.
struct NewPartPreferences {
    uint8_t multiMeasureRests = 1;
    int32_t spacingMethod = 1;
    uint8_t fitMeasures = 0;
    int16_t measuresPerSystem = 4;
    uint8_t countRestAsOne = 1;
    uint8_t spaceSystems = 1;
};

NewPartPreferences Preferences;

}  // namespace

bool GetNewPartMultiMeasureRests() { return Preferences.multiMeasureRests != 0; }
void SetNewPartMultiMeasureRests(bool on) { Preferences.multiMeasureRests = on ? 1 : 0; }
int32_t GetNewPartSpacingMethod() { return Preferences.spacingMethod; }
// The number is stored as given, so the caller has to keep it within the known methods.
void SetNewPartSpacingMethod(int32_t method) { Preferences.spacingMethod = method; }
bool GetNewPartFitMeasures() { return Preferences.fitMeasures != 0; }
void SetNewPartFitMeasures(bool on) { Preferences.fitMeasures = on ? 1 : 0; }
int16_t GetNewPartMeasuresPerSystem() { return Preferences.measuresPerSystem; }
void SetNewPartMeasuresPerSystem(int16_t measures) { Preferences.measuresPerSystem = measures; }
bool GetNewPartCountRestAsOne() { return Preferences.countRestAsOne != 0; }
void SetNewPartCountRestAsOne(bool on) { Preferences.countRestAsOne = on ? 1 : 0; }
bool GetNewPartSpaceSystems() { return Preferences.spaceSystems != 0; }
void SetNewPartSpaceSystems(bool on) { Preferences.spaceSystems = on ? 1 : 0; }

void ResetNewPartPreferences()
{
    // A fresh struct takes its member initialisers, so each default stands in one place and a new
    // member is reset without a line here.
    Preferences = NewPartPreferences();
}
