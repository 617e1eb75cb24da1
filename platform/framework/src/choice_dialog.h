// A modal list to pick one entry from, with OK and Cancel (the movie's encoder, for one).
// Under the list it names the entry OK would take, and it opens scrolled to that entry.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace framework {

class ChoiceDialog {
public:
    void Open(std::string title, std::string prompt, std::vector<std::string> items, std::size_t selected);
    bool IsOpen() const { return open_; }
    // The entry OK takes now; empty when nothing is open.
    std::string Picked() const;
    std::string PickedLine() const { return "OK picks: " + Picked(); }

    // Keys the window hands over as they come, so that a key pressed and released between
    // two drawings still counts: Cancel (Escape), Accept (Return), MoveSelection (arrows).
    // The decision is taken at the next Draw.
    void Cancel();
    void Accept();
    void MoveSelection(int delta);

    // Draws the dialog inside an ImGui frame. Once decided: the chosen index, or -1 for cancel.
    std::optional<long> Draw();

private:
    bool open_ = false;
    bool justOpened_ = false;
    bool scrollToSelected_ = false;
    std::optional<long> pending_;
    std::string title_, prompt_;
    std::vector<std::string> items_;
    std::size_t selected_ = 0;
};

}  // namespace framework
