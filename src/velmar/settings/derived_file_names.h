// Names derived from the program's folders and a document's name: the
// default file new documents are made from, a name resolved against a folder
// kind, and backup and auto-save names made by an extension pattern.
#pragma once

class VELMARFILE;

// The default file's name (260 characters): a bare name is looked for in the
// default-files folder, a name with a folder part is the path itself.
extern char DefaultFileName[260];
constexpr int kDefaultFileNameStringId = 2142;

void GetDefaultFilePath(char* buffer, int size);
// No name: the default file; a bare name: in the folder of `kind`; a name with
// a folder part: itself. Sets the file's path; whether that file exists.
bool ResolveNamedFile(VELMARFILE& file, const char* name, int kind);
// `out` becomes `source` moved into `folder` (unless it lies there already,
// whatever the case of the letters) with the extension pattern applied;
// whether the extension came out unchanged.
bool MakeDerivedFileName(const VELMARFILE& source, VELMARFILE& out, const char* folder, const char* pattern);
// Replaces the path's extension by the pattern: "?" copies the next character
// of the old extension (its dot first), "*" copies the rest and ends, any
// other character is copied and steps over one old character. A path without
// extension counts as having ".". Whether the new extension equals the old one
// (without regard to case); an empty pattern changes nothing.
bool ApplyExtensionPattern(char* path, int size, const char* pattern);
