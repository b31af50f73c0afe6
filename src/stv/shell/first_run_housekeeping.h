// What every start does once the main window exists: the start-up settings,
// the carry-over of very old versions' WIN.INI settings, the program's file
// associations under HKEY_CLASSES_ROOT, and the removal of obsolete bitmap
// music fonts.
#pragma once

#include <cstdint>

#include "velmar/settings/settings_access.h"

// The start-up settings of the settings access: extension overrides, the
// associations' checking pass, handle size, developer and drawing flags, the
// program folders.
void LoadStartupSettings();
// "Program Options"/"Tovril" and "Clipping" as read at start-up.
extern bool TovrilFlag;
extern bool ClippingFlag;

bool FirstRunHousekeeping();
// False when the install-path key or an icon or command key cannot be made.
bool RegisterFileAssociations(bool force);
void SetExtensionOwner(const char* identifier, const char* extension, int comparedLength, SettingID setting);
// Whether the program may take over the association (dialog 417 unless the
// setting answers).
bool AskReplaceAssociation(int messageId, const char* newValue, const char* currentValue, const char* extension,
                           SettingID setting);
int AskMessage(unsigned type, int stringId);
