// The saved-game transfer between a host's senders and a client's receiver,
// every message between them recorded (type, bytes): files of no bytes, of
// whole pieces and with a short last piece arrive byte for byte; the
// requests, headers and pieces a hostile or broken peer may send are
// refused with a lobby line and leave no file; the client writes only
// under the game's folders.
#include "frontend/lobby/SaveGameTransfer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "net/EventTypes.h"
#include "net/NetEvent.h"
#include "net/Scheduler.h"
#include "net/Session.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "tests/TestSupport.h"
#include "tests/frontend/SetupTestGame.h"
#include "world/GameFileTrial.h"

namespace {

namespace fs = std::filesystem;

struct Recorded {
    uint32_t type;
    std::vector<uint8_t> bytes;
};

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF); // bytes above 127 too
    return bytes;
}

uint32_t SumOf(const std::string& bytes, uint32_t start) {
    return SaveGameDigest(start, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class SaveGameTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_scheduler.Clear();
        session = std::make_unique<CNetSession>(nullptr);
        session->m_localSlot = 1; // the client's slot; the host's senders don't read it
        session->m_slotCount = 3;
        g_netSession = session.get();
        receiver =
            std::make_unique<CSaveGameReceiver>([this](const char* key) { lines.push_back(key); });
    }
    void TearDown() override {
        receiver.reset();
        g_netSession = nullptr;
        g_scheduler.Clear();
    }
    // What was sent since the last call, recorded and as messages.
    std::vector<std::unique_ptr<COVEvent>> Take() {
        std::vector<std::unique_ptr<COVEvent>> out;
        g_scheduler.ForEachSend([&](const COVEvent& event) {
            const COVEventData& payload = event.Payload();
            log.push_back({event.GetType(), {payload.Bytes(), payload.Bytes() + payload.Size()}});
            out.push_back(std::make_unique<COVDataEvent>(event));
        });
        g_scheduler.Clear();
        return out;
    }
    // Runs the exchange until neither side sends; answers the passes.
    int Exchange(const std::string& hostPath) {
        int passes = 0;
        for (auto sent = Take(); !sent.empty() && passes < 10000; sent = Take(), ++passes)
            for (auto& event : sent) {
                if (event->GetType() == EVT_SAVE_REQUEST)
                    senders.Request(hostPath,
                                    static_cast<int32_t>(COVTimerDateEvent(*event).GetCount()));
                else if (event->GetType() == EVT_SAVE_ACK)
                    senders.HandleMessage(*event);
                else
                    receiver->HandleMessage(*event);
            }
        return passes;
    }
    std::vector<uint32_t> Types() const {
        std::vector<uint32_t> types;
        for (const Recorded& r : log)
            types.push_back(r.type);
        return types;
    }
    static std::unique_ptr<COVEvent> Header(uint32_t slot, int32_t size) {
        auto event = std::make_unique<COVDataEvent>(EVT_SAVE_HEADER, g_broadcastId);
        event->Payload().Set(SaveHeaderPayload::kSlot, slot);
        event->Payload().Set(SaveHeaderPayload::kFileSize, size);
        return event;
    }
    static std::unique_ptr<COVEvent> Piece(uint32_t slot, int32_t count, uint8_t fill = 'x') {
        auto event = std::make_unique<COVDataEvent>(EVT_SAVE_CHUNK, g_broadcastId);
        std::vector<uint8_t> data(SaveChunkPayload::kDataSize, fill);
        event->Payload().SetBytes(SaveChunkPayload::kData.offset, data.data(), data.size());
        event->Payload().Set(SaveChunkPayload::kSlot, slot);
        event->Payload().Set(SaveChunkPayload::kCount, count);
        return event;
    }
    std::vector<std::string> ScenarioFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(game.Path() / "scenarios"))
            if (entry.is_regular_file())
                names.push_back(fs::relative(entry.path(), game.Path() / "scenarios").string());
        return names;
    }
    std::string Read(const std::string& relPath) const {
        std::ifstream in(game.Path() / relPath, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    setuptest::SetupGame game;
    std::unique_ptr<CNetSession> session;
    CSaveGameSenders senders;
    std::unique_ptr<CSaveGameReceiver> receiver;
    std::vector<Recorded> log;
    std::vector<std::string> lines;
};

TEST(TransferTarget, TakesOnlyABareNameInTheGameFolders) {
    const struct {
        std::string announced;
        bool taken;
    } cases[] = {
        {"scenarios\\Deri Zov", true},
        {"scenarios\\save games\\autumn.1", true},
        {"scenarios\\" + std::string(64, 'a'), true},
        {"scenarios\\" + std::string(65, 'a'), false},
        {"scenarios\\" + std::string(127, 'a'), false}, // a name field without its zero
        {std::string(200, 'a'), false},
        {"..\\x", false},
        {"/etc/x", false},
        {"a:b", false},
        {"scenarios\\a:b", false},
        {"scenarios\\..\\x", false},
        {"scenarios\\..", false},
        {"scenarios\\a..b", false},
        {"scenarios\\sub\\x", false},
        {"scenarios\\save games\\..\\..\\x", false},
        {"scenarios\\x/y", false},
        {"scenarios\\tab\there", false},
        {"scenarios\\", false},
        {"", false},
        {"C:\\scenarios\\x", false},
        {"x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!TransferTarget(c.announced).empty(), c.taken) << c.announced;
}

TEST_F(SaveGameTransferTest, FilesArriveByteForByteOnePieceAtATime) {
    const struct {
        size_t size;
        int pieces;
    } cases[] = {{0, 0}, {16384, 1}, {16385, 2}, {2 * 16384, 2}, {40000, 3}};
    for (const auto& c : cases) {
        log.clear();
        const std::string bytes = Pattern(c.size);
        game.Write("scenarios/save games/hosted.ovg", bytes);
        fs::remove(game.Path() / "scenarios" / "arrived.ovg");
        ASSERT_TRUE(receiver->Request("scenarios\\arrived", static_cast<uint32_t>(c.size),
                                      SumOf(bytes, 4711), 4711));
        EXPECT_TRUE(receiver->IsReceiving());
        Exchange("scenarios\\save games\\hosted");
        EXPECT_FALSE(receiver->IsReceiving()) << c.size;
        EXPECT_EQ(Read("scenarios/arrived.ovg"), bytes) << c.size;
        EXPECT_EQ(receiver->CompletedFile(), "scenarios\\arrived.ovg");
        // Request, header, an acknowledgement, then a piece and its
        // acknowledgement each.
        std::vector<uint32_t> expected = {EVT_SAVE_REQUEST, EVT_SAVE_HEADER, EVT_SAVE_ACK};
        for (int i = 0; i < c.pieces; ++i) {
            expected.push_back(EVT_SAVE_CHUNK);
            expected.push_back(EVT_SAVE_ACK);
        }
        EXPECT_EQ(Types(), expected) << c.size;
        // Each piece travels at its full size; its count says what is valid.
        for (const Recorded& r : log)
            if (r.type == EVT_SAVE_CHUNK) {
                EXPECT_EQ(r.bytes.size(), 16412u);
            }
        // The sender is gone and the lobby sends the settings again.
        EXPECT_EQ(senders.Sender(1), nullptr);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(ScenarioFiles().size(), 2u) << "no temporary file is left";
    }
}

TEST_F(SaveGameTransferTest, ACopyWhoseSumDiffersIsRefusedAndLeavesNoFile) {
    const std::string bytes = Pattern(1000); // holds bytes above 127
    game.Write("scenarios/save games/hosted.ovg", bytes);
    // The sum taken with the bytes signed differs from the announced rule.
    uint32_t signedSum = 4711;
    for (char c : bytes)
        signedSum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    ASSERT_NE(signedSum, SumOf(bytes, 4711));
    receiver->Request("scenarios\\arrived", 1000, signedSum, 4711);
    Exchange("scenarios\\save games\\hosted");
    EXPECT_FALSE(fs::exists(game.Path() / "scenarios" / "arrived.ovg"));
    EXPECT_EQ(lines, std::vector<std::string>{"FECLI_TRANSFERFAIL"});
    EXPECT_EQ(ScenarioFiles(), std::vector<std::string>{"save games/hosted.ovg"});
    // The host's sender still ends (the last piece was acknowledged).
    EXPECT_EQ(senders.Sender(1), nullptr);
}

TEST_F(SaveGameTransferTest, RequestsFromSlotsOutsideTheTableAreRefused) {
    game.Write("scenarios/save games/hosted.ovg", Pattern(10));
    for (int32_t slot : {8, 15, -1, 3, 99}) {
        EXPECT_FALSE(senders.Request("scenarios\\save games\\hosted", slot)) << slot;
        EXPECT_TRUE(Take().empty()) << slot;
    }
    session->m_slotCount = 9;
    EXPECT_FALSE(senders.Request("scenarios\\save games\\hosted", 8));
    // A slot of the table makes one sender; asking again makes no second.
    EXPECT_TRUE(senders.Request("scenarios\\save games\\hosted", 2));
    EXPECT_TRUE(senders.Request("scenarios\\save games\\hosted", 2));
    EXPECT_EQ(Take().size(), 1u);
    ASSERT_NE(senders.Sender(2), nullptr);
    EXPECT_EQ(senders.Sender(2)->TotalSize(), 10);
    // An acknowledgement of another slot moves nothing.
    COVTimerDateEvent other(EVT_SAVE_ACK, g_broadcastId, 1);
    EXPECT_EQ(senders.HandleMessage(other), kTransferNotMine);
    EXPECT_EQ(senders.Sender(2)->BytesSent(), 0);
}

TEST_F(SaveGameTransferTest, BrokenHeadersAndPiecesEndTheTransferWithALine) {
    const struct {
        const char* what;
        int32_t headerSize;
        std::vector<int32_t> counts; // pieces after the header
    } cases[] = {
        {"negative size", -5, {}},
        {"size other than announced", 11, {}},
        {"count above a piece", 10, {20000}},
        {"negative count", 10, {-1}},
        {"more than the header said", 10, {6, 6}},
    };
    for (const auto& c : cases) {
        lines.clear();
        ASSERT_TRUE(receiver->Request("scenarios\\arrived", 10, 0, 0));
        Take();
        EXPECT_EQ(receiver->HandleMessage(*Header(1, c.headerSize)), kTransferHandled) << c.what;
        for (int32_t count : c.counts)
            EXPECT_EQ(receiver->HandleMessage(*Piece(1, count)), kTransferHandled) << c.what;
        EXPECT_EQ(lines, std::vector<std::string>{"FECLI_TRANSFERFAIL"}) << c.what;
        EXPECT_FALSE(receiver->IsReceiving()) << c.what;
        EXPECT_TRUE(ScenarioFiles().empty()) << c.what;
        // Later pieces find no transfer and write nothing.
        receiver->HandleMessage(*Piece(1, 4));
        EXPECT_TRUE(ScenarioFiles().empty()) << c.what;
    }
}

TEST_F(SaveGameTransferTest, OtherSlotsMessagesAreNotTheReceivers) {
    ASSERT_TRUE(receiver->Request("scenarios\\arrived", 4, SumOf("abcd", 0), 0));
    EXPECT_EQ(receiver->HandleMessage(*Header(2, 4)), kTransferNotMine);
    EXPECT_EQ(receiver->HandleMessage(*Header(1, 4)), kTransferHandled);
    EXPECT_EQ(receiver->HandleMessage(*Piece(0, 4)), kTransferNotMine);
    EXPECT_EQ(receiver->BytesReceived(), 0);
    // An unasked header for this slot is ignored.
    CSaveGameReceiver idle;
    EXPECT_EQ(idle.HandleMessage(*Header(1, 4)), kTransferHandled);
    EXPECT_FALSE(idle.IsReceiving());
}

TEST_F(SaveGameTransferTest, UnsafeTargetsAndUncreatableFilesAreRefusedQuietly) {
    EXPECT_FALSE(receiver->Request("..\\..\\evil", 4, 0, 0));
    EXPECT_TRUE(Take().empty()) << "nothing is asked";
    EXPECT_EQ(lines.size(), 1u);
    // The folder of saved games is missing: the file cannot be created.
    game.Remove("scenarios/save games");
    lines.clear();
    ASSERT_TRUE(receiver->Request("scenarios\\save games\\arrived", 4, 0, 0));
    EXPECT_EQ(receiver->HandleMessage(*Header(1, 4)), kTransferHandled);
    EXPECT_EQ(lines, std::vector<std::string>{"FECLI_TRANSFERFAIL"});
    EXPECT_FALSE(receiver->IsReceiving());
}

TEST_F(SaveGameTransferTest, AHostLeavingMidwayLeavesNoFile) {
    ASSERT_TRUE(receiver->Request("scenarios\\arrived", 20000, 0, 0));
    receiver->HandleMessage(*Header(1, 20000));
    receiver->HandleMessage(*Piece(1, 16384));
    EXPECT_EQ(receiver->Percent(), 81);
    EXPECT_FALSE(ScenarioFiles().empty()); // the temporary file
    receiver.reset();                      // the lobby ends with the session
    EXPECT_TRUE(ScenarioFiles().empty());
}

TEST_F(SaveGameTransferTest, ThePercentageOfALargeFileIsComputedWide) {
    // 30 000 000 bytes: received x 100 overflows 32 bits past 21 474 836.
    constexpr int32_t kTotal = 30000000;
    ASSERT_TRUE(receiver->Request("scenarios\\arrived", kTotal, 0, 0));
    receiver->HandleMessage(*Header(1, kTotal));
    int32_t last = 0;
    bool falling = false;
    for (int32_t sent = 0; sent + 16384 <= 25000000; sent += 16384) {
        receiver->HandleMessage(*Piece(1, 16384, 0));
        falling = falling || receiver->Percent() < last;
        last = receiver->Percent();
    }
    EXPECT_FALSE(falling);
    EXPECT_EQ(receiver->Percent(), static_cast<int32_t>(int64_t{24993792} * 100 / kTotal));
}

// A received file never takes the place of one here: a request for a name
// in use is refused, and a file that appeared under the name meanwhile is
// kept unless it holds the same bytes.
TEST_F(SaveGameTransferTest, AReceivedFileNeverReplacesOneHere) {
    const std::string hosted = Pattern(20000);
    game.Write("scenarios/save games/hosted.ovg", hosted);
    game.Write("scenarios/mine.ovg", "the player's own game");
    EXPECT_FALSE(receiver->Request("scenarios\\mine", 20000, SumOf(hosted, 1), 1));
    EXPECT_EQ(lines, std::vector<std::string>{"FECLI_TRANSFERFAIL"});
    EXPECT_EQ(Read("scenarios/mine.ovg"), "the player's own game");

    struct Case {
        const char* what;
        std::string appearing; // written under the target during the transfer
        bool completed;
    };
    const Case cases[] = {
        {"another file appears", "another file", false},
        {"the same bytes appear", hosted, true},
    };
    for (const Case& c : cases) {
        lines.clear();
        fs::remove(game.Path() / "scenarios" / "arrived.ovg");
        ASSERT_TRUE(receiver->Request("scenarios\\arrived", 20000, SumOf(hosted, 1), 1));
        game.Write("scenarios/arrived.ovg", c.appearing);
        Exchange("scenarios\\save games\\hosted");
        EXPECT_EQ(Read("scenarios/arrived.ovg"), c.appearing) << c.what;
        EXPECT_EQ(lines.empty(), c.completed) << c.what;
        EXPECT_EQ(ScenarioFiles().size(), 3u) << c.what << ": no temporary file is left";
    }
}

// What stands at the working copy's name is taken away by that name: a link
// there never carries the received bytes into the file it points to.
TEST_F(SaveGameTransferTest, AWorkingCopyNeverWritesThroughALinkAtItsName) {
    const std::string hosted = Pattern(20000);
    game.Write("scenarios/save games/hosted.ovg", hosted);
    game.Write("scenarios/mine.ovg", "the player's own game");
    const fs::path part = game.Path() / "scenarios" / "arrived.part";
    const struct {
        const char* what;
        fs::path target; // what the link at the working copy's name points to
    } cases[] = {
        {"a link to a game here", "mine.ovg"},
        {"a link to nothing", "gone.ovg"},
    };
    for (const auto& c : cases) {
        lines.clear();
        fs::remove(game.Path() / "scenarios" / "arrived.ovg");
        fs::create_symlink(c.target, part);
        ASSERT_TRUE(receiver->Request("scenarios\\arrived", 20000, SumOf(hosted, 1), 1));
        Exchange("scenarios\\save games\\hosted");
        EXPECT_TRUE(lines.empty()) << c.what;
        EXPECT_TRUE(Read("scenarios/arrived.ovg") == hosted) << c.what;
        EXPECT_TRUE(Read("scenarios/mine.ovg") == "the player's own game") << c.what;
        EXPECT_FALSE(fs::exists(game.Path() / "scenarios" / "gone.ovg")) << c.what;
        EXPECT_FALSE(fs::is_symlink(part)) << c.what;
    }
}

// A received file goes into the received files' folder, where every file
// is tried whenever it is chosen: never beside the shipped scenarios,
// whichever game folder the host named.
TEST(ReceivedCopyName, NamesTheCopyInTheReceivedFilesFolder) {
    const struct {
        std::string target;
        int32_t number;
        std::string copy;
    } cases[] = {
        {"scenarios\\amber", 0, "scenarios\\received\\amber"},
        {"scenarios\\amber", 1, "scenarios\\received\\amber-host1"},
        {"scenarios\\save games\\autumn", 9, "scenarios\\received\\autumn-host9"},
        {"scenarios\\received\\amber", 2, "scenarios\\received\\amber-host2"},
        {"scenarios\\" + std::string(64, 'a'), 2,
         "scenarios\\received\\" + std::string(58, 'a') + "-host2"},
        {"scenarios\\" + std::string(64, 'a'), 0, "scenarios\\received\\" + std::string(64, 'a')},
        {"scenarios\\amber", -1, ""},
        {"scenarios\\amber", 10, ""},
        {"..\\amber", 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReceivedCopyName(c.target, c.number), c.copy) << c.target << " " << c.number;
        if (!c.copy.empty()) {
            EXPECT_EQ(TransferTarget(c.copy), c.copy);
            EXPECT_TRUE(GameFileWantsTrial(c.copy + ".ovg", false, false)) << c.copy;
        }
    }
}

// A finished copy never takes the place of a file that stands at its name,
// also one made there while it was received (in another case too): the
// file stays, and the transfer is refused unless that file holds the
// same bytes.
TEST_F(SaveGameTransferTest, AFinishedCopyNeverReplacesAFileMadeMeanwhile) {
    const std::string sent(20000, 'x');
    const struct {
        const char* what;
        const char* appearing; // the name made while the last piece travels
        std::string bytes;
        bool completed;
    } cases[] = {
        {"another file", "scenarios/received/arrived.ovg", "mine", false},
        {"another file, in another case", "scenarios/received/ARRIVED.ovg", "mine", false},
        {"the same bytes", "scenarios/received/arrived.ovg", sent, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        fs::remove_all(game.Path() / "scenarios" / "received");
        platform::ForgetPathCache();
        ASSERT_TRUE(receiver->Request("scenarios\\received\\arrived", 20000, SumOf(sent, 1), 1));
        receiver->HandleMessage(*Header(1, 20000));
        receiver->HandleMessage(*Piece(1, 16384));
        std::ofstream(game.Path() / c.appearing, std::ios::binary) << c.bytes;
        receiver->HandleMessage(*Piece(1, 20000 - 16384));
        EXPECT_FALSE(receiver->IsReceiving());
        EXPECT_EQ(Read(c.appearing), c.bytes);
        EXPECT_EQ(lines.empty(), c.completed);
        size_t received = 0;
        for (const auto& entry : fs::directory_iterator(game.Path() / "scenarios" / "received"))
            received += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(received, 1u) << "no temporary file and no second copy is left";
    }
}

// A guest killed while a file comes leaves the transfer's working copy in
// the received files' folder; the next start removes it, and only it: a
// whole received game, the player's other files there, a folder of such a
// name and a file of such a name elsewhere stay.
TEST_F(SaveGameTransferTest, AWorkingCopyLeftByAKilledTransferGoesAtTheNextStart) {
    const pid_t guest = fork();
    ASSERT_GE(guest, 0);
    if (guest == 0) {
        receiver->Request("scenarios\\received\\arrived", 40000, 0, 0);
        receiver->HandleMessage(*Header(1, 40000));
        receiver->HandleMessage(*Piece(1, 16384));
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(guest, &status, 0), guest);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_TRUE(fs::exists(game.Path() / "scenarios/received/arrived.part"));

    const std::vector<std::string> kept = {
        "kept.part",          "received/Notes.PART",   "received/amber.ovg",
        "received/notes.txt", "received/old.part.ovg",
    };
    for (const std::string& file : kept)
        game.Write("scenarios/" + file, "the player's own");
    game.Write("scenarios/received/older.part", "an earlier transfer's");
    fs::create_directory(game.Path() / "scenarios/received/folder.part");

    RemoveLeftWorkingCopies();
    platform::ForgetPathCache();
    std::vector<std::string> left = ScenarioFiles();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, kept);
    for (const std::string& file : kept)
        EXPECT_EQ(Read("scenarios/" + file), "the player's own") << file;
    EXPECT_TRUE(fs::is_directory(game.Path() / "scenarios/received/folder.part"));
}

// Names in the received files' folder that a game path would read as
// folders (a backslash, "..", as files from other systems hold them): the
// working copies among them go at a start, each by its own name in that
// folder, and nothing that a game path of such a name leads to is
// touched, in the folder, in the game folder or above it.
TEST(LeftWorkingCopies, OddNamesGoThemselvesAndNothingElsewhere) {
    test::TempDir outer;
    const fs::path game = outer.Path() / "game";
    const fs::path received = game / "scenarios" / "received";
    fs::create_directories(received / "sub");
    const std::vector<std::string> working = {
        "..\\..\\victim.part", "..\\..\\..\\outside.part",
        "..\\older.part",      "sub\\inner.part",
        "a\\b.part",           "left.part",
    };
    // What those names lead to as game paths, and a file of the folder
    // with such a name that is no working copy.
    const std::vector<fs::path> others = {
        game / "victim.part",
        outer.Path() / "outside.part",
        game / "scenarios" / "older.part",
        received / "sub" / "inner.part",
        received / "..\\kept.ovg",
    };
    for (const std::string& name : working)
        std::ofstream(received / name) << "a transfer's";
    for (const fs::path& other : others)
        std::ofstream(other) << "the player's own";
    {
        test::InFolder in(game);
        RemoveLeftWorkingCopies();
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(received))
        left.push_back(fs::relative(entry.path(), received).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"..\\kept.ovg", "sub", "sub/inner.part"}));
    for (const fs::path& other : others)
        EXPECT_EQ(test::ReadWholeFile(other), "the player's own") << other;
}

// Sizes no game reaches are refused before anything is asked; a zero-byte
// file with a wrong sum and a transfer without progress leave no temporary
// file.
TEST_F(SaveGameTransferTest, HugeStalledAndEmptyWrongTransfersLeaveNothing) {
    EXPECT_FALSE(receiver->Request("scenarios\\arrived", kMaxTransferSize + 1, 0, 0));
    EXPECT_FALSE(receiver->Request("scenarios\\arrived", 0x7FFFFFF0u, 0, 0));
    EXPECT_TRUE(Take().empty()) << "nothing is asked";

    lines.clear();
    ASSERT_TRUE(receiver->Request("scenarios\\arrived", 0, 12345, 0));
    Take();
    receiver->HandleMessage(*Header(1, 0));
    EXPECT_EQ(lines, std::vector<std::string>{"FECLI_TRANSFERFAIL"});
    EXPECT_TRUE(ScenarioFiles().empty());

    lines.clear();
    ASSERT_TRUE(receiver->Request("scenarios\\arrived", 20000, 0, 0));
    receiver->HandleMessage(*Header(1, 20000));
    receiver->HandleMessage(*Piece(1, 16384));
    ASSERT_FALSE(ScenarioFiles().empty());
    const uint32_t now = platform::Milliseconds();
    receiver->CheckProgress(now + CSaveGameReceiver::kStallMilliseconds / 2);
    EXPECT_TRUE(receiver->IsReceiving());
    receiver->CheckProgress(now + CSaveGameReceiver::kStallMilliseconds + 1000);
    EXPECT_FALSE(receiver->IsReceiving());
    EXPECT_EQ(lines, std::vector<std::string>{"FECLI_TRANSFERFAIL"});
    EXPECT_TRUE(ScenarioFiles().empty());
}

// The pieces go to the asking client alone, and a client asks for one
// file a few times only: repeated requests cannot make the host send the
// file without end.
TEST_F(SaveGameTransferTest, PiecesGoToTheAskerAndRepeatedRequestsAreLimited) {
    game.Write("scenarios/save games/hosted.ovg", Pattern(100));
    session->m_active = 1;
    session->m_localPlayerId = 1;
    for (uint32_t slot = 0; slot < 3; ++slot) {
        session->GetSlot(slot).playerId = slot + 1;
        session->GetSlot(slot).present = 1;
    }
    std::vector<uint32_t> addressees;
    const auto sent = [&] {
        addressees.clear();
        g_scheduler.ForEachSend([&](const COVEvent& event) {
            const auto* wrapped = dynamic_cast<const COVNetEvent*>(&event);
            addressees.push_back(wrapped ? wrapped->GetAddressee() : 0);
        });
        g_scheduler.Clear();
        return addressees;
    };
    for (uint32_t round = 0; round < CSaveGameSenders::kMaxRequestsPerSlot; ++round) {
        EXPECT_TRUE(senders.Request("scenarios\\save games\\hosted", 2)) << round;
        EXPECT_EQ(sent(), std::vector<uint32_t>{3}) << "the header, to slot 2's player";
        COVTimerDateEvent ack(EVT_SAVE_ACK, g_broadcastId, 2);
        ack.SetNetSender(3);
        // Slot 1's player cannot acknowledge for slot 2.
        COVTimerDateEvent forged(EVT_SAVE_ACK, g_broadcastId, 2);
        forged.SetNetSender(2);
        EXPECT_EQ(senders.HandleMessage(forged), kTransferNotMine);
        EXPECT_EQ(senders.HandleMessage(ack), kTransferHandled);
        EXPECT_EQ(sent(), std::vector<uint32_t>{3}) << "the piece, to slot 2's player";
        EXPECT_EQ(senders.HandleMessage(ack), kTransferHandled); // done
        sent();
    }
    EXPECT_FALSE(senders.Request("scenarios\\save games\\hosted", 2));
    EXPECT_TRUE(sent().empty());
    // A changed file may be asked for anew.
    game.Write("scenarios/save games/hosted.ovg", Pattern(200));
    EXPECT_TRUE(senders.Request("scenarios\\save games\\hosted", 2));
}

} // namespace
