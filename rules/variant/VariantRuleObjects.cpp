#include "rules/variant/VariantRuleObjects.h"

// The tile callbacks' defaults are constant-initialised, so these constructions always come
// after them and their installation is the one that stays.
CVariantTable g_ruleTableFirst;
CVariantTable g_ruleTableSecond;
