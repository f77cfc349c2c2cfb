/*
 * Lays out the progress window and updates it while an assembly runs. TFormProgress turns form
 * events into calls on the Handlers it was given. Its Show and Set methods touch a control only
 * when the value differs from the last one shown; they track those values in fLastFile,
 * fLastPercent and fLastCounts. ClearProgress resets both the controls and those remembered values
 * so a run starts from a blank window, and ShowDoneButtons swaps Cancel for OK and Help at the
 * end.
 */
#include "assembler/window/FormProgress.h"

#include "assembler/window/FormLayout.h"
#include "assembler/ToolBox.h"

namespace brevik {

using namespace platform::ui;

namespace {

// The timer id lets onEvent tell this timer's tick apart from any other timer's.
constexpr int kQuietTimer = 1;
constexpr int kQuietMs = 500;

ControlSpec Caption(const char* text, Rect rect) {
  return {.kind = ControlKind::StaticText, .text = text, .rect = rect};
}

// Count labels start at "0", the same text ClearProgress writes back into them.
ControlSpec Count(int id, Rect rect) {
  return {.id = id, .kind = ControlKind::StaticText, .text = "0", .rect = rect};
}

Colour ColourOf(OutcomeColour colour) {
  // Any colour other than Lime is shown as red.
  return colour == OutcomeColour::Lime ? colours::lime : colours::red;
}

}  // namespace

FormSpec ProgressFormSpec() {
  // Cancel has initial focus and is the only button visible at first. OK and Help are created
  // hidden on the same row, with Cancel at x 126 between them. The gauge runs from 0 to 100, the
  // range SetProgressPercent feeds it.
  FormSpec s = PixelForm(VersionCaption(), 340, 226, FormCaption | FormSysMenu | FormCentred, IdCancel);
  s.controls = {
      {.kind = ControlKind::GroupBox, .rect = {8, 4, 324, 80}},
      {.id = IdCurrentOperation, .kind = ControlKind::StaticText, .rect = {16, 16, 308, 18},
       .style = StyleCentre, .name = "CurrentOperation"},
      {.id = IdCurrentFile, .kind = ControlKind::StaticText, .rect = {16, 36, 308, 18},
       .style = StyleCentre, .name = "CurrentFile"},
      {.id = IdProgressBar, .kind = ControlKind::Gauge, .rect = {16, 58, 308, 16}, .minValue = 0,
       .maxValue = 100, .name = "ProgressBar"},
      {.kind = ControlKind::GroupBox, .rect = {8, 88, 324, 94}},
      Caption("Errors:", {16, 100, 60, 16}),
      Count(IdNumErrors, {80, 100, 60, 16}),
      Caption("Warnings:", {16, 122, 60, 16}),
      Caption("Reported:", {80, 122, 60, 16}),
      Count(IdNumWarnings, {144, 122, 50, 16}),
      Caption("Suppressed:", {200, 122, 70, 16}),
      Count(IdNumWarnMask, {274, 122, 50, 16}),
      Caption("Messages:", {16, 144, 60, 16}),
      Caption("Reported:", {80, 144, 60, 16}),
      Count(IdNumMessages, {144, 144, 50, 16}),
      Caption("Suppressed:", {200, 144, 70, 16}),
      Count(IdNumMessMask, {274, 144, 50, 16}),
      Caption("Lines Assembled:", {16, 166, 100, 16}),
      Count(IdNumLines, {144, 166, 80, 16}),
      {.id = IdProgressHelp, .kind = ControlKind::PushButton, .text = "&Help",
       .rect = {8, 190, 88, 28}, .style = StyleHidden, .name = "Help"},
      {.id = IdProgressOK, .kind = ControlKind::PushButton, .text = "&OK",
       .rect = {244, 190, 88, 28}, .style = StyleHidden | StyleDefault, .name = "OK"},
      {.id = IdCancel, .kind = ControlKind::PushButton, .text = "&Cancel",
       .rect = {126, 190, 88, 28}, .style = StyleCancel, .name = "Cancel"},
  };
  return s;
}

TFormProgress::TFormProgress(Ui& ui, Handlers handlers)
    : fForm(ui.createForm(ProgressFormSpec())), fHandlers(std::move(handlers)) {
  fForm->setHandler([this](FormEvent& e) { onEvent(e); });
}

void TFormProgress::onEvent(FormEvent& e) {
  if (e.kind == FormEventKind::Clicked) {
    // Each handler is checked before it is called, so a Handlers value that leaves a member empty
    // simply ignores that event.
    if (e.id == IdCancel && fHandlers.CancelClick) fHandlers.CancelClick();
    if (e.id == IdProgressOK && fHandlers.OKClick) fHandlers.OKClick();
    if (e.id == IdProgressHelp && fHandlers.HelpClick) fHandlers.HelpClick();
  } else if (e.kind == FormEventKind::Timer && e.timerId == kQuietTimer) {
    // The timer is killed on its first tick, so each StartQuietTimer leads to exactly one
    // QuietTimeout rather than one every half second.
    fForm->killTimer(kQuietTimer);
    if (fHandlers.QuietTimeout) fHandlers.QuietTimeout();
  } else if (e.kind == FormEventKind::Close && fHandlers.FormClose) {
    // keep starts false. A FormClose handler that sets nothing therefore lets the window close,
    // and with no FormClose handler the close is not cancelled either.
    bool keep = false;
    fHandlers.FormClose(keep);
    e.cancel = keep;
  }
}

void TFormProgress::ClearProgress() {
  fForm->setText(IdCurrentOperation, "");
  fForm->setText(IdCurrentFile, "");
  fForm->setValue(IdProgressBar, 0);
  fLastFile.clear();
  // -1 lies outside the gauge's 0 to 100 range, so the first percent of the next run always counts
  // as a change and is written.
  fLastPercent = -1;
  fLastCounts = {};
  for (int id : {IdNumErrors, IdNumWarnings, IdNumWarnMask, IdNumMessages, IdNumMessMask, IdNumLines})
    fForm->setText(id, "0");
  SetProgressColor(OutcomeColour::Lime);
  fForm->setVisible(IdProgressOK, false);
  fForm->setVisible(IdProgressHelp, false);
  fForm->setVisible(IdCancel, true);
}

void TFormProgress::ShowOperation(const std::string& text) { fForm->setText(IdCurrentOperation, text); }

void TFormProgress::ShowCurrentFile(const std::string& name) {
  // The name is compared after upper-casing, so a name that differs only in letter case from the
  // one shown causes no redraw.
  std::string upper = platform::upperCase(name);
  if (upper == fLastFile) return;
  fLastFile = upper;
  fForm->setText(IdCurrentFile, upper);
}

void TFormProgress::SetProgressPercent(int percent) {
  if (percent == fLastPercent) return;
  fLastPercent = percent;
  fForm->setValue(IdProgressBar, percent);
}

void TFormProgress::ShowCounts(const platform::ProgressCounts& c) {
  // put writes a label only when its count has changed, then records the new count. For example,
  // if errors go from 0 to 2 and nothing else changes, only the Errors label is rewritten.
  auto put = [this](int id, int now, int& last) {
    if (now == last) return;
    last = now;
    fForm->setText(id, std::to_string(now));
  };
  platform::ProgressCounts& last = fLastCounts;
  put(IdNumErrors, c.errors, last.errors);
  put(IdNumWarnings, c.warningsReported, last.warningsReported);
  put(IdNumLines, c.lines, last.lines);
  put(IdNumMessMask, c.messagesSuppressed, last.messagesSuppressed);
  put(IdNumMessages, c.messagesReported, last.messagesReported);
  put(IdNumWarnMask, c.warningsSuppressed, last.warningsSuppressed);
}

void TFormProgress::SetProgressColor(OutcomeColour colour) {
  fForm->setGaugeColours(IdProgressBar, ColourOf(colour), colours::black);
}

void TFormProgress::ShowDoneButtons() {
  fForm->setVisible(IdCancel, false);
  fForm->setVisible(IdProgressHelp, true);
  fForm->setVisible(IdProgressOK, true);
  // Focus moves to OK only after it has been made visible; OK carries the default style from the
  // spec.
  fForm->setFocus(IdProgressOK);
}

void TFormProgress::StartQuietTimer() { fForm->startTimer(kQuietTimer, kQuietMs); }

}  // namespace brevik
