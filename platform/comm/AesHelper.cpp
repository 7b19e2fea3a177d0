#include "platform/comm/AesHelper.h"

#include <cstring>
#include <memory>
#include <openssl/evp.h>

namespace
{

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* pContext) const { EVP_CIPHER_CTX_free(pContext); }
};

} // namespace

int CAesHelper::Process(const u8* pKey, u32 nKeyBits, const u8* pIn, u32 nBytes, u8* pOut, u32& nOutLength,
                        u32 nFlags) const
{
    if ((nFlags & FILTER_AES) == 0)
        return 0;
    const bool bEncode = (nFlags & FILTER_ENCODE) != 0;
    const bool bDecode = (nFlags & FILTER_DECODE) != 0;
    if (!bEncode && !bDecode)
        return 0;
    const u32 nWhole = nBytes - nBytes % AES_BLOCK_SIZE;
    nOutLength = nWhole + AES_BLOCK_SIZE;
    if (pOut == nullptr)
        return 1;
    if (pKey == nullptr || nKeyBits != 128 || (nBytes > 0 && pIn == nullptr))
        return 0;

    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> pContext(EVP_CIPHER_CTX_new());
    if (!pContext ||
        EVP_CipherInit_ex(pContext.get(), EVP_aes_128_ecb(), nullptr, pKey, nullptr, bEncode ? 1 : 0) != 1)
        return 0;
    EVP_CIPHER_CTX_set_padding(pContext.get(), 0);

    u8 last[AES_BLOCK_SIZE] = {};
    const u32 nRest = nBytes - nWhole;
    std::memcpy(last, pIn + nWhole, nRest);
    int nDone = 0;
    if (nWhole > 0 && EVP_CipherUpdate(pContext.get(), pOut, &nDone, pIn, static_cast<int>(nWhole)) != 1)
        return 0;
    if (nRest == 0)
    {
        std::memset(pOut + nWhole, 0, AES_BLOCK_SIZE);
        return 1;
    }
    if (EVP_CipherUpdate(pContext.get(), pOut + nWhole, &nDone, last, AES_BLOCK_SIZE) != 1)
        return 0;
    return 1;
}
