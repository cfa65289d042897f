// The records behind Records.h, as the toolbox writes them.
#pragma once

#include <HIToolbox/Records.h>

#include <string>

namespace toolbox::detail {

void RecordBeep(SInt16 duration);
// Answers the alert's index, for its answer.
size_t RecordAlert(AlertRecord alert);
void RecordAlertAnswer(size_t index, DialogItemIndex answer);
void RecordModalWindow(ModalWindowRecord window);
void RecordFailure(std::string failure);

}  // namespace toolbox::detail
