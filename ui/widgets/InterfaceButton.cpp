/*
 * Builds interface buttons from a text file of blocks and runs them afterwards. The table reads a
 * keyword, makes a button of that kind, lets it read its own block and then puts it into the slot
 * of its id; the slots own the buttons. A button points back to its table, through which it finds
 * the buttons it has to release and empties its slot when deleted. A click reaches the listener
 * first, and only then is it settled which buttons stay down. Hiding is a move to a far position,
 * not a state of its own.
 */
#include "ui/widgets/InterfaceButton.h"

#include <cstring>

#include "data/Keywords.h"
#include "data/TokenFile.h"
#include "engine/CriticalError.h"
#include "engine/Font.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "net/EventTypes.h"
#include "ui/widgets/PopupHost.h"

CInterfaceButtonTable* g_interfaceButtonTable = nullptr;

namespace {

// Far outside the screen: the place of a hidden button, and of a new one until it is positioned.
constexpr int32_t kParked = -1000;
constexpr int32_t kHoldSteps = 7;

bool IsText(const Token& token, const char* text) {
    return std::strcmp(token.text, text) == 0;
}

// At most kMaxTooltip characters of the key's text; an empty key gives an
// empty line.
std::string TooltipLine(const char* key) {
    std::string line = key[0] ? g_textDatabase.GetText(key) : "";
    if (line.size() > CInterfaceButton::kMaxTooltip)
        line.resize(CInterfaceButton::kMaxTooltip);
    return line;
}

// A word or a quoted string: the forms a button name takes.
bool IsName(const Token& token) {
    return token.code == TOKEN_STRING || IsKeywordCode(token.code);
}

} // namespace

// The names are tried before the single character, so "f1" gives 255 and not the code of "f". Case
// matters: "F1" matches no name and gives 70, the code of "F". The unsigned conversion keeps
// characters above 127 from turning negative and meeting the -1 for no hotkey.
int32_t ParseShortcut(std::string_view text) {
    static constexpr struct {
        const char* name;
        int32_t code;
    } kNamed[] = {{"enter", 13}, {"esc", 14}, {"del", 7},  {"f1", 255}, {"f2", 254},
                  {"f3", 253},   {"f4", 252}, {"f5", 251}, {"f6", 250}, {"f7", 249},
                  {"f8", 248},   {"f9", 247}, {"f10", 246}};
    for (const auto& named : kNamed)
        if (text == named.name)
            return named.code;
    if (text.empty())
        return -1;
    return static_cast<unsigned char>(text[0]);
}

// The id stays -1 until the block's "id" is read.
CInterfaceButton::CInterfaceButton(InterfaceButtonKind buttonKind, CInterfaceButtonTable* table)
    : kind(buttonKind), owner(table) {
    commandId = -1;
    hotkey = -1;
    SetPosition(kParked, kParked);
    if (kind == InterfaceButtonKind::Lighted)
        SetFrameCount(1);
    AddInterfaceButtonToFrame(this);
}

// Emptying the slot keeps the table from deleting the button a second time.
CInterfaceButton::~CInterfaceButton() {
    if (owner)
        owner->Forget(this);
    RemoveInterfaceButtonFromFrame(this);
}

// Each field takes effect as it is read, and fields that are absent leave the constructor's
// values.
int CInterfaceButton::ReadDefinition(CFieldReader& reader) {
    for (;;) {
        const int32_t result = reader.ReadFieldOrClose();
        if (result == FIELD_BLOCK_END || result == FIELD_END_OF_FILE)
            return result;
        if (result != FIELD_READ)
            continue; // a key without "=": both tokens are passed over
        const Token& key = reader.key;
        const Token& value = reader.value;
        if (IsText(key, "id")) {
            commandId = FindInterfaceButtonId(value.text);
        } else if (IsText(key, "bitmap")) {
            // For a generic button the value is a text key, not a file name; its text is rendered
            // into the frames and the background gets the fixed empty picture.
            if (kind == InterfaceButtonKind::Generic) {
                if (CFont* font = g_fonts.Get("gfx\\fonts\\garamond14.bmp"))
                    RenderFrames(g_textDatabase.GetText(value.text), font, 0);
                background.Load("gfx\\interface\\button area\\empty.bmp");
            } else {
                background.Load(std::string("gfx\\interface\\button area\\") + value.text);
            }
        } else if (IsText(key, "background")) {
            // The position is kept across the load and put back with the CSprite version, which
            // moves the button alone and leaves its background where it is.
            const SpritePoint at = GetPosition();
            if (kind == InterfaceButtonKind::Lighted) {
                Load(std::string("gfx\\interface\\piw\\buildings\\") + value.text);
                SetFrameCount(1);
            } else {
                Load(std::string("gfx\\interface\\button area\\") + value.text);
                SetFrameCount(4);
            }
            CSprite::SetPosition(at.x, at.y);
        } else if (IsText(key, "shortcut")) {
            hotkey = ParseShortcut(value.text);
        } else if (IsText(key, "upper")) {
            upper = TooltipLine(value.text);
        } else if (IsText(key, "lower")) {
            lower = TooltipLine(value.text);
        } else if (IsText(key, "up")) {
            if (value.code != TOKEN_OPEN_BRACE) {
                reader.ReportError("No Left Curly");
                continue;
            }
            const int32_t listResult = ReadUpList(reader);
            // FIELD_BLOCK_END here means only that the list's own "}" was met, so the button's
            // block goes on.
            if (listResult != FIELD_BLOCK_END)
                return listResult;
        } else if (IsText(key, "shadow")) {
            if (IsText(value, "yes"))
                shadow = 1;
            else if (!IsText(value, "no"))
                reader.ReportError("Illegal Argument");
        } else {
            reader.ReportError("InterfaceButton : Unexpected Field");
            // The caller sees a finished block and therefore keeps the button with the fields read
            // so far.
            return FIELD_BLOCK_END;
        }
    }
}

// The entries are bare names without "=", so tokens are taken straight from the file instead of as
// fields. Commas are skipped wherever they stand, so names may also follow one another without
// them.
int CInterfaceButton::ReadUpList(CFieldReader& reader) {
    CTokenFile* file = reader.GetTokenFile();
    if (!file)
        return FIELD_END_OF_FILE;
    for (;;) {
        if (file->Next() == 0)
            return FIELD_END_OF_FILE;
        const Token& token = file->Current();
        if (token.code == TOKEN_CLOSE_BRACE)
            return FIELD_BLOCK_END;
        if (token.code == TOKEN_COMMA)
            continue;
        if (!IsName(token)) {
            // The token did not come through the reader, so it is handed over as the reader's
            // value before the error is reported.
            reader.value = token;
            reader.ReportError("InterfaceButton : Bad up list");
            return FIELD_ERROR;
        }
        const int32_t id = FindInterfaceButtonId(token.text);
        // An unknown name costs only its own entry, while the bad token above ends the reading of
        // the whole table.
        if (id < 0) {
            reader.value = token;
            reader.ReportError("InterfaceButton : Unknown button name");
            continue;
        }
        upList.push_back(id);
    }
}

// The listener must not delete this button, because its members are still used after the call.
void CInterfaceButton::Click() {
    if (listener)
        listener->OnButtonCommand(commandId);
    if (upList.empty()) {
        Release();
        return;
    }
    // Pressing comes last, so a button that stands in its own up list still ends up down. If
    // button 4 has the list 3, 4, 5, all three are released and then 4 is pressed. Ids without a
    // button are passed over.
    for (int32_t id : upList)
        if (CInterfaceButton* other = owner ? owner->Get(id) : nullptr)
            other->Release();
    Press();
}

// Despite its name, the background is painted over the button's frame. The shadow picture is
// shared by all buttons of the table, so it is moved here before it is drawn.
void CInterfaceButton::Draw(int32_t param) {
    CSprite::Draw(param);
    background.Draw(param);
    if (disabled && shadow && owner && owner->shadowPicture) {
        owner->shadowPicture->SetPosition(x, y);
        owner->shadowPicture->Draw(param);
    }
}

void CInterfaceButton::SetPosition(int32_t newX, int32_t newY) {
    background.SetPosition(newX, newY);
    CTextButton::SetPosition(newX, newY);
}

// A lighted button has a single frame, so this and the three methods below change its palette
// table where the other kinds change their look through CTextButton.
void CInterfaceButton::ShowPlain() {
    if (kind == InterfaceButtonKind::Lighted)
        paletteTable = kPaletteNormal;
    else
        CTextButton::ShowPlain();
}

void CInterfaceButton::ShowDown() {
    if (kind == InterfaceButtonKind::Lighted)
        paletteTable = kPaletteBright;
    else
        CTextButton::ShowDown();
}

// For a lighted button this is the same brightness as being down.
void CInterfaceButton::ShowOver() {
    if (kind == InterfaceButtonKind::Lighted)
        paletteTable = kPaletteBright;
    else
        CTextButton::ShowOver();
}

void CInterfaceButton::ShowDisabled() {
    if (kind == InterfaceButtonKind::Lighted)
        paletteTable = kPaletteHalf;
    else
        CTextButton::ShowDisabled();
}

void CInterfaceButton::SetTooltip(std::string_view upperLine, std::string_view lowerLine) {
    upper = upperLine.substr(0, kMaxTooltip);
    lower = lowerLine.substr(0, kMaxTooltip);
}

// The base class goes first, so the count below works with the pressed state as this event left
// it. Events other than the frame tick leave the counter alone.
int CHoldButton::HandleEvent(COVEvent& event) {
    const int answer = CInterfaceButton::HandleEvent(event);
    if (event.GetType() != EVT_TIMER_TICK_LOOP)
        return answer;
    if (!IsPressed()) {
        holdCounter = 0;
        return answer;
    }
    if (disabled) {
        Release();
        return answer;
    }
    ++holdCounter;
    // The repeat speeds up the longer the button is held: ticks 1 to 6 send nothing, 7 to 13 one
    // command each, 14 to 20 two each. The listener is tested before each command, so one that
    // detaches itself ends the loop.
    for (int32_t i = 0; i < holdCounter / kHoldSteps && listener; ++i)
        listener->OnButtonCommand(commandId);
    return answer;
}

// The table ----------------------------------------------------------------------

CInterfaceButtonTable::CInterfaceButtonTable() = default;

CInterfaceButtonTable::CInterfaceButtonTable(const std::string& path) {
    CFieldReader reader;
    reader.Open(path, "r");
    readResult = Read(reader);
    reader.Close();
}

CInterfaceButtonTable::~CInterfaceButtonTable() {
    for (CInterfaceButton*& button : slots) {
        // The slot is emptied before the deletion, because the button's destructor calls Forget,
        // which walks these same slots.
        CInterfaceButton* gone = button;
        button = nullptr;
        delete gone;
    }
}

int CInterfaceButtonTable::Read(CFieldReader& reader) {
    for (;;) {
        const int32_t result = reader.ReadField();
        if (result == FIELD_END_OF_FILE)
            return FIELD_END_OF_FILE;
        if (result == FIELD_BLOCK_END) {
            // A "}" without its block: passed over.
            if (CTokenFile* file = reader.GetTokenFile())
                file->Next();
            continue;
        }
        if (result != FIELD_READ)
            continue;

        InterfaceButtonKind kind;
        if (IsText(reader.key, "press")) {
            kind = InterfaceButtonKind::Press;
        } else if (IsText(reader.key, "hold")) {
            kind = InterfaceButtonKind::Hold;
        } else if (IsText(reader.key, "lighted")) {
            kind = InterfaceButtonKind::Lighted;
        } else if (IsText(reader.key, "generic")) {
            kind = InterfaceButtonKind::Generic;
        } else {
            reader.ReportError("Unexpected field");
            return FIELD_ERROR;
        }
        if (reader.value.code != TOKEN_OPEN_BRACE) {
            reader.ReportError("No Left Curly");
            continue;
        }

        // Until a slot takes it the button belongs to this pointer, so leaving early or dropping
        // it also deletes it and removes it from the frame's list.
        std::unique_ptr<CInterfaceButton> button =
            kind == InterfaceButtonKind::Hold ? std::make_unique<CHoldButton>(this)
                                              : std::make_unique<CInterfaceButton>(kind, this);
        const int32_t blockResult = button->ReadDefinition(reader);
        if (blockResult != FIELD_BLOCK_END)
            return blockResult; // the file ended in the block, or its up list was broken

        const int32_t id = button->commandId;
        // This is the only check on the id before it is used as an index, so a name may exist only
        // for ids that have a slot.
        if (!GetInterfaceButtonName(id)) {
            // No slot for it: reported and dropped.
            reader.ReportError("InterfaceButton : Unknown id");
            continue;
        }
        // A later block with the same id replaces the earlier button. The new one is already in
        // the slot when the old one is deleted, and Forget compares addresses, so it leaves the
        // new one there.
        CInterfaceButton* previous = slots[static_cast<size_t>(id)];
        slots[static_cast<size_t>(id)] = button.release();
        delete previous;
    }
}

// Ids out of range and empty slots are treated alike, so callers have to test for null.
CInterfaceButton* CInterfaceButtonTable::Get(int32_t id) const {
    CInterfaceButton* button =
        id >= 0 && id < kInterfaceButtonCount ? slots[static_cast<size_t>(id)] : nullptr;
    if (!button)
        DebugPrint("unknown id? %d\n", id);
    return button;
}

void CInterfaceButtonTable::Enable(int32_t id) {
    if (CInterfaceButton* button = Get(id))
        button->Enable();
}

void CInterfaceButtonTable::Disable(int32_t id) {
    CInterfaceButton* button = Get(id);
    if (!button)
        return;
    // Released first, so that the button does not stay down while it is disabled.
    if (button->IsPressed())
        button->Release();
    button->Disable();
}

// Only the position changes, and the old one is not remembered; to show the button again, its user
// has to place it.
void CInterfaceButtonTable::Hide(int32_t id) {
    if (CInterfaceButton* button = Get(id))
        button->SetPosition(kParked, kParked);
}

// Goes through the slots directly, since Get would log each empty one.
void CInterfaceButtonTable::HideAll() {
    for (CInterfaceButton* button : slots)
        if (button)
            button->SetPosition(kParked, kParked);
}

// A button that never got a slot matches nothing here.
void CInterfaceButtonTable::Forget(const CInterfaceButton* button) {
    for (CInterfaceButton*& slot : slots)
        if (slot == button)
            slot = nullptr;
}
