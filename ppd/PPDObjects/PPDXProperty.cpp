/*
 * Implements a property page: the element's items plus two show flags, written as 4-byte numbers
 * after those items and read back in the same order. The scroll-pane link starts null in both
 * constructors and is not part of the saved items.
 */
#include "PPDObjects/PPDXProperty.h"

#include "PPDObjects/PPDXSettingsItems.h"

using namespace PPDXItem;

PPDXProperty::PPDXProperty(const char* keyword, CFStringRef displayName, const bool& visible,
                           const bool& showInPrintProp, const bool& showInApp)
    : PPDXElement(keyword, displayName, visible), mScrollPane(nullptr), mShowInPrintProp(showInPrintProp ? 1 : 0),
      mShowInApp(showInApp ? 1 : 0)
{
}

PPDXProperty::PPDXProperty(Settings& settings, const SInt32& id)
    : PPDXElement(settings, id), mScrollPane(nullptr), mShowInPrintProp(0), mShowInApp(0)
{
    // When the print-dialog flag is missing or is not 4 bytes, the app flag is not read, and both
    // stay 0.
    if (ReadFlag(settings, kShowInPrintDialog, id, mShowInPrintProp)) ReadFlag(settings, kShowInApp, id, mShowInApp);
}

PPDXProperty::~PPDXProperty() = default;

OSStatus PPDXProperty::Save(Settings& settings, const SInt32& id)
{
    OSStatus status = PPDXElement::Save(settings, id);
    // Each flag is written only if everything before it succeeded, so the first failure is
    // returned.
    if (status == noErr) status = AddNumber(settings, kShowInPrintDialog, id, SInt32(mShowInPrintProp));
    if (status == noErr) status = AddNumber(settings, kShowInApp, id, SInt32(mShowInApp));
    return status;
}
