#pragma once
// CFileList: the front end's list of scenarios or saved games, one
// CLabelledControl per file (base name as label, folder as second text),
// shown one under the other with a scroll bar once they do not fit. The
// entry clicked last is the list's current item.
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/widgets/TextArea.h"

class CFont;
class CLabelledControl;

class CFileList : public CTextArea {
public:
    // style as CTextArea's (1 the small scroll bar); the entries take the
    // font.
    CFileList(int32_t width, int32_t height, int32_t style, CFont* font);

    // Appends an entry for each file of the folder ("" for the current one)
    // whose name ends in "." and the extension (any case), in name order:
    // the label is the name without that final extension ("my.save.ovg"
    // lists as "my.save"). Folders and names that begin with "." give no
    // entry. False when no file matches, else true.
    bool AddFiles(std::string_view folder, std::string_view extension);

    // The entry clicked last; null when none.
    CLabelledControl* GetCurrentItem() const;
    CLabelledControl* GetEntry(size_t index) const;
    // Every entry loses its mark.
    void ClearMarks();
};
