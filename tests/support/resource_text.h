// The text of a string of the program's string table, as tests compare it.
#pragma once

#include <string>

#include "velmar/util/platform_services.h"

inline std::string ResText(int id)
{
    char text[256];
    return LoadResString(id, text, int(sizeof text));
}
