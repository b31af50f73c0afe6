// Writing definitions into the packet stream of a library or clip file: one
// definition with everything it refers to (the fonts it names, the shapes it
// draws, the records that share its id and the definitions whose ids sit in
// its fields), walked through the definition reference table. Each writer
// answers true on success; a failed packet write ends it at once with false
// and the file's status holds the error.
#pragma once

#include <cstdint>

class LIBFILE;

// Every incident of other record (tag, id) with what it refers to; true when
// at least one incident was written and the file has no error. Tags that
// have a packet class or a writer of their own write nothing (false).
bool WriteRecordWithReferences(LIBFILE& file, uint16_t tag, uint16_t id, bool single);
// Every incident as record packets, nothing else; true when the file has no
// error. Refuses the tags with a class of their own.
bool WriteOtherRecordPackets(LIBFILE& file, uint16_t tag, uint16_t id);
bool WriteDetailRecordPackets(LIBFILE& file, uint16_t tag, uint16_t cmp1, uint16_t cmp2);
// Every detail record of the tag in key order, one packet per incident;
// true when at least one was written and the file has no error.
bool WriteDetailRecordsOfTag(LIBFILE& file, uint16_t tag);
// A font packet for the document's font of that number.
bool WriteFontPacket(LIBFILE& file, uint16_t font);
// The shape header, its instruction and data records, then the fonts (and
// graphics) its path names; true unless a packet write failed.
bool WriteShape(LIBFILE& file, uint16_t shape);
// A font packet for every "sf" instruction of the shape, in order, and a
// request for the record 216 of every "xg" instruction (which the writer
// refuses: graphics are not carried).
void WriteShapeReferences(LIBFILE& file, uint16_t shape);
bool WriteKeyFormat(LIBFILE& file, uint16_t keyFormat);
bool WriteTextRepeatDef(LIBFILE& file, uint16_t id);
bool WriteChordSuffix(LIBFILE& file, int16_t id);
// The suffix's fretboard diagram, each incident under its own table entry.
bool WriteChordFretboard(LIBFILE& file, int16_t id);

// Whether the definition writer refuses a tag.
bool IsRefusedByRecordWriter(uint16_t tag);
bool IsRefusedByPlainWriter(uint16_t tag);
