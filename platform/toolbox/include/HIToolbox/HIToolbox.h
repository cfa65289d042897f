// Umbrella of the headless toolbox (reached through Carbon/Carbon.h). The user-action interface
// (UserActions.h) and the records (Records.h) are not Carbon and are included by name.
#pragma once

#include <ApplicationServices/ApplicationServices.h>
#include <HIToolbox/Appearance.h>
#include <HIToolbox/CarbonEvents.h>
#include <HIToolbox/Controls.h>
#include <HIToolbox/DataBrowser.h>
#include <HIToolbox/Dialogs.h>
#include <HIToolbox/HIToolboxBase.h>
#include <HIToolbox/IBCarbonRuntime.h>
#include <HIToolbox/MacWindows.h>
#include <HIToolbox/Menus.h>
#include <HIToolbox/Mouse.h>
#include <HIToolbox/Scrap.h>
#include <HIToolbox/TextBoxes.h>
#include <QuickTime/QuickTime.h>
