/*
 * Records where the keyboard is as a box comes up, and on destruction gives it back only if that
 * form and control still exist, show and accept input.
 */
#include "platform/ui/BoxKeyboard.h"

#include "platform/ui/Form.h"

namespace platform::ui {

void KeyboardSeat::giveBack(Form& form, int control) { form.setFocus(control); }

// fPlace is read in the initializer, before boxTakes moves the keyboard to the box.
KeyboardBack::KeyboardBack(KeyboardSeat& seat) : fSeat(seat), fPlace(seat.keyboard()) { fSeat.boxTakes(); }

KeyboardBack::~KeyboardBack() {
  Form* form = fPlace.form;
  const int id = fPlace.control;
  // lives is asked before any call on form, so a form destroyed meanwhile is never touched.
  if (!form || id < 0 || !fSeat.lives(form)) return;
  if (!form->hasControl(id) || !form->isVisible(id) || !form->isEnabled(id)) return;
  fSeat.giveBack(*form, id);
}

}  // namespace platform::ui
