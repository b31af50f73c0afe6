// Changing the fonts of the document's chord suffix elements in one go: a
// font to look for (font, size and style compared as chosen, or all fonts),
// a font to put in its place (font, size and style replaced as chosen), and
// optionally the following elements moved up to a changed one and the
// changed ones aligned with their suffix's first element. Also the one-button
// chord notice shown by the upgrade of older documents. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/chords/chord_suffix.h"
#include "velmar/records/fontspec.h"
#include "win32/wintypes.h"

constexpr int kSuffixFontChangeTemplate = 119;
constexpr int kChordUpgradeNoticeTemplate = 61125;
constexpr int32_t kSuffixFontChangeUndoId = 5251;

// Items of the font change dialog.
enum : int {
    kSuffixFontAllRadio = 10,
    kSuffixFontOnlyRadio = 20,
    kSuffixFontMatchFontCheck = 30,
    kSuffixFontFromName = 40,
    kSuffixFontMatchSizeCheck = 50,
    kSuffixFontFromSize = 60,
    kSuffixFontMatchStyleCheck = 70,
    kSuffixFontFromStyle = 80,
    kSuffixFontFromButton = 90,
    kSuffixFontChangeFontCheck = 100,
    kSuffixFontToName = 110,
    kSuffixFontChangeSizeCheck = 120,
    kSuffixFontToSize = 130,
    kSuffixFontChangeStyleCheck = 140,
    kSuffixFontToStyle = 150,
    kSuffixFontToButton = 160,
    kSuffixFontRespaceCheck = 170,
    kSuffixFontAlignCheck = 180,
};

struct SuffixFontChange {
    FONTSPEC fromFont{0, 0, 0};
    FONTSPEC toFont{0, 0, 0};
    uint8_t matchFont = 0;
    uint8_t matchSize = 0;
    uint8_t matchStyle = 0;
    uint8_t changeFont = 0;
    uint8_t changeSize = 0;
    uint8_t changeStyle = 0;
    uint8_t respace = 0;  // the elements after a changed one follow it without gaps
    uint8_t align = 0;    // changed elements take their suffix's first vertical offset

    // Rewrites every chord suffix element of the document; true when any
    // element changed.
    bool Apply() const;
    // The alternate-size effect (0x40) counts as part of the size, not of
    // the style.
    bool MatchesFont(const CHSUFFIX& element) const;
    bool MatchesSize(const CHSUFFIX& element) const;
    bool MatchesStyle(const CHSUFFIX& element) const;
};

// Every word of the two elements equal.
bool SuffixElementEquals(const CHSUFFIX& element, const CHSUFFIX& image);

// Runs the font change dialog (from and to preset to the chord suffix font);
// on OK applies it in one undoable edit and redraws the views when anything
// changed. Cancel changes nothing. True for OK.
bool ChangeChordSuffixFonts();
// The chord notice of the document upgrade; true when closed with button 1.
bool ShowChordUpgradeNotice();
