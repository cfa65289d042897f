/*
 * Gives the test PDE class fixed answers: zero pane size, a status of 1 from Initialize, noErr
 * from Sync and null summary arrays.
 */
#include "ServerUITestPDE.h"

void ServerUITestPDE::PaneSize(unsigned long& width, unsigned long& height)
{
    width = 0;
    height = 0;
}

OSStatus ServerUITestPDE::Initialize(PMPDEFlags*, PMPDERef, ControlRef, PMPrintSession)
{
    return 1;
}

OSStatus ServerUITestPDE::Sync(PMPrintSession, Boolean)
{
    return noErr;
}

OSStatus ServerUITestPDE::GetSummaryText(CFArrayRef* titles, CFArrayRef* values)
{
    *titles = nullptr;
    *values = nullptr;
    return noErr;
}
