// zaLib::zaFileList: the file handles a folder listing finds (FindFiles),
// in the program's one pointer array: appending at the end, insertion
// before a 1-based position, and deletion of the held handles when the
// list owns them.
#pragma once

#include "velmar/util/zalib/ptr_array.h"

namespace zaLib {

class zaFile;

class zaFileList : public PtrArrayOf<zaFile> {
public:
    using PtrArrayOf::PtrArrayOf;
};

}  // namespace zaLib

extern template class PtrArrayOf<zaLib::zaFile>;
