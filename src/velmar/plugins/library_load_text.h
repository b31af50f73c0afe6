// Why a library did not load, said in the program's own words: what went
// wrong first, the system loader's message after it as detail. Used by every
// place that loads a plug-in or one of the program's own libraries, so that
// each says the same thing of the same failure.
#pragma once

#include <string>

struct StvModuleLoadFailure;

// "the file is not a library (the system said: ...)" and the like; a
// clause to stand after "could not be loaded: ".
std::string DescribeLibraryLoadFailure(const StvModuleLoadFailure& failure);

// The same for this thread's last LoadLibrary that failed.
std::string DescribeLastLibraryLoadFailure();

// A string of the program's table formatted with one text argument.
std::string FormatResText(int id, const std::string& argument);
