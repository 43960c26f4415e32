/*
 * Reads the map's binary tables and answers which province lies at a map position. The loaders
 * check sizes, offsets and ids before they store anything, and a refused table sets g_fileError
 * and goes to CriticalError; damage inside a single tile is merely logged and the tile is patched
 * or blanked. Tile decoding has two stages: the packed bits become leaves and a pixel index, then
 * the stored entries are resolved into provinces or border markers through the neighbour lists.
 * Those lists therefore have to be loaded before tiles with border entries are decoded, and the
 * adjacency loader in turn reads the provinces' terrain. ProvinceAt keeps the last decoded tile,
 * which the lightmap loaders mark stale through cacheInvalid.
 */
#include "world/MapTables.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/CriticalError.h"
#include "engine/File.h"
#include "platform/Files.h"
#include "world/MapModes.h"
#include "world/MapView.h"
#include "world/Province.h"

const char* const kBoundBoxFile = "map\\boundbox.tbl";
const char* const kAdjacencyFile = "map\\adjacent.tbl";
const char* const kIdGridFile = "map\\idgrid.tbl";
const char* const kLightmapPattern = "map\\lightmap%d.tbl";
const char* const kIncGridFile = "map\\incgrid.tbl";

CIdGrid g_idGrid;
CIncGrid g_incGrid;

namespace {

constexpr size_t kBoundBoxRecord = 16;
// One offset more than there are provinces, so the records of province i always run from offset i
// up to offset i + 1, the last province included.
constexpr size_t kAdjacencyOffsets = kMapTableProvinces + 1; // 1474
constexpr size_t kAdjacencyRecord = 12;
constexpr size_t kIncGridRecord = 8;
// An entry list never holds more entries than a leaf index can name.
constexpr size_t kMaxTileEntries = 256;

// Puts the value together byte by byte, lowest first, so it depends neither on the alignment of
// the address nor on the byte order of the machine.
uint32_t U32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

int32_t I32(const uint8_t* at) {
    return static_cast<int32_t>(U32(at));
}

// Returns false in every case, so that a loader can report the fault and leave in one statement.
bool Refuse(const std::string& path, const char* what) {
    g_fileError = 1;
    CriticalError(" Bad map file %s: %s! ", path.c_str(), what);
    return false;
}

// Bit reader over a tile's data, least significant bit of each byte first.
struct TileReader {
    // Between reads, mask is the next bit of data[pos], and mask 1 means that no bit of that byte
    // has been taken. overrun stays set once raised, so a caller may read on and test it once at
    // the end.
    const uint8_t* data;
    size_t size;
    size_t pos;
    uint8_t mask = 1;
    bool overrun = false;

    int Bit() {
        if (pos >= size) {
            overrun = true;
            return 0;
        }
        const int bit = (data[pos] & mask) != 0;
        mask = static_cast<uint8_t>(mask << 1);
        // The shift pushes the bit out of the byte after the eighth read, which leaves 0 and marks
        // the step to the next byte.
        if (mask == 0) {
            mask = 1;
            ++pos;
        }
        return bit;
    }
    // Skips what is left of a partly read byte; on a byte boundary it does nothing, so no whole
    // byte is lost.
    void Align() {
        if (mask != 1) {
            mask = 1;
            ++pos;
        }
    }
    // The byte at pos + i, 0 (and overrun) past the data.
    uint8_t At(size_t i) {
        if (pos + i >= size) {
            overrun = true;
            return 0;
        }
        return data[pos + i];
    }
};

// Children in the order bottom-right, bottom-left, top-right, top-left; a
// split 2 x 2 square yields four single pixels without further bits.
void ReadQuadtree(TileReader& in, std::vector<MapTileLeaf>& leaves) {
    // Depth first without recursion: a square's four children are pushed
    // so that they come off the stack in stream order. Five levels of
    // splits leave at most three siblings waiting on each, plus the square
    // in hand.
    struct Square {
        uint8_t x, y, size;
    };
    // A split takes one square off and puts four on, a net gain of three, so five levels reach at
    // most 1 + 5 * 3 = 16 squares and the array has room to spare.
    std::array<Square, 3 * 5 + 4> stack;
    size_t top = 0;
    stack[top++] = {0, 0, static_cast<uint8_t>(kTileSize)};
    while (top > 0) {
        const Square square = stack[--top];
        // A single pixel takes no bit from the stream. Past the end of the data Bit gives 0, so
        // the squares still waiting become leaves and the loop ends.
        if (square.size == 1 || !in.Bit() || in.overrun) {
            leaves.push_back({square.x, square.y, square.size, 0, 0});
            continue;
        }
        const uint8_t half = square.size / 2;
        const uint8_t right = static_cast<uint8_t>(square.x + half);
        const uint8_t lower = static_cast<uint8_t>(square.y + half);
        // Pushed in reverse of the stream order, because the last one pushed is the first one
        // read.
        stack[top++] = {square.x, square.y, half};
        stack[top++] = {right, square.y, half};
        stack[top++] = {square.x, lower, half};
        stack[top++] = {right, lower, half};
    }
}

// The width of a leaf's entry index. The widths 1, 2, 4 and 8 divide a byte, so an index never
// straddles two bytes. A width can name more entries than exist: 3 entries take 2 bits, which can
// also spell index 3, so the reader still has to check.
int IndexBits(size_t entryCount) {
    if (entryCount <= 1)
        return 0;
    if (entryCount == 2)
        return 1;
    if (entryCount <= 4)
        return 2;
    if (entryCount <= 16)
        return 4;
    return 8;
}

// Decides whether a border is drawn between two provinces: by zoneFlag while g_borderByMemberSet
// is set, otherwise by owner. A missing neighbour gives no border.
bool BordersDiffer(const CProvince& base, const CProvince* other) {
    if (!other)
        return false;
    if (g_borderByMemberSet)
        return base.zoneFlag != other->zoneFlag;
    return base.GetOwnerNumber() != other->GetOwnerNumber();
}

} // namespace

bool LoadBoundBoxes(const std::string& path) {
    FileBytes bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    // Tested before the first box is written, so a short file leaves the provinces' boxes as they
    // were. Bytes past the last record are ignored.
    if (bytes.size() < kMapTableProvinces * kBoundBoxRecord)
        return Refuse(path, "shorter than 1473 records");
    for (size_t i = 0; i < kMapTableProvinces; ++i) {
        const uint8_t* at = bytes.data() + i * kBoundBoxRecord;
        g_provinces[i].box = {I32(at), I32(at + 4), I32(at + 8), I32(at + 12)};
    }
    return true;
}

// Everything in the file is checked before the first province is changed, so a refused file leaves
// the old neighbour lists whole. The provinces' terrain has to be set beforehand, since it decides
// where each list is cut.
bool LoadAdjacency(const std::string& path) {
    FileBytes bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    if (bytes.size() < kAdjacencyOffsets * 4)
        return Refuse(path, "shorter than its offsets");
    std::vector<uint32_t> offset(kAdjacencyOffsets);
    for (size_t i = 0; i < kAdjacencyOffsets; ++i)
        offset[i] = U32(bytes.data() + i * 4);
    const size_t records = (bytes.size() - kAdjacencyOffsets * 4) / kAdjacencyRecord;
    if (offset[0] != 0)
        return Refuse(path, "the first offset is not 0");
    // Offsets that never fall keep end - first below from wrapping round to a huge unsigned count.
    for (size_t i = 1; i < kAdjacencyOffsets; ++i)
        if (offset[i] < offset[i - 1])
            return Refuse(path, "an offset falls");
    if (offset[kMapTableProvinces] > records)
        return Refuse(path, "the offsets end past the records");
    if (offset[kMapTableProvinces] != records)
        return Refuse(path, "the last offset is not the record count");
    std::vector<ProvinceNeighbour> links(records);
    for (size_t r = 0; r < records; ++r) {
        const uint8_t* at = bytes.data() + kAdjacencyOffsets * 4 + r * kAdjacencyRecord;
        const uint32_t id = U32(at);
        // The comparison is unsigned, so a negative id is refused too; the ids index g_provinces
        // further down.
        if (id >= static_cast<uint32_t>(kMapTableProvinces))
            return Refuse(path, "a neighbour id lies outside 0..1472");
        links[r] = {static_cast<int32_t>(id), I32(at + 4), I32(at + 8)};
    }

    // Province 0 is left without neighbours, whatever records the file gives it.
    g_provinces[0].ClearNeighbours();
    for (size_t i = 1; i < kMapTableProvinces; ++i) {
        CProvince& province = g_provinces[i];
        const size_t first = offset[i];
        const size_t end = offset[i + 1];
        // neighbourCount stops at the first neighbour of the trailing kind, while the list itself
        // keeps them all. With five links of which the third is the first trailing one,
        // neighbourCount is 2 and neighbours.size() is 5. Tile border entries are checked against
        // the full size, so they can name the trailing ones as well.
        size_t leading = end - first;
        for (size_t r = first; r < end; ++r)
            if (g_provinces[static_cast<size_t>(links[r].id)].terrain == kTrailingNeighbourKind) {
                leading = r - first;
                break;
            }
        province.ClearNeighbours();
        province.neighbours.resize(end - first);
        province.neighbourCount = static_cast<int32_t>(leading);
        for (size_t r = first; r < end; ++r)
            province.SetNeighbour(static_cast<int32_t>(r - first), links[r]);
    }
    return true;
}

bool CIdGrid::Load() {
    FileBytes bytes;
    if (!ReadWholeFile(kIdGridFile, bytes))
        return false;
    if (bytes.size() < kIdGridSize * 4)
        return Refuse(kIdGridFile, "shorter than 10240 ids");
    // Read into a local array first, so that an id out of range leaves the grid in use untouched.
    std::array<uint32_t, kIdGridSize> read{};
    for (size_t i = 0; i < read.size(); ++i) {
        read[i] = U32(bytes.data() + i * 4);
        if (read[i] >= static_cast<uint32_t>(kMapTableProvinces))
            return Refuse(kIdGridFile, "an id lies outside 0..1472");
    }
    ids = read;
    return true;
}

// A level's file: the cell grid (3 bytes a cell), the tile data's size
// (u32) and the tile data. The files are megabytes of which a game shows a
// small part, and start-up shows none: the file is mapped, so the system
// reads a page of the tile data when a tile on it is first decoded. Where
// the file cannot be mapped it is read whole and taken as ReadLevel takes
// bytes.
bool CIdGrid::LoadLightmaps() {
    cacheInvalid = 1;
    for (int32_t zoom = 0; zoom < kZoomLevels; ++zoom) {
        char path[64];
        // The files are numbered from 1, the zoom levels from 0.
        std::snprintf(path, sizeof path, kLightmapPattern, zoom + 1);
        size_t mappedSize = 0;
        std::shared_ptr<const uint8_t[]> mapped = platform::MapGameFile(path, mappedSize);
        if (!mapped) {
            CFile file(path);
            if (file.IsFailed() || file.GetSize() < 0)
                return false;
            std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
            if (!bytes.empty() && !file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())))
                return false;
            if (!ReadLevel(zoom, std::move(bytes), path))
                return false;
            continue;
        }
        uint32_t size = 0;
        if (!TileDataSize(zoom, mapped.get(), mappedSize, path, size))
            return false;
        const size_t gridSize = GridBytesOf(zoom);
        std::vector<uint8_t> grid(mapped.get(), mapped.get() + gridSize);
        // The grid is copied out, but the tile data stay in the mapping: the aliasing pointer
        // points just past the grid and the size field, and shares ownership of the whole mapping,
        // which so lives as long as the level holds it.
        StoreLevel(zoom, std::move(grid),
                   std::shared_ptr<const uint8_t[]>(mapped, mapped.get() + gridSize + 4), size);
    }
    return true;
}

// Finds the tile data's size behind the cell grid and checks that the bytes really reach that far.
// The first test has to come first: it keeps the subtraction in the second from wrapping below
// zero.
bool CIdGrid::TileDataSize(int32_t zoom, const uint8_t* bytes, size_t length,
                           const std::string& name, uint32_t& size) {
    const size_t gridSize = GridBytesOf(zoom);
    if (length < gridSize + 4)
        return Refuse(name, "shorter than its cell grid");
    size = U32(bytes + gridSize);
    if (length - gridSize - 4 < size)
        return Refuse(name, "shorter than its tile data");
    return true;
}

// Takes a level from bytes in memory. The tile data are copied into a block of their own, then the
// vector is cut down to the grid and handed on, so the copy has to come before the resize.
bool CIdGrid::ReadLevel(int32_t zoom, std::vector<uint8_t> bytes, const std::string& name) {
    if (zoom < 0 || zoom >= kZoomLevels)
        return false;
    cacheInvalid = 1;
    uint32_t size = 0;
    if (!TileDataSize(zoom, bytes.data(), bytes.size(), name, size))
        return false;
    const size_t gridSize = GridBytesOf(zoom);
    auto data = std::make_unique_for_overwrite<uint8_t[]>(size);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(gridSize + 4), size, data.get());
    bytes.resize(gridSize);
    StoreLevel(zoom, std::move(bytes), std::move(data), size);
    return true;
}

size_t CIdGrid::GridBytesOf(int32_t zoom) {
    return static_cast<size_t>(TileRowsOf(zoom)) * TileColumnsOf(zoom) * 3;
}

// Puts a level in place, and by that makes the tiles decoded earlier out of date: the cached tile
// is marked invalid and the generation goes up. The damage marks are cleared, one for each 3-byte
// cell, so that a newly loaded level reports its own faults.
void CIdGrid::StoreLevel(int32_t zoom, std::vector<uint8_t> grid,
                         std::shared_ptr<const uint8_t[]> data, uint32_t size) {
    cacheInvalid = 1;
    ++m_tileGeneration;
    MapTileLevel& level = m_levels[static_cast<size_t>(zoom)];
    m_reported[static_cast<size_t>(zoom)].assign(grid.size() / 3, false);
    level.grid = std::move(grid);
    level.data = std::move(data);
    level.size = size;
}

void CIdGrid::FreeLightmaps() {
    // An emptied level has no grid, which DecodeTileShape takes as not loaded and answers with a
    // blank tile.
    for (MapTileLevel& level : m_levels)
        level = {};
    for (auto& reported : m_reported)
        reported.clear();
    cacheInvalid = 1;
    ++m_tileGeneration;
}

void CIdGrid::ReportDamage(int32_t zoom, int32_t column, int32_t row, const char* what) {
    auto& reported = m_reported[static_cast<size_t>(zoom)];
    const size_t tile = static_cast<size_t>(row) * TileColumnsOf(zoom) + column;
    if (tile < reported.size()) {
        // A damaged tile is logged and counted once until its level is stored anew or freed;
        // otherwise decoding it again would fill the log.
        if (reported[tile])
            return;
        reported[tile] = true;
    }
    ++m_damagedTiles;
    AppendToLog("Map tile " + std::to_string(column) + "," + std::to_string(row) + " of zoom " +
                std::to_string(zoom) + " is damaged: " + what);
}

// Decodes a tile completely. False means that damage was found or the tile could not be read, yet
// the tile is filled and usable even then. ResolveTileEntries works from the stored entries alone,
// so it can be run again on a kept tile after owners or map modes change, without reading the bits
// anew.
bool CIdGrid::DecodeTile(int32_t zoom, int32_t column, int32_t row, MapTile& out) {
    // Both steps always run: a tile with a bad leaf index still resolves its
    // entries. A tile is reported once, so the first fault found names it.
    const bool shapeSound = DecodeTileShape(zoom, column, row, out);
    const bool entriesSound = ResolveTileEntries(zoom, column, row, out);
    return shapeSound && entriesSound;
}

bool CIdGrid::DecodeTileShape(int32_t zoom, int32_t column, int32_t row, MapTile& out) {
    // A tile that cannot be read is one square of province 0. A read one
    // covers every pixel with its leaves, so only this road clears the index.
    const auto blank = [&out] {
        // With no stored entries, ResolveTileEntries yields the single entry 0 and finds no fault,
        // so a blank tile passes through the second stage unchanged.
        out.stored.clear();
        out.entries.assign(1, 0);
        out.index.fill(0);
        out.leaves.assign(1, MapTileLeaf{0, 0, kTileSize, 0, 0});
        return false;
    };
    if (zoom < 0 || zoom >= kZoomLevels || column < 0 || row < 0 || column >= TileColumnsOf(zoom) ||
        row >= TileRowsOf(zoom))
        return blank();
    const MapTileLevel& level = m_levels[static_cast<size_t>(zoom)];
    const size_t cell = (static_cast<size_t>(row) * TileColumnsOf(zoom) + column) * 3;
    if (cell + 3 > level.grid.size())
        return blank(); // the level is not loaded
    // A cell holds the tile's byte offset into the tile data as 24 bits, lowest byte first.
    const size_t offset = size_t{level.grid[cell]} | size_t{level.grid[cell + 1]} << 8 |
                          size_t{level.grid[cell + 2]} << 16;
    if (offset >= level.size) {
        ReportDamage(zoom, column, row, "its offset lies past the data");
        return blank();
    }
    TileReader in{level.data.get(), level.size, offset};

    // (a) The entry list as stored.
    out.stored.clear();
    for (;;) {
        // The count is tested before the next read, so a list of exactly 256 entries is accepted
        // if its last one carries the end mark.
        if (in.pos + 2 > in.size || out.stored.size() == kMaxTileEntries) {
            ReportDamage(zoom, column, row, "its entry list does not end");
            return blank();
        }
        // Each entry is 16 bits, low byte first; the top bit marks the last one and the other 15
        // are the value. The bytes 05 80 give 0x8005, which is entry 5 and the end of the list.
        const uint16_t value = static_cast<uint16_t>(in.data[in.pos] | in.data[in.pos + 1] << 8);
        in.pos += 2;
        out.stored.push_back(static_cast<uint16_t>(value & 0x7FFF));
        if (value & 0x8000)
            break;
    }
    const size_t rawCount = out.stored.size();

    // (b) The quadtree, then (c) the entry indices and (d) the light values.
    out.leaves.clear();
    ReadQuadtree(in, out.leaves);
    // The split bits may end in the middle of a byte, while the indices start on a whole one.
    in.Align();
    const size_t leaves = out.leaves.size();
    const int bits = IndexBits(rawCount);
    bool badIndex = false;
    // With a single entry no indices are stored and the leaves keep index 0. Otherwise they lie
    // packed from the low bits up: with 3 entries (2 bits), leaf 5 starts at bit 10, which is byte
    // 1 shifted down by 2.
    for (size_t i = 0; i < leaves && bits > 0; ++i) {
        const size_t bit = i * static_cast<size_t>(bits);
        const uint32_t byte = in.At(bit / 8);
        const uint32_t index = (byte >> (bit % 8)) & ((1u << bits) - 1);
        out.leaves[i].index = static_cast<uint16_t>(index);
        // A bad index is turned to the extra entry that ResolveTileEntries adds behind the stored
        // ones, which is province 0. The rest of the tile remains usable.
        if (index >= rawCount) {
            out.leaves[i].index = static_cast<uint16_t>(rawCount);
            badIndex = true;
        }
    }
    // Rounded up to whole bytes: 5 leaves of 2 bits are 10 bits and take 2 bytes.
    in.pos += (leaves * static_cast<size_t>(bits) + 7) / 8;
    // Light values are 6 bits, four of them packed into three bytes. The bytes C5 2A 0D give 5,
    // then 10 * 4 + 3 = 43, then 1 * 16 + 2 = 18, then 3. The second and third byte are read only
    // for the leaves that use them, since a last group of fewer than four leaves may end before
    // them and would raise a false overrun.
    for (size_t i = 0; i < leaves; ++i) {
        const size_t group = i / 4 * 3;
        const uint32_t b0 = in.At(group);
        const uint32_t b1 = i % 4 == 1 || i % 4 == 2 ? in.At(group + 1) : 0;
        const uint32_t b2 = i % 4 >= 2 ? in.At(group + 2) : 0;
        uint32_t light = 0;
        switch (i % 4) {
        case 0:
            light = b0 & 63;
            break;
        case 1:
            light = (b1 & 15) * 4 + (b0 >> 6);
            break;
        case 2:
            light = (b2 & 3) * 16 + (b1 >> 4);
            break;
        default:
            light = b2 >> 2;
            break;
        }
        out.leaves[i].light = static_cast<uint8_t>(light);
    }
    // One test covers the tree, the indices and the lights. It comes before the pixels are
    // painted, as leaves read past the end mean nothing.
    if (in.overrun) {
        ReportDamage(zoom, column, row, "its data end early");
        return blank();
    }
    for (const MapTileLeaf& leaf : out.leaves)
        for (int32_t y = leaf.y; y < leaf.y + leaf.size; ++y)
            std::fill_n(out.index.begin() + y * kTileStride + leaf.x, leaf.size, leaf.index);
    if (badIndex) {
        ReportDamage(zoom, column, row, "a leaf index lies past the entry count");
        return false;
    }
    return true;
}

bool CIdGrid::ResolveTileEntries(int32_t zoom, int32_t column, int32_t row, MapTile& out) {
    // Border entries resolve against earlier entries; the last entry stands
    // for a bad leaf index.
    const size_t rawCount = out.stored.size();
    const char* badEntry = nullptr;
    // The province beneath each entry, kept apart from out.entries because that may hold a border
    // marker instead. A later entry builds on the province, not on the marker. A faulty entry
    // stays 0 in both.
    std::array<int32_t, kMaxTileEntries> base{};
    out.entries.assign(rawCount + 1, 0);
    const bool borders = (g_mapModeFlags & kMapModeBorders) != 0;
    for (size_t i = 0; i < rawCount; ++i) {
        const int32_t value = out.stored[i];
        if (value < kFirstBorderEntry) {
            out.entries[i] = base[i] = value;
            continue;
        }
        // A border entry packs three fields: bits 9 to 14 hold the earlier entry it builds on,
        // plus 4; bits 5 to 8 the side; bits 1 to 4 the neighbour. The value 0x0BE4 splits into
        // entry 1, side 15 and neighbour 2. Only entries before this one are allowed, so the chain
        // cannot loop.
        const int32_t from = ((value >> 9) & 63) - 4;
        if (from < 0 || static_cast<size_t>(from) >= i) {
            badEntry = "a border entry points at itself or later";
            continue;
        }
        // A plain entry is not checked against the province count when it is taken over, so that
        // is done here before the lookup.
        const CProvince* province = base[static_cast<size_t>(from)] < kMapTableProvinces
                                        ? GetProvince(base[static_cast<size_t>(from)])
                                        : nullptr;
        const size_t neighbour = static_cast<size_t>((value >> 1) & 15);
        const size_t side = static_cast<size_t>((value >> 5) & 15);
        // The neighbour is the one the border is drawn against; the side tells whose land the
        // pixel is: 15 for the province itself, otherwise the neighbour of that number.
        if (!province || neighbour >= province->neighbours.size() ||
            (side < 15 && side >= province->neighbours.size())) {
            badEntry = "a border entry names a neighbour its province lacks";
            continue;
        }
        const int32_t resolved =
            side < 15 ? province->neighbours[side].id : base[static_cast<size_t>(from)];
        base[i] = resolved;
        // The border marker is shown only in border mode and where the two provinces differ;
        // elsewhere the pixel falls back to the province it belongs to.
        if (borders && BordersDiffer(*province, GetProvince(province->neighbours[neighbour].id)))
            out.entries[i] = province->shownNotDimmed ? kBorderProvince : kBorderProvinceDimmed;
        else
            out.entries[i] = resolved;
    }
    if (badEntry) {
        ReportDamage(zoom, column, row, badEntry);
        return false;
    }
    return true;
}

// Finds the province at a map position through the tile of the given zoom, decoding only when the
// position leaves the cached tile. At shift 1 a tile spans 64 map pixels: (100, 70) lies in tile
// (1, 1), at its pixel (18, 3). Rows outside the map give 0, while x wraps round it.
int32_t CIdGrid::ProvinceAt(int32_t x, int32_t y, int32_t shift) {
    if (y < 1 || y >= kMapMaxY)
        return 0;
    shift = std::clamp(shift, 0, kZoomLevels - 1);
    const int32_t mask = (kTileSize << shift) - 1;
    if (cacheInvalid || m_cacheX != (x & ~mask) || m_cacheY != (y & ~mask) ||
        m_cacheZoom != shift) {
        // The key holds x before wrapping, and the pixel within the tile is taken from the same x.
        // That agrees with the wrapped column as long as the map is a whole number of tiles wide.
        m_cacheX = x & ~mask;
        m_cacheY = y & ~mask;
        m_cacheZoom = shift;
        cacheInvalid = 0;
        const int32_t wrapped = ((x % kMapWidth) + kMapWidth) % kMapWidth;
        DecodeTile(shift, wrapped >> shift >> 5, y >> shift >> 5, m_tile);
    }
    return m_tile.ProvinceAtPixel((x & mask) >> shift, (y & mask) >> shift);
}

// Unlike ProvinceAt, this holds y to the map's rows instead of answering 0 outside them; only a
// slot out of range gives 0. The blocks are stored column by column, with a block's slots side by
// side.
int32_t CIdGrid::GetSlotProvince(int32_t x, int32_t y, int32_t slot) const {
    if (slot < 0 || slot >= kIdGridSlots)
        return 0;
    const int32_t wrapped = ((x % kMapWidth) + kMapWidth) % kMapWidth;
    const int32_t held = std::clamp(y, 0, kMapMaxY - 1);
    const int32_t block = wrapped / kIdGridBlockSize * kIdGridBlockRows + held / kIdGridBlockSize;
    return static_cast<int32_t>(ids[static_cast<size_t>(block * kIdGridSlots + slot)]);
}

CIncGrid::CIncGrid() : fog(kIncGridRecords, 127), records(kIncGridRecords) {}

bool CIncGrid::Load() {
    // The table is optional: without the file the records keep their initial values and loading
    // succeeds.
    if (!FileExists(kIncGridFile))
        return true;
    FileBytes bytes;
    if (!ReadWholeFile(kIncGridFile, bytes))
        return false;
    if (bytes.size() < static_cast<size_t>(kIncGridRecords) * kIncGridRecord)
        return Refuse(kIncGridFile, "shorter than 134976 records");
    for (size_t i = 0; i < records.size(); ++i) {
        const uint8_t* at = bytes.data() + i * kIncGridRecord;
        // The byte at offset 4 of a record is not read.
        records[i] = {at[0], {at[1], at[2], at[3]}, {at[5], at[6], at[7]}};
    }
    return true;
}

// Touches the fog bytes alone; the records read from the file stay as they are.
void CIncGrid::ResetFog() {
    std::fill(fog.begin(), fog.end(), uint8_t{127});
}
