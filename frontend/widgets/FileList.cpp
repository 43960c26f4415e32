/*
 * Fills a text area with one labelled line per file found on disk and hands lines back by cast, so
 * a line of another kind in the area yields null.
 */
#include "frontend/widgets/FileList.h"

#include <memory>

#include "frontend/widgets/LabelledControl.h"
#include "platform/Files.h"

CFileList::CFileList(int32_t widthValue, int32_t heightValue, int32_t style, CFont* fontValue)
    : CTextArea(widthValue, heightValue, style) {
    font = fontValue;
}

bool CFileList::AddFiles(std::string_view folder, std::string_view extension) {
    std::string pattern = "*." + std::string(extension);
    if (!folder.empty())
        pattern = std::string(folder) + "\\" + pattern;
    // Regular files only: folders never match.
    const std::vector<std::string> names = platform::ListGameFiles(pattern);
    if (names.empty())
        return false;
    // The suffix counts the dot too: for "ovg" it is 4, so "my.save.ovg" keeps 7 of its 11
    // characters.
    const size_t suffix = extension.size() + 1;
    for (const std::string& name : names) {
        // A name no longer than the suffix would leave an empty label.
        if (name.size() <= suffix || name.front() == '.')
            continue;
        AddItem(std::make_unique<CLabelledControl>(
            font, TypedText(name.substr(0, name.size() - suffix)), folder, -1));
    }
    // True even when every name found was skipped above.
    return true;
}

CLabelledControl* CFileList::GetCurrentItem() const {
    return dynamic_cast<CLabelledControl*>(clickedLine);
}

CLabelledControl* CFileList::GetEntry(size_t index) const {
    return dynamic_cast<CLabelledControl*>(GetLine(index));
}

void CFileList::ClearMarks() {
    for (size_t i = 0; i < GetLineCount(); ++i)
        if (CLabelledControl* entry = GetEntry(i))
            entry->selected = 0;
}
