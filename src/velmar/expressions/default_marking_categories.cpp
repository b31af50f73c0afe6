#include "velmar/expressions/default_marking_categories.h"

void CreateDefaultMarkingCategories()
{
    // Nothing to do until the default categories are chosen.
}
