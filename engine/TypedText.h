#pragma once
// TypedText: a text that is not the game's own, drawn exactly as it was
// typed. What a player types in a field, a file's name, the name a saved
// game or the host gives a settlement, an army, a fleet or a leader: none of
// them may add a row, a colour or a column to what the screen shows. The
// text keeps its own bytes for the files, the log and the network (Bytes);
// the fonts see it only as Shown, every markup sign escaped and every
// control character left out, so that it draws as one row of its own
// characters in the colour around it. CFont's drawing functions take it as
// it is, and a line that holds it takes Shown.
#include <string>
#include <string_view>

class TypedText {
public:
    TypedText() = default;
    explicit TypedText(std::string_view bytes) : m_bytes(bytes) {}

    // The text's own bytes: what the files, the log and the network keep,
    // and what comparisons and look-ups use. Never drawn as it is.
    const std::string& Bytes() const { return m_bytes; }
    // The text as the fonts draw it (ShownName), to stand in a line of
    // markup.
    std::string Shown() const;

    bool Empty() const { return m_bytes.empty(); }
    bool operator==(const TypedText& other) const = default;
    // Compares the text's own bytes.
    friend bool operator==(const TypedText& text, std::string_view bytes) {
        return text.m_bytes == bytes;
    }

private:
    std::string m_bytes;
};
