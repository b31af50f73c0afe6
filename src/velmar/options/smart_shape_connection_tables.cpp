/*
 * Holds the connection rows of five groups of smart shapes twice, as constant factory tables and
 * as working tables that can change. A static object copies the factory rows into the working
 * tables at program start, and the reset functions repeat that copy later, for one table or for
 * all five. The slur table can also be exchanged with an option record. Rows are copied by
 * position, so a factory table and its working table have to agree in row order and size.
 */
#include "velmar/options/smart_shape_connection_tables.h"

#include <algorithm>
#include <iterator>

#include "velmar/options/document_options.h"
#include "velmar/db/record_array_storage.h"

// The row constant fixes the array size: raising it without adding rows here still compiles and
// leaves the extra rows with default values, while more rows than the constant allows are
// rejected.
const SSCONNECTROW DefaultSlurConnectionTable[kSlurConnectionRows] = {
    {1, 0, 12},    {1, 0, 12},   {5, 12, -24},  {4, -12, -24}, {3, 0, -12},  {3, 0, -12},  {6, 12, 24},
    {7, -12, 24},  {5, 12, -24}, {4, -12, -24}, {5, 6, 4},     {4, -12, -48}, {6, 8, 0},   {7, -6, 48},
    {3, 0, -3},    {2, -24, -3}, {1, 0, 3},     {0, 0, 9},     {5, 0, 12},   {4, 0, 12},   {6, 0, -12},
    {7, 0, -12},   {5, 24, -24}, {5, 24, -24},  {6, 24, 24},   {1, 0, 8},    {1, 0, 8},    {3, 0, -8},
    {3, 0, -8},
};

// Even kinds start a slide, odd kinds end it.
const SSCONNECTROW DefaultTabSlideConnectionTable[kTabSlideConnectionRows] = {
    {13, 6, 0}, {12, -6, 0}, {13, 6, 0}, {12, -6, 0}, {13, 6, 0}, {12, -6, 0}, {13, 6, 0}, {12, -6, 0},
    {10, 6, 0}, {8, -6, 0},  {10, 6, 0}, {8, -6, 0},  {9, 6, 0},  {11, -6, 0}, {9, 6, 0},  {11, -6, 0},
    {13, 6, 0}, {12, -6, 0},
};

const SSCONNECTROW DefaultGlissandoConnectionTable[kGlissandoConnectionRows] = {{13, 8, 0}, {12, -8, 0}};

const SSCONNECTROW DefaultBendCurveConnectionTable[kBendCurveConnectionRows] = {
    {9, 8, 0}, {0, 0, 23}, {0, 0, 23}, {0, 0, 4}, {0, 0, 40}, {0, 0, 40}, {9, 36, 23}, {9, 36, 40},
};

const SSCONNECTROW DefaultWordExtConnectionTable[kWordExtConnectionRows] = {
    {16, 4, 1}, {17, 0, 0}, {20, 12, 0}, {21, -12, 0}, {18, 0, 0}, {19, -8, 0}, {16, 42, 0}, {16, 0, 0}, {17, 0, 0},
};

// The working tables are defined without rows of their own and depend on the start-up object below
// for their contents.
SSCONNECTROW SlurConnectionTable[kSlurConnectionRows];
SSCONNECTROW TabSlideConnectionTable[kTabSlideConnectionRows];
SSCONNECTROW GlissandoConnectionTable[kGlissandoConnectionRows];
SSCONNECTROW BendCurveConnectionTable[kBendCurveConnectionRows];
SSCONNECTROW WordExtConnectionTable[kWordExtConnectionRows];

namespace {

// The working tables start out as the factory rows.
struct ConnectionTablesStartUp {
    // Objects of one source file are initialised in the order of their definitions, so this
    // instance has to stay below the tables it copies. An initialiser in another source file may
    // run earlier and must not count on filled working tables.
    ConnectionTablesStartUp() { ResetSmartShapeConnectionTables(); }
} connectionTablesStartUp;

}  // namespace

void ResetSlurConnectionTable()
{
    // The copy length comes from the factory table; the working table has room for it because both
    // are declared with the same row constant.
    std::copy(std::begin(DefaultSlurConnectionTable), std::end(DefaultSlurConnectionTable), SlurConnectionTable);
}

void ResetTabSlideConnectionTable()
{
    std::copy(std::begin(DefaultTabSlideConnectionTable), std::end(DefaultTabSlideConnectionTable),
              TabSlideConnectionTable);
}

void ResetGlissandoConnectionTable()
{
    std::copy(std::begin(DefaultGlissandoConnectionTable), std::end(DefaultGlissandoConnectionTable),
              GlissandoConnectionTable);
}

void ResetBendCurveConnectionTable()
{
    std::copy(std::begin(DefaultBendCurveConnectionTable), std::end(DefaultBendCurveConnectionTable),
              BendCurveConnectionTable);
}

void ResetWordExtConnectionTable()
{
    std::copy(std::begin(DefaultWordExtConnectionTable), std::end(DefaultWordExtConnectionTable),
              WordExtConnectionTable);
}

void ResetSmartShapeConnectionTables()
{
    // The start-up object relies on this list, so a further table needs its reset called here or
    // it would start without its factory rows.
    ResetSlurConnectionTable();
    ResetTabSlideConnectionTable();
    ResetGlissandoConnectionTable();
    ResetBendCurveConnectionTable();
    ResetWordExtConnectionTable();
}

bool LoadSlurConnectionTable()
{
    // The rows are read into a local buffer, so a missing record or one of another size returns
    // false and leaves SlurConnectionTable as it was.
    SSCONNECTROW stored[kSlurConnectionRows];
    if (LoadOtherArrayData(kSlurConnectionTableTag, kOptionRecordCmper, 0, stored, kSlurConnectionTableBytes,
                           nullptr) != kSlurConnectionTableBytes)
        return false;
    std::copy(std::begin(stored), std::end(stored), SlurConnectionTable);
    return true;
}

bool SaveSlurConnectionTable()
{
    // The working rows, not the factory ones, are written, with the byte count that
    // LoadSlurConnectionTable later insists on.
    return SaveOtherArrayData(kSlurConnectionTableTag, kOptionRecordCmper, 0, SlurConnectionTable,
                              kSlurConnectionTableBytes, true) > 0;
}
