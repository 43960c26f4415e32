/*
 * Turns the session layer's messages into bytes and back, and cuts a received stream into frames.
 * Outgoing, an encoder builds a payload and AppendFrame puts the head before it. Incoming,
 * FrameReader gathers bytes until a frame is whole, and the decoder for its kind then checks the
 * payload. Encoder and decoder of a kind must name the same fields in the same order, since
 * nothing on the wire labels them. A decoder may have filled part of its result when it answers
 * false, so the result counts only after true. The end holds the default forms of two Link calls.
 */
#include "platform/NetFraming.h"

#include <algorithm>
#include <cstring>

namespace platform::net::wire {

namespace {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void U8(uint8_t value) { m_out.push_back(value); }
    void U16(uint16_t value) { Little(value, 2); }
    void U32(uint32_t value) { Little(value, 4); }
    void U64(uint64_t value) { Little(value, 8); }
    // The length goes out as 16 bits, and ByteReader::Text accepts no more than kMaxNameLength
    // bytes, so callers keep names within that.
    void Text(const std::string& text) {
        U16(static_cast<uint16_t>(text.size()));
        m_out.insert(m_out.end(), text.begin(), text.end());
    }

private:
    // Shifting instead of copying memory makes the result independent of the machine's byte order:
    // 0x0102 written as two bytes gives 02, then 01.
    void Little(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            m_out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    // The caller's vector, which must outlive the writer. Nothing is buffered here, so a caller
    // may also append to the vector directly between writes.
    std::vector<uint8_t>& m_out;
};

// Reads with a bounds check before every value; after the first short read
// every value reads 0 and Ok() stays false.
class ByteReader {
public:
    // Keeps a pointer to the bytes, not a copy: they must stay alive and unmoved while the reader
    // is used.
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes)
        : ByteReader(bytes.data(), bytes.size()) {}

    uint8_t U8() { return static_cast<uint8_t>(Little(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Little(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Little(4)); }
    uint64_t U64() { return Little(8); }
    std::string Text() {
        const uint16_t length = U16();
        if (length > kMaxNameLength || !Has(length)) {
            m_ok = false;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(m_data + m_pos), length);
        m_pos += length;
        return text;
    }
    // A text of any length that is there, cut to kMaxNameLength bytes.
    std::string CutText() {
        // The position moves past the full stated length even when the text is cut, so the fields
        // behind it still line up and Done() can hold.
        const uint16_t length = U16();
        if (!Has(length)) {
            m_ok = false;
            return {};
        }
        std::string text(reinterpret_cast<const char*>(m_data + m_pos),
                         std::min<size_t>(length, kMaxNameLength));
        m_pos += length;
        return text;
    }
    // Does not look at m_ok; after a short read it returns whatever lies behind the last good
    // value, so the caller has to ask Ok() as well.
    std::vector<uint8_t> Rest() {
        std::vector<uint8_t> rest(m_data + m_pos, m_data + m_size);
        m_pos = m_size;
        return rest;
    }
    bool Ok() const { return m_ok; }
    // True when everything was read, and nothing more is there.
    bool Done() const { return m_ok && m_pos == m_size; }

private:
    // m_pos never passes m_size, so the subtraction cannot wrap; adding count to m_pos instead
    // could overflow.
    bool Has(size_t count) const { return m_ok && m_size - m_pos >= count; }
    uint64_t Little(int bytes) {
        if (!Has(static_cast<size_t>(bytes))) {
            m_ok = false;
            return 0;
        }
        uint64_t value = 0;
        // The byte is widened before the shift, because shifting a plain int by 32 or more is
        // undefined.
        for (int i = 0; i < bytes; ++i)
            value |= static_cast<uint64_t>(m_data[m_pos + i]) << (8 * i);
        m_pos += static_cast<size_t>(bytes);
        return value;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

// Relies on the kinds being numbered without gaps from Hello to EnumReply. A kind added behind
// EnumReply is refused until the upper bound here moves with it.
bool IsKnownKind(uint8_t kind) {
    return kind >= static_cast<uint8_t>(FrameKind::Hello) &&
           kind <= static_cast<uint8_t>(FrameKind::EnumReply);
}

void WriteSession(ByteWriter& out, const SessionDesc& session) {
    out.U64(session.instance);
    out.Text(session.name);
    out.U32(session.flags);
    out.U32(session.maxPlayers);
    out.U32(session.currentPlayers);
    out.U32(session.user1);
    out.U32(session.user2);
}

// Reads in the order WriteSession writes. The address is cleared because it does not travel, and
// an old one left in the caller's struct would look like part of the answer.
bool ReadSession(ByteReader& in, SessionDesc& session) {
    session.instance = in.U64();
    session.name = in.Text();
    session.flags = in.U32();
    session.maxPlayers = in.U32();
    session.currentPlayers = in.U32();
    session.user1 = in.U32();
    session.user2 = in.U32();
    session.address.clear();
    return in.Ok() && session.instance != 0 && session.maxPlayers >= 1 &&
           session.maxPlayers <= kMaxPlayers && session.currentPlayers <= kMaxPlayers;
}

// The version must match exactly; there is no range of versions that can talk to one another.
bool ReadMagic(ByteReader& in) {
    const uint32_t magic = in.U32();
    const uint16_t version = in.U16();
    return in.Ok() && magic == kMagic && version == kVersion;
}

} // namespace

// Bytes 0 to 3 hold the length, 4 the kind, 5 to 8 the sender. A payload of 300 bytes gives a
// length of 2C 01 00 00.
void EncodeHead(uint8_t (&head)[kHeadSize], FrameKind kind, PlayerId sender, size_t size) {
    const auto length = static_cast<uint32_t>(size);
    for (size_t i = 0; i < 4; ++i) {
        head[i] = static_cast<uint8_t>(length >> (8 * i));
        head[5 + i] = static_cast<uint8_t>(sender >> (8 * i));
    }
    head[4] = static_cast<uint8_t>(kind);
}

void AppendFrame(std::vector<uint8_t>& out, FrameKind kind, PlayerId sender, const uint8_t* payload,
                 size_t size) {
    uint8_t head[kHeadSize];
    EncodeHead(head, kind, sender, size);
    out.insert(out.end(), head, head + kHeadSize);
    if (size > 0)
        out.insert(out.end(), payload, payload + size);
}

void AppendFrame(std::vector<uint8_t>& out, FrameKind kind, PlayerId sender,
                 const std::vector<uint8_t>& payload) {
    AppendFrame(out, kind, sender, payload.data(), payload.size());
}

// Returning early keeps memcpy from being handed the null pointer an empty vector may give.
void FrameReader::Append(const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    std::memcpy(Reserve(size), data, size);
    Commit(size);
}

// The pointer holds until the next Reserve or Append, either of which may move or reallocate the
// buffer. With 100 bytes of buffer, m_start 60 and m_end 90, a request for 50 finds 10 free; the
// 30 waiting bytes move to the front, 70 become free, and no growth is needed.
uint8_t* FrameReader::Reserve(size_t size) {
    if (m_start == m_end)
        m_start = m_end = 0;
    if (m_buffer.size() - m_end < size && m_start > 0) {
        // What was taken makes room: the unfinished frame moves to the front.
        std::memmove(m_buffer.data(), m_buffer.data() + m_start, m_end - m_start);
        m_end -= m_start;
        m_start = 0;
    }
    if (m_buffer.size() - m_end < size)
        m_buffer.resize(m_end + size);
    return m_buffer.data() + m_end;
}

// Capped at the room that exists, so m_end cannot pass the end of the buffer whatever count is
// given.
void FrameReader::Commit(size_t size) {
    m_end += std::min(size, m_buffer.size() - m_end);
}

FrameReader::Status FrameReader::Next(Frame& frame) {
    if (m_fault != Fault::None)
        return Status::Error;
    const size_t available = m_end - m_start;
    if (available < kHeadSize)
        return Status::NeedMore;
    // The head is read without being consumed. While the payload is incomplete m_start stays put,
    // and the next call reads the same head again.
    ByteReader head(m_buffer.data() + m_start, kHeadSize);
    const uint32_t length = head.U32();
    const uint8_t kind = head.U8();
    const uint32_t sender = head.U32();
    if (!IsKnownKind(kind)) {
        m_fault = Fault::UnknownKind;
        return Status::Error;
    }
    // Checked before waiting for the payload; otherwise a huge stated length would have the reader
    // gather bytes without end.
    if (length > kMaxFramePayload) {
        m_fault = Fault::TooLong;
        return Status::Error;
    }
    if (available - kHeadSize < length)
        return Status::NeedMore;
    const uint8_t* begin = m_buffer.data() + m_start + kHeadSize;
    frame.kind = static_cast<FrameKind>(kind);
    frame.sender = sender;
    // The payload is copied out, so the frame stays valid when the buffer is next moved or
    // overwritten.
    frame.payload.assign(begin, begin + length);
    m_start += kHeadSize + length;
    if (m_start == m_end)
        m_start = m_end = 0;
    return Status::Frame;
}

// Next accepts a leading frame whatever follows it; HasPartial then turns down a datagram with
// bytes left over.
bool DecodeDatagram(const std::vector<uint8_t>& bytes, Frame& frame) {
    FrameReader reader;
    reader.Append(bytes.data(), bytes.size());
    return reader.Next(frame) == FrameReader::Status::Frame && !reader.HasPartial();
}

std::vector<uint8_t> EncodeHello(const Hello& hello) {
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    out.U32(kMagic);
    out.U16(kVersion);
    out.U64(hello.instance);
    out.Text(hello.name);
    return payload;
}

bool DecodeHello(const std::vector<uint8_t>& payload, Hello& hello) {
    ByteReader in(payload);
    if (!ReadMagic(in))
        return false;
    hello.instance = in.U64();
    // A joiner's longer name is cut, not a reason to leave it unanswered.
    hello.name = in.CutText();
    return in.Done();
}

// The player count travels as one byte, and DecodeWelcome accepts the list only with ids strictly
// ascending and both you and the host in it.
std::vector<uint8_t> EncodeWelcome(const Welcome& welcome) {
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    out.U32(welcome.you);
    out.U32(welcome.host);
    WriteSession(out, welcome.session);
    out.U8(static_cast<uint8_t>(welcome.players.size()));
    for (const PlayerInfo& player : welcome.players) {
        out.U32(player.id);
        out.Text(player.name);
    }
    return payload;
}

bool DecodeWelcome(const std::vector<uint8_t>& payload, Welcome& welcome) {
    ByteReader in(payload);
    welcome.you = in.U32();
    welcome.host = in.U32();
    if (!ReadSession(in, welcome.session))
        return false;
    const uint8_t count = in.U8();
    // Two is the least possible, since the receiver and the host must both be listed and must
    // differ.
    if (count < 2 || count > welcome.session.maxPlayers)
        return false;
    welcome.players.clear();
    bool youFound = false;
    bool hostFound = false;
    // The loop ends at the first short read instead of running through the stated count; Done()
    // below then fails.
    for (uint8_t i = 0; i < count && in.Ok(); ++i) {
        PlayerInfo player;
        player.id = in.U32();
        player.name = in.Text();
        // Ids ascend strictly, so none repeats; 0 is never a player.
        if (player.id == 0 || (!welcome.players.empty() && player.id <= welcome.players.back().id))
            return false;
        youFound |= player.id == welcome.you;
        hostFound |= player.id == welcome.host;
        welcome.players.push_back(std::move(player));
    }
    return in.Done() && youFound && hostFound && welcome.you != welcome.host;
}

std::vector<uint8_t> EncodeRefuse(JoinResult reason) {
    return {static_cast<uint8_t>(reason)};
}

bool DecodeRefuse(const std::vector<uint8_t>& payload, JoinResult& reason) {
    ByteReader in(payload);
    const uint8_t value = in.U8();
    if (!in.Done())
        return false;
    // Stored before it is checked: after a false answer for an unknown value, reason holds that
    // value.
    reason = static_cast<JoinResult>(value);
    return reason == JoinResult::Full || reason == JoinResult::Disabled ||
           reason == JoinResult::NoSession;
}

std::vector<uint8_t> EncodePlayerJoined(const PlayerInfo& player) {
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    out.U32(player.id);
    out.Text(player.name);
    return payload;
}

bool DecodePlayerJoined(const std::vector<uint8_t>& payload, PlayerInfo& player) {
    ByteReader in(payload);
    player.id = in.U32();
    player.name = in.Text();
    return in.Done() && player.id != 0;
}

std::vector<uint8_t> EncodePlayerLeft(const PlayerLeft& left) {
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    out.U32(left.player);
    out.U8(static_cast<uint8_t>(left.reason));
    return payload;
}

bool DecodePlayerLeft(const std::vector<uint8_t>& payload, PlayerLeft& left) {
    ByteReader in(payload);
    left.player = in.U32();
    const uint8_t reason = in.U8();
    left.reason = static_cast<DropReason>(reason);
    // The raw byte is compared, so the accepted reasons are those numbered above None up to and
    // including Removed.
    return in.Done() && left.player != 0 && reason > static_cast<uint8_t>(DropReason::None) &&
           reason <= static_cast<uint8_t>(DropReason::Removed);
}

std::vector<uint8_t> EncodeDataTo(const DataTo& data) {
    std::vector<uint8_t> payload;
    payload.reserve(4 + data.bytes.size());
    ByteWriter out(payload);
    out.U32(data.to);
    // Follows the receiver's four bytes directly, as the writer has already put them in this same
    // vector. No length is written: the message runs to the end of the payload.
    payload.insert(payload.end(), data.bytes.begin(), data.bytes.end());
    return payload;
}

// An empty message is valid: a payload of four bytes gives a receiver and no bytes. A shorter one
// leaves Ok() false.
bool DecodeDataTo(const std::vector<uint8_t>& payload, DataTo& data) {
    ByteReader in(payload);
    data.to = in.U32();
    data.bytes = in.Rest();
    return in.Ok() && data.to != 0 && data.bytes.size() <= kMaxMessageSize;
}

std::vector<uint8_t> EncodeEnumQuery() {
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    out.U32(kMagic);
    out.U16(kVersion);
    return payload;
}

bool DecodeEnumQuery(const std::vector<uint8_t>& payload) {
    ByteReader in(payload);
    return ReadMagic(in) && in.Done();
}

std::vector<uint8_t> EncodeEnumReply(const EnumReply& reply) {
    std::vector<uint8_t> payload;
    ByteWriter out(payload);
    out.U32(kMagic);
    out.U16(kVersion);
    out.U16(reply.port);
    WriteSession(out, reply.session);
    return payload;
}

bool DecodeEnumReply(const std::vector<uint8_t>& payload, EnumReply& reply) {
    ByteReader in(payload);
    if (!ReadMagic(in))
        return false;
    reply.port = in.U16();
    // The session must be read before Done() is asked, which the order of the && operands ensures.
    return ReadSession(in, reply.session) && in.Done() && reply.port != 0;
}

bool ParseAddress(const std::string& address, uint16_t defaultPort, std::string& host,
                  uint16_t& port) {
    // The last colon parts host from port. Without one, substr takes the whole text as the host
    // and the default port stays.
    const size_t colon = address.rfind(':');
    host = address.substr(0, colon);
    port = defaultPort;
    if (colon != std::string::npos) {
        const std::string digits = address.substr(colon + 1);
        // Five digits at most keep the value under 100000, far from overflow; "host:70000" passes
        // here and fails the range check below.
        if (digits.empty() || digits.size() > 5)
            return false;
        uint32_t value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + static_cast<uint32_t>(c - '0');
        }
        if (value == 0 || value > 65535)
            return false;
        port = static_cast<uint16_t>(value);
    }
    return !host.empty() && port != 0;
}

} // namespace platform::net::wire

namespace platform::net {

// Goes through a temporary vector, at the price of one copy; the count is held to room so the copy
// cannot overrun the caller's buffer.
size_t Link::ReadInto(uint8_t* data, size_t room, bool& open) {
    std::vector<uint8_t> bytes;
    open = Read(bytes, room);
    const size_t count = std::min(bytes.size(), room);
    if (count > 0)
        std::memcpy(data, bytes.data(), count);
    return count;
}

bool Link::WriteJoined(const uint8_t* head, size_t headSize, const uint8_t* body, size_t bodySize,
                       size_t& taken) {
    if (!Write(head, headSize, taken))
        return false;
    // The body waits until the whole head has gone. Sent after a partial head, its bytes would
    // land inside the head and the receiver would lose the frame boundaries.
    if (taken < headSize || bodySize == 0)
        return true;
    size_t bodyTaken = 0;
    const bool open = Write(body, bodySize, bodyTaken);
    taken += bodyTaken;
    return open;
}

} // namespace platform::net
