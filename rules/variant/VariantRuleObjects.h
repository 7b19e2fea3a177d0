#pragma once

#include "rules/variant/VariantTable.h"

// The two process-wide rule tables, built by static initialisers and destroyed at exit.
// Building them installs this game's tile callbacks for the whole process; nothing else uses
// them. The program's start-up module names them so that the linker keeps them.
extern CVariantTable g_ruleTableFirst;
extern CVariantTable g_ruleTableSecond;
