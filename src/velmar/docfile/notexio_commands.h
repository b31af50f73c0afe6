// The program's side of the Notexio (MusicXML) plug-in: recognising its
// files by their first bytes.
#pragma once

#include <cstdint>

constexpr int32_t kNotexioFileKind = 32;

// 32 when the first four bytes are "<?xm" (taken as one big-endian number,
// 0x3C3F786D); else 9. Null bytes are not recognised.
int32_t DetectXmlHeader(const uint8_t* header);
