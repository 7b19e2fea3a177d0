/*
 * Joins url and query as plain text; neither is escaped or checked here.
 */
#include "platform/frame/QueryUrl.h"

std::string BuildQueryUrl(std::string_view url, std::string_view query)
{
    std::string out(url);
    if (query.empty())
        return out;
    out += url.find('?') == std::string_view::npos ? '?' : '&';
    out += query;
    return out;
}
