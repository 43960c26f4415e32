#include "tests/frontend/SetupTestGame.h"

#include <system_error>

namespace fs = std::filesystem;

namespace setuptest {

SetupGame::SetupGame(bool withDemoScenarios) {
    const fs::path demo = test::DemoWorldDir();
    // Only the world's folders: the files beside them (the settings file,
    // the logs) are written by whatever test last ran in the demo world, and
    // a link would let this game's settings reach theirs and theirs this.
    for (const fs::directory_entry& entry : fs::directory_iterator(demo)) {
        const std::string name = entry.path().filename().string();
        if (name == "scenarios" || !entry.is_directory())
            continue;
        fs::create_directory_symlink(entry.path(), m_dir.Path() / name);
    }
    fs::create_directories(m_dir.Path() / "scenarios" / "save games");
    if (withDemoScenarios)
        fs::copy(demo / "scenarios", m_dir.Path() / "scenarios",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    m_inFolder = std::make_unique<test::InFolder>(m_dir.Path());
    // The file layer forgets its listings of the folders.
    m_dir.WriteFile("scenarios/.keep", "");
    fs::remove(m_dir.Path() / "scenarios" / ".keep");
}

void SetupGame::Write(const std::string& relPath, const std::string& bytes) const {
    m_dir.WriteFile(relPath, bytes);
}

void SetupGame::Remove(const std::string& relPath) const {
    std::error_code error;
    fs::remove(m_dir.Path() / relPath, error);
    m_dir.WriteFile("scenarios/.keep", "");
    fs::remove(m_dir.Path() / "scenarios" / ".keep", error);
}

std::string Header(const std::string& extra, const std::vector<std::string>& tags,
                   const std::string& nationExtra) {
    std::string text =
        "header = {\n    name = \"Test\"\n    startyear = 1492\n    endyear = 1792\n" + extra;
    for (const std::string& tag : tags)
        text += "    " + tag +
                " = {\n        picture = \"gfx\\scenarios\\shield_avr.bmp\"\n"
                "        countrydifficulty = 2\n        countryeconomy = 3\n"
                "        countrymilitary = 4\n        countrydiplomacy = 1\n"
                "        numcities = 3\n        numcolonies = 1\n"
                "        numtradingposts = 2\n        numgold = 100\n" +
                nationExtra + "    }\n";
    return text + "}\n";
}

} // namespace setuptest
