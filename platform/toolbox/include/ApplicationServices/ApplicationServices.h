// Umbrella of the drawing pieces of the headless toolbox: QuickDraw, CoreGraphics and ATSUI.
#pragma once

#include <ApplicationServices/ATSUnicode.h>
#include <ApplicationServices/CoreGraphics.h>
#include <ApplicationServices/QuickDraw.h>
