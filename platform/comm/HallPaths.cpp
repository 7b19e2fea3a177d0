/*
 * Builds the hall's paths from its settings file, each step on the one before: executable path,
 * its folder, then the advert list inside that folder.
 */
#include "platform/comm/HallPaths.h"

#include "host/Paths.h"
#include "host/Profile.h"
#include "platform/comm/CommUtils.h"

std::string GetHallSettingsPath()
{
    return host::GetSystemFolder() + "/" + HALL_SETTINGS_FILE;
}

void GetHallExePath(std::string& out)
{
    out = host::GetProfileString(HALL_SETTINGS_SECTION, HALL_KEY_EXE_PATH, "", GetHallSettingsPath());
    if (out.size() > HALL_MAX_PATH)
        out.resize(HALL_MAX_PATH);
}

void GetHallFolder(std::string& out)
{
    std::string exePath;
    GetHallExePath(exePath);
    out = exePath.empty() ? std::string() : SplitPath(exePath, PATH_PART_DRIVE | PATH_PART_FOLDER);
}

void GetAdvertDomainPath(std::string& out)
{
    // An empty folder leaves a relative path here, not an empty one.
    GetHallFolder(out);
    out += "Share\\advert\\domain.dat";
}
