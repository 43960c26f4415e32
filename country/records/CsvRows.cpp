/*
 * Turns a CSV file into rows of text cells, picked by 1-based column and converted to numbers; a
 * missing cell becomes an empty string, which both parsers read as 0.
 */
#include "country/records/CsvRows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/CsvReader.h"

bool ReadCsvRow(CCsvReader& reader, std::vector<std::string>& cells) {
    for (;;) {
        cells.clear();
        bool any = false;
        bool atEnd = false;
        for (;;) {
            char cell[256];
            const bool more = reader.ReadString(cell, sizeof cell);
            cells.emplace_back(cell);
            any = any || cell[0] != '\0';
            if (!more) {
                atEnd = true;
                break;
            }
            if (reader.LastCellEndedLine())
                break;
        }
        // Tested before the end of the file, so a last line without a line break is still
        // returned.
        if (any)
            return true;
        if (atEnd)
            return false;
    }
}

std::string CsvCell(const std::vector<std::string>& cells, size_t column) {
    return column >= 1 && column <= cells.size() ? cells[column - 1] : std::string();
}

int32_t ParseCsvInt(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Clamping before the cast keeps large values from wrapping: 3000000000 gives 2147483647.
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

float ParseCsvFloat(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    // strtod accepts the text "nan", which clamp would let through.
    if (std::isnan(value))
        return 0.0f;
    return static_cast<float>(std::clamp(value, -3.0e38, 3.0e38));
}
