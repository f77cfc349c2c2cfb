// What a person must be able to see of a form on the screen, checked on the
// native windows after the form is shown: every control inside its parent's
// client area, no two sibling controls on top of each other (a group box may
// hold its members), every control at least the size the toolkit needs to
// show it whole, every grid's header texts whole, and every tab of a tab
// control shown without scrolling. Each tab page is checked in turn.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Form.h"

namespace platform::ui::wx::windowtest {

// One finding: the form, the control (its path of window labels) and what is wrong.
std::vector<std::string> layoutFaults(Form& form, const std::string& name);

}  // namespace platform::ui::wx::windowtest
