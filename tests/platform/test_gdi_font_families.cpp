// Whether fontconfig has a family of a given name, as opposed to the face it
// would substitute: drawing code that asks for a face by name falls back to
// the program's own default font when the machine does not have it.
#include "win32/wingdi.h"

#include <gtest/gtest.h>

namespace gdi_font_families_test {

namespace {

TEST(FontFamilyInstalled, OnlyAFamilyOfExactlyThatNameCounts)
{
    struct Case {
        const char* name;
        BOOL installed;
    };
    const Case cases[] = {
        {"DejaVu Sans", TRUE},
        {"dejavu sans", TRUE},  // names compare without case
        {"Cambrel Text Nowhere", FALSE},
        {"", FALSE},
        {nullptr, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StvFontFamilyInstalled(c.name), c.installed) << (c.name ? c.name : "(null)");
}

}  // namespace

}  // namespace gdi_font_families_test
