/*
 * Sets up the global state that the game's widgets draw on and read from, and takes it down again,
 * so that a test can drive them without a window or a sound device. The constructor installs
 * display, timer, sound player, texts and fonts; the destructor undoes most of this in an order
 * that keeps the display for the next harness. Input helpers first set the global mouse state
 * where it matters, then pass an event straight to the target through Deliver, bypassing the
 * scheduler. The scheduler is read only for what the widgets themselves posted or sent. Since all
 * of this is global, one harness may exist at a time.
 */
#include "tests/ui/ScreenHarness.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/DirectSound.h"
#include "engine/Display.h"
#include "engine/Font.h"
#include "engine/GameTimer.h"
#include "engine/Image.h"
#include "engine/Palette.h"
#include "engine/TextDatabase.h"
#include "net/ClockEvents.h"
#include "net/EventTypes.h"
#include "net/InputEvent.h"
#include "net/Scheduler.h"
#include "ui/TextButtonImages.h"
#include "world/MapView.h"
#include "world/map/MapSprite.h"

namespace uitest {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

struct FontFile {
    const char* name;
    int32_t height;
};
// The name is both the file to load and the key under which g_fonts is searched, so a test has to
// ask for a font with exactly this spelling.
constexpr FontFile kFonts[] = {
    {"gfx\\fonts\\garamond14.bmp", 14},     {"gfx\\fonts\\garamond14bold.bmp", 14},
    {"gfx\\fonts\\garamond18bold.bmp", 18}, {"gfx\\fonts\\garamond20bold.bmp", 20},
    {"gfx\\fonts\\garamond24bold.bmp", 24}, {"gfx\\fonts\\arial10.bmp", 10},
};

// Lets the static RecordSound find the harness; null while none exists.
ScreenHarness* g_current = nullptr;

// The display and the screen of the last harness of the process, put aside
// between the tests (which find none, as in a program without the harness)
// and cleared for the next harness, which then maps no new memory.
struct KeptDisplay {
    std::unique_ptr<CDirectDraw> directDraw;
    std::unique_ptr<CImage> screen;
};
// Both pointers are null until a harness has been destroyed, so the first constructor of the
// process finds nothing to reuse.
KeptDisplay& Kept() {
    static KeptDisplay kept;
    return kept;
}

// The sound player of the harness: plays nothing, records every id.
class RecordingSound : public CDirectSound {
public:
    void PlaySound(uint32_t id, uint32_t /*loop*/, int32_t /*volume*/, int32_t /*pan*/) override {
        ScreenHarness::RecordSound(id);
    }
};

// Copies the payload, so the record stays valid after the scheduler has let go of the event.
RecordedMessage Record(const COVEvent& event) {
    RecordedMessage message;
    message.type = event.GetType();
    const COVEventData& payload = event.Payload();
    message.bytes.assign(payload.Bytes(), payload.Bytes() + payload.Size());
    return message;
}

// Stretches 5 and 6 bit channels to 0..255, rounding down: red 31 gives 255 and red 16 gives 131.
// The divisors fit RGB565 only, which the constructor ensures.
std::array<uint8_t, 3> Rgb(uint16_t pixel) {
    const PixelChannels c = SplitPixel(pixel, kPixelFormat565);
    return {static_cast<uint8_t>(c.r * 255 / 31), static_cast<uint8_t>(c.g * 255 / 63),
            static_cast<uint8_t>(c.b * 255 / 31)};
}

} // namespace

// The initialisers matter for the order: the demo world becomes the game folder before anything is
// loaded by a relative name, and the old pixel format is noted before the display changes it.
ScreenHarness::ScreenHarness() : m_folder(test::DemoWorldDir()), m_previousFormat(g_pixelFormat) {
    g_current = this;
    // The null display back-end: the game's 800 x 600 mode without a
    // window, so that the screen, the front picture and the cursor are the
    // program's own.
    g_displayConfig = {};
    g_displayConfig.backend = platform::DisplayBackend::Null;
    g_appActive = 1;
    g_windowed = 0;
    // What a new display and SetDisplayMode give, in the memory of the
    // last test's.
    g_directDraw = std::move(Kept().directDraw);
    g_screen = std::move(Kept().screen);
    // Has to match whether a display was kept; it is false for the first harness, and RenewDisplay
    // is then expected to bring it up.
    g_directDrawReady = g_directDraw != nullptr;
    if (!RenewDisplay(kScreenWidth, kScreenHeight, 16, false) || !g_directDrawReady ||
        g_pixelFormat != kPixelFormat565) {
        // The test is marked as failed but still gets an RGB565 picture in memory, so the drawing
        // code after this has a screen to work on.
        ADD_FAILURE() << "the null display gave no RGB565 screen";
        SetPixelFormat(kPixelFormat565);
        RebuildPalettePixels();
        g_screen = std::make_unique<CImage>(kScreenWidth, kScreenHeight, 16, kImageMemory);
    }
    // The pictures test after test loads are decoded once a process (a file
    // that changes is decoded anew).
    KeepDecodedPictures(true);
    g_gameTimer = std::make_unique<CGameTimer>(15);
    // Every test draws as the first one of a process would: the map
    // unzoomed and the animations' first frames from the start of their
    // sequence, whatever an earlier test in the process left.
    SetZoomShift(0);
    ResetStartFrames();
    g_inputState = {};
    g_mousePos = {};
    g_scheduler.Clear();
    g_scheduler.RunInput();
    // The last argument 0 leaves a value already set in the environment alone.
    setenv("ORVANDEL_AUDIO", "record", 0);
    m_sound = std::make_unique<RecordingSound>();
    // g_sound only borrows the player; m_sound owns it.
    g_sound = m_sound.get();
    // The demo world's texts, whatever table an earlier test of the process
    // loaded (a missing key answers a text too, so no lookup tells them
    // apart). Read once per process while no test changes them.
    static std::optional<uint64_t> loadedTexts;
    // An empty optional equals no generation, so the first harness loads. The number is read again
    // after the load so that it stands for the table just loaded.
    if (loadedTexts != g_textDatabase.GetGeneration()) {
        g_textDatabase.Load(0);
        loadedTexts = g_textDatabase.GetGeneration();
    }
    // Fonts outlive the harness: the destructor doesn't free them, and later harnesses load only
    // what is missing.
    for (const FontFile& file : kFonts)
        if (!g_fonts.Find(file.name)) {
            auto font = std::make_unique<CFont>();
            // A font that fails to load is deleted by its unique_ptr, and Font then finds nothing
            // under that name.
            if (font->LoadFont(file.name, file.height, nullptr))
                font.release(); // owned by g_fonts
        }
    LoadTextButtonImages();
}

// Members such as m_folder are destroyed after this body, so the game folder is still the demo
// world while it runs.
ScreenHarness::~ScreenHarness() {
    FreeTextButtonImages();
    // Cleared before the player is destroyed, so the global never points to a dead object.
    g_sound = nullptr;
    m_sound.reset();
    g_scheduler.Clear();
    g_scheduler.RunInput();
    g_inputState = {};
    g_mousePos = {};
    g_gameTimer.reset();
    // Moved out before ShutdownGraphics, which then finds no display or screen to destroy.
    Kept().directDraw = std::move(g_directDraw);
    Kept().screen = std::move(g_screen);
    ShutdownGraphics();
    g_screen.reset();
    g_appActive = 0;
    g_displayConfig = platform::DisplayConfigFromEnvironment();
    SetPixelFormat(m_previousFormat);
    // The palette's pixels depend on the format, so they are rebuilt after it is put back.
    RebuildPalettePixels();
    g_current = nullptr;
}

void ScreenHarness::RecordSound(uint32_t id) {
    if (g_current)
        g_current->m_sounds.push_back(id);
}

CFont* ScreenHarness::Font(const char* name) {
    return g_fonts.Find(name);
}

// Without a target the event is dropped and the answer is 0.
int ScreenHarness::Deliver(COVEvent& event) {
    return m_target ? m_target(event) : 0;
}

int ScreenHarness::Send(COVEvent& event) {
    return Deliver(event);
}

// Both copies of the pointer position are set, since widgets may read either.
void ScreenHarness::PointAt(int32_t x, int32_t y) {
    g_mousePos = {x, y};
    g_inputState.lastRaw = {x, y};
}

int ScreenHarness::Move(int32_t x, int32_t y) {
    PointAt(x, y);
    CInputEvent event(EVT_MOUSEMOVE, g_broadcastId, 0, 0, x, y);
    return Deliver(event);
}

// The button state is set before the event goes out, so a target that reads g_inputState while
// handling it sees the button down.
int ScreenHarness::Press(int32_t x, int32_t y) {
    PointAt(x, y);
    g_inputState.leftHeld = 1;
    CInputEvent event(EVT_MOUSELBDOWN, g_broadcastId, 0, 1, x, y);
    return Deliver(event);
}

int ScreenHarness::Release(int32_t x, int32_t y) {
    PointAt(x, y);
    g_inputState.leftHeld = 0;
    CInputEvent event(EVT_MOUSELBUP, g_broadcastId, 0, 0, x, y);
    return Deliver(event);
}

// Sets the button itself, so it also works without a Press before it.
int ScreenHarness::Held(int32_t x, int32_t y) {
    PointAt(x, y);
    g_inputState.leftHeld = 1;
    CInputEvent event(EVT_MOUSELBHELD, g_broadcastId, 0, 1, x, y);
    return Deliver(event);
}

// The button stays held afterwards; a test that needs it up has to call Release.
int ScreenHarness::DoubleClick(int32_t x, int32_t y) {
    PointAt(x, y);
    g_inputState.leftHeld = 1;
    CInputEvent event(EVT_MOUSELBDOUBLECLICK, g_broadcastId, 0, 1, x, y);
    return Deliver(event);
}

int ScreenHarness::Click(int32_t x, int32_t y) {
    Press(x, y);
    return Release(x, y);
}

// Negative notches travel as their unsigned counterpart, -1 as 0xFFFFFFFF, so the receiver has to
// read the value as signed.
int ScreenHarness::Wheel(int32_t notches, int32_t x, int32_t y) {
    PointAt(x, y);
    CInputEvent event(EVT_UNNAMED_12, g_broadcastId, 0, static_cast<uint32_t>(notches), x, y);
    return Deliver(event);
}

// Typed characters and mapped keys share EVT_KEYUP; only the key kind tells them apart.
int ScreenHarness::Type(uint32_t character) {
    CInputEvent event(EVT_KEYUP, g_broadcastId, character, 1, 0, 0);
    event.SetKeyKind(CInputEvent::kTypedCharacter);
    return Deliver(event);
}

int ScreenHarness::TypeText(const std::string& text) {
    int answer = 0;
    for (char c : text)
        answer = Type(static_cast<unsigned char>(c));
    return answer;
}

int ScreenHarness::Key(uint32_t code) {
    CInputEvent event(EVT_KEYUP, g_broadcastId, code, 1, 0, 0);
    event.SetKeyKind(CInputEvent::kMappedKey);
    return Deliver(event);
}

// No time passes with a frame; call Step before it when the widget under test watches the
// interrupt counter.
int ScreenHarness::Frame() {
    COVSimpleEvent event(EVT_TIMER_TICK_LOOP, g_broadcastId);
    return Deliver(event);
}

// The count travels in the event only; the timer's own counter stays as it is.
int ScreenHarness::AnimationTick(uint32_t interrupts) {
    COVTickAnimationsEvent event(interrupts);
    return Deliver(event);
}

void ScreenHarness::Step(uint32_t interrupts) {
    g_gameTimer->interrupts += interrupts;
}

uint32_t ScreenHarness::Now() const {
    return g_gameTimer->interrupts.load();
}

// Shows what the scheduler holds at the moment of the call, not a log: events that have already
// left it are missing.
std::vector<RecordedMessage> ScreenHarness::Posted() const {
    std::vector<RecordedMessage> out;
    g_scheduler.ForEachEvent([&out](COVEvent* event) { out.push_back(Record(*event)); });
    return out;
}

std::vector<RecordedMessage> ScreenHarness::Sent() const {
    std::vector<RecordedMessage> out;
    g_scheduler.ForEachSend([&out](const COVEvent& event) { out.push_back(Record(event)); });
    return out;
}

namespace {

// Size and write time together mark a file's state. A folder that can't be opened gives an empty
// map, and an error on the way ends the walk with the files found so far.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> ListFiles(const fs::path& folder) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error))
            files[fs::relative(it->path(), folder).generic_string()] = {it->file_size(error),
                                                                        it->last_write_time(error)};
    return files;
}

} // namespace

void ScreenHarness::WatchFolder(const fs::path& folder) {
    m_watched = folder;
    m_files = ListFiles(folder);
}

// Walks the folder again and compares. Deleted files aren't reported, and without a watched folder
// the answer is empty.
std::vector<std::string> ScreenHarness::FilesWritten() const {
    std::vector<std::string> written;
    if (m_watched.empty())
        return written;
    for (const auto& [name, state] : ListFiles(m_watched)) {
        auto before = m_files.find(name);
        if (before == m_files.end() || before->second != state)
            written.push_back(name);
    }
    return written;
}

int32_t ScreenHarness::Cursor() const {
    return g_currentCursor;
}

void ScreenHarness::Fill(uint16_t pixel) {
    g_screen->Fill(pixel);
}

// The pitch counts bytes and a pixel takes two, so (3, 4) lies at 4 * pitch + 6. The point isn't
// checked against the screen.
uint16_t ScreenHarness::PixelAt(int32_t x, int32_t y) const {
    return LoadPixel(g_screen->pixels + static_cast<size_t>(y) * g_screen->pitch + x * 2);
}

// Left and top are clamped first because they are the lower bounds for right and bottom. A crop
// from 900 to 950 becomes 800 to 800, an empty picture, and PixelAt never gets a point off the
// screen.
test::Picture ScreenHarness::Crop(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    left = std::clamp(left, 0, kScreenWidth);
    right = std::clamp(right, left, kScreenWidth);
    top = std::clamp(top, 0, kScreenHeight);
    bottom = std::clamp(bottom, top, kScreenHeight);
    test::Picture picture;
    picture.width = right - left;
    picture.height = bottom - top;
    picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            for (uint8_t channel : Rgb(PixelAt(x, y)))
                picture.rgb.push_back(channel);
    return picture;
}

// A mismatch is a non-fatal failure, so a test can go on to compare further pictures.
void ScreenHarness::CheckGolden(const std::string& name, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) const {
    const std::string failure = test::CompareWithGolden(Crop(left, top, right, bottom),
                                                        ORV_UI_GOLDEN_DIR, ORV_UI_OUTPUT_DIR, name);
    if (!failure.empty())
        ADD_FAILURE() << failure;
}

} // namespace uitest
