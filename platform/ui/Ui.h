// The window layer: forms, grids, timers, the key filter chain, tooltips and
// services, written against by every window of the toolchain and implemented
// twice: platform/ui/wx (wxWidgets, for people) and platform/ui/headless
// (scripted, for tests). Logic includes only headers of this folder.
//
// Declaring a dialog
//   A FormSpec lists the controls in tab order, each a ControlSpec with an id,
//   a kind, a text and a rectangle in dialog units (FormSpec::units), exactly
//   as a dialog template gives them; the back end turns dialog units into
//   pixels with the form's font the way the original platform does (x by a
//   quarter, y by an eighth of the font's average character box). Those are
//   where controls start: a back end whose controls need more room grows them
//   and moves their neighbours on, keeping the placement (LayoutPlan.h).
//     FormSpec decl{.title = "Demo", .width = 200, .height = 80};
//     decl.controls = {{.id = 10, .kind = ControlKind::Edit, .rect = {7, 7, 120, 14}},
//                      {.id = 1, .kind = ControlKind::PushButton, .text = "&OK",
//                       .rect = {140, 7, 50, 14}, .style = StyleDefault}};
//     auto form = ui.createForm(decl);
//   Pages inside a tab control are child forms (createChildForm) added with
//   Form::addTab. A grid is a control of kind Grid, reached by Form::grid(id).
//   A top-level form may have a menu bar (FormSpec::menus) whose items raise
//   Clicked with their ids.
//
// How events arrive
//   Form::setHandler and Grid::setHandler take one function each; it is called
//   synchronously in the window thread with a FormEvent or GridEvent, whose
//   `cancel` vetoes the events that say so. Only the user raises events:
//   setText, select, setChecked and the like from the program raise none.
//   Timers are per form (Form::startTimer) and arrive as Timer events.
//   Key messages pass the KeyFilterChain (Ui::keyFilters) before any window.
//
// How tests drive it
//   headless::HeadlessUi implements Ui without a display. Its FormDriver and
//   GridDriver play the user (click, type, select, edit a cell, choose from a
//   cell's list, press a cell button, move the mouse) with the events in the
//   order the real controls raise them; its Script answers message boxes and
//   file dialogs and records them; its ManualClock advances by hand and fires
//   due form timers. See platform/ui/headless/HeadlessUi.h.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Services.h"
#include "platform/ui/Tooltip.h"
#include "platform/ui/Types.h"

namespace platform::ui {

class Ui {
 public:
  virtual ~Ui() = default;

  // A top-level form (owner: nullptr, or the form it stays above), hidden until show or runModal.
  virtual std::unique_ptr<Form> createForm(FormSpec decl, Form* owner = nullptr) = 0;
  // A form inside a control of parent: a TabControl (a page, added with
  // Form::addTab, shown while its tab is selected) or a Panel (filled by the
  // child, shown with it).
  virtual std::unique_ptr<Form> createChildForm(FormSpec decl, Form& parent, int tabControlId) = 0;
  virtual std::unique_ptr<Tooltip> createTooltip(Form& owner) = 0;
  // Pixels of a rectangle in a FormSpec's units, before any form exists (the
  // pixel size of a dialog: toPixels(s, {0, 0, s.width, s.height})).
  virtual Rect toPixels(const FormSpec& decl, Rect formUnits) const = 0;

  virtual Services& services() = 0;
  virtual KeyFilterChain& keyFilters() = 0;

  // The pointer's screen position in pixels.
  virtual Point pointerPosition() const = 0;
  // Lets pending window events through (long work in the window thread).
  virtual void processPendingEvents() = 0;
  // Runs the event loop until quit; returns quit's code (programs whose only
  // window is modeless).
  virtual int runMainLoop() = 0;
  virtual void quit(int code) = 0;
};

// The process's window layer, set once by the program (or test) that owns it
// and shared with every component module loaded into the process.
Ui* current();
void setCurrent(Ui* ui);

}  // namespace platform::ui
