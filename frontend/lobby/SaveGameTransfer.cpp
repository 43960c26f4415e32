/*
 * Copies a game file from the host to a client that lacks it, one piece for each acknowledgement.
 * The receiver's Request asks for the file; CSaveGameSenders makes a sender for that slot, whose
 * constructor announces the size in a header. Each acknowledgement then draws the next piece,
 * until one finds nothing left to send: it ends the sender and posts kResendSettings. The receiver
 * writes into a working copy beside the target and gives it the target's name only when size and
 * digest match what Request was told.
 */
#include "frontend/lobby/SaveGameTransfer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "net/EventTypes.h"
#include "net/Posting.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "platform/ScriptedInput.h"
#include "platform/System.h"
#include "world/GameFileTrial.h"

namespace {

constexpr std::string_view kScenarioFolder = "scenarios\\";
constexpr std::string_view kSavedGameFolder = "scenarios\\save games\\";
const std::string kReceivedFolder = std::string(kReceivedGamesFolder) + "\\";
constexpr size_t kMaxBaseName = 64;
// The lobby's own message that sends the scenario and settings again.
constexpr uint32_t kResendSettings = EVT_LOBBY_RESEND_SETTINGS;

// Accepts a name of 1 to 64 bytes that cannot lead out of its folder: no separator, no drive
// colon, no control character. Two dots in a row are refused anywhere, so "a..b" fails although it
// is no path, while "a.b" passes.
bool IsBareName(std::string_view name) {
    if (name.empty() || name.size() > kMaxBaseName || name == "." || name == "..")
        return false;
    if (name.find("..") != std::string_view::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Compared as unsigned, since with a signed char the bytes from 128 up would be negative
        // and accented letters would count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127 || c == '\\' || c == '/' || c == ':';
    });
}

int32_t LocalSlot() {
    return g_netSession ? g_netSession->m_localSlot : 0;
}

void Send(std::unique_ptr<COVEvent> event) {
    SendEventOnly(std::move(event));
}

// The network player of the slot; 0 (none) without a session or a player.
uint32_t PlayerOfSlot(int32_t slot) {
    if (!g_netSession || slot < 0 || slot >= g_netSession->m_slotCount ||
        static_cast<uint32_t>(slot) >= kNetMaxSlots)
        return 0;
    return g_netSession->GetSlot(static_cast<uint32_t>(slot)).playerId;
}

// The header and the pieces go to the asking client alone; the host's own
// slot (a test without a session) to everybody, as before.
void SendToSlot(std::unique_ptr<COVEvent> event, int32_t slot) {
    const uint32_t player = PlayerOfSlot(slot);
    if (player == 0 || !g_netSession || player == g_netSession->m_localPlayerId) {
        Send(std::move(event));
        return;
    }
    SendEventOnlyTo(*event, player);
}

// Whether the two game files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
    std::FILE* first = platform::OpenGameFile(a, "rb");
    std::FILE* second = platform::OpenGameFile(b, "rb");
    bool same = first && second;
    std::vector<uint8_t> x(64 * 1024);
    std::vector<uint8_t> y(x.size());
    while (same) {
        const size_t n = std::fread(x.data(), 1, x.size(), first);
        const size_t m = std::fread(y.data(), 1, y.size(), second);
        same =
            n == m && std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin());
        if (n == 0)
            break;
    }
    if (first)
        std::fclose(first);
    if (second)
        std::fclose(second);
    return same;
}

} // namespace

// Gives the announced path back unchanged when it is a bare name directly in one of the three
// folders, and an empty string otherwise. The folder must match in case too. A path into the saved
// games' folder also starts with the scenario folder, but the backslash left in its rest keeps it
// from passing as a scenario.
std::string TransferTarget(std::string_view announced) {
    for (std::string_view folder :
         {kSavedGameFolder, std::string_view(kReceivedFolder), kScenarioFolder})
        if (announced.starts_with(folder) && IsBareName(announced.substr(folder.size())))
            return std::string(announced);
    return {};
}

// Names a copy in the received folder, whichever folder the target lies in. Number 0 keeps the
// base name and higher numbers add a suffix.
std::string ReceivedCopyName(std::string_view target, int32_t number) {
    const std::string checked = TransferTarget(target);
    if (checked.empty() || number < 0 || number > kMaxReceivedCopies)
        return {};
    const size_t folderEnd = checked.find_last_of('\\') + 1;
    const std::string suffix = number == 0 ? "" : "-host" + std::to_string(number);
    // The base gives way to the suffix, so the whole stays within the 64 bytes IsBareName allows:
    // "-host2" takes 6 and leaves 58 for the base.
    const std::string base = checked.substr(folderEnd, kMaxBaseName - suffix.size());
    return kReceivedFolder + base + suffix;
}

void RemoveLeftWorkingCopies() {
    // The folder is listed without regard to case; a working copy wears
    // the suffix as the receiver writes it. Each goes by its name in the
    // folder, whatever the name holds.
    const std::string pattern = kReceivedFolder + "*" + std::string(kWorkingCopySuffix);
    const auto workingCopy = [](const std::string& name) {
        return name.ends_with(kWorkingCopySuffix);
    };
    for (const std::string& name : platform::RemoveListedGameFiles(pattern, workingCopy))
        platform::Trace("transfer: working copy " + name + " left by the last run removed");
}

// ---- Host ------------------------------------------------------------------------

CSaveGameSender::CSaveGameSender(const std::string& chosenPath, int32_t slot)
    : m_name(chosenPath + ".ovg"), m_slot(slot) {
    m_file = platform::OpenGameFile(m_name, "rb");
    if (m_file && std::fseek(m_file, 0, SEEK_END) == 0) {
        const long size = std::ftell(m_file);
        if (size >= 0 && size <= INT32_MAX && std::fseek(m_file, 0, SEEK_SET) == 0)
            m_total = static_cast<int32_t>(size);
        else
            m_total = -1;
    } else {
        m_total = -1;
    }
    if (m_total < 0) {
        platform::Trace("transfer: cannot read " + m_name);
        if (m_file)
            std::fclose(m_file);
        m_file = nullptr;
        m_total = 0;
        return;
    }
    auto header = std::make_unique<COVDataEvent>(EVT_SAVE_HEADER, g_broadcastId);
    header->Payload().Set(SaveHeaderPayload::kSlot, static_cast<uint32_t>(slot));
    header->Payload().Set(SaveHeaderPayload::kFileSize, m_total);
    SendToSlot(std::move(header), m_slot);
}

CSaveGameSender::~CSaveGameSender() {
    if (m_file)
        std::fclose(m_file);
}

int CSaveGameSender::HandleMessage(COVEvent& event) {
    if (event.GetType() != EVT_SAVE_ACK || !m_file)
        return kTransferNotMine;
    if (static_cast<int32_t>(COVTimerDateEvent(event).GetCount()) != m_slot)
        return kTransferNotMine;
    // A client acknowledges for itself only.
    const uint32_t sender = event.GetNetSender();
    // A message made on this machine, or any message without a session, skips this check; the slot
    // it names is then enough.
    if (sender != COVEvent::kMadeHere && g_netSession &&
        g_netSession->SlotOfPlayer(sender) != m_slot)
        return kTransferNotMine;
    // m_sent counts what was sent, not what arrived, so only the acknowledgement after the last
    // piece gets here. A file of two and a half pieces takes four: the first answers the header
    // and draws piece one, the fourth ends the sender. An empty file ends on the first.
    if (m_sent >= m_total) {
        std::fclose(m_file);
        m_file = nullptr;
        PostEventNow(std::make_unique<COVSimpleEvent>(kResendSettings, g_broadcastId));
        return kTransferDone;
    }
    const int32_t count = std::min(kPieceSize, m_total - m_sent);
    std::vector<uint8_t> data(static_cast<size_t>(count));
    if (std::fread(data.data(), 1, data.size(), m_file) != data.size()) {
        // The file changed under the host: the client's check of the size
        // and digest refuses what it got.
        platform::Trace("transfer: short read " + m_name);
        // The whole piece becomes zeros but keeps its length, so the client still counts up to the
        // announced size and reaches its digest check instead of waiting for missing bytes.
        std::fill(data.begin(), data.end(), uint8_t{0});
    }
    m_sent += count;
    auto piece = std::make_unique<COVDataEvent>(EVT_SAVE_CHUNK, g_broadcastId);
    piece->Payload().SetBytes(SaveChunkPayload::kData.offset, data.data(), data.size());
    piece->Payload().Set(SaveChunkPayload::kSlot, static_cast<uint32_t>(m_slot));
    piece->Payload().Set(SaveChunkPayload::kCount, count);
    SendToSlot(std::move(piece), m_slot);
    return kTransferHandled;
}

// Starts a sender for the slot unless one is still there; in that case nothing is counted and no
// second header is sent. True means the request was accepted, not that the file could be read.
bool CSaveGameSenders::Request(const std::string& chosenPath, int32_t slot) {
    const int32_t slots = g_netSession ? g_netSession->m_slotCount : 0;
    if (slot < 0 || slot >= kEntries || slot >= slots) {
        platform::Trace("transfer: request from slot " + std::to_string(slot) + " refused");
        return false;
    }
    std::unique_ptr<CSaveGameSender>& entry = m_senders[static_cast<size_t>(slot)];
    if (!entry) {
        // A client asks again after a failed copy; not without end.
        const auto index = static_cast<size_t>(slot);
        const uint32_t player = PlayerOfSlot(slot);
        // The file as it stands now: another file, or the same one changed,
        // may be asked for anew.
        std::error_code ec;
        const auto size =
            std::filesystem::file_size(platform::ResolveGamePath(chosenPath + ".ovg"), ec);
        const std::string file = chosenPath + "|" + (ec ? std::string() : std::to_string(size));
        // The counts belong to one file, so a new path or size clears them for all slots. A size
        // that cannot be read leaves the part after the bar empty.
        if (file != m_requestedFile) {
            m_requestedFile = file;
            m_requests.fill(0);
        }
        // A new player in the slot does not inherit the requests of the one who held it before.
        if (m_requestPlayers[index] != player) {
            m_requestPlayers[index] = player;
            m_requests[index] = 0;
        }
        if (m_requests[index] >= kMaxRequestsPerSlot) {
            platform::Trace("transfer: request " + std::to_string(m_requests[index] + 1) +
                            " from slot " + std::to_string(slot) + " refused");
            return false;
        }
        // Counted before the sender is made, so a request for a file that cannot be opened uses up
        // one of the slot's tries as well.
        ++m_requests[index];
        entry = std::make_unique<CSaveGameSender>(chosenPath, slot);
    }
    if (entry->IsFinished())
        entry.reset();
    return true;
}

int CSaveGameSenders::HandleMessage(COVEvent& event) {
    for (std::unique_ptr<CSaveGameSender>& sender : m_senders) {
        if (!sender)
            continue;
        // Each sender takes only acknowledgements for its own slot, so the others pass the message
        // on. A finished sender is dropped here, which frees the slot for another request; the
        // caller just learns that the message was handled.
        const int answer = sender->HandleMessage(event);
        if (answer == kTransferDone)
            sender.reset();
        if (answer != kTransferNotMine)
            return kTransferHandled;
    }
    return kTransferNotMine;
}

const CSaveGameSender* CSaveGameSenders::Sender(int32_t slot) const {
    return slot >= 0 && slot < kEntries ? m_senders[static_cast<size_t>(slot)].get() : nullptr;
}

// ---- Client ----------------------------------------------------------------------

CSaveGameReceiver::CSaveGameReceiver(LineFunction line) : m_line(std::move(line)) {}

CSaveGameReceiver::~CSaveGameReceiver() {
    if (m_file)
        std::fclose(m_file);
    if (m_temporaryMade)
        platform::RemoveGameFile(m_temporary);
}

// Gives up a copy still under way before it looks at the new target. The size and digest given
// here are what the finished copy is held against, and startValue is where the running digest
// begins. False means that nothing was sent and the failure line was given.
bool CSaveGameReceiver::Request(const std::string& target, uint32_t size, uint32_t digest,
                                uint32_t startValue) {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // Must come before m_temporary gets its new name, or the old working copy could no longer be
    // found and would stay behind.
    if (m_temporaryMade) {
        platform::RemoveGameFile(m_temporary);
        m_temporaryMade = false;
    }
    if (TransferTarget(target).empty() || size > kMaxTransferSize) {
        RefuseTransfer("FECLI_TRANSFERFAIL");
        return false;
    }
    // A copy never takes the place of a file already here.
    if (platform::GameFileExists(target + ".ovg")) {
        RefuseTransfer("FECLI_TRANSFERFAIL");
        return false;
    }
    m_target = target;
    m_temporary = target + std::string(kWorkingCopySuffix);
    m_expectedSize = size;
    m_expectedDigest = digest;
    m_digest = startValue;
    m_total = 0;
    m_received = 0;
    // OnHeader ignores a header unless this is set, so it is set before the request goes out.
    m_expecting = true;
    m_lastProgress = platform::Milliseconds();
    Send(std::make_unique<COVTimerDateEvent>(EVT_SAVE_REQUEST, g_broadcastId,
                                             static_cast<uint32_t>(LocalSlot())));
    return true;
}

int32_t CSaveGameReceiver::Percent() const {
    if (m_total <= 0)
        return 0;
    // Multiplied in 64 bits, because received bytes times 100 would overflow 32 bits from about 21
    // million on. The result is rounded down: 2999 of 4000 gives 74, and 100 appears only at the
    // end.
    return static_cast<int32_t>(static_cast<int64_t>(m_received) * 100 / m_total);
}

void CSaveGameReceiver::Acknowledge() const {
    Send(std::make_unique<COVTimerDateEvent>(EVT_SAVE_ACK, g_broadcastId,
                                             static_cast<uint32_t>(LocalSlot())));
}

// The clock starts with Request and is set again by an accepted header and by each piece written.
// The refusal clears m_expecting, so one stall is reported once.
void CSaveGameReceiver::CheckProgress(uint32_t nowMs) {
    if (!m_expecting || nowMs - m_lastProgress < kStallMilliseconds)
        return;
    platform::Trace("transfer: no progress for " + std::to_string(kStallMilliseconds / 1000) +
                    " s");
    RefuseTransfer("FECLI_TRANSFERFAIL");
}

// Puts the finished temporary copy in the target's place, which must be
// free (or hold the same bytes already): a file that stands there, also
// one made a moment ago, is never replaced.
bool CSaveGameReceiver::PlaceCopy() {
    const std::string file = m_target + ".ovg";
    // On success the working copy has become the target and the caller must clear m_temporaryMade.
    // Otherwise the working copy is removed, and the answer is still true if the file in the way
    // holds the same bytes, since the client then has what it asked for.
    if (platform::PlaceNewGameFile(m_temporary, file))
        return true;
    const bool same = platform::GameFileExists(file) && SameBytes(m_temporary, file);
    platform::RemoveGameFile(m_temporary);
    return same;
}

// Ends the transfer from any stage. The file is closed before it is removed, as Windows may refuse
// to delete an open one. With m_expecting false and no file open, a late header or piece for this
// slot is swallowed without effect.
void CSaveGameReceiver::RefuseTransfer(const char* key) {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_temporaryMade) {
        platform::RemoveGameFile(m_temporary);
        m_temporaryMade = false;
    }
    m_expecting = false;
    platform::Trace(std::string("transfer refused ") + m_target);
    if (m_line)
        m_line(key);
}

int CSaveGameReceiver::HandleMessage(COVEvent& event) {
    switch (event.GetType()) {
    case EVT_SAVE_HEADER:
        return OnHeader(event);
    case EVT_SAVE_CHUNK:
        return OnPiece(event);
    default:
        return kTransferNotMine;
    }
}

int CSaveGameReceiver::OnHeader(COVEvent& event) {
    const COVEventData& data = event.Payload();
    if (!data.Holds(SaveHeaderPayload::kFileSize) ||
        static_cast<int32_t>(data.Get(SaveHeaderPayload::kSlot)) != LocalSlot())
        return kTransferNotMine;
    if (!m_expecting || m_file) // not asked for, or a second header
        return kTransferHandled;
    const int32_t size = data.Get(SaveHeaderPayload::kFileSize);
    // The sign is tested first, since a negative size would turn into a large positive one in the
    // cast.
    if (size < 0 || static_cast<uint32_t>(size) != m_expectedSize) {
        RefuseTransfer("FECLI_TRANSFERFAIL");
        return kTransferHandled;
    }
    m_total = size;
    m_received = 0;
    // The received files' folder is made with the first of them (the
    // game's own folders are the installation's).
    if (m_temporary.starts_with(kReceivedFolder))
        platform::MakeGameFolder(kReceivedGamesFolder);
    // The working copy is this transfer's own: whatever stands at its name
    // (a copy a killed transfer left, a link) goes by that name, never what
    // a link points to, and the copy is never written through a link nor
    // into a file this transfer did not make.
    m_file = platform::CreateFreshGameFile(m_temporary);
    if (!m_file) {
        RefuseTransfer("FECLI_TRANSFERFAIL");
        return kTransferHandled;
    }
    // Set only once the file has been made, so that a refusal or the destructor never removes a
    // file of that name that this transfer did not create.
    m_temporaryMade = true;
    m_lastProgress = platform::Milliseconds();
    // No piece follows for an empty file, so it is finished here. Its digest is the start value
    // itself, as no byte was added to it.
    if (m_total == 0) {
        std::fclose(m_file);
        m_file = nullptr;
        if (m_digest != m_expectedDigest || !PlaceCopy()) {
            RefuseTransfer("FECLI_TRANSFERFAIL");
            return kTransferHandled;
        }
        m_temporaryMade = false;
        m_completed = m_target + ".ovg";
        m_expecting = false;
    }
    // Draws the first piece from the host; for an empty file it ends the host's sender instead.
    Acknowledge();
    return kTransferHandled;
}

int CSaveGameReceiver::OnPiece(COVEvent& event) {
    const COVEventData& data = event.Payload();
    if (!data.Holds(SaveChunkPayload::kCount) ||
        static_cast<int32_t>(data.Get(SaveChunkPayload::kSlot)) != LocalSlot())
        return kTransferNotMine;
    if (!m_file)
        return kTransferHandled;
    const int32_t count = data.Get(SaveChunkPayload::kCount);
    // Compares with what is still missing, which avoids a sum that could overflow: with 900 of
    // 1000 bytes received, 100 more fit and 101 are refused. The check stands before the bytes are
    // touched.
    if (count < 0 || count > CSaveGameSender::kPieceSize || count > m_total - m_received) {
        RefuseTransfer("FECLI_TRANSFERFAIL");
        return kTransferHandled;
    }
    const uint8_t* bytes = data.Bytes() + SaveChunkPayload::kData.offset;
    if (std::fwrite(bytes, 1, static_cast<size_t>(count), m_file) != static_cast<size_t>(count)) {
        RefuseTransfer("FECLI_TRANSFERFAIL");
        return kTransferHandled;
    }
    // The digest runs on from piece to piece, so it depends on their order; one piece for each
    // acknowledgement keeps that order.
    m_digest = SaveGameDigest(m_digest, bytes, static_cast<size_t>(count));
    m_received += count;
    m_lastProgress = platform::Milliseconds();
    if (m_received == m_total) {
        // Closing writes out what is still buffered and can fail, on a full disk for instance, so
        // its result counts. The file must also be closed before PlaceCopy moves it or reads it
        // again.
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        // PlaceCopy comes last in the chain, so a copy that failed to close or has the wrong
        // digest never reaches the target's name.
        if (!closed || m_digest != m_expectedDigest || !PlaceCopy()) {
            RefuseTransfer("FECLI_TRANSFERFAIL");
            Acknowledge(); // the host's sender ends on it
            return kTransferHandled;
        }
        // The working copy's name is no longer this transfer's, so the destructor must not remove
        // what may stand there later.
        m_temporaryMade = false;
        m_completed = m_target + ".ovg";
        m_expecting = false;
    }
    Acknowledge();
    return kTransferHandled;
}
