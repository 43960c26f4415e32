// Start-up time from launch to the main loop in the demo world (the real
// program, headless, closed on its first pass) without the intro movies
// (the copied game folder holds none, so start-up passes them over), against
// reading and plainly parsing the files that start-up opens, in the same
// run. BM_StartupRatio times both in interleaved rounds
// (tests/bench/Rounds.h) and reports the median ratio =
// start-up time / plain time; the goal is 3 or less (the program also starts
// a process, its display, sound and timer).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/TestSupport.h"
#include "tests/bench/Rounds.h"

namespace {

// Pits a child process running the program against an in-process reading of the files in the list
// below. Both sides work in one copy of the demo world, made at the first call of Folder(): the
// shell command runs inside it and StartupFiles() builds its paths from it. The plain side sends
// each file by its extension to a small parser and adds up the results, so that none of the work
// can be dropped as unused. Two benchmarks time each side alone, and the third times them together
// and holds the ratio against this goal.
constexpr double kGoalRatio = 3.0;

// The files of the demo world that start-up opens for reading on its way to
// the main loop (headless, without sound), the movies left out: every one of
// them, so that the plain side reads what the program reads.
const char* const kStartupFiles[] = {
    "config/text.csv",
    "db/Combat/Assault Defender.csv",
    "db/Combat/Assault Fire.csv",
    "db/Combat/Assault Shock.csv",
    "db/Combat/CRT.csv",
    "db/Combat/LANDFIRE.csv",
    "db/Combat/LANDSHOCK.csv",
    "db/Combat/NAVAL FIRE.csv",
    "db/Combat/NAVAL SHOCK.csv",
    "db/armynames.csv",
    "db/buildingcosts.csv",
    "db/colonists.csv",
    "db/colonynames.csv",
    "db/diplomaticmatrix.csv",
    "db/goods.csv",
    "db/historical events monarchs.csv",
    "db/infra.csv",
    "db/land.csv",
    "db/leaders/randomleaders.csv",
    "db/missions.csv",
    "db/naval.csv",
    "db/navynames.csv",
    "db/province.csv",
    "db/revolt.csv",
    "db/revolt.txt",
    "db/tax_stab.csv",
    "db/trade.csv",
    "db/traders.csv",
    "gfx/blacklogonov.bmp",
    "gfx/fonts/additional/coin.bmp",
    "gfx/fonts/arial10.bmp",
    "gfx/fonts/arial8.bmp",
    "gfx/fonts/garamond14.bmp",
    "gfx/fonts/garamond14bold.bmp",
    "gfx/fonts/garamond18bold.bmp",
    "gfx/fonts/garamond20bold.bmp",
    "gfx/fonts/garamond24bold.bmp",
    "gfx/interface/cursor_attack_army.bmp",
    "gfx/interface/cursor_attack_navy.bmp",
    "gfx/interface/cursor_click.bmp",
    "gfx/interface/cursor_enterport.bmp",
    "gfx/interface/cursor_explore_army.bmp",
    "gfx/interface/cursor_explore_navy.bmp",
    "gfx/interface/cursor_illegal.bmp",
    "gfx/interface/cursor_load.bmp",
    "gfx/interface/cursor_move_army.bmp",
    "gfx/interface/cursor_move_navy.bmp",
    "gfx/interface/cursor_select.bmp",
    "gfx/interface/cursor_send_colonist.bmp",
    "gfx/interface/cursor_send_merchant.bmp",
    "gfx/interface/cursor_small.bmp",
    "gfx/interface/cursor_unload.bmp",
    "gfx/interface/frontend/bg_start.bmp",
    "gfx/interface/frontend/box_doublesize_shadow.bmp",
    "gfx/interface/frontend/box_triplesize_shadow.bmp",
    "gfx/interface/frontend/btn_frontend_big.bmp",
    "gfx/interface/frontend/btn_frontend_big_shadow.bmp",
    "gfx/interface/frontend/btn_frontend_shadow.bmp",
    "gfx/interface/sidebar_bottom.bmp",
    "gfx/interface/sidebar_bottom_fill.bmp",
    "gfx/interface/sidebar_header.bmp",
    "gfx/interface/tb_dis_c.bmp",
    "gfx/interface/tb_dis_l.bmp",
    "gfx/interface/tb_dis_r.bmp",
    "gfx/interface/tb_down_c.bmp",
    "gfx/interface/tb_down_l.bmp",
    "gfx/interface/tb_down_r.bmp",
    "gfx/interface/tb_over_c.bmp",
    "gfx/interface/tb_over_l.bmp",
    "gfx/interface/tb_over_r.bmp",
    "gfx/interface/tb_plain_c.bmp",
    "gfx/interface/tb_plain_l.bmp",
    "gfx/interface/tb_plain_r.bmp",
    "gfx/interface/tbsmall_dis_c.bmp",
    "gfx/interface/tbsmall_dis_l.bmp",
    "gfx/interface/tbsmall_dis_r.bmp",
    "gfx/interface/tbsmall_down_c.bmp",
    "gfx/interface/tbsmall_down_l.bmp",
    "gfx/interface/tbsmall_down_r.bmp",
    "gfx/interface/tbsmall_over_c.bmp",
    "gfx/interface/tbsmall_over_l.bmp",
    "gfx/interface/tbsmall_over_r.bmp",
    "gfx/interface/tbsmall_plain_c.bmp",
    "gfx/interface/tbsmall_plain_l.bmp",
    "gfx/interface/tbsmall_plain_r.bmp",
    "gfx/interface/win8_b.bmp",
    "gfx/interface/win8_bl.bmp",
    "gfx/interface/win8_br.bmp",
    "gfx/interface/win8_c.bmp",
    "gfx/interface/win8_cl.bmp",
    "gfx/interface/win8_cr.bmp",
    "gfx/interface/win8_t.bmp",
    "gfx/interface/win8_tl.bmp",
    "gfx/interface/win8_tr.bmp",
    "gfx/interface/win_b.bmp",
    "gfx/interface/win_bl.bmp",
    "gfx/interface/win_br.bmp",
    "gfx/interface/win_c.bmp",
    "gfx/interface/win_cl.bmp",
    "gfx/interface/win_cr.bmp",
    "gfx/interface/win_t.bmp",
    "gfx/interface/win_tl.bmp",
    "gfx/interface/win_tr.bmp",
    "gfx/loadingbar.bmp",
    "gfx/map/minimapempty.bmp",
    "gfx/map/minimapfull.bmp",
    "gfx/palette/arrows.act",
    "gfx/palette/blob.bmp",
    "gfx/palette/cred_backgroundpic_palette.bmp",
    "gfx/palette/dialogue.act",
    "gfx/palette/palette.act",
    "gfx/palette/statusbar.act",
    "gfx/palette/tb.bmp",
    "gfx/palette/topblob.act",
    "gfx/town.bmp",
    "map/adjacent.tbl",
    "map/boundbox.tbl",
    "map/colorscales.csv",
    "map/idgrid.tbl",
    "map/incgrid.tbl",
    "map/lightmap1.tbl",
    "map/lightmap2.tbl",
    "map/lightmap3.tbl",
    "map/lightmap4.tbl",
    "map/lightmap5.tbl",
    "map/terrain types.csv",
    "sfx/wave/if_GIM_failure.wav",
    "sfx/wave/if_GIM_success.wav",
    "sfx/wave/if_assault.wav",
    "sfx/wave/if_blip.wav",
    "sfx/wave/if_booh.wav",
    "sfx/wave/if_build_navy.wav",
    "sfx/wave/if_build_structure.wav",
    "sfx/wave/if_click.wav",
    "sfx/wave/if_close.wav",
    "sfx/wave/if_disband_army.wav",
    "sfx/wave/if_disband_navy.wav",
    "sfx/wave/if_done_army.wav",
    "sfx/wave/if_done_navy.wav",
    "sfx/wave/if_done_structure.wav",
    "sfx/wave/if_dragover.wav",
    "sfx/wave/if_event.wav",
    "sfx/wave/if_explore.wav",
    "sfx/wave/if_eyr_init.wav",
    "sfx/wave/if_move_art.wav",
    "sfx/wave/if_move_navy.wav",
    "sfx/wave/if_nope.wav",
    "sfx/wave/if_random1.wav",
    "sfx/wave/if_random2.wav",
    "sfx/wave/if_revolt2.wav",
    "sfx/wave/if_tb_colonist.wav",
    "sfx/wave/if_tb_diplomat.wav",
    "sfx/wave/if_tb_merchant.wav",
    "sfx/wave/if_tb_trade.wav",
    "sfx/wave/if_war.wav",
    "sfx/wave/land_cannon1.wav",
    "sfx/wave/land_cannon2.wav",
    "sfx/wave/land_cannon3.wav",
    "sfx/wave/land_cheer.wav",
    "sfx/wave/land_death.wav",
    "sfx/wave/land_musket1.wav",
    "sfx/wave/land_musket2.wav",
    "sfx/wave/land_musket3.wav",
    "sfx/wave/land_sword1.wav",
    "sfx/wave/land_sword2.wav",
    "sfx/wave/land_sword3.wav",
    "sfx/wave/sea_cannon1.wav",
    "sfx/wave/sea_cannon2.wav",
    "sfx/wave/sea_cannon3.wav",
    "sfx/wave/sea_cheer.wav",
    "sfx/wave/sea_death.wav",
    "sfx/wave/sea_init.wav",
};

// A game folder with the demo world in it, the movies taken out.
struct StartupFolder {
    // Made before the constructor's body copies into it, and kept until the benchmark program
    // exits, since its owner is a function's static object.
    test::TempDir dir;

    // A failed copy throws, so no benchmark runs on half a world.
    StartupFolder() {
        std::filesystem::copy(test::DemoWorldDir(), dir.Path(),
                              std::filesystem::copy_options::recursive);
        std::error_code ec;
        // With an error code in place of exceptions, a world without an avi folder gives an
        // iterator already at its end and the loop does nothing.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "avi", ec))
            std::filesystem::remove(entry.path(), ec);
        // RunToTheMainLoop names this file in ORVANDEL_SCRIPT without a folder, because its
        // command first changes into this one. Change both names together.
        dir.WriteFile("bench_script.txt", "0 close\n");
    }
};

// The folder is copied on the first call and shared by all later ones. The benchmarks make that
// first call ahead of their timed loops, or the copying would count as start-up or reading time.
StartupFolder& Folder() {
    static StartupFolder folder;
    return folder;
}

// Waits for the program to end, so the time taken also holds the shell's start and the program's
// shutdown. False stands for a shell that could not run, a failed cd (the && then skips the
// program) or an exit code other than 0.
bool RunToTheMainLoop() {
    // The variables stand in front of the program's name, so they are set for that one process and
    // not for this one. The single quotes keep a path with spaces in one piece, and ORV_PROGRAM
    // has to be a string literal to join its neighbours at compile time.
    const std::string command =
        "cd '" + Folder().dir.Path().string() +
        "' && ORVANDEL_DISPLAY=null ORVANDEL_AUDIO=null ORVANDEL_VIRTUAL_CLOCK=15 "
        "ORVANDEL_SCRIPT=bench_script.txt ORVANDEL_BOX_ANSWER=ignore '" ORV_PROGRAM "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Reads past the end give 0, so the parsers can fetch header fields from a short or empty file
// first and judge the values afterwards.
uint32_t Le16(const std::vector<char>& bytes, size_t at) {
    if (at + 2 > bytes.size())
        return 0;
    // char may be signed: without the casts a byte of 0x80 or more would spread its sign over the
    // upper bits. The bytes 34 12 give 0x1234.
    return static_cast<uint8_t>(bytes[at]) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

// The low half comes first: 36 04 00 00 gives 0x0436, which is 1078. A half that lies past the end
// counts as 0.
uint32_t Le32(const std::vector<char>& bytes, size_t at) {
    return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

// Keeps the top 5, 6 and 5 bits of the channels, red highest. For 255, 128, 8 that is 31 << 11, 32
// << 5 and 1, together 0xFC01.
uint16_t To565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// A BMP's pixels as 16-bit colours, rows turned top down.
size_t ParseBmp(const std::vector<char>& bytes, std::vector<uint16_t>& pixels) {
    // These are the fixed places of the BMP header: the start of the pixels at 10, width at 18,
    // height at 22 and bits per pixel at 28. A file too short to hold them reads as width 0 and is
    // turned away below.
    const uint32_t offset = Le32(bytes, 10);
    const auto width = static_cast<int32_t>(Le32(bytes, 18));
    const auto height = static_cast<int32_t>(Le32(bytes, 22));
    const uint32_t bits = Le16(bytes, 28);
    // The height field is signed, and its size alone gives the number of rows.
    const int32_t rows = height < 0 ? -height : height;
    if (width <= 0 || rows <= 0 || (bits != 8 && bits != 16 && bits != 24))
        return 0;
    // BMP rows are padded to a multiple of 4 bytes. Ten pixels of 24 bits take 30 bytes, and (30 +
    // 3) with the low two bits cleared gives 32.
    const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t{3};
    // This one check covers every pixel read in the loops below, which test nothing further for
    // the rows. It comes before the resize, so a header claiming more than the file holds costs no
    // memory.
    if (offset + stride * static_cast<size_t>(rows) > bytes.size())
        return 0;
    // The caller hands in the same vector for each picture, so memory is taken only when one is
    // larger than those before it.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows));
    // The palette follows the info header, whose own length is stored at 14: with the usual 40
    // bytes it starts at 54.
    const size_t palette = 14 + Le32(bytes, 14);
    for (int32_t y = 0; y < rows; ++y) {
        // The file's last row becomes the first one out: of 3 rows, y = 0 reads row 2 and y = 2
        // reads row 0.
        const char* row = bytes.data() + offset + stride * static_cast<size_t>(rows - 1 - y);
        uint16_t* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 8) {
                // The cast keeps indexes above 127 from turning negative. Index 200 with a palette
                // at 54 lies at 54 + 800 = 854.
                const size_t entry = palette + 4 * static_cast<uint8_t>(row[x]);
                // An entry holds blue, green, red and a spare byte, hence the falling offsets and
                // a check for three bytes only. An index whose entry runs past the file gives 0.
                out[x] = entry + 3 <= bytes.size() ? To565(static_cast<uint8_t>(bytes[entry + 2]),
                                                           static_cast<uint8_t>(bytes[entry + 1]),
                                                           static_cast<uint8_t>(bytes[entry]))
                                                   : 0;
            } else if (bits == 16) {
                // Copied bit for bit without conversion, and by memcpy because the row may start
                // at an odd address.
                std::memcpy(&out[x], row + 2 * x, 2);
            } else {
                // 24-bit pixels are stored blue first, so red is the third byte.
                out[x] =
                    To565(static_cast<uint8_t>(row[3 * x + 2]),
                          static_cast<uint8_t>(row[3 * x + 1]), static_cast<uint8_t>(row[3 * x]));
            }
        }
    }
    return pixels.size();
}

// A WAV's sample bytes, found by walking its chunks.
size_t ParseWav(const std::vector<char>& bytes, std::vector<char>& samples) {
    // The first 12 bytes are the RIFF mark, the length and the WAVE mark; the chunks start after
    // them.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = Le32(bytes, at + 4);
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // A chunk may claim more than the file has left. In a file of 1000 bytes with the
            // chunk at 36 and a size of 2000, 956 bytes are taken. The loop's condition keeps the
            // subtraction from going below zero.
            const size_t count = std::min<size_t>(size, bytes.size() - at - 8);
            samples.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + count));
            return count;
        }
        // Chunks start at even places, so an odd size has a padding byte after it: size 5 moves on
        // by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return 0;
}

// A text table's cells: their starts, split at ";" and line ends.
size_t ParseText(const std::vector<char>& bytes, std::vector<uint32_t>& cells) {
    cells.clear();
    // The first cell has no separator before it, so even an empty file counts one cell.
    cells.push_back(0);
    // Each separator opens a cell at the byte after it: "a;b" and a line end give starts 0, 2 and
    // 4, the last one being the end of the file.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == ';' || bytes[i] == '\n')
            cells.push_back(static_cast<uint32_t>(i + 1));
    return cells.size();
}

// Every start-up file read whole and parsed by its kind.
size_t ReadAndParsePlainly(const std::vector<std::filesystem::path>& files) {
    // The buffers live outside the loop and keep their memory from file to file, so the baseline
    // pays for few allocations.
    std::vector<char> bytes;
    std::vector<uint16_t> pixels;
    std::vector<char> samples;
    std::vector<uint32_t> cells;
    size_t total = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        // file_size throws for a missing file, so a wrong entry in the list stops the run instead
        // of making the baseline look faster.
        bytes.resize(static_cast<size_t>(std::filesystem::file_size(file)));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const std::string kind = file.extension().string();
        // The match is by exact lower-case ending. Tables are summed as 16-bit words, .act
        // palettes are taken as triples with red first, and whatever is left, here .csv and .txt,
        // is split as text.
        if (kind == ".bmp")
            total += ParseBmp(bytes, pixels);
        else if (kind == ".wav")
            total += ParseWav(bytes, samples);
        else if (kind == ".tbl")
            for (size_t i = 0; i + 2 <= bytes.size(); i += 2)
                total += Le16(bytes, i);
        else if (kind == ".act")
            for (size_t i = 0; i + 3 <= bytes.size(); i += 3)
                total += To565(static_cast<uint8_t>(bytes[i]), static_cast<uint8_t>(bytes[i + 1]),
                               static_cast<uint8_t>(bytes[i + 2]));
        else
            total += ParseText(bytes, cells);
    }
    // Pixels, bytes, cells and colour values are added together; the sum has no meaning beyond
    // making every result used.
    return total;
}

// Also creates the shared folder if this is the first use of it, so call it before the timed loop.
std::vector<std::filesystem::path> StartupFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* path : kStartupFiles)
        files.push_back(Folder().dir.Path() / path);
    return files;
}

// Baseline: every file start-up opens, read whole and parsed plainly.
void BM_ReadStartupFilesPlainly(benchmark::State& state) {
    const std::vector<std::filesystem::path> files = StartupFiles();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAndParsePlainly(files));
}
BENCHMARK(BM_ReadStartupFilesPlainly)->Unit(benchmark::kMillisecond);

// The program from launch to its first main loop pass, closed there.
void BM_StartupToMainLoop(benchmark::State& state) {
    // Called for its effect alone: the copy of the world has to be finished before the clock
    // starts.
    Folder();
    for (auto _ : state)
        if (!RunToTheMainLoop())
            state.SkipWithError("the program failed");
}
// Each pass launches a whole process, so the count is fixed at five; the plain reading leaves its
// count to the library.
BENCHMARK(BM_StartupToMainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both in interleaved rounds: ratio = start-up time / plain time.
void BM_StartupRatio(benchmark::State& state) {
    const std::vector<std::filesystem::path> files = StartupFiles();
    bench::Rounds rounds;
    // Start-up goes first and the plain reading second, which makes start-up the upper part of the
    // ratio. Swapping the two would turn the figure over.
    for (auto _ : state)
        rounds.Run(
            [&] {
                if (!RunToTheMainLoop())
                    state.SkipWithError("the program failed");
            },
            [&] { benchmark::DoNotOptimize(ReadAndParsePlainly(files)); });
    const double ratio = rounds.MedianRatio();
    rounds.Report(state, "ratio", kGoalRatio);
    // Shows how many files the baseline covered, so figures taken with different lists can be told
    // apart.
    state.counters["files"] = static_cast<double>(files.size());
    // A ratio of exactly 3.0 still meets the goal.
    state.SetLabel(ratio <= kGoalRatio ? "start-up within its goal"
                                       : "start-up slower than its goal");
}
BENCHMARK(BM_StartupRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
