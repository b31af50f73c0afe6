// Reading definitions from the packet stream of a library or clip file: one
// definition (or one record incident) is taken from the file's packet
// cursor and stored in the current document under a new id, after what it
// refers to was imported and its reference fields rewritten to the new ids.
// Library fonts are mapped to document fonts, asking the user when a font is
// not installed.
//
// Every reader looks at the current packet, takes it when it is its own,
// advances, and leaves the cursor on the first packet that is not its own.
// With create false the packets are consumed and ids computed, but nothing
// is stored. A cancelled font question sets the file's status to -28.
#pragma once

#include <cstdint>

#include "velmar/records/font_table.h"

class LIBFILE;

constexpr int32_t kLibErrorFontCancelled = -28;

bool ImportRecordWithReferences(LIBFILE& file, uint16_t tag, uint16_t libraryId, bool paste, bool wantNew,
                                uint16_t* id, int16_t* count, bool single, bool create, bool* abort,
                                int16_t* storedIncident);
bool ImportDetailWithReferences(LIBFILE& file, uint16_t tag, uint16_t libraryCmp1, uint16_t cmp2, bool paste,
                                bool wantNew, uint16_t* cmp1, int16_t* count, bool single, bool create, bool* abort,
                                int16_t* storedIncident);
// One incident, no references followed.
bool ImportOtherRecordPlain(LIBFILE& file, uint16_t tag, uint16_t libraryId, bool paste, bool wantNew, uint16_t* id,
                            int16_t* count, bool create);
bool ImportDetailRecordPlain(LIBFILE& file, uint16_t tag, uint16_t libraryCmp1, uint16_t cmp2, bool paste,
                             bool wantNew, uint16_t* cmp1, int16_t* count, bool create);
// A text repeat definition with its font, enclosure and text under a free
// definition id; `documentId` gets that id.
bool ImportTextRepeatDef(LIBFILE& file, uint16_t* libraryId, uint16_t* documentId, bool create);
// A shape header with its instruction and data records under a new shape
// number, then the fonts and graphics that follow it; without create no
// shape is left behind.
bool ImportShape(LIBFILE& file, uint16_t* libraryNumber, uint16_t* documentNumber, bool create);
// False when the font mapping was cancelled or a font packet could not be
// read past.
bool ImportKeyFormat(LIBFILE& file, uint16_t* keyFormat, bool create);
// True only when the font mapping was cancelled; `font` gets the mapped
// number when create is set and a font record packet was there.
bool ImportFontPacket(LIBFILE& file, int16_t* font, bool create, int16_t* libraryFont);
// True when the current packet was a font record packet (record 144).
bool ReadFontDefinitionPackets(LIBFILE& file, int16_t definition[6], char* name, int32_t capacity,
                               int16_t* libraryFont);
// The font name stored across packets of (tag, font number), 12 bytes each.
void ReadFontNamePackets(LIBFILE& file, uint16_t tag, uint16_t font, char* buffer, int32_t size);
// Rewrites the "sf" and "xg" numbers of the document's shape from the font
// and graphic packets that follow it; false when a font choice was
// cancelled or a nested import failed.
bool ImportShapeReferences(LIBFILE& file, uint16_t shape, bool create);
// The document's font number for a library font: a font of that name and a
// compatible encoding, an earlier choice for the name, the installed font
// added by name, or what the user answers. `cancelled` when the user
// cancelled (the answer is then 0).
int16_t MapLibraryFont(LIBFILE& file, const int16_t definition[6], const char* name, bool* cancelled);
