/*
 * Turns each kind of game message into one GameNotice and hands it to the post hook. The public
 * functions differ only in the operation they name, the number of values they pack and the link
 * they fill; all go through Post. Values keep the order of the parameters, with name first, so a
 * receiver can tell them apart by position. A link of -1 means there is none, and no function here
 * fills both links.
 */
#include "world/GameNotices.h"

#include <utility>

GameNoticeHooks g_gameNotices;

namespace {

// Takes the values by value and moves them into the notice, so the list isn't copied a second time
// on its way to the hook.
void Post(NoticeOperation operation, int32_t type, uint32_t country, std::vector<NoticeArg> values,
          int32_t linkProvince, int32_t linkWindow) {
    // Without a hook the message is dropped, not queued: one set later doesn't get it.
    if (!g_gameNotices.post)
        return;
    GameNotice notice;
    notice.operation = operation;
    notice.type = type;
    notice.country = country;
    notice.values = std::move(values);
    notice.linkProvince = linkProvince;
    notice.linkWindow = linkWindow;
    // The notice is a local that ends with this function, so a hook that wants it for later must
    // keep its own copy.
    g_gameNotices.post(notice);
}

} // namespace

// Carries no values at all, not even a name.
void PostGameMessage0(int32_t type, uint32_t country) {
    Post(NoticeOperation::Post0, type, country, {}, -1, -1);
}

// One value, the name alone; the numbered forms count only what follows it.
void PostGameMessageN(int32_t type, uint32_t country, NoticeArg name) {
    Post(NoticeOperation::PostN, type, country, {std::move(name)}, -1, -1);
}

// The digit leaves out the name: Post1 carries two values, Post4 five.
void PostGameMessage1(int32_t type, uint32_t country, NoticeArg name, NoticeArg a) {
    Post(NoticeOperation::Post1, type, country, {std::move(name), std::move(a)}, -1, -1);
}

void PostGameMessage2(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, NoticeArg b) {
    Post(NoticeOperation::Post2, type, country, {std::move(name), std::move(a), std::move(b)}, -1,
         -1);
}

void PostGameMessage3(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, NoticeArg b,
                      NoticeArg c) {
    Post(NoticeOperation::Post3, type, country,
         {std::move(name), std::move(a), std::move(b), std::move(c)}, -1, -1);
}

void PostGameMessage4(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, NoticeArg b,
                      NoticeArg c, NoticeArg d) {
    Post(NoticeOperation::Post4, type, country,
         {std::move(name), std::move(a), std::move(b), std::move(c), std::move(d)}, -1, -1);
}

// The At forms put link into linkProvince and leave linkWindow at -1.
void PostGameMessage1At(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, int32_t link) {
    Post(NoticeOperation::Post1At, type, country, {std::move(name), std::move(a)}, link, -1);
}

void PostGameMessage2At(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, NoticeArg b,
                        int32_t link) {
    Post(NoticeOperation::Post2At, type, country, {std::move(name), std::move(a), std::move(b)},
         link, -1);
}

void PostGameMessage3At(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, NoticeArg b,
                        NoticeArg c, int32_t link) {
    Post(NoticeOperation::Post3At, type, country,
         {std::move(name), std::move(a), std::move(b), std::move(c)}, link, -1);
}

// The longest form: five values, name at index 0 and d at index 4, plus the province link.
void PostGameMessage4At(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, NoticeArg b,
                        NoticeArg c, NoticeArg d, int32_t link) {
    Post(NoticeOperation::Post4At, type, country,
         {std::move(name), std::move(a), std::move(b), std::move(c), std::move(d)}, link, -1);
}

// The With forms are the reverse of the At forms: link goes into linkWindow and linkProvince stays
// -1. Both take a plain int32_t, so the compiler won't notice a province id passed here.
void PostGameMessageWith(int32_t type, uint32_t country, int32_t link) {
    Post(NoticeOperation::PostWith, type, country, {}, -1, link);
}

void PostGameMessage1With(int32_t type, uint32_t country, NoticeArg name, NoticeArg a,
                          int32_t link) {
    Post(NoticeOperation::Post1With, type, country, {std::move(name), std::move(a)}, -1, link);
}

void PostGameMessage2With(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, NoticeArg b,
                          int32_t link) {
    Post(NoticeOperation::Post2With, type, country, {std::move(name), std::move(a), std::move(b)},
         -1, link);
}

// Same four values as PostGameMessage3At; only the operation and the link's place differ.
void PostGameMessage3With(int32_t type, uint32_t country, NoticeArg name, NoticeArg a, NoticeArg b,
                          NoticeArg c, int32_t link) {
    Post(NoticeOperation::Post3With, type, country,
         {std::move(name), std::move(a), std::move(b), std::move(c)}, -1, link);
}
