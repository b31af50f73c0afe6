// The IP routing table, from the kernel's route table in procfs
// (/proc/net/route; $STV_ROUTE_TABLE names another file, for tests). Only
// the fields the program reads are filled: destination, mask, next hop,
// interface index (the line's position among the interfaces met) and
// metric.
#pragma once

#include <cstddef>
#include <string_view>

#include "win32/wintypes.h"

extern "C" {

typedef struct _MIB_IPFORWARDROW {
    DWORD dwForwardDest;
    DWORD dwForwardMask;
    DWORD dwForwardPolicy;
    DWORD dwForwardNextHop;
    DWORD dwForwardIfIndex;
    DWORD dwForwardType;
    DWORD dwForwardProto;
    DWORD dwForwardAge;
    DWORD dwForwardNextHopAS;
    DWORD dwForwardMetric1;
    DWORD dwForwardMetric2;
    DWORD dwForwardMetric3;
    DWORD dwForwardMetric4;
    DWORD dwForwardMetric5;
} MIB_IPFORWARDROW, *PMIB_IPFORWARDROW;

typedef struct _MIB_IPFORWARDTABLE {
    DWORD dwNumEntries;
    MIB_IPFORWARDROW table[1];
} MIB_IPFORWARDTABLE, *PMIB_IPFORWARDTABLE;

#ifndef ERROR_NO_DATA
#define ERROR_NO_DATA 232L
#endif

// With a null table or a size too small, *size gets the bytes needed and the
// answer is ERROR_INSUFFICIENT_BUFFER. ERROR_NO_DATA when the file cannot be
// read; NO_ERROR with the rows otherwise (lines that do not read are
// skipped).
STVPLATFORM_API DWORD WINAPI GetIpForwardTable(PMIB_IPFORWARDTABLE table, ULONG* size, BOOL order);

}  // extern "C"

// The rows of a route table's text as the kernel writes it (a header line,
// then one line per route of tab-separated fields: interface, destination,
// gateway, flags, reference count, use, metric, mask, ...; addresses in
// hexadecimal). At most `capacity` rows are stored; answers the number of
// rows read. Exposed for tests and fuzzing.
STVPLATFORM_API size_t StvParseRouteTable(std::string_view text, MIB_IPFORWARDROW* rows, size_t capacity);
