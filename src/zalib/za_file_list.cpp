/*
 * Instantiates the file list's array once for the program.
 */
#include "zalib/za_file_list.h"

#include "zalib/za_file.h"

// Deleting held handles needs the complete zaFile, hence its header.
template class PtrArrayOf<zaLib::zaFile>;
