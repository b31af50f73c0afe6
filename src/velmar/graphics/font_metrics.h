// FONTMETRICS and KERNPAIRS: a Windows font as the font services measured it.
// Every face is measured once at its design size (an em of its design units
// in pixels), where the 256 single-byte advance widths and the kerning pairs
// are read; each realised size keeps only its text metrics. Amounts and
// widths are in device units of the font they were read from.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist_relocatable.h"
#include "win32/wingdi.h"

// A face's kerning pairs, sorted by first then second character, with the
// sets of first and second characters below 256 for a quick refusal.
struct KERNPAIRS {
    KERNPAIRS() = default;
    KERNPAIRS(const KERNPAIRS& other);
    KERNPAIRS& operator=(const KERNPAIRS& other);
    ~KERNPAIRS();

    // Frees the pairs; both sets become empty.
    void Clear();
    // Reads the pairs of the font selected into the device, replacing any
    // held; false (and no pairs) when the heap refuses the array.
    bool Read(HDC dc);
    // Takes a copy of the pairs, sorts them and fills the sets; false when the
    // heap refuses. For pairs that come from elsewhere than a device.
    bool Assign(const KERNINGPAIR* source, int32_t pairCount);
    // The amount of the pair in design units; 0 when the face has none.
    int32_t GetKernAmount(uint16_t first, uint16_t second) const;

    KERNINGPAIR* pairs = nullptr;
    int32_t count = 0;
    uint16_t firstSet[16] = {};   // bit c & 15 of word c >> 4: some pair starts with c
    uint16_t secondSet[16] = {};  // the same for the second characters

private:
    void FillSets();
};

struct FONTMETRICS {
    FONTMETRICS();
    // Copies the pairs and the width table into new memory; the font handle
    // is shared.
    FONTMETRICS(const FONTMETRICS& other);
    FONTMETRICS& operator=(const FONTMETRICS& other);
    ~FONTMETRICS();

    // Frees both tables and forgets the handle: an empty record.
    void Clear();
    // Measures the font selected into the device: its text metrics, with
    // `withWidths` the 256 advance widths (ABC widths for a TrueType face,
    // else plain widths) and the kerning pairs, and the em height in
    // hundredths of a point at the screen's resolution. False when the
    // widths could not be read (a warning with the system's text is shown).
    bool Measure(HDC dc, bool withWidths, bool trueType);
    // Takes the first 72 bytes of another record: its text metrics and the
    // four enumeration values. Tables and handle are left alone.
    void TakeMetricsOf(const FONTMETRICS& other);
    void TakeEnumeratedMetrics(const NEWTEXTMETRICA& metrics);

    TEXTMETRICA text;
    DWORD ntmFlags;      // the enumeration's values for TrueType faces, else 0
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
    int32_t emHundredths;  // em height in hundredths of a point
    KERNPAIRS kerning;
    int32_t* widths;       // 256 advance widths, design size only; else null
    HFONT font;            // owned by the font cache's size entry; copies share it
};
// Both own heap blocks and nothing that points back into themselves.
STV_LIST_RELOCATABLE(KERNPAIRS);
STV_LIST_RELOCATABLE(FONTMETRICS);

// The em height in hundredths of a point of text metrics read at the screen's
// vertical resolution (tmHeight - tmInternalLeading, x 7200 / resolution);
// unconverted when the resolution is 0.
int32_t EmHeightHundredths(const TEXTMETRICA& text, int32_t screenResolution);
