#include "data/WorldStateHash.h"

#include <cstdio>

#include "data/GameFile.h"
#include "data/TokenFile.h"

namespace {

constexpr uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

bool g_sharedStateOnly = false;

uint64_t Fnv1a64From(uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

// Hashes the bytes as they come, in the order they come: the same hash as
// over the whole text at once, without the text.
class CHashingSink : public CWriteSink {
public:
    void Take(std::string_view bytes) override { hash = Fnv1a64From(hash, bytes); }
    uint64_t hash = kFnvOffsetBasis;
};

// Appends the bytes to the text, a write buffer at a time.
class CAppendingSink : public CWriteSink {
public:
    explicit CAppendingSink(std::string& text) : m_text(text) {}
    void Take(std::string_view bytes) override { m_text.append(bytes); }

private:
    std::string& m_text;
};

// Writes the shared world through the reader, flushed.
int32_t WriteSharedWorld(CFieldReader& out) {
    g_sharedStateOnly = true;
    int32_t result = WriteGameFile(out);
    g_sharedStateOnly = false;
    if (!out.GetTokenFile()->Flush())
        result = FIELD_ERROR;
    return result;
}

} // namespace

uint64_t Fnv1a64(std::string_view bytes) {
    return Fnv1a64From(kFnvOffsetBasis, bytes);
}

int32_t WriteGameToMemory(std::string& text) {
    text.clear();
    CAppendingSink sink(text);
    CFieldReader out;
    out.OpenSink(sink);
    return WriteSharedWorld(out);
}

bool WritingSharedStateOnly() {
    return g_sharedStateOnly;
}

uint64_t WorldStateHash() {
    CHashingSink sink;
    {
        CFieldReader out;
        out.OpenSink(sink);
        WriteSharedWorld(out);
    }
    return sink.hash;
}

std::string WorldStateHashText(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
