#include "velmar/expressions/expression_assign_update.h"

// Least form: the assignments read their category's staff list when they are
// drawn, so nothing stored needs rewriting yet; the per-assignment update
// comes with the expression records.
void UpdateAllExprAssigns() {}
