// Records of library and clip files written by older releases, brought into
// the current layout while the library is read and imported into the open
// document. The packet reader hands every record packet to
// UpgradeLibraryOtherPacket (and calls it once without a packet when it opens
// a library); the import calls UpgradeLibraryRecord after each stored record
// and UpgradeLibraryOptions once after the options, and
// EndLibraryRecordUpgrade when it is done. A library of the oldest kind,
// without a version word, counts as version 0. UI thread only; the state
// serves one library at a time.
#pragma once

#include <cstdint>

// The record packet as the reader holds it: the tag, then for an other-record
// packet (tags 1-321) the cmper and six words, for a detail packet (tags
// 1001-1110) cmp1, cmp2 and the first five words. A conversion may change the
// tag, the keys and the words; the reader copies them back when it keeps the
// packet.
struct LibRecordPacketImage {
    uint16_t tag = 0;
    uint16_t cmper = 0;  // other records; cmp1 of a detail packet
    uint16_t cmp2 = 0;   // detail records
    int16_t words[6] = {};
};

// The current library version: no record or option conversion applies from
// this version on.
constexpr uint32_t kLibraryCurrentVersion = 0x1000021E;

// True: keep the packet; false: drop it. Without a packet the state of the
// previous library is reset (and true answered).
bool UpgradeLibraryOtherPacket(uint32_t version, LibRecordPacketImage* packet);
// The font groups of an older option packet moved into the default-font
// table; answers whether the packet is still wanted.
bool UpgradeLibraryFontWords(LibRecordPacketImage& packet);
// True when a definition of tag 235, 241 or 244 was converted.
bool UpgradeLibraryRecord(uint32_t version, uint16_t tag, uint16_t cmper);
// True when the old option conversion (tie options) ran.
bool UpgradeLibraryOptions(uint32_t version, uint16_t tag);
// Removes the temporary copies (other records 13 and 14) the packet
// conversion may have left, so that none reaches the next library.
void EndLibraryRecordUpgrade();
