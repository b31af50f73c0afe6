// Class managers of record tags: per-tag knowledge of a record's layout and
// sharing that the database asks for.
#pragma once

#include <cstdint>

class DatabaseClassMgr;

// The class manager of a record tag; never null.
DatabaseClassMgr* GetDatabaseClassMgr(uint16_t tag);
