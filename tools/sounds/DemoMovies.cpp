// The demo world's movies, drawn and scored here: small uncompressed AVI
// files (160 x 120, 24-bit frames, 22050 Hz mono sound).
//   avi\stellmar.avi  the logo: a golden star unfolds on deep blue, a chime;
//   avi\ovintro.avi   the intro: the sun rises over the sea as a ship sails
//                     by, to the sound of the waves;
//   avi\good.avi      victory: a banner is raised before turning golden
//                     rays, a rising fanfare;
//   avi\bad.avi       defeat: the banner sinks under a darkening red sky,
//                     falling tones and a drum.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/DemoWorld.h"
#include "tools/formats/AviWriter.h"
#include "tools/formats/Maths.h"

namespace {

using demo::Rgb;

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr uint32_t kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

struct Point {
    double x;
    double y;
};

// One frame being drawn.
struct Frame {
    Frame() : pixels(static_cast<size_t>(kWidth) * kHeight) {}

    // Pixels outside the frame and coverage of 0 or less are ignored, so the shapes may hang over
    // the edges and pass raw coverage values.
    void Blend(int32_t x, int32_t y, Rgb colour, double coverage) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || coverage <= 0.0)
            return;
        coverage = std::min(coverage, 1.0);
        Rgb& p = pixels[static_cast<size_t>(y) * kWidth + x];
        // The bytes are widened to int before the subtraction, so fading to a darker value works
        // too. From 100 to 200 at 0.25 gives 125.
        auto mix = [coverage](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(std::lround(a + (b - a) * coverage));
        };
        p = {mix(p.r, colour.r), mix(p.g, colour.g), mix(p.b, colour.b)};
    }
    void Set(int32_t x, int32_t y, Rgb colour) { Blend(x, y, colour, 1.0); }

    // Paints whole pixels without soft edges: left and top are cut to integers, while right and
    // bottom are exclusive. From 59 to 62 it fills columns 59, 60 and 61, and equal whole-number
    // sides draw nothing.
    void FillRect(double left, double top, double right, double bottom, Rgb colour) {
        for (int32_t y = std::max(0, static_cast<int32_t>(top));
             y < std::min<double>(kHeight, bottom); ++y)
            for (int32_t x = std::max(0, static_cast<int32_t>(left));
                 x < std::min<double>(kWidth, right); ++x)
                Set(x, y, colour);
    }
    // A disc with a soft one-pixel edge.
    void FillCircle(double cx, double cy, double radius, Rgb colour) {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                double d = demo::maths::Hypot(x + 0.5 - cx, y + 0.5 - cy);
                // Coverage falls from 1 to 0 across the pixel around the rim. For radius 18 it is
                // 1 at distance 17.5, 0.5 at 18 and 0 at 18.5; Blend limits the larger and
                // negative values.
                Blend(x, y, colour, radius + 0.5 - d);
            }
    }
    // A polygon by the even-odd rule, sampled at pixel centres.
    void FillPolygon(const std::vector<Point>& points, Rgb colour, double coverage = 1.0) {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const double px = x + 0.5;
                const double py = y + 0.5;
                bool inside = false;
                // j trails i by one corner and starts at the last, so the outline closes itself
                // and the caller need not repeat the first point.
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const Point& a = points[i];
                    const Point& b = points[j];
                    // Counts the edges crossed to the right of the pixel centre. An edge counts
                    // only when its ends lie on different sides of the row, which skips level
                    // edges and so keeps b.y - a.y from being 0 in the division.
                    if ((a.y > py) != (b.y > py) &&
                        px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x)
                        inside = !inside;
                }
                if (inside)
                    Blend(x, y, colour, coverage);
            }
    }
    // A vertical gradient from the top colour to the bottom colour.
    void Gradient(int32_t top, int32_t bottom, Rgb from, Rgb to) {
        for (int32_t y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) {
            // Divides by one less than the height, so the last row gets the full end colour: for
            // rows 0..71, row 71 gives 71 / 71 = 1. A band of one row would divide by 0 and takes
            // the top colour instead.
            const double t =
                bottom - top > 1 ? static_cast<double>(y - top) / (bottom - top - 1) : 0.0;
            // The row is set to the first colour before the second is blended in, because Blend
            // mixes with whatever is already there.
            for (int32_t x = 0; x < kWidth; ++x)
                Set(x, y, from);
            for (int32_t x = 0; x < kWidth; ++x)
                Blend(x, y, to, t);
        }
    }

    std::vector<Rgb> pixels;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    // Clamped, so a fade that runs past its end holds the final colour instead of wrapping the
    // bytes.
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// A star of `points` tips around (cx, cy), turned by the angle.
std::vector<Point> Star(double cx, double cy, double outer, double inner, int points,
                        double angle) {
    std::vector<Point> star;
    // Corners alternate between tip and notch, kPi / points apart: 8 tips make 16 corners, 22.5
    // degrees from each other. Taking off kPi / 2 points the first tip upward at angle 0, as y
    // grows downward.
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = angle + kPi * i / points - kPi / 2;
        star.push_back({cx + r * demo::maths::Cos(a), cy + r * demo::maths::Sin(a)});
    }
    return star;
}

// A banner hanging from the pole at (x, top), rippling with the phase.
void DrawBanner(Frame& frame, double x, double top, double phase, Rgb field, Rgb stripe,
                double tatter) {
    const double length = 44;
    const double depth = 28;
    for (int32_t i = 0; i < static_cast<int32_t>(length); ++i) {
        // The ripple grows with the distance from the pole: none at the first column, which stays
        // fastened, and nearly 3 pixels at the free end.
        const double wave = demo::maths::Sin(phase + i * 0.25) * (i / length) * 3.0;
        // A torn banner loses cloth at its free end.
        const double torn =
            tatter * (i / length) * (0.5 + 0.5 * demo::maths::Sin(i * 1.7)) * depth * 0.6;
        // At a tatter of 1 the tear takes less than 0.6 of the depth, 16.8 of 28 rows, so at least
        // 11 rows remain in each column.
        for (int32_t j = 0; j < static_cast<int32_t>(depth - torn); ++j) {
            const bool inStripe = j >= depth / 2 - 4 && j < depth / 2 + 4;
            // The shade lies between 0.7 and 1, so it only darkens and the bytes cannot overflow.
            // It shares the ripple's phase, which makes the folds move with the cloth.
            const double shade = 0.85 + 0.15 * demo::maths::Cos(phase + i * 0.25);
            Rgb c = inStripe ? stripe : field;
            c = {static_cast<uint8_t>(c.r * shade), static_cast<uint8_t>(c.g * shade),
                 static_cast<uint8_t>(c.b * shade)};
            // The cloth starts two pixels right of x, next to the pole, whose columns are x - 1 to
            // x + 1.
            frame.Set(static_cast<int32_t>(x + 2 + i), static_cast<int32_t>(top + j + wave), c);
        }
    }
}

void DrawPole(Frame& frame, double x, double top, double bottom) {
    frame.FillRect(x - 1, top, x + 2, bottom, {90, 70, 50});
    frame.FillCircle(x + 0.5, top, 2.5, {230, 200, 90});
}

// Sound --------------------------------------------------------------------

struct Score {
    // The length is fixed here. Voices add into the buffer and lose whatever runs past its end,
    // and the sum is not limited until Samples().
    explicit Score(double seconds) : mix(static_cast<size_t>(seconds * kSampleRate), 0.0) {}

    // A tone with partials 1, 2, 3 at falling strength, a short attack and
    // an exponential decay; brassy adds high odd partials for a brassy sound.
    void Tone(double start, double length, double hertz, double volume, double decay,
              bool brassy = false) {
        // Start and length must not be negative, as they are turned into unsigned sample counts.
        const size_t first = static_cast<size_t>(start * kSampleRate);
        const size_t count = static_cast<size_t>(length * kSampleRate);
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // Three factors shape the tone: a rise over the first 0.01 seconds, the decay, and a
            // fall to 0 over the last 0.02. Without the two ramps the wave would start or break
            // off abruptly and click.
            const double envelope = std::min(t / 0.01, 1.0) * demo::maths::Exp(-t * decay) *
                                    std::min((length - t) / 0.02, 1.0);
            double v = demo::maths::Sin(2 * kPi * hertz * t) +
                       0.4 * demo::maths::Sin(4 * kPi * hertz * t) +
                       0.2 * demo::maths::Sin(6 * kPi * hertz * t);
            if (brassy)
                v += 0.3 * demo::maths::Sin(10 * kPi * hertz * t) +
                     0.15 * demo::maths::Sin(14 * kPi * hertz * t);
            // Added, not assigned, so overlapping tones sound together as chords.
            mix[first + i] += volume * envelope * v;
        }
    }
    // A drum: falling pitch and a burst of noise.
    void Drum(double start, double volume) {
        const size_t first = static_cast<size_t>(start * kSampleRate);
        // A fixed start value gives the same noise on every run, and the same burst for each drum
        // beat.
        uint32_t noise = 12345;
        for (size_t i = 0; i < kSampleRate / 3 && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            noise = noise * 1664525u + 1013904223u;
            // The upper 24 bits scaled to 0..1 and shifted, so the noise swings evenly around 0,
            // from -0.5 to just under 0.5.
            const double hiss = static_cast<double>(noise >> 8) / (1u << 24) - 0.5;
            // The factor on t starts at 140 and drops quickly toward 60, which gives the falling
            // thump.
            const double boom =
                demo::maths::Sin(2 * kPi * (60 + 80 * demo::maths::Exp(-t * 20)) * t);
            // The hiss has a decay of its own on top of the shared one, so it is gone well before
            // the boom and is heard only as the stroke.
            mix[first + i] +=
                volume * demo::maths::Exp(-t * 9) * (boom + 0.5 * hiss * demo::maths::Exp(-t * 30));
        }
    }
    // The sea: noise smoothed into a rumble that swells and ebbs.
    void Waves(double volume) {
        uint32_t noise = 777;
        double low = 0.0;
        for (size_t i = 0; i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            noise = noise * 1664525u + 1013904223u;
            const double white = static_cast<double>(noise >> 8) / (1u << 24) - 0.5;
            // Moves a twentieth of the way toward each new noise value, which smooths out the high
            // frequencies. That also makes the signal much weaker, hence the factor 4 where it is
            // mixed in.
            low += (white - low) * 0.05;
            // The squared sine repeats every 1.5 seconds: 0.35 at 0, 1.0 at 0.75 and 0.35 again at
            // 1.5. A score of three seconds therefore hears two swells.
            const double swell =
                0.35 + 0.65 * demo::maths::Sin(kPi * t / 1.5) * demo::maths::Sin(kPi * t / 1.5);
            mix[i] += volume * swell * low * 4.0;
        }
    }

    std::vector<int16_t> Samples() const {
        std::vector<int16_t> out(mix.size());
        const double fadeSamples = 0.05 * kSampleRate;
        for (size_t i = 0; i < mix.size(); ++i) {
            // Fades the last 0.05 seconds, about 1102 samples, so the sound does not end in a
            // click whatever is still ringing.
            const double fade = std::min(1.0, static_cast<double>(mix.size() - i) / fadeSamples);
            // The sum of the voices may exceed 1, so it is clamped before scaling; the result then
            // stays within 30000 either way and fits 16 bits.
            out[i] =
                static_cast<int16_t>(std::lround(std::clamp(mix[i] * fade, -1.0, 1.0) * 30000));
        }
        return out;
    }

    std::vector<double> mix;
};

// Movies -------------------------------------------------------------------

demo::AviMovie NewMovie(uint32_t fps, int32_t frames, const Score& score) {
    demo::AviMovie movie;
    movie.width = kWidth;
    movie.height = kHeight;
    movie.framesPerSecond = fps;
    movie.frames.reserve(static_cast<size_t>(frames));
    movie.sampleRate = kSampleRate;
    movie.channels = 1;
    // The samples are taken at this point, so all voices must be in the score before NewMovie is
    // called. The frame count only reserves space; the callers add the frames themselves.
    movie.samples = score.Samples();
    return movie;
}

bool WriteMovie(const std::filesystem::path& path, const demo::AviMovie& movie) {
    return demo::WriteFile(path, demo::MakeAvi(movie));
}

bool WriteLogoMovie(const std::filesystem::path& game) {
    constexpr uint32_t kFps = 12;
    constexpr int32_t kFrames = 24;
    Score score(kFrames / static_cast<double>(kFps));
    // The chime's notes end at 0.25 + 1.7 and 0.55 + 1.4, both 1.95, just inside the two seconds
    // of the movie.
    score.Tone(0.25, 1.7, 523.25, 0.35, 2.5);
    score.Tone(0.25, 1.7, 1046.5, 0.12, 3.5);
    score.Tone(0.55, 1.4, 783.99, 0.25, 3.0);
    demo::AviMovie movie = NewMovie(kFps, kFrames, score);
    for (int32_t f = 0; f < kFrames; ++f) {
        // Dividing by one less than the frame count makes t reach exactly 1 in the last frame, so
        // each motion is shown completed.
        const double t = static_cast<double>(f) / (kFrames - 1);
        Frame frame;
        frame.Gradient(0, kHeight, {8, 12, 40}, {20, 30, 80});
        // The star is full grown at t = 0.625 and then stands still, since the angle reaches 0 at
        // the same moment.
        const double grow = std::min(t * 1.6, 1.0);
        const double angle = (1.0 - grow) * kPi;
        if (grow > 0.0) {
            frame.FillCircle(80, 56, 42 * grow, Mix({20, 30, 80}, {200, 160, 60}, 0.25 * grow));
            // Covers all but the rim of the disc beneath it, which leaves a faint gold ring, 4
            // pixels wide at full size.
            frame.FillCircle(80, 56, 38 * grow, {14, 22, 64});
            frame.FillPolygon(Star(80, 56, 34 * grow, 13 * grow, 8, angle), {235, 190, 70});
            // The tips are kPi / 4 apart, so the extra kPi / 8 sets those of the small star over
            // the notches of the large one.
            frame.FillPolygon(Star(80, 56, 18 * grow, 7 * grow, 8, angle + kPi / 8),
                              {255, 235, 150});
        }
        // A line under the star that draws itself from the middle outward.
        const double half = 50 * std::clamp((t - 0.5) * 2.5, 0.0, 1.0);
        // Nothing is drawn until t = 0.5, when the sides part from column 80; by t = 0.9 the line
        // spans columns 30 to 129.
        frame.FillRect(80 - half, 104, 80 + half, 106, {235, 190, 70});
        movie.frames.push_back(frame.pixels);
    }
    return WriteMovie(game / "avi" / "stellmar.avi", movie);
}

bool WriteIntroMovie(const std::filesystem::path& game) {
    constexpr uint32_t kFps = 10;
    constexpr int32_t kFrames = 30;
    constexpr int32_t kHorizon = 72;
    Score score(kFrames / static_cast<double>(kFps));
    score.Waves(0.5);
    score.Tone(0.0, 3.0, 110.0, 0.10, 0.4);
    score.Tone(1.0, 2.0, 164.81, 0.08, 0.6);
    demo::AviMovie movie = NewMovie(kFps, kFrames, score);
    for (int32_t f = 0; f < kFrames; ++f) {
        const double t = static_cast<double>(f) / (kFrames - 1);
        Frame frame;
        // Night gives way to dawn.
        frame.Gradient(0, kHorizon, Mix({10, 14, 50}, {70, 110, 190}, t),
                       Mix({60, 40, 80}, {250, 170, 90}, t));
        // The sun climbs out of the sea; the sea hides its lower part.
        const double sunY = kHorizon + 14 - 40 * t;
        // The centre rises from row 86 to row 46, so at first only the top four rows show above
        // the horizon and at the end the sun is clear of it. It must be drawn before the sea,
        // which paints over everything from kHorizon down.
        frame.FillCircle(100, sunY, 18, Mix({240, 120, 40}, {255, 225, 120}, t));
        for (int32_t y = kHorizon; y < kHeight; ++y) {
            const double depth = static_cast<double>(y - kHorizon) / (kHeight - kHorizon);
            const Rgb sea = Mix(Mix({10, 20, 60}, {30, 70, 120}, t), {5, 15, 40}, depth);
            for (int32_t x = 0; x < kWidth; ++x) {
                // Two waves of different length, moving with the frame number, are multiplied, so
                // only scattered spots pass 0.75 and glint. The glint's strength grows with t and
                // is nil in the first frame.
                const double wave = demo::maths::Sin(x * 0.15 + y * 0.9 - f * 0.6) *
                                    demo::maths::Sin(x * 0.05 + f * 0.2);
                frame.Set(x, y, Mix(sea, {255, 200, 120}, wave > 0.75 ? 0.5 * t : 0.0));
            }
        }
        // The sun's path on the water.
        for (int32_t y = kHorizon; y < kHeight; y += 2) {
            // The path widens toward the viewer, from 4 pixels to each side at the horizon to 22.4
            // at row 118. Only each second row is painted, so the sea shows between the streaks.
            const double spread = 4 + (y - kHorizon) * 0.4;
            const double shift = demo::maths::Sin(y * 1.3 + f * 0.8) * 3;
            frame.FillRect(100 - spread + shift, y, 100 + spread + shift, y + 1,
                           Mix({80, 60, 60}, {255, 210, 130}, t));
        }
        // A ship crosses from the left.
        const double shipX = -30 + 110 * t;
        const double bob = demo::maths::Sin(f * 0.7) * 1.0;
        // The ship moves from x = -30 to 80, and its hull is 34 wide, so at first only the bow
        // shows at the left edge; the parts outside the frame are dropped. Hull, mast and sails
        // share the same bob and so move as one.
        frame.FillPolygon({{shipX, 66 + bob},
                           {shipX + 34, 66 + bob},
                           {shipX + 28, 73 + bob},
                           {shipX + 5, 73 + bob}},
                          {30, 20, 20});
        frame.FillRect(shipX + 16, 36 + bob, shipX + 18, 66 + bob, {30, 20, 20});
        frame.FillPolygon({{shipX + 18, 38 + bob}, {shipX + 31, 60 + bob}, {shipX + 18, 62 + bob}},
                          {235, 225, 205});
        frame.FillPolygon({{shipX + 16, 40 + bob}, {shipX + 4, 61 + bob}, {shipX + 16, 62 + bob}},
                          {220, 210, 190});
        movie.frames.push_back(frame.pixels);
    }
    return WriteMovie(game / "avi" / "ovintro.avi", movie);
}

bool WriteVictoryMovie(const std::filesystem::path& game) {
    constexpr uint32_t kFps = 12;
    constexpr int32_t kFrames = 30;
    // The cast matters here: 30 frames at 12 a second last 2.5 seconds, which a whole-number
    // division would cut to 2.
    Score score(kFrames / static_cast<double>(kFps));
    const double notes[] = {261.63, 329.63, 392.0, 523.25};
    // The notes start at 0.1, 0.4, 0.7 and 1.0. The first three last 0.35, a little over the step,
    // so they run into one another; the last is held until 2.4.
    for (int i = 0; i < 4; ++i)
        score.Tone(0.1 + i * 0.3, i == 3 ? 1.4 : 0.35, notes[i], 0.25, i == 3 ? 1.2 : 3.0, true);
    // Sounds the first note again under the held one, an octave lower and over the same span.
    score.Tone(1.0, 1.4, 261.63, 0.12, 1.2, true);
    demo::AviMovie movie = NewMovie(kFps, kFrames, score);
    for (int32_t f = 0; f < kFrames; ++f) {
        const double t = static_cast<double>(f) / (kFrames - 1);
        Frame frame;
        frame.Gradient(0, kHeight, {30, 60, 140}, {120, 170, 230});
        // Golden rays turning slowly about the top of the pole.
        for (int ray = 0; ray < 12; ++ray) {
            const double a = ray * kPi / 6 + f * 0.04;
            // Each ray is a thin triangle 0.2 radians wide, from a ring of twelve. Its length of
            // 200 passes even the farthest corner, about 135 away, so no ray ends within the
            // picture. The rays fade in until t = 0.5.
            frame.FillPolygon(
                {{60, 30},
                 {60 + 200 * demo::maths::Cos(a - 0.1), 30 + 200 * demo::maths::Sin(a - 0.1)},
                 {60 + 200 * demo::maths::Cos(a + 0.1), 30 + 200 * demo::maths::Sin(a + 0.1)}},
                {255, 220, 100}, 0.35 * std::min(t * 2, 1.0));
        }
        // Painted after the rays so that the ground hides their lower part.
        frame.FillRect(0, 104, kWidth, kHeight, {50, 110, 40});
        DrawPole(frame, 60, 24, 105);
        const double raise = std::min(t * 1.5, 1.0);
        // The top goes from row 76 to row 26 and is there at t = 2/3. At the start the 28 rows of
        // cloth reach down to row 104, where the ground begins.
        DrawBanner(frame, 60, 76 - 50 * raise, f * 0.5, {30, 70, 170}, {240, 200, 60}, 0.0);
        movie.frames.push_back(frame.pixels);
    }
    return WriteMovie(game / "avi" / "good.avi", movie);
}

bool WriteDefeatMovie(const std::filesystem::path& game) {
    constexpr uint32_t kFps = 10;
    constexpr int32_t kFrames = 25;
    Score score(kFrames / static_cast<double>(kFps));
    // Falling notes start half a second apart; the last begins at 1.6 and lasts 0.9, up to the
    // very end of the 2.5 seconds. The two drum beats fall on the first and the last note.
    const double notes[] = {440.0, 349.23, 293.66, 220.0};
    for (int i = 0; i < 4; ++i)
        score.Tone(0.1 + i * 0.5, i == 3 ? 0.9 : 0.55, notes[i], 0.22, 1.5);
    score.Drum(0.1, 0.4);
    score.Drum(1.6, 0.5);
    demo::AviMovie movie = NewMovie(kFps, kFrames, score);
    for (int32_t f = 0; f < kFrames; ++f) {
        const double t = static_cast<double>(f) / (kFrames - 1);
        Frame frame;
        frame.Gradient(0, kHeight, Mix({120, 40, 30}, {30, 10, 15}, t),
                       Mix({200, 90, 40}, {60, 20, 20}, t));
        // Smoke drifting across.
        for (int puff = 0; puff < 5; ++puff) {
            // Positions wrap every 200 pixels and run from -20 to 180. The largest puff has a
            // radius of 18, so the jump from right to left happens outside the picture.
            const double x = std::fmod(puff * 41.0 + f * 1.5, kWidth + 40) - 20;
            frame.FillCircle(x, 30 + puff * 9, 12 + puff % 3 * 3,
                             Mix({70, 60, 60}, {25, 20, 20}, t));
        }
        frame.FillRect(0, 104, kWidth, kHeight, Mix({60, 50, 30}, {25, 20, 15}, t));
        DrawPole(frame, 100, 24, 105);
        // The reverse of the victory movie: the top sinks from row 26 to row 76. The same t serves
        // as the tatter, so the banner is whole in the first frame and most torn in the last.
        DrawBanner(frame, 100, 26 + 50 * t, f * 0.3, Mix({30, 70, 170}, {40, 40, 60}, t),
                   {200, 170, 60}, t);
        movie.frames.push_back(frame.pixels);
    }
    return WriteMovie(game / "avi" / "bad.avi", movie);
}

// Each static object ties an output path to the function that writes it. The path is spelled again
// inside that function, so the two must be changed together.
const demo::DemoWriter kLogoMovieWriter("avi/stellmar.avi", &WriteLogoMovie);
const demo::DemoWriter kIntroMovieWriter("avi/ovintro.avi", &WriteIntroMovie);
const demo::DemoWriter kVictoryMovieWriter("avi/good.avi", &WriteVictoryMovie);
const demo::DemoWriter kDefeatMovieWriter("avi/bad.avi", &WriteDefeatMovie);

} // namespace
