// The small bare blocks that freed lists gave back and that the next lists
// of the same sizes take again (see stvlist.cpp).
#pragma once

#include <cstddef>

// Blocks of `bytes` bytes kept now (for tests).
size_t StvListKeptBareBlocks(size_t bytes);
