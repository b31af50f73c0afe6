// Counts the host's record interface cannot give: how many measures,
// staves, pages, system records and expression definitions a
// document has, found by probing record numbers and kept while they stay
// right; and the host's INI file as its command line names it.
#pragma once

#include <cstdint>

namespace notexio {

// Kinds of countItems: 1 measures, 2 staff slots of the score's list,
// 3 staff systems, 4 pages, 5 text expressions, 6 shape expressions,
// 7 articulations. -1 for any other kind.
int16_t CountRecordsOfKind(int16_t kind);
// The highest n such that records 1 to n exist; 0 when record 1 is
// missing. Record numbers are 16-bit: the probing ends at 0x7FFF.
int16_t FindRecordCountByProbing(uint32_t tag, uint32_t size, int16_t step, void* buffer);
bool IsLastRecordNumber(uint32_t tag, uint32_t size, int16_t number, void* buffer);
// The incidents 0, 1, 2 ... of the score's instruments-used list.
int16_t CountStaffListSlots();
// The staves of an instruments-used list, all or only those not hidden
// from counts; -1 on a failed read.
int16_t CountStaffListStaves(int16_t list, bool countAll);

constexpr int32_t kIniNameSize = 260;
// The INI file's path into a buffer of kIniNameSize; 2 when the buffer is
// null, else 0.
int32_t GetHostIniFileName(char* name);
// The same from a given command line and program path.
void HostIniFileNameFrom(const char* commandLine, const char* programPath, char* name);
// The name after " -i" (or " -I"), cut to kIniNameSize - 1 bytes; the
// default "STAVIO.INI" when there is none. True when it is absolute.
bool ParseIniSwitch(const char* arguments, char* name);
bool IsAbsolutePath(const char* text);

}  // namespace notexio
