#pragma once
// A game folder for the set-up tests: the demo world's folders linked in
// (not the settings file or logs other tests leave beside them),
// but "scenarios" a folder of the test's own, so that a test writes the
// scenario and saved-game files it needs without touching the shared world.
#include <filesystem>
#include <memory>
#include <string>

#include "tests/TestSupport.h"

namespace setuptest {

class SetupGame {
public:
    // withDemoScenarios: the demo world's scenario files copied in too.
    explicit SetupGame(bool withDemoScenarios = false);
    // Writes a file under the game folder ("/" separated).
    void Write(const std::string& relPath, const std::string& bytes) const;
    void Remove(const std::string& relPath) const;
    const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
    test::TempDir m_dir;
    std::unique_ptr<test::InFolder> m_inFolder;
};

// A header block with the nations of the tags (each with the fields the
// set-up reads) and the extra header lines.
std::string Header(const std::string& extra, const std::vector<std::string>& tags,
                   const std::string& nationExtra = "");

} // namespace setuptest
