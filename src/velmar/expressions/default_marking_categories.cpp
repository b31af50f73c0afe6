#include "velmar/expressions/default_marking_categories.h"

#include <cstdint>
#include <cstring>

#include "velmar/records/marking_category.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "velmar/util/tutorix/char_string.h"

namespace {

// The default-font entry of the document's music font.
constexpr int32_t kDefaultCategoryMusicFontEntry = 0;
// The buffer a font's name is read into.
constexpr int32_t kDefaultCategoryFontNameBytes = 97;

struct DefaultCategoryFont {
    const char* name;  // null: the font is not set
    int16_t size;
    uint16_t effects;
};

struct DefaultCategorySettings {
    DefaultCategoryFont text;
    DefaultCategoryFont music;
    DefaultCategoryFont number;
    int16_t justification;
    int16_t horzAlign;
    int16_t horzOffset;
    int16_t vertAlign;
    int16_t vertOffsetEntry;
    int16_t vertOffsetBaseline;
    bool staffList;      // uses staff list 1
    int8_t breakRest;    // -1 not defined, else the value
};

// Types 1..6; miscellaneous keeps the record defaults.
const DefaultCategorySettings kDefaultCategorySettings[6] = {
    {{kDefaultCategoryTextFontName, 12, 2}, {kDefaultCategoryMusicFontName, 24, 0}, {nullptr, 0, 0}, 1, 13, 0, 9,
     -72, 16, false, -1},
    {{kDefaultCategoryTextFontName, 14, 1}, {kDefaultCategoryTempoFontName, 12, 0},
     {kDefaultCategoryTempoFontName, 12, 0}, 0, 1, 0, 0, 0, 0, true, 1},
    {{kDefaultCategoryTextFontName, 12, 2}, {kDefaultCategoryTempoFontName, 12, 0}, {nullptr, 0, 0}, 0, 3, 0, 8, 36,
     -16, true, 0},
    {{kDefaultCategoryTextFontName, 12, 2}, {kDefaultCategoryMusicFontName, 24, 0}, {nullptr, 0, 0}, 0, 3, 0, 9, -36,
     16, false, -1},
    {{kDefaultCategoryTextFontName, 12, 0}, {kDefaultCategoryMusicFontName, 24, 0}, {nullptr, 0, 0}, 0, 3, 0, 8, 36,
     -16, false, -1},
    {{kDefaultCategoryTextFontName, 12, 0}, {kDefaultCategoryTempoFontName, 12, 0}, {nullptr, 0, 0}, 0, 0, 0, 0, 0, 0,
     true, 1},
};

// The font numbers the default names came to while one set of defaults is
// made: the six categories and the repair ask for the same three names a
// dozen times, and each answer costs a walk of the font table. A name keeps
// the lowest-numbered font of that name, found or defined when there was
// none. Nothing in the pass defines, renames or deletes a font other than
// through here (the categories' own records are all it stores), so a second
// walk would find that same font. A name that could not be numbered is asked
// again each time; nothing is kept from one pass to the next.
class DefaultCategoryFontCache {
public:
    DefaultCategoryFontCache() : outer(active) { active = this; }
    ~DefaultCategoryFontCache() { active = outer; }
    DefaultCategoryFontCache(const DefaultCategoryFontCache&) = delete;
    DefaultCategoryFontCache& operator=(const DefaultCategoryFontCache&) = delete;

    // The pass being made; null outside one.
    static DefaultCategoryFontCache* Active() { return active; }

    // The font found for `name` before in this pass; -1 when none was.
    int16_t Find(const char* name) const
    {
        for (int32_t i = 0; i < count; ++i) {
            if (std::strcmp(entries[i].name, name) == 0)
                return entries[i].font;
        }
        return -1;
    }

    void Keep(const char* name, int16_t font)
    {
        for (int32_t i = 0; i < count; ++i) {
            if (std::strcmp(entries[i].name, name) == 0) {
                entries[i].font = font;
                return;
            }
        }
        if (count < kEntries)
            entries[count++] = Entry{name, font};
    }

private:
    struct Entry {
        const char* name;
        int16_t font;
    };
    // The names of the defaults and of the other music family's text font.
    static constexpr int32_t kEntries = 8;

    static inline DefaultCategoryFontCache* active = nullptr;
    DefaultCategoryFontCache* outer;
    Entry entries[kEntries] = {};
    int32_t count = 0;
};

// The document's number of a font name, defined when missing. A new font
// never takes the number the document's music font entry names while that
// font has no definition: the category fonts must not become the music font.
int16_t LookUpDefaultCategoryFont(const char* name)
{
    const int16_t found = FindFontNumByName(name, 0);
    if (found >= 0)
        return found;
    int16_t music = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(kDefaultCategoryMusicFontEntry, &music, &size, &effects);
    if (music < 0 || music == INT16_MAX || FontExists(music))
        return FontNameToNum(name, 0);
    return FontNameToNum(name, int16_t(music + 1));
}

int16_t DefaultCategoryFontNumber(const char* name)
{
    DefaultCategoryFontCache* cache = DefaultCategoryFontCache::Active();
    if (!cache)
        return LookUpDefaultCategoryFont(name);
    const int16_t known = cache->Find(name);
    if (known >= 0)
        return known;
    const int16_t font = LookUpDefaultCategoryFont(name);
    if (font >= 0)
        cache->Keep(name, font);
    return font;
}

// Sets the font when the document can number its name.
void DefaultCategorySetNamedFont(MarkingCategory& category, const DefaultCategoryFont& font, int16_t kind)
{
    if (!font.name)
        return;
    const int16_t number = DefaultCategoryFontNumber(font.name);
    if (number >= 0)
        category.SetFont(FONTSPEC{number, font.size, font.effects}, kind);
}

// Loads category `id`, lets `change` edit it and saves it under its id.
template <typename Change>
void DefaultCategoryRewrite(int16_t id, Change change)
{
    MarkingCategory category;
    category.Load(id);
    change(category);
    category.Save(id);
}

// The default music font of a type for the repair pass; null for a type
// that has none.
const char* DefaultCategoryMusicFontOf(int16_t type)
{
    switch (type) {
    case kMarkingCategoryDynamics:
    case kMarkingCategoryExpressiveText:
    case kMarkingCategoryTechniqueText:
        return kDefaultCategoryMusicFontName;
    case kMarkingCategoryTempoMarks:
    case kMarkingCategoryTempoAlterations:
    case kMarkingCategoryRehearsalMarks:
        return kDefaultCategoryTempoFontName;
    default:
        return nullptr;
    }
}

// Fits the new defaults to the document's music font.
void DefaultCategoriesFollowMusicFont()
{
    int16_t music = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(kDefaultCategoryMusicFontEntry, &music, &size, &effects);
    FONTINFO info{};
    char name[kDefaultCategoryFontNameBytes] = {};
    if (!LoadFontInfoAndName(&info, music, name, int32_t(sizeof name)))
        return;
    if (std::strcmp(name, kDefaultCategoryMusicFontName) == 0)
        return;
    if (std::strcmp(name, kAlternateMusicFontName) == 0) {
        const int16_t text = DefaultCategoryFontNumber(kAlternateMusicTextFontName);
        DefaultCategoryRewrite(kMarkingCategoryDynamics, [&](MarkingCategory& c) {
            c.SetMusicFont(FONTSPEC{music, 24, 0});
            c.SetTextFont(FONTSPEC{text, 12, 0});
        });
        DefaultCategoryRewrite(kMarkingCategoryTempoMarks, [&](MarkingCategory& c) {
            c.SetMusicFont(FONTSPEC{music, 16, 0});
            c.SetTextFont(FONTSPEC{text, 16, 0});
            c.SetNumberFont(FONTSPEC{text, 16, 0});
        });
        for (int16_t id : {kMarkingCategoryTempoAlterations, kMarkingCategoryExpressiveText,
                           kMarkingCategoryTechniqueText})
            DefaultCategoryRewrite(id, [&](MarkingCategory& c) { c.SetTextFont(FONTSPEC{text, 12, 0}); });
        DefaultCategoryRewrite(kMarkingCategoryRehearsalMarks,
                               [&](MarkingCategory& c) { c.SetTextFont(FONTSPEC{text, 16, 0}); });
        return;
    }
    DefaultCategoryRewrite(kMarkingCategoryDynamics, [&](MarkingCategory& c) {
        c.SetMusicFont(FONTSPEC{music, 24, c.GetMusicFont().effects});
    });
}

// Every category without a music font gets its type's; unknown types
// become user-created miscellaneous categories.
void DefaultCategoriesRepair()
{
    for (int16_t id = 0; FindMarkingCategory(id);) {
        MarkingCategory category;
        category.Load(id);
        if (category.GetUsesMusicFont())
            continue;
        const int16_t type = category.GetCategoryType();
        if (const char* font = DefaultCategoryMusicFontOf(type)) {
            const int16_t size = std::strcmp(font, kDefaultCategoryMusicFontName) == 0 ? 24 : 12;
            DefaultCategorySetNamedFont(category, DefaultCategoryFont{font, size, 0},
                                        kMarkingCategoryMusicFontKind);
        } else if (type != kMarkingCategoryMiscellaneous) {
            category.SetCategoryType(kMarkingCategoryMiscellaneous);
            category.SetUserCreated(true);
            const char* name = category.GetName().GetText();
            if (!name || *name == 0)
                category.SetName(
                    Tutorix::CharString(MarkingCategoryTypeNameString(kMarkingCategoryMiscellaneous)).GetText());
        }
        category.Save(id);
    }
}

}  // namespace

void ApplyDefaultMarkingCategorySettings(MarkingCategory& category, int16_t type)
{
    if (type < kMarkingCategoryDynamics || type > kMarkingCategoryRehearsalMarks)
        return;
    const DefaultCategorySettings& s = kDefaultCategorySettings[type - 1];
    DefaultCategorySetNamedFont(category, s.text, kMarkingCategoryTextFontKind);
    DefaultCategorySetNamedFont(category, s.music, kMarkingCategoryMusicFontKind);
    DefaultCategorySetNamedFont(category, s.number, kMarkingCategoryNumberFontKind);
    category.SetJustification(s.justification);
    category.SetHorzAlign(s.horzAlign);
    category.SetHorzOffset(s.horzOffset);
    category.SetVertAlign(s.vertAlign);
    category.SetVertOffsetEntry(s.vertOffsetEntry);
    category.SetVertOffsetBaseline(s.vertOffsetBaseline);
    if (s.staffList)
        category.SetStaffList(1);
    if (s.breakRest >= 0)
        category.SetBreakMultimeasureRest(s.breakRest != 0);
}

void CreateDefaultMarkingCategories()
{
    DefaultCategoryFontCache fonts;
    if (!MarkingCategoryExists(kMarkingCategoryDynamics)) {
        DynamicsCategory dynamics;
        dynamics.Save(kMarkingCategoryDynamics);
        TempoMarksCategory tempoMarks;
        tempoMarks.Save(kMarkingCategoryTempoMarks);
        TempoAlterationsCategory tempoAlterations;
        tempoAlterations.Save(kMarkingCategoryTempoAlterations);
        ExpressiveTextCategory expressive;
        expressive.Save(kMarkingCategoryExpressiveText);
        TechniqueTextCategory technique;
        technique.Save(kMarkingCategoryTechniqueText);
        RehearsalMarksCategory rehearsal;
        rehearsal.Save(kMarkingCategoryRehearsalMarks);
        MiscCategory misc;
        misc.Save(kMarkingCategoryMiscellaneous);
        DefaultCategoriesFollowMusicFont();
    } else {
        for (int16_t id : {kMarkingCategoryDynamics, kMarkingCategoryTempoAlterations, kMarkingCategoryExpressiveText,
                           kMarkingCategoryTechniqueText, kMarkingCategoryRehearsalMarks})
            DefaultCategoryRewrite(id, [](MarkingCategory& c) { c.SetUsesNumberFont(false); });
    }
    DefaultCategoriesRepair();
}
