#pragma once
// The transfer of the announced scenario or saved game from the host to a
// client that lacks it, one piece at a time: the host's CSaveGameSender for
// each asking client (kept by CSaveGameSenders, one entry per slot), and the
// client's CSaveGameReceiver. The pieces travel strictly one by one: the
// host sends the next only after the client has acknowledged the last.
//
// The client writes only where a game file belongs (its lobby has it
// written into the received files' folder, ReceivedCopyName): the target
// must be a bare name in one of the game's folders, and the copy is
// written to a temporary file that takes the real name only once its size
// and digest agree with the announcement, and only while no file of
// that name stands there. Every check is quiet: a refused transfer ends
// with one lobby line.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class COVEvent;

// The answers of the lobby's listeners: not mine, done, handled.
constexpr int kTransferNotMine = 0;
constexpr int kTransferDone = 1;
constexpr int kTransferHandled = 3;

// The game path (without ".ovg") a client may take for the announced
// name: the name itself when it is "scenarios\", "scenarios\save games\"
// or the received files' folder (kReceivedGamesFolder,
// world/GameFileTrial.h) followed by a bare name of 1 to 64 characters
// (no separator, no "..", no drive colon, no control character); empty
// otherwise.
std::string TransferTarget(std::string_view announced);

// Where a received file is written: in the received files' folder, where
// every file is tried whenever it is chosen, never beside the shipped
// scenarios. Number 0 names it as announced, 1 to kMaxReceivedCopies with
// "-host<n>" (the base name cut to keep 64 characters): a received file
// never takes the place of a file already here, so a file of the same name
// and other bytes sends the copy to the next number. Empty for a name
// TransferTarget refuses or a number out of range.
constexpr int32_t kMaxReceivedCopies = 9;
std::string ReceivedCopyName(std::string_view target, int32_t number);

// The receiver writes the bytes into a working copy, "<target>" with this
// after it, beside the file it becomes.
inline constexpr std::string_view kWorkingCopySuffix = ".part";

// Removes the working copies that transfers cut short (the program killed
// or the machine stopped while one ran) left in the received files'
// folder: its files whose names end in kWorkingCopySuffix, and nothing
// else. For the program's start, before any transfer.
void RemoveLeftWorkingCopies();

// No game file comes near this; a larger announcement is refused.
constexpr uint32_t kMaxTransferSize = 64u * 1024 * 1024;

class CSaveGameSender {
public:
    static constexpr int32_t kPieceSize = 16384;

    // Opens "<chosenPath>.ovg" and sends the header (slot, size) to the
    // client of the slot. A file that cannot be read sends nothing; the
    // sender is then finished at once.
    CSaveGameSender(const std::string& chosenPath, int32_t slot);
    virtual ~CSaveGameSender();
    CSaveGameSender(const CSaveGameSender&) = delete;
    CSaveGameSender& operator=(const CSaveGameSender&) = delete;

    // On the acknowledgement of its slot: the next piece (kTransferHandled),
    // or, once everything was sent, "settings again" posted here and
    // kTransferDone. Anything else: kTransferNotMine.
    virtual int HandleMessage(COVEvent& event);

    bool IsFinished() const { return !m_file; }
    int32_t TotalSize() const { return m_total; }
    int32_t BytesSent() const { return m_sent; }
    int32_t Slot() const { return m_slot; }

private:
    std::string m_name;
    int32_t m_total = 0;
    int32_t m_sent = 0;
    int32_t m_slot = 0;
    std::FILE* m_file = nullptr;
};

// The host's senders, one entry for each of the first eight slots.
class CSaveGameSenders {
public:
    static constexpr int32_t kEntries = 8;

    // A request from the slot: a sender of the chosen file unless one runs
    // for it. A slot outside 0..7 or the session's slots is refused (false).
    bool Request(const std::string& chosenPath, int32_t slot);
    // Offers the message to each sender; a finished one is deleted. Answers
    // kTransferHandled when one took it.
    int HandleMessage(COVEvent& event);
    const CSaveGameSender* Sender(int32_t slot) const;
    // Whether a client asked for the chosen file (as it stands now or
    // before a change): it tries that file before it loads it.
    bool Asked(const std::string& chosenPath) const {
        return m_requestedFile.rfind(chosenPath + "|", 0) == 0;
    }

    // Transfers of one file a client may ask for (a failed copy is asked
    // for again); more are refused until the host chooses another file (or
    // the file changes size) or another player takes the slot.
    static constexpr uint32_t kMaxRequestsPerSlot = 4;

private:
    std::array<std::unique_ptr<CSaveGameSender>, kEntries> m_senders;
    std::string m_requestedFile; // the path and the size asked for
    std::array<uint32_t, kEntries> m_requests{};
    std::array<uint32_t, kEntries> m_requestPlayers{};
};

class CSaveGameReceiver {
public:
    // Called with the text key of the lobby line that ends a refused
    // transfer.
    using LineFunction = std::function<void(const char* key)>;

    explicit CSaveGameReceiver(LineFunction line = nullptr);
    // A transfer still running leaves no file behind.
    virtual ~CSaveGameReceiver();
    CSaveGameReceiver(const CSaveGameReceiver&) = delete;
    CSaveGameReceiver& operator=(const CSaveGameReceiver&) = delete;

    // Asks the host for the announced file (SAVE_REQUEST with the local
    // slot) to be written to the game path target ("<target>.ovg"), which
    // must come from TransferTarget and name no file yet; a size above
    // kMaxTransferSize is refused. The copy must have the size and the
    // digest (from the start value) announced.
    bool Request(const std::string& target, uint32_t size, uint32_t digest, uint32_t startValue);

    // The header and the pieces for the local slot (kTransferHandled);
    // other slots and types kTransferNotMine.
    virtual int HandleMessage(COVEvent& event);

    // A transfer with no piece for kStallMilliseconds ends refused, its
    // temporary file removed; the lobby calls it every pass.
    static constexpr uint32_t kStallMilliseconds = 30000;
    void CheckProgress(uint32_t nowMs);

    // True from the request until the file is complete or refused.
    bool IsReceiving() const { return m_expecting; }
    int32_t TotalSize() const { return m_total; }
    int32_t BytesReceived() const { return m_received; }
    // Bytes received x 100 / total, 0 while the total is not known.
    int32_t Percent() const;
    // The last file completed ("<target>.ovg"); empty until one is.
    const std::string& CompletedFile() const { return m_completed; }

private:
    int OnHeader(COVEvent& event);
    int OnPiece(COVEvent& event);
    // Closes and removes the temporary file and says why.
    void RefuseTransfer(const char* key);
    void Acknowledge() const;
    bool PlaceCopy();

    LineFunction m_line;
    std::string m_target;
    std::string m_temporary;
    std::string m_completed;
    uint32_t m_expectedSize = 0;
    uint32_t m_expectedDigest = 0;
    uint32_t m_digest = 0;
    int32_t m_total = 0;
    int32_t m_received = 0;
    bool m_expecting = false;
    bool m_temporaryMade = false; // this transfer made the temporary file
    uint32_t m_lastProgress = 0;  // platform::Milliseconds of the last step
    std::FILE* m_file = nullptr;
};
