// Version names: the text users see for a 32-bit version word of a program of
// the product family or of a document it wrote. Releases of 1997 to 2011 are
// named by year ("97", "2009c.a9"); other words by number ("25.7.5v19").
//
// A version word: major (bits 24-31), minor (20-23), maintenance letter
// (16-19: 0 none, 1..15 "a".."o"), a debug mark "d" (bit 15), the stage
// (8-14: 0 "v", 1 "a", 2 "b", 3 "rc", 4 release) and the build (0-7).
#pragma once

#include <cstdint>

// This program's own version word and the product kind it names itself by.
constexpr uint32_t kProgramVersionWord = 0x10000402;
constexpr int kProgramProductKind = 16;
// Version families: programs and files pass 2; family 1 also takes old
// "rc" words of minor number 0 or 1 below major 4 as releases.
constexpr int kVersionFamilyOld = 1;
constexpr int kVersionFamilyCurrent = 2;
// The smallest buffer the name forms accept.
constexpr int kVersionNameMinSize = 32;

// The name of `version` for the product kind; null (the buffer untouched)
// when size is below 32. With `showBuild` the stage and build are kept even
// for a release.
char* FormatVersionName(uint32_t version, int family, int kind, char* buffer, int size, bool showBuild);
// For the start-up and about dialog and a document's version text.
char* FormatVersionNameWithBuild(uint32_t version, int family, int kind, char* buffer, int size);
// For the main frame.
char* FormatVersionNamePlain(uint32_t version, int family, int kind, char* buffer, int size);

// "major.minor", then ".maintenance" unless the flag is clear, the word is a
// release and the maintenance number is 0. Cut to fit `size`; answers the
// length written (0 for no buffer).
int FormatVersionNumber(int major, int minor, int maintenance, bool release, bool showBuild, char* buffer,
                        int size);
