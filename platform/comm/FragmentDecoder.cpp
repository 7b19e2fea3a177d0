#include "platform/comm/FragmentDecoder.h"

#include "host/ByteReader.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/FrameHeader.h"
#include "platform/comm/PacketFilter.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::size_t STEP_HEADER_SIZE = sizeof(PacketFilterHeader);
// The first blocks of the cipher's plain bytes: the compression step's header, the record's
// head and its length, after which the record's data begins on a block.
constexpr std::size_t RECORD_PREFIX_SIZE = STEP_HEADER_SIZE + sizeof(RequestHead) + 4;
static_assert(RECORD_PREFIX_SIZE % AES_BLOCK_SIZE == 0);
// A block's first bytes are put in front of the next fragment's data, over its frame's head.
static_assert(FRAME_DATA_OFFSET >= AES_BLOCK_SIZE);

constexpr std::size_t RoundUpToBlock(std::size_t nBytes)
{
    return (nBytes + AES_BLOCK_SIZE - 1) / AES_BLOCK_SIZE * AES_BLOCK_SIZE;
}

constexpr std::size_t RoundDownToBlock(std::size_t nBytes)
{
    return nBytes - nBytes % AES_BLOCK_SIZE;
}

} // namespace

bool ReadDeliveryRecord(std::span<const u8> message, RequestRecord& record)
{
    record = {};
    host::ByteReader reader(message);
    i32 nLength = 0;
    if (!reader.ReadRecord(record.head) || !reader.ReadI32(nLength) || nLength < 0)
        return false;
    std::span<const u8> data;
    (void)reader.ReadView(std::min<std::size_t>(static_cast<std::size_t>(nLength), reader.GetRemaining()),
                          data);
    if (!data.empty())
    {
        record.pData = std::make_unique_for_overwrite<u8[]>(data.size());
        std::memcpy(record.pData.get(), data.data(), data.size());
        record.nLength = static_cast<u32>(data.size());
    }
    return true;
}

void CFragmentDecoder::Begin(const MessageContext& context)
{
    Clear();
    m_context = context;
    m_nReassembledSize = sizeof(MessageContext);
}

void CFragmentDecoder::Clear()
{
    m_mode = Mode::Start;
    m_nReassembledSize = 0;
    m_joined.clear();
    m_pRecord.reset();
    m_nCipherBytes = 0;
    m_nCarry = 0;
}

void CFragmentDecoder::Fail()
{
    m_mode = Mode::Failed;
    m_pRecord.reset();
}

void CFragmentDecoder::Add(std::span<u8> frame, const CPacketFilter& filter)
{
    const std::span<const u8> data = frame.subspan(FRAME_DATA_OFFSET);
    m_nReassembledSize += 4 + data.size();
    switch (m_mode)
    {
    case Mode::Start:
        if (BeginStream(frame, FRAME_DATA_OFFSET, filter))
            return;
        m_mode = Mode::Join;
        [[fallthrough]];
    case Mode::Join:
        m_joined.insert(m_joined.end(), data.begin(), data.end());
        return;
    case Mode::Stream:
        AddCipherBytes(frame, FRAME_DATA_OFFSET, filter);
        return;
    case Mode::Failed:
        return;
    }
}

bool CFragmentDecoder::BeginStream(std::span<u8> frame, std::size_t nOffset, const CPacketFilter& filter)
{
    host::ByteReader reader(frame.subspan(nOffset));
    PacketFilterHeader cipher;
    std::span<const u8> prefix;
    if (!reader.ReadRecord(cipher) || !reader.ReadView(RECORD_PREFIX_SIZE, prefix))
        return false;
    // Lengths the filter refuses whatever follows, a plain message and a message too short for
    // a record are left to the filter; so are compressed ones (below).
    const std::size_t nInput = cipher.nInputLength;
    const std::size_t nStored = cipher.nStoredLength;
    if ((cipher.nFlags & FILTER_AES) == 0 || nStored % AES_BLOCK_SIZE != 0 ||
        nStored > COMM_MAX_MESSAGE_SIZE || nInput < RECORD_PREFIX_SIZE || nInput > nStored)
        return false;
    std::array<u8, RECORD_PREFIX_SIZE> plain;
    if (!filter.DecipherBlocks(prefix, plain.data(), cipher.nFlags))
        return false;
    host::ByteReader record(plain);
    PacketFilterHeader zip;
    RequestHead head;
    i32 nLength = 0;
    if (!record.ReadRecord(zip) || !record.ReadRecord(head) || !record.ReadI32(nLength) || zip.nFlags != 0 ||
        nLength < 0)
        return false;

    const std::size_t nData =
        std::min<std::size_t>(static_cast<std::size_t>(nLength), nInput - RECORD_PREFIX_SIZE);
    m_pRecord = std::make_unique<RequestRecord>();
    m_pRecord->head = head;
    m_pRecord->nLength = static_cast<u32>(nData);
    // Room for whole blocks, so that the last one is deciphered where it goes.
    if (nData > 0)
        m_pRecord->pData = std::make_unique_for_overwrite<u8[]>(RoundUpToBlock(nData));
    m_nCipherFlags = cipher.nFlags;
    m_nStoredLength = nStored;
    m_nCipherBytes = RECORD_PREFIX_SIZE;
    m_nNeededEnd = RECORD_PREFIX_SIZE + RoundUpToBlock(nData);
    m_nCarry = 0;
    m_mode = Mode::Stream;
    AddCipherBytes(frame, nOffset + STEP_HEADER_SIZE + RECORD_PREFIX_SIZE, filter);
    return true;
}

void CFragmentDecoder::AddCipherBytes(std::span<u8> frame, std::size_t nOffset, const CPacketFilter& filter)
{
    const std::span<u8> bytes = frame.subspan(nOffset);
    // Where the carried block begins, or the bytes when nothing is carried.
    const std::size_t nFirst = m_nCipherBytes - m_nCarry;
    m_nCipherBytes += bytes.size();
    // More than the header announced: the filter refuses the message whatever comes.
    if (m_nCipherBytes > m_nStoredLength)
    {
        Fail();
        return;
    }
    const std::size_t nWholeEnd = std::min(RoundDownToBlock(m_nCipherBytes), m_nNeededEnd);
    const bool bDeciphers = nWholeEnd > nFirst;
    if (bDeciphers)
    {
        // The carried bytes go over the spent ones in front, so that the block they begin is
        // deciphered with the rest in one call.
        u8* pIn = frame.data() + nOffset - m_nCarry;
        std::memcpy(pIn, m_carry.data(), m_nCarry);
        if (!filter.DecipherBlocks({pIn, nWholeEnd - nFirst},
                                   m_pRecord->pData.get() + (nFirst - RECORD_PREFIX_SIZE), m_nCipherFlags))
        {
            Fail();
            return;
        }
    }
    // The bytes of a needed block that these do not complete wait for the next fragment.
    const std::size_t nOpen = RoundDownToBlock(m_nCipherBytes);
    if (nOpen >= m_nNeededEnd)
    {
        m_nCarry = 0;
        return;
    }
    if (bDeciphers)
    {
        m_nCarry = m_nCipherBytes - nOpen;
        std::memcpy(m_carry.data(), bytes.data() + bytes.size() - m_nCarry, m_nCarry);
        return;
    }
    if (!bytes.empty())
        std::memcpy(m_carry.data() + m_nCarry, bytes.data(), bytes.size());
    m_nCarry += bytes.size();
}

bool CFragmentDecoder::Finish(CPacketFilter& filter, std::unique_ptr<MessageContext>& pContext,
                              std::unique_ptr<RequestRecord>& pRecord)
{
    pContext.reset();
    pRecord.reset();
    switch (m_mode)
    {
    case Mode::Stream:
        // Every block of the data has come once all the stored bytes have.
        if (m_nCipherBytes == m_nStoredLength)
            pRecord = std::move(m_pRecord);
        break;
    case Mode::Start:
    case Mode::Join:
    {
        std::span<const u8> message;
        RequestRecord record;
        if (filter.DecodeInPlace(m_joined, message) && ReadDeliveryRecord(message, record))
            pRecord = std::make_unique<RequestRecord>(std::move(record));
        break;
    }
    case Mode::Failed:
        break;
    }
    if (pRecord)
        pContext = std::make_unique<MessageContext>(m_context);
    Clear();
    return pRecord != nullptr;
}
