#pragma once
// The demo world generator: each file of the game folder has a writer,
// registered by a static DemoWriter object in the source that makes it. The
// generator runs every writer, in name order, into the game folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {

struct Rgb; // tools/formats/Bmp.h

using WriterFunction = bool (*)(const std::filesystem::path& game);

struct DemoWriter {
    DemoWriter(const char* name, WriterFunction function);
};

struct RegisteredWriter {
    std::string name;
    WriterFunction function;
};

// A row of config\text.csv: the same text in every language column. Sources
// that need text keys register them with a static DemoText object.
struct DemoText {
    DemoText(const char* key, const char* text);
};

struct TextRow {
    std::string key;
    std::string text;
};

// Every registered text row, sorted by key.
std::vector<TextRow> TextRows();

// The bytes of config\text.csv for the rows: sorted by key, each key once,
// its text in every language column. The game's reader knows no quoting: a
// ";" ends a cell and a line feed a row wherever they stand, so a key or text
// holding either would be read cut. Such a row, and a key given two texts,
// is reported naming the key and the answer is false.
bool MakeTextTable(std::vector<TextRow> rows, std::string& csv);

// The technology levels a country has reached by a year: in each track the
// highest level whose row's year is not after it, at least 1
// (tools/tables/DemoTechnologyTables).
struct TechLevels {
    int land = 0;
    int naval = 0;
    int infra = 0;
    int trade = 0;
};
TechLevels TechLevelsOfYear(int year);

// Every registered writer, sorted by name.
std::vector<RegisteredWriter> Writers();

// Writes the bytes to the file (host path), creating its folders; reports
// and answers false on failure.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A nation's card of the single-player set-up (240 x 112, the figures' icons
// on parchment and a banner of the two colours), written to the file.
bool WriteNationCard(const std::filesystem::path& path, Rgb field, Rgb charge);

} // namespace demo
