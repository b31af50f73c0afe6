// Writing a file that may replace an existing one: the bytes go to a new
// file beside the target, which, once on the disk, takes the target's name
// in one rename, so the name always stands for the old file or the new one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class VELMARFILE;

// A path beside `target` that names no file yet: the target's path with a
// suffix and a number; empty when none fits the path field.
std::string FreeSiblingPath(const char* target, const char* suffix);

// Opens a new file beside `path` (for reading and writing, of the file
// kind), lets `writer` fill it, puts it on the disk and renames it over
// `path`. On any failure the target is left as it was and the new file is
// removed. A folder is never replaced (-2), nor is an empty or too long path.
// 0 or the engine error code.
int32_t WriteFileReplacing(const char* path, const char* suffix, int32_t fileKind,
                           const std::function<int32_t(VELMARFILE& file)>& writer);
