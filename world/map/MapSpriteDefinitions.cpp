// The table of sprite definitions, the map sprites that show them, and the
// province markers.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "data/TokenFile.h"
#include "engine/CaughtCriticalErrors.h"
#include "engine/CriticalError.h"
#include "engine/File.h"
#include "engine/GameState.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/PicturePassFiles.h"
#include "net/ClockEvents.h"
#include "net/Event.h"
#include "net/EventTypes.h"
#include "platform/Files.h"
#include "world/Province.h"
#include "world/map/MapSprite.h"
#include "world/map/SpriteDefinitionFiles.h"

CSpriteDefinitionTable* g_spriteDefinitions = nullptr;
int32_t g_mapSpriteCount = 0;

// Keys from file names --------------------------------------------------------------

namespace {

const char* const kKinds[] = {"army",  "navy", "stability", "city", "colony", "tpost",
                              "cot",   "port", "shipyard",  "fire", "siege",  "smoke",
                              "build", "mec",  "manu",      "loot", "strait", "barrack"};
const char* const kCultures[] = {"eng", "fra", "hab", "hol", "por", "pru", "rus",
                                 "spa", "swe", "tur", "ven", "min", "azt", "hin",
                                 "chi", "ind", "zul", "mus", "reb"};
const char* const kActions[] = {
    "stand",   "walk",        "fire",   "fort0",       "fort1",    "fort2",     "army",
    "navy",    "tpost",       "colony", "manufactory", "blockade", "shipyard",  "inshipyard",
    "barrack", "improvement", "horse",  "ship",        "wagon",    "goods",     "arts",
    "weap",    "wine",        "naval",  "sink",        "cot",      "siegetower"};
const char* const kDirections[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "l", "r"};

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

// The index of the name in the table; the table's size (meaning none) when
// it is not there.
template <size_t N> int32_t IndexOf(const char* const (&names)[N], std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (SameName(names[i], name))
            return static_cast<int32_t>(i);
    return static_cast<int32_t>(N);
}

} // namespace

SpriteKey SpriteKeyFromFileName(std::string_view fileName) {
    SpriteKey key;
    for (size_t at = 0; at + 1 < fileName.size(); ++at) {
        // A field starts the name or follows a blank or ".".
        if (at > 0 && fileName[at - 1] != ' ' && fileName[at - 1] != '.')
            continue;
        if (fileName[at + 1] != '-')
            continue;
        const size_t start = at + 2;
        const size_t end = std::min(fileName.find_first_of(". ", start), fileName.size());
        const std::string_view value = fileName.substr(start, end - start);
        switch (Lower(fileName[at])) {
        case 'c':
            key.culture = IndexOf(kCultures, value);
            break;
        case 't':
            key.kind = IndexOf(kKinds, value);
            break;
        case 'a':
            key.action = IndexOf(kActions, value);
            break;
        case 'd':
            key.direction = IndexOf(kDirections, value);
            break;
        case 'l': {
            // A leading number; none leaves the level as it is.
            int32_t level = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), level).ec == std::errc())
                key.level = level;
            break;
        }
        default:
            break;
        }
    }
    return key;
}

// The table -------------------------------------------------------------------------

size_t CSpriteDefinitionTable::BucketOf(const SpriteKey& key) {
    const int64_t hash =
        key.kind + (key.culture + (key.action + (key.direction + int64_t{key.level} * 4) * 4) * 4) *
                       int64_t{8};
    const int64_t bucket = hash % static_cast<int64_t>(kBucketCount);
    return static_cast<size_t>(bucket < 0 ? bucket + static_cast<int64_t>(kBucketCount) : bucket);
}

void CSpriteDefinitionTable::Add(std::unique_ptr<SpriteDefinition> definition) {
    const size_t bucket = BucketOf(definition->key);
    m_buckets[bucket].push_front(std::move(definition));
    ++m_count;
}

const SpriteDefinition* CSpriteDefinitionTable::Find(const SpriteKey& key) const {
    for (const auto& definition : m_buckets[BucketOf(key)])
        if (definition->key == key)
            return definition.get();
    return nullptr;
}

namespace {

constexpr const char* kDefinitionFiles = "gfx\\map\\units\\*.spr";

std::string DefinitionPath(const std::string& fileName) {
    return "gfx\\map\\units\\" + fileName;
}

// A definition file read on the helper thread: its block's fields and the
// bytes of its picture file.
struct ReadAhead {
    SpriteDefinitionFields fields;
    int result = FIELD_ERROR;
    bool clean = false; // opened and read without a fault
    FileBytes picture;  // empty: not read (a picture an earlier file named, or none)
    std::atomic<bool> ready{false};
};

// Lists the definition files and reads them on a helper thread, in the
// order of the listing, ahead of LoadSpriteDefinitions: each file's block
// and the bytes of the picture it names. The helper only reads files; a
// file whose reading met any fault is left to the main thread, which reads
// it as it always did and reports the faults in their order.
class DefinitionReadAhead {
public:
    DefinitionReadAhead() : m_helper([this] { Help(); }) {}
    ~DefinitionReadAhead() {
        // The helper ends after the file it is reading.
        m_next.store(kStopped);
        Finish();
    }
    DefinitionReadAhead(const DefinitionReadAhead&) = delete;
    DefinitionReadAhead& operator=(const DefinitionReadAhead&) = delete;

    // The files the helper listed, once it has.
    const std::vector<std::string>& Files() const {
        m_listed.wait(false, std::memory_order_acquire);
        return m_files;
    }

    // Waits for the helper's end.
    void Finish() {
        if (m_helper.joinable())
            m_helper.join();
    }

    // The reading of the listing's file, once the helper is done with it
    // (after Files); null when the helper has not come to it (the caller
    // reads it then, and the helper passes over it) or met a fault.
    ReadAhead* Take(size_t index) {
        size_t expected = index;
        if (m_next.compare_exchange_strong(expected, index + 1))
            return nullptr;
        ReadAhead& read = m_read[index];
        read.ready.wait(false, std::memory_order_acquire);
        return read.clean ? &read : nullptr;
    }

private:
    void Help() {
        m_files = platform::ListGameFiles(kDefinitionFiles);
        m_read = std::make_unique<ReadAhead[]>(m_files.size());
        m_listed.store(true, std::memory_order_release);
        m_listed.notify_all();
        std::set<std::string> pictures;
        for (;;) {
            const size_t index = m_next.fetch_add(1);
            if (index >= m_files.size())
                return;
            ReadOne(m_files[index], m_read[index], pictures);
            m_read[index].ready.store(true, std::memory_order_release);
            m_read[index].ready.notify_one();
        }
    }

    static void ReadOne(const std::string& fileName, ReadAhead& read,
                        std::set<std::string>& pictures) {
        CCaughtCriticalErrors caught;
        CFieldReader reader;
        reader.Open(DefinitionPath(fileName), "r");
        if (!reader.IsOpen())
            return;
        read.result = ReadSpriteDefinitionFields(reader, read.fields);
        reader.Close();
        read.clean = caught.Count() == 0;
        if (!read.clean || read.result == FIELD_ERROR || read.fields.bitmap.empty())
            return;
        // A picture that an earlier file named is in the image cache by then.
        const std::string picture = SpriteDefinitionPicture(read.fields.bitmap);
        if (pictures.insert(picture).second)
            ReadFileBytes(picture, read.picture);
        read.clean = caught.Count() == 0;
    }

    // Beyond every file: the helper stops.
    static constexpr size_t kStopped = std::numeric_limits<size_t>::max() / 2;

    std::vector<std::string> m_files;
    std::unique_ptr<ReadAhead[]> m_read;
    std::atomic<bool> m_listed{false};
    std::atomic<size_t> m_next{0};
    std::thread m_helper; // last: it starts once the rest is made
};

DefinitionReadAhead* g_readAhead = nullptr;

std::unique_ptr<SpriteDefinition> NewDefinition(const std::string& fileName) {
    auto definition = std::make_unique<SpriteDefinition>();
    definition->sprite = std::make_unique<SpriteWorld>();
    definition->key = SpriteKeyFromFileName(fileName);
    return definition;
}

// The sprite's animation starts from the definition.
void StartAnimation(SpriteWorld& sprite) {
    sprite.CSprite::speed = sprite.speed;
    sprite.tickCounter = 0;
    sprite.finished = 0;
}

// The definition from the file the helper read; its picture's bytes go to
// the pass, which the picture's reading takes them from.
std::unique_ptr<SpriteDefinition> DefinitionFrom(const std::string& fileName, ReadAhead& read) {
#ifndef NDEBUG
    // A debug build reads the file again here and stops on any difference.
    {
        CFieldReader reader;
        reader.Open(DefinitionPath(fileName), "r");
        SpriteDefinitionFields fields;
        const int result = ReadSpriteDefinitionFields(reader, fields);
        if (result != read.result || !(fields == read.fields)) {
            std::fprintf(stderr, "%s: the definition read ahead differs from the file\n",
                         fileName.c_str());
            std::abort();
        }
    }
#endif
    if (!read.picture.empty())
        OfferPassFile(SpriteDefinitionPicture(read.fields.bitmap), std::move(read.picture));
    auto definition = NewDefinition(fileName);
    SpriteWorld& sprite = *definition->sprite;
    TakeSpriteDefinition(sprite, read.result, read.fields);
    StartAnimation(sprite);
    return definition;
}

} // namespace

std::unique_ptr<SpriteDefinition> ReadSpriteDefinition(const std::string& fileName) {
    auto definition = NewDefinition(fileName);
    CFieldReader reader;
    reader.Open(DefinitionPath(fileName), "r");
    SpriteWorld& sprite = *definition->sprite;
    sprite.ReadDefinition(reader);
    StartAnimation(sprite);
    reader.Close();
    return definition;
}

void ReadSpriteDefinitionsAhead() {
    if (!g_spriteDefinitions && !g_readAhead)
        g_readAhead = new DefinitionReadAhead;
}

void FinishSpriteDefinitionsReadAhead() {
    if (g_readAhead)
        g_readAhead->Finish();
}

void LoadSpriteDefinitions() {
    std::unique_ptr<DefinitionReadAhead> ahead(std::exchange(g_readAhead, nullptr));
    FreeSpriteDefinitions();
    g_spriteDefinitions = new CSpriteDefinitionTable;
    const std::vector<std::string> files = platform::ListGameFiles(kDefinitionFiles);
    if (files.empty()) {
        CriticalError(" No sprites found! ");
        return;
    }
    // Each definition's sprite first takes the placeholder picture, which
    // leaves the cache again when the definition's own picture replaces it:
    // the pass reads that file (and any other read twice) once.
    CPicturePass pass;
    if (ahead && ahead->Files() != files)
        ahead.reset();
    for (size_t i = 0; i < files.size(); ++i) {
        ReadAhead* read = ahead ? ahead->Take(i) : nullptr;
        g_spriteDefinitions->Add(read ? DefinitionFrom(files[i], *read)
                                      : ReadSpriteDefinition(files[i]));
    }
}

void FreeSpriteDefinitions() {
    delete std::exchange(g_readAhead, nullptr);
    delete g_spriteDefinitions;
    g_spriteDefinitions = nullptr;
}

// CMapSprite ------------------------------------------------------------------------

CMapSprite::CMapSprite() {
    if (!g_spriteDefinitions)
        LoadSpriteDefinitions();
    ++g_mapSpriteCount;
    m_sprite = std::make_unique<SpriteWorld>();
    ApplyKey();
}

CMapSprite::~CMapSprite() {
    --g_mapSpriteCount;
}

int CMapSprite::HandleEvent(COVEvent& event) {
    return m_sprite->HandleEvent(event);
}

void CMapSprite::Draw(int32_t param) {
    m_sprite->Draw(param);
}

void CMapSprite::SetKind(int32_t kind) {
    m_key.kind = kind;
    ApplyKey();
}

void CMapSprite::SetCulture(int32_t culture) {
    m_key.culture = culture;
    ApplyKey();
}

void CMapSprite::SetAction(int32_t action) {
    m_key.action = action;
    ApplyKey();
}

void CMapSprite::SetDirection(int32_t direction) {
    m_key.direction = direction;
    ApplyKey();
}

void CMapSprite::SetLevel(int32_t level) {
    m_key.level = level;
    ApplyKey();
}

void CMapSprite::SetKey(int32_t culture, int32_t kind, int32_t action, int32_t direction,
                        int32_t level) {
    m_key = {kind, culture, action, direction, level};
    ApplyKey();
}

void CMapSprite::ApplyKey() {
    ApplyDefinition(g_spriteDefinitions ? g_spriteDefinitions->Find(m_key) : nullptr);
}

void CMapSprite::ApplyDefinition(const SpriteDefinition* definition) {
    if (!definition || !definition->sprite)
        return;
    const SpriteWorld& from = *definition->sprite;
    SpriteWorld& sprite = *m_sprite;
    sprite.ShareImage(from);
    sprite.SetFrameCount(from.frameCount);
    sprite.SetOrigin(from.originX, from.originY);
    sprite.speed = from.speed;
    sprite.CSprite::speed = from.CSprite::speed;
    sprite.tickCounter = 0;
    sprite.finished = 0;
    sprite.translucency = from.translucency;
    if (from.onMapImage)
        sprite.DrawOntoMapImage();
    else
        sprite.DrawOntoScreen();
}

// Province markers ------------------------------------------------------------------

CProvinceMarker::CProvinceMarker(int32_t province) : m_province(province) {
    SetProvince(province);
}

bool CProvinceMarker::IsShown() const {
    const CProvince* province = GetProvince(m_province);
    return province && province->newlyRevealed && (g_mapOptions & kMapShowMarkers);
}

void CProvinceMarker::Draw(int32_t param) {
    if (!IsShown())
        return;
    m_sprite->paletteTable =
        GetProvince(m_province)->shownNotDimmed ? kPaletteNormal : kPaletteHalf;
    CMapSprite::Draw(param);
}

int CProvinceMarker::HandleEvent(COVEvent& event) {
    if (IsInFrontEnd())
        return DRAWABLE_DELETE_ME;
    return CMapSprite::HandleEvent(event);
}

CFadingProvinceMarker::CFadingProvinceMarker(int32_t province, int32_t durationTicks)
    : CProvinceMarker(province), duration(durationTicks) {}

void CFadingProvinceMarker::Draw(int32_t param) {
    if (!IsShown() || !GetProvince(m_province)->shownNotDimmed)
        return;
    m_sprite->paletteTable = kPaletteNormal;
    CMapSprite::Draw(param);
}

int CFadingProvinceMarker::HandleEvent(COVEvent& event) {
    if (event.GetType() == EVT_TICK_ANIMATIONS) {
        elapsed = std::min<int64_t>(elapsed + event.Payload().Get(COVTickAnimationsEvent::kElapsed),
                                    std::numeric_limits<int32_t>::max());
        if (elapsed >= duration)
            return DRAWABLE_DELETE_ME;
        // From 32 (opaque) at the start down to 0 at the end, evenly.
        const int64_t faded = static_cast<int64_t>(32.0 * static_cast<double>(elapsed) / duration);
        m_sprite->translucency = static_cast<int32_t>(std::clamp<int64_t>(32 - faded, 0, 32));
    }
    return CProvinceMarker::HandleEvent(event);
}
