/*
 * Compiles the string array's members where CharString is complete, as deleting items requires.
 */
#include "velmar/util/zalib/ptr_array.h"

#include "velmar/util/zalib/char_string.h"

template class PtrArrayOf<zaLib::CharString>;
