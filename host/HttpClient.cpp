/*
 * Runs blocking transfers through libcurl, reached by the function pointers of a CurlLibrary: a
 * capped download streamed to a receiver, and the upload of a local file. Both calls keep a
 * Transfer on their stack and give curl its address, so the callbacks can change it while
 * pfnEasyPerform runs. Curl reports a deliberate stop as an ordinary error, so the flags left in
 * Transfer are read afterwards to choose the HttpResult.
 */
#include "host/HttpClient.h"

#include "host/CurlLibrary.h"

#include <cstdio>
#include <memory>
#include <string>

namespace host
{

namespace
{

// One redirect more than this ends the transfer with a curl error, which HttpGet reports as
// Failed.
constexpr long MAX_REDIRECTS = 5;

struct Transfer
{
    const HttpBodyReceiver* pReceiver = nullptr;
    const std::atomic<bool>* pCancel = nullptr;
    bool bStopped = false;
    u64 nBodyLeft = 0; // what the body's cap still allows
    bool bTooLarge = false;
};

// Returning a count other than nBytes makes curl abort, so 0 is the way to stop. A piece that
// would pass the cap is refused whole: with a cap of 10, pieces of 6 and 6 leave 4 after the
// first, and the receiver never sees the second.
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

// A non-zero answer makes curl abort. Curl calls this also while no data moves, so a stalled
// transfer can be cancelled; with a null pCancel nothing here stops it.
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

// The cleanup function is a pointer in the library table, so the deleter has to carry that table.
struct EasyFree
{
    const CurlLibrary* pCurl = nullptr;
    void operator()(CURL* pEasy) const { pCurl->pfnEasyCleanup(pEasy); }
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
    const CurlLibrary* pCurl = nullptr;
    void operator()(CURLU* pUrl) const { pCurl->pfnUrlCleanup(pUrl); }
};

struct TextFree
{
    const CurlLibrary* pCurl = nullptr;
    void operator()(char* pText) const { pCurl->pfnFree(pText); }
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
void SetCommonOptions(const CurlLibrary& curl, CURL* pEasy, const char* pProtocols, u32 nTransferSeconds,
                      Transfer& transfer)
{
    const auto setOption = curl.pfnEasySetopt;
    setOption(pEasy, CURLOPT_PROTOCOLS_STR, pProtocols);
    // Without this an error page such as a 404 would arrive as a normal body and count as
    // Complete.
    setOption(pEasy, CURLOPT_FAILONERROR, 1L);
    setOption(pEasy, CURLOPT_NOSIGNAL, 1L);
    setOption(pEasy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(HTTP_CONNECT_TIMEOUT_SECONDS));
    setOption(pEasy, CURLOPT_TIMEOUT, static_cast<long>(nTransferSeconds));
    setOption(pEasy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    setOption(pEasy, CURLOPT_XFERINFODATA, &transfer);
    // Curl does not call the progress callback unless this is 0, and cancelling depends on that
    // callback.
    setOption(pEasy, CURLOPT_NOPROGRESS, 0L);
}

} // namespace

HttpResult HttpGet(std::string_view url, const HttpBodyReceiver& receiver, const HttpLimits& limits,
                   const std::atomic<bool>* pCancel)
{
    const CurlLibrary* pLibrary = GetCurlLibrary();
    if (pLibrary == nullptr)
        return HttpResult::Failed;
    const CurlLibrary& curl = *pLibrary;
    const auto setOption = curl.pfnEasySetopt;
    const std::unique_ptr<CURL, EasyFree> pCurl(curl.pfnEasyInit(), EasyFree{&curl});
    if (!pCurl)
        return HttpResult::Failed;
    const std::string address(url);
    // Curl takes a size limit of 0 as no limit, so a cap of 0 is kept by OnBody through nBodyLeft
    // alone.
    Transfer transfer{&receiver, pCancel, false, limits.nMaxBodyBytes, false};
    CURL* pEasy = pCurl.get();
    setOption(pEasy, CURLOPT_URL, address.c_str());
    SetCommonOptions(curl, pEasy, "http,https", limits.nTransferSeconds, transfer);
    // A body that announces more is refused before any of it comes.
    setOption(pEasy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.nMaxBodyBytes));
    setOption(pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(pEasy, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(pEasy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    setOption(pEasy, CURLOPT_WRITEFUNCTION, OnBody);
    setOption(pEasy, CURLOPT_WRITEDATA, &transfer);
    const CURLcode result = curl.pfnEasyPerform(pEasy);
    if (result == CURLE_OK)
        return HttpResult::Complete;
    // A passed cap and a stopping receiver both end in the same curl write error; only the flags
    // tell them apart. CURLE_FILESIZE_EXCEEDED covers the body refused by its announced length,
    // where OnBody set no flag.
    if (transfer.bTooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return HttpResult::TooLarge;
    return transfer.bStopped ? HttpResult::Stopped : HttpResult::Failed;
}

HttpResult UploadFile(std::string_view url, const std::string& localPath, const UploadLogin& login,
                      FtpMode mode, const std::atomic<bool>* pCancel)
{
    const CurlLibrary* pLibrary = GetCurlLibrary();
    if (pLibrary == nullptr)
        return HttpResult::Failed;
    const CurlLibrary& curl = *pLibrary;
    const auto setOption = curl.pfnEasySetopt;
    const std::unique_ptr<CURLU, UrlFree> pUrl(curl.pfnUrl(), UrlFree{&curl});
    const std::string address(url);
    char* pSchemeText = nullptr;
    // With flags 0 an address without a scheme is an error; curl does not guess one.
    if (!pUrl || curl.pfnUrlSet(pUrl.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK ||
        curl.pfnUrlGet(pUrl.get(), CURLUPART_SCHEME, &pSchemeText, 0) != CURLUE_OK)
        return HttpResult::Failed;
    const std::unique_ptr<char, TextFree> pScheme(pSchemeText, TextFree{&curl});
    const std::string_view scheme(pScheme.get());
    if (!IsUploadScheme(scheme))
        return HttpResult::Failed;
    // A login written into the address would go out in the clear as well.
    if (!IsTlsScheme(scheme))
    {
        curl.pfnUrlSet(pUrl.get(), CURLUPART_USER, nullptr, 0);
        curl.pfnUrlSet(pUrl.get(), CURLUPART_PASSWORD, nullptr, 0);
    }
    const std::unique_ptr<std::FILE, FileClose> pFile(std::fopen(localPath.c_str(), "rb"));
    if (!pFile || std::fseek(pFile.get(), 0, SEEK_END) != 0)
        return HttpResult::Failed;
    // The size is announced to curl before the transfer. The seek back to the start is needed
    // because OnUploadRead reads from the current position and would otherwise find the end at
    // once.
    const long nFileSize = std::ftell(pFile.get());
    if (nFileSize < 0 || std::fseek(pFile.get(), 0, SEEK_SET) != 0)
        return HttpResult::Failed;
    const std::unique_ptr<CURL, EasyFree> pCurl(curl.pfnEasyInit(), EasyFree{&curl});
    if (!pCurl)
        return HttpResult::Failed;
    Transfer transfer{nullptr, pCancel, false, 0, false};
    CURL* pEasy = pCurl.get();
    // The handle uses the parsed address, not a copy of its text, so pUrl must outlive pCurl;
    // being declared earlier, it is destroyed later.
    setOption(pEasy, CURLOPT_CURLU, pUrl.get());
    SetCommonOptions(curl, pEasy, "ftp,ftps,http,https", UPLOAD_TRANSFER_TIMEOUT_SECONDS, transfer);
    setOption(pEasy, CURLOPT_UPLOAD, 1L);
    setOption(pEasy, CURLOPT_READFUNCTION, OnUploadRead);
    setOption(pEasy, CURLOPT_READDATA, pFile.get());
    setOption(pEasy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(nFileSize));
    // "-" lets curl pick this machine's own address for the server to connect back to; without the
    // option curl uses passive mode.
    if (mode == FtpMode::Active)
        setOption(pEasy, CURLOPT_FTPPORT, "-");
    const std::string user(login.user);
    const std::string password(login.password);
    // With an empty user nothing is set here, so a login written into a TLS address stays in
    // effect.
    if (IsTlsScheme(scheme) && !user.empty())
    {
        setOption(pEasy, CURLOPT_USERNAME, user.c_str());
        setOption(pEasy, CURLOPT_PASSWORD, password.c_str());
    }
    const CURLcode result = curl.pfnEasyPerform(pEasy);
    if (result == CURLE_OK)
        return HttpResult::Complete;
    return transfer.bStopped ? HttpResult::Stopped : HttpResult::Failed;
}

} // namespace host
