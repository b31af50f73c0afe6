// The fonts of the current document's table, read in one walk for a run of
// searches by name: a search walks the table font by font, reading each
// name, so several searches in a row read every name several times. The
// walk answers each search as a walk of the table itself would, while the
// table stays as it was when read; FindOrAddName takes in the font it
// adds as the addition stored it (the one place the table changed), and a
// caller that changes the table otherwise reads it again itself (Read)
// before the next search.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/records/font_table.h"

class FontTableWalk {
public:
    // Reads the table.
    FontTableWalk();

    void Read();
    // As FindFontNumByName(name, first).
    int16_t FindByName(const char* name, int16_t first) const;
    // As FindFontNumByNameAndEncoding(definition, name, first).
    int16_t FindByNameAndEncoding(const FONTINFO& definition, const char* name, int16_t first) const;
    // As definition.FindOrAddName(name, hint).
    int16_t FindOrAddName(const FONTINFO& definition, const char* name, int16_t hint);

private:
    // A font as a search meets it: its number, its name when one was read,
    // and its definition when that loads.
    struct Font {
        int16_t number;
        bool named;
        bool defined;
        uint16_t encoding;
        char name[kFontNameBufferSize];
    };
    static Font ReadFont(int16_t number, OtherRecClassicMgr* manager);
    // The held table made that of a new read after FindOrAddName added the
    // font of this number, stored as `defined` with the name.
    void ReadAgainAfterAdding(int16_t number, const FONTINFO& defined, const char* name);
    template <typename Accept>
    int16_t Find(const char* name, int16_t first, Accept accept) const;

    bool readable_ = false;
    std::vector<Font> fonts_;
};
