#pragma once
// The diplomacy window's lists: the strips of a country's wars, alliances,
// casus belli and trade refusals (one line each, a picture of the kind at
// its left), the rows of the action panel and the lines of the relations
// list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"

class CAlliance;
class CFont;
class CSprite;

// The picture frames of the strips.
enum AllianceStripKind : int32_t {
    STRIP_CONTINUATION = 0,
    STRIP_DYNASTIC = 1,
    STRIP_MILITARY = 2,
    STRIP_VASSALAGE = 3,
    STRIP_TEMPORARY_CB = 4,
    STRIP_PERMANENT_CB = 5,
    STRIP_WAR = 6,
    STRIP_TRADE_REFUSAL = 7,
};

// One line of the alliance panel.
class CAllianceStrip : public CTextItem {
public:
    CAllianceStrip(CFont* font, std::string line, int32_t kind, std::string dateText);
    ~CAllianceStrip() override;
    void Draw(int32_t param) override;
    int32_t GetHeight() const override;
    int32_t GetWidth() const override { return 154; }
    // The date line over the strip's picture, null elsewhere or without one.
    const char* GetRolloverText(int32_t px, int32_t py);

    CFont* font = nullptr;
    std::unique_ptr<CSprite> picture;
    int32_t kind = 0;
    std::string line;
    std::string dateText;
};

// The text cut into lines of at most 135 pixels of the font, at blanks and
// line breaks (a word wider than a line stands alone on its line).
std::vector<std::string> WrapStripText(const CFont& font, const std::string& text);

// Appends the participants other than the excluded country: ", " between
// them and the text of "DIAND" before the last; a line break before a name
// once the names' estimated width (10 pixels a character) passes the budget.
void AppendCountryNames(std::string& text, const std::vector<uint32_t>& members, int64_t excluded,
                        int32_t budget);

class CAllianceStripPanel : public CTextArea {
public:
    CAllianceStripPanel();
    // Strips of the text: the first of the kind (with the alliance's date
    // line for kinds 1 to 3), each further line a continuation strip.
    void AddStrips(const std::string& text, int32_t kind, const CAlliance* alliance);
    void AddAlliance(int64_t country, const CAlliance& alliance,
                     const std::vector<uint32_t>* opponents);
    void AddAllAlliances(int64_t country);
    void AddCasusBelli(int64_t country);
    void AddRefusedTrade(int64_t country);
    // The date line of the first strip under the point, null when none.
    const char* GetRolloverInfo(int32_t px, int32_t py);
    CAllianceStrip* GetStrip(size_t index) const;
};

// A row of the action panel: grey when disabled, white under the pointer.
class CDiploActionItem : public CTextItem {
public:
    CDiploActionItem(CFont* font, int32_t action, std::string text, bool enabled);
    void Draw(int32_t param) override;
    int32_t GetHeight() const override;
    int32_t GetWidth() const override { return 148; }

    CFont* font = nullptr;
    int32_t action = 0;
    std::string text;
    bool enabled = true;
};

// The action panel's list: an enabled row clicked goes to the chooser.
class CDiploActionList : public CTextArea {
public:
    CDiploActionList(int32_t height, std::function<void(int32_t action)> chooser);
    void OnLineClicked(CTextItem* line) override;
    // The row under the point, null when none.
    CDiploActionItem* RowAt(int32_t px, int32_t py) const;

private:
    std::function<void(int32_t)> m_chooser;
};

// A line of the relations list: the value right-aligned in the colour of
// its band, the name after it.
class CRelationItem : public CTextItem {
public:
    CRelationItem(CFont* font, std::string name, int32_t value, bool marked);
    void Draw(int32_t param) override;
    int32_t GetHeight() const override;
    int32_t GetWidth() const override { return 158; }
    // The value's colour band (RGB).
    static uint32_t BandColour(int32_t value);
    static std::string ValueText(int32_t value);

    CFont* font = nullptr;
    std::string name;
    int32_t value = 0;
    bool marked = false;
};
