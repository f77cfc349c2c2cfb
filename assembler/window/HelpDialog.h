// The help dialog (seven pages under tabs) and the About box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace brevik {

enum HelpId { IdTabSet = 10, IdHelpOK, IdAbout, IdHelpLogo, IdPageText = 20 };
enum AboutId { IdProduct = 10, IdVersion, IdMaker, IdNotice, IdAboutOK, IdProgramIcon };

// Page names in tab order; the last is the FAQ page.
extern const std::vector<std::string> kHelpPageNames;
constexpr int kFaqPage = 6;

class TFormAbout {
 public:
  TFormAbout(platform::ui::Ui& ui, const std::string& logoFile);
  platform::ui::Form& form() { return *fForm; }
  void ShowModal();

 private:
  std::unique_ptr<platform::ui::Form> fForm;
};

class TFormHelpDlg {
 public:
  TFormHelpDlg(platform::ui::Ui& ui, TFormAbout& about, const std::string& logoFile);
  platform::ui::Form& form() { return *fForm; }
  // Shows the dialog modally; `page` >= 0 selects that page first.
  void ShowModal(int page = -1);
  int CurrentPage() const { return fForm->selection(IdTabSet); }
  const std::string& PageText(int page) const { return fPageTexts.at(size_t(page)); }

 private:
  std::unique_ptr<platform::ui::Form> fForm;
  std::vector<std::unique_ptr<platform::ui::Form>> fPages;
  std::vector<std::string> fPageTexts;
  TFormAbout& fAbout;
};

}  // namespace brevik
