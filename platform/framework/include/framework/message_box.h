// Error message boxes: no owner window, the error icon, a title.
//
// The text always goes to standard error as "Title: text" as well. A box is only shown
// when boxes are enabled (an interactive run with a display); unattended runs and tests
// never block on a modal box.
#pragma once

#include <string>

namespace framework {

void MessageBox(const std::string& text, const std::string& title);

// Whether MessageBox also shows a modal box. Off until an interactive run turns it on.
void EnableMessageBoxes(bool enable);
bool MessageBoxesEnabled();

}  // namespace framework
