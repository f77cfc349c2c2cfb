// A form of the headless back end: every control is a record of its state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/GridCore.h"
#include "platform/ui/headless/HeadlessUi.h"

namespace platform::ui::headless {

// A headless grid is the common grid itself. An empty class of its own would
// copy the common grid's table of virtual functions into every program that
// makes one, each entry a symbol of libkvcom.so for the loader to look up at
// every start (about forty, on each batch run of stimhost).
using HeadlessGrid = GridCore;

class HeadlessForm : public Form {
 public:
  // The form keeps the declaration as its own (a page's is moved in, not copied).
  HeadlessForm(HeadlessUi& ui, FormSpec decl, HeadlessForm* parent, int tabControlId);
  ~HeadlessForm() override;

  void setHandler(FormHandler handler) override { fHandler = std::move(handler); }
  void show(bool visible) override;
  bool isShown() const override;
  void layOutNow() override {}
  int runModal() override;
  void endModal(int code) override;
  bool close() override;
  void setTitle(const std::string& title) override { fSpec.title = title; }
  std::string title() const override { return fSpec.title; }
  Point position() const override { return fPos; }
  void move(Point topLeft) override { fPos = topLeft; }
  void centre() override;
  Rect screenRect() const override;
  Rect controlRect(int id) const override;
  Rect toPixels(Rect formUnits) const override;
  void startTimer(int timerId, int ms) override;
  void killTimer(int timerId) override;
  int idOf(const std::string& name) const override;
  ControlKind kindOf(int id) const override { return ctl(id).decl.kind; }
  bool hasControl(int id) const override { return find(id) != nullptr; }
  std::vector<int> tabStops() const override;
  bool dialogKey(int key, int modifiers) override;

  void setText(int id, const std::string& text) override;
  std::string text(int id) const override;
  void setEnabled(int id, bool enabled) override { ctl(id).enabled = enabled; }
  bool isEnabled(int id) const override { return ctl(id).enabled; }
  void setVisible(int id, bool visible) override { ctl(id).visible = visible; }
  bool isVisible(int id) const override { return ctl(id).visible; }
  void setFocus(int id) override;
  int focusedControl() const override { return fFocus; }
  void setTextColour(int id, Colour colour) override { ctl(id).colour = colour; }
  Colour textColour(int id) const override { return ctl(id).colour; }
  void setFontFace(int id, const std::string& face) override { ctl(id).face = face; }
  std::string fontFace(int id) const override { return ctl(id).face; }
  int textWidth(int id, const std::string& text) const override;
  int averageCharWidth(int id) const override;

  void setChecked(int id, bool checked) override;
  bool isChecked(int id) const override;

  void clearItems(int id) override;
  int addItem(int id, const std::string& text, int64_t data) override;
  void addItems(int id, const std::vector<std::string>& texts) override;
  int insertItem(int id, int index, const std::string& text, int64_t data) override;
  void removeItem(int id, int index) override;
  int itemCount(int id) const override;
  std::string itemText(int id, int index) const override;
  void setItemData(int id, int index, int64_t data) override;
  int64_t itemData(int id, int index) const override;
  int findItem(int id, const std::string& text, bool caseSensitive) const override;
  int selection(int id) const override;
  void setSelection(int id, int index) override;
  void setItemSelected(int id, int index, bool selected) override;
  bool isItemSelected(int id, int index) const override;
  std::vector<int> selectedItems(int id) const override;
  void setHorizontalExtent(int id, int pixels) override;
  int horizontalExtent(int id) const override;

  void setValue(int id, int value) override;
  int value(int id) const override;
  void setRange(int id, int minValue, int maxValue) override;
  void setGaugeColours(int id, Colour bar, Colour background) override;
  Colour gaugeBarColour(int id) const { return ctl(id).bar; }

  int addTab(int id, const std::string& title, Form* page) override;

  void replaceTextSelection(int id, const std::string& text) override;
  void setTextSelection(int id, int from, int to) override;
  int caretPosition(int id) const override;
  void scrollCaretIntoView(int id) override;
  int scrolledTo(int id) const { return ctl(id).scrolledTo; }

  Grid& grid(int id) override;

  // --- for the drivers ---
  void raise(FormEvent& e);
  void userFocus(int id);
  const FormSpec& decl() const { return fSpec; }
  HeadlessUi& ui() { return fUi; }
  // From runModal until endModal: the form a person still sees and answers.
  bool modalRunning() const { return fModal && !fModalEnded; }
  bool destroyed() const { return fDestroyed; }

 private:
  struct Item {
    std::string text;
    int64_t data = 0;
    bool selected = false;
  };
  struct Control {
    explicit Control(const ControlSpec& declared) : decl(declared) {}
    const ControlSpec& decl;  // in fSpec.controls, which never changes size
    std::string text;
    bool enabled = true, visible = true, checked = false;
    Colour colour = colours::black;
    Colour bar = {0, 0, 128}, background = colours::white;
    std::string face;
    // Mutable with the selection, which moves with them: settle() sorts the
    // pending items in for the list's first reader, const or not.
    mutable std::vector<Item> items;
    // Items added to a sorted list and not yet sorted in: a batch run fills
    // lists that it never reads (the pin lists of a signals file of 100,000
    // pins), so they are sorted when first read.
    mutable std::vector<Item> pending;
    std::vector<HeadlessForm*> pages;
    mutable int sel = -1;
    int value = 0, minValue = 0, maxValue = 100;
    int extent = 0;
    int selFrom = 0, selTo = 0, scrolledTo = -1;
    std::unique_ptr<HeadlessGrid> grid;

    void settle() const;
  };
  Control& ctl(int id) {
    if (Control* c = find(id)) return *c;
    throwNoControl(id);
  }
  const Control& ctl(int id) const { return const_cast<HeadlessForm*>(this)->ctl(id); }
  Control* find(int id) const;  // nullptr when the form has no such control
  [[noreturn]] void throwNoControl(int id) const;
  [[noreturn]] void throwNotA(int id, const char* what) const;
  ControlState state(int id) const;  // for tab stops and dialog keys
  Control& ctlOf(int id, std::initializer_list<ControlKind> kinds, const char* what) {
    Control& c = ctl(id);
    for (ControlKind k : kinds)
      if (c.decl.kind == k) return c;
    throwNotA(id, what);
  }
  const Control& ctlOf(int id, std::initializer_list<ControlKind> kinds, const char* what) const {
    return const_cast<HeadlessForm*>(this)->ctlOf(id, kinds, what);
  }
  void checkIndex(const Control& c, int index) const;
  // The control with its pending items sorted in.
  Control& listOf(int id);
  const Control& listOf(int id) const;
  void showPage(Control& tab);
  // Past a page's last (first) stop, the keyboard goes on in the form that
  // holds it; false for a form that no other holds.
  bool leavePage(bool backwards);
  friend class FormDriver;

  HeadlessUi& fUi;
  FormSpec fSpec;
  HeadlessForm* fParent;
  int fHostId;  // the parent's tab control or panel that holds this page
  FormHandler fHandler;
  // In declaration order, made once by the constructor; fOrder holds their ids alike.
  std::vector<Control> fControls;
  std::vector<int> fOrder;
  int fFocus = -1;
  bool fShown = false, fModal = false, fDestroyed = false;
  int fModalCode = 0;
  bool fModalEnded = false;
  Point fPos;
};

HeadlessForm& headlessForm(Form& form);
// Dialog units to pixels with the headless font (a 6 x 13 character box).
Rect headlessPixels(const FormSpec& decl, Rect formUnits);

}  // namespace platform::ui::headless
