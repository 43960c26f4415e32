/*
 * Finds the text a locator server holds for an address with a user part, an '@' and a domain.
 * Resolve checks the address, has FindLocatorServer ask DNS over TCP for the domain's locator
 * servers, then sends the address to the chosen one in a small binary exchange. DNS answers pass
 * from ExchangeDns through ParseDnsAnswer to QueryDns, which follows referrals from server to
 * server. Each step reports a LOCATOR_ status, and the first failure that has no fallback becomes
 * the result. ResolveLocatorAddress keeps the outcome in g_locatorStatus and g_result, which the
 * next call overwrites.
 */
#include "net/Locator.h"

#include <array>
#include <chrono>
#include <new>
#include <random>

#include "platform/Resolver.h"
#include "platform/TcpClient.h"

int32_t g_locatorStatus = 0;

namespace {

constexpr int kTimeoutMs = 5000;  // each connect, send and receive
constexpr int kMaxDnsRounds = 15; // DNS servers asked for one name (referrals)
constexpr size_t kMaxLabel = 63;
constexpr size_t kMaxAddressLength = 128;
constexpr size_t kAnswerBufferSize = 512; // the locator's answer text and its NUL
constexpr size_t kGreetingSize = 32;
constexpr size_t kHeaderSize = 6;
constexpr uint8_t kRequestMarker = 0x64;
constexpr uint8_t kRequestResolve = 1;
constexpr uint8_t kAnswerAccepted = 1;
constexpr uint8_t kAnswerCode10 = 10;
constexpr const char* kFallbackDnsServer = "127.0.0.1";
constexpr const char* kSrvPrefix = "uls.tcp.";
constexpr size_t kDnsHeaderSize = 12;
constexpr uint16_t kClassIn = 1;
constexpr uint16_t kRecursionDesired = 0x0100;

// Owns the characters behind the pointer ResolveLocatorAddress returns; a caller that needs them
// past the next call must copy them.
std::string g_result;

// --- DNS parsing ---

uint16_t ReadU16(std::span<const uint8_t> bytes, size_t at) {
    // High byte first, as DNS sends its numbers: 0x01 0x2C is 300. There is no bounds check here,
    // so the caller must know that both bytes exist.
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// Reads the name at offset, following compression pointers; offset moves past
// the name as it stands at that place. False when the name leaves the
// message, uses a reserved label kind, grows past 255 characters or follows
// more than 128 pointers.
bool ReadName(std::span<const uint8_t> message, size_t& offset, std::string& name) {
    name.clear();
    size_t at = offset;
    bool jumped = false;
    int jumps = 0;
    for (;;) {
        if (at >= message.size())
            return false;
        const uint8_t length = message[at];
        if ((length & 0xC0) == 0xC0) {
            // Pointers can form a loop, and the count of jumps is what ends the reading then.
            if (at + 1 >= message.size() || ++jumps > DNS_MAX_POINTER_JUMPS)
                return false;
            // Only the first pointer sets offset, since the enclosing record goes on right after
            // its two bytes wherever the pointer leads. A pointer at 40 leaves offset at 42, even
            // if the name is read on from 12.
            if (!jumped)
                offset = at + 2;
            jumped = true;
            // The low six bits and the next byte form a position counted from the start of the
            // message: 0xC0 0x0C is 12, the first byte after the header.
            at = static_cast<size_t>(length & 0x3F) << 8 | message[at + 1];
            continue;
        }
        if (length & 0xC0)
            return false;
        if (length == 0) {
            // A lone zero byte is the root name: it succeeds with an empty string, so callers must
            // expect one.
            if (!jumped)
                offset = at + 1;
            return true;
        }
        if (at + 1 + length > message.size())
            return false;
        // Counts the dot that will join the label to what is there already, so the limit holds for
        // the finished text.
        const size_t grown = name.size() + (name.empty() ? 0 : 1) + length;
        if (grown > DNS_MAX_NAME)
            return false;
        if (!name.empty())
            name += '.';
        name.append(reinterpret_cast<const char*>(message.data() + at + 1), length);
        at += 1 + length;
    }
}

// Reads a name that lies inside a record's data: it must end by its end.
bool ReadDataName(std::span<const uint8_t> message, size_t offset, size_t end, std::string& name) {
    // offset is a copy, so the caller's position stays where it is. The end check concerns the
    // name as it stands in the data; a pointer in it may still lead elsewhere in the message.
    return offset < end && ReadName(message, offset, name) && offset <= end;
}

// Reads one resource record at offset and moves past it. usable is set when
// the record's type is one this client takes (the record is then filled).
bool ReadRecord(std::span<const uint8_t> message, size_t& offset, DnsRecord& record, bool& usable) {
    std::string owner;
    // ReadName leaves offset no further than the message's size, so the subtraction cannot wrap.
    // Ten bytes is the fixed part after the owner's name: type, class, time to live and data
    // length.
    if (!ReadName(message, offset, owner) || message.size() - offset < 10)
        return false;
    record = DnsRecord();
    record.type = ReadU16(message, offset);
    const size_t dataLength = ReadU16(message, offset + 8);
    const size_t data = offset + 10;
    if (message.size() - data < dataLength)
        return false;
    const size_t end = data + dataLength;
    // Set from the stated length before the data is read, so records of other types are stepped
    // over and the next record's place does not depend on how this one's data is parsed.
    offset = end;
    usable = true;
    switch (record.type) {
    case DNS_TYPE_A:
        if (dataLength != 4)
            return false;
        record.text = std::to_string(message[data]) + '.' + std::to_string(message[data + 1]) +
                      '.' + std::to_string(message[data + 2]) + '.' +
                      std::to_string(message[data + 3]);
        return true;
    case DNS_TYPE_NS:
    case DNS_TYPE_CNAME:
    case DNS_TYPE_SOA: // its first field: the primary name server
        return ReadDataName(message, data, end, record.text);
    case DNS_TYPE_MX:
        // The two bytes before the name are the mail server's preference, which is not kept.
        return dataLength > 2 && ReadDataName(message, data + 2, end, record.text);
    case DNS_TYPE_SRV:
        if (dataLength <= 6)
            return false;
        record.priority = ReadU16(message, data);
        record.weight = ReadU16(message, data + 2);
        record.port = ReadU16(message, data + 4);
        return ReadDataName(message, data + 6, end, record.text);
    case DNS_TYPE_TXT:
        // The data is a run of strings, each behind a length byte. They are joined without a
        // separator, so a text split because it exceeds 255 characters comes out whole.
        for (size_t at = data; at < end;) {
            const size_t length = message[at];
            // at is below end here, so the subtraction cannot wrap; a string that reaches past the
            // record fails the whole answer.
            if (end - at - 1 < length)
                return false;
            record.text.append(reinterpret_cast<const char*>(message.data() + at + 1), length);
            at += 1 + length;
        }
        return true;
    default:
        usable = false;
        return true;
    }
}

bool ReadSection(std::span<const uint8_t> message, size_t& offset, uint16_t count,
                 std::vector<DnsRecord>& records) {
    for (uint16_t i = 0; i < count; ++i) {
        DnsRecord record;
        bool usable = false;
        if (!ReadRecord(message, offset, record, usable))
            return false;
        // Records of other types are dropped here, so the first entry a caller sees is the first
        // one it can use.
        if (usable)
            records.push_back(std::move(record));
    }
    return true;
}

// --- DNS exchange ---

uint16_t NextQueryId() {
    static std::minstd_rand generator(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return static_cast<uint16_t>(generator());
}

// One query to one DNS server.
int ExchangeDns(uint16_t type, const std::string& name, const std::string& server, uint16_t port,
                std::vector<DnsRecord>& records) {
    const uint16_t id = NextQueryId();
    std::vector<uint8_t> query;
    if (const int status = BuildDnsQuery(id, type, name, query); status != LOCATOR_OK)
        return status;
    platform::TcpConnection connection;
    uint8_t lengthBytes[2];
    // Over TCP each DNS message follows its two-byte length. BuildDnsQuery has already put it in
    // front of the query; the answer's is read first, to size the buffer.
    if (!connection.Connect(server, port, kTimeoutMs) ||
        !connection.SendAll(query.data(), query.size(), kTimeoutMs) ||
        !connection.ReceiveExact(lengthBytes, 2, kTimeoutMs))
        return LOCATOR_NETWORK_ERROR;
    std::vector<uint8_t> message(static_cast<size_t>(lengthBytes[0] << 8 | lengthBytes[1]));
    if (!connection.ReceiveExact(message.data(), message.size(), kTimeoutMs))
        return LOCATOR_NETWORK_ERROR;
    connection.Close();
    return ParseDnsAnswer(message, id, records);
}

// Asks the DNS server, then the servers it refers to, until one answers.
int QueryDns(uint16_t type, const std::string& name, const std::string& firstServer, uint16_t port,
             std::vector<DnsRecord>& answers) {
    std::string server = firstServer;
    for (int round = 0; round < kMaxDnsRounds; ++round) {
        std::vector<DnsRecord> records;
        if (const int status = ExchangeDns(type, name, server, port, records); status != LOCATOR_OK)
            return status;
        if (records.empty())
            return LOCATOR_NOT_RESOLVED;
        // ParseDnsAnswer returns the records of a single section, so the first one's flag speaks
        // for all of them.
        if (records.front().isAnswer) {
            answers = std::move(records);
            return LOCATOR_OK;
        }
        // Without an answer the first record's text is taken as the next server: an address as it
        // stands, or a host name to look up.
        std::string next = records.front().text;
        if (!platform::IsDottedIPv4(next) && !platform::LookupHostAddress(next, next))
            return LOCATOR_NOT_RESOLVED;
        // A server that refers to itself knows no more, which counts as a missing name. For
        // example, a domain without TXT records can be answered with its SOA record; the primary
        // server named there is asked next, and when it names itself the search ends here.
        if (next == server)
            return LOCATOR_NO_SUCH_NAME;
        server = next;
    }
    return LOCATOR_NOT_RESOLVED;
}

int FindLocatorServer(const std::string& domain, const std::string& dnsServer, uint16_t dnsPort,
                      LocatorRecord& best) {
    std::vector<LocatorRecord> found;
    std::vector<DnsRecord> answers;
    int status = QueryDns(DNS_TYPE_TXT, domain, dnsServer, dnsPort, answers);
    if (status == LOCATOR_OK) {
        for (const DnsRecord& answer : answers) {
            LocatorRecord record;
            // Answers can hold other types too, such as a CNAME, and TXT records that serve
            // another purpose; both are passed over.
            if (answer.type == DNS_TYPE_TXT && ParseLocatorText(answer.text, record))
                found.push_back(std::move(record));
        }
    } else if (status == LOCATOR_NO_SUCH_NAME) {
        // Reached only when the name is reported missing: for example.org the query is then for
        // uls.tcp.example.org. TXT records that exist but hold no locator text do not lead here;
        // they end below as LOCATOR_NOT_RESOLVED.
        status = QueryDns(DNS_TYPE_SRV, kSrvPrefix + domain, dnsServer, dnsPort, answers);
        if (status == LOCATOR_OK) {
            for (const DnsRecord& answer : answers) {
                // An empty target is the root name, with which an SRV record says that the service
                // is not offered.
                if (answer.type != DNS_TYPE_SRV || answer.text.empty())
                    continue;
                LocatorRecord record;
                record.kind = platform::IsDottedIPv4(answer.text) ? LOCATOR_KIND_DOTTED
                                                                  : LOCATOR_KIND_HOST_NAME;
                record.priority = answer.priority;
                record.weight = answer.weight;
                record.port = answer.port;
                record.server = answer.text;
                found.push_back(std::move(record));
            }
        }
    }
    if (status != LOCATOR_OK)
        return status;
    if (found.empty())
        return LOCATOR_NOT_RESOLVED;
    // The smallest priority wins; of equal ones the later record.
    const LocatorRecord* chosen = &found.front();
    // The weight takes no part in the choice. With priorities 10, 5 and 5 the third record is
    // taken.
    for (const LocatorRecord& record : found)
        if (record.priority <= chosen->priority)
            chosen = &record;
    best = *chosen;
    return LOCATOR_OK;
}

// --- The lookup ---

bool IsDomainCharacter(char c) {
    // Capitals are refused, so the caller must lower the text first, as Resolve does.
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

// A domain of allowed characters with at least one dot and labels of 1 to 63
// characters.
bool IsValidDomain(std::string_view domain) {
    if (domain.find('.') == std::string_view::npos)
        return false;
    // Counts the characters since the last dot. Zero at a dot means a leading or doubled dot, and
    // zero after the loop a trailing one: "a.b" passes, while ".a", "a..b" and "a.b." fail.
    size_t label = 0;
    for (const char c : domain) {
        if (!IsDomainCharacter(c))
            return false;
        if (c != '.') {
            if (++label > kMaxLabel)
                return false;
        } else {
            if (label == 0)
                return false;
            label = 0;
        }
    }
    return label > 0;
}

int Resolve(const char* addressText, const char* dnsServer, uint16_t dnsPort) {
    // Must come before the std::string is built, which may not be made from a null pointer. With
    // both missing, the address decides the status.
    if (!addressText || !dnsServer)
        return addressText ? LOCATOR_NETWORK_ERROR : LOCATOR_BAD_ADDRESS;
    std::string address = addressText;
    for (char& c : address)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // The split is at the first '@'; a second one lands in the domain and fails there as a
    // character that is not allowed. The part before it is not checked and may be empty.
    const size_t at = address.find('@');
    if (at == std::string::npos || !IsValidDomain(std::string_view(address).substr(at + 1)))
        return LOCATOR_BAD_ADDRESS;

    LocatorRecord locator;
    if (const int status = FindLocatorServer(address.substr(at + 1), dnsServer, dnsPort, locator);
        status != LOCATOR_OK)
        return status;

    std::string serverAddress;
    if (locator.kind == LOCATOR_KIND_DOTTED)
        serverAddress = locator.server;
    else if (locator.kind == LOCATOR_KIND_HOST_NAME) {
        if (!platform::LookupHostAddress(locator.server, serverAddress))
            return LOCATOR_NOT_RESOLVED;
    } else
        return LOCATOR_UNKNOWN_KIND;

    platform::TcpConnection connection;
    std::array<uint8_t, kGreetingSize> greeting;
    // The server speaks first. Its 32 bytes are not looked at, but they must be read in full, or
    // they would be taken for the start of the answer's header.
    if (!connection.Connect(serverAddress, locator.port, kTimeoutMs) ||
        !connection.ReceiveExact(greeting.data(), greeting.size(), kTimeoutMs))
        return LOCATOR_NETWORK_ERROR;

    // The request carries at most the address's first 128 characters.
    const std::string text = address.substr(0, kMaxAddressLength) + '\n';
    // Marker, text length with the high byte first, two zero bytes, the kind of request, then the
    // text. The length counts the line feed: a full 128 characters make 129, sent as 0 and 0x81.
    std::vector<uint8_t> request = {kRequestMarker,
                                    static_cast<uint8_t>(text.size() >> 8),
                                    static_cast<uint8_t>(text.size() & 0xFF),
                                    0,
                                    0,
                                    kRequestResolve};
    request.insert(request.end(), text.begin(), text.end());
    std::array<uint8_t, kHeaderSize> header;
    if (!connection.SendAll(request.data(), request.size(), kTimeoutMs) ||
        !connection.ReceiveExact(header.data(), header.size(), kTimeoutMs))
        return LOCATOR_NETWORK_ERROR;
    // The answer's header has its code in the sixth byte, where the request has its kind, and its
    // length in the second and third. The other bytes are not checked.
    if (header[5] == kAnswerCode10)
        return LOCATOR_CODE_10;
    if (header[5] != kAnswerAccepted)
        return LOCATOR_REFUSED;

    // An answer that would not fit the buffer is a failed receive.
    const size_t length = static_cast<size_t>(header[1] << 8 | header[2]);
    std::array<char, kAnswerBufferSize> answer{};
    // A length of 511 is the largest accepted, which leaves the last byte for the NUL.
    if (length >= answer.size() || !connection.ReceiveExact(answer.data(), length, kTimeoutMs))
        return LOCATOR_NETWORK_ERROR;
    answer[length] = '\0';
    connection.Close(); // a failure to close changes nothing

    // Built from the C string, so a NUL the server sends within its text ends the result there.
    const std::string found(answer.data());
    // This address stands for a user who is not there. g_result stays empty, as
    // ResolveLocatorAddress left it before the lookup.
    if (found == "0.0.0.0")
        return LOCATOR_USER_ABSENT;
    g_result = found;
    return LOCATOR_FOUND;
}

} // namespace

// Builds the complete TCP message: the length, a header announcing one question, the name as
// labels behind length bytes, then type and class. query is replaced only on success. Types
// outside the four tested are refused, DNS_TYPE_A among them.
int BuildDnsQuery(uint16_t id, uint16_t type, std::string_view name, std::vector<uint8_t>& query) {
    if (type != DNS_TYPE_NS && type != DNS_TYPE_MX && type != DNS_TYPE_TXT && type != DNS_TYPE_SRV)
        return LOCATOR_UNKNOWN_KIND;
    if (name.empty() || name.size() > DNS_MAX_NAME)
        return LOCATOR_BAD_ADDRESS;
    std::vector<uint8_t> bytes = {0,
                                  0, // the length, set below
                                  static_cast<uint8_t>(id >> 8),
                                  static_cast<uint8_t>(id),
                                  kRecursionDesired >> 8,
                                  kRecursionDesired & 0xFF,
                                  0,
                                  1,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0};
    size_t start = 0;
    // The comparison includes the size so that a trailing dot yields an empty last label and is
    // refused. For "a.b" start runs 0, 2, 4 and stops; for "a.b." it reaches 4, the size, and the
    // label found there has length 0.
    while (start <= name.size()) {
        size_t dot = name.find('.', start);
        if (dot == std::string_view::npos)
            dot = name.size();
        const size_t length = dot - start;
        if (length == 0 || length > kMaxLabel)
            return LOCATOR_BAD_ADDRESS;
        bytes.push_back(static_cast<uint8_t>(length));
        bytes.insert(bytes.end(), name.begin() + start, name.begin() + dot);
        start = dot + 1;
    }
    bytes.insert(bytes.end(),
                 {0, static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), 0, kClassIn});
    // The length leaves out its own two bytes: the query for "a.b" has 14 + 4 + 5 = 23 bytes and
    // states 21.
    const size_t length = bytes.size() - 2;
    bytes[0] = static_cast<uint8_t>(length >> 8);
    bytes[1] = static_cast<uint8_t>(length);
    query = std::move(bytes);
    return LOCATOR_OK;
}

int ParseDnsAnswer(std::span<const uint8_t> message, uint16_t queryId,
                   std::vector<DnsRecord>& records) {
    // Cleared before the checks, so a failed parse leaves the caller no records of an earlier
    // answer.
    records.clear();
    if (message.size() < kDnsHeaderSize || ReadU16(message, 0) != queryId)
        return LOCATOR_NOT_RESOLVED;
    // The response code is the low four bits. Code 3, no such name, keeps a status of its own
    // because FindLocatorServer tries its second query on it.
    const int responseCode = message[3] & 0x0F;
    if (responseCode == 3)
        return LOCATOR_NO_SUCH_NAME;
    if (responseCode != 0)
        return LOCATOR_NOT_RESOLVED;

    // The questions come back ahead of the records and must be stepped over to find them: each is
    // a name, then two bytes of type and two of class.
    size_t offset = kDnsHeaderSize;
    const uint16_t questions = ReadU16(message, 4);
    for (uint16_t i = 0; i < questions; ++i) {
        std::string name;
        if (!ReadName(message, offset, name) || message.size() - offset < 4)
            return LOCATOR_NOT_RESOLVED;
        offset += 4;
    }
    std::vector<DnsRecord> sections[3];
    // The counts stand at bytes 6, 8 and 10, for the answer, authority and additional sections.
    // All three must parse, though one alone is returned, so a malformed record in the last one
    // fails the whole message.
    for (int section = 0; section < 3; ++section)
        if (!ReadSection(message, offset, ReadU16(message, 6 + 2 * section), sections[section]))
            return LOCATOR_NOT_RESOLVED;

    // The first section with a usable record wins. Records from the two later ones keep isAnswer
    // unset, which QueryDns reads as a referral.
    if (!sections[0].empty()) {
        for (DnsRecord& record : sections[0])
            record.isAnswer = true;
        records = std::move(sections[0]);
    } else if (!sections[1].empty()) {
        records = std::move(sections[1]);
    } else {
        records = std::move(sections[2]);
    }
    // Also reached with no usable record at all; the empty list is then for the caller to judge.
    return LOCATOR_OK;
}

// Reads "LX", priority, weight, port and server, parted by blanks: "LX 10 0 5000 host.example.org"
// gives priority 10, weight 0 and port 5000. record is written only after the whole text has
// passed.
bool ParseLocatorText(std::string_view text, LocatorRecord& record) {
    if (text.substr(0, 3) != "LX ")
        return false;
    size_t at = 3;
    // Control characters count as blanks too. The cast matters where char is signed: without it,
    // bytes from 0x80 up would be negative and pass as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) < 33; };
    auto skipBlanks = [&] {
        while (at < text.size() && isBlank(text[at]))
            ++at;
    };
    // A decimal number of 1 to maxDigits digits, then a blank.
    auto readNumber = [&](size_t maxDigits, uint32_t& value) {
        skipBlanks();
        value = 0;
        size_t digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // The limit is tested before the digit is added, so value stays at 999999 or less and
            // cannot overflow.
            if (++digits > maxDigits)
                return false;
            value = value * 10 + static_cast<uint32_t>(text[at] - '0');
            ++at;
        }
        // A number must end at a blank: "12x" fails, and so does a number that ends the text,
        // since more has to follow it.
        return digits > 0 && at < text.size() && isBlank(text[at]);
    };
    uint32_t priority = 0;
    uint32_t weight = 0;
    uint32_t port = 0;
    // The bounds make the casts to 16 bits below lossless; 65535 itself is refused for both weight
    // and port.
    if (!readNumber(3, priority) || !readNumber(6, weight) || weight >= 65535 ||
        !readNumber(6, port) || port >= 65535)
        return false;
    skipBlanks();
    // The server is all the rest of the text, so blanks at its end stay part of it.
    const std::string_view server = text.substr(at);
    if (server.empty() || server.size() > DNS_MAX_NAME)
        return false;
    record.priority = static_cast<uint16_t>(priority);
    record.weight = static_cast<uint16_t>(weight);
    record.port = static_cast<uint16_t>(port);
    record.server = std::string(server);
    record.kind =
        platform::IsDottedIPv4(record.server) ? LOCATOR_KIND_DOTTED : LOCATOR_KIND_HOST_NAME;
    return true;
}

const char* ResolveLocatorAddress(const char* address, const char* dnsServer, uint16_t dnsPort) {
    try {
        // Emptied first, so no failure leaves the text of an earlier lookup behind.
        g_result = std::string();
        g_locatorStatus = Resolve(address, dnsServer, dnsPort);
    } catch (const std::bad_alloc&) {
        g_result = std::string();
        g_locatorStatus = LOCATOR_NO_MEMORY;
    }
    return g_locatorStatus == LOCATOR_FOUND ? g_result.c_str() : nullptr;
}

// Yields the address of a DNS server, the kind ResolveLocatorAddress takes as dnsServer, not that
// of a locator server. When the platform reports none, the local machine is used.
void SetDefaultLocatorServer(std::string& server) {
    server = platform::FirstNameServer();
    if (server.empty())
        server = kFallbackDnsServer;
}
