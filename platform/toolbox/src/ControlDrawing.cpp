/*
 * Records controls into the current port's draw log and runs the window updates that redraw them.
 * UpdateWindows picks the visible windows that asked for an update, clears each one's log, makes
 * its port current through PortScope and draws its tree from the root control. DrawControlTree
 * logs a control, runs its draw procedure, custom definition and browser rows, then descends into
 * its shown children. Any of those callbacks can dispose of controls, so every step looks the
 * control up again by id and never keeps a reference across a call.
 */
#include "ControlDrawing.h"

#include "BrowserObject.h"
#include "Text.h"

#include <HIToolbox/Controls.h>

namespace toolbox::detail {
namespace {

// Each entry's text is the control ID's signature and number, then its kind, as four-character
// codes. Colour, brush and clip are copied from the port as it is at record time, so later port
// changes do not alter entries already logged.
void RecordControl(Control& control)
{
    DrawOp op;
    op.op = "control";
    op.rect = control.bounds;
    op.text = FourCC(control.controlID.signature) + " " + std::to_string(control.controlID.id) + " " +
              FourCC(control.kind);
    Port& port = CurrentPort();
    op.color = port.fore;
    op.brush = port.brush;
    op.clip = port.clip;
    port.log.push_back(std::move(op));
}

}  // namespace

// The previous port is captured before anything else. An unknown port id leaves the current port
// unchanged, and the destructor restores the captured one in either case.
PortScope::PortScope(Id portId) : mPrevious(Reg().currentPort)
{
    if (PortById(portId)) Reg().currentPort = portId;
}

PortScope::~PortScope() { Reg().currentPort = mPrevious; }

void DrawControlTree(Control& control)
{
    // A hidden control hides its whole subtree: none of its children are recorded.
    if (!control.visible) return;
    Id id = control.id;
    if (control.kind != kControlKindRoot) RecordControl(control);
    if (control.drawProc) control.drawProc(RefOf<ControlRef>(id), kControlNoPart);
    if (control.kind == kControlKindCustom && control.definition.defType == kControlDefProcPtr &&
        control.definition.u.defProc && ControlById(id))
        control.definition.u.defProc(0, RefOf<ControlRef>(id), drawCntl, 0);
    // The draw procedure or custom definition above may have disposed of this control; without the
    // id check, control could be a dangling reference here.
    if (control.browser && ControlById(id)) DrawBrowserRows(control);
    // The drawing code may have disposed of controls: walk the shown children by id.
    Control* self = ControlById(id);
    if (!self) return;
    // The ids are copied before recursing because drawing a child can dispose of controls and
    // change shownChildren while it is being walked.
    std::vector<Id> children;
    children.reserve(self->shownChildren.size());
    for (const auto& [place, child] : self->shownChildren) children.push_back(child);
    for (Id child : children)
        if (Control* c = ControlById(child)) DrawControlTree(*c);
}

bool UpdateWindows()
{
    Registry& reg = Reg();
    std::vector<Id> dirty;
    for (Id id : reg.order)
        if (Window* window = WindowById(id); window && window->visible && window->needsUpdate) dirty.push_back(id);
    if (dirty.empty()) return false;
    reg.updating = true;
    for (Id id : dirty) {
        Window* window = WindowById(id);
        if (!window) continue;
        // The flag is cleared before drawing, so a control invalidated during the draw marks the
        // window again for the next pass instead of being lost.
        window->needsUpdate = false;
        // The update redraws the whole window: its record starts afresh, so it never grows
        // without bound however long a session runs.
        window->port.log.clear();
        // A window's port id is its own id plus kPortOffset. The scope restores the previous port
        // when each iteration ends.
        PortScope scope(id + kPortOffset);
        if (Control* root = ControlById(window->root)) DrawControlTree(*root);
    }
    reg.updating = false;
    return true;
}

}  // namespace toolbox::detail
