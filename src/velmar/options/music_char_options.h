// The document's music characters beyond the noteheads: the rest characters
// by duration, the slash noteheads of alternate notation, the stem flags with
// their adjustments and spacing, the stem-connection table that says where a
// stem meets each notehead character, and the switch that places cross-staff
// notes on their target staff.
//
// So far: every value starts at its default for the music font; the load
// reads those the option records hold (rests: records 22, 23 and 24; the
// stem-connection switch: record 45 word 5; the table: record 54, one entry a
// incidence). The flag characters, the slash and repeat-sign characters and
// the cross-staff switch keep their defaults until the option pages that
// change them arrive; plug-ins change them through the music-character
// preferences. UI thread only.
#pragma once

#include <cstdint>

// One entry of the stem-connection table: for a notehead character of a
// font, the four stem-connection values at the reference size (1/64 VVPU).
// An entry whose character word is 0 ends the table.
struct StemConnection {
    int16_t font = 0;        // 0: the document's default music font
    uint16_t character = 0;  // its low byte is compared
    int16_t values[4] = {};
};
static_assert(sizeof(StemConnection) == 12);

constexpr int32_t kStemConnectionCount = 128;
// Entry 0 of a new document's table: the default music font's notehead
// character 192, the up-stem meeting it half a staff space above its
// reference and the down-stem as far below.
constexpr StemConnection kDefaultStemConnection{0, 192, {768, -768, 0, 0}};

struct MusicCharsPrefs {
    // Rests by notated duration: 16384 VDU and longer down to the 128th.
    uint16_t symLongaRest = 221;
    uint16_t symDwRest = 227;
    uint16_t symWRest = 183;
    uint16_t symHRest = 238;
    uint16_t symQRest = 206;
    uint16_t symERest = 228;
    uint16_t symSRest = 197;
    uint16_t symTRest = 168;
    uint16_t symSxRest = 244;
    uint16_t symOteRest = 229;
    // The rest a measure rest of any meter shows.
    uint16_t symDefMeasRest = 183;

    // Slash noteheads and the beat slash of alternate notation.
    uint16_t symQuartSlash = 213;
    uint16_t symHalfSlash = 243;
    uint16_t symWholeSlash = 218;
    uint16_t symDwholeSlash = 218;
    uint16_t symSlashBar = 124;
    // The signs that stand for one and two repeated measures, and the height
    // of the two-measure sign's number above the staff (VVPU).
    uint16_t symOneBarRepeat = 212;
    uint16_t symTwoBarRepeat = 199;
    int16_t twoBarRepeatNumberOffset = 24;

    // Flags: the first flag, each further flag, a glyph of two flags (0 =
    // none) and the straight flags, for up and down stems.
    uint16_t symFlgUp = 106;
    uint16_t symFlgDn = 74;
    uint16_t symFlg2Up = 75;
    uint16_t symFlg2Dn = 239;
    uint16_t symFlg16Up = 114;
    uint16_t symFlg16Dn = 82;
    uint16_t symFlgStUp = 0;
    uint16_t symFlgStDn = 0;
    // Horizontal and vertical adjustment of each flag character, 1/64 VVPU.
    int16_t flgUpHadj = 0;
    int16_t flgDnHadj = 0;
    int16_t flg2UpHadj = 0;
    int16_t flg2DnHadj = 0;
    int16_t flg16UpHadj = 0;
    int16_t flg16DnHadj = 0;
    int16_t flgStUpHadj = 0;
    int16_t flgStDnHadj = 0;
    int16_t flgUpVadj = 0;
    int16_t flgDnVadj = 0;
    int16_t flg2UpVadj = 0;
    int16_t flg2DnVadj = 0;
    int16_t flg16UpVadj = 0;
    int16_t flg16DnVadj = 0;
    int16_t flgStUpVadj = 0;
    int16_t flgStDnVadj = 0;
    // Distance between stacked flags and the extra gap after a double flag
    // (VVPU at the reference scale).
    int16_t uFlagSepar = 18;
    int16_t uFlagExtra = 0;
    uint8_t straightFlags = 0;

    // Stems attach where the table says for each notehead character.
    uint8_t stemConnectionsOn = 0;
    StemConnection stemConnections[kStemConnectionCount] = {kDefaultStemConnection};
};

// The current document's values.
MusicCharsPrefs& GetMusicCharsPrefs();

// Every value back to its default.
void ResetMusicCharOptions();
// Reads the values the current document's option records hold; what a
// record does not hold keeps its value.
void LoadMusicCharOptions();
// The stem-connection table into its option record, one entry an incidence
// up to the first entry whose character is 0; the incidences after it go.
void SaveStemConnectionTable();
