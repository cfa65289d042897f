// Standard alerts as the user-action interface answers them.
#pragma once

#include "Objects.h"

#include <HIToolbox/UserActions.h>

#include <string>

namespace toolbox::detail {

// Answers a running standard alert; false (with the reason) when it has no such button.
bool AnswerStandardAlert(Id alert, AlertAnswer answer, std::string& why);
void DisposeAllAlerts();

}  // namespace toolbox::detail
