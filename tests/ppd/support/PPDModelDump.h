// A text picture of a whole PPD model, for comparing a model with its saved and rebuilt copy:
// header values, every page, group and control with its parent and members, each control's
// items, current value and PostScript, and the shortcuts.
#pragma once

#include <string>

class QalPPD;

namespace ppdtest {

// Every element under display options 3 (the options are put back). Control values are probed
// and put back, so the model is unchanged afterwards. The text, value and PostScript of secret
// job notes (Password, Resume, Member, Encrypt), which a saved model leaves out, are left out.
std::string DumpModel(QalPPD& model);

} // namespace ppdtest
