/*
 * Builds the PPD text used by the image-shift panel tests. MakePPD writes the shared header, a
 * Layout property page with its scroll pane and three roll-downs, and a staple switch, all into
 * one ostringstream. It then appends the image-shift controls that PPDParts selects, placed in
 * parts.group. Each offset control gets a range line built from the same minimum, maximum,
 * increment and default.
 */
#include "VantelTestSupport.h"

#include <sstream>

namespace vantel_test {

namespace {

// Writes one Boolean OpenUI block whose True and False options put the control's name into
// userdict; `on` only chooses the *Default line.
void Boolean(std::ostringstream& out, const std::string& group, const std::string& name, const std::string& text,
             bool on)
{
    out << "*%QalFlags *" << name << ": MacVT\n"
        << "*%QalGroup *" << name << ": " << group << "\n"
        << "*OpenUI *" << name << "/" << text << ": Boolean\n"
        << "*Default" << name << ": " << (on ? "True" : "False") << "\n"
        << "*" << name << " True/On: \"userdict /" << name << " true put\"\n"
        << "*" << name << " False/Off: \"userdict /" << name << " false put\"\n"
        << "*CloseUI: *" << name << "\n";
}

}  // namespace

std::string MakePPD(const PPDParts& parts)
{
    std::ostringstream out;
    out << panel_test::PPDHeader(parts.pcFileName) << panel_test::PropertyPage("Layout", "JxLayoutPane");
    // The three roll-downs all live in the Layout pane, so the groups named by PPDParts::group and
    // the staple switch have a place to go.
    for (const char* name : {"JxFinishing", "JxLayout", "JxVantel"}) out << panel_test::RollDown(name, name, "JxLayoutPane");
    Boolean(out, "JxFinishing", "Staple", "Staple", false);
    const std::string& g = parts.group;
    if (parts.flag) Boolean(out, g, "QvImageFlag", "Image Shift", parts.flagOn);
    if (parts.unit) out << panel_test::ImageUnitPopup(g, parts.defaultUnit, true);
    if (parts.align) Boolean(out, g, "QvImageAlign", "Align", false);
    for (const char* name : {"QvImageFrontX", "QvImageFrontY", "QvImageBackX", "QvImageBackY"}) {
        // Clearing backY drops only QvImageBackY; the other three offsets are always written.
        if (!parts.backY && std::string(name) == "QvImageBackY") continue;
        // Each range reads (minimum;maximum;increment;default); with the default PPDParts this is
        // (-7200;7200;1;0).
        out << "*%QalFlags *" << name << ": MacVT\n"
            << "*%QalGroup *" << name << ": " << g << "\n"
            << "*%QalRange *" << name << "/" << name << ": (" << parts.minimum << ";" << parts.maximum << ";"
            << parts.increment << ";" << parts.defaultValue << ") \"userdict /" << name << " <*" << name << "> put\"\n";
    }
    return out.str();
}

}  // namespace vantel_test
