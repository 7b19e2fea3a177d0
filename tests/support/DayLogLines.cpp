/*
 * Gathers the finished lines of matching files in a folder into one list.
 */
#include "tests/support/DayLogLines.h"

#include "host/Files.h"
#include "host/Types.h"

std::vector<std::string> ReadDayLogLines(const std::string& folder, std::string_view prefix)
{
    std::vector<std::string> lines;
    for (const std::string& name : host::ListFolder(folder))
    {
        std::vector<u8> bytes;
        // The match counts only at the start of the name; an unreadable file is skipped silently.
        if (name.rfind(prefix, 0) != 0 || !host::ReadWholeFile(folder + "/" + name, bytes))
            continue;
        const std::string text(bytes.begin(), bytes.end());
        // Text after the last "\r\n" is left out.
        for (std::size_t nStart = 0, nEnd = 0; (nEnd = text.find("\r\n", nStart)) != std::string::npos;
             nStart = nEnd + 2)
            lines.push_back(text.substr(nStart, nEnd - nStart));
    }
    return lines;
}
