#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>

class CGameWebView;

// One link met during a navigation of the advert browser. Links of the platform's own schemes
// are posted to the view's handle and run there, outside the browser's callback.
class CLinkCommand
{
public:
    CLinkCommand(CGameWebView* pOwner, std::string_view url);
    virtual ~CLinkCommand() = default;
    CLinkCommand(const CLinkCommand&) = delete;
    CLinkCommand& operator=(const CLinkCommand&) = delete;

    [[nodiscard]] virtual i32 IsOldScheme() const;
    [[nodiscard]] virtual i32 IsNewScheme() const;
    [[nodiscard]] virtual i32 IsAboutBlank() const;
    [[nodiscard]] virtual i32 IsHttp() const;
    [[nodiscard]] virtual i32 IsAppScheme() const;
    // 1 for an old- or new-scheme link, which is posted to the owner's handle (IsPosted tells
    // whether the post went and the command now belongs to the message); 0 otherwise.
    [[nodiscard]] virtual i32 Handle();
    // New scheme: opens the http address outside; old scheme: the owner loads it with my user
    // id and sign. Stand-alone, neither is signed.
    virtual i32 Execute();
    // "http" and the url from its first ':' on; "http" when it has none.
    [[nodiscard]] virtual std::string GetHttpUrl() const;

    [[nodiscard]] const std::string& GetUrl() const { return m_url; }
    [[nodiscard]] CGameWebView* GetOwner() const { return m_pOwner; }
    [[nodiscard]] bool IsPosted() const { return m_bPosted; }

private:
    [[nodiscard]] bool HasPrefix(std::string_view prefix) const;

    std::string m_url;
    CGameWebView* m_pOwner = nullptr;
    bool m_bPosted = false;
};
