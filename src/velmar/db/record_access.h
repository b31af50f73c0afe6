// The record access layer: the flat functions through which every subsystem
// reads and writes the records of the current document as the current part
// sees it. One header per family; this one gathers them and adds what spans
// the families.
#pragma once

#include <cstdint>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_files.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_access_undo.h"

// The current document's records of every family: other, detail, entries,
// texts, kept graphic files and kept preset files; 0 without a current
// document. The document writers show their progress against it.
int32_t CountAllRecords();

// Installs the lookups that lower layers were given in place of this layer:
// the highest part id in use (the part definitions), the managers of the
// composite time signature lists and the current document's other tag list.
// Done once at static initialisation; callable again after a test replaced
// one of them.
void InstallRecordAccessHooks();
