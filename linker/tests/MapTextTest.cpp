// Map rows as RowText lays them out, against the same layout built by hand.
#include <gtest/gtest.h>

#include <string>

#include "linker/src/LinkerDetail.h"

namespace {

using linker_detail::RowText;

std::string padded(const std::string& text, size_t width, bool right) {
  std::string pad(text.size() < width ? width - text.size() : 0, ' ');
  return right ? pad + text : text + pad;
}

// Fields shorter and longer than their column, pads short and long, and rows
// longer than the row buffer (which then go out in parts).
TEST(RowText, FieldsAsPrintfWouldPadThem) {
  const std::string texts[] = {"", "c95", "exactly ten", std::string(40, 'x'), std::string(300, 'y')};
  const size_t widths[] = {0, 1, 10, 25, 31, 32, 33, 100, 400};
  for (const auto& text : texts)
    for (size_t width : widths)
      for (bool right : {true, false}) {
        std::string out = "head:";
        {
          RowText row(out);
          row.put('[');
          if (right) row.right(text, width);
          else row.left(text, width);
          row.put("]");
          row.hex(0xABCDEF12u, 3);
          row.put('\n');
        }
        EXPECT_EQ(out, "head:[" + padded(text, width, right) + "]0xcdef12\n")
            << text.size() << " in " << width << (right ? " right" : " left");
      }
}

TEST(RowText, HexFieldsOfEveryWidth) {
  std::string out;
  for (int bytes = 1; bytes <= 4; ++bytes) linker_detail::appendHex(out, 0x01A2B3C4u, bytes);
  EXPECT_EQ(out, "0xc40xb3c40xa2b3c40x01a2b3c4");
}

}  // namespace
