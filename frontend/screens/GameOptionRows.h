#pragma once
// What the set-up screens (single player and the lobbies) share about the
// game: the nine game options as their log lines name them, the line that
// tells a changed option, and the country a player-name entry names.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CShieldSelector;

// A game option: its settings word, its key and the keys of its values in
// value order.
struct GameOptionRow {
    size_t offset;
    const char* key;
    const char* const* values;
    size_t valueCount;
};
extern const std::array<GameOptionRow, 9> kGameOptionRows;

// The log line telling that the option now has the value; a value past the
// row's values is named by its last.
std::string OptionChangeLine(const char* optionKey, const char* const* valueKeys, size_t valueCount,
                             uint32_t value);

// The number (1..98) of the country whose shown name this is; 0 for none.
int32_t CountryNumberOfDisplayName(const std::string& name);

// The shield of the country (number above 0) chosen and every other one
// marked taken. Answers the number; 0 when no shield is the country's.
int32_t SelectOwnShield(CShieldSelector& selector, int32_t number);

// A saved game's player-name entry ("<country> : <player>") that names this
// machine's player chooses that country's shield and marks every other one
// taken. Answers the country's number; 0 when the entry is another player's
// or names no shield.
int32_t ChooseOwnSavedCountry(CShieldSelector& selector, const std::string& entry);
