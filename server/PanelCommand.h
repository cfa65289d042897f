// Panel commands: the command events that the server layer's pieces post to a panel window
// ('QvFe' a worker finished, 'IPcm' a new printer address, 'IPcb' the two-way switch applied,
// 'conf' configure the address), each naming its sender so that a pane that shares the window
// with another pane acts only on its own.
#pragma once

#include <Carbon/Carbon.h>

enum PanelCommand : UInt32
{
    kPanelCommandFinished = 'QvFe',
    kPanelCommandAddress = 'IPcm',
    kPanelCommandTwoWay = 'IPcb',
    kPanelCommandConfigure = 'conf',
};

enum : EventParamName
{
    // typeVoidPtr: the object that posted the command (a progress handler, an address strip).
    kEventParamPanelCommandSender = 'QvSn',
    // typeUInt32: the worker run that a 'QvFe' ends, as the pane numbered it.
    kEventParamPanelCommandRun = 'QvRn',
};

// Posts the command to the window as a command event (class 'cmds', kind 1, HICommand attributes
// 0) at priority 2, with the sender and the run, from any thread. Nothing without a window.
void PostPanelCommand(WindowRef window, UInt32 command, const void* sender, UInt32 run = 0);

// The sender named by a command event; null when it names none.
const void* GetPanelCommandSender(EventRef event);
// True when the event names that sender and, for a run other than 0, that run.
bool IsPanelCommandFrom(EventRef event, const void* sender, UInt32 run = 0);
