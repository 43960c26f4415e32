// Loading and saving a large generated scenario (hundreds of provinces and
// units), beside reading the scenario's bytes and writing the saved game's
// bytes plainly, in one run. The save writes a temporary file and renames
// it; so does the plain writer, through the same file layer, with exactly
// the bytes the save wrote. BM_SaveRatio times both in interleaved rounds
// (tests/bench/Rounds.h) and reports the median ratio = save time / plain
// time; the goal is 1.5 or less.
// BM_LoadRatio loads the saved game into an emptied world (the emptying
// untimed) against a lean tokenizer over the same file (read whole, split
// into words, quoted strings and punctuation, comments passed over, numbers
// told from words; it must find exactly the game tokenizer's tokens) in
// interleaved rounds; the goal is 1.5 or less.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "country/core/Country.h"
#include "data/GameFile.h"
#include "data/Keywords.h"
#include "data/ScenarioHeader.h"
#include "data/Token.h"
#include "data/TokenFile.h"
#include "engine/ObjectId.h"
#include "military/units/Unit.h"
#include "net/Scheduler.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "tests/TestSupport.h"
#include "tests/bench/Rounds.h"
#include "ui/InterfaceState.h"

namespace {

constexpr int kCountries = 40;
constexpr int kProvincesPerCountry = 15; // 600 provinces
constexpr int kArmiesPerCountry = 10;    // 400 armies, 40 fleets with 40 more aboard
constexpr double kSaveGoal = 1.5;
constexpr double kLoadGoal = 1.5;

// The tag of the country number from the fixed tag table.
std::string Tag(int number) {
    return GetCountryTag(static_cast<uint32_t>(number));
}

// Appends the pieces to the text.
template <class... Pieces> void Append(std::string& text, const Pieces&... pieces) {
    (text.append(pieces), ...);
}

std::string Number(int value) {
    return std::to_string(value);
}

std::string GenerateScenario() {
    std::string text = "header = { name = \"Bench\" startyear = 1500 endyear = 1600 }\n"
                       "globaldata = { startdate = { year = 1500 month = january day = 0 } }\n";
    for (int id = 1; id <= kCountries * kProvincesPerCountry; ++id)
        Append(text, "province = { id = ", Number(id), " natives = ", Number(id % 50),
               " max = 60 income = ", Number(id % 9 + 1),
               " religion = catholic whiteman = yes }\n");
    for (int c = 1; c <= kCountries; ++c) {
        Append(text, "country = {\n    tag = ", Tag(c),
               "\n    treasury = 100\n    ownedprovinces = {");
        for (int p = 0; p < kProvincesPerCountry; ++p)
            Append(text, " ", Number((c - 1) * kProvincesPerCountry + p + 1));
        text += " }\n";
        const int home = (c - 1) * kProvincesPerCountry + 1;
        for (int a = 0; a < kArmiesPerCountry; ++a)
            Append(text, "    landunit = { name = \"Army ", Number(a),
                   "\" location = ", Number(home + a),
                   " infantry = 1000 cavalry = 200 artillery = 5 leader = { name = \"General ",
                   Number(c * 100 + a),
                   "\" category = general rank = 1 fire = 2 shock = 2 siege = 1 movement = 3 "
                   "startdate = { year = 1490 month = may day = 1 } deathdate = { year = 1550 "
                   "month = may day = 1 } } }\n");
        Append(text, "    navalunit = { name = \"Fleet\" location = ", Number(home),
               " warships = 4 galleys = 2 transports = 6 landunit = { name = \"Marines\" infantry "
               "= 800 } }\n}\n");
    }
    return text;
}

// The world's files in a folder of this run's own under the temporary
// folder, so that two runs at once (two builds measured side by side) keep
// apart; the folder goes with the world.
struct BenchWorld {
    std::filesystem::path previous = std::filesystem::current_path();
    test::TempDir dir;
    const std::filesystem::path& folder = dir.Path();
    size_t bytes = 0;

    BenchWorld() {
        platform::SetBoxHandler(
            [](const std::string&, const std::string&) { return platform::BoxAnswer::Ignore; });
        BuildKeywordIndex();
        g_interfaceState = new CInterfaceState();
        std::filesystem::current_path(folder);
        platform::ForgetPathCache();
        const std::string text = GenerateScenario();
        bytes = text.size();
        std::ofstream(folder / "bench.ovg", std::ios::binary) << text;
    }
    ~BenchWorld() {
        Reset();
        std::filesystem::current_path(previous);
    }
    static void Reset() {
        g_scheduler.Clear();
        DeleteAllCountries();
        g_scenarioInfo.reset();
        InitIdRegistries(g_nullId);
    }
};

BenchWorld& World() {
    static BenchWorld world;
    return world;
}

// The scenario read into an emptied world.
bool LoadScenario() {
    World();
    BenchWorld::Reset();
    CFieldReader in;
    in.Open("bench.ovg", "r");
    return ReadGameFile(in) == FIELD_BLOCK_END;
}

// The world loaded once and saved once; the saved bytes are what the plain
// writer writes.
const std::string& SavedBytes(benchmark::State& state) {
    static std::string saved;
    if (saved.empty()) {
        World();
        if (!LoadScenario() || SaveGameFile("bench_saved.ovg") != FIELD_WRITTEN) {
            state.SkipWithError("the game did not load or save");
            return saved;
        }
        std::ifstream in(World().folder / "bench_saved.ovg", std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return saved;
}

// The same bytes through the same file layer, the way a save writes them: a
// temporary file, then renamed over the old one.
bool WritePlainly(const std::string& bytes) {
    std::FILE* out = platform::OpenGameFile("bench_plain.ovg.tmp", "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written &&
           platform::ReplaceGameFile("bench_plain.ovg.tmp", "bench_plain.ovg");
}

// The same bytes as the scenario read plainly.
size_t ReadPlainly(std::vector<char>& buffer) {
    std::FILE* in = platform::OpenGameFile("bench.ovg", "rb");
    if (!in)
        return 0;
    const size_t read = std::fread(buffer.data(), 1, buffer.size(), in);
    std::fclose(in);
    return read;
}

void BM_LoadScenario(benchmark::State& state) {
    BenchWorld& world = World();
    for (auto _ : state)
        if (!LoadScenario())
            state.SkipWithError("the scenario did not read");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(world.bytes));
}

void BM_ReadSameBytesPlainly(benchmark::State& state) {
    BenchWorld& world = World();
    std::vector<char> buffer(world.bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPlainly(buffer));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(world.bytes));
}

void BM_SaveGame(benchmark::State& state) {
    const std::string& saved = SavedBytes(state);
    for (auto _ : state)
        if (SaveGameFile("bench_saved.ovg") != FIELD_WRITTEN)
            state.SkipWithError("the game did not save");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(saved.size()));
}

void BM_WriteSameBytesPlainly(benchmark::State& state) {
    const std::string& saved = SavedBytes(state);
    for (auto _ : state)
        if (!WritePlainly(saved))
            state.SkipWithError("the bytes did not write");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(saved.size()));
}

// Saving and writing the saved bytes plainly in interleaved rounds: ratio = save
// time / plain time, against its goal.
void BM_SaveRatio(benchmark::State& state) {
    const std::string& saved = SavedBytes(state);
    bench::Rounds rounds;
    for (auto _ : state)
        rounds.Run(
            [&] {
                if (SaveGameFile("bench_saved.ovg") != FIELD_WRITTEN)
                    state.SkipWithError("the game did not save");
            },
            [&] {
                if (!WritePlainly(saved))
                    state.SkipWithError("the bytes did not write");
            });
    const double ratio = rounds.MedianRatio();
    rounds.Report(state, "ratio", kSaveGoal);
    state.counters["bytes"] = static_cast<double>(saved.size());
    state.counters["save_ms"] = rounds.MedianEngineSeconds() * 1e3;
    state.counters["plain_ms"] = rounds.MedianBaselineSeconds() * 1e3;
    state.SetLabel(ratio <= kSaveGoal ? "saving within its goal" : "saving slower than its goal");
}

// The saved game read into a world emptied first: the seconds of the load
// alone (emptying the world is no part of loading and the tokenizer has
// nothing like it), or a negative number when the game did not load.
double LoadSavedGameSeconds() {
    BenchWorld::Reset();
    bool loaded = false;
    const double seconds = bench::Seconds([&] {
        CFieldReader in;
        in.Open("bench_saved.ovg", "r");
        loaded = ReadGameFile(in) == FIELD_BLOCK_END;
    });
    return loaded ? seconds : -1.0;
}

// What a tokenizer found: its tokens, and the bytes of the numbers and of
// the words and strings among them, summed so that nothing is left out.
struct TokenCounts {
    size_t tokens = 0;
    size_t numberBytes = 0;
    size_t wordBytes = 0;

    bool operator==(const TokenCounts&) const = default;
};

// The lean tokenizer: the file read whole, then every token found as the
// game's format splits them.
TokenCounts LeanTokenize(const char* path, std::vector<char>& bytes) {
    TokenCounts counts;
    std::FILE* in = platform::OpenGameFile(path, "rb");
    if (!in)
        return counts;
    const size_t size = std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    size_t tokens = 0;
    size_t numberBytes = 0;
    size_t wordBytes = 0;
    const char* p = bytes.data();
    const char* end = p + size;
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0'; };
    auto punctuation = [](char c) {
        return c == '=' || c == '{' || c == '}' || c == '(' || c == ')' || c == ',' || c == '"' ||
               c == '!' || c == '#' || c == ';';
    };
    while (p < end) {
        const char c = *p;
        if (blank(c)) {
            ++p;
        } else if (c == '!' || c == '#' || c == ';') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '"') {
            const auto* close =
                static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
            const char* stop = close ? close : end;
            wordBytes += static_cast<size_t>(stop - p - 1);
            p = close ? close + 1 : end;
            ++tokens;
        } else if (punctuation(c)) {
            ++p;
            ++tokens;
        } else {
            const char* start = p;
            bool number = true;
            for (; p < end && !blank(*p) && !punctuation(*p); ++p)
                number = number && ((*p >= '0' && *p <= '9') || *p == '.' || *p == '-');
            (number ? numberBytes : wordBytes) += static_cast<size_t>(p - start);
            ++tokens;
        }
    }
    counts.tokens = tokens;
    counts.numberBytes = numberBytes;
    counts.wordBytes = wordBytes;
    return counts;
}

// The same counts from the game's own tokenizer, which the load reads
// through: the lean tokenizer must find exactly its tokens, no fewer and
// no more, for the ratio to mean something.
TokenCounts GameTokenize(const char* path) {
    TokenCounts counts;
    CFieldReader in;
    in.Open(path, "r");
    CTokenFile* file = in.GetTokenFile();
    while (file->Next() == 1) {
        ++counts.tokens;
        const uint32_t code = file->Current().code;
        if (code == TOKEN_NUMBER)
            counts.numberBytes += file->CurrentLength();
        else if (code == TOKEN_STRING || IsKeywordCode(code))
            counts.wordBytes += file->CurrentLength();
    }
    return counts;
}

// Loading the saved game and the lean tokenizer over its bytes in
// interleaved rounds: ratio = load time / tokenizer time, against its goal.
void BM_LoadRatio(benchmark::State& state) {
    const std::string& saved = SavedBytes(state);
    std::vector<char> buffer(saved.size());
    if (!(LeanTokenize("bench_saved.ovg", buffer) == GameTokenize("bench_saved.ovg"))) {
        state.SkipWithError("the lean tokenizer does not find the game's tokens");
        return;
    }
    bench::Rounds rounds;
    for (auto _ : state)
        rounds.RunTimed(
            [&] {
                const double seconds = LoadSavedGameSeconds();
                if (seconds < 0.0)
                    state.SkipWithError("the saved game did not load");
                return seconds;
            },
            [&] {
                return bench::Seconds(
                    [&] { benchmark::DoNotOptimize(LeanTokenize("bench_saved.ovg", buffer)); });
            });
    const bool holds = rounds.Report(state, "ratio", kLoadGoal);
    state.counters["bytes"] = static_cast<double>(saved.size());
    state.counters["load_ms"] = rounds.MedianEngineSeconds() * 1e3;
    state.counters["tokenizer_ms"] = rounds.MedianBaselineSeconds() * 1e3;
    state.SetLabel(holds ? "loading within its goal" : "loading slower than its goal");
}

BENCHMARK(BM_LoadScenario)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSameBytesPlainly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSameBytesPlainly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRatio)->Unit(benchmark::kMillisecond);

} // namespace
