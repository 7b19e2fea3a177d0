#pragma once

#include "engine/core/NameKey.h"
#include "engine/core/ResourceLookupObserver.h"

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::test
{

// Watches an engine's resource lookups: a name that neither the test's own packages nor the
// game's generated packages hold is a name a screen asks for and the skins lack, and is kept
// for the test to fail on. Names a test asks for on purpose to see a missing picture are
// declared with ExpectMissing.
class SkinLookupCheck final : public IResourceLookupObserver
{
public:
    void OnResourceLookup(std::string_view name, const NameKey& key, bool bFound) override;
    void ExpectMissing(std::string_view name) { m_expected.emplace(name); }
    [[nodiscard]] const std::vector<std::string>& GetMissing() const { return m_missing; }
    // The names kept so far, leaving none.
    [[nodiscard]] std::vector<std::string> TakeMissing() { return std::exchange(m_missing, {}); }

    // Whether the generated skin and program packages hold the key.
    [[nodiscard]] static bool IsInGameSkins(const NameKey& key);
    // The generated skin packages (.qvr files of the game's skins folder), for tests that show
    // the game's own pictures.
    [[nodiscard]] static std::vector<std::string> GetGameSkinPackages();

private:
    std::set<std::string, std::less<>> m_expected;
    std::vector<std::string> m_missing;
};

} // namespace engine::test
