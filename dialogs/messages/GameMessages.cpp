/*
 * Turns game notices into dated log lines and message panels. A notice enters through
 * PostGameNotice, which checks its type; PostNotice then reads the type's record and the posting
 * operation to decide whether a log line, a panel or both appear and which values fill each text.
 * TextOf fetches the template, FormatPicks fills it, and Show passes it to the log or the panel.
 * The pending history strings are shared state that must be set before the panel is opened. Map
 * centring and information windows go through the hooks in g_noticeLinks.
 */
#include "dialogs/messages/GameMessages.h"

#include <array>
#include <span>
#include <vector>

#include "country/core/Country.h"
#include "dialogs/events/EventPageWindow.h"
#include "dialogs/messages/MessageLog.h"
#include "dialogs/messages/MessagePanels.h"
#include "dialogs/messages/MessageTypes.h"
#include "engine/Date.h"
#include "engine/Format.h"
#include "engine/TextDatabase.h"
#include "net/Senders.h"
#include "platform/ScriptedInput.h"
#include "ui/widgets/PopupHost.h"
#include "world/MapView.h"
#include "world/Province.h"

std::string g_pendingHistoryName;
std::string g_pendingHistoryText;
// constinit has this filled in before any start-up code runs, so hooks set by another file's
// initialiser are not overwritten later.
constinit NoticeLinkHooks g_noticeLinks;

namespace {

const bool g_noticesRegistered = [] {
    g_gameNotices.post = &PostGameNotice;
    return true;
}();

constexpr std::array<const char*, 12> kMonthKeys = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
};

bool IsType(int32_t type) {
    return type >= 0 && type < kMessageTypeCount;
}

// Does no range check; callers must have passed the type through IsType first.
MessageTypeRecord& Record(int32_t type) {
    return g_messageTypes[static_cast<size_t>(type)];
}

std::string Key(int32_t type, const char* suffix) {
    return std::string(Record(type).key) + suffix;
}

// Counts bytes, not characters.
void Bound(std::string& text, size_t length) {
    if (text.size() > length)
        text.resize(length);
}

// The type's texts as FetchMessageText builds them, for the box or the log
// whatever the box byte says.
std::string TextOf(int32_t type, bool asBox) {
    std::string out;
    if (asBox) {
        // The box text is one string with its parts divided by semicolons: header, first
        // paragraph, then up to five more. The first empty one ends it, so with _2 filled and _3
        // empty the result is "header;_1;_2" and _4 is not looked up.
        out = g_textDatabase.GetText(Key(type, "_HEADER"));
        out += ';';
        out += g_textDatabase.GetText(Key(type, "_1"));
        for (const char* suffix : {"_2", "_3", "_4", "_5", "_6"}) {
            const std::string text = g_textDatabase.GetText(Key(type, suffix));
            if (text.empty())
                break;
            out += ';';
            out += text;
        }
    } else {
        out = g_textDatabase.GetText(Key(type, "_LOG"));
    }
    // Expanded in the template before any values are filled in, so a "%t" inside a value is left
    // alone.
    ExpandMasterCall(out);
    return out;
}

// The argument is made from a view of the value's text, so the NoticeArg should outlive the
// formatting.
FormatArg ToFormatArg(const NoticeArg& value) {
    if (value.isText)
        return FormatArg(std::string_view(value.text));
    return FormatArg(value.number);
}

std::string FormatPicks(const std::string& text, const std::vector<NoticeArg>& values,
                        const std::vector<size_t>& picks);

// Shows the text as a log line or as a panel, as asked (not as the box
// byte says): the posting writes a boxed notice's log line this way
// without touching the player's setting.
void Show(int32_t type, uint32_t country, const std::string& text, int32_t linkA, int32_t linkB,
          bool asBox);

std::string TextOfValue(const NoticeArg& value) {
    return value.isText ? value.text : std::to_string(value.number);
}

// How a posting operation formats its texts: the log text with the values
// after the name, the box text with the name and them; the operations
// without values hand their texts over unchanged, and the one with only a
// name formats only its box text.
struct OperationShape {
    bool formatLog;
    bool formatBox;
    std::vector<size_t> logPicks;
};

// Value 0 is the name and stays out of the log picks: three values give {1, 2}. PostNotice puts 0
// in front for the box, which is why PostN, with no picks, still gets the name there.
OperationShape ShapeOf(const GameNotice& notice) {
    std::vector<size_t> picks;
    for (size_t i = 1; i < notice.values.size(); ++i)
        picks.push_back(i);
    switch (notice.operation) {
    case NoticeOperation::Post0:
    case NoticeOperation::PostWith:
        return {false, false, {}};
    case NoticeOperation::PostN:
        return {false, true, {}};
    default:
        return {true, true, picks};
    }
}

// The picks set the order in which values meet the placeholders. An index past the end is skipped
// and later values move up: with two values, picks {2, 1} pass only value 1, as the first
// argument.
std::string FormatPicks(const std::string& text, const std::vector<NoticeArg>& values,
                        const std::vector<size_t>& picks) {
    std::vector<FormatArg> args;
    for (size_t index : picks)
        if (index < values.size())
            args.push_back(ToFormatArg(values[index]));
    return FormatDataText(text, std::span<const FormatArg>(args.data(), args.size()),
                          DataTextOptions{.keepUnfilled = true, .maxLength = kNoticeTextLength});
}

void PostNotice(const GameNotice& notice) {
    const int32_t type = notice.type;
    MessageTypeRecord& record = Record(type);
    const std::vector<NoticeArg>& v = notice.values;
    const int32_t linkA = notice.linkProvince;
    const int32_t linkB = notice.linkWindow;
    const NoticeOperation op = notice.operation;

    // Event pages linked to a province open the paged window, whatever the
    // settings.
    if (op == NoticeOperation::Post2At && record.displayKind == kEventPage) {
        if (!HasPopupLayer())
            return;
        // Values the notice does not carry become empty strings.
        new CEventPageWindow(v.size() > 0 ? TextOfValue(v[0]) : std::string(),
                             v.size() > 1 ? TextOfValue(v[1]) : std::string(),
                             v.size() > 2 ? TextOfValue(v[2]) : std::string(), linkA);
        return;
    }
    // A type switched off leaves neither a panel nor a log line.
    if (!record.display)
        return;
    const bool box = record.box != 0;

    // These pages carry name, title slot and text in values 0 to 2 for the box, while the line
    // uses value 1 alone. Value 3 is not formatted; it is kept as the history text.
    if ((op == NoticeOperation::Post3At || op == NoticeOperation::Post3With) &&
        record.displayKind == kEventPage) {
        // One notice only, the box or the line.
        g_pendingHistoryName = v.size() > 0 ? TextOfValue(v[0]) : std::string();
        g_pendingHistoryText = v.size() > 3 ? TextOfValue(v[3]) : std::string();
        const std::string text = box ? FormatPicks(TextOf(type, true), v, {0, 1, 2})
                                     : FormatPicks(TextOf(type, false), v, {1});
        Show(type, notice.country, text, linkA, linkB, box);
        return;
    }

    const OperationShape shape = ShapeOf(notice);
    std::vector<size_t> logPicks = shape.logPicks;
    // Built before the special cases below change logPicks, so those changes affect the log line
    // only. Three values give {0, 1, 2} here.
    std::vector<size_t> boxPicks = {0};
    boxPicks.insert(boxPicks.end(), logPicks.begin(), logPicks.end());
    bool writeLog = true;

    // This notice appears as a box alone; with its box off it is logged as usual.
    if (op == NoticeOperation::Post1 && type == 5 && box)
        writeLog = false;
    // Also a box alone. Value 2 is left out of the box text and handed over as the history.
    if (op == NoticeOperation::Post2 && type == 6 && box) {
        writeLog = false;
        boxPicks = {0, 1};
        g_pendingHistoryName = v.size() > 0 ? TextOfValue(v[0]) : std::string();
        g_pendingHistoryText = v.size() > 2 ? TextOfValue(v[2]) : std::string();
    }
    // An event page without a link (a monarch's event) hands its name and
    // history to its panel's History button, as the linked pages do.
    if (op == NoticeOperation::Post3 && record.displayKind == kEventPage && box) {
        g_pendingHistoryName = v.size() > 0 ? TextOfValue(v[0]) : std::string();
        g_pendingHistoryText = v.size() > 3 ? TextOfValue(v[3]) : std::string();
    }
    // The name is value 1 here, not value 0, and the history is value 4. For type 1 the line takes
    // only values 1 and 3, while the box keeps the full set.
    if (op == NoticeOperation::Post4 && box) {
        g_pendingHistoryName = v.size() > 1 ? TextOfValue(v[1]) : std::string();
        g_pendingHistoryText = v.size() > 4 ? TextOfValue(v[4]) : std::string();
        if (type == 1)
            logPicks = {1, 3};
    }
    // The log texts of these two types take value 2 first and value 1 second; their boxes keep the
    // normal order.
    if (op == NoticeOperation::Post2At && (type == 128 || type == 130))
        logPicks = {2, 1};

    // The box does not replace the line: unless writeLog was cleared above, a boxed notice is
    // logged first and then shown.
    if (writeLog) {
        const std::string log = TextOf(type, false);
        Show(type, notice.country, shape.formatLog ? FormatPicks(log, v, logPicks) : log, linkA,
             linkB, false);
    }
    if (box) {
        const std::string text = TextOf(type, true);
        Show(type, notice.country, shape.formatBox ? FormatPicks(text, v, boxPicks) : text, linkA,
             linkB, true);
    }
}

void Show(int32_t type, uint32_t country, const std::string& text, int32_t linkA, int32_t linkB,
          bool asBox) {
    if (!asBox) {
        AddDatedLogLine(text, type, linkA, linkB, "notice ");
        return;
    }
    // Without a popup layer (no game screen) nothing would hold the panel.
    if (HasPopupLayer())
        OpenMessagePanel(type, country, text, linkA, linkB);
}

} // namespace

// The date is added before the line is cut to length, so it uses up part of kLogLineLength.
void AddDatedLogLine(const std::string& text, int32_t type, int32_t linkA, int32_t linkB,
                     const char* tracePrefix) {
    AddPlainLogLine(FormatNoticeDate(GetGameDate()) + " : " + text, type, linkA, linkB,
                    tracePrefix);
}

void AddPlainLogLine(const std::string& text, int32_t type, int32_t linkA, int32_t linkB,
                     const char* tracePrefix) {
    // Cut on a copy, so the trace and the log hold the same text. Without a log window the line
    // goes to the trace only.
    std::string line = text;
    Bound(line, kLogLineLength);
    platform::Trace(tracePrefix + line);
    if (g_messageLogWindow)
        g_messageLogWindow->AddEntry(MessageLogEntry(line, linkA, linkB), type);
}

// A month outside 0 to 11 is shown as January. The display day counts from 0, hence the + 1: day 0
// of month 0 in 1492 ends in "1, 1492" after the month's name.
std::string FormatNoticeDate(const CDate& date) {
    const size_t month =
        date.month >= 0 && date.month < 12 ? static_cast<size_t>(date.month) : size_t{0};
    return FormatText("%s %d, %d", g_textDatabase.GetText(kMonthKeys[month]),
                      date.GetDisplayDay() + 1, static_cast<int>(date.year));
}

// Gives the template with its placeholders still unfilled, apart from "%t". On false, out is left
// untouched.
bool FetchMessageText(int32_t type, std::string& out) {
    if (!IsType(type) || !Record(type).display)
        return false;
    out = TextOf(type, Record(type).box != 0);
    return true;
}

// Each 100 points of score raise the key by one, from 1 to 6: 250 scales to 2.5, n is 2 and the
// key ends in 3. Scores below 100, negative ones included, give 1, and 500 or more give 6. Testing
// the upper limit first also keeps huge values away from the cast to int.
std::string MasterCallKey(float rankScore) {
    const float scaled = rankScore * 0.01f;
    int n = 0;
    if (scaled >= 5.0f)
        n = 5;
    else if (scaled >= 1.0f)
        n = static_cast<int>(scaled);
    return "MESS_MASTERCALL" + std::to_string(n + 1);
}

namespace {

// The first country played on this machine decides; with none the score is 0, which selects the
// lowest form of address.
float PlayerRankScore() {
    for (const CCountry* country : g_countries)
        if (country && country->IsLocalHuman())
            return country->GetRankScore();
    return 0.0f;
}

} // namespace

// Replaces each "%t" with the form of address for the player's rank. Inserted text is not searched
// again. The loop stops once the limit is reached, and Bound trims what the last insertion added
// beyond it; a text without "%t" returns early and is not cut.
void ExpandMasterCall(std::string& text) {
    if (text.find("%t") == std::string::npos)
        return;
    const std::string call = g_textDatabase.GetText(MasterCallKey(PlayerRankScore()));
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size() && out.size() < kNoticeTextLength; ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 't') {
            out += call;
            ++i;
        } else {
            out += text[i];
        }
    }
    Bound(out, kNoticeTextLength);
    text = std::move(out);
}

// Shows a finished text as it stands, with the type's box byte choosing panel or line. The display
// switch is not consulted here.
void ShowGameMessage(int32_t type, uint32_t country, const std::string& text, int32_t linkA,
                     int32_t linkB) {
    if (!IsType(type))
        return;
    Show(type, country, text, linkA, linkB, Record(type).box != 0);
}

// The range check every posted notice passes before PostNotice indexes the type table.
void PostGameNotice(const GameNotice& notice) {
    if (!IsType(notice.type))
        return;
    PostNotice(notice);
}

void CentreMapOnProvince(int32_t province) {
    // No province (-1) counts as province 1.
    if (g_noticeLinks.centreMap)
        g_noticeLinks.centreMap(province == -1 ? 1 : province);
}

// Moves the view directly instead of through the hook, and takes the province number as given: -1
// is not replaced here.
void CentreMapNow(int32_t province) {
    MapPoint centre;
    GetProvinceCentre(centre, province);
    SetViewCentre(centre.x, centre.y);
    SetMapRedraw(Rect{});
}

// Does nothing until a hook has been set.
void ShowInfoWindow(int32_t windowId) {
    if (g_noticeLinks.showInfoWindow)
        g_noticeLinks.showInfoWindow(windowId);
}
