#pragma once
// How a notice reaches the player: its type's settings decide between
// nothing, a dated line of the message log and a message panel (or, for
// event pages, the paged event window). The texts come from the type's key
// stem ("DECLWAR_LOG", "DECLWAR_HEADER", "DECLWAR_1" ...), are formatted
// with the notice's values by the checked data-text formatter and are
// bounded. The posting operations of world/GameNotices.h lead here.
#include <cstdint>
#include <string>

#include "world/GameNotices.h"

// The longest notice text and the longest dated log line, in bytes.
constexpr size_t kNoticeTextLength = 2047;
constexpr size_t kLogLineLength = 1023;

// The name and text that the next event panel's History button posts; set
// by the posting operations, kept (as copies) until the next one sets them.
extern std::string g_pendingHistoryName;
extern std::string g_pendingHistoryText;

// False, leaving out untouched, when the type is switched off (or out of
// range). Otherwise out becomes the box text when the type's box byte is
// set (header, then ";" and line 1, then ";" and each of lines 2 to 6 up to
// the first empty one), else the log text; "%t" is expanded.
bool FetchMessageText(int32_t type, std::string& out);

// Every "%t" becomes the form of address to the player by the rank score of
// the player's country ("MESS_MASTERCALL1" .. "MESS_MASTERCALL6"), in one
// pass from left to right: a "%t" in a form of address is not expanded
// again. The result is bounded by kNoticeTextLength.
void ExpandMasterCall(std::string& text);

// The key of the form of address for a rank score: the score / 100, below 1
// gives "MESS_MASTERCALL1", 5 or more "MESS_MASTERCALL6".
std::string MasterCallKey(float rankScore);

// One finished text: a dated log line when the type's box byte is clear,
// else the panel of its display kind.
void ShowGameMessage(int32_t type, uint32_t country, const std::string& text, int32_t linkA,
                     int32_t linkB);

// Every line of the message log enters through one of these two, bounded by
// kLogLineLength, of the message type (-1 for none) and with its links, and
// traced as the prefix and the whole line. A notice's line, and what the
// player is told of the game file (a failed save, the offers a loaded game
// declined), carry today's date first: "<date> : <text>". The lines that
// the game frame (the game speed, a pause lifted by a departure) and the
// event windows ("<name>: <description>") write themselves stand as they
// are.
void AddDatedLogLine(const std::string& text, int32_t type = -1, int32_t linkA = -1,
                     int32_t linkB = -1, const char* tracePrefix = "log entry ");
void AddPlainLogLine(const std::string& text, int32_t type = -1, int32_t linkA = -1,
                     int32_t linkB = -1, const char* tracePrefix = "log entry ");

// What the posting operations lead to (filled into g_gameNotices).
void PostGameNotice(const GameNotice& notice);

// "<month text> <display day + 1>, <year>" of the date.
class CDate;
std::string FormatNoticeDate(const CDate& date);

// GetProvinceCentre, SetViewCentre to that point, SetMapRedraw (-1 counts
// as province 1).
void CentreMapNow(int32_t province);

// What the lines and panels ask of the main game screen: an information
// window opened, and whether its chat line is open (the panels' Enter and
// Space then go to the chat). The screen fills them when it has those
// parts; a null entry opens nothing and answers "closed".
struct NoticeLinkHooks {
    void (*showInfoWindow)(int32_t windowId) = nullptr;
    bool (*chatLineOpen)() = nullptr;
    // The map moved to a province; CentreMapNow unless a test replaces it.
    void (*centreMap)(int32_t province) = &CentreMapNow;
};
extern constinit NoticeLinkHooks g_noticeLinks;

// Through g_noticeLinks; -1 counts as province 1.
void CentreMapOnProvince(int32_t province);
void ShowInfoWindow(int32_t windowId);
