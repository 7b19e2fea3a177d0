#pragma once

#include "engine/core/NameKey.h"

#include <string_view>

namespace engine
{

// Sees every lookup of a named resource (a picture, a sound, raw data) with its answer: the one
// place where a name the screens ask for and no package holds can be caught, by a test that
// runs the screens on the game's packages.
class IResourceLookupObserver
{
public:
    virtual ~IResourceLookupObserver() = default;
    // The name as the caller gave it and the key it was looked up under.
    virtual void OnResourceLookup(std::string_view name, const NameKey& key, bool bFound) = 0;
};

} // namespace engine
