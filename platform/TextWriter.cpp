/*
 * Turns integers into decimal text and hands gathered text to an attached file. The first failed
 * write is latched, and from then on drain clears each batch without writing it.
 */
#include "platform/TextWriter.h"

namespace platform {

TextWriter& TextWriter::operator<<(unsigned long long value) {
  // 20 digits hold the largest value, 18446744073709551615. Digits fill from the back, so 305
  // stores '5', '0', '3' leftwards.
  char digits[20];
  char* p = digits + sizeof digits;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return *this << std::string_view(p, static_cast<size_t>(digits + sizeof digits - p));
}

TextWriter& TextWriter::operator<<(long long value) {
  if (value >= 0) return *this << static_cast<unsigned long long>(value);
  fText += '-';
  // Negated in unsigned arithmetic: the most negative value has no positive twin.
  return *this << (0ULL - static_cast<unsigned long long>(value));
}

void TextWriter::drain() {
  if (!fFailed && !(fFile->isOpen() && fFile->write(fText))) fFailed = true;
  fText.clear();
}

bool TextWriter::finish() {
  if (fFile) {
    if (!fText.empty()) drain();
    // An unopened file fails the writer even when nothing was left to hand over.
    if (!fFile->isOpen()) fFailed = true;
  }
  return !fFailed;
}

}  // namespace platform
