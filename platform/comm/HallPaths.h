#pragma once

#include <string>

// The hall's system-wide settings file, "qosb.ini" in the system folder, and what it names.
constexpr const char* HALL_SETTINGS_FILE = "qosb.ini";
constexpr const char* HALL_SETTINGS_SECTION = "SYSTEM";
constexpr const char* HALL_KEY_EXE_PATH = "ExePath";
constexpr const char* HALL_KEY_UNIQUE_ID = "UniqueID";
constexpr std::size_t HALL_MAX_PATH = 259;

[[nodiscard]] std::string GetHallSettingsPath();
// "ExePath" (at most 259 characters; empty when missing).
void GetHallExePath(std::string& out);
// The folder of GetHallExePath with its trailing separator; empty when the path is.
void GetHallFolder(std::string& out);
// The allowed-host list the advert bar hands to its browser.
void GetAdvertDomainPath(std::string& out);
