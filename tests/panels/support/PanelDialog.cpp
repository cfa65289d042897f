/*
 * Sets up the headless dialog fixture. The scope resets the toolbox and turns on virtual time, and
 * its destructor reverses both. The dialog builds a shown window with a pane and a default Print
 * button. The answerer installs a modal driver.
 */
#include "PanelDialog.h"

#include <Platform/Clock.h>

namespace panel_test {

ToolboxScope::ToolboxScope()
{
    toolbox::ResetToolbox();
    platform::clock::UseVirtualTime(true);
}

ToolboxScope::~ToolboxScope()
{
    toolbox::ResetToolbox();
    platform::clock::UseVirtualTime(false);
}

Dialog::Dialog(const Rect& paneBounds, const Rect& windowBounds, const Rect& printBounds)
{
    CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &windowBounds, &window);
    CreateUserPaneControl(window, &paneBounds, kControlSupportsEmbedding, &pane);
    CreatePushButtonControl(window, &printBounds, CFSTR("Print"), &print);
    ControlID printID{'pdlg', 1};
    SetControlID(print, &printID);
    SetControlCommandID(print, kHICommandOK);
    SetWindowDefaultButton(window, print);
    ShowWindow(window);
}

AlertAnswerer::AlertAnswerer()
    : mDriver([](const toolbox::ModalContext& context) {
          // Only alerts are handled; the driver's result says whether answering OK succeeded.
          return context.alert && toolbox::AnswerAlert(toolbox::AlertAnswer::OK).ok();
      })
{
}

} // namespace panel_test
