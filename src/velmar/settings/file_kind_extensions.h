// The file-kind extension table: one extension per file kind 0 to 60 (the
// kinds the file dialogs and file-type code share), overridable in the INI
// section "Extensions" by the key of string 400 + kind (kinds 55 to 60 have
// no key and keep their defaults).
#pragma once

// The table's indices are named kExtensionKind…: the kFileKind… names are
// the content-detection codes of velmar/docfile/file_kind.h, another
// numbering.
constexpr int kExtensionKindCount = 61;
constexpr int kExtensionTextSize = 260;
constexpr int kExtensionKindDocument = 0;
constexpr int kExtensionKindPlayback = 3;
constexpr int kExtensionKindLibrary = 6;
constexpr int kExtensionKindAutoSave = 11;
constexpr int kExtensionKindTemplate = 12;
constexpr int kExtensionKindFontAnnotation = 16;

// The kind's extension with its dot (".stv"); an empty text for a kind
// outside the table or one the INI emptied.
const char* GetFileKindExtension(int kind);
// Back to the built-in extensions (for tests and a fresh start).
void ResetFileKindExtensions();
// Reads the overrides: a value gives "." + the whole value, a value whose
// part after its last "." is empty empties the extension.
void LoadFileKindExtensionOverrides();
