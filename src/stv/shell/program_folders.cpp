#include "stv/shell/app_globals.h"

// Empty until start-up sets them.
char ProgramRootFolder[260] = {};
char ProgramSubfolder[260] = {};
