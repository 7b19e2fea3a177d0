#pragma once

#include "host/Types.h"
#include "platform/comm/CommRecords.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class CPacketFilter;

// The record of a decoded message (head, u32 length, data); false when the message is too short
// for head and length or the length is negative. A length beyond the bytes that came is cut to
// them.
[[nodiscard]] bool ReadDeliveryRecord(std::span<const u8> message, RequestRecord& record);

// Takes one received message as its fragments come and gives the records of its delivery: the
// ones BuildDelivery makes of the context and the fragments' chunks, or none where BuildDelivery
// fails. A message enciphered without compression, as servers send them, is deciphered frame by
// frame straight into the record's data; any other is joined here and decoded by the filter at
// its end. The decoder keeps its room from one message to the next.
class CFragmentDecoder
{
public:
    // Starts a message with the context its delivery carries, dropping what was under way.
    void Begin(const MessageContext& context);
    // The next fragment: a frame whose data (from FRAME_DATA_OFFSET to its end) is the
    // fragment's. The frame's head has been read, and may be written over.
    void Add(std::span<u8> frame, const CPacketFilter& filter);
    // The delivery's records, or false with both null when the message does not decode. The
    // decoder is empty afterwards.
    [[nodiscard]] bool Finish(CPacketFilter& filter, std::unique_ptr<MessageContext>& pContext,
                              std::unique_ptr<RequestRecord>& pRecord);
    // Drops the message under way.
    void Clear();

    // The bytes the message would take as the context and a chunk list ([u32 n][n bytes] per
    // fragment); 0 before the first fragment.
    [[nodiscard]] std::size_t GetReassembledSize() const { return m_nReassembledSize; }

private:
    enum class Mode
    {
        Start,  // begun, no fragment yet
        Join,   // the fragments' bytes are joined for the filter
        Stream, // the cipher's blocks go into the record as they come
        Failed  // the filter would refuse the message
    };

    // Takes the message on as a stream when its first fragment holds the cipher step's header
    // and the first blocks, and decoding it whole could only fail for what is still to come.
    [[nodiscard]] bool BeginStream(std::span<u8> frame, std::size_t nOffset, const CPacketFilter& filter);
    // Deciphers the blocks of the record's data that the bytes from nOffset complete; the bytes
    // in front of nOffset are spent.
    void AddCipherBytes(std::span<u8> frame, std::size_t nOffset, const CPacketFilter& filter);
    void Fail();

    Mode m_mode = Mode::Start;
    MessageContext m_context;
    std::size_t m_nReassembledSize = 0;
    // Join: the fragments' bytes as they came.
    std::vector<u8> m_joined;
    // Stream: the cipher step's flags and stored length, the record whose data is filled, the
    // cipher bytes taken so far, where the blocks the data needs end, and the first bytes of a
    // block whose rest is in the next fragment.
    u32 m_nCipherFlags = 0;
    std::size_t m_nStoredLength = 0;
    std::unique_ptr<RequestRecord> m_pRecord;
    std::size_t m_nCipherBytes = 0;
    std::size_t m_nNeededEnd = 0;
    std::array<u8, 16> m_carry{};
    std::size_t m_nCarry = 0;
};
