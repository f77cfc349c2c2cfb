// The per-line front end through brevikwin: reading, substitution, splitting and the
// statement checks that follow it, each as a small source with its whole error file
// and the listing lines that show the outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

struct FrontEndCase {
  const char* Name;
  std::vector<std::string> Options;
  const char* Source;
  const char* Errors;                 // the whole error file
  std::vector<std::string> Listed;    // lines the listing holds, in this order
};

void PrintTo(const FrontEndCase& c, std::ostream* os) { *os << c.Name; }

class FrontEnd : public ::testing::TestWithParam<FrontEndCase> {};

TEST_P(FrontEnd, ErrorsAndListing) {
  const FrontEndCase& c = GetParam();
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"), c.Source);
  std::vector<std::string> args = c.Options;
  args.push_back("./t.asm");
  testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  EXPECT_EQ(testkit::readFile(dir.file("t.ERR")), c.Errors);
  const std::string listing = testkit::readFile(dir.file("t.LST"));
  size_t at = 0;
  for (const std::string& line : c.Listed) {
    size_t found = listing.find(line + "\r\n", at);
    EXPECT_NE(found, std::string::npos) << "listing line missing or out of order: " << line;
    if (found != std::string::npos) at = found + line.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FrontEnd,
    ::testing::Values(
        // Configuration and ID words interrupted by code, whatever the directive's case.
        FrontEndCase{"ConfigAndIdlocsContiguity",
                     {"/o"},
                     "\tprocessor KM310\n\t__CONFIG 0x3FFF\ns1\tcode\n\tnop\n\t__config 0x3FFF\n"
                     "\t__IDLOCS 0x1234\ns2\tcode\n\tNOP\n\t__idlocs 0x1234\n\t__FUSES 0x3FFF\n"
                     "\tend\n",
                     "Error[163]   ./T.ASM 5 : __CONFIG directives must be contiguous\r\n"
                     "Error[154]   ./T.ASM 5 : Each object file section must be contiguous "
                     "(section .config)\r\n"
                     "Error[164]   ./T.ASM 9 : __IDLOC directives must be contiguous\r\n"
                     "Error[154]   ./T.ASM 9 : Each object file section must be contiguous "
                     "(section .idlocs)\r\n"
                     "Error[163]   ./T.ASM 10 : __CONFIG directives must be contiguous\r\n"
                     "Error[154]   ./T.ASM 10 : Each object file section must be contiguous "
                     "(section .config)\r\n",
                     {}},
        // Inside a false IF only the conditional keywords act, with any prefix and case;
        // assignment operators after the ELSE.
        FrontEndCase{"ConditionalKeywordsWhileSkipping",
                     {"/x"},
                     "\tprocessor KM310\nx\tset 1\n\tif 0\n\t  .IF 1\n\t  nop\n\t  #Else\n"
                     "\t  nop\n\t  .Fi\n\t  frob\n\t  #ifndef x\n\t  .endif\n\t.else\n"
                     "x\t+= 3\nx\t<<=1\nx\t--\ny\t=x\n\tifdef y\nz\tequ y\n\tendIF\n"
                     "\tendIF\n\tend\n",
                     "",
                     {"  00000004            00013 x       += 3",
                      "  00000008            00014 x       <<=1",
                      "  00000007            00015 x       --",
                      "  00000007            00016 y       =x",
                      "  00000007            00018 z       equ y"}}));

}  // namespace
