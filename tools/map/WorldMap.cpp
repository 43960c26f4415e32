// The demo world's map, generated from a fixed seed: the land from the
// hand-made outline of tools/map/WorldMapDesign.h roughened by value noise, the
// provinces grown from scattered seeds over a raster of 4 x 4 pixel cells,
// the sea cut into zones the same way, lakes and polar ice, then the ids,
// regions, areas and what the province table says of each province.
//
// Everything is integer or plain IEEE arithmetic in a fixed order, so the
// map is the same on every run and machine.
#include "tools/map/WorldMap.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "tools/map/WorldMapDesign.h"
#include "world/WorldNames.h"

namespace demo {
namespace {

using design::kAfrica;
using design::kAmerica;
using design::kAsia;
using design::kEurope;
using design::kOceania;

constexpr int32_t kCols = WorldMap::kColumns;
constexpr int32_t kRowsN = WorldMap::kRows;
constexpr int32_t kCell = WorldMap::kCellSize;
constexpr size_t kCells = static_cast<size_t>(kCols) * kRowsN;
// Both the Rng stream in GrowProvinces and every Hash call start from this number, so changing it
// changes the coast noise, the seeds, the step costs, the province names and whatever else is
// drawn from them.
constexpr uint32_t kSeed = 0x0a5d1c3u;

// A small deterministic generator (xorshift with a multiplier).
struct Rng {
    // The state must not become 0: the shifts would then return 0 for ever. The constructor adds 1
    // after the multiplication, so that even a seed of 0 starts from state 1.
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // The product's high 32 bits are returned, because they are better mixed than the low
        // ones. Each call moves the state on, so an extra or a missing draw anywhere shifts every
        // later result.
        return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // The result lies in 0 to n - 1. For n of 0 it returns 0 without drawing, which avoids a
    // division by zero and leaves the state where it was.
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : Next() % n; }
};

// Mixes three numbers and the map's seed into 32 bits without keeping any state, so the result
// depends on the arguments alone and not on the order of calls. The unsigned products wrap, which
// is well defined in C++.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
    uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ c * 0xcb1ab31fu ^ kSeed;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Value noise in -1..1 over map pixels, wrapping east-west; `period` is the
// lattice spacing in pixels and must divide the map width.
double Noise(int32_t x, int32_t y, int32_t period, uint32_t salt) {
    // x and y must not be negative here. Integer division rounds toward zero, so x = -3 would fall
    // in lattice column 0 with a negative fraction. ValueNoise brings its arguments into range
    // before it calls this.
    const int32_t columns = kMapWidth / period;
    const int32_t ix = x / period;
    const int32_t iy = y / period;
    const double fx = static_cast<double>(x - ix * period) / period;
    const double fy = static_cast<double>(y - iy * period) / period;
    auto corner = [&](int32_t cx, int32_t cy) {
        // The column is taken modulo the number of lattice columns, so the corner right of the
        // last column is the first column's corner and the noise meets itself at the seam. The low
        // 16 bits become the value: 0 gives -1 and 65535 gives 1.
        const uint32_t h =
            Hash(static_cast<uint32_t>(cx % columns), static_cast<uint32_t>(cy), salt);
        return static_cast<double>(h & 0xffff) / 32767.5 - 1.0;
    };
    // The curve 3t² - 2t³ is flat at both ends, so that the slope does not jump from one lattice
    // square to the next. Halfway stays halfway: 0.5 gives 0.5.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = corner(ix, iy) + (corner(ix + 1, iy) - corner(ix, iy)) * sx;
    const double bottom = corner(ix, iy + 1) + (corner(ix + 1, iy + 1) - corner(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Adds noise of several periods, each with half the weight of the one before. Dividing by the sum
// of the weights keeps the result in -1 to 1: three periods weigh 1, 0.5 and 0.25, and the sum is
// divided by 1.75.
double Fractal(int32_t x, int32_t y, std::initializer_list<int32_t> periods, uint32_t salt) {
    double sum = 0;
    double amplitude = 1;
    double total = 0;
    uint32_t octave = 0;
    for (int32_t period : periods) {
        // Each period gets a salt of its own, so that the layers do not repeat one another's
        // pattern. Multiplying by 16 leaves room for sixteen periods before the salts of one
        // caller run into those of the next.
        sum += Noise(x, y, period, salt * 16 + octave++) * amplitude;
        total += amplitude;
        amplitude *= 0.5;
    }
    return sum / total;
}

// x difference the short way round the wrapping map.
int32_t WrapDx(int32_t dx) {
    // The remainder keeps the sign of dx, so both corrections below are needed. The result lies
    // within half a map width either way: with a width of 1000, a difference of 900 becomes -100
    // and one of -900 becomes 100.
    dx %= kMapWidth;
    if (dx > kMapWidth / 2)
        dx -= kMapWidth;
    if (dx < -kMapWidth / 2)
        dx += kMapWidth;
    return dx;
}

// 1 at an ellipse's centre, 0 on its edge, negative outside.
double EllipseValue(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
    // The value falls with the square of the distance: halfway out along one radius it is 1 - 0.25
    // = 0.75. A test for more than 0.45 therefore takes in about 0.74 of the radius, and one for
    // more than 0.2 about 0.89.
    const double dx = static_cast<double>(WrapDx(x - cx)) / rx;
    const double dy = static_cast<double>(y - cy) / ry;
    return 1.0 - (dx * dx + dy * dy);
}

int64_t Distance2(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Only x goes round the map; y is a plain difference. The squares are 64 bits wide so that
    // distances across the whole map fit. Callers compare these squares and need no root.
    const int64_t dx = WrapDx(x1 - x2);
    const int64_t dy = y1 - y2;
    return dx * dx + dy * dy;
}

// Cells are stored row by row. Nothing is checked here: callers wrap the column and reject or
// clamp the row first.
size_t At(int32_t column, int32_t row) {
    return static_cast<size_t>(row) * kCols + static_cast<size_t>(column);
}
int32_t CentreX(size_t cell) {
    return static_cast<int32_t>(cell % kCols) * kCell + kCell / 2;
}
int32_t CentreY(size_t cell) {
    return static_cast<int32_t>(cell / kCols) * kCell + kCell / 2;
}

// The four cells beside a cell (east-west wrapping unless `seam` is false).
template <typename F> void ForNeighbours(size_t cell, bool seam, F&& f) {
    // The neighbours come in the order west, east, north, south. The floods that use this give a
    // cell to whichever neighbour reaches it first, so the order decides ties and belongs to what
    // keeps the map the same on each run.
    const int32_t column = static_cast<int32_t>(cell % kCols);
    const int32_t row = static_cast<int32_t>(cell / kCols);
    if (column > 0)
        f(cell - 1);
    else if (seam)
        f(cell + kCols - 1);
    if (column < kCols - 1)
        f(cell + 1);
    else if (seam)
        f(cell - (kCols - 1));
    if (row > 0)
        f(cell - kCols);
    if (row < kRowsN - 1)
        f(cell + kCols);
}

// Shape writes water, ground and ice. Lake water appears in Clean, which turns large enclosed
// waters into it. Code that asks for kWater therefore means the open sea once Clean is done.
enum Surface : uint8_t { kWater = 0, kGround = 1, kLakeWater = 2, kIce = 3 };

// Both ends of a range count, so a range from 10 to 14 adds 5. GrowProvinces makes this many land
// drafts, plus those to be linked, and AssignIds later fills the same ranges exactly.
int32_t ContinentIdCount(int32_t continent) {
    int32_t count = 0;
    for (const design::IdRange& range : design::kLandIds)
        if (range.continent == continent)
            count += range.last - range.first + 1;
    return count;
}

int32_t RegionIndex(const char* name) {
    for (int32_t i = 0; i < kRegionCount; ++i)
        if (std::string(g_regionNames[static_cast<size_t>(i)]) == name)
            return i;
    // A name in the design tables that the world's own list lacks ends the run here. Going on with
    // some default would put provinces into a wrong region without any sign of it.
    std::fprintf(stderr, "make_demo_world: unknown region %s\n", name);
    std::abort();
}

int32_t AreaIndex(const char* name) {
    for (int32_t i = 0; i < kAreaCount; ++i)
        if (std::string(g_areaNames[static_cast<size_t>(i)]) == name)
            return i;
    std::fprintf(stderr, "make_demo_world: unknown area %s\n", name);
    std::abort();
}

// The provinces' kinds before they have ids.
constexpr int32_t kExtraLinked[6] = {0, 1, 0, 2, 0, 1}; // by continent: kind-6 provinces
// GrowProvinces cuts the ice into this many bands of columns and takes the same number off the sea
// zones, so that the total of provinces stays fixed.
constexpr int32_t kIceProvinces = 6;
// Enclosed waters beyond this number become land, even where they are large enough for a lake.
// Each lake uses up one province, which the sea zones then do without.
constexpr int32_t kMaxLakes = 6;

// A province while the map is being built. It is known by its index in drafts_, which label_,
// touching, the crossings and the strait pairs all hold. The index stays the same from its
// creation on, while the final id is given only in AssignIds.
struct Draft {
    ProvinceKind kind = ProvinceKind::kNone;
    int32_t continent = 0;
    int32_t seedCell = 0;
    int32_t island = -1; // index into kIslands, or -1
    // An index into the region names, set by NameRegions. AssignIds sorts by it, so a change made
    // after that no longer affects the ids.
    int32_t region = 0;
    int32_t area = 0;
    // 0 means no id yet. AssignIds also uses -1 for a short time, to reserve a draft while it is
    // still choosing others.
    int32_t id = 0;
    // These sums count cells, not pixels. sumHeight divided by count gives the mean height, which
    // MarkLinked and Describe use.
    int64_t sumX = 0, sumY = 0, count = 0, sumHeight = 0;
    // The limits start turned inside out, the smallest beyond the last column or row and the
    // largest before the first, so that the first cell counted sets all four.
    int32_t minColumn = kCols, maxColumn = -1, minRow = kRowsN, maxRow = -1;
    // Set by Summarise. DraftX and DraftY turn it into pixels, so nothing that asks for a draft's
    // position can run before that step.
    int32_t insideCell = -1;
    // Starts below 0 so that even a border cell, at depth 0, can become the inside point of a
    // draft that has nothing deeper.
    int32_t insideDistance = -1;
    // The drafts that share a cell side with this one, round the seam as well. The relation is
    // kept on both sides: when a holds b, b holds a.
    std::set<int32_t> touching;
};

} // namespace

class WorldMapBuilder {
public:
    explicit WorldMapBuilder(WorldMap& map) : map_(map) {}

    // The order is fixed by what each step reads. Summarise needs every cell labelled, MarkLinked
    // needs the heights and neighbours it collects, and the straits must come after the linked
    // kind is set, because they join only plain land. Ids are sorted by region and area, and
    // Describe writes under the final ids the cells that the last step compares.
    void Build() {
        Step("shape", &WorldMapBuilder::Shape);
        Step("clean", &WorldMapBuilder::Clean);
        Step("grow", &WorldMapBuilder::GrowProvinces);
        Step("summarise", &WorldMapBuilder::Summarise);
        Step("linked", &WorldMapBuilder::MarkLinked);
        Step("straits", &WorldMapBuilder::ChooseStraits);
        Step("regions", &WorldMapBuilder::NameRegions);
        Step("ids", &WorldMapBuilder::AssignIds);
        Step("describe", &WorldMapBuilder::Describe);
        Step("mixed", &WorldMapBuilder::FindMixedCells);
    }

    // Runs one step; ORV_MAP_TIMES=1 reports how long each took.
    void Step(const char* name, void (WorldMapBuilder::*step)()) {
        // The clock is read in each case but reaches only the error stream, so timing has no
        // influence on the map.
        const auto start = std::chrono::steady_clock::now();
        (this->*step)();
        if (std::getenv("ORV_MAP_TIMES"))
            std::fprintf(
                stderr, "map %s: %.3f s\n", name,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

private:
    struct Crossing {
        int32_t a, b;     // drafts, a < b
        int64_t distance; // squared pixels
        // cellA lies in draft a and cellB in draft b. Describe puts the strait's marker halfway
        // between them.
        size_t cellA, cellB;
    };

    WorldMap& map_;
    std::vector<uint8_t> surface_;
    // From 1 to 5 on ground and 0 on water, lakes and ice. Filled waters hold 0 until Clean
    // spreads a neighbour's number over them.
    std::vector<uint8_t> landContinent_; // continent of each land cell
    // Indices into drafts_, with -1 for a cell that has none yet. Summarise stops the run if a -1
    // is left.
    std::vector<int32_t> label_;         // draft province of each cell
    std::vector<Draft> drafts_;
    // Ground cells hold 0, which FindCrossings uses as its test for ground. GrowProvinces uses the
    // distance to part coastal water from open water.
    std::vector<uint16_t> seaDistance_; // cells from the nearest land (water cells)
    std::vector<std::pair<int32_t, int32_t>> straitDrafts_; // in the game's fixed order
    // Sorted shortest first, so that whoever takes the first one that fits takes the shortest.
    // They are kept after the straits are chosen because Describe looks up the end cells here.
    std::vector<Crossing> crossings_;

    // --- the land --------------------------------------------------------

    void Shape() {
        surface_.assign(kCells, kWater);
        landContinent_.assign(kCells, 0);
        map_.heights_.assign(kCells, 0);
        // The outline on a coarse grid of 16-pixel squares, then each cell
        // from the four around it plus finer noise.
        constexpr int32_t kStep = 16;
        constexpr int32_t kCoarseColumns = kMapWidth / kStep;
        // One row more than there are squares, because a cell in the lowest square is interpolated
        // from the row beneath it as well. Columns need no extra one, since they wrap.
        constexpr int32_t kCoarseRows = kMapHeight / kStep + 1;
        std::vector<float> coarse(static_cast<size_t>(kCoarseColumns) * kCoarseRows);
        std::vector<uint8_t> coarseContinent(coarse.size());
        std::vector<uint8_t> coarseForced(coarse.size()); // 1 land, 2 water
        std::vector<float> coarseRidge(coarse.size());
        for (int32_t row = 0; row < kCoarseRows; ++row)
            for (int32_t column = 0; column < kCoarseColumns; ++column) {
                const int32_t x = column * kStep;
                // The extra last row would lie just under the map, so it samples the noise on the
                // map's last pixel row instead.
                const int32_t y = std::min(row * kStep, kMapHeight - 1);
                double best = -10;
                int32_t continent = 0;
                double sea = -10;
                // The outline is looked up at a point pushed about by noise,
                // so that the coasts bend.
                const int32_t wx =
                    x + static_cast<int32_t>(Fractal(x, y, {1184, 592, 296}, 5) * 420);
                // The lookup point can move by up to 420 pixels sideways and 300 up or down, and
                // may leave the map. That does no harm: it is used only for distances to the
                // ellipses, and those wrap in x.
                const int32_t wy =
                    y + static_cast<int32_t>(Fractal(x, y, {1184, 592, 296}, 6) * 300);
                for (const design::Blob& blob : design::kBlobs) {
                    const double v = EllipseValue(wx, wy, blob.x, blob.y, blob.rx, blob.ry);
                    if (blob.continent == 0) {
                        // Outline entries of continent 0 are seas cut out of the land. They are
                        // gathered apart and taken off the score later, so they do not compete
                        // with the continents for the best value.
                        sea = std::max(sea, v);
                    } else if (v > best) {
                        best = v;
                        continent = blob.continent;
                    }
                }
                // Land is where the score is above 0. Far from the outline best counts as -1,
                // which gives at most -0.9 + 0.5 - 0.1 = -0.5, so noise alone raises no land
                // there. Well inside, at 0.7, the least is 0.63 - 0.5 - 0.1 = 0.03, which is land.
                // Between the two the noise decides.
                double score =
                    std::max(best, -1.0) * 0.9 + Fractal(x, y, {592, 296, 148, 74}, 1) * 0.5 - 0.1;
                // The hearts of the outline stay land wherever the noise
                // pushes the coasts, so that each continent holds together.
                uint8_t forced = 0;
                // This test uses the point itself and not the one pushed by noise, so the hearts
                // stay where the design puts them.
                for (const design::Blob& blob : design::kBlobs)
                    if (blob.continent != 0 &&
                        EllipseValue(x, y, blob.x, blob.y, blob.rx, blob.ry) > 0.45) {
                        forced = 1;
                        // The continent found at the pushed point stands if that point lay inside
                        // some outline. Otherwise the heart's own continent is taken, so that
                        // forced land does not get the number of whichever outline happened to be
                        // nearest.
                        if (best <= 0)
                            continent = blob.continent;
                    }
                // Seas come after the hearts and so win over them where the two overlap. Near a
                // sea's edge the score only sinks, by 0.14 at a value of 0.1; above 0.25 the
                // square is water whatever the score says.
                if (sea > 0) {
                    score -= sea * 1.4;
                    if (sea > 0.25)
                        forced = 2;
                }
                // Islands come last and overrule both hearts and seas. The inner part is forced to
                // be land and the ring around it to be water, which keeps a channel to the
                // mainland. The narrow band between, with values from 0 to 0.2, is left to the
                // noise, so that the island's shore is uneven.
                for (const design::Island& island : design::kIslands) {
                    const double inner =
                        EllipseValue(x, y, island.x, island.y, island.rx, island.ry);
                    const double outer = EllipseValue(
                        x, y, island.x, island.y, island.rx + island.ring, island.ry + island.ring);
                    if (inner > 0.2) {
                        forced = 1;
                        continent = island.continent;
                        // Forced land may have a low or negative score, which would make it flat.
                        // A score of 0.3 is worth 48 in the height formula further down.
                        score = std::max(score, 0.3);
                    } else if (inner > 0) {
                        continent = island.continent;
                    } else if (outer > 0) {
                        forced = 2;
                    }
                }
                const size_t index = static_cast<size_t>(row) * kCoarseColumns + column;
                coarse[index] = static_cast<float>(score);
                coarseContinent[index] = static_cast<uint8_t>(continent);
                coarseForced[index] = forced;
                // Ridges of the mountains: where a noise crosses zero.
                const double ridge = 1.0 - std::fabs(Fractal(x, y, {592, 296, 148, 74}, 4));
                // Squaring narrows the ridges: the value is 1 where the noise is 0, 0.64 where it
                // is 0.2 and 0.25 where it is 0.5.
                coarseRidge[index] = static_cast<float>(ridge * ridge);
            }
        // The edge of the southern ice, by column.
        std::vector<int32_t> iceEdges(kCols);
        // The edge wanders by up to 90 pixels either side of 7010. Both noise periods wrap with
        // the map, so the edge of the ice meets itself at the seam.
        for (int32_t column = 0; column < kCols; ++column)
            iceEdges[static_cast<size_t>(column)] =
                7010 + static_cast<int32_t>(Fractal(column * kCell, 7000, {296, 74}, 3) * 90);
        for (int32_t row = 0; row < kRowsN; ++row)
            for (int32_t column = 0; column < kCols; ++column) {
                const int32_t x = column * kCell + kCell / 2;
                const int32_t y = row * kCell + kCell / 2;
                const int32_t cx = x / kStep;
                const int32_t cy = y / kStep;
                const double fx = static_cast<double>(x - cx * kStep) / kStep;
                const double fy = static_cast<double>(y - cy * kStep) / kStep;
                auto value = [&](int32_t c, int32_t r) {
                    return static_cast<double>(
                        coarse[static_cast<size_t>(r) * kCoarseColumns + (c % kCoarseColumns)]);
                };
                // The score is blended from the four coarse points around the cell. With cells of
                // 4 pixels in squares of 16, the fractions that occur are 0.125, 0.375, 0.625 and
                // 0.875.
                const double top = value(cx, cy) + (value(cx + 1, cy) - value(cx, cy)) * fx;
                const double bottom =
                    value(cx, cy + 1) + (value(cx + 1, cy + 1) - value(cx, cy + 1)) * fx;
                const double fine = Noise(x, y, 74, 2);
                const double score = top + (bottom - top) * fy + fine * 0.06;
                // Continent numbers and forced flags cannot be blended as scores are, because a
                // value between two continents would mean a third. They come from the nearest
                // coarse point instead, round the seam where needed.
                const size_t nearest =
                    static_cast<size_t>(cy + (fy >= 0.5 ? 1 : 0)) * kCoarseColumns +
                    static_cast<size_t>((cx + (fx >= 0.5 ? 1 : 0)) % kCoarseColumns);
                const uint8_t forced = coarseForced[nearest];
                // A forced flag overrules the blended score in both directions. Only where it is 0
                // does the score decide.
                const bool land = forced == 1 || (forced == 0 && score > 0);
                const size_t cell = At(column, row);
                // Ice is tested before land and so covers any land south of its edge. Such a cell
                // keeps height 0 and continent 0.
                if (y >= iceEdges[static_cast<size_t>(column)]) {
                    surface_[cell] = kIce;
                    continue;
                }
                if (!land || y < 200)
                    continue;
                surface_[cell] = kGround;
                landContinent_[cell] = coarseContinent[nearest];
                // Height: the land's distance above the coast line plus
                // ridges of noise.
                const double h = std::max(0.0, score) * 160 +
                                 static_cast<double>(coarseRidge[nearest]) * 120 - 20;
                // The result is at least 1, so height 0 stays the mark of a cell that is not
                // ground. A score of 0.5 on a ridge of 0.64 gives 80 + 76.8 - 20 = 136.8, which is
                // stored as 136.
                map_.heights_[cell] = static_cast<uint8_t>(std::clamp(h, 1.0, 255.0));
            }
    }

    // Components of cells of one surface kind (4-neighbour, wrapping).
    std::vector<int32_t> Components(uint8_t kind, std::vector<int64_t>& sizes) const {
        // Cells of another kind keep -1. The numbers returned are positions in sizes, so callers
        // pass an empty list. Numbers rise in the order in which the scan meets each component's
        // first cell.
        std::vector<int32_t> component(kCells, -1);
        std::vector<size_t> stack;
        for (size_t start = 0; start < kCells; ++start) {
            if (surface_[start] != kind || component[start] >= 0)
                continue;
            const int32_t number = static_cast<int32_t>(sizes.size());
            sizes.push_back(0);
            component[start] = number;
            stack.push_back(start);
            // A stack of its own instead of recursion, since one component can hold a large part
            // of all cells. A cell is numbered when it is pushed, not when it is popped, so it is
            // pushed and counted once.
            while (!stack.empty()) {
                const size_t cell = stack.back();
                stack.pop_back();
                ++sizes.back();
                ForNeighbours(cell, true, [&](size_t next) {
                    if (surface_[next] == kind && component[next] < 0) {
                        component[next] = number;
                        stack.push_back(next);
                    }
                });
            }
        }
        return component;
    }

    // The index of the designed island whose ellipse holds the cell, or -1. It depends on the
    // design alone, so water inside the ellipse has it too, and it does not change when cells turn
    // to ground or water.
    std::vector<int8_t> islandOf_;

    int32_t IslandAt(size_t cell) const { return islandOf_[cell]; }

    int32_t IslandAtPoint(size_t cell) const {
        // Where ellipses overlap, the first island in the table has the cell.
        for (size_t i = 0; i < design::kIslands.size(); ++i) {
            const design::Island& island = design::kIslands[i];
            if (EllipseValue(CentreX(cell), CentreY(cell), island.x, island.y, island.rx,
                             island.ry) > 0)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    // Only the continents' land masses and the designed islands stay land
    // (every land province must be reachable over land or a strait); small
    // enclosed waters become land, the larger ones lakes.
    void Clean() {
        islandOf_.resize(kCells);
        for (size_t cell = 0; cell < kCells; ++cell)
            islandOf_[cell] = static_cast<int8_t>(IslandAtPoint(cell));
        std::vector<int64_t> landSizes;
        const std::vector<int32_t> land = Components(kGround, landSizes);
        // Land masses that hold none of the continents' hearts are dropped.
        std::vector<uint8_t> keep(landSizes.size(), 0);
        // A land mass is kept when the cell at the middle of some outline entry lies in it. Seas
        // do not count, and a middle that lies in the water keeps nothing.
        for (const design::Blob& blob : design::kBlobs) {
            const size_t cell = At(blob.x / kCell, blob.y / kCell);
            if (blob.continent != 0 && land[cell] >= 0)
                keep[static_cast<size_t>(land[cell])] = 1;
        }
        for (const design::Island& island : design::kIslands) {
            const size_t cell = At(island.x / kCell, island.y / kCell);
            if (land[cell] >= 0)
                keep[static_cast<size_t>(land[cell])] = 1;
        }
        // Dropped land becomes water before the waters are measured, so that it counts as part of
        // the sea around it. Its height goes back to 0 as well.
        for (size_t cell = 0; cell < kCells; ++cell)
            if (land[cell] >= 0 && !keep[static_cast<size_t>(land[cell])]) {
                surface_[cell] = kWater;
                map_.heights_[cell] = 0;
            }
        Bridge(land);
        std::vector<int64_t> waterSizes;
        // The waters are counted after the bridges are laid, because a bridge can cut a bay off
        // from the ocean and make it an enclosed water.
        const std::vector<int32_t> water = Components(kWater, waterSizes);
        // The largest water is taken to be the ocean. It stays kWater, and each of the others
        // turns into a lake or into land below.
        const size_t ocean = static_cast<size_t>(
            std::max_element(waterSizes.begin(), waterSizes.end()) - waterSizes.begin());
        // The largest enclosed waters become lakes.
        std::vector<size_t> enclosed;
        // With cells of 4 x 4 pixels, 900 cells are 14400 pixels. Smaller waters are not
        // candidates for a lake.
        for (size_t i = 0; i < waterSizes.size(); ++i)
            if (i != ocean && waterSizes[i] >= 900)
                enclosed.push_back(i);
        // Stable, so that waters of equal size stay in the order in which they were found. An
        // unstable sort could choose different lakes with another library.
        std::stable_sort(enclosed.begin(), enclosed.end(),
                         [&](size_t a, size_t b) { return waterSizes[a] > waterSizes[b]; });
        if (enclosed.size() > static_cast<size_t>(kMaxLakes))
            enclosed.resize(kMaxLakes);
        std::vector<uint8_t> lake(waterSizes.size(), 0);
        for (size_t i : enclosed)
            lake[i] = 1;
        for (size_t cell = 0; cell < kCells; ++cell) {
            if (water[cell] < 0 || static_cast<size_t>(water[cell]) == ocean)
                continue;
            if (lake[static_cast<size_t>(water[cell])]) {
                surface_[cell] = kLakeWater;
            } else {
                // A filled water gets the lowest height of land. Its continent is still 0 here and
                // follows in the flood below.
                surface_[cell] = kGround;
                map_.heights_[cell] = 1;
            }
        }
        // Land cells without a continent (filled waters) take a neighbour's.
        {
            std::vector<uint32_t> frontier;
            frontier.reserve(kCells);
            for (size_t cell = 0; cell < kCells; ++cell)
                if (surface_[cell] == kGround && landContinent_[cell] != 0)
                    frontier.push_back(static_cast<uint32_t>(cell));
            // All ground that has a continent starts at once, so a filled cell takes the continent
            // that is fewest steps away over land. The list grows while it is walked, hence the
            // index in place of an iterator.
            for (size_t head = 0; head < frontier.size(); ++head) {
                const size_t cell = frontier[head];
                ForNeighbours(cell, true, [&](size_t next) {
                    if (surface_[next] == kGround && landContinent_[next] == 0) {
                        landContinent_[next] = landContinent_[cell];
                        frontier.push_back(static_cast<uint32_t>(next));
                    }
                });
            }
        }
        // The distance of every water cell from the land, in cells.
        seaDistance_.assign(kCells, 0xffff);
        std::vector<uint32_t> frontier;
        frontier.reserve(kCells);
        for (size_t cell = 0; cell < kCells; ++cell)
            if (surface_[cell] == kGround) {
                seaDistance_[cell] = 0;
                frontier.push_back(static_cast<uint32_t>(cell));
            }
        // A flood from all ground together gives each cell its least number of steps from the
        // land. It does not look at the surface, so the way may run over lakes and ice as well as
        // over the sea.
        for (size_t head = 0; head < frontier.size(); ++head) {
            const size_t cell = frontier[head];
            ForNeighbours(cell, true, [&](size_t next) {
                if (seaDistance_[next] == 0xffff) {
                    seaDistance_[next] = static_cast<uint16_t>(seaDistance_[cell] + 1);
                    frontier.push_back(static_cast<uint32_t>(next));
                }
            });
        }
    }

    // Every heart of a continent's outline lies on one land mass with the
    // continent's first heart: where the noise cut one off, a land bridge
    // is laid along the shortest way over the water to that mass.
    void Bridge(const std::vector<int32_t>& land) {
        // The masses in land were numbered before any land was dropped and before the first
        // bridge. Cells of a bridge are therefore not part of a mass here, and each cut-off mass
        // is joined straight to the main one.
        for (int32_t continent = 1; continent <= 5; ++continent) {
            int32_t main = -1;
            std::vector<int32_t> joined;
            for (const design::Blob& blob : design::kBlobs) {
                if (blob.continent != continent)
                    continue;
                const int32_t component = land[At(blob.x / kCell, blob.y / kCell)];
                if (component < 0)
                    continue;
                // The first heart of a continent that stands on land names its main mass. Later
                // hearts on the same mass, or on one already joined, are found in joined and need
                // no bridge.
                if (main < 0) {
                    main = component;
                    joined.push_back(main);
                    continue;
                }
                if (std::find(joined.begin(), joined.end(), component) != joined.end())
                    continue;
                joined.push_back(component);
                // Search outward from the cut-off mass until a cell of the
                // main mass is met, then walk back and lay the bridge.
                std::vector<int32_t> from(kCells, -1);
                std::vector<uint32_t> frontier;
                for (size_t cell = 0; cell < kCells; ++cell)
                    if (land[cell] == component) {
                        // from holds the cell each cell was reached from and also marks it as
                        // visited. The cells of the starting mass point to themselves.
                        from[cell] = static_cast<int32_t>(cell);
                        frontier.push_back(static_cast<uint32_t>(cell));
                    }
                size_t reached = kCells;
                for (size_t head = 0; head < frontier.size() && reached == kCells; ++head) {
                    const size_t cell = frontier[head];
                    // The search goes over all surfaces alike, so its result is the least number
                    // of steps between the two masses. Once a cell of the main mass is met, the
                    // remaining neighbours are ignored and the loop ends.
                    ForNeighbours(cell, true, [&](size_t next) {
                        if (reached != kCells || from[next] >= 0)
                            return;
                        from[next] = static_cast<int32_t>(cell);
                        if (land[next] == main && surface_[next] == kGround)
                            reached = next;
                        else
                            frontier.push_back(static_cast<uint32_t>(next));
                    });
                }
                // Walks from the shore of the main mass back to the cut-off one. If the search met
                // nothing, reached is still kCells and no bridge is laid.
                for (size_t cell = reached; cell != kCells && land[cell] != component;
                     cell = static_cast<size_t>(from[cell])) {
                    const int32_t column = static_cast<int32_t>(cell % kCols);
                    const int32_t row = static_cast<int32_t>(cell / kCols);
                    // Each step lays a square of 25 x 25 cells, which is 100 pixels wide, so the
                    // bridge is broad enough to carry provinces and is more than a thin line.
                    for (int32_t dy = -12; dy <= 12; ++dy)
                        for (int32_t dx = -12; dx <= 12; ++dx) {
                            const int32_t r = row + dy;
                            if (r < 0 || r >= kRowsN)
                                continue;
                            const size_t wide = At((column + dx + kCols) % kCols, r);
                            // Ground keeps the height and continent it has. Designed islands and
                            // the channels round them are left alone, since a bridge across a
                            // channel would join the island to the mainland and leave no water for
                            // its strait.
                            if (surface_[wide] == kGround || islandOf_[wide] >= 0 || IsRing(wide))
                                continue;
                            surface_[wide] = kGround;
                            landContinent_[wide] = static_cast<uint8_t>(continent);
                            map_.heights_[wide] = 8;
                        }
                }
            }
        }
    }

    // A cell of the channel around a designed island.
    bool IsRing(size_t cell) const {
        // The larger ellipse includes the island itself, so this is also true on the island and
        // not only in its channel.
        for (const design::Island& island : design::kIslands)
            if (EllipseValue(CentreX(cell), CentreY(cell), island.x, island.y,
                             island.rx + island.ring, island.ry + island.ring) > 0)
                return true;
        return false;
    }

    // --- the provinces ---------------------------------------------------

    // Seeds spread over the given cells by best-candidate sampling: of a
    // few random cells the one farthest from every seed so far.
    void Scatter(const std::vector<size_t>& cells, int32_t count, Rng& rng,
                 std::vector<size_t>& seeds, std::vector<size_t>& placed) {
        if (cells.empty())
            return;
        for (int32_t n = 0; n < count; ++n) {
            // Each seed takes fifteen draws, this one and the fourteen candidates. The stream is
            // shared by all later seeds, so another number of draws here would move everything
            // placed afterwards.
            size_t best = cells[rng.Below(static_cast<uint32_t>(cells.size()))];
            int64_t bestDistance = -1;
            for (int32_t k = 0; k < 14; ++k) {
                const size_t candidate = cells[rng.Below(static_cast<uint32_t>(cells.size()))];
                // With nothing placed yet, the distance stays at its largest value and the first
                // candidate is taken. Later candidates replace it only when they are strictly
                // farther from all seeds.
                int64_t nearest = INT64_MAX;
                for (size_t other : placed)
                    nearest = std::min(nearest, Distance2(CentreX(candidate), CentreY(candidate),
                                                          CentreX(other), CentreY(other)));
                if (nearest > bestDistance) {
                    bestDistance = nearest;
                    best = candidate;
                }
            }
            // seeds receives only what this call chose, while placed carries the seeds of earlier
            // calls too. Sharing placed is what keeps seeds apart across the borders of islands,
            // continents and water zones.
            seeds.push_back(best);
            placed.push_back(best);
        }
    }

    // Grows every draft from its seed cell over the cells of its own kind
    // (`kindOf` of the cell equals `draftKind` of the draft), the cheapest
    // first; the cost of a step varies with noise so that borders wander.
    // Cells no draft reached are left at -1.
    void Grow(const std::vector<int32_t>& seedDrafts, const std::vector<uint8_t>& kindOf,
              const std::vector<uint8_t>& draftKind) {
        std::vector<uint16_t> cost(kCells, 0xffff);
        // A shortest-path search with one bucket for each cost still in use. A step costs 1 to 4,
        // so eight buckets are enough for no two waiting costs to share one. From level 6 a step
        // of 3 reaches 9, which goes into bucket 1.
        std::vector<std::vector<uint32_t>> buckets(8);
        std::vector<uint32_t> current;
        size_t pending = 0;
        for (int32_t d : seedDrafts) {
            const size_t cell = static_cast<size_t>(drafts_[static_cast<size_t>(d)].seedCell);
            label_[cell] = d;
            cost[cell] = 0;
            buckets[0].push_back(static_cast<uint32_t>(cell));
            ++pending;
        }
        for (size_t level = 0; pending > 0; ++level) {
            std::vector<uint32_t>& bucket = buckets[level % buckets.size()];
            current.clear();
            // The bucket is emptied by a swap before it is walked, which leaves it free for a
            // later level. No step costs 0 or a full round of 8, so nothing is added to the level
            // being walked.
            current.swap(bucket);
            pending -= current.size();
            for (uint32_t c : current) {
                const size_t cell = c;
                // A cell that was reached again more cheaply still has its old entry in a later
                // bucket. Its cost no longer equals that level, so the old entry is passed over.
                if (cost[cell] != level)
                    continue;
                const int32_t owner = label_[cell];
                const uint8_t kind = draftKind[static_cast<size_t>(owner)];
                // Growth does not cross the seam, so provinces grown here stay on one side of it
                // and their boxes do not stretch over the whole map width.
                ForNeighbours(cell, false, [&](size_t next) {
                    if (kindOf[next] != kind)
                        return;
                    const size_t reach = level + stepCost_[next];
                    // On equal cost the draft that came first keeps the cell. 0xffff means not
                    // reached and so cannot be used as a cost.
                    if (reach >= cost[next] || reach >= 0xffff)
                        return;
                    cost[next] = static_cast<uint16_t>(reach);
                    label_[next] = owner;
                    buckets[reach % buckets.size()].push_back(static_cast<uint32_t>(next));
                    ++pending;
                });
            }
        }
    }

    std::vector<uint8_t> stepCost_; // 1..4 per cell

    // Cells still without a draft join a neighbour's of the same surface.
    void FillGaps(bool seam) {
        std::vector<uint32_t> frontier;
        // A cell labelled here counts at once for the cells after it in the scan, so the result
        // depends on the scan's order. The second loop then spreads from these cells into the rest
        // of each gap.
        for (size_t cell = 0; cell < kCells; ++cell) {
            if (label_[cell] >= 0)
                continue;
            ForNeighbours(cell, seam, [&](size_t next) {
                if (label_[cell] < 0 && label_[next] >= 0 && surface_[cell] == surface_[next]) {
                    label_[cell] = label_[next];
                    frontier.push_back(static_cast<uint32_t>(cell));
                }
            });
        }
        for (size_t head = 0; head < frontier.size(); ++head) {
            const size_t cell = frontier[head];
            ForNeighbours(cell, seam, [&](size_t next) {
                // Only the surface is compared, not the continent or the island as in Grow, so a
                // pocket of land that no seed of its own kind could reach still gets a province. A
                // piece with no labelled cell on its surface stays at -1.
                if (label_[next] < 0 && surface_[cell] == surface_[next]) {
                    label_[next] = label_[cell];
                    frontier.push_back(static_cast<uint32_t>(next));
                }
            });
        }
    }

    // Returns the index, which is what the rest of the builder keeps. Adding a draft may move the
    // whole vector, so a reference to a Draft must not be held over a call to this. The order of
    // creation also matters: later searches settle ties by the lower index.
    int32_t NewDraft(ProvinceKind kind, int32_t continent, size_t seedCell) {
        Draft draft;
        draft.kind = kind;
        draft.continent = continent;
        draft.seedCell = static_cast<int32_t>(seedCell);
        drafts_.push_back(draft);
        return static_cast<int32_t>(drafts_.size() - 1);
    }

    void GrowProvinces() {
        label_.assign(kCells, -1);
        // One generator serves land and sea alike. A change to the number of land seeds therefore
        // moves the sea zones as well.
        Rng rng(kSeed);
        // Land: each continent's id count (and its kind-6 provinces), each
        // designed island seeded at its centre first.
        std::vector<int32_t> landSeeds;
        std::vector<size_t> placed;
        std::array<std::vector<size_t>, 6> cellsOf;
        for (auto& list : cellsOf)
            list.reserve(kCells / 8);
        for (size_t cell = 0; cell < kCells; ++cell)
            if (surface_[cell] == kGround) {
                cellsOf[landContinent_[cell]].push_back(cell);
            }
        for (int32_t continent = 1; continent <= 5; ++continent) {
            const std::vector<size_t>& cells = cellsOf[static_cast<size_t>(continent)];
            // The provinces to be linked are made as plain land first and turned by MarkLinked.
            // What remains is exactly the number of ids in the continent's ranges, and AssignIds
            // stops the run if it is not.
            int32_t count = ContinentIdCount(continent) + kExtraLinked[continent];
            std::vector<size_t> seeds;
            for (size_t i = 0; i < design::kIslands.size(); ++i) {
                const design::Island& island = design::kIslands[i];
                if (island.continent != continent)
                    continue;
                // Seeds in proportion to the island's share of the land.
                std::vector<size_t> islandCells;
                for (size_t cell : cells)
                    if (IslandAt(cell) == static_cast<int32_t>(i))
                        islandCells.push_back(cell);
                // count is what is left after the islands before this one. With 500 of 10000 cells
                // and 200 provinces left, the island gets 500 * 200 / 10000 = 10. A tiny island
                // still gets 1.
                const int32_t share = std::max<int32_t>(
                    1, static_cast<int32_t>(static_cast<int64_t>(islandCells.size()) * count /
                                            static_cast<int64_t>(cells.size())));
                std::vector<size_t> islandSeeds;
                // The seed at the centre is set without a draw, so each designed island has at
                // least one province. Scatter then supplies share - 1 more.
                islandSeeds.push_back(At(island.x / kCell, island.y / kCell));
                placed.push_back(islandSeeds.back());
                Scatter(islandCells, share - 1, rng, islandSeeds, placed);
                for (size_t seed : islandSeeds) {
                    const int32_t d = NewDraft(ProvinceKind::kLand, continent, seed);
                    drafts_[static_cast<size_t>(d)].island = static_cast<int32_t>(i);
                    landSeeds.push_back(d);
                }
                // Seeds on islands are taken off the continent's number, so the mainland gets the
                // rest and the total does not depend on the islands.
                count -= static_cast<int32_t>(islandSeeds.size());
            }
            std::vector<size_t> mainland;
            for (size_t cell : cells)
                if (IslandAt(cell) < 0)
                    mainland.push_back(cell);
            Scatter(mainland, count, rng, seeds, placed);
            for (size_t seed : seeds)
                landSeeds.push_back(NewDraft(ProvinceKind::kLand, continent, seed));
        }
        // Kinds of cell: land by continent and whether on an island; 0
        // for everything else.
        stepCost_.resize(kCells);
        // The cost belongs to the cell being entered and is computed once, so the land and the sea
        // both grow over the same costs.
        for (size_t cell = 0; cell < kCells; ++cell)
            stepCost_[cell] =
                static_cast<uint8_t>(1 + (Hash(static_cast<uint32_t>(cell), 7, 7) & 3));
        std::vector<uint8_t> kindOf(kCells, 0);
        // The code is 1 + 2 * continent, plus 1 on an island: 3 and 4 for continent 1, up to 11
        // and 12 for continent 5. Growth stays inside one code, so no province spreads from an
        // island to the mainland or from one continent to another.
        for (size_t cell = 0; cell < kCells; ++cell)
            if (surface_[cell] == kGround)
                kindOf[cell] =
                    static_cast<uint8_t>(1 + landContinent_[cell] * 2 + (IslandAt(cell) >= 0));
        // The same formula as for the cells. The two must change together, or a draft would find
        // no cell of its own kind to grow over.
        std::vector<uint8_t> draftKind;
        for (const Draft& draft : drafts_)
            draftKind.push_back(
                static_cast<uint8_t>(1 + draft.continent * 2 + (draft.island >= 0)));
        Grow(landSeeds, kindOf, draftKind);
        // Only land has labels at this point, so only land is filled. Land that hangs on to the
        // rest solely across the seam waits for the last call below.
        FillGaps(false);
        // Lakes: one province each.
        std::vector<int64_t> lakeSizes;
        const std::vector<int32_t> lakes = Components(kLakeWater, lakeSizes);
        std::vector<int32_t> lakeDraft(lakeSizes.size(), -1);
        for (size_t cell = 0; cell < kCells; ++cell)
            if (lakes[cell] >= 0) {
                // Each component of lake water gets a draft when the scan meets its first cell,
                // and that cell becomes the seed. The rest of the lake is labelled as the scan
                // comes to it.
                int32_t& d = lakeDraft[static_cast<size_t>(lakes[cell])];
                if (d < 0)
                    d = NewDraft(ProvinceKind::kLake, 0, cell);
                label_[cell] = d;
            }
        // Ice: six bands of the southern cap.
        for (int32_t band = 0; band < kIceProvinces; ++band) {
            // One band's end is the next band's start by the same division, so the bands leave no
            // column out and share none, whether or not the columns divide evenly by six.
            const int32_t first = band * kCols / kIceProvinces;
            const int32_t last = (band + 1) * kCols / kIceProvinces;
            const int32_t d =
                NewDraft(ProvinceKind::kWasteland, 0, At((first + last) / 2, kRowsN - 1));
            for (int32_t row = 0; row < kRowsN; ++row)
                for (int32_t column = first; column < last; ++column)
                    if (surface_[At(column, row)] == kIce)
                        label_[At(column, row)] = d;
        }
        // Sea zones: smaller near the coasts, larger in the open ocean.
        const int32_t landDrafts = static_cast<int32_t>(landSeeds.size());
        // The sea takes all the province numbers that the land, lakes and ice leave over. This is
        // what makes the drafts add up to kLastProvince, which AssignIds checks.
        const int32_t seaCount =
            kLastProvince - (landDrafts) - static_cast<int32_t>(lakeSizes.size()) - kIceProvinces;
        std::vector<size_t> coastal;
        std::vector<size_t> open;
        for (size_t cell = 0; cell < kCells; ++cell)
            if (surface_[cell] == kWater)
                (seaDistance_[cell] <= 110 ? coastal : open).push_back(cell);
        std::vector<size_t> seaSeeds;
        std::vector<size_t> seaPlaced;
        // Seven tenths of the zones lie within 110 cells of land, or 440 pixels. Of 300 zones that
        // is 210 near the coasts and 90 in the open ocean.
        const int32_t coastalCount = seaCount * 7 / 10;
        Scatter(coastal, coastalCount, rng, seaSeeds, seaPlaced);
        Scatter(open, seaCount - coastalCount, rng, seaSeeds, seaPlaced);
        std::vector<int32_t> seaDrafts;
        for (size_t seed : seaSeeds)
            seaDrafts.push_back(NewDraft(ProvinceKind::kSea, 0, seed));
        // The table now marks sea alone, and draftKind is 1 for each draft to match. Land, lakes
        // and ice have code 0, so the labels they already have are not touched.
        for (size_t cell = 0; cell < kCells; ++cell)
            kindOf[cell] = surface_[cell] == kWater ? 1 : 0;
        draftKind.assign(drafts_.size(), 1);
        Grow(seaDrafts, kindOf, draftKind);
        FillGaps(false);
        // A pocket at the edge of the map may touch its own surface only on the other side. The
        // first fill leaves it at -1, and this one reaches it round the seam.
        FillGaps(true);
    }

    static uint64_t PairKey(int32_t a, int32_t b) {
        if (a > b)
            std::swap(a, b);
        // The smaller index goes in the upper half, so both orders of a pair give the same key,
        // and sorting the keys sorts by the first draft and then the second.
        return static_cast<uint64_t>(a) << 32 | static_cast<uint32_t>(b);
    }

    void Summarise() {
        std::vector<uint64_t> pairs;
        for (Draft& draft : drafts_) {
            draft.touching.clear();
            draft.count = draft.sumX = draft.sumY = draft.sumHeight = 0;
        }
        for (size_t cell = 0; cell < kCells; ++cell) {
            const int32_t d = label_[cell];
            // A cell without a draft would index the vector at -1 just below, so the run stops
            // with a message instead.
            if (d < 0) {
                std::fprintf(stderr, "make_demo_world: a map cell belongs to no province\n");
                std::abort();
            }
            Draft& draft = drafts_[static_cast<size_t>(d)];
            const int32_t column = static_cast<int32_t>(cell % kCols);
            const int32_t row = static_cast<int32_t>(cell / kCols);
            ++draft.count;
            draft.sumX += column;
            draft.sumY += row;
            draft.sumHeight += map_.heights_[cell];
            draft.minColumn = std::min(draft.minColumn, column);
            draft.maxColumn = std::max(draft.maxColumn, column);
            draft.minRow = std::min(draft.minRow, row);
            draft.maxRow = std::max(draft.maxRow, row);
            // Looking only east and south meets each side between two cells once. East goes round
            // the seam, so provinces that face each other across the map's edge count as touching.
            const size_t east = column == kCols - 1 ? cell - (kCols - 1) : cell + 1;
            if (label_[east] != d)
                pairs.push_back(PairKey(d, label_[east]));
            if (row < kRowsN - 1 && label_[cell + kCols] != d)
                pairs.push_back(PairKey(d, label_[cell + kCols]));
        }
        // A long border gives the same key once for each cell side. Removing the repeats first
        // leaves one insertion into each of the two sets per pair.
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (uint64_t key : pairs) {
            const int32_t a = static_cast<int32_t>(key >> 32);
            const int32_t b = static_cast<int32_t>(key & 0xffffffffu);
            drafts_[static_cast<size_t>(a)].touching.insert(b);
            drafts_[static_cast<size_t>(b)].touching.insert(a);
        }
        // The inside point of each draft: its cell farthest from its border.
        std::vector<uint16_t> depth(kCells, 0xffff);
        std::vector<uint32_t> frontier;
        frontier.reserve(kCells);
        for (size_t cell = 0; cell < kCells; ++cell) {
            bool edge = false;
            ForNeighbours(cell, true,
                          [&](size_t next) { edge = edge || label_[next] != label_[cell]; });
            const int32_t row = static_cast<int32_t>(cell / kCols);
            // The top and bottom rows count as border even inside a province. An inside point is
            // thus kept away from the edge of the map as well as from the neighbours.
            if (edge || row == 0 || row == kRowsN - 1) {
                depth[cell] = 0;
                frontier.push_back(static_cast<uint32_t>(cell));
            }
        }
        for (size_t head = 0; head < frontier.size(); ++head) {
            const size_t cell = frontier[head];
            ForNeighbours(cell, true, [&](size_t next) {
                // The flood stays within one label, so a depth is the number of steps to the
                // nearest border cell of the same province.
                if (depth[next] == 0xffff && label_[next] == label_[cell]) {
                    depth[next] = static_cast<uint16_t>(depth[cell] + 1);
                    frontier.push_back(static_cast<uint32_t>(next));
                }
            });
        }
        for (size_t cell = 0; cell < kCells; ++cell) {
            Draft& draft = drafts_[static_cast<size_t>(label_[cell])];
            // Strictly greater, so among equally deep cells the first in the scan stays. The
            // inside point thus does not depend on anything but the labels.
            if (depth[cell] != 0xffff && depth[cell] > draft.insideDistance) {
                draft.insideDistance = depth[cell];
                draft.insideCell = static_cast<int32_t>(cell);
            }
        }
        // Kept because Describe hands the depths to the map, where PointInside and DepthAt read
        // them.
        depth_ = std::move(depth);
    }

    std::vector<uint16_t> depth_; // cells from the province's border

    // A few interior provinces become the linked kind (6), discovered
    // together with their neighbours.
    void MarkLinked() {
        for (int32_t continent = 1; continent <= 5; ++continent) {
            for (int32_t n = 0; n < kExtraLinked[continent]; ++n) {
                int32_t best = -1;
                int64_t bestScore = -1;
                for (size_t d = 0; d < drafts_.size(); ++d) {
                    const Draft& draft = drafts_[d];
                    if (draft.kind != ProvinceKind::kLand || draft.continent != continent ||
                        draft.island >= 0)
                        continue;
                    // Inside means that each neighbour is plain land of the same continent. A
                    // province already turned is no longer plain land, so its neighbours drop out
                    // and two linked provinces do not touch.
                    bool interior = true;
                    for (int32_t other : draft.touching) {
                        const Draft& o = drafts_[static_cast<size_t>(other)];
                        interior =
                            interior && o.kind == ProvinceKind::kLand && o.continent == continent;
                    }
                    if (!interior)
                        continue;
                    // The mean height counts four times and each neighbour once: a mean of 50 with
                    // 6 neighbours scores 50 * 4 + 6 = 206. High country with many neighbours is
                    // taken first.
                    const int64_t score = draft.sumHeight / std::max<int64_t>(1, draft.count) * 4 +
                                          static_cast<int64_t>(draft.touching.size());
                    if (score > bestScore) {
                        bestScore = score;
                        best = static_cast<int32_t>(d);
                    }
                }
                // If no province qualifies, nothing is turned here. The continent then has one
                // land draft more than it has ids, and AssignIds ends the run over it.
                if (best >= 0)
                    drafts_[static_cast<size_t>(best)].kind = ProvinceKind::kLinked;
            }
        }
    }

    // --- straits -----------------------------------------------------------

    bool IsLandDraft(int32_t d) const {
        return drafts_[static_cast<size_t>(d)].kind == ProvinceKind::kLand;
    }

    // Pairs of land drafts that do not touch, with open water between the
    // nearest of their coastal cells within reach.
    std::vector<Crossing> FindCrossings() const {
        constexpr int32_t kReach = 340;
        constexpr int32_t kStride = 4; // coarse scan over every 4th cell
        // One entry for each pair of drafts, holding the shortest crossing seen so far. The map's
        // order by pair also fixes the order among crossings of equal length.
        std::map<std::pair<int32_t, int32_t>, Crossing> best;
        for (int32_t row = 0; row < kRowsN; row += kStride)
            for (int32_t column = 0; column < kCols; column += kStride) {
                const size_t cell = At(column, row);
                const int32_t a = label_[cell];
                // The near end must be ground of a plain land draft. Linked provinces do not count
                // as such, so no strait starts from one.
                if (!IsLandDraft(a) || seaDistance_[cell] != 0)
                    continue;
                bool coast = false;
                for (int32_t k = 1; k <= 4 && !coast; ++k)
                    ForNeighbours(cell, true,
                                  [&](size_t next) { coast = coast || surface_[next] == kWater; });
                if (!coast) {
                    // a cell two steps from the water counts as well
                    for (int32_t dy = -2; dy <= 2 && !coast; ++dy)
                        for (int32_t dx = -2; dx <= 2 && !coast; ++dx) {
                            const int32_t r = row + dy;
                            if (r < 0 || r >= kRowsN)
                                continue;
                            coast = surface_[At((column + dx + kCols) % kCols, r)] == kWater;
                        }
                }
                if (!coast)
                    continue;
                // 340 pixels are 85 cells, so the offsets run from -85 to 83 in steps of 4.
                const int32_t span = kReach / kCell;
                for (int32_t dy = -span; dy <= span; dy += kStride)
                    for (int32_t dx = -span; dx <= span; dx += kStride) {
                        const int32_t r = row + dy;
                        if (r < 0 || r >= kRowsN)
                            continue;
                        const size_t other = At((column + dx + kCols) % kCols, r);
                        const int32_t b = label_[other];
                        // A pair is looked at only from its lower draft, so a is smaller than b in
                        // each crossing. The far cell is not tested for being on the coast;
                        // keeping the shortest distance draws it toward the shore.
                        if (b <= a || !IsLandDraft(b))
                            continue;
                        const Draft& da = drafts_[static_cast<size_t>(a)];
                        const Draft& db = drafts_[static_cast<size_t>(b)];
                        if (da.continent != db.continent || da.touching.count(b))
                            continue;
                        // Squared pixels: ten cells sideways give 10 * 10 * 4 * 4 = 1600. The
                        // window searched is a square, and the test after this cuts it down to a
                        // circle.
                        const int64_t d2 = static_cast<int64_t>(dx) * dx * kCell * kCell +
                                           static_cast<int64_t>(dy) * dy * kCell * kCell;
                        if (d2 > static_cast<int64_t>(kReach) * kReach)
                            continue;
                        // The comparison of distances comes before the walk along the line, which
                        // costs far more and is needed only for a crossing that would be kept.
                        auto found = best.find({a, b});
                        if (found != best.end() && found->second.distance <= d2)
                            continue;
                        if (!OpenWaterBetween(cell, other, a, b))
                            continue;
                        best[{a, b}] = Crossing{a, b, d2, cell, other};
                    }
            }
        std::vector<Crossing> out;
        for (const auto& [pair, crossing] : best)
            out.push_back(crossing);
        std::stable_sort(out.begin(), out.end(), [](const Crossing& x, const Crossing& y) {
            return x.distance < y.distance;
        });
        return out;
    }

    // The straight line between two cells runs over the two drafts and
    // water only, and over some water.
    bool OpenWaterBetween(size_t from, size_t to, int32_t a, int32_t b) const {
        const int32_t x0 = static_cast<int32_t>(from % kCols);
        const int32_t y0 = static_cast<int32_t>(from / kCols);
        int32_t dx = static_cast<int32_t>(to % kCols) - x0;
        // The line takes the shorter way round, so that a crossing over the seam is not drawn back
        // across the whole map.
        if (dx > kCols / 2)
            dx -= kCols;
        if (dx < -kCols / 2)
            dx += kCols;
        const int32_t dy = static_cast<int32_t>(to / kCols) - y0;
        const int32_t steps = std::max(std::abs(dx), std::abs(dy));
        bool water = false;
        // The two end cells are left out, and the longer axis moves by one cell a step, so the
        // line has no gaps. Cells side by side give no step at all and thus no water.
        for (int32_t s = 1; s < steps; ++s) {
            const int32_t x = (x0 + dx * s / steps + kCols) % kCols;
            const int32_t y = y0 + dy * s / steps;
            const size_t cell = At(x, y);
            // Only open sea counts as water. A lake, a third province or ice on the line carries
            // another label and ends the test.
            if (surface_[cell] == kWater)
                water = true;
            else if (label_[cell] != a && label_[cell] != b)
                return false;
        }
        return water;
    }

    // The game links nine fixed pairs of provinces across the water; their
    // drafts are chosen here and get those ids later. Every designed island
    // is reached by one of them.
    void ChooseStraits() {
        crossings_ = FindCrossings();
        const std::vector<Crossing>& crossings = crossings_;
        // Drafts that already belong to a strait. Each draft serves in one pair, except the
        // coastal province of the western isle, which serves in two.
        std::set<int32_t> used;
        auto islandOf = [&](int32_t d) { return drafts_[static_cast<size_t>(d)].island; };
        auto continentOf = [&](int32_t d) { return drafts_[static_cast<size_t>(d)].continent; };
        // The best crossing between the island and its coast (or, for -1,
        // any crossing of the continent), with neither end used.
        auto pick = [&](int32_t continent, int32_t island) -> std::pair<int32_t, int32_t> {
            // The crossings are sorted by length, so the first that passes the tests is the
            // shortest one still free.
            for (const Crossing& c : crossings) {
                if (continentOf(c.a) != continent || used.count(c.a) || used.count(c.b))
                    continue;
                const int32_t ia = islandOf(c.a);
                const int32_t ib = islandOf(c.b);
                // For a designed island exactly one end must lie on it. A crossing between two
                // provinces of the same island is refused.
                if (island >= 0 &&
                    !((ia == island && ib != island) || (ib == island && ia != island)))
                    continue;
                // mainland end first
                const bool aOnIsland = island >= 0 && ia == island;
                // The order of the ends matters later: AssignIds gives the first draft the first
                // id of its pair.
                return aOnIsland ? std::make_pair(c.b, c.a) : std::make_pair(c.a, c.b);
            }
            std::fprintf(stderr, "make_demo_world: no strait for continent %d island %d\n",
                         continent, island);
            std::abort();
        };
        auto claim = [&](std::pair<int32_t, int32_t> pair) {
            used.insert(pair.first);
            used.insert(pair.second);
            return pair;
        };
        // The western isle: one coastal province faces two of the isle's.
        std::pair<int32_t, int32_t> hub{-1, -1};
        int32_t hubSecond = -1;
        for (const Crossing& first : crossings) {
            if (continentOf(first.a) != kEurope)
                continue;
            // The coast is the end that is not on island 0. The test below refuses the crossing if
            // both ends are on the island or neither is.
            const int32_t coast = islandOf(first.a) == 0 ? first.b : first.a;
            const int32_t isle = coast == first.a ? first.b : first.a;
            if (islandOf(isle) != 0 || islandOf(coast) == 0)
                continue;
            for (const Crossing& second : crossings) {
                // Looks for a second crossing from the same coastal draft to a different draft of
                // the isle. The nearest first crossing that has such a partner wins, even if a
                // shorter one without a partner comes before it.
                const int32_t other =
                    second.a == coast ? second.b : (second.b == coast ? second.a : -1);
                if (other < 0 || other == isle || islandOf(other) != 0)
                    continue;
                hub = {coast, isle};
                hubSecond = other;
                break;
            }
            if (hub.first >= 0)
                break;
        }
        if (hub.first < 0) {
            std::fprintf(stderr, "make_demo_world: the western isle has no double crossing\n");
            std::abort();
        }
        used.insert(hub.first);
        used.insert(hub.second);
        used.insert(hubSecond);
        // Each claim takes two drafts away from the searches after it, so the order of these calls
        // is part of the result. A different order could give other pairs.
        const auto isle2 = claim(pick(kEurope, 0));  // 359-479
        const auto inner1 = claim(pick(kEurope, 1)); // 394-395
        const auto inner2 = claim(pick(kEurope, 2)); // 464-465
        const auto inner3 = claim(pick(kEurope, 3)); // 307-309
        // 337-339: the crossing nearest the lowlands of the north-western
        // mainland.
        std::pair<int32_t, int32_t> lowlandsPair{-1, -1};
        int64_t lowlandsDistance = INT64_MAX;
        for (const Crossing& c : crossings) {
            if (continentOf(c.a) != kEurope || used.count(c.a) || used.count(c.b))
                continue;
            // The middle is reached by adding half of the short difference to one end, since the
            // plain mean of two x values would land on the far side of the map for a crossing over
            // the seam.
            const int32_t x = CentreX(c.cellA) + WrapDx(CentreX(c.cellB) - CentreX(c.cellA)) / 2;
            const int32_t y = (CentreY(c.cellA) + CentreY(c.cellB)) / 2;
            const int64_t d2 = Distance2(x, y, design::kLowlands.x, design::kLowlands.y);
            if (d2 < lowlandsDistance) {
                lowlandsDistance = d2;
                lowlandsPair = {c.a, c.b};
            }
        }
        if (lowlandsPair.first < 0)
            lowlandsPair = pick(kEurope, -1);
        const auto lowlands = claim(lowlandsPair);
        const auto america = claim(pick(kAmerica, 4)); // 93-95
        const auto asia = claim(pick(kAsia, 5));       // 686-687
        // In the order of the game's pairs: 307-309, 93-95, 357-477,
        // 357-478, 394-395, 359-479, 464-465, 686-687, 337-339.
        straitDrafts_ = {inner3, america, hub,     {hub.first, hubSecond}, inner1, isle2,
                         inner2, asia,    lowlands};
    }

    // --- regions and areas -------------------------------------------------

    int32_t DraftX(const Draft& d) const { return CentreX(static_cast<size_t>(d.insideCell)); }
    int32_t DraftY(const Draft& d) const { return CentreY(static_cast<size_t>(d.insideCell)); }

    void NameRegions() {
        // Land: the nearest anchor of the continent; sea: of the sea.
        for (Draft& draft : drafts_) {
            if (draft.kind == ProvinceKind::kLake) {
                draft.region = RegionIndex("Lake");
                draft.area = AreaIndex("Lake");
                continue;
            }
            if (draft.kind == ProvinceKind::kWasteland) {
                draft.region = 0;
                draft.area = 0;
                continue;
            }
            const bool sea = draft.kind == ProvinceKind::kSea;
            int64_t best = INT64_MAX;
            for (const design::Anchor& anchor : design::kAnchors) {
                // Anchors with continent 0 belong to the sea. Land and linked drafts look only at
                // anchors of their own continent, so a province near a strait does not fall into a
                // region across the water.
                if (sea ? anchor.continent != 0 : anchor.continent != draft.continent)
                    continue;
                const int64_t d2 = Distance2(DraftX(draft), DraftY(draft), anchor.x, anchor.y);
                if (d2 < best) {
                    best = d2;
                    draft.region = RegionIndex(anchor.region);
                }
            }
            if (sea) {
                draft.area = AreaIndex("Sea");
                // The open ocean far from land around the Pacific point.
                if (Distance2(DraftX(draft), DraftY(draft), design::kPacificSea.x,
                              design::kPacificSea.y) < 1400ll * 1400)
                    draft.region = RegionIndex("Pacific");
            }
        }
        // Areas: each land region's drafts split among its areas by growing
        // from spread-out seeds over the touching drafts.
        for (const design::RegionAreas& ra : design::kRegionAreas) {
            const int32_t region = RegionIndex(ra.region);
            std::vector<int32_t> members;
            // Sea zones have their area already and are left out. Land drafts of a region that the
            // table does not list keep area 0.
            for (size_t d = 0; d < drafts_.size(); ++d)
                if (drafts_[d].region == region && drafts_[d].kind != ProvinceKind::kSea)
                    members.push_back(static_cast<int32_t>(d));
            std::vector<int32_t> areas;
            // The table's rows may hold null entries where a region has fewer areas than there is
            // room for, and these are skipped.
            for (const char* name : ra.areas)
                if (name)
                    areas.push_back(AreaIndex(name));
            SplitIntoAreas(members, areas);
        }
    }

    void SplitIntoAreas(const std::vector<int32_t>& members, const std::vector<int32_t>& areas) {
        // A region without provinces has nothing to split, and the line that takes the first
        // member needs one. When there are members, areas must hold at least one entry.
        if (members.empty())
            return;
        // Seeds: the member farthest north-west first, then each next one
        // the farthest from the seeds so far.
        std::vector<int32_t> seeds;
        int32_t first = members.front();
        for (int32_t m : members) {
            const Draft& d = drafts_[static_cast<size_t>(m)];
            const Draft& f = drafts_[static_cast<size_t>(first)];
            // A step north counts four times as much as a step west: x 400 and y 1000 give 1100, x
            // 2000 and y 700 give 1200, so the first of these is the corner.
            if (DraftY(d) + DraftX(d) / 4 < DraftY(f) + DraftX(f) / 4)
                first = m;
        }
        seeds.push_back(first);
        // There can be no more seeds than provinces. In a region with fewer provinces than areas,
        // the last area names are left without a province.
        while (seeds.size() < std::min(areas.size(), members.size())) {
            int32_t far = -1;
            int64_t farDistance = -1;
            for (int32_t m : members) {
                int64_t nearest = INT64_MAX;
                const Draft& d = drafts_[static_cast<size_t>(m)];
                for (int32_t s : seeds) {
                    const Draft& sd = drafts_[static_cast<size_t>(s)];
                    nearest =
                        std::min(nearest, Distance2(DraftX(d), DraftY(d), DraftX(sd), DraftY(sd)));
                }
                // A member that is already a seed has distance 0, so it loses to any member at
                // another place.
                if (nearest > farDistance) {
                    farDistance = nearest;
                    far = m;
                }
            }
            seeds.push_back(far);
        }
        // Order the seeds west to east so that the area names run that way.
        std::vector<int32_t> order = seeds;
        std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            const Draft& da = drafts_[static_cast<size_t>(a)];
            const Draft& db = drafts_[static_cast<size_t>(b)];
            // Bands of 600 pixels come first and x decides inside a band. At y 500 and x 9000 the
            // key is 9000, at y 700 and x 100 it is 100100, so the northern band leads. The factor
            // works because x stays below 100000.
            return DraftY(da) / 600 * 100000 + DraftX(da) < DraftY(db) / 600 * 100000 + DraftX(db);
        });
        std::map<int32_t, int32_t> areaOf;
        for (size_t i = 0; i < order.size(); ++i)
            areaOf[order[i]] = areas[i];
        // Nearest seed by distance.
        for (int32_t m : members) {
            const Draft& d = drafts_[static_cast<size_t>(m)];
            int64_t best = INT64_MAX;
            for (int32_t s : seeds) {
                const Draft& sd = drafts_[static_cast<size_t>(s)];
                const int64_t d2 = Distance2(DraftX(d), DraftY(d), DraftX(sd), DraftY(sd));
                // A seed is at distance 0 from itself and so gets its own area. On equal distance
                // the seed chosen earlier keeps the member.
                if (d2 < best) {
                    best = d2;
                    drafts_[static_cast<size_t>(m)].area = areaOf[s];
                }
            }
        }
    }

    // --- ids -------------------------------------------------------------

    void AssignIds() {
        // The drafts by id, the reverse of Draft::id, with -1 for an id still free. Entry 0 is
        // unused, because ids start at 1.
        std::vector<int32_t> idToDraft(kLastProvince + 1, -1);
        auto give = [&](int32_t d, int32_t id) {
            Draft& draft = drafts_[static_cast<size_t>(d)];
            // Both sides are checked, so one draft cannot get two ids and one id cannot go to two
            // drafts. The steps below rely on this check and do not repeat it.
            if (draft.id != 0 || idToDraft[static_cast<size_t>(id)] >= 0) {
                std::fprintf(stderr, "make_demo_world: id %d given twice\n", id);
                std::abort();
            }
            draft.id = id;
            idToDraft[static_cast<size_t>(id)] = d;
        };
        // The strait pairs.
        static constexpr std::array<std::pair<int32_t, int32_t>, 9> kPairs = {{{307, 309},
                                                                               {93, 95},
                                                                               {357, 477},
                                                                               {357, 478},
                                                                               {394, 395},
                                                                               {359, 479},
                                                                               {464, 465},
                                                                               {686, 687},
                                                                               {337, 339}}};
        // Position i here is position i in straitDrafts_, so the two lists must keep the same
        // order. 357 stands in two pairs with the same draft in front, and the second time it has
        // its id and is not given another.
        for (size_t i = 0; i < kPairs.size(); ++i) {
            const auto [a, b] = straitDrafts_[i];
            if (drafts_[static_cast<size_t>(a)].id == 0)
                give(a, kPairs[i].first);
            give(b, kPairs[i].second);
        }
        // Returns the nearest plain land draft of the continent that has no id yet and that accept
        // agrees to, or -1. Because it skips drafts with an id, repeated calls work outward from a
        // point.
        auto nearestFree = [&](int32_t continent, int32_t x, int32_t y, auto&& accept) {
            int32_t best = -1;
            int64_t bestDistance = INT64_MAX;
            for (size_t d = 0; d < drafts_.size(); ++d) {
                const Draft& draft = drafts_[d];
                if (draft.kind != ProvinceKind::kLand || draft.continent != continent ||
                    draft.id != 0 || !accept(draft))
                    continue;
                const int64_t d2 = Distance2(DraftX(draft), DraftY(draft), x, y);
                if (d2 < bestDistance) {
                    bestDistance = d2;
                    best = static_cast<int32_t>(d);
                }
            }
            return best;
        };
        auto any = [](const Draft&) { return true; };
        // The lowlands around 337 and 339.
        {
            // Entry 8 is the pair 337 and 339. The six other ids go to the free provinces nearest
            // to 337, the nearest taking 338.
            const Draft& a = drafts_[static_cast<size_t>(straitDrafts_[8].first)];
            const int32_t x = DraftX(a);
            const int32_t y = DraftY(a);
            for (int32_t id : {338, 340, 377, 378, 379, 380})
                give(nearestFree(kEurope, x, y, any), id);
            // Those of the empire's lands are its Low Countries.
            const int32_t lowCountries = AreaIndex("Low Countries");
            const int32_t empire = RegionIndex("HRE");
            // The area is changed only after these eight have their ids, so their numbers do not
            // move. Those of another region keep the area they had.
            for (int32_t id : {337, 338, 339, 340, 377, 378, 379, 380}) {
                Draft& draft = drafts_[static_cast<size_t>(idToDraft[static_cast<size_t>(id)])];
                if (draft.region == empire)
                    draft.area = lowCountries;
            }
        }
        // Panama: the narrowest land between the two Americas.
        give(nearestFree(kAmerica, 4400, 3620, any), 39);
        // The default capital: an inland province in the middle of Europe.
        give(nearestFree(kEurope, 9800, 1800,
                         [&](const Draft& d) {
                             // One neighbour that is sea, lake, ice or of the linked kind is
                             // enough to rule a province out.
                             for (int32_t other : d.touching)
                                 if (drafts_[static_cast<size_t>(other)].kind !=
                                     ProvinceKind::kLand)
                                     return false;
                             return true;
                         }),
             399);
        // The northern bay of America: its twenty northernmost provinces.
        {
            // Provinces that already have an id and those on designed islands stay out. The
            // measure is the distance to the point 3700, 900, and at least twenty must be left for
            // the ring below.
            std::vector<int32_t> north;
            for (size_t d = 0; d < drafts_.size(); ++d)
                if (drafts_[d].kind == ProvinceKind::kLand && drafts_[d].continent == kAmerica &&
                    drafts_[d].id == 0 && drafts_[d].island < 0)
                    north.push_back(static_cast<int32_t>(d));
            std::stable_sort(north.begin(), north.end(), [&](int32_t a, int32_t b) {
                return Distance2(DraftX(drafts_[static_cast<size_t>(a)]),
                                 DraftY(drafts_[static_cast<size_t>(a)]), 3700, 900) <
                       Distance2(DraftX(drafts_[static_cast<size_t>(b)]),
                                 DraftY(drafts_[static_cast<size_t>(b)]), 3700, 900);
            });
            std::vector<int32_t> ring(north.begin(), north.begin() + 20);
            // The twenty are chosen by distance but numbered by region, area and position, so that
            // neighbouring ids from 821 to 840 tend to lie near each other.
            SortGeographically(ring);
            for (int32_t i = 0; i < 20; ++i)
                give(ring[static_cast<size_t>(i)], 821 + i);
        }
        // Oceania's first seven: the heart of its great southern land.
        {
            std::vector<int32_t> heart;
            // The seven are chosen first and numbered only when all are known, because their ids
            // follow the geographic order and not the distance. The reservation keeps nearestFree
            // from returning the same one again.
            for (int32_t k = 0; k < 7; ++k) {
                const int32_t d = nearestFree(kOceania, 15900, 5500, any);
                heart.push_back(d);
                drafts_[static_cast<size_t>(d)].id = -1; // reserved while choosing
            }
            // The reservations are taken back before give runs, since it refuses a draft whose id
            // is not 0.
            for (int32_t d : heart)
                drafts_[static_cast<size_t>(d)].id = 0;
            SortGeographically(heart);
            for (int32_t k = 0; k < 7; ++k)
                give(heart[static_cast<size_t>(k)], 720 + k);
        }
        // Every other land draft: by continent range, in region, area and
        // position order.
        for (int32_t continent = 1; continent <= 5; ++continent) {
            std::vector<int32_t> rest;
            for (size_t d = 0; d < drafts_.size(); ++d)
                if (drafts_[d].kind == ProvinceKind::kLand && drafts_[d].continent == continent &&
                    drafts_[d].id == 0)
                    rest.push_back(static_cast<int32_t>(d));
            SortGeographically(rest);
            size_t next = 0;
            for (const design::IdRange& range : design::kLandIds) {
                if (range.continent != continent)
                    continue;
                for (int32_t id = range.first; id <= range.last; ++id) {
                    // Ids given out above are skipped, so the rest of the provinces close up
                    // around them in their sorted order.
                    if (idToDraft[static_cast<size_t>(id)] >= 0)
                        continue;
                    if (next >= rest.size()) {
                        std::fprintf(stderr, "make_demo_world: continent %d lacks provinces\n",
                                     continent);
                        std::abort();
                    }
                    give(rest[next++], id);
                }
            }
            // Provinces and ids have to come out even. Together with the test inside the loop,
            // this catches a difference either way between the seeds made and the ranges of the
            // design.
            if (next != rest.size()) {
                std::fprintf(stderr, "make_demo_world: continent %d has %zu provinces too many\n",
                             continent, rest.size() - next);
                std::abort();
            }
        }
        // Sea zones, then lakes, the linked kind and the ice at the end;
        // two sea zones are fixed: off the southern capes of the Americas
        // and of Africa.
        std::vector<int32_t> seas, lakes, linked, ice;
        for (size_t d = 0; d < drafts_.size(); ++d) {
            switch (drafts_[d].kind) {
            case ProvinceKind::kSea:
                seas.push_back(static_cast<int32_t>(d));
                break;
            case ProvinceKind::kLake:
                lakes.push_back(static_cast<int32_t>(d));
                break;
            case ProvinceKind::kLinked:
                linked.push_back(static_cast<int32_t>(d));
                break;
            case ProvinceKind::kWasteland:
                ice.push_back(static_cast<int32_t>(d));
                break;
            default:
                break;
            }
        }
        // Only zones without an id count, so the second call cannot return the zone chosen by the
        // first.
        auto nearestSea = [&](int32_t x, int32_t y) {
            int32_t best = -1;
            int64_t bestDistance = INT64_MAX;
            for (int32_t d : seas) {
                const Draft& draft = drafts_[static_cast<size_t>(d)];
                const int64_t d2 = Distance2(DraftX(draft), DraftY(draft), x, y);
                if (draft.id == 0 && d2 < bestDistance) {
                    bestDistance = d2;
                    best = d;
                }
            }
            return best;
        };
        // The two fixed zones are given before the lists are filled, so that fill finds their ids
        // taken and steps over them.
        give(nearestSea(4900, 6900), 1240);
        give(nearestSea(10750, 6550), 1252);
        SortGeographically(seas);
        // The counter runs on through all four lists, so lakes follow the last sea zone, then the
        // linked provinces and then the ice, with no gap between.
        int32_t id = design::kFirstSeaId;
        auto fill = [&](const std::vector<int32_t>& list) {
            for (int32_t d : list) {
                if (drafts_[static_cast<size_t>(d)].id != 0)
                    continue;
                while (idToDraft[static_cast<size_t>(id)] >= 0)
                    ++id;
                give(d, id);
            }
        };
        fill(seas);
        fill(lakes);
        fill(linked);
        fill(ice);
        // From here on an id can be used as an index without a further test: each one from 1 to
        // kLastProvince has a draft, and the next check shows that no draft is left over.
        for (int32_t i = 1; i <= kLastProvince; ++i)
            if (idToDraft[static_cast<size_t>(i)] < 0) {
                std::fprintf(stderr, "make_demo_world: id %d has no province\n", i);
                std::abort();
            }
        if (static_cast<int32_t>(drafts_.size()) != kLastProvince) {
            std::fprintf(stderr, "make_demo_world: %zu provinces made\n", drafts_.size());
            std::abort();
        }
    }

    // Order is by region, then area, then bands of 400 pixels from north to south, then west to
    // east. Rows at y 390 and 410 fall in different bands, while 410 and 790 share one and are
    // ordered by x. Regions and areas must be set before it is called.
    void SortGeographically(std::vector<int32_t>& list) const {
        std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) {
            const Draft& da = drafts_[static_cast<size_t>(a)];
            const Draft& db = drafts_[static_cast<size_t>(b)];
            if (da.region != db.region)
                return da.region < db.region;
            if (da.area != db.area)
                return da.area < db.area;
            const int32_t ba = DraftY(da) / 400;
            const int32_t bb = DraftY(db) / 400;
            if (ba != bb)
                return ba < bb;
            return DraftX(da) < DraftX(db);
        });
    }

    // --- what each province is ------------------------------------------

    void Describe();

    void FindMixedCells() { map_.FindMixedCells(); }

    friend class ProvinceDescriber;
};

} // namespace demo

namespace demo {
namespace {

// Province names made from syllables; each name is used once.
class NameMaker {
public:
    // Cuts one hash into pieces that choose the syllables, and tries again with the next attempt
    // while the name is taken. A name can thus depend on names made earlier, so callers must keep
    // their order. The loop ends only while unused combinations remain.
    std::string Make(uint32_t salt) {
        static const char* const kFirst[] = {
            "Val", "Ost", "Ber", "Mor", "Kel", "Ard", "Sil", "Tor", "Ely",  "Hal", "Dun",
            "Cal", "Fen", "Rav", "Qua", "Zan", "Lor", "Mir", "Nar", "Pel",  "Sor", "Tal",
            "Ul",  "Vey", "Gar", "Hes", "Ith", "Jor", "Kas", "Lum", "Ober", "Ry"};
        static const char* const kMiddle[] = {"an", "er", "i",  "o", "al", "en", "ur", "a",
                                              "el", "is", "or", "u", "ar", "es", "in", "om"};
        static const char* const kLast[] = {"holm", "mark", "dor",  "wick", "stead", "gard",
                                            "mere", "vale", "burg", "heim", "ford",  "moor",
                                            "ia",   "ra",   "thal", "gan",  "kar",   "lis",
                                            "sun",  "var",  "ton",  "rak",  "lo",    "mos"};
        for (uint32_t attempt = 0;; ++attempt) {
            const uint32_t h = Hash(salt, attempt, 99);
            std::string name = kFirst[h % 32];
            // About two names in three get a middle syllable. A hash of 4660 takes first syllable
            // 20, middle 4 and last 2, which makes Soraldor.
            if ((h >> 5) % 3 != 0)
                name += kMiddle[(h >> 7) % 16];
            name += kLast[(h >> 11) % 24];
            if (used_.insert(name).second)
                return name;
        }
    }

private:
    // The names given out by this maker; another NameMaker would not know of them.
    std::set<std::string> used_;
};

} // namespace

void WorldMapBuilder::Describe() {
    WorldMap& map = map_;
    // Cells by id.
    map.cells_.resize(kCells);
    for (size_t cell = 0; cell < kCells; ++cell)
        map.cells_[cell] = static_cast<uint16_t>(drafts_[static_cast<size_t>(label_[cell])].id);
    map.depths_ = depth_;
    // The table is indexed by id. Entry 0 stays a blank that belongs to no province and is passed
    // over when names are made.
    map.provinces_.assign(kLastProvince + 1, WorldProvince{});
    WorldProvince& blank = map.provinces_[0];
    blank.name.assign(1, '-');
    std::vector<int64_t> heightRank;
    for (const Draft& draft : drafts_) {
        WorldProvince& p = map.provinces_[static_cast<size_t>(draft.id)];
        p.id = draft.id;
        p.kind = draft.kind;
        p.continent = draft.kind == ProvinceKind::kLand || draft.kind == ProvinceKind::kLinked
                          ? draft.continent
                          : 0;
        p.region = draft.region;
        p.area = draft.area;
        // The box is in pixels and includes its last row and column: cells 10 to 12 give 40 to 51.
        // DrawnProvinceAt relies on this when it keeps the edges of a box as they are.
        p.box = {draft.minColumn * kCell, draft.minRow * kCell, draft.maxColumn * kCell + kCell - 1,
                 draft.maxRow * kCell + kCell - 1};
        p.insideX = CentreX(static_cast<size_t>(draft.insideCell));
        p.insideY = CentreY(static_cast<size_t>(draft.insideCell));
        p.pixels = static_cast<int32_t>(draft.count * kCell * kCell);
        p.height = p.IsLand()
                       ? static_cast<int32_t>(draft.sumHeight / std::max<int64_t>(1, draft.count))
                       : 0;
        std::vector<int32_t> leading, linked;
        // touching is ordered by draft index, which says nothing about ids, so both lists are
        // sorted again. Linked provinces go to the end of the neighbours, behind the others.
        for (int32_t other : draft.touching) {
            const Draft& o = drafts_[static_cast<size_t>(other)];
            (o.kind == ProvinceKind::kLinked ? linked : leading).push_back(o.id);
        }
        std::sort(leading.begin(), leading.end());
        std::sort(linked.begin(), linked.end());
        p.neighbours = leading;
        p.neighbours.insert(p.neighbours.end(), linked.begin(), linked.end());
        if (p.kind == ProvinceKind::kLand)
            heightRank.push_back(p.height);
    }
    // The inside point moved onto the 16-pixel grid, still well inside.
    for (const Draft& draft : drafts_) {
        // A second pass, because PointInside reads the cells, depths, box and first inside point
        // that are already stored. Half the greatest depth is asked for, which leaves room to
        // reach a grid point.
        WorldProvince& p = map.provinces_[static_cast<size_t>(draft.id)];
        const auto [x, y] =
            map.PointInside(p.id, p.insideX, p.insideY, draft.insideDistance * kCell / 2);
        p.insideX = x;
        p.insideY = y;
    }
    std::sort(heightRank.begin(), heightRank.end());
    // Limits taken from the provinces themselves: of 1000 land provinces, entry 870 starts the
    // mountains and entry 150 ends the low ones. The shares thus stay much the same if the height
    // formula changes.
    const int64_t mountainHeight = heightRank[heightRank.size() * 87 / 100];
    const int64_t lowHeight = heightRank[heightRank.size() * 15 / 100];

    // Ports: the sea zone (or lake) a land province shares the longest coast with,
    // and a point of that zone a little off the shore nearest its inside.
    std::map<std::pair<int32_t, int32_t>, int64_t> coast; // (land, sea) -> shared cell sides
    for (size_t cell = 0; cell < kCells; ++cell) {
        const int32_t id = map.cells_[cell];
        if (map.provinces_[static_cast<size_t>(id)].kind != ProvinceKind::kLand)
            continue;
        // Each side shared by a land cell and a water cell adds 1, also across the seam, so the
        // count is the length of the coast in cell sides.
        ForNeighbours(cell, true, [&](size_t next) {
            const int32_t other = map.cells_[next];
            if (map.provinces_[static_cast<size_t>(other)].IsWater())
                ++coast[{id, other}];
        });
    }
    // A sea coast comes before a lake shore, then the longer one.
    auto rank = [&](int32_t water, int64_t length) {
        // The bonus for a sea is larger than any coast can be long. A sea with 3 sides therefore
        // beats a lake with 500, and the length decides only within one kind.
        return (map.provinces_[static_cast<size_t>(water)].kind == ProvinceKind::kSea ? 1ll << 40
                                                                                      : 0) +
               length;
    };
    for (const auto& [pair, length] : coast) {
        WorldProvince& p = map.provinces_[static_cast<size_t>(pair.first)];
        const auto current = coast.find({p.id, p.portSeaZone});
        // The pairs come in order of id, and only a strictly better water replaces the one held,
        // so on a tie the lower id stays the port's zone.
        if (p.portSeaZone == 0 ||
            (current != coast.end() &&
             rank(pair.second, length) > rank(p.portSeaZone, current->second)))
            p.portSeaZone = pair.second;
    }
    for (WorldProvince& p : map.provinces_) {
        // A province without water beside it keeps zone 0 and gets no port point.
        if (p.portSeaZone == 0)
            continue;
        // A margin of 12 pixels is three cells from the zone's border. PointInside lowers it by
        // itself where the zone is not that deep.
        const auto [x, y] = map.PointInside(p.portSeaZone, p.insideX, p.insideY, 12);
        p.portX = x;
        p.portY = y;
    }

    // The strait markers: half way between the nearest coasts of each pair.
    for (const auto& [a, b] : straitDrafts_) {
        WorldMap::Strait strait;
        strait.a = drafts_[static_cast<size_t>(a)].id;
        strait.b = drafts_[static_cast<size_t>(b)].id;
        // A crossing holds its lower draft first while a strait pair has its mainland end first,
        // so both orders are tried. There is at most one crossing for a pair.
        for (const Crossing& c : crossings_)
            if ((c.a == a && c.b == b) || (c.a == b && c.b == a)) {
                const int32_t xa = CentreX(c.cellA);
                const int32_t dx = WrapDx(CentreX(c.cellB) - xa);
                // The half difference may lead past either edge of the map, and adding the width
                // before the remainder brings it back into range.
                strait.x = (xa + dx / 2 + kMapWidth) % kMapWidth;
                strait.y = (CentreY(c.cellA) + CentreY(c.cellB)) / 2;
                break;
            }
        map.straits_.push_back(strait);
    }

    NameMaker names;
    for (WorldProvince& p : map.provinces_) {
        if (p.id == 0)
            continue;
        const uint32_t h = Hash(static_cast<uint32_t>(p.id), 11, 3);
        // The names are made in order of id, so when two ids lead to the same name, the lower one
        // keeps it and the other tries again.
        const std::string base = names.Make(static_cast<uint32_t>(p.id));
        const int32_t y = p.insideY;
        switch (p.kind) {
        case ProvinceKind::kSea: {
            // The same number picks from both lists, so that a name has words in front or behind
            // but not both: Sea of, Gulf of, then Sea or Deep after the name.
            static const char* const kForms[] = {"Sea of ", "Gulf of ", "", ""};
            static const char* const kEnds[] = {"", "", " Sea", " Deep"};
            p.name = kForms[h % 4] + base + kEnds[h % 4];
            p.terrain = 5;
            p.ice = y < 650 || y > 6700 ? 1 : 0;
            // Only zones in two bands, one either side of the map's middle, can have the mark, and
            // of those about one in three does. The choice comes from the hash of the id and so
            // stays the same.
            p.storm = ((y > 2700 && y < 3300) || (y > 4000 && y < 4600)) && h % 3 == 0 ? 1 : 0;
            break;
        }
        case ProvinceKind::kLake:
            p.name = "Lake " + base;
            p.terrain = 5;
            p.ice = y < 1600 ? 1 : 0;
            break;
        case ProvinceKind::kLinked:
            p.name = base + " Waste";
            p.terrain = 6;
            break;
        case ProvinceKind::kWasteland:
            p.name = base + " Ice";
            p.terrain = 8;
            p.ice = 1;
            break;
        default: {
            p.name = base;
            const int32_t latitude = std::abs(y - kMapHeight / 2); // 0 at the equator
            const double dry = Fractal(p.insideX, p.insideY, {1184, 592}, 21);
            const double wet = Fractal(p.insideX, p.insideY, {592, 296}, 22);
            const double wood = Fractal(p.insideX, p.insideY, {296, 148}, 23);
            // The first test that fits decides, so the order sets the priority: a province that is
            // high enough gets 2 even where the dry noise would give it 3. The number 1 comes
            // after these and 0 takes what is left.
            if (p.height >= mountainHeight)
                p.terrain = 2;
            else if (latitude > 500 && latitude < 1500 && dry > 0.05)
                p.terrain = 3;
            else if (p.height <= lowHeight && wet > 0.15)
                p.terrain = 4;
            else if (wood > 0.18 || latitude > 2300)
                p.terrain = 1;
            else
                p.terrain = 0;
            // Terrain 3 settles the climate wherever it lies. The rest goes by y from north to
            // south, and each test relies on the ones above it: y < 2600 here means 2000 to 2599.
            if (p.terrain == 3)
                p.climate = 1;
            else if (y < 1300)
                p.climate = 0;
            else if (y < 2000)
                p.climate = 7;
            else if (y < 2600)
                p.climate = 5;
            else if (y < 3000 || (y > 4300 && y < 5000))
                p.climate = 3;
            else if (y <= 4300)
                p.climate = p.terrain == 1 || p.terrain == 4 ? 6 : 4;
            else
                p.climate = 8;
            p.ice = y < 700 ? 1 : 0;
            break;
        }
        }
    }
}

std::pair<int32_t, int32_t> WorldMap::PointInside(int32_t id, int32_t x, int32_t y,
                                                  int32_t margin) const {
    const WorldProvince& p = Province(id);
    // The margin is wanted in pixels but depths are in cells, so 12 becomes 3. A negative margin
    // counts as none.
    const int32_t want = std::max(0, margin / kCellSize);
    // The deepest the province gets, so that the margin can be met.
    int32_t deepest = 0;
    for (int32_t row = p.box.top / kCellSize; row <= p.box.bottom / kCellSize; ++row)
        for (int32_t column = p.box.left / kCellSize; column <= p.box.right / kCellSize; ++column) {
            const size_t cell = static_cast<size_t>(row) * kColumns + static_cast<size_t>(column);
            if (cells_[cell] == id)
                deepest = std::max<int32_t>(deepest, depths_[cell]);
        }
    // The margin gives way to what the province has. Asking for more than its greatest depth would
    // leave no cell to choose from.
    const int32_t need = std::min(want, deepest);
    int64_t best = INT64_MAX;
    std::pair<int32_t, int32_t> point{p.insideX, p.insideY};
    // Points on the 16-pixel grid lie in the same province at every zoom
    // (each zoom level samples the map at such points); a province too small
    // to hold one takes a point of its own off the grid.
    for (int32_t pass = 0; pass < 2 && best == INT64_MAX; ++pass)
        for (int32_t row = p.box.top / kCellSize; row <= p.box.bottom / kCellSize; ++row)
            for (int32_t column = p.box.left / kCellSize; column <= p.box.right / kCellSize;
                 ++column) {
                const size_t cell =
                    static_cast<size_t>(row) * kColumns + static_cast<size_t>(column);
                if (cells_[cell] != id || depths_[cell] < need)
                    continue;
                // With cells of 4 pixels, each fourth column and row starts on a multiple of 16.
                // The first pass returns that corner pixel, so column 8 and row 12 give 32, 48;
                // the second pass returns the middle of any cell deep enough.
                const bool onGrid = column % 4 == 0 && row % 4 == 0;
                if (pass == 0 && !onGrid)
                    continue;
                const int32_t cx = column * kCellSize + (pass == 0 ? 0 : kCellSize / 2);
                const int32_t cy = row * kCellSize + (pass == 0 ? 0 : kCellSize / 2);
                const int64_t d2 = Distance2(cx, cy, x, y);
                if (d2 < best) {
                    best = d2;
                    point = {cx, cy};
                }
            }
    return point;
}

// x goes round the map, so -1 is the last column, while y stops at the top and bottom edges. Each
// pair of numbers thus has a cell, and callers need no test of their own.
size_t WorldMap::CellIndex(int32_t x, int32_t y) {
    x %= kMapWidth;
    if (x < 0)
        x += kMapWidth;
    y = std::clamp(y, 0, kMapHeight - 1);
    return static_cast<size_t>(y / kCellSize) * kColumns + static_cast<size_t>(x / kCellSize);
}

int32_t WorldMap::ProvinceAt(int32_t x, int32_t y) const {
    return cells_[CellIndex(x, y)];
}

namespace {

// The drawn coasts and borders are smoothed over this many map pixels on
// each side of a pixel (a tent of that half-width over the cells).
constexpr int32_t kSmoothing = WorldMap::kDrawnReach;
// The cells under a pixel's tent and under its four neighbours' tents lie
// within this many cells of the pixel's cell.
constexpr int32_t kTentReach = kSmoothing / WorldMap::kCellSize + 1;

} // namespace

void WorldMap::FindMixedCells() {
    // The smallest and largest province id within kTentReach cells of each
    // cell, side by side first, then up and down: a cell is mixed where
    // they differ.
    std::vector<uint16_t> low(cells_.size());
    std::vector<uint16_t> high(cells_.size());
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
            uint16_t lo = 0xffff;
            uint16_t hi = 0;
            for (int32_t d = -kTentReach; d <= kTentReach; ++d) {
                // Taking the lowest and highest along rows and then along columns covers the whole
                // square at the cost of two lines of cells. The two ids are equal exactly when the
                // square holds one province only.
                const uint16_t id = cells_[static_cast<size_t>(row) * kColumns +
                                           static_cast<size_t>((column + d + kColumns) % kColumns)];
                lo = std::min(lo, id);
                hi = std::max(hi, id);
            }
            low[static_cast<size_t>(row) * kColumns + column] = lo;
            high[static_cast<size_t>(row) * kColumns + column] = hi;
        }
    mixed_.assign(cells_.size(), 0);
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
            uint16_t lo = 0xffff;
            uint16_t hi = 0;
            for (int32_t d = -kTentReach; d <= kTentReach; ++d) {
                // Rows past the top or bottom repeat the edge row, which adds no province that is
                // not there. Columns wrapped in the first pass.
                const size_t at =
                    static_cast<size_t>(std::clamp(row + d, 0, kRows - 1)) * kColumns + column;
                lo = std::min(lo, low[at]);
                hi = std::max(hi, high[at]);
            }
            mixed_[static_cast<size_t>(row) * kColumns + column] = lo != hi ? 1 : 0;
        }
}

int32_t WorldMap::DrawnProvinceAt(int32_t x, int32_t y) const {
    // The same range as in CellIndex, but done here too, because x and y themselves are used below
    // for the place inside the cell, the boxes and the noise.
    x %= kMapWidth;
    if (x < 0)
        x += kMapWidth;
    y = std::clamp(y, 0, kMapHeight - 1);
    const size_t cell = CellIndex(x, y);
    const int32_t own = cells_[cell];
    // Where just one province lies within the tent's reach, no other can take the pixel. Most of a
    // large province ends here, without any of the work below.
    if (!mixed_[cell])
        return own;
    // A cell keeps its four middle pixels, so that no province is worn away.
    const int32_t cx = x % kCellSize;
    const int32_t cy = y % kCellSize;
    if ((cx == 1 || cx == 2) && (cy == 1 || cy == 2))
        return own;
    const MapRect& ownBox = provinces_[static_cast<size_t>(own)].box;
    if (x == ownBox.left || x == ownBox.right || y == ownBox.top || y == ownBox.bottom)
        return own; // the bounding boxes stay as the cells drew them
    // Each province's share of the cells under a tent around the pixel; the
    // largest other share, pushed about by a little noise, takes the pixel
    // when it passes a half: steps are rounded off and straight runs wander
    // by a pixel or two. A cell's weight is the product of its two tent
    // heights, 1 - |d| / kSmoothing for its centre's distance d from the
    // pixel's centre on each axis; d is a whole or half pixel, so
    // 2 * kSmoothing times a height is a whole number, and the shares are
    // counted in whole units first. They decide, unless two provinces share
    // the largest part or the pushed share lies within a hair of a half:
    // then the sums in doubles, row by row as the map has always been drawn,
    // decide, so that every pixel stays as it was.
    const int32_t column0 = static_cast<int32_t>(cell % kColumns);
    const int32_t row0 = static_cast<int32_t>(cell / kColumns);
    // The tent covers one cell less on each side than kTentReach, and the list of other provinces
    // cannot be longer than the cells it looks at.
    constexpr size_t kTentCells = (2 * kTentReach - 1) * (2 * kTentReach - 1);
    // The height of the tent over a cell at `start` (its first pixel on the
    // axis) for the pixel at `at`, in 1 / (2 * kSmoothing).
    auto height = [](int32_t start, int32_t at) {
        // Twice the tent's half-width less twice the distance between the centres, which keeps
        // halves out. With cells of 4, a cell from 8 and a pixel at 10 have centres at 10 and
        // 10.5, and the formula takes off |2 * (8 - 10) + 3| = 1.
        return 2 * kSmoothing - std::abs(2 * (start - at) + kCellSize - 1);
    };
    // The tent's columns (wrapping east-west) and their heights.
    std::array<size_t, 2 * kTentReach - 1> columns{};
    std::array<int32_t, 2 * kTentReach - 1> wxs{};
    size_t used = 0;
    for (int32_t column = column0 - kTentReach + 1; column < column0 + kTentReach; ++column) {
        const int32_t wx = height(column * kCellSize, x);
        if (wx <= 0)
            continue;
        columns[used] = static_cast<size_t>((column + kColumns) % kColumns);
        wxs[used++] = wx;
    }
    // The other provinces' units, in the order they appear (only the first
    // `count` are written); the total counts every cell's.
    std::array<std::pair<int32_t, int32_t>, kTentCells> units;
    size_t count = 0;
    int32_t total = 0;
    const uint16_t* const cells = cells_.data();
    // Rows outside the map are left out, not repeated. The total is then smaller too, so the
    // shares near the top and bottom still add up to one.
    for (int32_t row = std::max(0, row0 - kTentReach + 1); row < std::min(kRows, row0 + kTentReach);
         ++row) {
        const int32_t wy = height(row * kCellSize, y);
        if (wy <= 0)
            continue;
        const uint16_t* const line = cells + static_cast<size_t>(row) * kColumns;
        for (size_t k = 0; k < used; ++k) {
            const int32_t id = line[columns[k]];
            const int32_t weight = wxs[k] * wy;
            total += weight;
            if (id == own)
                continue;
            // A plain search through the list is enough, since few provinces meet under one tent.
            size_t j = 0;
            while (j < count && units[j].first != id)
                ++j;
            if (j == count)
                units[count++] = {id, 0};
            units[j].second += weight;
        }
    }
    int32_t other = own;
    int32_t most = 0;
    bool tied = false;
    for (size_t k = 0; k < count; ++k) {
        // A tie is noted when a share equals the largest so far and forgotten when a larger one
        // follows: 30, 30, 50 ends without a tie, 50, 50 with one.
        tied = tied || units[k].second == most;
        if (units[k].second > most) {
            most = units[k].second;
            other = units[k].first;
            tied = false;
        }
    }
    if (other == own)
        return own;
    // The two noises move the share by at most 0.24 either way. A share over 0.74 therefore takes
    // the pixel, one under 0.26 does not, and between them the noise makes the border wander.
    const double pushed =
        static_cast<double>(most) / total + Noise(x, y, 16, 31) * 0.16 + Noise(x, y, 8, 32) * 0.08;
    if (!tied && pushed <= 0.5 - 1e-9)
        return own;
    // Beyond this band the integer count has settled the matter. The sums below must keep their
    // order of adding and the same noise terms, because a different order can round the last digit
    // another way and flip a pixel.
    if (tied || pushed <= 0.5 + 1e-9) {
        const double px = x + 0.5;
        const double py = y + 0.5;
        std::array<std::pair<int32_t, double>, kTentCells> shares{};
        count = 0;
        double sum = 0;
        for (int32_t row = row0 - kTentReach + 1; row < row0 + kTentReach; ++row) {
            if (row < 0 || row >= kRows)
                continue;
            const double wy = 1.0 - std::fabs(row * kCellSize + kCellSize / 2.0 - py) / kSmoothing;
            if (wy <= 0)
                continue;
            for (int32_t column = column0 - kTentReach + 1; column < column0 + kTentReach;
                 ++column) {
                const double wx =
                    1.0 - std::fabs(column * kCellSize + kCellSize / 2.0 - px) / kSmoothing;
                if (wx <= 0)
                    continue;
                const int32_t id = cells_[static_cast<size_t>(row) * kColumns +
                                          static_cast<size_t>((column + kColumns) % kColumns)];
                sum += wx * wy;
                size_t k = 0;
                while (k < count && shares[k].first != id)
                    ++k;
                if (k == count)
                    shares[count++] = {id, 0.0};
                shares[k].second += wx * wy;
            }
        }
        other = own;
        double best = 0;
        // With an exact tie in these sums, the province met first in row order is kept.
        for (size_t k = 0; k < count; ++k)
            if (shares[k].first != own && shares[k].second > best) {
                best = shares[k].second;
                other = shares[k].first;
            }
        if (other == own ||
            best / sum + Noise(x, y, 16, 31) * 0.16 + Noise(x, y, 8, 32) * 0.08 <= 0.5)
            return own;
    }
    const MapRect& otherBox = provinces_[static_cast<size_t>(other)].box;
    // A province does not gain pixels outside its box, so the boxes written by Describe also hold
    // for the map as drawn.
    if (x < otherBox.left || x > otherBox.right || y < otherBox.top || y > otherBox.bottom)
        return own;
    // Every province whose cells lie under this pixel's tent or under its
    // neighbours' already touches the one taking the pixel, so that no two
    // provinces come to touch that did not before, whatever the pixels
    // around become.
    const std::vector<int32_t>& touching = provinces_[static_cast<size_t>(other)].neighbours;
    for (int32_t row = row0 - kTentReach; row <= row0 + kTentReach; ++row)
        for (int32_t column = column0 - kTentReach; column <= column0 + kTentReach; ++column) {
            const int32_t id =
                cells_[static_cast<size_t>(std::clamp(row, 0, kRows - 1)) * kColumns +
                       static_cast<size_t>((column + kColumns) % kColumns)];
            // One province in the window that is neither the taker nor its neighbour is enough to
            // leave the pixel with its owner. Borders near a meeting of several provinces
            // therefore often stay as the cells have them.
            if (id != other && std::find(touching.begin(), touching.end(), id) == touching.end())
                return own;
        }
    return other;
}

int32_t WorldMap::DepthAt(int32_t x, int32_t y) const {
    // The depth is counted in whole cells from the province's border, so the result is a multiple
    // of the cell size and 0 in a border cell.
    return depths_[CellIndex(x, y)] * kCellSize;
}

int32_t WorldMap::HeightAt(int32_t x, int32_t y) const {
    // 0 on sea, lakes and ice, and at least 1 on land.
    return heights_[CellIndex(x, y)];
}

const WorldMap& TheWorldMap() {
    // The map is built at the first call and kept until the program ends, so the first caller
    // waits for the whole build. C++ lets only one thread run the initialiser, and others wait for
    // it.
    static const WorldMap map = [] {
        WorldMap made;
        WorldMapBuilder(made).Build();
        return made;
    }();
    return map;
}

// Noise for callers outside the builder, with any x and with a y above the map taken as the top
// row. The period must divide the map's width here too, or a step shows at the seam.
double ValueNoise(int32_t x, int32_t y, int32_t period, uint32_t salt) {
    x %= kMapWidth;
    if (x < 0)
        x += kMapWidth;
    return Noise(x, std::max(y, 0), period, salt);
}

// Noise from slopes at the lattice points instead of heights, which leaves fewer square patches
// than Noise. It takes fractions and negative coordinates, but it does not wrap, so its values do
// not meet at the map's seam.
double GradientNoise(double x, double y, double period, uint32_t salt) {
    // Eight directions of the lattice's slopes and four turns of the
    // lattice, as fixed numbers.
    static constexpr double kGradients[8][2] = {
        {1, 0},  {0.70710678, 0.70710678},   {0, 1},  {-0.70710678, 0.70710678},
        {-1, 0}, {-0.70710678, -0.70710678}, {0, -1}, {0.70710678, -0.70710678},
    };
    static constexpr double kTurns[4][2] = {
        {0.95533649, 0.29552021},
        {0.45359612, 0.89120736},
        {-0.41614684, 0.90929743},
        {-0.90407214, 0.42737988},
    };
    // The salt turns and shifts the lattice as well as changing the hash, so that layers with
    // different salts do not line up. Salt 10 takes turn 2, a shift of 3 * 0.37 = 1.11 in x and
    // none in y.
    const double c = kTurns[salt % 4][0];
    const double s = kTurns[salt % 4][1];
    const double fx = (c * x - s * y) / period + 0.37 * (salt % 7);
    const double fy = (s * x + c * y) / period + 0.61 * (salt % 5);
    // floor rounds down below zero as well, so the fractions stay between 0 and 1 on both sides of
    // the origin, which a cast to an integer would not ensure.
    const double ix = std::floor(fx);
    const double iy = std::floor(fy);
    const double tx = fx - ix;
    const double ty = fy - iy;
    auto dot = [&](int32_t cx, int32_t cy, double dx, double dy) {
        // Three bits of the hash choose one of the eight directions. A negative lattice number
        // wraps when it becomes unsigned, which is well defined and gives each point one hash.
        const uint32_t h = Hash(static_cast<uint32_t>(static_cast<int32_t>(ix) + cx),
                                static_cast<uint32_t>(static_cast<int32_t>(iy) + cy), salt + 977) &
                           7;
        return kGradients[h][0] * dx + kGradients[h][1] * dy;
    };
    // This curve has no slope and no bend at either end, so lattice lines do not show even where
    // the noise is shaded. At 0.5 it gives 0.125 * 4 = 0.5.
    auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    const double u = fade(tx);
    const double v = fade(ty);
    const double top = dot(0, 0, tx, ty) + (dot(1, 0, tx - 1, ty) - dot(0, 0, tx, ty)) * u;
    const double bottom =
        dot(0, 1, tx, ty - 1) + (dot(1, 1, tx - 1, ty - 1) - dot(0, 1, tx, ty - 1)) * u;
    // The value is 0 at each lattice point. In the middle of a square, four diagonal slopes
    // pointing inward give 0.707, the largest possible, and the factor stretches that to about
    // 0.99.
    return (top + (bottom - top) * v) * 1.4;
}

} // namespace demo
