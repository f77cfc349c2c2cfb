/*
 * Sets up the register-injection page on top of RegisterAccessPage. Traits gives the base page its
 * static columns, saved-column order, row layouts and keywords, and Dialog gives the one-grid
 * form. The page limits each row's trigger to what the register's name-list slots allow, both in
 * the list offered before a Trigger edit and in the correction ApplyTriggerRule makes. It also
 * switches the shared Format list to packet formats for message registers. When SCL is written,
 * Message rows get a generated file-reading process whose seeds come from a random sequence that
 * the constructor seeds from the clock; other rows go to the base page's plain process.
 */
#include "stimulus/workbook/pages/RegisterInjectionPage.h"

#include "platform/Clock.h"
#include "stimulus/shared/Scl.h"
#include "stimulus/workbook/SignalServices.h"

namespace quillet {

using namespace platform::ui;

namespace {

// Name-list slots the injection page asks: registers that take a Demand, a
// PC = and any injection, and the message registers.
constexpr int kDemandSlot = 0, kPcSlot = 1, kRegisterSlot = 2, kMessageSlot = 9;

// The seeds of the message-based processes: 0 to 32767.
constexpr int kSeedLimit = 32767;

}  // namespace

// Built once, on the first call, as a function-local static, so every caller shares one reference
// that lives to the end of the program. Each layouts entry pairs a format string with the order of
// one row's lines. The duplicate and fileMustExist flags hold this page's stricter handling of
// repeated registers and missing files.
const RegisterPageTraits& RegisterInjectionPage::Traits() {
  static const RegisterPageTraits traits{
      .page = PageRegisterInjection,
      .gridId = kGridId,
      .minimumRows = 13,
      .columns = {{"Label", 850, "", false},
                  {"Reg / Var", 900, "", false},
                  {"Trigger", 800, "Demand|PC = |Message", false},
                  {"PC Value", 800, "", true},
                  {"Width", 550, "", true},
                  {"Data Filename", 1600, "...", false},
                  {"Wrap", 650, "No|Yes", false},
                  {"Format", 650, kFormatList, false},
                  {"Comments", 1500, "", false}},
      .fileCol = ColFile,
      .formatCol = ColFormat,
      .commentsCol = ColComments,
      .wrapCol = ColWrap,
      .regVarListSlot = kRegVarInjectionSlot,
      .registerSlot = kRegisterSlot,
      .columnTips = "EMPTY_TIP|EMPTY_TIP|EMPTY_TIP|hex|",
      .sectionTag = "## STIMULUSFILE",
      .savedColumns = {ColLabel, ColRegVar, ColTrigger, ColPcValue, ColWidth, ColFile, ColFormat,
                       ColWrap, ColComments},
      .layouts = {{"v1.10.00",
                   {RowLine::RegVar, RowLine::File, RowLine::Format, RowLine::Wrap,
                    RowLine::TriggerLine}},
                  {"v1.20.50",
                   {RowLine::RegVar, RowLine::ConvertingTrigger, RowLine::PcValue, RowLine::File,
                    RowLine::ConvertingFormat, RowLine::Wrap, RowLine::Comments}},
                  {"v1.30.00",
                   {RowLine::RegVar, RowLine::Trigger, RowLine::PcValue, RowLine::File,
                    RowLine::Format, RowLine::Wrap, RowLine::Comments}},
                  {"v1.40.00",
                   {RowLine::RegVar, RowLine::Trigger, RowLine::PcValue, RowLine::Width,
                    RowLine::File, RowLine::Format, RowLine::Wrap, RowLine::Comments}}},
      .otherTriggerCode = RowMessage,
      .duplicateMessage = " is being used already.",
      .duplicateOnlyFromRegVar = false,
      .duplicateMovesToRegVar = true,
      .duplicateBlocksNewRow = true,
      .fileMustExist = true,
      .keywordPcRegister = "triggerin",
      .keywordPcOther = "triggerin_gpr",
      .keywordDemand = "accessin",
      .defaultComment = "Register Injection",
      .wrapArgument = true,
  };
  return traits;
}

// One grid fills the form, 7 units in from the left and top, and takes the focus when the form
// opens.
FormSpec RegisterInjectionPage::Dialog() {
  FormSpec decl{.title = "Register Injection", .width = 360, .height = 180, .style = 0};
  decl.controls = {{.id = kGridId, .kind = ControlKind::Grid, .rect = {7, 7, 346, 166}}};
  decl.initialFocus = kGridId;
  return decl;
}

// Dialog is passed as a function pointer so that the base page builds the form itself. Seeding
// from the clock, cut down to 32 bits, makes the seeds written into message processes differ from
// run to run.
RegisterInjectionPage::RegisterInjectionPage(WorkbookShell& shell)
    : RegisterAccessPage(shell, &Dialog, Traits()) {
  // The page's sequence of seeds starts from the time of its making.
  shell.ui().services().random().seed(static_cast<uint32_t>(platform::now()));
}

// Corrects a row's trigger against what the register allows. Demand needs slot 0, Message needs
// slot 9, and PC = needs slot 1, a variable, or a name outside slot 2. Example: take a register in
// slots 0, 2 and 9 with trigger PC =. Step one sets Message, step two is skipped, and step three,
// still testing PC =, sets Demand, so Demand wins. An allowed trigger is left unchanged.
void RegisterInjectionPage::ApplyTriggerRule(int row, const std::string& name,
                                             const std::string& trigger) {
  const bool s0 = InSlot(name, kDemandSlot), s1 = InSlot(name, kPcSlot);
  const bool s2 = InSlot(name, kRegisterSlot), s9 = InSlot(name, kMessageSlot);
  const bool v = IsVariable(name);
  const bool demand = trigger == kTriggerDemand, pc = trigger == kTriggerPc;
  const bool message = trigger == kTriggerMessage;
  // Every step tests the trigger given; a later step overwrites an earlier one.
  if (s9 && ((!s0 && demand) || (!s1 && pc))) {
    SetTrigger(row, kTriggerMessage, RowMessage);
    // The Format list belongs to the whole column, so it is reset on each trigger change;
    // BeforeOtherEdit sets it again from the row's own register before a Format edit.
    grid().setColumnList(ColFormat, kPacketFormatList);
    setCell(row, ColFormat, "Pkt");
  }
  if ((s1 || v || !s2) && ((!s0 && demand) || (!s9 && message))) {
    SetTrigger(row, kTriggerPc, RowPc);
    grid().setColumnList(ColFormat, kFormatList);
  }
  if (s0 && ((!s1 && pc) || (!s9 && message))) {
    SetTrigger(row, kTriggerDemand, RowDemand);
    grid().setColumnList(ColFormat, kFormatList);
  }
}

// Offers only the triggers that pass the same slot tests as ApplyTriggerRule, each entry followed
// by '|'. Example: a register in slots 0, 2 and 9 that is not a variable gets Demand|Message|. A
// name in no slot at all gets PC = | alone.
void RegisterInjectionPage::BeforeTriggerEdit(int, const std::string& name) {
  std::string list;
  if (InSlot(name, kDemandSlot)) list += "Demand|";
  if (InSlot(name, kPcSlot) || IsVariable(name) || !InSlot(name, kRegisterSlot)) list += "PC = |";
  if (InSlot(name, kMessageSlot)) list += "Message|";
  grid().setColumnList(ColTrigger, list);
}

// Only the Format column is handled here. Because one list serves the whole column, it is chosen
// from the edited row's register just before the edit: packet formats for a message register, the
// plain list otherwise.
void RegisterInjectionPage::BeforeOtherEdit(GridEvent& e) {
  if (e.col != ColFormat) return;
  grid().setColumnList(ColFormat, InSlot(cell(e.row, ColRegVar), kMessageSlot) ? kPacketFormatList
                                                                               : kFormatList);
}

// Only Message rows get the generated packet process; every other row goes whole to the base
// page's plain process.
void RegisterInjectionPage::WriteRowScl(platform::TextWriter& out, int level, const SclRow& row) {
  if (row.trigger == kTriggerMessage)
    WriteMessageInjectionProcess(out, level, row.label, row.reg, row.file, row.wrap, row.comment);
  else
    WritePlainProcess(out, level, row);
}

// Every variable name ends in the register name, so processes for different registers do not
// clash. The written process reads the file line by line and skips empty and // lines. A wait line
// waits a time, a rand line waits a random time between its bounds, and any other line goes to
// packetin. The first data line at the start, or after a wait, begins a new packet; later lines
// are appended, each followed by a wait on the register's packet_done signal.
void RegisterInjectionPage::WriteMessageInjectionProcess(platform::TextWriter& out, int level,
                                                         const std::string& label,
                                                         const std::string& reg,
                                                         const std::string& file,
                                                         const std::string& wrap,
                                                         const std::string& comment) {
  Random& random = shell().ui().services().random();
  // Two draws per call, so each message process gets its own pair of seeds and later processes
  // continue the same sequence.
  const int n1 = random.range(0, kSeedLimit);
  const int n2 = random.range(0, kSeedLimit);
  const std::string q = "\"";
  const std::string& r = reg;
  const auto line = [&out, level](int depth, const std::string& text) {
    scl::SclLine(out, level + depth, text);
  };
  // An empty row comment is replaced by the page's message-based default.
  scl::SclComment(out, level, comment.empty() ? "Register Injection (message-based)" : comment);
  scl::SclProcessHead(out, level, label);
  // The blank runs line the colons up under "variable ".
  line(1, "file     data_file_" + r + "  : text;");
  line(1, "variable pkt_line_" + r + "   : line;");
  line(1, "variable status_" + r + "     : file_open_status;");
  line(1, "variable read_ok_" + r + "    : boolean;");
  line(1, "variable wait_time_" + r + "  : time;");
  line(1, "variable rand_lower_" + r + ",");
  line(1, "         rand_upper_" + r + " : integer;");
  line(1, "variable rand_unit_" + r + "  : string;");
  line(1, "variable rand_time_" + r + "  : time;");
  line(1, "variable rand_seed1_" + r + " : integer := " + std::to_string(n1) + ";");
  line(1, "variable rand_seed2_" + r + " : integer := " + std::to_string(n2) + ";");
  line(1, "variable packet_" + r + "     : string;");
  line(1, "variable dummy_" + r + "      : integer;");
  line(1, "variable new_packet_" + r + " : boolean := true;");
  scl::SclProcessBegin(out, level);
  line(1, "file_open(status_" + r + ", data_file_" + r + ", " + q + file + q + ", read_mode);");
  line(1, "if status_" + r + " == open_ok then");
  line(2, "while endfile(data_file_" + r + ") == false loop");
  line(3, "readline(data_file_" + r + ", pkt_line_" + r + ");");
  line(3, "// skip empty line and comment line");
  line(3, "if match(pkt_line_" + r + ", " + q + q + ") == true then // do nothing");
  line(3, "elsif match(pkt_line_" + r + ", " + q + "//" + q + ") == true then // do nothing");
  line(3, "else");
  line(4, "if match(pkt_line_" + r + ", " + q + "wait " + q + ") == true then");
  line(5, "read(pkt_line_" + r + ", dummy_" + r + "); // to consume 'wait' command");
  line(5, "read(pkt_line_" + r + ", wait_time_" + r + ");");
  line(5, "wait for wait_time_" + r + ";");
  line(5, "new_packet_" + r + " := true;");
  line(4, "elsif match(pkt_line_" + r + ", " + q + "rand " + q + ") == true then");
  line(5, "read(pkt_line_" + r + ", dummy_" + r + "); // to consume 'rand' command");
  line(5, "read(pkt_line_" + r + ", rand_lower_" + r + ");");
  line(5, "read(pkt_line_" + r + ", rand_upper_" + r + ");");
  line(5, "read(pkt_line_" + r + ", rand_unit_" + r + ");");
  line(5, "random_time(rand_lower_" + r + ", rand_upper_" + r + ", rand_unit_" + r + ",");
  line(5, "            rand_seed1_" + r + ", rand_seed2_" + r + ", rand_time_" + r + ");");
  line(5, "wait for rand_time_" + r + ";");
  line(5, "new_packet_" + r + " := true;");
  line(4, "else");
  line(5, "if new_packet_" + r + " == true then");
  line(6, "packetin(pkt_line_" + r + ", " + r + ", false); // new packet");
  line(6, "wait until " + r + "_packet_done;");
  line(6, "new_packet_" + r + " := false;");
  line(5, "else");
  line(6, "packetin(pkt_line_" + r + ", " + r + ", true); // append to previous");
  line(6, "wait until " + r + "_packet_done;");
  line(5, "end if;");
  line(4, "end if;");
  line(3, "end if;");
  line(2, "end loop;");
  line(1, "end if;");
  line(1, "file_close(data_file_" + r + ");");
  // Only a Wrap of No adds the endless wait that stops the process after one pass through the
  // file.
  if (wrap == "No") scl::SclWaitForever(out, level + 1);
  scl::SclProcessEnd(out, level, label);
}

}  // namespace quillet
