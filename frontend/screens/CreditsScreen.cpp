/*
 * Reads the credits file once, in the constructor, into a text store, and then moves pointers to
 * the stored lines through a fixed row of slots. A loop tick reaches Scroll, which alone advances
 * the pixel count and the next line, while Update only reads them, so redrawing more often does
 * not speed the text up. The slots own nothing: they point into the store or at the shared blank
 * label, and both must outlive any drawing.
 */
#include "frontend/screens/CreditsScreen.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/Colours.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/TextDatabase.h"
#include "frontend/screens/FrontEndShadows.h"
#include "net/EventTypes.h"
#include "platform/Files.h"
#include "ui/widgets/TextArea.h"
#include "ui/widgets/TextItem.h"

namespace {

const char* const kCreditsFile = "db\\credits.txt";
const char* const kBackFile = "gfx\\interface\\frontend\\credits\\back.bmp";
const char* const kBarFile = "gfx\\interface\\frontend\\credits\\bar.bmp";

const char* const kFontFiles[kCreditsFontCount] = {
    "gfx\\fonts\\arial8.bmp",         "gfx\\fonts\\arial10.bmp",
    "gfx\\fonts\\garamond14.bmp",     "gfx\\fonts\\garamond14bold.bmp",
    "gfx\\fonts\\garamond14.bmp",     "gfx\\fonts\\garamond14bold.bmp",
    "gfx\\fonts\\garamond18bold.bmp", "gfx\\fonts\\garamond20bold.bmp",
    "gfx\\fonts\\garamond24bold.bmp",
};
constexpr int32_t kPlainFont = 2;

// The font's markup that turns the rest of a line white.
const char* const kWhite = "\xA7W";

// The key of an "@" line: what follows up to the line end. Only the line
// break itself goes, whichever form it has or whether it is there at all.
std::string KeyOf(std::string_view rest) {
    // Spaces before the line break are kept and so count as part of the key.
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r'))
        rest.remove_suffix(1);
    return std::string(rest);
}

std::string ReadWholeFile(const char* file) {
    std::string bytes;
    // Opened as binary, so carriage returns can reach the parser; a file that won't open gives the
    // same empty result as an empty one.
    std::FILE* stream = platform::OpenGameFile(file, "rb");
    if (!stream)
        return bytes;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        bytes.append(buffer, count);
    std::fclose(stream);
    return bytes;
}

} // namespace

const char* CreditsFontFile(int32_t font) {
    return kFontFiles[font >= 0 && font < kCreditsFontCount ? font : kPlainFont];
}

std::vector<CreditsEntry> ReadCreditsEntries(std::string_view bytes) {
    std::vector<CreditsEntry> entries;
    size_t at = 0;
    while (at < bytes.size()) {
        // A line as a C line reader takes it: up to and with its line feed,
        // at most kCreditsLineLength characters.
        const size_t feed = bytes.find('\n', at);
        size_t length = feed == std::string_view::npos ? bytes.size() - at : feed + 1 - at;
        // A line of 300 characters becomes pieces of 255 and 45, and the second piece is parsed
        // afresh, so a "#", "@" or "-" at its start acts as a marker.
        length = std::min(length, kCreditsLineLength);
        std::string_view line = bytes.substr(at, length);
        at += length;
        if (line.substr(0, 4) == "-END")
            break;

        // A fresh entry for each line: a font chosen by "#" does not carry over to the next one.
        CreditsEntry entry;
        // Only the nine fonts there are; "#" with anything else is text.
        if (line.size() >= 2 && line[0] == '#' && line[1] >= '0' && line[1] <= '8') {
            entry.font = line[1] - '0';
            line.remove_prefix(2);
        }
        // Tested after the font prefix is cut, so "#3-END" is merely dropped here and does not end
        // the file.
        if (!line.empty() && line[0] == '-')
            continue;
        if (!line.empty() && line[0] == '@') {
            entry.kind = CreditsEntry::kKey;
            entry.text = KeyOf(line.substr(1));
        } else {
            entry.text = std::string(line);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

CCreditsScreen::CCreditsScreen() : CFrontEndScreen(nullptr) {
    // The base constructor has run by now, so shadows it loaded belong to the earlier mode; this
    // screen draws none of them.
    SetDisplayMode(kWidth, kHeight, 16, false);

    m_store = std::make_unique<CTextArea>(kLineWidth, 460, 2);
    m_store->centred = 1;
    m_store->colour = colours::Orange();
    m_font = g_fonts.Find(kFontFiles[kPlainFont]);
    m_blank = std::make_unique<CTextLabel>(m_font, " ", kLineWidth, m_store->colour, 1);
    m_back = std::make_unique<CSprite>(kBackFile);
    m_topBar = std::make_unique<CSprite>(kBarFile);
    m_bottomBar = std::make_unique<CSprite>(kBarFile);
    for (CSprite* sprite : {m_back.get(), m_topBar.get(), m_bottomBar.get()})
        if (!sprite->image || !sprite->image->pixels)
            ReportMissingPicture(sprite == m_back.get() ? kBackFile : kBarFile);

    for (const CreditsEntry& entry : ReadCreditsEntries(ReadWholeFile(kCreditsFile)))
        AddEntry(entry);
    // With every slot on the blank label, Update needs no null test before the first line arrives.
    m_slots.fill(m_blank.get());
}

CCreditsScreen::~CCreditsScreen() {
    // Released by hand because members would otherwise be destroyed after this body, when the
    // display mode has already changed.
    m_store.reset();
    m_back.reset();
    m_topBar.reset();
    m_bottomBar.reset();
    m_blank.reset();
    InitDisplayMode();
    // The shadows are dark maps of the display's pixel format.
    ReloadFrontEndShadows();
}

void CCreditsScreen::AddEntry(const CreditsEntry& entry) {
    m_store->font = g_fonts.Find(CreditsFontFile(entry.font));
    if (entry.kind == CreditsEntry::kKey)
        m_store->SetText(kWhite + std::string(g_textDatabase.GetText(entry.text)) + "\n");
    else
        m_store->SetText(entry.text);
    m_store->font = m_font;
}

void CCreditsScreen::Scroll() {
    if (m_pixelsLeft == 0) {
        // Everything moves one slot towards 0 and the oldest line drops out; the bottom slot is
        // overwritten below.
        std::copy(m_slots.begin() + 1, m_slots.end(), m_slots.begin());
        CTextItem* line =
            m_nextLine >= 0 ? m_store->GetLine(static_cast<size_t>(m_nextLine)) : nullptr;
        if (!line) {
            line = m_blank.get();
            // The increment below turns -1 into 0, so the credits start over after one blank: a
            // store of three lines gives 0, 1, 2, blank, 0.
            m_nextLine = -1;
        }
        m_slots.back() = line;
        // A line without a font has no height; it still takes a pixel, so
        // that the next one comes.
        m_pixelsLeft = std::max(line->GetHeight(), 1);
        ++m_nextLine;
    }
    --m_pixelsLeft;
}

int CCreditsScreen::HandleMessage(COVEvent& event) {
    const int answer = CFrontEndScreen::HandleMessage(event);
    if (answer != kScreenNotHandled)
        return answer;
    switch (event.GetType()) {
    case EVT_MOUSELBUP:
    case EVT_KEYUP:
        forward = 1;
        return kScreenFinished;
    case EVT_TIMER_TICK_LOOP:
        Scroll();
        return kScreenNotHandled;
    default:
        return kScreenNotHandled;
    }
}

void CCreditsScreen::Update(int32_t) {
    if (!g_screen)
        return;
    g_screen->Fill(0);
    m_back->SetPosition(0, 20);
    m_back->Draw(0);

    int32_t top = kHeight + m_pixelsLeft;
    for (size_t i = kSlots; i-- > 0;) {
        CTextItem* line = m_slots[i];
        if (i + 1 < kSlots)
            top -= line->GetHeight();
        line->destination = g_screen.get();
        // One blank label may sit in many slots at once, which works because each slot places it
        // and draws it before the next moves it.
        line->SetPosition((kWidth - kLineWidth) / 2, top);
        const auto* label = dynamic_cast<const CTextLabel*>(line);
        if (!label || label->GetFullText().empty() || label->GetFullText()[0] != '!')
            line->Draw(0);
    }

    // The bars come last so that they cover the lines passing under the two edges.
    m_topBar->SetPosition(0, 0);
    m_topBar->Draw(0);
    m_bottomBar->SetPosition(0, kHeight - 20);
    m_bottomBar->Draw(0);
}
