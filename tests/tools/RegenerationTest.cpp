// The demo world generator writes the same world on every run: a run into
// a fresh folder gives the same files, byte for byte, as the run that the
// build made into the build tree (build/<preset>/game, written by the same
// generator program before the tests are built).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Every file under the folder by its "/"-separated path relative to it.
std::map<std::string, fs::path> FilesUnder(const fs::path& folder) {
    std::map<std::string, fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).generic_string()] = entry.path();
    return files;
}

// Where the two files' bytes first differ; npos when they are the same.
// Read a block at a time, so that the world's large tables cost no more
// than two blocks of memory.
size_t FirstDifference(const fs::path& a, const fs::path& b) {
    std::ifstream x(a, std::ios::binary);
    std::ifstream y(b, std::ios::binary);
    std::vector<char> blockX(1 << 16);
    std::vector<char> blockY(1 << 16);
    for (size_t at = 0;;) {
        x.read(blockX.data(), static_cast<std::streamsize>(blockX.size()));
        y.read(blockY.data(), static_cast<std::streamsize>(blockY.size()));
        const size_t readX = static_cast<size_t>(x.gcount());
        const size_t readY = static_cast<size_t>(y.gcount());
        const size_t both = std::min(readX, readY);
        if (std::memcmp(blockX.data(), blockY.data(), both) != 0 || readX != readY) {
            size_t i = 0;
            while (i < both && blockX[i] == blockY[i])
                ++i;
            return at + i;
        }
        if (readX == 0)
            return std::string::npos;
        at += readX;
    }
}

int RunGenerator(const fs::path& folder) {
    const std::string command =
        std::string("\"") + ORV_MAKE_DEMO_WORLD + "\" \"" + folder.string() + "\" > /dev/null";
    return std::system(command.c_str());
}

TEST(DemoWorldGenerator, TwoRunsWriteTheSameFiles) {
    test::TempDir fresh;
    ASSERT_EQ(RunGenerator(fresh.Path() / "game"), 0);
    // a: this run's files; b: the build's run's.
    const auto a = FilesUnder(fresh.Path() / "game");
    auto b = FilesUnder(test::DemoWorldDir());
    ASSERT_FALSE(a.empty());
    // The map tables and the province table are among them.
    for (const char* name : {"map/boundbox.tbl", "map/lightmap1.tbl", "db/province.csv"})
        EXPECT_TRUE(a.count(name)) << name;
    // The generator writes only folders at the top of the game folder; the
    // loose files there in the build's world are the game's own (the
    // log.txt of the tests that run the game in that folder).
    for (auto file = b.begin(); file != b.end();)
        file = file->first.find('/') == std::string::npos && !a.count(file->first)
                   ? b.erase(file)
                   : std::next(file);

    std::vector<std::string> onlyOne;
    std::vector<std::string> differ;
    for (const auto& [name, path] : a) {
        const auto other = b.find(name);
        if (other == b.end()) {
            onlyOne.push_back(name);
            continue;
        }
        const size_t at = FirstDifference(path, other->second);
        if (at == std::string::npos)
            continue;
        differ.push_back(name + " (sizes " + std::to_string(fs::file_size(path)) + " and " +
                         std::to_string(fs::file_size(other->second)) +
                         ", first difference at byte " + std::to_string(at) + ")");
    }
    for (const auto& [name, path] : b)
        if (!a.count(name))
            onlyOne.push_back(name);
    std::string text;
    for (const std::string& name : onlyOne)
        text += "  written by one run only: " + name + "\n";
    for (const std::string& name : differ)
        text += "  differs: " + name + "\n";
    EXPECT_TRUE(onlyOne.empty() && differ.empty())
        << text << "(the second run is the build's, into " << test::DemoWorldDir().string()
        << ": a generator built anew since then differs from it until the tests are built)";
}

} // namespace
