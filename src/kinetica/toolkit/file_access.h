// The plug-in's few files (its preference-set file and folder, an imported
// preference file) through a thin layer over the system's file functions:
// opened by a base folder and a relative path whose parts may be separated
// by colons, read and written in blocks at absolute offsets. Every block
// written ends the file right after itself, so a file written from offset 0
// onward ends exactly after its last block.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "win32/wintypes.h"

namespace kinetica {

// Open flags.
constexpr uint32_t kOpenCreate = 0x1;   // create the file when missing
constexpr uint32_t kOpenHidden = 0x2;   // create it hidden
constexpr uint32_t kOpenUnused = 0x4;   // passed by the preference code; no effect
constexpr uint32_t kOpenFolder = 0x8;   // a folder: opened, or created when missing

// The file's size, or -1 (and the invalid handle value stored) when it
// cannot be opened; 0 for a folder.
int32_t OpenFileWithFlags(HANDLE* handle, const char* baseFolder, const KnString& relativePath, uint32_t flags);
int32_t OpenRelativeFile(HANDLE* handle, const char* baseFolder, const KnString& relativePath, uint32_t flags);
// True when the folder existed or was made; no handle stays open.
bool EnsureFolder(const char* baseFolder, const KnString& relativePath, uint32_t flags);
// Opens or creates the file; an empty one is closed again at once and the
// handle location cleared, so that the caller reads and closes nothing.
int32_t OpenOrCreateFile(HANDLE* handle, const char* fullPath);
int32_t ReadFileAt(HANDLE handle, void* buffer, int32_t count, int32_t offset);
// Ends the file at offset + count first, then writes the block there.
int32_t WriteFileAt(HANDLE handle, const void* buffer, int32_t count, int32_t offset);
void CloseFileHandle(HANDLE handle);
// The file-name part of the running program's path.
KnString RunningExecutableName();

}  // namespace kinetica
