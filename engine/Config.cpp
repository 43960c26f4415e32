/*
 * Keeps the settings as one byte block and moves it whole between memory and disk. A file is read
 * into a local block and checked first; only a valid one reaches Accept, which repairs it,
 * exchanges the message settings with their table through the hooks and saves. Every write goes
 * through SaveAs, which refreshes the message bytes from the table beforehand. Words and texts are
 * reached by offset, so the file layout and the memory layout are the same.
 */
#include "engine/Config.h"

#include <algorithm>

#include "engine/CriticalError.h"
#include "engine/File.h"
#include "platform/System.h"

std::unique_ptr<CConfig> g_config;
constinit MessageSettingsHooks g_messageSettings;

namespace {

void ApplyToMessageTable(const ConfigBlock& block) {
    if (g_messageSettings.apply)
        g_messageSettings.apply(block);
}

void StoreFromMessageTable(ConfigBlock& block) {
    if (g_messageSettings.store)
        g_messageSettings.store(block);
}

// Each byte is widened before its shift, so the top byte cannot run into a sign bit. The bytes 16,
// 1, 0, 0 give 16 + 256 = 272. The caller must leave room for four bytes at the offset.
uint32_t LoadWord(const ConfigBlock& block, size_t offset) {
    return static_cast<uint32_t>(block[offset]) | static_cast<uint32_t>(block[offset + 1]) << 8 |
           static_cast<uint32_t>(block[offset + 2]) << 16 |
           static_cast<uint32_t>(block[offset + 3]) << 24;
}

// Reads a whole settings block from a file. False when the file cannot be
// opened, is not exactly one block long, cannot be read whole or its header
// is not 272, 620, 151.
bool ReadBlock(const std::string& path, ConfigBlock& block) {
    if (!FileExists(path))
        return false;
    CFile file(path);
    if (file.IsFailed() || file.GetSize() != static_cast<int32_t>(kConfigSize))
        return false;
    if (!file.Read(block.data(), static_cast<uint32_t>(block.size())))
        return false;
    // On a false answer the block may already hold the foreign bytes, so callers pass a local one
    // and drop it.
    return LoadWord(block, ConfigOffset::kFormat) == kConfigFormat &&
           LoadWord(block, ConfigOffset::kSize) == kConfigSize &&
           LoadWord(block, ConfigOffset::kMessageTypeCount) == kConfigMessageTypes;
}

void WriteBlock(const std::string& path, const ConfigBlock& block) {
    CFile file(path, "wb");
    file.Write(block.data(), static_cast<uint32_t>(block.size())); // CFile reports a failure
}

} // namespace

CConfig::CConfig() {
    WriteHeader();
}

void CConfig::WriteHeader() {
    SetWord(ConfigOffset::kFormat, kConfigFormat);
    SetWord(ConfigOffset::kSize, static_cast<uint32_t>(kConfigSize));
    SetWord(ConfigOffset::kMessageTypeCount, kConfigMessageTypes);
}

void CConfig::Load() {
    ConfigBlock block;
    if (ReadBlock(kFileName, block)) {
        Accept(block, kFileName);
        return;
    }
    // ReadBlock answers false for a missing file too; asking again keeps a first start without a
    // file out of the log.
    if (FileExists(kFileName))
        AppendToLog(
            std::string(kFileName) +
            " is no settings file of this game (its size or format): the defaults are used");
    SetDefaults();
}

void CConfig::LoadFrom(const std::string& path) {
    ConfigBlock block;
    if (ReadBlock(path, block))
        Accept(block, path);
    else if (FileExists(path))
        AppendToLog(path + " is no settings file of this game (its size or format): not read");
}

uint32_t CConfig::HoldGameOptions() {
    uint32_t held = 0;
    for (const GameOptionRange& range : kGameOptionRanges)
        if (GetWord(range.offset) > range.highest) {
            SetWord(range.offset, range.highest);
            ++held;
        }
    return held;
}

// Takes a block read from a valid file: its texts are terminated, its game
// options held to their ranges, its message settings go to the table (and
// back), and it is written anew.
void CConfig::Accept(const ConfigBlock& block, const std::string& path) {
    m_block = block;
    // The last byte of each text field is forced to zero, here byte 528, so code reading the text
    // straight from the block also finds an end.
    m_block[ConfigOffset::kPlayerName + kPlayerNameSize - 1] = 0;
    m_block[ConfigOffset::kIpAddress + kIpAddressSize - 1] = 0;
    if (const uint32_t held = HoldGameOptions())
        AppendToLog(path + ": " + std::to_string(held) +
                    " game option words out of range, held to their ranges");
    // The table must take the file's bytes before it is stored back; the other order would
    // overwrite them with the table's old settings.
    ApplyToMessageTable(m_block);
    StoreFromMessageTable(m_block);
    // This writes kFileName even when the block came from another path.
    Save();
}

void CConfig::SetDefaults() {
    FillDefaults();
    Save();
}

void CConfig::FillDefaults() {
    // Clearing wipes the header as well; without WriteHeader the next Load would refuse the saved
    // file. The address stays an empty text.
    m_block.fill(0);
    WriteHeader();
    std::string name;
    if (!platform::GetComputerName(name))
        name = "Player";
    SetPlayerName(name);
    // With no store hook the message bytes stay zero from the fill above.
    StoreFromMessageTable(m_block);

    using namespace ConfigOffset;
    const std::pair<size_t, uint32_t> words[] = {
        {kAggressiveness, 1},    {kDifficulty, 2},       {kGameSpeed, 2},       {kFogOfWar, 1},
        {kRandomEvents, 1},      {kHistoricalEvents, 1}, {kConquerCapitals, 1}, {kMissions, 1},
        {kBaseVictoryPoints, 1}, {kSoundVolume, 128},    {kMusic, 1},           {kAutosave, 0},
        {kShowHints, 1},         {kHintCursor, 1},
    };
    for (const auto& [offset, value] : words)
        SetWord(offset, value);
}

void CConfig::Save() {
    SaveAs(kFileName);
}

void CConfig::SaveAs(const std::string& path) {
    // With a store hook set, message bytes changed only in the block are replaced here by the
    // table's.
    StoreFromMessageTable(m_block);
    WriteBlock(path, m_block);
}

void CConfig::SetPlayerName(std::string_view name) {
    SetText(ConfigOffset::kPlayerName, kPlayerNameSize, name);
}

void CConfig::SetIpAddress(std::string_view address) {
    SetText(ConfigOffset::kIpAddress, kIpAddressSize, address);
}

std::string CConfig::GetPlayerName() const {
    return GetText(ConfigOffset::kPlayerName, kPlayerNameSize);
}

std::string CConfig::GetIpAddress() const {
    return GetText(ConfigOffset::kIpAddress, kIpAddressSize);
}

void CConfig::SetText(size_t offset, size_t fieldSize, std::string_view text) {
    const auto field = m_block.begin() + static_cast<std::ptrdiff_t>(offset);
    // The whole field is cleared first, so no tail of a longer old text remains. The cut to one
    // less than the field leaves a final zero: a 70-character name keeps 63.
    std::fill(field, field + static_cast<std::ptrdiff_t>(fieldSize), uint8_t{0});
    text = text.substr(0, fieldSize - 1);
    std::copy(text.begin(), text.end(), field);
}

std::string CConfig::GetText(size_t offset, size_t fieldSize) const {
    const char* field = reinterpret_cast<const char*>(m_block.data() + offset);
    // The search stops at the field's end, so a text without a zero cannot run into the next
    // field.
    return std::string(field, std::find(field, field + fieldSize, '\0'));
}

uint32_t CConfig::GetWord(size_t offset) const {
    // The highest offset that fits is 616, the hint cursor's. Comparing with the size minus 4
    // avoids a sum that could wrap for a huge offset.
    return offset <= kConfigSize - 4 ? LoadWord(m_block, offset) : 0;
}

void CConfig::SetWord(size_t offset, uint32_t value) {
    if (offset > kConfigSize - 4)
        return;
    // Written byte by byte, lowest first, so the file is the same whatever the machine's byte
    // order.
    for (size_t i = 0; i < 4; ++i)
        m_block[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
