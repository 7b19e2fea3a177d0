#pragma once

#include "host/Types.h"

#include <unordered_map>

// One level's entry as the platform delivers it: a word and the level's GBK title.
struct LevelTitle
{
    u32 nWord = 0;
    char szTitle[32] = {};
};

// Level number -> title. The game frame fills it; the rule classes only look titles up.
using LevelTitleMap = std::unordered_map<i32, LevelTitle>;
