// The text naming the program, version and platform that wrote a document
// container, from the creator codes of its header stamp. The error reporter
// shows it when a file is too new or of a foreign kind.
//
// The version is written as "major.minor" of the version word until the
// version names of the foundation take over that part.
#pragma once

#include <cstdint>

// Resource strings of the names.
constexpr int kFileCreatorFormatStringId = 7471;  // program, version, platform
constexpr int kFileCreatorUnknownStringId = 7462;

// Fills `buffer` (`size` bytes) with the creator text: string 7471 filled
// with the program, version and platform names when any of the three is
// known (a code of 0 or more, a version other than 0), else string 7462. An
// empty text when the format string is missing. Answers the buffer.
char* DescribeFileCreator(int16_t platformCode, int16_t applicationCode, uint32_t version, char* buffer,
                          int size);
