// The multiplayer screens' pictures and texts: the double and triple boxes
// that hold the name and address fields and the list of games (parchment in
// a walnut frame with a sunken writing strip), the lobby's panel behind the
// chat and the player list, and the keys of the connection, host-or-join
// and address screens, the lobby's strings, the ban notice and the
// player-lag dialog.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/Bmp.h"

namespace {

using demo::Rgb;

constexpr int32_t kBoxWidth = 180;
constexpr int32_t kBoxDoubleHeight = 72;
constexpr int32_t kBoxTripleHeight = 108;
constexpr int32_t kPanelWidth = 392;
constexpr int32_t kPanelHeight = 226;

Rgb Mix(Rgb a, Rgb b, int32_t t256) {
    auto mix = [t256](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>((x * (256 - t256) + y * t256) / 256);
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// A small repeatable grain for the parchment and the wood.
int32_t Grain(int32_t x, int32_t y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int32_t>((h >> 24) & 31);
}

// Parchment inside a walnut frame of the width, with a bevel.
std::vector<Rgb> FramedPanel(int32_t w, int32_t h, int32_t frame) {
    std::vector<Rgb> pixels(static_cast<size_t>(w) * h);
    const Rgb parchment{196, 170, 124};
    const Rgb parchmentDark{168, 138, 92};
    const Rgb wood{74, 44, 24};
    const Rgb woodLight{120, 80, 44};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            Rgb c;
            if (edge < frame) {
                c = Mix(wood, woodLight, (x * 7 + y * 3) % 64 + Grain(x, y) * 2);
                if (edge == 0 || edge == frame - 1)
                    c = Mix(c, {20, 12, 6}, 140);
                else if (edge == 1)
                    c = Mix(c, {230, 190, 120}, 70);
            } else {
                const int32_t inset = edge - frame;
                c = Mix(parchment, parchmentDark, Grain(x / 2, y / 2) * 3);
                if (inset < 4)
                    c = Mix(c, parchmentDark, 160 - inset * 40);
            }
            pixels[static_cast<size_t>(y) * w + x] = c;
        }
    return pixels;
}

// A sunken strip: darker inside, a shadowed top and left, a light bottom
// and right.
void Strip(std::vector<Rgb>& pixels, int32_t w, int32_t left, int32_t top, int32_t right,
           int32_t bottom) {
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            Rgb& c = pixels[static_cast<size_t>(y) * w + x];
            if (y == top || x == left)
                c = {70, 52, 30};
            else if (y == bottom - 1 || x == right - 1)
                c = {226, 204, 160};
            else
                c = Mix({92, 70, 44}, {70, 52, 30}, Grain(x, y) * 4);
        }
}

bool WriteMultiplayerPictures(const std::filesystem::path& game) {
    const std::filesystem::path folder = game / "gfx" / "interface" / "frontend";
    // The double box: a caption line and one field (the field starts 30
    // right of the box and 38 below its top).
    std::vector<Rgb> dbl = FramedPanel(kBoxWidth, kBoxDoubleHeight, 5);
    Strip(dbl, kBoxWidth, 26, 35, kBoxWidth - 26, 62);
    bool ok = demo::WriteFile(folder / "box_doublesize.bmp",
                              demo::MakeBmp24(kBoxWidth, kBoxDoubleHeight, dbl));
    // The triple box: a caption line over the list of games (26 below the
    // top), the JOIN button below them (64 below the top).
    std::vector<Rgb> tri = FramedPanel(kBoxWidth, kBoxTripleHeight, 5);
    Strip(tri, kBoxWidth, 10, 23, kBoxWidth - 10, 56);
    ok = demo::WriteFile(folder / "box_triplesize.bmp",
                         demo::MakeBmp24(kBoxWidth, kBoxTripleHeight, tri)) &&
         ok;
    // The lobby's panel: the player list on the left, the chat on the
    // right, the chat line along the bottom.
    std::vector<Rgb> panel = FramedPanel(kPanelWidth, kPanelHeight, 7);
    Strip(panel, kPanelWidth, 14, 22, kPanelWidth - 14, 190);
    Strip(panel, kPanelWidth, 20, 195, kPanelWidth - 20, kPanelHeight - 9);
    ok = demo::WriteFile(folder / "bg_multiplayer.bmp",
                         demo::MakeBmp24(kPanelWidth, kPanelHeight, panel)) &&
         ok;
    return ok;
}

const demo::DemoWriter kMultiplayerWriter("gfx/interface/frontend/multiplayer",
                                          &WriteMultiplayerPictures);

const demo::DemoText kMultiplayerTexts[] = {
    {"FECONNBTN_IPX", "IPX"},
    {"FECONNBTN_TCPIP", "TCP/IP"},
    {"FECONN_ENTERNAME", "Your name"},
    {"FETCPIPXBTN_HOST", "Host a Game"},
    {"FETCPIPXBTN_JOIN", "Join"},
    {"FETCPIPX_CHOOSEGAME", "Games found"},
    {"FETCPIPX_IPADDRESS", "Address"},
    {"FETCP_FAIL", "No game found"},
    {"FETCP_FAILTEXT", "No game answered at %s."},
    // The game at the address answered, but it has begun: it takes no new
    // player.
    {"FETCP_BEGUN", "The game has begun"},
    {"FETCP_BEGUNTEXT", "The game at %s has already begun: no player can join it now."},
    {"FESTR_PLAYERS", "Players"},
    {"FESTR_WAITSCENARIO", "Waiting for the host's scenario"},
    {"FEBTN_BAN", "Ban"},
    {"FECLI_TRANSFERFAIL", "The file from the host could not be received."},
    {"BAN_HEADER", "Removed from the game"},
    {"BAN_TEXT", "The host has removed you from this game."},
    {"PLAYERLAG_HEADER", "Waiting for players"},
    {"BTN_DROPCONT", "Drop and go on"},
    {"BTN_SAVEQUIT", "Save and quit"},
    {"HOST_DROP_MSG_CLIENT_BTN2", "Keep waiting"},
};

} // namespace
