/*
 * Checks the WAV parser and the sound slots of CDirectSound against a mixer that writes down the
 * calls it receives. The fixture puts small WAV images in a temporary game folder, loads them by
 * game path and then compares the recorded calls or the rendered samples. Loading gives a sound id
 * the next slot, and a slot holds one buffer or 64 copies; PlaySound and Play(id) work by id,
 * while the setters, Pause, Stop and Buffer work by slot. The recorded calls pile up, so tests
 * clear them before the step they examine.
 */
#include "engine/DirectSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "engine/Random.h"
#include "tests/TestSupport.h"
#include "tests/engine/DirectSoundSupport.h"

namespace audio = platform::audio;
using namespace soundtest;

namespace {

// One WAV image and its expected outcome; the name goes into the failure message.
struct ParseCase {
    const char* name;
    std::string image;
    bool ok;
    uint32_t dataSize; // when ok
};

// Drops the pointer to the sample data, so callers see the verdict, the format and the data size.
bool Parse(const std::string& image, audio::WaveFormat& format, uint32_t& dataSize) {
    const uint8_t* data = nullptr;
    return ParseWav(reinterpret_cast<const uint8_t*>(image.data()), image.size(), format, data,
                    dataSize);
}

class DirectSoundTest : public ::testing::Test {
protected:
    // Writes the file under sfx\wave\ and answers its game path.
    std::string Write(const std::string& name, const std::string& bytes) {
        dir.WriteFile("sfx/wave/" + name, bytes);
        return "sfx\\wave\\" + name;
    }

    // The member order matters: destruction runs backwards, so the sound object lets go of its
    // buffers before the output closes the mixer, and the folder goes last.
    test::ScopedGameDir dir;
    RecordingOutput output;
    CDirectSound sound;
};

} // namespace

TEST(ParseWav, FindsTheChunksOrFails) {
    const std::string fmt = Chunk("fmt ", FmtBody(1, 22050, 16));
    const std::string data = Chunk("data", Samples16(10));
    // Ten 16-bit samples make the 20 bytes in the size column. A data chunk that claims 5000 bytes
    // is cut to the 20 present, but a fmt chunk that claims too much fails. In the RIFF length
    // case the limit is 4 + 24 = 28 bytes, just "WAVE" and the fmt chunk, so the data chunk after
    // it does not count. The size 0xFFFFFFF0 would wrap a 32-bit offset if it were added without
    // care.
    const ParseCase cases[] = {
        {"plain", Riff(fmt + data), true, 20},
        {"data before fmt", Riff(data + fmt), true, 20},
        {"odd chunk padded", Riff(Chunk("LIST", "abc") + fmt + data), true, 20},
        {"14-byte fmt", Riff(Chunk("fmt ", FmtBody(1, 22050, 16, 14)) + data), true, 20},
        {"empty data", Riff(fmt + Chunk("data", "")), true, 0},
        {"data past the end keeps what is there", Riff(fmt + Chunk("data", Samples16(10), 5000)),
         true, 20},
        {"no fmt", Riff(Chunk("LIST", "abcd") + data), false, 0},
        {"no data", Riff(fmt), false, 0},
        {"fmt too short", Riff(Chunk("fmt ", FmtBody(1, 22050, 16, 12)) + data), false, 0},
        {"fmt past the end", Riff(Chunk("fmt ", FmtBody(1, 22050, 16), 400) + data), false, 0},
        {"huge chunk before fmt", Riff(Chunk("JUNK", "xx", 0xFFFFFFF0) + fmt + data), false, 0},
        {"RIFF length stops before data", Riff(fmt + data, 4 + static_cast<int64_t>(fmt.size())),
         false, 0},
        {"not RIFF", "RIFX" + Riff(fmt + data).substr(4), false, 0},
        {"not WAVE", Riff(fmt + data).replace(8, 4, "AVI "), false, 0},
        {"too short", "RIFF", false, 0},
        {"half a chunk header", Riff(fmt + "dat"), false, 0},
    };
    for (const ParseCase& c : cases) {
        audio::WaveFormat format;
        // The odd start value makes a successful parse that leaves the size unset fail, above all
        // for the empty data chunk, where 0 is expected.
        uint32_t dataSize = 12345;
        EXPECT_EQ(Parse(c.image, format, dataSize), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(dataSize, c.dataSize) << c.name;
        }
    }
    audio::WaveFormat format;
    uint32_t dataSize = 0;
    // Stereo, 11025 Hz and 8 bits differ from the values in the table above, so fixed or swapped
    // fields would show.
    ASSERT_TRUE(Parse(Riff(data + Chunk("fmt ", FmtBody(2, 11025, 8))), format, dataSize));
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.samplesPerSec, 11025u);
    EXPECT_EQ(format.bitsPerSample, 8);
}

TEST_F(DirectSoundTest, LoadsWavFilesIntoSlots) {
    std::string eightBit =
        demo::MakeWav(11025, 1, 8, std::vector<int16_t>(300, 0x1000)); // bytes 0x90
    EXPECT_TRUE(sound.LoadSound(3, Write("eight.wav", eightBit), 0));
    EXPECT_TRUE(sound.LoadSound(4,
                                Write("dataFirst.wav", Riff(Chunk("data", Samples16(40)) +
                                                            Chunk("fmt ", FmtBody(2, 22050, 16)))),
                                0));
    // Slots fill in load order whatever the id: ids 3 and 4 sit in slots 0 and 1, and slot 2 still
    // reads "empty".
    EXPECT_EQ(sound.SlotCount(), 2u);
    EXPECT_EQ(sound.SlotName(0), "sfx\\wave\\eight.wav");
    EXPECT_EQ(sound.SlotName(2), "empty");
    EXPECT_EQ(CallsStartingWith("CreateBuffer").size(), 2u);

    // Files that give no buffer fill no slot.
    EXPECT_FALSE(sound.LoadSound(5, Write("empty.wav", demo::MakeWav(22050, 1, 16, {})), 0));
    EXPECT_FALSE(sound.LoadSound(5, Write("nofmt.wav", Riff(Chunk("data", Samples16(10)))), 0));
    // The format tag still says 1 here; it is the 4 bits per sample that give no buffer.
    EXPECT_FALSE(sound.LoadSound(
        5,
        Write("ima.wav", Riff(Chunk("fmt ", FmtBody(1, 22050, 4)) + Chunk("data", Samples16(10)))),
        0));
    {
        test::BoxRecorder boxes;
        EXPECT_FALSE(sound.LoadSound(5, "sfx\\wave\\missing.wav", 0));
    }
    // Five failed attempts at id 5 leave the count where it was, so a failed load uses up no slot.
    EXPECT_EQ(sound.SlotCount(), 2u);
}

TEST_F(DirectSoundTest, SameFileForTwoIdsMakesOneBufferAndOneDuplicate) {
    std::string path = Write("if_click.wav", MonoWav(100));
    ASSERT_TRUE(sound.LoadSound(0, path, 0));
    ASSERT_TRUE(sound.LoadSound(5, path, 0));
    // The second load finds the path already in a slot and duplicates that buffer, so the file's
    // samples are held once.
    EXPECT_EQ(CallsStartingWith("CreateBuffer").size(), 1u);
    EXPECT_EQ(CallsStartingWith("DuplicateBuffer").size(), 1u);
    // The name is compared exactly: another case is another file.
    ASSERT_TRUE(sound.LoadSound(6, Write("IF_CLICK.wav", MonoWav(100)), 0));
    EXPECT_EQ(CallsStartingWith("CreateBuffer").size(), 2u);
}

TEST_F(DirectSoundTest, SixtyFifthPlayOfACopiedSlotReusesCopyZero) {
    ASSERT_TRUE(sound.LoadSound(7, Write("if_blip.wav", MonoWav(2000)), 1));
    // The last argument of 1 asks for a copied slot: one created buffer plus 63 duplicates make 64
    // copies.
    EXPECT_EQ(CallsStartingWith("DuplicateBuffer").size(), 63u);
    audio::ClearRecordedCalls();
    // Nothing is rendered between the plays, so no copy finishes. The first 64 plays take copies 0
    // to 63 in order, and the 65th finds them busy and falls back to copy 0.
    for (int i = 0; i < 65; ++i)
        sound.Play(7);
    std::vector<std::string> plays = CallsStartingWith("Play ");
    ASSERT_EQ(plays.size(), 65u);
    for (uint32_t c = 0; c < 64; ++c)
        EXPECT_EQ(plays[c], "Play " + std::to_string(sound.Buffer(0, c)) + " once");
    EXPECT_EQ(plays[64], "Play " + std::to_string(sound.Buffer(0, 0)) + " once");
    EXPECT_TRUE(sound.IsPlaying(0));
}

TEST_F(DirectSoundTest, FinishedCopiesAreFreeAgain) {
    ASSERT_TRUE(sound.LoadSound(2, Write("short.wav", MonoWav(100)), 1));
    sound.Play(2);
    EXPECT_TRUE(sound.IsPlaying(0));
    std::vector<int16_t> out;
    audio::RenderRecording(1000, out); // 100 frames at 22050 Hz last 200 output frames
    EXPECT_FALSE(sound.IsPlaying(0));
    audio::ClearRecordedCalls();
    // Copy 0 has ended, so the search from the first copy finds it again; had it still counted as
    // busy, this play would have gone to copy 1.
    sound.Play(2);
    EXPECT_EQ(CallsStartingWith("Play "),
              std::vector<std::string>{"Play " + std::to_string(sound.Buffer(0, 0)) + " once"});
}

TEST_F(DirectSoundTest, PlaySoundSetsVolumePanPositionThenPlays) {
    ASSERT_TRUE(sound.LoadSound(9, Write("a.wav", MonoWav(100)), 0));
    audio::ClearRecordedCalls();
    // The arguments are id, loop flag, volume and pan. Volume 4000 of 10000 becomes 4000 - 10000 =
    // -6000, in hundredths of a decibel, and the pan goes through unchanged. The position is set
    // back to 0 before the play, so a buffer used earlier starts from its beginning.
    sound.PlaySound(9, 1, 4000, -300);
    const std::string b = std::to_string(sound.Buffer(0, 0));
    std::vector<std::string> expected = {"SetVolume " + b + " -6000", "SetPan " + b + " -300",
                                         "SetPosition " + b + " 0", "Play " + b + " loop"};
    EXPECT_EQ(audio::RecordedCalls(), expected);
    // An id that was never loaded, or out of range, plays nothing.
    audio::ClearRecordedCalls();
    sound.Play(10);
    sound.Play(5000);
    EXPECT_TRUE(audio::RecordedCalls().empty());
}

TEST_F(DirectSoundTest, SettersClampTheirValues) {
    ASSERT_TRUE(sound.LoadSound(0, Write("a.wav", MonoWav(100)), 0));
    const std::string b = std::to_string(sound.Buffer(0, 0));
    // Volumes are held to 0..10000 and then lowered by 10000, so 2500 gives -7500 and 20000 gives
    // 0. Pan is held to -10000..10000 and frequency to 100..100000. The setters are plain function
    // pointers, whose lambdas capture nothing, so the buffer number appears only in the expected
    // text.
    struct Case {
        void (*set)(CDirectSound&);
        std::string call;
    } cases[] = {
        {[](CDirectSound& s) { s.SetVolume(0, 20000); }, "SetVolume " + b + " 0"},
        {[](CDirectSound& s) { s.SetVolume(0, -5); }, "SetVolume " + b + " -10000"},
        {[](CDirectSound& s) { s.SetVolume(0, 2500); }, "SetVolume " + b + " -7500"},
        {[](CDirectSound& s) { s.SetPan(0, 30000); }, "SetPan " + b + " 10000"},
        {[](CDirectSound& s) { s.SetPan(0, -30000); }, "SetPan " + b + " -10000"},
        {[](CDirectSound& s) { s.SetFrequency(0, 50); }, "SetFrequency " + b + " 100"},
        {[](CDirectSound& s) { s.SetFrequency(0, 200000); }, "SetFrequency " + b + " 100000"},
        {[](CDirectSound& s) { s.SetFrequency(0, 44100); }, "SetFrequency " + b + " 44100"},
    };
    for (const Case& c : cases) {
        audio::ClearRecordedCalls();
        c.set(sound);
        EXPECT_EQ(audio::RecordedCalls(), std::vector<std::string>{c.call});
    }
    // Slot numbers out of range are ignored.
    audio::ClearRecordedCalls();
    // The table has 1024 slots, so 1024 is the first number past its end.
    sound.SetVolume(1024, 0);
    sound.SetPan(70000, 0);
    sound.Stop(4096);
    EXPECT_FALSE(sound.IsPlaying(1024));
    EXPECT_TRUE(audio::RecordedCalls().empty());
}

// The interface click of slot 0 follows the effects' volume with the rest.
TEST_F(DirectSoundTest, MasterVolumeReachesEverySlotTheClickToo) {
    for (uint32_t id = 0; id < 3; ++id)
        ASSERT_TRUE(sound.LoadSound(id, Write(FormatText("s%u.wav", id), MonoWav(50)), 0));
    audio::ClearRecordedCalls();
    sound.SetMasterVolume(255);
    // The slots are visited from the last to the first, and level 255 is full volume, an
    // attenuation of 0.
    std::vector<std::string> expected = {"SetVolume " + std::to_string(sound.Buffer(2, 0)) + " 0",
                                         "SetVolume " + std::to_string(sound.Buffer(1, 0)) + " 0",
                                         "SetVolume " + std::to_string(sound.Buffer(0, 0)) + " 0"};
    EXPECT_EQ(audio::RecordedCalls(), expected);
    audio::ClearRecordedCalls();
    sound.SetMasterVolume(128); // half the amplitude: 20 log10(128 / 255) dB
    // About -5.987 dB is -598.7 hundredths, rounded to -599. The slots go from high to low, so the
    // first call belongs to slot 2.
    EXPECT_EQ(audio::RecordedCalls().front(),
              "SetVolume " + std::to_string(sound.Buffer(2, 0)) + " -599");
}

// The effects volume holds for the sounds played after it: a play asks a
// share of it rather than setting the buffer back to full.
TEST_F(DirectSoundTest, PlaysAfterTheMasterVolumeKeepItsLevel) {
    ASSERT_TRUE(sound.LoadSound(0, Write("click.wav", MonoWav(50)), 0));
    ASSERT_TRUE(sound.LoadSound(4, Write("many.wav", MonoWav(50)), 1));
    // The level's attenuation is added to the sound's own: volume 5000 gives -5000, and level 128
    // takes off another 599, making -5599. Level 1 is 20 log10(1 / 255), about -48.13 dB. Level 0
    // gives the floor of -10000, and a quieter volume such as 2000 does not push the sum below it.
    // The leading space in each text keeps " 0" from matching the end of "-10000".
    struct Case {
        uint32_t level;
        uint32_t id;
        int32_t volume;
        const char* attenuation; // what the buffer is given
    } cases[] = {
        {255, 0, 10000, " 0"},    {128, 0, 10000, " -599"}, {128, 4, 10000, " -599"},
        {128, 4, 5000, " -5599"}, // its own -50 dB lowered by the level's
        {1, 0, 10000, " -4813"},  {0, 0, 10000, " -10000"}, {0, 4, 2000, " -10000"},
    };
    for (const Case& c : cases) {
        sound.SetMasterVolume(c.level);
        audio::ClearRecordedCalls();
        sound.PlaySound(c.id, 0, c.volume, 128);
        const std::vector<std::string> calls = CallsStartingWith("SetVolume");
        // Exactly one SetVolume per play: the buffer gets the combined value at once, with no
        // moment at full volume in between.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].ends_with(c.attenuation)) << calls[0] << " at " << c.level;
    }
}

// What the player hears: the loudest sample the mixer puts out for the same
// click at each effects level. The default level is clearly audible (half
// of full), every step of the slider is heard as quieter or louder, and
// only level 0 is silent.
TEST_F(DirectSoundTest, EffectsLevelsAreHeardAcrossTheSlider) {
    ASSERT_TRUE(sound.LoadSound(0, Write("click.wav", MonoWav(400)), 0));
    // Plays the click from its start at the given level and returns the largest sample. The 400
    // frames at 22050 Hz last 800 output frames, so the 200 rendered ones lie inside the sound.
    // Stopping it afterwards keeps one measurement from mixing into the next.
    const auto peak = [&](uint32_t level) {
        sound.SetMasterVolume(level);
        sound.Play(0);
        std::vector<int16_t> out;
        audio::RenderRecording(200, out);
        sound.Stop(0);
        int peakSample = 0;
        for (const int16_t sample : out)
            peakSample = std::max(peakSample, std::abs(int{sample}));
        return peakSample;
    };
    const int full = peak(255);
    ASSERT_GT(full, 4000);
    // The tolerance is two percent of full; 128 / 255 is about 0.502 and 26 / 255 about 0.102.
    EXPECT_NEAR(peak(128), full / 2, full / 50);
    EXPECT_NEAR(peak(26), full / 10, full / 50);
    EXPECT_GT(peak(1), 0);
    EXPECT_EQ(peak(0), 0);
    int louder = 0;
    // Levels 8 to 248 must each be strictly louder than the one before, so two neighbouring steps
    // that round to the same peak would fail.
    for (uint32_t level = 8; level <= 255; level += 8) {
        const int heard = peak(level);
        EXPECT_GT(heard, louder) << "level " << level;
        louder = heard;
    }
}

TEST_F(DirectSoundTest, PauseAndPlayResumeTheCopiesThatPlayed) {
    ASSERT_TRUE(sound.LoadSound(0, Write("loop.wav", MonoWav(500)), 1));
    ASSERT_TRUE(sound.LoadSound(1, Write("single.wav", MonoWav(500)), 0));
    // The looped play takes copy 0. The plain play after it finds copy 0 busy and takes copy 1, so
    // slot 0 has two copies to pause, one looping and one not.
    sound.PlaySound(0, 1, 10000, 0);
    sound.Play(0);
    sound.PlaySound(1, 1, 10000, 0);
    std::vector<int16_t> out;
    audio::RenderRecording(100, out);
    sound.Pause(0);
    sound.Pause(1);
    EXPECT_FALSE(sound.IsPlaying(0));
    EXPECT_FALSE(sound.IsPlaying(1));
    const uint32_t position = audio::GetPosition(sound.Buffer(1, 0));
    // 100 output frames are 50 frames at 22050 Hz, and a 16-bit mono frame is 2 bytes.
    EXPECT_EQ(position, 100u); // 50 frames of 2 bytes

    audio::ClearRecordedCalls();
    // SoundSlot picks the overload that resumes a paused slot; a plain number would be taken as a
    // sound id and start a play. The expected list has no SetPosition, since a rewind would lose
    // the place, and each copy keeps its own loop or once mode.
    sound.Play(SoundSlot{0});
    sound.Play(SoundSlot{1});
    std::vector<std::string> expected = {"Play " + std::to_string(sound.Buffer(0, 0)) + " loop",
                                         "Play " + std::to_string(sound.Buffer(0, 1)) + " once",
                                         "Play " + std::to_string(sound.Buffer(1, 0)) + " loop"};
    EXPECT_EQ(audio::RecordedCalls(), expected);
    EXPECT_EQ(audio::GetPosition(sound.Buffer(1, 0)), position);
    // Stop ends both copies of slot 0 and leaves slot 1 looping.
    sound.Stop(0);
    EXPECT_FALSE(sound.IsPlaying(0));
    EXPECT_TRUE(sound.IsPlaying(1));
}

TEST_F(DirectSoundTest, IdsOutOfRangeAndAFullTableAreRefused) {
    std::string path = Write("if_click.wav", MonoWav(20));
    // Ids run from 0 to 1023. 0xFFFFFFFF is -1 as an unsigned number, so a check made on a signed
    // value would let it through.
    EXPECT_FALSE(sound.LoadSound(1024, path, 0));
    EXPECT_FALSE(sound.LoadSound(0xFFFFFFFFu, path, 0));
    EXPECT_EQ(sound.SlotCount(), 0u);
    for (uint32_t id = 0; id < 1024; ++id)
        ASSERT_TRUE(sound.LoadSound(id, path, 0)) << id;
    // Id 17 is in range, so the full table is the reason for the refusal here.
    EXPECT_FALSE(sound.LoadSound(17, path, 0));
    EXPECT_EQ(sound.SlotCount(), 1024u);
    // The refused load changed no mapping: id 17 still plays slot 17.
    audio::ClearRecordedCalls();
    sound.Play(17);
    EXPECT_EQ(CallsStartingWith("Play "),
              std::vector<std::string>{"Play " + std::to_string(sound.Buffer(17, 0)) + " once"});
}

TEST_F(DirectSoundTest, LongNamesAreKeptWhole) {
    // With the folder and extension the path is 133 characters. A stored name cut short would not
    // equal the path at the second load, which would then create a buffer instead of a duplicate.
    std::string name(120, 'n');
    std::string path = Write(name + ".wav", MonoWav(20));
    ASSERT_TRUE(sound.LoadSound(0, path, 0));
    EXPECT_EQ(sound.SlotName(0), path);
    ASSERT_TRUE(sound.LoadSound(1, path, 0));
    EXPECT_EQ(CallsStartingWith("DuplicateBuffer").size(), 1u);
}

TEST_F(DirectSoundTest, ReleasedSlotIsEmpty) {
    std::string path = Write("a.wav", MonoWav(20));
    ASSERT_TRUE(sound.LoadSound(0, path, 1));
    sound.ReleaseSound(0);
    EXPECT_EQ(sound.SlotName(0), "empty");
    // A copied slot gives back its 64 buffers, duplicates included.
    EXPECT_EQ(CallsStartingWith("ReleaseBuffer").size(), 64u);
    audio::ClearRecordedCalls();
    // Id 0 was mapped to the released slot, so playing it must find nothing there and stay silent.
    sound.Play(0);
    EXPECT_TRUE(audio::RecordedCalls().empty());
    ASSERT_TRUE(sound.LoadSound(1, path, 0)); // read again, not duplicated
    EXPECT_EQ(CallsStartingWith("CreateBuffer").size(), 1u);
}

TEST(DirectSoundWithoutDevice, LoadsFailAndNothingPlays) {
    test::ScopedGameDir dir;
    dir.WriteFile("a.wav", MonoWav(20));
    ASSERT_TRUE(audio::OpenAudio(audio::Backend::Null));
    {
        // The inner scope destroys the sound object before the audio is closed.
        CDirectSound sound;
        EXPECT_FALSE(sound.LoadSound(0, "a.wav", 1));
        sound.Play(0);
        sound.SetMasterVolume(255);
        EXPECT_FALSE(sound.IsPlaying(0));
    }
    audio::CloseAudio();
}

TEST(SoundPlayerChoice, PicksByTheGameRandomNumber) {
    RecordingOutput output;
    CountingSound sound;
    for (uint32_t seed : {1u, 2u, 77u, 1234u}) {
        GameSrand(seed);
        // Draws the four numbers ahead. After the same seed is set again, each PlayOneOf call must
        // use exactly one of them, in this order; an extra draw in one would shift the choices
        // after it.
        int r2 = GameRand(), r3 = GameRand(), r4 = GameRand(), r5 = GameRand();
        GameSrand(seed);
        sound.PlayOneOf2(10, 11);
        sound.PlayOneOf3(20, 21, 22);
        sound.PlayOneOf4(30, 31, 32, 33);
        sound.PlayOneOf5(40, 41, 42, 43, 44);
        std::vector<uint32_t> plays = sound.Plays();
        std::vector<uint32_t> expected = {10u + (r2 & 1), 20u + r3 % 3, 30u + (r4 & 3),
                                          40u + r5 % 5};
        // The recorded ids pile up over the seeds, so only the last four belong to this round.
        EXPECT_EQ(std::vector<uint32_t>(plays.end() - 4, plays.end()), expected) << seed;
    }
}

TEST(DemoSounds, EveryEffectLoadsAndIsShort) {
    RecordingOutput output;
    // The sounds are loaded by game path, so the test runs inside the demo world's folder.
    test::InFolder inGame(test::DemoWorldDir());
    CDirectSound sound;
    uint32_t id = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(test::DemoWorldDir() / "sfx" / "wave")) {
        const std::string name = entry.path().filename().string();
        std::ifstream file(entry.path(), std::ios::binary);
        std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        audio::WaveFormat format;
        uint32_t dataSize = 0;
        ASSERT_TRUE(Parse(image, format, dataSize)) << name;
        EXPECT_EQ(format.samplesPerSec, 22050u) << name;
        EXPECT_EQ(format.channels, 1) << name;
        EXPECT_EQ(format.bitsPerSample, 16) << name;
        EXPECT_GT(dataSize, 0u) << name;
        EXPECT_LT(dataSize, 22050u * 2) << name; // under a second
        // The folder gives its entries in no fixed order, so a file's id can differ between
        // systems; the test needs only distinct ids and their count.
        EXPECT_TRUE(sound.LoadSound(id++, "sfx\\wave\\" + name, 1)) << name;
    }
    // Without a lower bound an empty folder would pass, since the loop would check nothing.
    EXPECT_GE(id, 40u);
}
