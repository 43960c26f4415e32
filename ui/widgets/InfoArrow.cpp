/*
 * Aims a small arrow picture at a target and keeps it aimed. An event first meets the tests that
 * remove the arrow, then the place, the aim point and the angle are worked out anew; a draw paints
 * the arrow's triangles afresh at that angle. Which fields are set decides the target: the sprite
 * comes before the button, the button before the screen point, and the province is used when none
 * of them is set. The text is rendered into its window once, at construction, and afterwards the
 * window is only moved along.
 */
#include "ui/widgets/InfoArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/GameTimer.h"
#include "engine/Palette.h"
#include "engine/Sprite.h"
#include "engine/Trig.h"
#include "net/EventTypes.h"
#include "ui/widgets/InterfaceButton.h"
#include "ui/widgets/PopupHost.h"
#include "ui/widgets/PopupWindow.h"
#include "world/MapView.h"
#include "world/Province.h"

namespace {

constexpr int32_t kArrowSize = 64;
constexpr int32_t kMapLeft = 224; // the map view begins here on the screen

CFont* TextFont() {
    return g_fonts.Get("gfx\\fonts\\garamond14.bmp");
}

struct Rotated {
    int32_t x;
    int32_t y;
};

// RotatePoint works in 16-bit coordinates, so the point and the origin must lie within
// -32768..32767.
Rotated Rotate(int32_t x, int32_t y, int32_t angle, int32_t originX, int32_t originY) {
    int16_t outX = 0;
    int16_t outY = 0;
    RotatePoint(outX, outY, static_cast<int16_t>(x), static_cast<int16_t>(y), angle,
                static_cast<int16_t>(originX), static_cast<int16_t>(originY));
    return {outX, outY};
}

} // namespace

// 0 is straight up and 90 to the right; an aim to the left gives 180 to 360. From (100, 100) to
// (60, 130) the distance is 50, the arc sine of 0.6 truncates to 36, mirrored 144, and the answer
// is 234.
int32_t ArrowAngle(int32_t ax, int32_t ay, int32_t tx, int32_t ty) {
    const double dx = static_cast<double>(tx) - ax;
    const double dy = static_cast<double>(ty) - ay;
    const double distance = std::sqrt(dx * dx + dy * dy);
    // Without this the division below would be 0 / 0, which has no integer value to convert to.
    if (distance == 0.0)
        return 0;
    int32_t angle = static_cast<int32_t>(std::asin(dy / distance) * 180.0 / M_PI);
    if (ax > tx)
        angle = 180 - angle;
    return angle + 90;
}

CInfoArrow::CInfoArrow(int32_t id, const char* text) : buttonId(id) {
    SetName("info-arrow");
    MakeSprite();
    MakeTextWindow(text);
    PlaceForTarget();
}

CInfoArrow::CInfoArrow(int32_t px, int32_t py, const char* text) : pointX(px), pointY(py) {
    SetName("info-arrow");
    MakeSprite();
    MakeTextWindow(text);
    PlaceForTarget();
}

// No place is set here, because it depends on the map view at the time; the first HandleEvent sets
// it. With no button, sprite or point given, the province form is the one chosen there.
CInfoArrow::CInfoArrow(int32_t provinceId, const CDate& date)
    : CTimedDrawable(date), province(provinceId) {
    SetName("info-arrow");
    MakeSprite();
}

CInfoArrow::~CInfoArrow() = default;

// The origin is the middle of the picture, so a position names the arrow's centre, the same point
// RenderArrow turns the shape about.
void CInfoArrow::MakeSprite() {
    sprite = std::make_unique<CSprite>(kArrowSize, kArrowSize, 8);
    sprite->SetOrigin(kArrowSize / 2, kArrowSize / 2);
    if (CPalette* palette = GetPalette("arrows.act"))
        sprite->SetPalette(palette);
}

// A null text makes no window, which is why the window is tested before each use.
void CInfoArrow::MakeTextWindow(const char* text) {
    if (!text)
        return;
    CFont* font = TextFont();
    const int32_t lineHeight = font ? font->cellHeight : 0;
    const int32_t width = (font ? font->GetTextWidth(text) : 0) + 32;
    textWindow = std::make_unique<CPopupWindow>(nullptr, width, lineHeight, 16);
    if (font)
        font->DrawTextCentred(text, textWindow->width / 2, textWindow->height / 2 - lineHeight / 2,
                              textWindow->GetImage(), colours::kWhitePixel);
    // The arrow owns this window and draws it itself, so the frame is not to keep it among its
    // popups.
    RemovePopupFromFrame(textWindow.get());
}

void CInfoArrow::PlaceForTarget() {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    bool found = false;
    if (aimedSprite) {
        const SpritePoint at = aimedSprite->GetPosition();
        x = at.x;
        y = at.y;
        w = aimedSprite->GetWidth();
        h = aimedSprite->GetHeight();
        found = true;
    } else if (buttonId && g_interfaceButtonTable) {
        // Looked up anew on each call, so the arrow follows a button that has been moved. A
        // missing button falls through to the point.
        if (CInterfaceButton* button = g_interfaceButtonTable->Get(buttonId)) {
            const SpritePoint at = button->GetPosition();
            x = at.x;
            y = at.y;
            w = button->GetWidth();
            h = button->GetHeight();
            found = true;
        }
    }
    // The arrow starts up and to the right of the target and is flipped below or to the left where
    // it would leave the screen. A 40 by 30 target at (760, 20) has its aim at (780, 35); the
    // first place (800, -10) becomes (720, 50).
    if (found) {
        aimX = x + w / 2;
        aimY = y + h / 2;
        arrowX = x + w;
        arrowY = y - h;
        if (arrowY < 0)
            arrowY = y + h;
        if (arrowX > 799)
            arrowX = x - w;
    } else if (pointX != -1 || pointY != -1) {
        // A point counts as given unless both coordinates are -1.
        aimX = pointX;
        aimY = pointY;
        arrowX = pointX + 32;
        arrowY = pointY - 32;
        if (arrowY < 0)
            arrowY = pointY + 32;
        if (arrowX > 799)
            arrowX = pointX - 32;
    } else {
        // With nothing to aim at, the last place and angle stay.
        return;
    }
    if (textWindow) {
        textWindow->x = arrowX + 32;
        textWindow->y = arrowY - 32;
    }
    if (sprite)
        sprite->SetPosition(arrowX, arrowY);
    // Taken last, since the flips above change where the arrow looks from.
    angle = ArrowAngle(arrowX, arrowY, aimX, aimY);
}

// Works in map coordinates for the angle, which runs from the view's centre to the province, and
// in coordinates relative to the view for the places. With the origin at 1000, a view 576 wide and
// the province at 1100, the centre is 1288 and relX is 100.
void CInfoArrow::PlaceProvinceForm() {
    MapPoint origin;
    GetViewOrigin(origin);
    const int32_t viewWidth = g_mapImage ? g_mapImage->width << g_zoomShift : 0;
    const int32_t viewHeight = g_mapImage ? g_mapImage->height << g_zoomShift : 0;
    const int32_t centreX = origin.x + viewWidth / 2;
    const int32_t centreY = origin.y + viewHeight / 2;
    MapPoint target;
    GetProvinceCentre(target, province);
    aimX = target.x;
    aimY = target.y;
    angle = ArrowAngle(centreX, centreY, aimX, aimY);
    const int32_t relX = target.x - centreX + viewWidth / 2;
    const int32_t relY = target.y - centreY + viewHeight / 2;

    const double dx = static_cast<double>(target.x) - centreX;
    const double dy = static_cast<double>(target.y) - centreY;
    int32_t textX = relX;
    int32_t textY = relY;
    // Near the view, the arrow stands 32 pixels and the text 132 pixels from the province, on the
    // side facing the view's centre; the added 180 turns the offset back from the pointing
    // direction. Farther off, both start at the province itself and the limits below pull them to
    // the view's edge.
    if (std::sqrt(dx * dx + dy * dy) < viewWidth / 2 + 100) {
        const Rotated arrow = Rotate(0, -32, angle + 180, relX, relY);
        arrowX = arrow.x;
        arrowY = arrow.y;
        const Rotated text = Rotate(0, -132, angle + 180, relX, relY);
        textX = text.x - (textWindow ? textWindow->width / 2 : 0);
        textY = text.y - (textWindow ? textWindow->height / 2 : 0);
    } else {
        arrowX = relX;
        arrowY = relY;
    }
    // The lower limit is applied last and wins in a view too small for both. The limits are
    // relative to the view, so kMapLeft is added only afterwards.
    arrowX = std::max(32, std::min(arrowX, viewWidth - 48));
    arrowY = std::max(32, std::min(arrowY, viewHeight - 112));
    sprite->SetPosition(arrowX + kMapLeft, arrowY);
    if (textWindow) {
        textX = std::max(48, std::min(textX, viewWidth - textWindow->width - 48));
        if (textY < 48)
            textY = 64;
        if (textY > viewHeight - textWindow->height - 112)
            textY = viewHeight - textWindow->height - 112;
        textWindow->x = textX + kMapLeft;
        textWindow->y = textY;
    }
}

int CInfoArrow::HandleEvent(COVEvent& event) {
    if (!permanent && g_gameTimer && g_gameTimer->gameTicks >= expiryTick)
        return DRAWABLE_DELETE_ME;
    if (event.GetType() == EVT_UNNAMED_184)
        return DRAWABLE_DELETE_ME;
    if (g_gameTimer && g_gameTimer->GetDate().IsAfter(removalDate))
        return DRAWABLE_DELETE_ME;
    // PlaceProvinceForm and the answers below use the sprite untested, so this check has to come
    // before them.
    if (!sprite)
        return DRAWABLE_DELETE_ME;
    if (!buttonId && !aimedSprite && pointX == -1 && pointY == -1) {
        PlaceProvinceForm();
        return sprite->HandleEvent(event);
    }
    PlaceForTarget();
    const int answer = sprite->HandleEvent(event);
    // The clamp keeps the index inside the table, and comparing ids then rejects the button of
    // another id that a clamped index may hit.
    if (buttonId && g_interfaceButtonTable) {
        const CInterfaceButton* button =
            g_interfaceButtonTable
                ->slots[static_cast<size_t>(std::clamp(buttonId, 0, kInterfaceButtonCount - 1))];
        if (button && button->GetId() == buttonId && button->IsPressed())
            return DRAWABLE_DELETE_ME;
    }
    return answer;
}

void CInfoArrow::RenderArrow() {
    CSharedImage* image = sprite ? sprite->image : nullptr;
    if (!image)
        return;
    // The picture is reused for each draw; without clearing, the arrow of the previous angle would
    // remain visible.
    image->ClearToColourKey();
    const int32_t c = kArrowSize / 2;
    const Rotated tip = Rotate(0, -24, angle, c, c);
    const Rotated left = Rotate(-16, 24, angle, c, c);
    const Rotated right = Rotate(16, 24, angle, c, c);
    const Rotated notch = Rotate(0, 12, angle, c, c);
    // The shape is an arrowhead with a notched base, filled as two halves that share the line from
    // tip to notch. The copy in colour 1 goes first so that the one in colour 3 covers it. Its
    // shift of 5 is added after turning, so it falls to the lower right at any angle.
    for (const auto& [offset, colour] : {std::pair{5, 1}, std::pair{0, 3}}) {
        image->FillTriangle(tip.x + offset, tip.y + offset, left.x + offset, left.y + offset,
                            notch.x + offset, notch.y + offset, static_cast<uint8_t>(colour));
        image->FillTriangle(tip.x + offset, tip.y + offset, notch.x + offset, notch.y + offset,
                            right.x + offset, right.y + offset, static_cast<uint8_t>(colour));
    }
}

void CInfoArrow::Draw(int32_t param) {
    RenderArrow();
    if (sprite)
        sprite->Draw(param);
    if (textWindow)
        textWindow->Draw(param);
}
