// PPDs of the extended dialect made to a size, for the parser's scaling cases (the suites check
// what such a file builds; bench/ppd_scaling times it). Each begins with the page "Page", its
// scroll pane "Pane" and the roll-down "JxGen" of that pane.
#pragma once

#include <string>

namespace ppdtest {

// count Boolean controls *QvGen0, *QvGen1, ... (display "Gen i") in the roll-down JxGen.
std::string ManyControlsPPD(int count);
// count visible group names JxName0, JxName1, ... (display "Name i") that no line places, so
// that each becomes an orphan group.
std::string ManyGroupNamesPPD(int count);
// depth + 1 group names JxLink0 ... JxLink<depth>, each line after the first naming the one before
// as its roll-down parent: JxLink0 a scroll pane of the page, JxLink1 a roll-down of it, and every
// later link a parent of the wrong kind (error 14).
std::string ParentChainPPD(int depth);
// One popup *QvGenPopup in JxGen with options Opt0, Opt1, ... (display "Option i", code "i"), the
// default Opt0.
std::string BigPopupPPD(int options);

} // namespace ppdtest
