// The incidents of one cmper pair of a partially shared detail tag: per part
// id (element 0 the score) the part's own payloads and one unlink mask per
// incident, both as detail incident lists.
#pragma once

#include "velmar/db/detail_inci_list.h"
#include "velmar/db/unlink_masks.h"

using DetailPartialSharedPair = PartialSharedPair<DetailInciList>;
using DetailPartialSharedList = PartialSharedLists<DetailInciList>;
