// Recording a drawing call in the current port's log with the port's state in force.
#pragma once

#include "Objects.h"

#include <string>

namespace toolbox::detail {

void Record(const char* op, const Rect& rect, std::string text = {}, SInt32 mode = 0);
// The same with an explicit font, size and face (theme and ATSUI text).
void RecordText(const char* op, const Rect& rect, std::string text, SInt16 font, SInt16 size, Style face,
                SInt32 mode = 0);

}  // namespace toolbox::detail
