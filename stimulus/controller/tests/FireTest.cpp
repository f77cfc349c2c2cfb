// Firing rows: the exact SCL handed to the simulator for each kind of row.
#include "stimulus/controller/AsyncStimulus.h"
#include "stimulus/controller/PacketFile.h"
#include "stimulus/controller/tests/RavelinTestKit.h"

namespace ravelin::testing {
namespace {

// Lines joined with the SCL line end.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  // Every line gets "\r\n", the last one included. An empty string therefore adds a bare "\r\n",
  // as at the end of the expected message texts.
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

// The counter value in a variable name "..._md_<n>" or "..._mf_<n>".
int CounterIn(const std::string& text, const std::string& tag) {
  const size_t at = text.find(tag);
  // Returns -1 without the tag. stoi reads only the digits after the tag, so "..._md_7 : string"
  // gives 7.
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + tag.size()));
}

TEST_F(RavelinTest, FiringAPulseRowSendsItsTestbench) {
  fHost->device->name = "DEV1";
  Destroy();
  // The dialog is rebuilt so it reads the renamed device; the testbench header then carries its
  // lowercase form "dev1".
  Create();
  EnterPinRow(1, "RB0", "Pulse High");
  ASSERT_TRUE(user().editCell(1, ColWidth, "5"));
  auto u = user();
  u.mouseDown(1, ColFire);
  // The Fire cell is painted pushed between press and release, before anything is sent.
  EXPECT_TRUE(u.paint(1, ColFire).pushed);
  u.mouseUp(1, ColFire);
  ASSERT_EQ(1u, fStim->appended.size());
  EXPECT_EQ(Lines({"testbench for \"dev1\" is", "begin", "process is", "begin",
                   "report \"Asynchronous Stimulus Pulse High RB0 fired.\";", "if RB0 == '0' then", "RB0 <= '1';",
                   "wait for 5 ic;", "RB0 <= '0';", "end if;", "wait;", "end process;", "end testbench;"}),
            fStim->appended[0]);
  // A release elsewhere after a press fires nothing.
  u.mouseDown(1, ColFire);
  // The release lands on row 2, not on the pressed cell, so no second testbench is appended.
  u.mouseUp(2, ColFire);
  EXPECT_EQ(1u, fStim->appended.size());
}

TEST_F(RavelinTest, PinActionTexts) {
  struct Case {
    RowCells row;
    std::string body;
  } cases[] = {
      {{"RB1", "Set Low", "", "", ""}, Lines({"report \"Asynchronous Stimulus Set Low RB1 fired.\";", "RB1 <= '0';"})},
      {{"RB1", "Set High", "", "", "go"}, Lines({"report \"Asynchronous Stimulus RB1: go fired.\";", "RB1 <= '1';"})},
      {{"RB1", "Toggle", "", "", "say \"hi\""},
       Lines({"report \"Asynchronous Stimulus RB1: say \"\"hi\"\" fired.\";", "RB1 <= not RB1;"})},
      {{"RB2", "Pulse Low", "5", "us", ""},
       Lines({"report \"Asynchronous Stimulus Pulse Low RB2 fired.\";", "if RB2 == '1' then", "RB2 <= '0';",
              "wait for 5 us;", "RB2 <= '1';", "end if;"})},
  };
  for (const Case& c : cases) {
    std::string text;
    WritePinActionProcess(text, c.row);
    EXPECT_EQ(Lines({"process is", "begin"}) + c.body + Lines({"wait;", "end process;"}), text) << c.row.action;
  }
  // The device name is lowercased with its "-" and space kept, and an empty body gives just begin
  // and end.
  EXPECT_EQ(Lines({"testbench for \"dev-a x\" is", "begin", "end testbench;"}), AsyncTestbench("DEV-A X", ""));
}

TEST_F(RavelinTest, DirectMessagesCountAcrossRows) {
  std::string first, second, none;
  WriteDirectMessageProcess(first, "TXREG", "\"a string\"");
  // The counter carries over from earlier calls, so the test reads its value rather than assuming
  // a start.
  const int n = CounterIn(first, "_md_");
  EXPECT_EQ(Lines({"process is", ("variable packet_TXREG_async__md_" + std::to_string(n) +
                                  " : string := \"\"\"a string\"\"\";").c_str(),
                   "begin", ("packetin(packet_TXREG_async__md_" + std::to_string(n) + ", TXREG, false); // new packet").c_str(),
                   "report \"Asynchronous Stimulus to TXREG fired : \"\"a string\"\"\";", "wait;", "end process;", ""}),
            first);
  WriteDirectMessageProcess(second, "ADRES", "1FF 8E");
  // The next message takes the next counter value, n + 1, even though it names another register.
  EXPECT_EQ(n + 1, CounterIn(second, "_md_"));
  WriteDirectMessageProcess(none, "ADRES", kDirectPlaceholder);
  // The placeholder text writes nothing at all.
  EXPECT_EQ("", none);
}

// A, B, an empty line and C, fired four times; then a file whose last packet
// is followed by a separator, where the end of the file comes first.
TEST_F(RavelinTest, PacketFilesSendOnePacketPerFiringAndStartOver) {
  // The empty line parts the file into the packets "A B" and "C".
  testkit::writeFile(file("p.txt"), "A\r\nB\r\n\r\nC\r\n");
  auto packets = PacketFile::open(file("p.txt"));
  ASSERT_TRUE(packets);
  std::vector<std::string> sent;
  for (int i = 0; i < 4; ++i) {
    std::string text;
    WriteFileMessageProcess(text, "TXREG", packets.get(), "");
    sent.push_back(text);
  }
  // Each firing takes the next counter value, so firing k uses n + k.
  const int n = CounterIn(sent[0], "_mf_");
  auto expect = [&](int k, std::initializer_list<std::pair<const char*, bool>> lines, const char* report) {
    const std::string v = "packet_TXREG_async__mf_" + std::to_string(n + k);
    std::string t = Lines({"process is"}) + "variable " + v + " : string;\r\n" + Lines({"begin"});
    // The first line of a packet goes as a new packet (false), and each later line of it is
    // appended (true).
    for (const auto& [line, append] : lines)
      t += v + " := \"" + line + "\";\r\npacketin(" + v + ", TXREG, " + (append ? "true); // append packet"
                                                                                 : "false); // new packet") +
           "\r\n";
    // The report joins the packet's lines, each followed by a space, e.g. "A B ".
    t += std::string("report \"Asynchronous Stimulus to TXREG fired : ") + report + "\";\r\n" +
         Lines({"wait;", "end process;", ""});
    EXPECT_EQ(t, sent[static_cast<size_t>(k)]) << "firing " << k + 1;
  };
  expect(0, {{"A", false}, {"B", true}}, "A B ");
  expect(1, {{"C", false}}, "C ");
  // After C the file is at its end, so the third firing starts over with A.
  expect(2, {{"A", false}, {"B", true}}, "A B ");
  expect(3, {{"C", false}}, "C ");

  // Read as A, a separator, B, then the separator "// end" and the file's end.
  testkit::writeFile(file("q.txt"), "A\n\nB\n// end\n");
  auto q = PacketFile::open(file("q.txt"));
  std::string t1, t2, t3;
  WriteFileMessageProcess(t1, "TXREG", q.get(), "");
  WriteFileMessageProcess(t2, "TXREG", q.get(), "");
  WriteFileMessageProcess(t3, "TXREG", q.get(), "file \"q\"");
  // n + 4, because the counter went on from the four firings of p.txt.
  EXPECT_NE(std::string::npos, t1.find("\"A\";\r\npacketin(packet_TXREG_async__mf_" + std::to_string(n + 4) +
                                       ", TXREG, false)"));
  EXPECT_NE(std::string::npos, t2.find("\"B\";\r\npacketin(packet_TXREG_async__mf_" + std::to_string(n + 5) +
                                       ", TXREG, false)"));
  // The end of the file comes first: the file starts over and A goes as an append packet.
  EXPECT_NE(std::string::npos, t3.find("\"A\";\r\npacketin(packet_TXREG_async__mf_" + std::to_string(n + 6) +
                                       ", TXREG, true)"));
  // A non-empty comment replaces the packet text in the report, with its quotes doubled.
  EXPECT_NE(std::string::npos, t3.find("fired : file \"\"q\"\"\";"));
  std::string none;
  // Without a packet file nothing is written.
  WriteFileMessageProcess(none, "TXREG", nullptr, "");
  EXPECT_EQ("", none);
}

// Every line that parts packets: an empty one and those that begin with "//",
// "wait " or "rand "; and lines that only look like one, which are packet data.
TEST_F(RavelinTest, EverySeparatorPartsPackets) {
  // Only lines that start with "//", or with "wait " or "rand " including the space, part packets,
  // besides empty lines; "wait" alone, or a "//" after other text, is data.
  const struct {
    const char* line;
    bool separates;
  } cases[] = {
      {"", true},          {"// a note", true}, {"//", true},      {"wait 10", true},
      {"rand 5 9", true},  {"wait", false},     {"rand", false},   {"waiting", false},
      {"random", false},   {"/ x", false},      {" // x", false},  {"x // y", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.line + "\"");
    // Each case's file is A, the line, then B: a separator leaves A alone as the first packet.
    testkit::writeFile(file("p.txt"), std::string("A\n") + c.line + "\nB\n");
    auto packets = PacketFile::open(file("p.txt"));
    ASSERT_TRUE(packets);
    std::string first;
    WriteFileMessageProcess(first, "TXREG", packets.get(), "");
    const size_t at = first.find("fired : ");
    // Takes the report from "fired : " up to and including its four-character end "\";\r\n".
    const std::string sent = first.substr(at, first.find("\";\r\n", at) + 4 - at);
    EXPECT_EQ(sent, c.separates ? std::string("fired : A \";\r\n")
                                : "fired : A " + std::string(c.line) + " B \";\r\n");
  }
}

TEST_F(RavelinTest, LongPacketLinesComeInPieces) {
  testkit::writeFile(file("long.txt"), std::string(2500, 'x') + "\n");
  auto p = PacketFile::open(file("long.txt"));
  std::string line;
  std::vector<size_t> sizes;
  while (p->readLine(line)) sizes.push_back(line.size());
  EXPECT_EQ((std::vector<size_t>{1024, 1024, 452}), sizes);
}

TEST_F(RavelinTest, ARefusedAppendIsReported) {
  // The fake simulator refuses the append, and FireRow fires the row directly, without the mouse.
  fStim->failAppend = true;
  EnterPinRow(1, "RB0", "Toggle");
  dlg().stimuli().FireRow(1);
  EXPECT_EQ("Failed to send asynchronous stimulus to simulator.", boxes().back());
}

TEST_F(RavelinTest, FileMessageRowsFireFromTheirPacketFile) {
  testkit::writeFile(file("p.txt"), "41 42\n");
  ASSERT_TRUE(user().editCell(1, ColName, "TXREG"));
  ASSERT_TRUE(user().chooseFromList(1, ColAction, "File Message"));
  script().answerFile(file("p.txt"));
  auto u = user();
  ASSERT_TRUE(u.beginEdit(1, ColComment));
  // The cell button opens the file dialog, which the script answers with p.txt.
  u.pressCellButton(1, ColComment);
  EXPECT_EQ(101, dlg().stimuli().RowCode(1));
  // The chosen file stays open for the row, and its Fire cell shows ">".
  EXPECT_EQ(1u, dlg().stimuli().OpenPacketFiles());
  EXPECT_EQ(">", u.paint(1, ColFire).caption);
  u.mouseDown(1, ColFire);
  u.mouseUp(1, ColFire);
  ASSERT_EQ(1u, fStim->appended.size());
  // The file's only line is sent as the packet string.
  EXPECT_NE(std::string::npos, fStim->appended[0].find(":= \"41 42\";"));
  // Deleting the row closes its file; the handle never outlives the row.
  ASSERT_TRUE(u.moveTo(1, ColName));
  form().click(IdDeleteRowButton);
  EXPECT_EQ(0u, dlg().stimuli().OpenPacketFiles());
  EXPECT_EQ(nullptr, dlg().stimuli().RowPacketFile(1));
}

}  // namespace
}  // namespace ravelin::testing
