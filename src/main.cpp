// StavioVistel: the program's entry point.
#include <cstdio>

#include "stv/shell/app_globals.h"

int main(int argc, char** argv)
{
    if (!LoadResourceLibrary()) {
        std::fprintf(stderr, "StavioVistel: engine error -505: Cannot load Resource DLL %s\n",
                     kResourceLibraryName);
        return 1;
    }
    std::fprintf(stderr, "StavioVistel: opening documents is not available yet.\n");
    for (int i = 1; i < argc; ++i)
        std::fprintf(stderr, "StavioVistel: not opened: %s\n", argv[i]);
    FreeResourceLibrary();
    return argc > 1 ? 2 : 0;
}
