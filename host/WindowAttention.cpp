/*
 * Holds one replaceable callback in a function-local static, built at first use, and calls it on
 * request if one is set.
 */
#include "host/WindowAttention.h"

#include <utility>

namespace host
{

namespace
{

WindowAttentionHandler& Handler()
{
    static WindowAttentionHandler handler;
    return handler;
}

} // namespace

void RequestWindowAttention()
{
    if (Handler())
        Handler()();
}

WindowAttentionHandler SetWindowAttentionHandler(WindowAttentionHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}

} // namespace host
