#include "host/HttpClient.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <string>

namespace host
{

namespace
{

constexpr long MAX_REDIRECTS = 5;

struct Transfer
{
    const HttpBodyReceiver* pReceiver = nullptr;
    const std::atomic<bool>* pCancel = nullptr;
    bool bStopped = false;
};

std::size_t OnBody(char* pData, std::size_t nSize, std::size_t nCount, void* pUser)
{
    auto& transfer = *static_cast<Transfer*>(pUser);
    const std::size_t nBytes = nSize * nCount;
    if (!(*transfer.pReceiver)({reinterpret_cast<const u8*>(pData), nBytes}))
    {
        transfer.bStopped = true;
        return 0;
    }
    return nBytes;
}

int OnProgress(void* pUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(pUser);
    if (transfer.pCancel != nullptr && transfer.pCancel->load())
    {
        transfer.bStopped = true;
        return 1;
    }
    return 0;
}

struct EasyFree
{
    void operator()(CURL* pCurl) const { curl_easy_cleanup(pCurl); }
};

bool StartCurl()
{
    static std::once_flag s_once;
    static bool s_bStarted = false;
    std::call_once(s_once, [] { s_bStarted = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return s_bStarted;
}

} // namespace

HttpResult HttpGet(std::string_view url, const HttpBodyReceiver& receiver, const std::atomic<bool>* pCancel)
{
    if (!StartCurl())
        return HttpResult::Failed;
    const std::unique_ptr<CURL, EasyFree> pCurl(curl_easy_init());
    if (!pCurl)
        return HttpResult::Failed;
    const std::string address(url);
    Transfer transfer{&receiver, pCancel, false};
    CURL* pEasy = pCurl.get();
    curl_easy_setopt(pEasy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pEasy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(pEasy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(pEasy, CURLOPT_FAILONERROR, 1L);
    // Threads of ours run transfers: no signals for time-outs.
    curl_easy_setopt(pEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pEasy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(HTTP_CONNECT_TIMEOUT_SECONDS));
    curl_easy_setopt(pEasy, CURLOPT_TIMEOUT, static_cast<long>(HTTP_TRANSFER_TIMEOUT_SECONDS));
    curl_easy_setopt(pEasy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(pEasy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(pEasy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(pEasy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(pEasy, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(pEasy);
    if (result == CURLE_OK)
        return HttpResult::Complete;
    return transfer.bStopped ? HttpResult::Stopped : HttpResult::Failed;
}

} // namespace host
