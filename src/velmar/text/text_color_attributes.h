// The colour attributes handed to text layout with a block: three flags
// (the default text colour whatever the kind; the item is hidden; a linked
// part changed it on its own) and the index of its colour in the display
// colour table, 9999 for none (the default text colour).
#pragma once

#include <cstdint>

enum : int32_t {
    kTextElementPageText = 7,
    kTextElementMeasureText = 8,
    kTextElementStaffName = 16,
    kTextElementGroupName = 17,
};

// The colour index of links in texts.
constexpr int32_t kTextElementLink = 25;
// No colour index: the default text colour.
constexpr int32_t kNoTextColorIndex = 9999;

class TextColorAttributes {
public:
    TextColorAttributes() = default;
    // As the drawers give them: hidden, unlinked and the colour index (0 is
    // taken as none), with `defaultColour` the default colour whatever the
    // index.
    TextColorAttributes(bool isHidden, bool isUnlinked, int32_t index, bool defaultColour = false)
        : useDefault(defaultColour ? 1 : 0),
          hidden(isHidden ? 1 : 0),
          unlinked(isUnlinked ? 1 : 0),
          colorIndex(index == 0 ? kNoTextColorIndex : index)
    {
    }
    TextColorAttributes(const TextColorAttributes&) = default;
    TextColorAttributes& operator=(const TextColorAttributes&) = default;
    virtual ~TextColorAttributes() = default;

    bool HasColorIndex() const { return colorIndex != kNoTextColorIndex && colorIndex != 0; }

    uint8_t useDefault = 0;  // the default text colour whatever the index
    uint8_t hidden = 0;      // drawn in the shade of hidden items
    uint8_t unlinked = 0;    // a linked part keeps its own version
    int32_t colorIndex = kNoTextColorIndex;
};

// The attributes of the text of editor windows: the default text colour.
inline const TextColorAttributes& EditorTextColorAttributes()
{
    static const TextColorAttributes attributes(false, false, kNoTextColorIndex, true);
    return attributes;
}
