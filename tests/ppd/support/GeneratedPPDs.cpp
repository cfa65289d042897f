/*
 * Builds PPD text in memory for the parser's scaling cases. Each public builder starts from the
 * shared header that Head returns and appends one repeated block per item. It reserves room from a
 * rough per-item byte estimate so the string seldom reallocates. Nothing is written to disk;
 * callers get only the string.
 */
#include "GeneratedPPDs.h"

namespace ppdtest {

namespace {

std::string Head()
{
    // The header lines are fixed, and after them the page Page, its scroll pane Pane and the
    // roll-down JxGen under Pane, which every builder below places its lines under or beside.
    return "*PPD-Adobe: \"4.3\"\n*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
           "*PCFileName: \"KORVO.PPD\"\n*ModelName: \"Generated\"\n"
           "*%QalPropPage Page/Page: True\n*%QalGroupName Pane/Pane: True\n*%QalGroupName JxGen/Gen: True\n"
           "*%QalParent Pane/Page: True|Scrollpane\n*%QalParent JxGen/Pane: True|Rolldown\n";
}

} // namespace

std::string ManyControlsPPD(int count)
{
    std::string text = Head();
    text.reserve(text.size() + size_t(count) * 190);
    for (int i = 0; i < count; ++i) {
        const std::string keyword = "QvGen" + std::to_string(i);
        // Each control takes seven lines. For i = 3 the keyword is QvGen3 with display "Gen 3",
        // the default is False, the True code is "3 on" and the False code is empty.
        text += "*%QalFlags *" + keyword + ": Setup\n*%QalGroup *" + keyword + ": JxGen\n*OpenUI *" + keyword +
                "/Gen " + std::to_string(i) + ": Boolean\n*Default" + keyword + ": False\n*" + keyword +
                " True/On: \"" + std::to_string(i) + " on\"\n*" + keyword + " False/Off: \"\"\n*CloseUI: *" +
                keyword + "\n";
    }
    return text;
}

std::string ManyGroupNamesPPD(int count)
{
    std::string text = Head();
    text.reserve(text.size() + size_t(count) * 40);
    for (int i = 0; i < count; ++i)
        text += "*%QalGroupName JxName" + std::to_string(i) + "/Name " + std::to_string(i) + ": True\n";
    return text;
}

std::string ParentChainPPD(int depth)
{
    std::string text = Head();
    text.reserve(text.size() + size_t(depth + 1) * 80);
    for (int i = 0; i <= depth; ++i)
        text += "*%QalGroupName JxLink" + std::to_string(i) + "/Link " + std::to_string(i) + ": True\n";
    // JxLink0 hangs from the page as a scroll pane. Then for depth 2 the loop makes JxLink1 a
    // roll-down of JxLink0 and JxLink2 a roll-down of JxLink1.
    text += "*%QalParent JxLink0/Page: True|Scrollpane\n";
    for (int i = 1; i <= depth; ++i)
        text += "*%QalParent JxLink" + std::to_string(i) + "/JxLink" + std::to_string(i - 1) + ": True|Rolldown\n";
    return text;
}

std::string BigPopupPPD(int options)
{
    std::string text = Head();
    text.reserve(text.size() + size_t(options) * 40);
    text += "*%QalFlags *QvGenPopup: Setup\n*%QalGroup *QvGenPopup: JxGen\n"
            "*OpenUI *QvGenPopup/Big Popup: PickOne\n*DefaultQvGenPopup: Opt0\n";
    for (int i = 0; i < options; ++i) {
        const std::string n = std::to_string(i);
        text += "*QvGenPopup Opt" + n + "/Option " + n + ": \"" + n + "\"\n";
    }
    return text + "*CloseUI: *QvGenPopup\n";
}

} // namespace ppdtest
