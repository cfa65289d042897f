/*
 * Builds test PPD text for the booklet suites and counts out-of-range commands. MakePPD writes a
 * header, a finishing page and a JxBooklet roll-down, then an optional image-unit popup, a fixed
 * QvScale range, the flagged QvConv ranges and an optional book margin. OutOfRangeCounter installs
 * its handler when built and removes it when destroyed.
 */
#include "PlicatoTestSupport.h"

#include <sstream>

namespace plicato_test {

namespace {

void Range(std::ostringstream& out, const std::string& name, const std::string& title, const std::string& flags,
           const PPDParts& parts)
{
    // Each range gets flags, a JxBooklet group and a unit range whose numbers are parts' minimum,
    // maximum, increment and default; the defaults give (0;50;1;10).
    out << "*%QalFlags *" << name << ": " << flags << "\n"
        << "*%QalGroup *" << name << ": JxBooklet\n"
        << "*%QalUnitRange *" << name << "/" << title << ": (" << parts.minimum << ";" << parts.maximum << ";"
        << parts.increment << ";" << parts.defaultValue << ") \"userdict /" << name << " <*" << name << "> put\"\n";
}

}  // namespace

std::string MakePPD(const PPDParts& parts)
{
    std::ostringstream out;
    out << panel_test::PPDHeader(parts.pcFileName, parts.modelName)
        << panel_test::PropertyPage("Finishing", "JxFinishingPane")
        << panel_test::RollDown("JxBooklet", "Booklet", "JxFinishingPane");
    if (!parts.imageUnit.empty()) out << panel_test::ImageUnitPopup("JxBooklet", parts.imageUnit, false);
    out << "*%QalFlags *QvScale: Setup\n"
        << "*%QalGroup *QvScale: JxBooklet\n"
        << "*%QalRange *QvScale/Scale: (25;400;1;100) \"<*QvScale> 100 div dup scale\"\n";
    // Numbering starts at 1, so flagged = 2 writes QvConv1 and QvConv2; zero writes none.
    for (int i = 1; i <= parts.flagged; ++i)
        Range(out, "QvConv" + std::to_string(i), "Conv " + std::to_string(i), "Setup|WithConvUnits", parts);
    if (parts.bookMargin) Range(out, "QvBookMargin", "Book Margin", "Setup", parts);
    return out.str();
}

OutOfRangeCounter::OutOfRangeCounter()
{
    static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
    InstallApplicationEventHandler(NewEventHandlerUPP(Handler), 1, &kCommand, this, &mHandler);
}

OutOfRangeCounter::~OutOfRangeCounter()
{
    if (mHandler) RemoveEventHandler(mHandler);
}

OSStatus OutOfRangeCounter::Handler(EventHandlerCallRef, EventRef event, void* userData)
{
    HICommand command{};
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) == noErr &&
        command.commandID == 'RgEr')
        ++static_cast<OutOfRangeCounter*>(userData)->mCount;
    // Returning eventNotHandledErr lets the command reach other handlers after it is counted.
    return eventNotHandledErr;
}

}  // namespace plicato_test
