#include "engine/Image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/Blit.h"
#include "engine/Bmp.h"
#include "engine/CriticalError.h"
#include "engine/File.h"
#include "engine/ImageAccess.h"
#include "engine/Palette.h"
#include "engine/PicturePassFiles.h"
#include "platform/Files.h"

namespace {

int64_t Scaled(int64_t extent, int32_t s) {
    return extent <= 0 ? 0 : (extent + (int64_t{1} << s) - 1) >> s;
}

int32_t Wrap(int64_t value, int32_t size) {
    if (size <= 0)
        return 0;
    int64_t m = value % size;
    return static_cast<int32_t>(m < 0 ? m + size : m);
}

// Copies count pixels to column destX of a row of destWidth pixels, cut at
// the row's ends.
void CopyRun(const uint8_t* from, int32_t count, uint8_t* to, int32_t destX, int32_t destWidth,
             int32_t pixelBytes) {
    if (destX < 0) {
        if (int64_t{count} + destX <= 0)
            return;
        from += static_cast<size_t>(-int64_t{destX}) * pixelBytes;
        count += destX;
        destX = 0;
    }
    count = std::min(count, destWidth - destX);
    if (count > 0)
        std::memmove(to + static_cast<size_t>(destX) * pixelBytes, from,
                     static_cast<size_t>(count) * pixelBytes);
}

// One row of a frame in run-length codes (CFrameTable). A row takes two
// bytes a pixel at most (a literal of one index, a run of two in two), so
// the codes are written into room made once rather than byte by byte.
void EncodeRow(const uint8_t* p, int32_t n, std::vector<uint8_t>& out) {
    const size_t first = out.size();
    out.resize(first + 2 * static_cast<size_t>(std::max(n, 0)));
    uint8_t* at = out.data() + first;
    int32_t i = 0;
    while (i < n) {
        uint8_t value = p[i];
        int32_t run = 1;
        while (i + run < n && p[i + run] == value && run < 63)
            ++run;
        if (value <= 1 || run >= 2) {
            if (value == 0) {
                *at++ = static_cast<uint8_t>(run);
            } else if (value == 1) {
                *at++ = static_cast<uint8_t>(64 + run);
            } else {
                *at++ = static_cast<uint8_t>(128 + run);
                *at++ = value;
            }
            i += run;
            continue;
        }
        // Literal: indices other than 0 and 1, each unlike its right
        // neighbour; 62 at most, 63 when the last one ends the row.
        int32_t start = i;
        while (i < n && p[i] > 1 && (i + 1 == n || p[i] != p[i + 1]) && i - start < 62)
            ++i;
        if (i - start == 62 && i + 1 == n && p[i] > 1)
            ++i;
        *at++ = static_cast<uint8_t>(192 + i - start);
        std::memcpy(at, p + start, static_cast<size_t>(i - start));
        at += i - start;
    }
    out.resize(static_cast<size_t>(at - out.data()));
}

const std::array<uint32_t, 256> kNoPixels{};

// The decoded pictures kept while KeepDecodedPictures is on, by the file's
// absolute path and the pixel format, each with the bytes the file held: a
// file written anew, however soon and at whatever size, is decoded anew.
struct DecodedPicture {
    std::vector<uint8_t> file;
    std::vector<uint8_t> rows; // the decoded rows without their padding
};

// A picture kept by a CPicturePass: the header fields and the rows whole
// (pitch x height bytes, padding included) as the file gave them in the
// pixel format.
struct PassPicture {
    int32_t pixelFormat = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;
    int32_t bitsPerPixel = 0;
    uint32_t colourCount = 0;
    int32_t pitch = 0;
    int32_t fileRowBytes = 0;
    std::vector<uint8_t> rows;
};

struct DecodedPictures {
    std::mutex lock;
    bool keep = false;
    std::map<std::string, DecodedPicture> pictures;
    int32_t passDepth = 0; // CPicturePass objects alive
    // A file of the pass, by the name as written: the bytes offered for it
    // until a read takes them, and the picture its last read gave.
    struct PassFile {
        std::optional<FileBytes> offered;
        std::optional<PassPicture> picture;
    };
    std::map<std::string, PassFile> passFiles;
    // The pictures last read for private copies outside a pass (placement
    // kPlacePrivateCopy), the most recently used first: the name as
    // written, the bytes the picture was decoded from, the picture in its
    // pixel format and whether it holds that format's colour key.
    struct RecentPicture {
        std::string name;
        FileBytes file;
        PassPicture picture;
        bool colourKeyPixel = false;
    };
    std::vector<RecentPicture> recent;
};

// The private copies read recently enough to be kept (a window shown again
// takes a copy of its background at every showing).
constexpr size_t kRecentPictures = 8;

DecodedPictures& Decoded() {
    static DecodedPictures decoded;
    return decoded;
}

// The key of the file as the game folder resolves it; empty when it cannot
// be made.
std::string DecodedKey(const std::string& fileName) {
    const std::string resolved = platform::ResolveGamePath(fileName);
    if (resolved.empty())
        return {};
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(resolved, error);
    return error ? std::string() : path.string() + '\n' + std::to_string(g_pixelFormat);
}

// The rows of CBitmap::AllocateRows; with filledBytes above 0 the caller
// writes the first filledBytes bytes of every row itself, and only the rest
// of each row and of the memory is zeroed.
void AllocateRowsOf(CBitmap& bitmap, int32_t rowWidth, int32_t rowCount, int32_t pixelBytes,
                    size_t filledBytes) {
    bitmap.width = std::max(rowWidth, 0);
    bitmap.height = std::max(rowCount, 0);
    bitmap.bytesPerPixel = pixelBytes;
    const int32_t pitch = (bitmap.width * pixelBytes + 7) & ~7;
    bitmap.pitch = pitch;
    const size_t rows = static_cast<size_t>(pitch) * static_cast<size_t>(bitmap.height);
    const size_t size = rows + 7;
    const size_t filled = std::min(filledBytes, static_cast<size_t>(pitch));
    bitmap.buffer = filled == 0 ? std::make_unique<uint8_t[]>(size)
                                : std::make_unique_for_overwrite<uint8_t[]>(size);
    uint8_t* const start = bitmap.buffer.get();
    const size_t misalignment = reinterpret_cast<uintptr_t>(start) % 8;
    const size_t before = misalignment ? 8 - misalignment : 0;
    uint8_t* const pixels = start + before;
    bitmap.pixels = pixels;
    if (filled == 0)
        return;
    // Zero everything the caller does not write: before and after the
    // rows, and each row past its filled bytes.
    std::memset(start, 0, before);
    std::memset(pixels + rows, 0, size - rows - before);
    if (filled < static_cast<size_t>(pitch))
        for (int32_t y = 0; y < bitmap.height; ++y)
            std::memset(pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) + filled, 0,
                        static_cast<size_t>(pitch) - filled);
}

} // namespace

void KeepDecodedPictures(bool keep) {
    DecodedPictures& decoded = Decoded();
    std::lock_guard<std::mutex> guard(decoded.lock);
    decoded.keep = keep;
    if (!keep)
        decoded.pictures.clear();
}

CPicturePass::CPicturePass() {
    DecodedPictures& decoded = Decoded();
    std::lock_guard<std::mutex> guard(decoded.lock);
    ++decoded.passDepth;
}

CPicturePass::~CPicturePass() {
    DecodedPictures& decoded = Decoded();
    std::lock_guard<std::mutex> guard(decoded.lock);
    if (--decoded.passDepth == 0)
        decoded.passFiles.clear();
}

void OfferPassFile(const std::string& fileName, FileBytes&& bytes) {
    DecodedPictures& decoded = Decoded();
    std::lock_guard<std::mutex> guard(decoded.lock);
    if (decoded.passDepth > 0)
        decoded.passFiles[fileName].offered = std::move(bytes);
}

namespace {

// The file's bytes: those offered to the pass for the name, else the file's.
bool ReadPictureFile(const std::string& fileName, FileBytes& bytes) {
    DecodedPictures& decoded = Decoded();
    {
        std::lock_guard<std::mutex> guard(decoded.lock);
        auto file = decoded.passFiles.find(fileName);
        if (file == decoded.passFiles.end() || !file->second.offered)
            return ReadWholeFile(fileName, bytes);
        bytes = *std::move(file->second.offered);
        file->second.offered.reset();
    }
#ifndef NDEBUG
    FileBytes file;
    if (!ReadWholeFile(fileName, file) || !std::ranges::equal(file, bytes)) {
        std::fprintf(stderr, "%s: the bytes offered to the pass differ from the file\n",
                     fileName.c_str());
        std::abort();
    }
#endif
    return true;
}

size_t RowsSize(const CBitmap& bitmap) {
    return static_cast<size_t>(bitmap.pitch) * static_cast<size_t>(bitmap.height);
}

PassPicture KeepOf(const CBitmap& bitmap) {
    PassPicture kept;
    kept.pixelFormat = g_pixelFormat;
    kept.width = bitmap.width;
    kept.height = bitmap.height;
    kept.bytesPerPixel = bitmap.bytesPerPixel;
    kept.bitsPerPixel = bitmap.bitsPerPixel;
    kept.colourCount = bitmap.colourCount;
    kept.pitch = bitmap.pitch;
    kept.fileRowBytes = bitmap.fileRowBytes;
    kept.rows.assign(bitmap.pixels, bitmap.pixels + RowsSize(bitmap));
    return kept;
}

void CopyKept(const PassPicture& kept, CBitmap& bitmap) {
    bitmap.Clear();
    AllocateRowsOf(bitmap, kept.width, kept.height, kept.bytesPerPixel,
                   static_cast<size_t>(kept.pitch));
    std::memcpy(bitmap.pixels, kept.rows.data(), kept.rows.size());
    bitmap.bitsPerPixel = kept.bitsPerPixel;
    bitmap.colourCount = kept.colourCount;
    bitmap.fileRowBytes = kept.fileRowBytes;
}

#ifndef NDEBUG
bool SameBitmap(const CBitmap& a, const CBitmap& b) {
    return a.width == b.width && a.height == b.height && a.bytesPerPixel == b.bytesPerPixel &&
           a.bitsPerPixel == b.bitsPerPixel && a.colourCount == b.colourCount &&
           a.pitch == b.pitch && a.fileRowBytes == b.fileRowBytes &&
           (RowsSize(a) == 0 || std::memcmp(a.pixels, b.pixels, RowsSize(a)) == 0);
}
#endif

// The picture of the file's bytes, read into the emptied bitmap as
// CBitmap::LoadBmp reads a file; false, the bitmap empty, for bytes that are
// refused.
bool DecodeBmpFile(CBitmap& bitmap, const std::string& fileName, const FileBytes& bytes) {
    BmpInfo info;
    if (!ParseBmpHeader(bytes, info))
        return false;
    const auto rowBytes = static_cast<size_t>(info.DecodedRowBytes());
    // Every row of an uncompressed picture is decoded (or copied) whole, so
    // only what lies past its decoded bytes is zeroed; a compressed one may
    // pass over pixels, which stay zero.
    AllocateRowsOf(bitmap, info.width, info.height, info.MemoryBytesPerPixel(),
                   info.compression == 0 ? rowBytes : 0);
    bitmap.bitsPerPixel = info.MemoryBitsPerPixel();
    bitmap.colourCount = info.coloursUsed;
    bitmap.fileRowBytes = info.fileRowBytes;
    uint8_t* const pixels = bitmap.pixels;
    const int32_t pitch = bitmap.pitch;
    const int32_t height = bitmap.height;

    DecodedPictures& decoded = Decoded();
    std::string key;
    bool done = false;
    {
        std::lock_guard<std::mutex> guard(decoded.lock);
        if (decoded.keep)
            key = DecodedKey(fileName);
        auto kept = key.empty() ? decoded.pictures.end() : decoded.pictures.find(key);
        if (kept != decoded.pictures.end() && std::ranges::equal(kept->second.file, bytes)) {
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(pixels + static_cast<size_t>(y) * pitch,
                            kept->second.rows.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
            key.clear();
            done = true;
        }
    }
    if (!done && !DecodeBmpRows(bytes, info, pixels, pitch)) {
        bitmap.Clear();
        return false;
    }
#ifndef NDEBUG
    // A debug build decodes the file afresh into rows zeroed whole, as every
    // picture was read before, and stops on any byte that differs.
    if (!done) {
        // The rows of AllocateRows (its pitch is this picture's), in memory
        // the thread keeps for the check: fresh memory for every picture
        // cost more than the decoding.
        thread_local std::vector<uint8_t> whole;
        const size_t rows = static_cast<size_t>(pitch) * static_cast<size_t>(height);
        whole.assign(rows + 8, 0);
        DecodeBmpRows(bytes, info, whole.data(), pitch);
        if (std::memcmp(whole.data(), pixels, rows) != 0) {
            std::fprintf(stderr, "%s decodes to other rows than rows zeroed first\n",
                         fileName.c_str());
            std::abort();
        }
    }
#endif
    if (!key.empty()) {
        DecodedPicture picture;
        picture.rows.resize(rowBytes * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(picture.rows.data() + static_cast<size_t>(y) * rowBytes,
                        pixels + static_cast<size_t>(y) * pitch, rowBytes);
        picture.file.assign(bytes.begin(), bytes.end());
        std::lock_guard<std::mutex> guard(decoded.lock);
        decoded.pictures[key] = std::move(picture);
    }
    return true;
}

// True when the 16-bit pixels hold the colour key of the current pixel
// format.
bool HoldsColourKey(const PixelView& view) {
    if (!view.pixels)
        return false;
    const uint16_t key = ColourKeyOf(g_pixelFormat);
    // A block of pixels is compared whole, without a stop inside it, so that
    // the compiler compares it in vector registers (a picture of the screen's
    // size without the key is half a million pixels).
    constexpr int32_t kBlock = 32;
    for (int32_t y = 0; y < view.height; ++y) {
        const uint8_t* row = view.pixels + static_cast<size_t>(y) * view.pitch;
        int32_t x = 0;
        for (; x + kBlock <= view.width; x += kBlock) {
            unsigned found = 0;
            for (int32_t i = 0; i < kBlock; ++i)
                found |= LoadPixel(row + (x + i) * 2) == key ? 1u : 0u;
            if (found != 0)
                return true;
        }
        for (; x < view.width; ++x)
            if (LoadPixel(row + x * 2) == key)
                return true;
    }
    return false;
}

} // namespace

// CBitmap ------------------------------------------------------------------

bool CBitmap::LoadBmp(const std::string& fileName) {
    DecodedPictures& decoded = Decoded();
    bool copied = false;
    {
        std::lock_guard<std::mutex> guard(decoded.lock);
        auto file = decoded.passFiles.find(fileName);
        if (file != decoded.passFiles.end() && file->second.picture &&
            file->second.picture->pixelFormat == g_pixelFormat) {
            CopyKept(*file->second.picture, *this);
            copied = true;
        }
    }
    if (copied) {
#ifndef NDEBUG
        CBitmap fresh;
        fresh.ReadBmpFile(fileName);
        if (!SameBitmap(fresh, *this)) {
            std::fprintf(stderr, "%s: the picture kept for the pass differs from the file\n",
                         fileName.c_str());
            std::abort();
        }
#endif
        return true;
    }
    if (!ReadBmpFile(fileName))
        return false;
    std::lock_guard<std::mutex> guard(decoded.lock);
    if (decoded.passDepth > 0)
        decoded.passFiles[fileName].picture = KeepOf(*this);
    return true;
}

bool CBitmap::ReadBmpFile(const std::string& fileName) {
    Clear();
    FileBytes bytes;
    return ReadPictureFile(fileName, bytes) && DecodeBmpFile(*this, fileName, bytes);
}

void CBitmap::AllocateRows(int32_t rowWidth, int32_t rowCount, int32_t pixelBytes) {
    AllocateRowsOf(*this, rowWidth, rowCount, pixelBytes, 0);
}

void CBitmap::Clear() {
    width = height = bytesPerPixel = bitsPerPixel = pitch = fileRowBytes = 0;
    colourCount = 0;
    buffer.reset();
    pixels = nullptr;
}

// CImageBase: making and loading --------------------------------------------

CImageBase::CImageBase(const std::string& fileName, int32_t placement, bool framesEncodedFlag)
    : name(fileName), palette(g_defaultPalette), framesEncoded(framesEncodedFlag ? 1 : 0) {
    if (placement == kPlacePrivateCopy) {
        LoadPrivateCopy(fileName);
        return;
    }
    if (placement != kPlaceSurface && placement != kPlaceMemory) {
        kind = kImageFront;
        return;
    }
    if (placement == kPlaceSurface && LoadIntoSurface(fileName))
        return;
    LoadIntoMemory(fileName);
}

CImageBase::CImageBase(int32_t imageWidth, int32_t imageHeight, int32_t bits, int32_t imageKind)
    : name("sized image"), kind(imageKind), palette(g_defaultPalette) {
    int32_t pixelBytes = std::max(bits / 8, 1);
    if (kind == kImageSurface || kind == kImageLockedSurface) {
        m_ownSurface = CreateOffscreenSurface(imageWidth, imageHeight);
        if (!m_ownSurface && kind == kImageSurface) {
            DebugPrint(" \nCImageBase FAILED to created sized surface \n");
            LoadIntoMemory("no image.bmp");
            return;
        }
        width = std::max(imageWidth, 0);
        height = std::max(imageHeight, 0);
        bytesPerPixel = pixelBytes;
        if (m_ownSurface) {
            surface = m_ownSurface.get();
            pitch = surface->GetPitch();
            if (kind == kImageSurface)
                surface->SetColourKey(g_colourKey);
        }
    } else if (kind == kImageFront) {
        width = std::max(imageWidth, 0);
        height = std::max(imageHeight, 0);
        bytesPerPixel = pixelBytes;
    } else {
        AllocateRows(imageWidth, imageHeight, pixelBytes);
    }
    bitsPerPixel = bits;
    colourCount = bits >= 0 && bits < 32 ? 1u << bits : 0;
}

void CImageBase::LoadIntoMemory(const std::string& fileName) {
    kind = kImageMemory;
    LoadBmp(fileName);
    hasColourKey = HasColourKeyPixel() ? 1 : 0;
}

// Within a pass, the pass serves a private copy as every read. Outside one
// the file is read as ever, and when it holds the very bytes a recent
// private copy of the name was decoded from, in the same pixel format, that
// copy's picture and its colour key scan are copied instead of decoding and
// scanning again. The bytes are compared, not the file's size and times: a
// file written twice within one tick of the file system's clock keeps its
// time. A debug build decodes and scans the bytes afresh and stops on any
// difference.
void CImageBase::LoadPrivateCopy(const std::string& fileName) {
    DecodedPictures& decoded = Decoded();
    {
        std::unique_lock<std::mutex> guard(decoded.lock);
        if (decoded.passDepth > 0) {
            guard.unlock();
            LoadIntoMemory(fileName);
            return;
        }
    }
    kind = kImageMemory;
    Clear();
    hasColourKey = 0;
    FileBytes bytes;
    if (!ReadPictureFile(fileName, bytes))
        return;
    using Recent = DecodedPictures::RecentPicture;
    const auto same = [&](const Recent& recent) {
        return recent.name == fileName && recent.picture.pixelFormat == g_pixelFormat;
    };
    bool copied = false;
    {
        std::lock_guard<std::mutex> guard(decoded.lock);
        std::vector<Recent>& recent = decoded.recent;
        auto found = std::ranges::find_if(recent, same);
        if (found != recent.end() && std::ranges::equal(found->file, bytes)) {
            CopyKept(found->picture, *this);
            hasColourKey = found->colourKeyPixel ? 1 : 0;
            std::rotate(recent.begin(), found, found + 1);
            copied = true;
        }
    }
    if (copied) {
#ifndef NDEBUG
        CBitmap fresh;
        const bool freshKey =
            DecodeBmpFile(fresh, fileName, bytes) && fresh.bytesPerPixel == 2 &&
            HoldsColourKey({fresh.pixels, fresh.width, fresh.height, fresh.pitch});
        if (!SameBitmap(fresh, *this) || freshKey != (hasColourKey != 0)) {
            std::fprintf(stderr, "%s: the picture kept for private copies differs from the file\n",
                         fileName.c_str());
            std::abort();
        }
#endif
        return;
    }
    if (!DecodeBmpFile(*this, fileName, bytes))
        return;
    hasColourKey = HasColourKeyPixel() ? 1 : 0;
    Recent kept{fileName, std::move(bytes), KeepOf(*this), hasColourKey != 0};
    std::lock_guard<std::mutex> guard(decoded.lock);
    std::vector<Recent>& recent = decoded.recent;
    if (auto stale = std::ranges::find_if(recent, same); stale != recent.end())
        recent.erase(stale);
    recent.insert(recent.begin(), std::move(kept));
    if (recent.size() > kRecentPictures)
        recent.pop_back();
}

bool CImageBase::LoadIntoSurface(const std::string& fileName) {
    FileBytes bytes;
    BmpInfo info;
    if (!ReadWholeFile(fileName, bytes) || !ParseBmpHeader(bytes, info) ||
        info.MemoryBytesPerPixel() != 2)
        return false;
    std::unique_ptr<CSurface> loaded = CreateOffscreenSurface(info.width, info.height);
    if (!loaded)
        return false;
    bool decoded = DecodeBmpRows(bytes, info, loaded->Lock(), loaded->GetPitch());
    loaded->Unlock();
    if (!decoded)
        return false;
    Clear();
    m_ownSurface = std::move(loaded);
    surface = m_ownSurface.get();
    surface->SetColourKey(g_colourKey);
    kind = kImageSurface;
    width = info.width;
    height = info.height;
    bytesPerPixel = 2;
    bitsPerPixel = 16;
    colourCount = info.coloursUsed;
    pitch = surface->GetPitch();
    fileRowBytes = info.fileRowBytes;
    return true;
}

void CImageBase::SetSurface(CSurface* displaySurface) {
    surface = displaySurface;
    if (!surface)
        return;
    width = surface->GetWidth();
    height = surface->GetHeight();
    pitch = surface->GetPitch();
    bytesPerPixel = 2;
    bitsPerPixel = 16;
}

uint8_t* CImageBase::Lock() {
    locked = 1;
    if ((kind == kImageSurface || kind == kImageLockedSurface) && surface) {
        pixels = surface->Lock();
        pitch = surface->GetPitch();
    }
    return pixels;
}

void CImageBase::Unlock() {
    if (!locked)
        return;
    locked = 0;
    if ((kind == kImageSurface || kind == kImageLockedSurface) && surface) {
        surface->Unlock();
        pixels = nullptr;
    }
}

// CImageBase: pixels -----------------------------------------------------------

bool CImageBase::IsTransparentAt(int32_t x, int32_t y) const {
    if (frames)
        return false;
    CPixelAccess access(*this);
    if (!access.view.pixels || x < 0 || y < 0 || x >= std::min(width, access.view.width) ||
        y >= std::min(height, access.view.height))
        return true;
    if (bytesPerPixel == 1)
        return access.Row(y)[x] <= 1;
    return LoadPixel(access.Row(y) + x * 2) == g_colourKey;
}

void CImageBase::ClearToColourKey() {
    CPixelAccess access(*this);
    if (!access.view.pixels)
        return;
    if (bytesPerPixel == 2) {
        Fill(g_colourKey);
        return;
    }
    for (int32_t y = 0; y < access.view.height; ++y)
        std::memset(access.Row(y), 0, static_cast<size_t>(access.view.pitch));
}

void CImageBase::Fill(uint16_t colour) {
    CPixelAccess access(*this);
    if (!access.view.pixels || bytesPerPixel != 2)
        return;
    for (int32_t y = 0; y < access.view.height; ++y) {
        uint8_t* row = access.Row(y);
        for (int32_t x = 0; x < access.view.width; ++x)
            StorePixel(row + x * 2, colour);
    }
}

bool CImageBase::HasColourKeyPixel() const {
    CPixelAccess access(*this);
    return bytesPerPixel == 2 && HoldsColourKey(access.view);
}

bool CImageBase::BuildFrameTable(int32_t frameCount) {
    if (bitsPerPixel != 8 || frames || !buffer || frameCount > UINT16_MAX)
        return false;
    auto table = std::make_unique<CFrameTable>();
    if (frameCount >= 1) {
        table->frameCount = static_cast<uint16_t>(frameCount);
        table->frameWidth = static_cast<uint16_t>(width / frameCount);
        table->height = static_cast<uint16_t>(height);
        table->codes.resize(table->frameCount);
        for (int32_t frame = 0; frame < frameCount; ++frame)
            for (int32_t y = 0; y < height; ++y)
                EncodeRow(pixels + static_cast<size_t>(y) * pitch +
                              static_cast<size_t>(frame) * table->frameWidth,
                          table->frameWidth, table->codes[frame]);
    }
    buffer.reset();
    pixels = nullptr;
    frames = std::move(table);
    framesEncoded = 1;
    return true;
}

// CImageBase: drawing --------------------------------------------------------------

bool CImageBase::ClipToRect(int32_t& destX, int32_t& destY, Rect& source, const Rect& clip) const {
    int32_t s = std::clamp(zoomShift, 0, 4);
    int64_t x = destX;
    int64_t y = destY;
    int64_t left = source.left;
    int64_t top = source.top;
    int64_t right = source.right;
    int64_t bottom = source.bottom;
    if (x < clip.left) {
        left += (clip.left - x) << s;
        x = clip.left;
    }
    if (y < clip.top) {
        top += (clip.top - y) << s;
        y = clip.top;
    }
    int64_t excess = x + Scaled(right - left, s) - clip.right;
    if (excess > 0)
        right -= excess << s;
    excess = y + Scaled(bottom - top, s) - clip.bottom;
    if (excess > 0)
        bottom -= excess << s;
    if (left >= right || top >= bottom)
        return false;
    // Both within the rectangle given and the clip, so they fit 32 bits.
    destX = static_cast<int32_t>(x);
    destY = static_cast<int32_t>(y);
    source = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
              static_cast<int32_t>(bottom)};
    return true;
}

// In order: x and the source's and clip's left and right are rounded down to
// even (the blitters move pixel pairs); the source is clipped; a skip
// rectangle holding the whole destination area draws nothing; a framed
// picture draws its frame by the source's left; otherwise the destination
// point moves by the destination's origin, wrapped into it, and the kinds
// choose the blitter.
bool CImageBase::Draw(int32_t x, int32_t y, int32_t srcLeft, int32_t srcTop, int32_t srcRight,
                      int32_t srcBottom, const Rect* clipRect, CImageBase* destination,
                      const Rect* skipRect) {
    if (!destination)
        return false;
    x &= ~1;
    Rect source{srcLeft & ~1, srcTop, srcRight & ~1, srcBottom};
    Rect clip{0, 0, destination->width, destination->height};
    if (clipRect)
        clip = {clipRect->left & ~1, clipRect->top, clipRect->right & ~1, clipRect->bottom};
    if (!ClipToRect(x, y, source, clip))
        return false;
    int32_t s = std::clamp(zoomShift, 0, 4);
    if (skipRect && x >= skipRect->left && y >= skipRect->top &&
        x + Scaled(source.right - source.left, s) <= skipRect->right &&
        y + Scaled(source.bottom - source.top, s) <= skipRect->bottom)
        return false;

    const std::array<uint32_t, 256>& table =
        palette ? palette->GetPixelTable(paletteTable) : kNoPixels;
    if (frames) {
        if (frames->frameWidth == 0 || source.left < 0 ||
            source.left / frames->frameWidth >= frames->frameCount)
            return true;
        uint16_t frame = static_cast<uint16_t>(source.left / frames->frameWidth);
        frames->currentFrame = frame;
        int32_t frameLeft = frame * frames->frameWidth;
        source.left -= frameLeft;
        source.right -= frameLeft;
        if (destination->bytesPerPixel == 2) {
            CPixelAccess to(*destination);
            DrawFrame(*frames, frame, source, s, kind, translucency, table, to.view, x, y);
        }
        return true;
    }

    x = Wrap(int64_t{x} + destination->originX, destination->width);
    y = Wrap(int64_t{y} + destination->originY, destination->height);
    bool destInMemory = !destination->surface && destination->pixels;
    switch (kind) {
    case kImageMemory: {
        CPixelAccess from(*this);
        if (destination->kind == kImageFront && destination->surface) {
            if (bytesPerPixel == 2) {
                CPixelAccess to(*destination);
                CopyRows16(from.view, source, to.view, x, y);
            }
        } else if (destInMemory) {
            PixelView to{destination->pixels, destination->width, destination->height,
                         destination->pitch};
            if (bitsPerPixel == 8 && destination->bitsPerPixel == 8)
                Blit8To8(from.view, source, s, to, x, y);
            else if (bitsPerPixel == 16 && destination->bitsPerPixel == 16)
                Blit16To16(from.view, source, s, hasColourKey != 0, to, x, y);
            else if (bitsPerPixel == 8 && destination->bitsPerPixel == 16 && palette)
                Blit8To16(from.view, source, s, table, to, x, y);
        }
        break;
    }
    case kImageSurface:
        if (surface && destination->surface)
            destination->surface->BltFast(x, y, *surface, source, true);
        break;
    case kImageLockedSurface:
        if (surface && destInMemory && destination->bitsPerPixel == 16) {
            CPixelAccess from(*this);
            PixelView to{destination->pixels, destination->width, destination->height,
                         destination->pitch};
            Blit16To16(from.view, source, s, hasColourKey != 0, to, x, y);
        }
        break;
    default: // kinds 2 to 5 without a frame table draw nothing
        break;
    }
    return true;
}

bool CImageBase::DrawWhole(int32_t x, int32_t y, CImageBase* destination) {
    return Draw(x, y, 0, 0, width, height, nullptr, destination, nullptr);
}

void CImageBase::SetOrigin(int32_t x, int32_t y) {
    originX = Wrap(x, width);
    originY = Wrap(y, height);
}

void CImageBase::ScrollWrapped(int32_t dx, int32_t dy) {
    originX = Wrap(int64_t{originX} + dx, width);
    originY = Wrap(int64_t{originY} + dy, height);
}

// Each destination row takes the source row from srcX to its end and then
// from 0 to srcX; the rows run from srcY down and then from the top.
void CImageBase::CopyWrapped(int32_t destX, int32_t destY, int32_t srcX, int32_t srcY,
                             CImageBase* destination) {
    if (!destination || bytesPerPixel != destination->bytesPerPixel || bytesPerPixel <= 0)
        return;
    CPixelAccess from(*this);
    CPixelAccess to(*destination);
    const int32_t w = std::min(width, from.view.width);
    const int32_t h = std::min(height, from.view.height);
    if (!from.view.pixels || !to.view.pixels || w <= 0 || h <= 0)
        return;
    srcX = Wrap(srcX, w);
    srcY = Wrap(srcY, h);
    const int32_t bpp = bytesPerPixel;
    for (int32_t r = 0; r < h; ++r) {
        int64_t dy = int64_t{destY} + r;
        if (dy >= to.view.height)
            break;
        if (dy < 0)
            continue;
        const uint8_t* row = from.Row((srcY + r) % h);
        uint8_t* out = to.Row(static_cast<int32_t>(dy));
        CopyRun(row + static_cast<size_t>(srcX) * bpp, w - srcX, out, destX, to.view.width, bpp);
        int64_t secondX = int64_t{destX} + (w - srcX);
        if (secondX < to.view.width)
            CopyRun(row, srcX, out, static_cast<int32_t>(secondX), to.view.width, bpp);
    }
}
