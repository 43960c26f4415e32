/*
 * Assembles a framed dialog from stacked text blocks and draws them into the window's own image.
 * The constructor creates the blocks with default fonts and enters the window in the popup list;
 * the text and style setters then change the blocks, and Layout measures them, creates an image of
 * the resulting size and draws shields and text into it. Texts, fonts and the style name therefore
 * have to be set before Layout, because later changes to them do not redraw the image. CEventPopup
 * adds a pause tied to its own lifetime, reached through g_eventPauseHooks.
 */
#include "ui/widgets/PopupDialog.h"

#include "country/core/Banners.h"
#include "engine/Font.h"
#include "engine/Format.h"
#include "engine/GameState.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"

// Constant initialisation leaves the null hooks in place before any dynamic initialiser of the
// program can run.
constinit EventPauseHooks g_eventPauseHooks;

namespace {

constexpr int32_t kBlockWidth = 160;
constexpr int32_t kBlockHeight = 320;

struct BlockDefault {
    const char* font;
    int32_t r, g, b;
};

constexpr BlockDefault kBlockDefaults[kDialogBlockCount] = {
    {"gfx\\fonts\\garamond14.bmp", 255, 189, 0}, {"gfx\\fonts\\garamond20bold.bmp", 255, 255, 255},
    {"gfx\\fonts\\garamond14.bmp", 255, 189, 0}, {"gfx\\fonts\\garamond14bold.bmp", 255, 255, 255},
    {"gfx\\fonts\\garamond14.bmp", 255, 189, 0}, {"gfx\\fonts\\garamond14bold.bmp", 255, 255, 255},
    {"gfx\\fonts\\garamond14.bmp", 255, 189, 0}, {"gfx\\fonts\\garamond14.bmp", 255, 189, 0},
};

std::unique_ptr<CTextArea> MakeBlock(CFont* font, uint16_t colour, int32_t width) {
    auto block = std::make_unique<CTextArea>(width, kBlockHeight, 0);
    block->centred = 1;
    block->font = font;
    block->colour = colour;
    return block;
}

// Changes the bytes 'a' to 'z' alone; accented letters and other bytes pass through as they are.
std::string UpperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Prepares a sprite of four frames, showing frame 0. When the named palette is not found,
// SetPalette is skipped and the sprite is still returned.
std::unique_ptr<CSprite> ShieldSprite(const char* path, const char* palette) {
    auto sprite = std::make_unique<CSprite>(path);
    sprite->SetFrameCount(4);
    sprite->SetFrame(0);
    if (CPalette* colours = GetPalette(palette))
        sprite->SetPalette(colours);
    return sprite;
}

} // namespace

CPopupDialog::CPopupDialog(int32_t countryNumber) : country(countryNumber) {
    for (size_t i = 0; i < kDialogBlockCount; ++i) {
        const BlockDefault& d = kBlockDefaults[i];
        blocks[i] = MakeBlock(g_fonts.Get(d.font), RgbToPixel(d.r, d.g, d.b), kBlockWidth);
    }
    // The window is listed before it has an image; until Layout creates one, CPopupWindow::Draw
    // returns early for it.
    AddPopupToFrame(this);
}

CPopupDialog::~CPopupDialog() {
    // CPopupList takes a window out before deleting it, so this second removal then finds nothing,
    // which the list accepts. When the dialog is destroyed from elsewhere, this call is what keeps
    // a dangling pointer out of the list.
    RemovePopupFromFrame(this);
}

CTextArea* CPopupDialog::GetBlock(int32_t block) const {
    return IsBlock(block) ? blocks[static_cast<size_t>(block)].get() : nullptr;
}

// The old block goes with its text. The new one gets its destination and position from Layout, so
// replace blocks before calling that; a block number out of range is ignored.
void CPopupDialog::SetTextArea(int32_t block, CFont* font, uint16_t colour, int32_t blockWidth) {
    if (IsBlock(block))
        blocks[static_cast<size_t>(block)] = MakeBlock(font, colour, blockWidth);
}

void CPopupDialog::SetBlockFont(int32_t block, CFont* font, uint16_t colour) {
    if (CTextArea* area = GetBlock(block)) {
        area->font = font;
        area->colour = colour;
    }
}

void CPopupDialog::UpperCaseBlock(int32_t block) {
    CTextArea* area = GetBlock(block);
    if (!area)
        return;
    // The texts are copied out first because Clear discards the lines they are read from. Lines
    // that are not a CTextLabel are not collected and so disappear from the block.
    std::vector<std::string> lines;
    for (size_t i = 0; i < area->GetLineCount(); ++i)
        if (auto* label = dynamic_cast<CTextLabel*>(area->GetLine(i)))
            lines.push_back(UpperCase(label->GetFullText()));
    area->Clear();
    for (const std::string& line : lines)
        area->AddLine(line);
    // Cleared, the area shows nothing until told where to start.
    area->ScrollToTop();
}

void CPopupDialog::SetStyleName(const std::string& name) {
    styleName = name.substr(0, 3);
}

// Clears and refills as many blocks as the split yields, starting at block 0; the blocks after
// those keep their old text.
void CPopupDialog::SetText(const std::string& text) {
    const DialogPieces split = SplitDialogText(text);
    for (size_t i = 0; i < split.count; ++i) {
        blocks[i]->Clear();
        blocks[i]->SetText(split.pieces[i]);
    }
}

void CPopupDialog::SetShield(int32_t countryNumber) {
    smallShield.reset();
    shield.reset();
    overlay.reset();
    const uint32_t number = static_cast<uint32_t>(countryNumber);
    smallShield = ShieldSprite(GetCountrySmallShieldPath(number), "shield palette.bmp");
    smallShield->zoomShift = 1;
    shield = ShieldSprite(GetCountryShieldPath(number), "shield palette.bmp");
    overlay = std::make_unique<CSprite>(
        FormatText("gfx\\map\\shields\\shield_flarp_%s.bmp", styleName.c_str()));
    if (CPalette* medal = GetPalette("palette_medal.bmp"))
        overlay->SetPalette(medal);
    // Before Layout there is no image: the three sprites are then created but not drawn.
    CImage* target = GetImage();
    if (!target)
        return;
    // The overlay is drawn first, so the shield lies over it wherever the two overlap. Each sprite
    // is drawn twice, at the left and the right position; smallShield is left for others to draw.
    for (const auto& [sprite, left, right, top] :
         {std::tuple{overlay.get(), 8, 250, 52}, std::tuple{shield.get(), 12, 254, 14}}) {
        sprite->SetDestination(target);
        for (int32_t at : {left, right}) {
            sprite->SetPosition(at, top);
            sprite->Draw(0);
        }
    }
}

// Line count times the font's cell height, plus a gap of 5: three lines of a 14-pixel cell give 3
// * 14 + 5 = 47. A block with no lines or no font still takes 5. The index is not checked here, so
// callers must pass a valid one.
int32_t CPopupDialog::BlockHeight(int32_t block) const {
    const CTextArea* area = blocks[static_cast<size_t>(block)].get();
    const int32_t lineHeight = area->font ? area->font->cellHeight : 0;
    return static_cast<int32_t>(area->GetLineCount()) * lineHeight + 5;
}

void CPopupDialog::Layout() {
    // The base of 116 pixels stands for everything but blocks 2 to 7; the heights of blocks 0 and
    // 1 do not enlarge the window. With blocks 2 to 7 empty the total is 116 + 6 * 5 = 146, which
    // Create rounds down to 144, nine tiles of 16.
    int32_t total = 116;
    for (int32_t block = 2; block < static_cast<int32_t>(kDialogBlockCount); ++block)
        total += BlockHeight(block);
    // Has to precede the drawing below, since it replaces the image that the blocks and shields
    // are pointed at. Passing no position also moves g_nextPopupPosition on with each call.
    Create(nullptr, kWidth, total, 16);
    for (auto& block : blocks)
        block->SetDestination(GetImage());
    SetShield(country);
    int32_t top = 17;
    for (int32_t block = 0; block < static_cast<int32_t>(kDialogBlockCount); ++block) {
        CTextArea& area = *blocks[static_cast<size_t>(block)];
        // Centres each block by its own width: one 160 wide starts at (320 - 160) / 2 = 80.
        area.SetPosition((kWidth - area.width) / 2, top);
        area.Draw(0);
        top += BlockHeight(block);
    }
}

CEventPopup::CEventPopup(int32_t type, int32_t countryNumber)
    : CPopupDialog(countryNumber), messageType(type) {
    // Leaving here keeps pausedBefore and m_paused at 0, so the destructor resumes nothing.
    if (!IsGameStarted() || IsMultiplayerGame())
        return;
    pausedBefore = IsGamePaused() ? 1 : 0;
    const bool typePauses = g_eventPauseHooks.typePauses && g_eventPauseHooks.typePauses(type);
    if (typePauses && !pausedBefore && g_eventPauseHooks.pause) {
        g_eventPauseHooks.pause();
        // Records that this popup asked for the pause; a game found already paused leaves it
        // false, and closing the popup then does not resume the game.
        m_paused = true;
    }
}

CEventPopup::~CEventPopup() {
    if (m_paused && !IsMultiplayerGame() && g_eventPauseHooks.unpause)
        g_eventPauseHooks.unpause();
}
