// A modal list to pick one entry from, with OK and Cancel (the movie's encoder, for one).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace framework {

class ChoiceDialog {
public:
    void Open(std::string title, std::string prompt, std::vector<std::string> items, std::size_t selected);
    bool IsOpen() const { return open_; }
    // Draws the dialog inside an ImGui frame. Once decided: the chosen index, or -1 for cancel.
    std::optional<long> Draw();

private:
    bool open_ = false;
    bool justOpened_ = false;
    std::string title_, prompt_;
    std::vector<std::string> items_;
    std::size_t selected_ = 0;
};

}  // namespace framework
