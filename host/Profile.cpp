/*
 * Reads and writes single values of ini files. Each call loads the file afresh into a
 * ProfileLines, so nothing is cached between calls and a change made on disk is seen by the next
 * one. Reads look up the key's line and take the text after '='; writes change or add a line in
 * memory and then save the whole file. Lookups for reading and writing share FindKeyLine, so a
 * value written is found again at the same place.
 */
#include "host/Profile.h"

#include "host/Files.h"
#include "host/Paths.h"

#include <optional>
#include <vector>

namespace host
{

namespace
{

std::string_view Trim(std::string_view text)
{
    const auto isSpace = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The lines of one ini file, kept as they were so that a write changes only its own line.
class ProfileLines
{
public:
    explicit ProfileLines(std::string_view file)
    {
        std::vector<u8> bytes;
        if (!ReadWholeFile(file, bytes))
        {
            // Tells a file that exists but failed to read from one that is missing. The missing
            // one counts as empty, and a write then creates it.
            m_bUnreadable = FileExists(file);
            return;
        }
        const std::string text(bytes.begin(), bytes.end());
        // One CRLF anywhere keeps CRLF for the whole file; "\n" is chosen only when line feeds
        // occur and none follows a carriage return. A new file gets CRLF.
        if (text.find("\r\n") == std::string::npos && text.find('\n') != std::string::npos)
            m_lineEnd = "\n";
        std::size_t nPos = 0;
        while (nPos < text.size())
        {
            std::size_t nEnd = text.find('\n', nPos);
            if (nEnd == std::string::npos)
                nEnd = text.size();
            std::string line = text.substr(nPos, nEnd - nPos);
            if (line.ends_with('\r'))
                line.pop_back();
            m_lines.push_back(std::move(line));
            // Steps over the line feed, so a file ending in one yields no extra empty line that
            // Save would then add at each write.
            nPos = nEnd + 1;
        }
    }

    [[nodiscard]] std::optional<std::string> Find(std::string_view section, std::string_view key) const
    {
        const std::optional<std::size_t> line = FindKeyLine(section, key);
        if (!line)
            return std::nullopt;
        // FindKeyLine only returns lines with a '=', so find cannot fail here. Trimming comes
        // before the quotes are taken off, which keeps blanks inside them: a value of " a " in
        // quotes retains both spaces.
        std::string_view value = Trim(std::string_view(m_lines[*line]).substr(m_lines[*line].find('=') + 1));
        if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                                  (value.front() == '\'' && value.back() == '\'')))
            value = value.substr(1, value.size() - 2);
        // Returned as a copy because callers use Find on a temporary ProfileLines, whose lines are
        // gone by the time they look at the value.
        return std::string(value);
    }

    // Three cases: the key exists and its whole line is replaced, spacing and spelling of the key
    // included; only the section exists and the line joins its end; or neither does, and both are
    // appended to the file.
    void Set(std::string_view section, std::string_view key, std::string_view value)
    {
        std::string entry = std::string(key) + "=" + std::string(value);
        if (const std::optional<std::size_t> line = FindKeyLine(section, key))
        {
            m_lines[*line] = std::move(entry);
            return;
        }
        if (const std::optional<std::size_t> head = FindSection(section))
        {
            m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(*head)),
                           std::move(entry));
            return;
        }
        std::string head(1, '[');
        head.append(section).push_back(']');
        m_lines.push_back(std::move(head));
        m_lines.push_back(std::move(entry));
    }

    // A file that exists but could not be read is never replaced: that would lose it.
    [[nodiscard]] bool Save(std::string_view file) const
    {
        if (m_bUnreadable)
            return false;
        std::string text;
        for (const std::string& line : m_lines)
        {
            text += line;
            text += m_lineEnd;
        }
        return WriteWholeFile(file, std::span(reinterpret_cast<const u8*>(text.data()), text.size()));
    }

private:
    // The trimmed name between the brackets, so "[ Main ] ; x" gives "Main"; text after ']' is
    // ignored, and a line without ']' is no header. The result points into the line passed in and
    // lasts as long as that does.
    [[nodiscard]] static std::optional<std::string_view> SectionName(std::string_view line)
    {
        line = Trim(line);
        if (!line.starts_with('['))
            return std::nullopt;
        const std::size_t nClose = line.find(']');
        if (nClose == std::string_view::npos)
            return std::nullopt;
        return Trim(line.substr(1, nClose - 1));
    }

    // The first section of that name wins; keys under a later one with the same name are not
    // reached.
    [[nodiscard]] std::optional<std::size_t> FindSection(std::string_view section) const
    {
        for (std::size_t i = 0; i < m_lines.size(); ++i)
        {
            const std::optional<std::string_view> name = SectionName(m_lines[i]);
            if (name && EqualsNoCase(*name, Trim(section)))
                return i;
        }
        return std::nullopt;
    }

    // One past the last key line of the section that starts at `nHead`, before trailing blanks.
    [[nodiscard]] std::size_t SectionEnd(std::size_t nHead) const
    {
        std::size_t nEnd = nHead + 1;
        for (std::size_t i = nHead + 1; i < m_lines.size() && !SectionName(m_lines[i]); ++i)
        {
            // With "[A]", "x=1", "" and "[B]", the head is 0 and the result 2, so a new key lands
            // right after "x=1" and the blank line still parts the sections. Comment lines count
            // as content here.
            if (!Trim(m_lines[i]).empty())
                nEnd = i + 1;
        }
        return nEnd;
    }

    [[nodiscard]] std::optional<std::size_t> FindKeyLine(std::string_view section, std::string_view key) const
    {
        const std::optional<std::size_t> head = FindSection(section);
        if (!head)
            return std::nullopt;
        for (std::size_t i = *head + 1; i < m_lines.size() && !SectionName(m_lines[i]); ++i)
        {
            const std::string_view line = Trim(m_lines[i]);
            const std::size_t nEquals = line.find('=');
            // A commented-out "; key=1" must not match, and neither must a line that assigns
            // nothing.
            if (line.starts_with(';') || nEquals == std::string_view::npos)
                continue;
            if (EqualsNoCase(Trim(line.substr(0, nEquals)), Trim(key)))
                return i;
        }
        return std::nullopt;
    }

    std::vector<std::string> m_lines;
    std::string_view m_lineEnd = "\r\n";
    bool m_bUnreadable = false;
};

int ParseLeadingInt(std::string_view text)
{
    text = Trim(text);
    bool bNegative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    {
        bNegative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned nBase = 10;
    // More than two characters are required, so a bare "0x" is read as decimal and gives 0 from
    // its first digit.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        nBase = 16;
        text.remove_prefix(2);
    }
    // Unsigned, so that too many digits wrap instead of overflowing a signed integer: "4294967295"
    // gives -1. Negating it unsigned as well lets "-2147483648" come out exactly.
    u32 nValue = 0;
    for (const char ch : text)
    {
        unsigned nDigit = 0;
        if (ch >= '0' && ch <= '9')
            nDigit = static_cast<unsigned>(ch - '0');
        else if (nBase == 16 && ch >= 'a' && ch <= 'f')
            nDigit = static_cast<unsigned>(ch - 'a' + 10);
        else if (nBase == 16 && ch >= 'A' && ch <= 'F')
            nDigit = static_cast<unsigned>(ch - 'A' + 10);
        else
            break;
        nValue = nValue * nBase + nDigit;
    }
    return static_cast<int>(bNegative ? 0u - nValue : nValue);
}

} // namespace

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             std::string_view file)
{
    // The default stands in only for a key that is absent; "key=" with nothing after it gives an
    // empty string.
    return ProfileLines(file).Find(section, key).value_or(std::string(defaultValue));
}

int GetProfileInt(std::string_view section, std::string_view key, int nDefault, std::string_view file)
{
    const std::optional<std::string> value = ProfileLines(file).Find(section, key);
    return value ? ParseLeadingInt(*value) : nDefault;
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view file)
{
    ProfileLines lines(file);
    lines.Set(section, key, value);
    return lines.Save(file);
}

bool WriteProfileInt(std::string_view section, std::string_view key, int nValue, std::string_view file)
{
    return WriteProfileString(section, key, std::to_string(nValue), file);
}

} // namespace host
