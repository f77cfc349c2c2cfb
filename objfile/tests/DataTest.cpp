/*
 * Checks Data, a byte buffer, covering its printed form, construction, deep copying and appending.
 * print writes hex in groups of four bytes, eight groups per line, and an empty buffer prints just
 * a newline. A size of 0 always leaves a null bytes pointer.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "objfile/Data.h"

namespace {

std::string printed(const Data& d) {
  std::ostringstream os;
  d.print(os);
  return os.str();
}

Data counting(uint32_t n) {
  Data d(n);
  for (uint32_t i = 0; i < n; ++i) d.bytes()[i] = static_cast<uint8_t>(i);
  return d;
}

TEST(Data, PrintLayout) {
  EXPECT_EQ(printed(Data()), "\n");
  const char five[] = {0x0a, 0x1b, static_cast<char>(0xff), 0x00, 0x05};
  EXPECT_EQ(printed(Data(5, five)), "0a1bff00 05\n");
  std::string line32 =
      "00010203 04050607 08090a0b 0c0d0e0f 10111213 14151617 18191a1b 1c1d1e1f";
  EXPECT_EQ(printed(counting(32)), line32 + "\n");
  // With 33 bytes the first line keeps a trailing space before its newline, and byte 0x20 goes
  // alone on the next line.
  EXPECT_EQ(printed(counting(33)), line32 + " \n20\n");
}

TEST(Data, ConstructionCopyAndAssignment) {
  Data zeros(5);
  ASSERT_EQ(zeros.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(zeros.bytes()[i], 0);
  EXPECT_EQ(Data(0).bytes(), nullptr);
  EXPECT_EQ(Data(0, nullptr).bytes(), nullptr);  // the source is never read for 0

  Data a = counting(3);
  Data b(a);
  EXPECT_NE(a.bytes(), b.bytes());  // deep copy
  b.bytes()[0] = 9;
  EXPECT_EQ(a.bytes()[0], 0);

  Data empty;
  Data c(empty);
  EXPECT_EQ(c.bytes(), nullptr);
  c = a;
  EXPECT_EQ(c.size(), 3u);
  const uint8_t* before = c.bytes();
  Data& self = c;
  // Self-assignment keeps the same buffer and size.
  c = self;
  EXPECT_EQ(c.bytes(), before);
  EXPECT_EQ(c.size(), 3u);
  c = empty;
  EXPECT_EQ(c.size(), 0u);
  EXPECT_EQ(c.bytes(), nullptr);
}

TEST(Data, Append) {
  Data a = counting(3);
  const uint8_t* before = a.bytes();
  a.append(Data());
  EXPECT_EQ(a.bytes(), before);
  EXPECT_EQ(a.size(), 3u);

  // The result must be the three source bytes twice, even though source and target are one object.
  a.append(a);  // onto itself: the three bytes twice
  ASSERT_EQ(a.size(), 6u);
  const uint8_t want[] = {0, 1, 2, 0, 1, 2};
  EXPECT_EQ(0, memcmp(a.bytes(), want, 6));

  Data e;
  e.append(counting(2));
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e.bytes()[1], 1);
}

}  // namespace
