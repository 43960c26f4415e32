#pragma once
// Runs the real program headless in a fresh copy of the demo world: the
// null display, the recording audio back-end, a virtual clock of 15 ms a
// pass, the trace on, boxes answered Ignore, and a script of window events.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/Picture.h"
#include "tests/TestSupport.h"

namespace e2e {

// The whole of a file's bytes; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& path);

// A loopback port that nobody listened on as it was picked and that no
// caller in this process was handed before (a port closed after the look
// may come back from the system at the next: two games run at once must
// not draw one); 0 when none was found. For the runs of two machines.
int FreePort();

// The copy of "The Amber Coast" at the path ends in its first spring: the
// header's end year is the start year, the end date ten days after the
// start. A copy whose text differs fails the calling test.
void EndAmberCoastSoon(const std::filesystem::path& file);

// The u32 word of the settings file (config.ov) at the word index; 0 when
// the file is shorter.
uint32_t ConfigWord(const std::filesystem::path& file, size_t word);

// The 24-bit pictures of the tests (tests/Picture.h).
using test::CropAndShrink;
using test::Picture;
using test::ReadPicture;
using test::WritePicture;

// The script lines that end each intro movie at its first picture with
// Escape, as a player who has seen them does: the runs that are not about
// the movies begin with them (ProgramRun::wholeIntroMovies).
inline const std::vector<std::string> kSkipIntroMovies = {"movie1 keyup 27", "movie2 keyup 27"};

// Compares a picture (cropped and shrunk) with the golden picture of the
// name in tests/e2e/golden; each colour component may differ by 8.
// ORV_UPDATE_GOLDENS set in the environment writes the golden anew.
void ExpectGolden(const Picture& small, const std::string& name);

// The pixels of the picture in the placeholder's magenta (what a sprite
// draws when its picture file is missing), as the screen shows it.
int32_t PlaceholderPixels(const Picture& picture);

// The program's answer when a sanitizer build's leak check crashed after
// main returned without finding a leak (the trace's last "exit <code>"
// line), else -1.
int SanitizerCrashAfterExit(const std::string& stderrText);

class ProgramRun {
public:
    // A fresh copy of the demo world. The files of every folder but the
    // scenarios (the pictures, the map, the movies, the music, the sounds,
    // the data, the texts and the computer players: neither the program nor
    // a test writes them) are hard links to the demo world's: a test that
    // changes one of them in place (resize_file, an ofstream over it) first
    // makes it its own (MakeOwn), or it would change the world of every
    // later run. Removing one, or writing a new file beside them, is the
    // run's own.
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const std::filesystem::path& Dir() const { return m_dir.Path(); }
    std::filesystem::path PathOf(const std::string& relPath) const { return Dir() / relPath; }

    // Environment variables added to (or, with an empty value, replacing)
    // the defaults.
    std::map<std::string, std::string> env;
    // When above 0: the program is sent SIGTERM (a close) after this many
    // seconds of real time, whatever its script does, and killed ten
    // seconds later; for runs whose end depends on another machine.
    int timeoutSeconds = 0;
    // False: Run cuts the intro movies short (kSkipIntroMovies before the
    // script's lines); true: they play to their end, or as the script has
    // it.
    bool wholeIntroMovies = false;

    // Runs the program with the script's lines (started by itself, no shell
    // between); answers the exit code, 128 and the signal's number when a
    // signal ended it, and at the limit as timeout(1) would: 124, or 137
    // when it had to be killed. The exit code is also written into
    // e2e_exit.txt as the program has ended, its standard error is
    // e2e_stderr.txt.
    // Every screenshot the script took is then looked at: one that shows
    // the placeholder picture fails the calling test, and so does a close
    // by a signal (the limit above, or another process), named as such.
    int Run(const std::vector<std::string>& script);

    // The file at the path, relative to the game folder, becomes the run's
    // own copy rather than a link to the demo world's (see above).
    void MakeOwn(const std::string& relPath) const;

    const std::string& Stderr() const { return m_stderr; }
    // The trace and box lines, in order.
    std::vector<std::string> Lines() const;
    bool Has(const std::string& line) const;
    // Index of the first line equal to it; -1 when none.
    int IndexOf(const std::string& line) const;

private:
    test::TempDir m_dir;
    std::string m_stderr;
};

} // namespace e2e
