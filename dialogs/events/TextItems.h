#pragma once
// Word-wrapped text items: CLinkTextItem, one line group of the message log
// with the links of its entry; CSelectableTextItem, one entry of the
// message settings list. The text is wrapped once, at construction: a word
// that would reach the wrap width (the given width less 20) starts a new
// line indented by four spaces; "\n" and "\r" end a line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/TextItem.h"

class CFont;
class CSprite;
struct MessageLogEntry;

class CWrappedTextItem : public CTextItem {
public:
    // x is the item's x; background: an image file or null.
    CWrappedTextItem(int32_t x, const std::string& text, const char* background, int32_t width,
                     CFont* font);
    ~CWrappedTextItem() override;

    // Lines x (font height + 1).
    int32_t GetHeight() const override;
    int32_t GetWidth() const override { return m_width; }
    // The rectangle of the item: its width and the height of its lines.
    bool HitTest(int32_t pointX, int32_t pointY) const override;
    // A new background picture in place of the old (null: none).
    void SetBackground(const char* imageFile);

    const std::vector<std::string>& GetLines() const { return m_lines; }

    uint8_t hover = 0;

protected:
    // The background first, then the lines from x + 20 down, in the colour.
    void DrawLines(uint16_t colour);

    CFont* m_font = nullptr;
    int32_t m_width = 0;

private:
    std::vector<std::string> m_lines;
    std::unique_ptr<CSprite> m_background;
};

class CLinkTextItem : public CWrappedTextItem {
public:
    CLinkTextItem(int32_t x, const std::string& text, const char* background, int32_t width,
                  CFont* font);

    // A double click follows the entry's links (the map to link a, the
    // information window of link b); a right click opens the setup popup of
    // the message type (not for type -1); a left release is taken. Only
    // inside the item.
    int HandleEvent(COVEvent& event) override;
    // Gold; white while hovered when the entry has a link.
    void Draw(int32_t param) override;
    void SetHighlight(int32_t) override { hover = 1; }
    void ClearHighlight() override { hover = 0; }

    int32_t messageType = -1;
    const MessageLogEntry* entry = nullptr;
};

class CSelectableTextItem : public CWrappedTextItem {
public:
    CSelectableTextItem(int32_t x, const std::string& text, const char* background, int32_t width,
                        CFont* font);

    // A left release inside selects the item; never taken.
    int HandleEvent(COVEvent& event) override;
    // White when selected, yellow when hovered, else gold.
    void Draw(int32_t param) override;
    void SetHighlight(int32_t) override { hover = 1; }
    void ClearHighlight() override { hover = 0; }

    uint8_t selected = 0;
    // The message type of the row (the settings list's).
    int32_t messageType = -1;
};
