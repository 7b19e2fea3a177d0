#include "host/gtk/GtkSession.h"

#include "host/ToolkitState.h"
#include "host/gtk/GtkModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <string>
#include <unistd.h>

namespace host
{

namespace gtk
{

namespace
{

constexpr const char* MODULE_FILE = "libqvgtk.so";

const Module* g_pModule = nullptr;
bool g_bLoadTried = false;

// Beside the program, else where the build put it.
std::string ProgramFolderModule()
{
    char szPath[PATH_MAX];
    const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
    if (nLength <= 0)
        return {};
    const std::string program(szPath, static_cast<std::size_t>(nLength));
    const std::size_t nSlash = program.rfind('/');
    return nSlash == std::string::npos ? std::string() : program.substr(0, nSlash + 1) + MODULE_FILE;
}

const Module* Load(const std::string& path)
{
    void* pLibrary = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pLibrary == nullptr)
        return nullptr;
    using Entry = const Module* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(pLibrary, "QvGtkModule"));
    // The toolkit cannot be unloaded once started; the module stays for the process.
    return entry != nullptr ? entry() : nullptr;
}

} // namespace

const Module* GetModule()
{
    if (!g_bLoadTried)
    {
        g_bLoadTried = true;
        g_pModule = Load(ProgramFolderModule());
        if (g_pModule == nullptr)
            g_pModule = Load(QV_GTK_MODULE_PATH);
    }
    return g_pModule;
}

} // namespace gtk

bool StartGtk()
{
    const gtk::Module* pModule = gtk::GetModule();
    const bool bStarted = pModule != nullptr && pModule->pStartGtk();
    if (bStarted)
        MarkToolkitStarted();
    return bStarted;
}

void PumpGtk()
{
    // Nothing to pump before something loaded the module.
    if (const gtk::Module* pModule = gtk::g_pModule)
        pModule->pPumpGtk();
}

} // namespace host
