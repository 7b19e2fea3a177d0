/*
 * Converts the allowed-host list between names and fixed-size enciphered records. Reading
 * deciphers one record at a time and appends its name, while encoding pads each name with zeros
 * before enciphering it. Both directions must use the same key and record size, or the names do
 * not come back.
 */
#include "platform/comm/HostList.h"

#include "host/ByteReader.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "platform/comm/AesHelper.h"

#include <algorithm>
#include <array>

namespace
{

constexpr u32 KEY_BITS = AES_KEY_BYTES * 8;

} // namespace

i32 ReadAllowedHosts(std::span<const u8> data, const CryptKey& key, std::vector<std::string>& hosts)
{
    const CAesHelper aes;
    host::ByteReader reader(data);
    std::array<u8, HOST_LIST_RECORD_SIZE> record{};
    while (reader.ReadBytes(record))
    {
        // A failure ends the reading but keeps the hosts already appended.
        if (!aes.ProcessBlocks(key.data(), KEY_BITS, record, FILTER_AES | FILTER_DECODE))
            break;
        const auto end = std::find(record.begin(), record.end(), u8{0});
        hosts.push_back(host::LowerAscii(std::string(record.begin(), end)));
    }
    return static_cast<i32>(hosts.size());
}

i32 LoadAllowedHosts(std::string_view path, const CryptKey& key, std::vector<std::string>& hosts)
{
    std::vector<u8> data;
    if (!host::ReadWholeFile(path, data))
        return 0;
    return ReadAllowedHosts(data, key, hosts);
}

bool EncodeAllowedHosts(std::span<const std::string> names, const CryptKey& key, std::vector<u8>& out)
{
    out.clear();
    const CAesHelper aes;
    for (const std::string& name : names)
    {
        // A 63-byte name still leaves one zero at the end, a 64-byte one none. A zero inside a
        // name would cut it short on reading.
        if (name.size() >= HOST_LIST_RECORD_SIZE || name.find('\0') != std::string::npos)
        {
            out.clear();
            return false;
        }
        std::array<u8, HOST_LIST_RECORD_SIZE> record{};
        std::copy(name.begin(), name.end(), record.begin());
        if (!aes.ProcessBlocks(key.data(), KEY_BITS, record, FILTER_AES | FILTER_ENCODE))
        {
            out.clear();
            return false;
        }
        out.insert(out.end(), record.begin(), record.end());
    }
    return true;
}
