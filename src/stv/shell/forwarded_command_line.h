// The command line another start of the program hands over, as items.
#pragma once

#include <string>

#include "mfc/afxwin.h"

// Splits a command line another start handed over into items for `info`:
// leading and repeated spaces are skipped; an item starting with '-' or '/'
// is a switch and goes without that character (one starting with '/' only
// when it holds no further '/', so that POSIX paths stay paths); an item starting with a
// double quote runs to the first space after a later double quote, any other
// item to the next space (the quotes stay in the item).
void SplitForwardedCommandLine(const std::string& text, CCommandLineInfo& info);
