// What a panel's own Initialize checks require of a PPD, where they are a plain list of
// keywords, so that the report can name what a PPD lacks when such a panel declines it
// (docs/ppd.md describes every panel's checks).
#pragma once

#include <string>

class QalPPD;

// What the panel of that bundle identifier misses in the model, e.g. "the roll-down JxLayout has
// no range *QvImageBackY"; "" when it misses nothing the host knows of, or the host does not know
// the panel's checks.
std::string MissingForPanel(QalPPD& model, const std::string& bundleID);
