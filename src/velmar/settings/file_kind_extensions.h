// The file-kind extension table: one extension per file kind 0 to 60 (the
// kinds the file dialogs and file-type code share), overridable in the INI
// section "Extensions" by the key of string 400 + kind (kinds 55 to 60 have
// no key and keep their defaults).
#pragma once

constexpr int kFileKindCount = 61;
constexpr int kFileKindExtensionSize = 260;
constexpr int kFileKindDocument = 0;
constexpr int kFileKindPlayback = 3;
constexpr int kFileKindLibrary = 6;
constexpr int kFileKindAutoSave = 11;
constexpr int kFileKindTemplate = 12;
constexpr int kFileKindFontAnnotation = 16;

// The kind's extension with its dot (".stv"); an empty text for a kind
// outside the table or one the INI emptied.
const char* GetFileKindExtension(int kind);
// Back to the built-in extensions (for tests and a fresh start).
void ResetFileKindExtensions();
// Reads the overrides: a value gives "." + the whole value, a value whose
// part after its last "." is empty empties the extension.
void LoadFileKindExtensionOverrides();
