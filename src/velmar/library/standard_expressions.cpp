#include "velmar/library/standard_expressions.h"

#include "velmar/expressions/default_marking_categories.h"
#include "velmar/records/expression_defs.h"
#include "velmar/expressions/expression_order_list.h"
#include "velmar/records/marking_category.h"
#include "velmar/expressions/text_expression.h"

namespace {

// Key velocities of the dynamics, softest first, as a player reads them.
constexpr int16_t kPianissimoVelocity = 36;
constexpr int16_t kPianoVelocity = 49;
constexpr int16_t kMezzoPianoVelocity = 64;
constexpr int16_t kMezzoForteVelocity = 80;
constexpr int16_t kFortissimoVelocity = 112;
// The rehearsal mark counts in capital letters: A, B, C ...
constexpr int16_t kRehearsalLetters = 1;
constexpr char kRehearsalInsert[] = "^rehearsal()";
constexpr int16_t kQuarterNote = 1024;

struct StandardExpression {
    const char* text;
    const char* description;
    int16_t category;
    int32_t playbackType;
    int16_t value;
};

const StandardExpression kStandardSet[] = {
    {"pp", "pianissimo", kMarkingCategoryDynamics, kExprPlayKeyVelocity, kPianissimoVelocity},
    {"p", "piano", kMarkingCategoryDynamics, kExprPlayKeyVelocity, kPianoVelocity},
    {"mp", "mezzo piano", kMarkingCategoryDynamics, kExprPlayKeyVelocity, kMezzoPianoVelocity},
    {"mf", "mezzo forte", kMarkingCategoryDynamics, kExprPlayKeyVelocity, kMezzoForteVelocity},
    {"f", "forte", kMarkingCategoryDynamics, kExprPlayKeyVelocity, kStandardForteVelocity},
    {"ff", "fortissimo", kMarkingCategoryDynamics, kExprPlayKeyVelocity, kFortissimoVelocity},
    {"Allegro", "Allegro, quarter note = 132", kMarkingCategoryTempoMarks, kExprPlayTempo,
     kStandardAllegroBeatsPerMinute},
    {kRehearsalInsert, "rehearsal letter", kMarkingCategoryRehearsalMarks, 0, 0},
};

// Dynamics are set in the category's music font, words in its text font.
FONTSPEC FontOfCategory(int16_t id)
{
    const MarkingCategory category(id);
    if (id == kMarkingCategoryDynamics && category.HasMusicFont())
        return category.GetMusicFont();
    return category.GetTextFont();
}

bool StoreStandardExpression(const StandardExpression& standard, uint16_t id)
{
    TextExpression expression;
    // Placed as the category places its expressions; the text keeps the
    // fonts it is written in.
    expression.category = uint16_t(kExprCategoryPlacement | standard.category);
    if (standard.category == kMarkingCategoryRehearsalMarks) {
        expression.categorySpecific = kRehearsalLetters;
        // Framed, as rehearsal letters are engraved, so the eye finds them.
        expression.enclosure.Init();
        expression.flag |= kTextExprHasEnclosure;
    }
    ExprPlaybackSettings playback;
    playback.type = standard.playbackType;
    playback.value = standard.value;
    if (standard.playbackType == kExprPlayTempo) {
        playback.auxdata = kQuarterNote;
        playback.alternateUnit = 1;
    }
    expression.ApplyPlaybackSettings(playback);
    expression.SetDescription(standard.description);
    if (!expression.SetTextWithFont(FontOfCategory(standard.category), standard.text))
        return false;
    return expression.Save(id);
}

}  // namespace

int32_t AddStandardExpressionsIfNone()
{
    uint16_t any = 0;
    if (FindTextExprDefID(any))
        return 0;
    if (!MarkingCategoryExists(kMarkingCategoryDynamics))
        CreateDefaultMarkingCategories();
    int32_t stored = 0;
    for (const StandardExpression& standard : kStandardSet) {
        if (!StoreStandardExpression(standard, uint16_t(kStandardPianissimo + stored)))
            return 0;
        ++stored;
    }
    // The selection shows them in the order they were stored.
    ExpressionOrderList order;
    order.BuildExpressionItems();
    order.SaveExpressionItems(true);
    return stored;
}
