#pragma once

#include "engine/core/NameKey.h"
#include "engine/core/ResourceModule.h"
#include "host/Paths.h"
#include "host/media/HostWindow.h"
#include "tests/support/ScratchFolder.h"
#include "variant/MainFrame.h"
#include "variant/VariantApp.h"
#include "variant/VariantTableFrame.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace program_window_test
{

// The table screen, which keeps how often it was opened.
class OpenedTableFrame : public CVariantTableFrame
{
public:
    void Start() override
    {
        ++nStarts;
        CVariantTableFrame::Start();
    }

    int nStarts = 0;
};

class ProgramApp : public CVariantApp
{
public:
    [[nodiscard]] std::unique_ptr<CGameViewBase> CreateGameView() override
    {
        auto pFrame = std::make_unique<OpenedTableFrame>();
        pOpened = pFrame.get();
        return pFrame;
    }

    // The object module owns it.
    OpenedTableFrame* pOpened = nullptr;
};

// The program folder is a scratch folder with the generated packages, the third of the ten
// left out; the user's configuration folder is another.
class VariantProgramWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path program = fs::path(QV_CLIENT_PROGRAM).parent_path();
        fs::create_directory(fs::path(m_folder.GetPath()) / "skins");
        for (const fs::directory_entry& entry : fs::directory_iterator(program / "skins"))
        {
            if (!LeavesOutAPackage() || entry.path().filename() != "gameresult.qvr")
                fs::create_symlink(entry.path(),
                                   fs::path(m_folder.GetPath()) / "skins" / entry.path().filename());
        }
        fs::create_directory_symlink(program / "res", fs::path(m_folder.GetPath()) / "res");
        m_savedFolder = host::GetProgramFolder();
        host::SetProgramFolder(m_folder.GetPath());
        if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
            m_savedConfig = pOld;
        setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
        host::SetScreenMetrics({SCREEN_WIDTH, SCREEN_HEIGHT, CAPTION});
        host::SetWorkArea({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT - 40});
    }

    void TearDown() override
    {
        if (pApp)
        {
            static_cast<void>(pApp->ExitInstance());
            pApp.reset();
        }
        host::SetWorkArea({});
        host::SetScreenMetrics({});
        host::SetProgramFolder(m_savedFolder);
        if (m_savedConfig)
            setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Whether the program folder lacks the result's package, as a damaged installation would.
    [[nodiscard]] virtual bool LeavesOutAPackage() const { return true; }

    [[nodiscard]] CMainFrame& Frame() const { return *dynamic_cast<CMainFrame*>(pApp->GetMainWindow()); }

    [[nodiscard]] bool HasPicture(std::string_view name) const
    {
        engine::ResourceModule* pResources = pApp->pOpened->GetResourceModule();
        return pResources != nullptr &&
               pResources->HasResource(engine::MakeResourceName(std::string(name) + ".pps").key);
    }

    static constexpr i32 SCREEN_WIDTH = 1366;
    static constexpr i32 SCREEN_HEIGHT = 768;
    static constexpr i32 CAPTION = 23;

    std::unique_ptr<ProgramApp> pApp;

private:
    ScratchFolder m_folder;
    ScratchFolder m_config;
    std::string m_savedFolder;
    std::optional<std::string> m_savedConfig;
};

} // namespace program_window_test
