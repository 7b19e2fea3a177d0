#include "host/HttpClient.h"

#include <cstdio>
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
    u64 nBodyLeft = 0; // what the body's cap still allows
    bool bTooLarge = false;
};

std::size_t OnBody(char* pData, std::size_t nSize, std::size_t nCount, void* pUser)
{
    auto& transfer = *static_cast<Transfer*>(pUser);
    const std::size_t nBytes = nSize * nCount;
    // A body without a length, or with a false one, is held to the cap as it comes.
    if (nBytes > transfer.nBodyLeft)
    {
        transfer.bTooLarge = true;
        return 0;
    }
    transfer.nBodyLeft -= nBytes;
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

struct FileClose
{
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

std::size_t OnUploadRead(char* pBuffer, std::size_t nSize, std::size_t nCount, void* pUser)
{
    return std::fread(pBuffer, nSize, nCount, static_cast<std::FILE*>(pUser));
}

struct UrlFree
{
    void operator()(CURLU* pUrl) const { curl_url_cleanup(pUrl); }
};

struct TextFree
{
    void operator()(char* pText) const { curl_free(pText); }
};

bool IsUploadScheme(std::string_view scheme)
{
    return scheme == "ftp" || scheme == "ftps" || scheme == "http" || scheme == "https";
}

bool IsTlsScheme(std::string_view scheme)
{
    return scheme == "ftps" || scheme == "https";
}

// The options every transfer of ours shares: the allowed schemes, no signals (our own threads
// run transfers), the time-outs and the cancel flag through the progress callback.
void SetCommonOptions(CURL* pEasy, const char* pProtocols, u32 nTransferSeconds, Transfer& transfer)
{
    curl_easy_setopt(pEasy, CURLOPT_PROTOCOLS_STR, pProtocols);
    curl_easy_setopt(pEasy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(pEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pEasy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(HTTP_CONNECT_TIMEOUT_SECONDS));
    curl_easy_setopt(pEasy, CURLOPT_TIMEOUT, static_cast<long>(nTransferSeconds));
    curl_easy_setopt(pEasy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(pEasy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(pEasy, CURLOPT_NOPROGRESS, 0L);
}

bool StartCurl()
{
    static std::once_flag s_once;
    static bool s_bStarted = false;
    std::call_once(s_once, [] { s_bStarted = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return s_bStarted;
}

} // namespace

HttpResult HttpGet(std::string_view url, const HttpBodyReceiver& receiver, const HttpLimits& limits,
                   const std::atomic<bool>* pCancel)
{
    if (!StartCurl())
        return HttpResult::Failed;
    const std::unique_ptr<CURL, EasyFree> pCurl(curl_easy_init());
    if (!pCurl)
        return HttpResult::Failed;
    const std::string address(url);
    Transfer transfer{&receiver, pCancel, false, limits.nMaxBodyBytes, false};
    CURL* pEasy = pCurl.get();
    curl_easy_setopt(pEasy, CURLOPT_URL, address.c_str());
    SetCommonOptions(pEasy, "http,https", limits.nTransferSeconds, transfer);
    // A body that announces more is refused before any of it comes.
    curl_easy_setopt(pEasy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.nMaxBodyBytes));
    curl_easy_setopt(pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pEasy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(pEasy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(pEasy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(pEasy, CURLOPT_WRITEDATA, &transfer);
    const CURLcode result = curl_easy_perform(pEasy);
    if (result == CURLE_OK)
        return HttpResult::Complete;
    if (transfer.bTooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return HttpResult::TooLarge;
    return transfer.bStopped ? HttpResult::Stopped : HttpResult::Failed;
}

HttpResult UploadFile(std::string_view url, const std::string& localPath, const UploadLogin& login,
                      FtpMode mode, const std::atomic<bool>* pCancel)
{
    if (!StartCurl())
        return HttpResult::Failed;
    const std::unique_ptr<CURLU, UrlFree> pUrl(curl_url());
    const std::string address(url);
    char* pSchemeText = nullptr;
    if (!pUrl || curl_url_set(pUrl.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK ||
        curl_url_get(pUrl.get(), CURLUPART_SCHEME, &pSchemeText, 0) != CURLUE_OK)
        return HttpResult::Failed;
    const std::unique_ptr<char, TextFree> pScheme(pSchemeText);
    const std::string_view scheme(pScheme.get());
    if (!IsUploadScheme(scheme))
        return HttpResult::Failed;
    // A login written into the address would go out in the clear as well.
    if (!IsTlsScheme(scheme))
    {
        curl_url_set(pUrl.get(), CURLUPART_USER, nullptr, 0);
        curl_url_set(pUrl.get(), CURLUPART_PASSWORD, nullptr, 0);
    }
    const std::unique_ptr<std::FILE, FileClose> pFile(std::fopen(localPath.c_str(), "rb"));
    if (!pFile || std::fseek(pFile.get(), 0, SEEK_END) != 0)
        return HttpResult::Failed;
    const long nFileSize = std::ftell(pFile.get());
    if (nFileSize < 0 || std::fseek(pFile.get(), 0, SEEK_SET) != 0)
        return HttpResult::Failed;
    const std::unique_ptr<CURL, EasyFree> pCurl(curl_easy_init());
    if (!pCurl)
        return HttpResult::Failed;
    Transfer transfer{nullptr, pCancel, false, 0, false};
    CURL* pEasy = pCurl.get();
    curl_easy_setopt(pEasy, CURLOPT_CURLU, pUrl.get());
    SetCommonOptions(pEasy, "ftp,ftps,http,https", UPLOAD_TRANSFER_TIMEOUT_SECONDS, transfer);
    curl_easy_setopt(pEasy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(pEasy, CURLOPT_READFUNCTION, OnUploadRead);
    curl_easy_setopt(pEasy, CURLOPT_READDATA, pFile.get());
    curl_easy_setopt(pEasy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(nFileSize));
    if (mode == FtpMode::Active)
        curl_easy_setopt(pEasy, CURLOPT_FTPPORT, "-");
    const std::string user(login.user);
    const std::string password(login.password);
    if (IsTlsScheme(scheme) && !user.empty())
    {
        curl_easy_setopt(pEasy, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(pEasy, CURLOPT_PASSWORD, password.c_str());
    }
    const CURLcode result = curl_easy_perform(pEasy);
    if (result == CURLE_OK)
        return HttpResult::Complete;
    return transfer.bStopped ? HttpResult::Stopped : HttpResult::Failed;
}

} // namespace host
