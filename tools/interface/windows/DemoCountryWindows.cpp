// The budget and technology windows' pictures, drawn here (224 x 344 each,
// the bronze frame of the other windows):
//   gfx\interface\iw_tech.bmp, a dark steel plate with three gauge wells, a
//   research band, a maintenance groove and a well for the description;
//   gfx\interface\iw_Budget.bmp, a ledger of dark leather ruled into its
//   income, expense, investment and balance blocks;
//   gfx\interface\iw_Resource.bmp, a merchant's green cloth with a frame for
//   the goods' picture and wells for the market, production and trade;
//   gfx\interface\iw_country.bmp, dark blue velvet with wells for the name,
//   the shield, the rank and the religion, the ruler and the ratings;
//   gfx\interface\icon_diplomatic.bmp (a scroll), icon_admin.bmp (a key),
//   icon_military.bmp (a sword) and icon_vp.bmp (a laurel star), 24 x 24 on
//   the colour key;
//   gfx\interface\iw_religion.bmp, a stone chapel wall with a lancet window
//   over the state religion and wells for the choices, the tolerances and
//   the next religious event;
//   the windows' texts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"
#include "tools/formats/PictureSheet.h"

namespace {

using demo::Rgb;

constexpr Rgb kBronze{120, 82, 40};
constexpr Rgb kGold{222, 176, 64};
constexpr int32_t kWidth = 224;
constexpr int32_t kHeight = 344;

struct Canvas {
    Canvas(int32_t w, int32_t h, Rgb fill)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    void Set(int32_t x, int32_t y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, Rgb c) {
        for (int32_t y = t; y < b; ++y)
            for (int32_t x = l; x < r; ++x)
                Set(x, y, c);
    }
    // A sunken well: darker inside, a shadow above and left, a light edge
    // below and right.
    void Well(int32_t l, int32_t t, int32_t r, int32_t b, Rgb inside) {
        Fill(l, t, r, b, inside);
        Fill(l, t, r, t + 1, {12, 10, 8});
        Fill(l, t, l + 1, b, {12, 10, 8});
        Fill(l, b - 1, r, b, kBronze);
        Fill(r - 1, t, r, b, kBronze);
    }
    void Rule(int32_t l, int32_t r, int32_t y, Rgb c) { Fill(l, y, r, y + 1, c); }
    void Frame() {
        for (int32_t i = 0; i < 3; ++i) {
            const Rgb c = i == 1 ? kGold : kBronze;
            Fill(i, i, width - i, i + 1, c);
            Fill(i, height - i - 1, width - i, height - i, c);
            Fill(i, i, i + 1, height - i, c);
            Fill(width - i - 1, i, width - i, height - i, c);
        }
    }
    std::vector<uint8_t> Bmp() const { return demo::MakeBmp24(width, height, pixels); }

    int32_t width;
    int32_t height;
    std::vector<Rgb> pixels;
};

uint8_t Channel(double value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Brushed steel, dark enough for white and orange text.
Canvas Steel() {
    Canvas c(kWidth, kHeight, {40, 44, 50});
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const double brush = 6.0 * std::sin(y * 1.7 + std::sin(x * 0.03) * 4.0);
            const double light = 10.0 * (1.0 - y / double(kHeight));
            c.Set(x, y,
                  {Channel(40 + brush + light), Channel(44 + brush + light),
                   Channel(52 + brush + light)});
        }
    return c;
}

std::vector<uint8_t> TechWindow() {
    Canvas c = Steel();
    // Title bands for the track's name and level, and the maintenance.
    c.Well(12, 14, 212, 62, {22, 26, 34});
    c.Well(12, 126, 212, 146, {22, 26, 34});
    // The three gauges' wells under their names.
    for (int32_t centre : {54, 112, 168})
        c.Well(centre - 26, 68, centre + 26, 96, {26, 30, 38});
    // The research line, the unit counts and the upkeep.
    c.Well(12, 99, 212, 118, {30, 34, 42});
    c.Rule(20, 204, 166, {90, 96, 106});
    c.Rule(20, 204, 185, {90, 96, 106});
    // The maintenance groove the slider runs in.
    c.Well(42, 203, 154, 219, {18, 20, 26});
    // The description.
    c.Well(26, 222, 212, 302, {24, 28, 36});
    c.Frame();
    return c.Bmp();
}

// Dark leather with gilt rules between the ledger's blocks.
std::vector<uint8_t> BudgetWindow() {
    Canvas c(kWidth, kHeight, {56, 34, 24});
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t h = demo::MixBits(static_cast<uint32_t>(y * kWidth + x));
            const double grain = static_cast<double>(h % 9) - 4.0;
            c.Set(x, y,
                  {Channel(56 + grain), Channel(34 + grain * 0.7), Channel(24 + grain * 0.5)});
        }
    // The blocks: income, fixed expenses, investments, balance, inflation.
    const int32_t blocks[][2] = {{12, 104}, {106, 166}, {167, 274}, {277, 298}, {301, 318}};
    for (const auto& block : blocks)
        c.Well(14, block[0], 210, block[1], {40, 24, 18});
    for (int32_t y : {105, 166, 275, 299})
        c.Rule(20, 204, y, kGold);
    c.Frame();
    return c.Bmp();
}

// Green baize with the goods' picture frame under the title.
std::vector<uint8_t> GoodsWindow() {
    Canvas c(kWidth, kHeight, {24, 52, 36});
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const double weave =
                ((x + y) % 4 == 0 ? 5.0 : 0.0) + ((x - y + 400) % 6 == 0 ? 3.0 : 0.0);
            c.Set(x, y, {Channel(24 + weave), Channel(52 + weave), Channel(36 + weave)});
        }
    c.Well(12, 12, 212, 34, {14, 32, 22});
    c.Well(96, 34, 128, 66, {14, 32, 22});
    c.Well(18, 87, 206, 148, {16, 38, 26});
    c.Well(18, 163, 206, 238, {16, 38, 26});
    c.Well(18, 251, 206, 313, {16, 38, 26});
    c.Frame();
    return c.Bmp();
}

std::vector<uint8_t> CountryWindow() {
    Canvas c(kWidth, kHeight, {22, 28, 58});
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const double sheen = 8.0 * std::sin(x * 0.05 + y * 0.02) * std::cos(y * 0.03);
            c.Set(x, y, {Channel(22 + sheen), Channel(28 + sheen), Channel(58 + sheen * 1.5)});
        }
    c.Well(10, 8, 214, 40, {12, 16, 36});    // the name
    c.Well(22, 57, 72, 107, {12, 16, 36});   // the shield
    c.Well(78, 62, 146, 96, {12, 16, 36});   // the rank
    c.Well(166, 55, 208, 97, {12, 16, 36});  // the religion
    c.Well(40, 110, 184, 136, {12, 16, 36}); // the standing
    c.Well(12, 144, 212, 224, {16, 20, 44}); // the ruler and his abilities
    c.Well(20, 228, 206, 316, {16, 20, 44}); // the ratings
    for (int32_t y : {243, 257, 271, 285, 299})
        c.Rule(26, 200, y, {44, 52, 96});
    c.Frame();
    return c.Bmp();
}

enum class Icon { Scroll, Key, Sword, Star };

// A 24 x 24 sign on the colour key, gold with a dark outline.
std::vector<uint8_t> IconPicture(Icon icon) {
    constexpr Rgb kKeyColour{0, 255, 0};
    constexpr Rgb kInk{40, 26, 10};
    constexpr Rgb kMetal{232, 196, 96};
    Canvas c(24, 24, kKeyColour);
    auto box = [&](int32_t l, int32_t t, int32_t r, int32_t b, Rgb fill) {
        c.Fill(l - 1, t - 1, r + 1, b + 1, kInk);
        c.Fill(l, t, r, b, fill);
    };
    switch (icon) {
    case Icon::Scroll:
        box(5, 4, 19, 20, {238, 226, 190});
        for (int32_t y : {8, 11, 14})
            c.Rule(8, 16, y, kInk);
        box(3, 3, 21, 5, kMetal);
        box(3, 19, 21, 21, kMetal);
        break;
    case Icon::Key:
        box(4, 4, 11, 11, kMetal);
        c.Fill(6, 6, 9, 9, kKeyColour);
        box(10, 7, 21, 9, kMetal);
        box(16, 9, 18, 13, kMetal);
        box(19, 9, 21, 12, kMetal);
        break;
    case Icon::Sword:
        for (int32_t i = 0; i < 13; ++i)
            box(6 + i, 4 + i, 8 + i, 6 + i, {210, 214, 224});
        box(4, 14, 10, 16, kMetal);
        box(3, 17, 6, 20, kMetal);
        break;
    case Icon::Star:
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 0; x < 24; ++x) {
                const double dx = x - 11.5;
                const double dy = y - 11.5;
                const double angle = std::atan2(dy, dx);
                const double reach = 6.0 + 4.5 * std::cos(5.0 * angle);
                const double r = std::sqrt(dx * dx + dy * dy);
                if (r <= reach + 1.0)
                    c.Set(x, y, r <= reach ? kMetal : kInk);
            }
        break;
    }
    return c.Bmp();
}

std::vector<uint8_t> ReligionWindow() {
    Canvas c(kWidth, kHeight, {70, 66, 60});
    // Ashlar: courses of stone with mortar joints.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const int32_t course = y / 14;
            const int32_t shift = (course % 2) * 18;
            const bool joint = y % 14 == 0 || (x + shift) % 36 == 0;
            const uint32_t h = demo::MixBits(static_cast<uint32_t>(course * 31 + (x + shift) / 36));
            const double tone = joint ? -22.0 : static_cast<double>(h % 13) - 6.0;
            c.Set(x, y, {Channel(70 + tone), Channel(66 + tone), Channel(60 + tone)});
        }
    c.Well(12, 10, 212, 86, {30, 28, 40});   // the state religion and the choices
    c.Well(12, 88, 212, 270, {34, 30, 28});  // the tolerances
    c.Well(12, 272, 212, 316, {30, 28, 40}); // the religious event
    // A lancet window of coloured glass at the top right.
    for (int32_t y = 14; y < 80; ++y)
        for (int32_t x = 180; x < 206; ++x) {
            const double dx = (x - 193) / 13.0;
            const double arch = y < 28 ? std::sqrt(std::max(0.0, 1.0 - dx * dx)) * 14.0 : 14.0;
            if (28 - y > arch)
                continue;
            const bool lead = (x - 180) % 9 == 0 || (y - 14) % 11 == 0;
            const Rgb glass = ((x / 9 + y / 11) % 3 == 0)   ? Rgb{150, 40, 40}
                              : ((x / 9 + y / 11) % 3 == 1) ? Rgb{40, 70, 150}
                                                            : Rgb{170, 140, 50};
            c.Set(x, y, lead ? Rgb{24, 22, 20} : glass);
        }
    c.Frame();
    return c.Bmp();
}

bool WriteCountryWindows(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface";
    bool ok = demo::WriteFile(folder / "iw_tech.bmp", TechWindow());
    ok = demo::WriteFile(folder / "iw_Resource.bmp", GoodsWindow()) && ok;
    ok = demo::WriteFile(folder / "iw_country.bmp", CountryWindow()) && ok;
    ok = demo::WriteFile(folder / "iw_religion.bmp", ReligionWindow()) && ok;
    ok = demo::WriteFile(folder / "icon_diplomatic.bmp", IconPicture(Icon::Scroll)) && ok;
    ok = demo::WriteFile(folder / "icon_admin.bmp", IconPicture(Icon::Key)) && ok;
    ok = demo::WriteFile(folder / "icon_military.bmp", IconPicture(Icon::Sword)) && ok;
    ok = demo::WriteFile(folder / "icon_vp.bmp", IconPicture(Icon::Star)) && ok;
    return demo::WriteFile(folder / "iw_Budget.bmp", BudgetWindow()) && ok;
}

const demo::DemoWriter kWriter("gfx/interface/iw_tech.bmp", &WriteCountryWindows);

const demo::DemoText kTexts[] = {
    // The technology windows.
    {"MILWCLOSE", "Close"},
    {"MILLAND", "Land technology"},
    {"MILLANDMA", "Army maintenance"},
    {"MILNAVAL", "Naval technology"},
    {"MILNAVALMA", "Navy maintenance"},
    {"MILWRESEARCH", "Research"},
    {"MILWSHOCK", "Shock"},
    {"MILWMORALE", "Morale"},
    {"MILWFIRE", "Fire"},
    {"MILCOST", "Upkeep"},
    {"MILTOTALS", "Units"},
    {"MILMAIN", "Maintenance"},
    {"LTLEVEL_LTIW", "Money put into land technology drills the regiments and casts new guns. "
                     "Lower maintenance saves gold but lets the armies decay."},
    {"NTLEVEL_NTIW", "Money put into naval technology builds better hulls and trains the crews. "
                     "Lower maintenance saves gold but leaves the ships to rot."},
    // The budget window.
    {"CLOSE", "Close"},
    {"HEAD_FIN", "Monthly budget"},
    {"IWBINCOME", "Income"},
    {"IWBTAXATION", "Taxation"},
    {"IWBPRODUCTION", "Production"},
    {"IWBTRADE", "Trade"},
    {"IWBGOLD", "Gold"},
    {"IWBTOTAL", "Total"},
    {"IWBFEXPENSE", "Fixed expenses"},
    {"IWBMAINTEN", "Maintenance"},
    {"IWBINTEREST", "Interest"},
    {"IWBBEXP", "Investments"},
    {"IWBLTECH", "Land tech"},
    {"IWBNTECH", "Naval tech"},
    {"IWBSTB", "Stability"},
    {"IWBPE", "Production"},
    {"IWBTE", "Trade"},
    {"IWBMONTHLY", "Balance"},
    {"IWBINFLATION", "Inflation"},
    // The goods window.
    {"HEAD_RES", "Trade goods"},
    {"RWBACK", "Back"},
    {"RW_NA", "n/a"},
    {"RWBASIC", "Basic price"},
    {"RWSUPPLY", "Supply"},
    {"RWDEMAND", "Demand"},
    {"RWCURRENT", "Current price"},
    {"RWPROD", "Production"},
    {"RWOURP", "Our output"},
    {"RWUNITS", "%d units"},
    {"RWPE", "Efficiency"},
    {"RWPINC", "Income"},
    {"RWLEADING", "Leader"},
    {"RWNONE", "Nobody"},
    {"RWTRADE", "Trade"},
    {"RWOURT", "Our share"},
    {"RWTE", "Efficiency"},
    {"RWTINC", "Income"},
    {"RW_I_GOLD", "Gold is mined, not traded: it goes straight into the treasury."},
    {"RW_D_GOLD", "Too much gold raises inflation."},
    {"RW_I_BASICPRICE", "%s is a %s good."},
    {"RW_I_PRICE_VH", "very costly"},
    {"RW_I_PRICE_H", "costly"},
    {"RW_I_PRICE_M", "middling"},
    {"RW_I_PRICE_L", "cheap"},
    {"RW_I_SUPPLY", "How much %s the world offers."},
    {"RW_D_SUPPLY", "%d provinces produce %s."},
    {"RW_I_MAIN", "The price follows supply and demand."},
    {"RW_I_PROD", "Our production of %s."},
    {"RW_D_PROD", "Provinces and manufactories make goods."},
    {"RW_I_INFRA", "We collect %d\\%% of what our provinces make."},
    {"RW_D_INFRA", "Infrastructure raises the efficiency."},
    {"RW_I_OURPI", "What our %s earns us a year."},
    {"RW_D_OURPI", "Output times efficiency times price."},
    {"RW_I_LEADER", "The greatest producer of %s."},
    {"RW_D_LEADER", "Leading producers win prestige."},
    {"RW_I_OTRADE", "Our merchants' share of this trade."},
    {"RW_D_OTRADE", "Send merchants to the centres of trade."},
    {"RW_I_TRADE", "We keep %d\\%% of our trade."},
    {"RW_D_TRADE", "Trade technology raises the efficiency."},
    {"RW_I_OURTI", "What trade in %s earns us a year."},
    {"RW_D_OURTI", "Share times efficiency times price."},
    // The country window.
    {"HEAD_CIW", "Country"},
    {"COWEMP", "Emperor"},
    {"COWMONARCH", "Monarch"},
    {"COWSTABILITY", "Stability"},
    {"COWECONOMY", "Economy"},
    {"COWDIPLOMACY", "Diplomacy"},
    {"COWEXPANSION", "Expansion"},
    {"COWLAND", "Army"},
    {"COWNAVAL", "Navy"},
    {"COWEXCELLENT", "excellent"},
    {"COWGOOD", "good"},
    {"COWNORMAL", "middling"},
    {"COWWEAK", "weak"},
    {"COWVERYWEAK", "very weak"},
    {"COWROLL0", "The stability of %s is %s."},
    {"COWROLL1", "The economy of %s is %s."},
    {"COWROLL2", "The diplomacy of %s is %s."},
    {"COWROLL3", "The expansion of %s is %s."},
    {"COWROLL4", "The army of %s is %s."},
    {"COWROLL5", "The navy of %s is %s."},
    {"COWROLLDIP1", "The ruler's diplomatic skill"},
    {"COWROLLDIP2", "Better diplomats win more offers."},
    {"COWROLLADM1", "The ruler's administrative skill"},
    {"COWROLLADM2", "Better administrators keep the realm stable."},
    {"COWROLLMIL1", "The ruler's military skill"},
    {"COWROLLMIL2", "Better soldiers lead the armies."},
    {"COWROLLVP", "The country's standing in the game"},
    {"COWROLLNEXT", "Next country"},
    {"COWROLLPREV", "Previous country"},
    {"COW_KING_DRO", "The ruler of the realm"},
    // The religion window.
    {"HEAD_REL", "Religion"},
    {"RELWCONVERT", "Convert"},
    {"RELWCLOSE", "Close"},
    {"RELWSTATE", "State religion"},
    {"RELWTOLERANCE", "Tolerance"},
    {"RELIGION_EVENT", "Religious history"},
    {"EVENTNAME1101", "The Reformation"},
    {"YES", "Yes"},
    {"NO", "No"},
    {"MOSLEM", "Muslim"},
    {"EVENT_NEXT", "Next"},
};

} // namespace
