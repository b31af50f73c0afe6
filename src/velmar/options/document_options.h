// The document options of the current document and the view settings of the
// current part, kept in option records (other records with cmper -2). The
// option globals themselves come with the option pages; the database calls
// these whenever the current document or part changes.
#pragma once

#include <cstdint>

#include "velmar/db/record_keys.h"

// The option record of a part's view settings: tag 288, cmper -2.
constexpr uint16_t kPartViewSettingsTag = 288;
constexpr uint16_t kOptionRecordCmper = 0xFFFE;

// The view settings of the current part, as its option record holds them;
// all zero when the record is missing.
extern OTHERBLOCK PartViewSettings;

// Stores every document-option setting of the current document into its
// option records.
void SaveDocumentOptions();
// Resets the document-option settings to their defaults and reads every
// option record of the current document back.
void LoadDocumentOptions();
// Reads the current part's view settings from its option record; a missing
// record keeps the defaults.
void LoadPartViewSettings();
