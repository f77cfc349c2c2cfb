// The box rule, kept once for both back ends: a message box or file dialog
// holds the keyboard while it is up; once it is answered the keyboard is back
// on the control that had it as the box came (a grid on its current cell),
// whichever check showed the box, so the person types on where they were.
// What the answer then does with the keyboard comes after. A form gone
// meanwhile, or a control gone, hidden or disabled meanwhile, gets nothing.
//
// A back end says where its keyboard is and how a control takes it back (a
// KeyboardSeat); each box or file dialog it shows keeps a KeyboardBack on that
// seat for as long as it is up:
//   KeyboardBack back(seat);
//   answer = showTheBox();
#pragma once

namespace platform::ui {

class Form;

// A control of one of our forms; no form when the keyboard is elsewhere.
struct KeyboardPlace {
  Form* form = nullptr;
  int control = -1;
};

class KeyboardSeat {
 public:
  virtual ~KeyboardSeat() = default;
  // Where the keyboard is now.
  virtual KeyboardPlace keyboard() const = 0;
  // Whether a form met before a box still exists after it.
  virtual bool lives(const Form* form) const = 0;
  // The box takes the keyboard: for a back end whose boxes are no windows
  // that could take it themselves.
  virtual void boxTakes() {}
  // Hands the keyboard to a shown, enabled control of a live form.
  virtual void giveBack(Form& form, int control);
};

class KeyboardBack {
 public:
  explicit KeyboardBack(KeyboardSeat& seat);
  ~KeyboardBack();
  KeyboardBack(const KeyboardBack&) = delete;
  KeyboardBack& operator=(const KeyboardBack&) = delete;

 private:
  KeyboardSeat& fSeat;
  KeyboardPlace fPlace;
};

}  // namespace platform::ui
