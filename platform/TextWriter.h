// Text made piece by piece with operator<<.
//
// Made without a file, it gathers the text in memory (text(), take()). Made
// onto an OutputFile, it hands the text to the file in large pieces as it
// grows, never holding the whole file; finish() hands over the rest. A failed
// write fails the writer; the file is still committed or discarded by its owner.
#pragma once

#include <string>
#include <string_view>

#include "platform/OutputFile.h"

namespace platform {

class TextWriter {
 public:
  TextWriter() = default;
  // `file` may be unopened: every write then fails.
  explicit TextWriter(OutputFile& file) : fFile(&file) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  TextWriter& operator<<(std::string_view text) {
    fText.append(text);
    if (fFile && fText.size() >= kPiece) drain();
    return *this;
  }
  TextWriter& operator<<(const char* text) { return *this << std::string_view(text); }
  TextWriter& operator<<(const std::string& text) { return *this << std::string_view(text); }
  TextWriter& operator<<(char c) { return *this << std::string_view(&c, 1); }
  // Integers in decimal.
  TextWriter& operator<<(int value) { return *this << static_cast<long long>(value); }
  TextWriter& operator<<(long value) { return *this << static_cast<long long>(value); }
  TextWriter& operator<<(long long value);
  TextWriter& operator<<(unsigned value) { return *this << static_cast<unsigned long long>(value); }
  TextWriter& operator<<(unsigned long value) { return *this << static_cast<unsigned long long>(value); }
  TextWriter& operator<<(unsigned long long value);
  // A byte is a character to one reader and a number to another: say which.
  TextWriter& operator<<(signed char) = delete;
  TextWriter& operator<<(unsigned char) = delete;

  // In memory: the text so far. Onto a file: what is not handed over yet.
  const std::string& text() const { return fText; }
  // The text gathered in memory, moved out; the writer starts empty again.
  std::string take() { return std::move(fText); }

  // Hands what is held to the file; false when any write failed.
  bool finish();
  bool good() const { return !fFailed; }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  void drain();

  std::string fText;
  OutputFile* fFile = nullptr;
  bool fFailed = false;
};

}  // namespace platform
