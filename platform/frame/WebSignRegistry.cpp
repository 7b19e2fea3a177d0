/*
 * Pairs answers from one thread with requests that another waits on, by token. Add comes first;
 * Wait then blocks on the request's event without holding the lock, so that Answer can take it,
 * store the sign and set the event.
 */
#include "platform/frame/WebSignRegistry.h"

#include "platform/frame/FrameText.h"

u32 CWebSignRegistry::Add(u32 nRequestId)
{
    const std::lock_guard guard(m_lock);
    const u32 nToken = m_nNextToken;
    // After 0xFFFFFFFF the count goes on at 1, which keeps 0 out of use.
    m_nNextToken = m_nNextToken == 0xFFFFFFFF ? 1 : m_nNextToken + 1;
    auto pRequest = std::make_unique<Request>();
    pRequest->nRequestId = nRequestId;
    m_requests[nToken] = std::move(pRequest);
    return nToken;
}

std::string CWebSignRegistry::Wait(u32 nToken, u32 nWaitMs)
{
    Request* pRequest = nullptr;
    {
        const std::lock_guard guard(m_lock);
        const auto it = m_requests.find(nToken);
        if (it == m_requests.end())
            return {};
        // The request is a heap object, so this pointer outlives later insertions into the map.
        pRequest = it->second.get();
    }
    // The request stays until Clear, which runs only when nobody waits any more.
    if (!pRequest->answered.Wait(nWaitMs))
        return {};
    const std::lock_guard guard(m_lock);
    return pRequest->sign;
}

bool CWebSignRegistry::Answer(u32 nToken, u32 nRequestId, std::string_view sign)
{
    const std::lock_guard guard(m_lock);
    const auto it = m_requests.find(nToken);
    if (it == m_requests.end())
        return false;
    Request& request = *it->second;
    if (nRequestId == request.nRequestId)
        request.sign = std::string(CutGbkText(sign, MAX_SIGN_BYTES));
    // Set for a wrong id too; the waiter then gets the sign as it stands, empty if none came.
    request.answered.Set();
    return true;
}

void CWebSignRegistry::Clear()
{
    const std::lock_guard guard(m_lock);
    m_requests.clear();
}

std::size_t CWebSignRegistry::GetCount() const
{
    const std::lock_guard guard(m_lock);
    return m_requests.size();
}
