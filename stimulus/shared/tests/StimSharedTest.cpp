// The storage stream header and text lines that both components share.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string_view>

#include "platform/com/MemoryStorage.h"
#include "platform/com/tests/ComAudit.h"
#include "stimulus/shared/StimComponents.h"
#include "stimulus/shared/StorageStreamHeader.h"
#include "stimulus/shared/TextLines.h"

namespace {

using com::ComPtr;

std::vector<uint8_t> header(int32_t version, int32_t length) {
  StorageStreamHeader h;
  h.filler = 0xDEADBEEF;
  h.version = version;
  h.length = length;
  std::vector<uint8_t> b(kStorageStreamHeaderSize);
  EncodeStreamHeader(h, b.data());
  return b;
}

std::vector<uint8_t> withPayload(std::vector<uint8_t> b, const std::string& payload) {
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

class StreamHeader : public com::MemoryStorageTest {
 protected:
  HRESULT load(const std::vector<uint8_t>& bytes, size_t capacity, StorageStreamHeader& h,
               std::string& payload) {
    fStorage->setStreamBytes("S", bytes);
    ComPtr<IStream> s;
    HRESULT hr = fStorage->OpenStream(u"S", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put());
    if (FAILED(hr)) return hr;
    return ReadStorageStream(s.get(), kQuilletStreamVersion, capacity, h, payload);
  }
};

TEST_F(StreamHeader, WritesTwelveLittleEndianBytesThenThePayload) {
  ComPtr<IStream> s;
  ASSERT_EQ(S_OK, fStorage->CreateStream(u"QuilletStream", STGM_CREATE | STGM_WRITE, 0, 0, s.put()));
  ASSERT_EQ(S_OK, WriteStorageStream(s.get(), kQuilletStreamVersion, "C:\\w\\a.sbs"));
  s.reset();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(fStorage->streamBytes("QuilletStream", bytes));
  ASSERT_EQ(12u + 10u, bytes.size());
  const uint8_t expected[8] = {0xE8, 0xFD, 0x00, 0x00, 10, 0, 0, 0};  // 65000, 10
  EXPECT_EQ(0, memcmp(expected, bytes.data() + 4, 8));
  EXPECT_EQ("C:\\w\\a.sbs", std::string(bytes.begin() + 12, bytes.end()));
}

// Lengths around the window of what is there and what the buffer takes: a load
// that would run past either is refused and reads nothing.
TEST_F(StreamHeader, LengthIsCheckedAgainstTheStreamAndTheBuffer) {
  const std::string payload = "C:\\proj\\w.sbs";  // 13 bytes
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t capacity;
    HRESULT result;
    std::string payload;
  } cases[] = {
      {"exact", withPayload(header(65000, 13), payload), 260, S_OK, payload},
      {"shorter than the stream", withPayload(header(65000, 12), payload), 260, S_OK,
       payload.substr(0, 12)},
      {"one past the stream", withPayload(header(65000, 14), payload), 260, STG_E_READFAULT, ""},
      {"far past the stream", withPayload(header(65000, 0x7FFFFFFF), payload), SIZE_MAX,
       STG_E_READFAULT, ""},
      {"negative", withPayload(header(65000, -1), payload), 260, STG_E_INVALIDHEADER, ""},
      {"most negative", withPayload(header(65000, INT32_MIN), payload), SIZE_MAX,
       STG_E_INVALIDHEADER, ""},
      {"buffer exactly", withPayload(header(65000, 13), payload), 13, S_OK, payload},
      {"one past the buffer", withPayload(header(65000, 13), payload), 12, STG_E_INVALIDHEADER, ""},
      {"other component's version", withPayload(header(62000, 13), payload), 260, S_OK, payload},
      {"lowest version", withPayload(header(60001, 13), payload), 260, S_OK, payload},
      {"foreign version below", withPayload(header(60000, 13), payload), 260, S_OK, ""},
      {"foreign version above", withPayload(header(70000, -5), payload), 260, S_OK, ""},
      {"empty stream", {}, 260, S_OK, ""},
      {"header cut short", std::vector<uint8_t>(7, 0), 260, STG_E_READFAULT, ""},
      {"header only, length 0", header(62000, 0), 260, S_OK, ""},
  };
  for (const auto& c : cases) {
    StorageStreamHeader h;
    std::string got = "stale";
    EXPECT_EQ(c.result, load(c.bytes, c.capacity, h, got)) << c.what;
    EXPECT_EQ(c.payload, got) << c.what;
  }
  StorageStreamHeader h;
  std::string got;
  ASSERT_EQ(S_OK, load({}, 260, h, got));
  EXPECT_EQ(kQuilletStreamVersion, h.version);
  EXPECT_EQ(0, h.length);
}

TEST_F(StreamHeader, FailedWriteIsReported) {
  fStorage->setFaults({.write = true});
  ComPtr<IStream> s;
  ASSERT_EQ(S_OK, fStorage->CreateStream(u"Ravelin", STGM_CREATE | STGM_WRITE, 0, 0, s.put()));
  EXPECT_EQ(STG_E_WRITEFAULT, WriteStorageStream(s.get(), kRavelinStreamVersion, "text"));
  s.reset();
  EXPECT_TRUE(FAILED(fStorage->Commit(0)));
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(fStorage->streamBytes("Ravelin", bytes));
}

TEST(TextLines, StripsTheLineEndAndStopsAtTheEnd) {
  TextLineReader in("## Stimulus Control File: Do not edit!!\r\nsecond\n\n\r\nlast");
  std::string line;
  ASSERT_TRUE(ReadTextLine(in, line));
  EXPECT_EQ("## Stimulus Control File: Do not edit!!", line);
  ASSERT_TRUE(ReadTextLine(in, line));
  EXPECT_EQ("second", line);
  ASSERT_TRUE(ReadNonEmptyLine(in, line));
  EXPECT_EQ("last", line);
  EXPECT_FALSE(ReadTextLine(in, line));
  EXPECT_EQ("", line);
  TextLineReader blank("\n\r\n");
  EXPECT_FALSE(ReadNonEmptyLine(blank, line));
}

// The reader of a text in memory gives the lines std::getline gives, less a CR
// at their end.
TEST(TextLines, ReaderInMemoryReadsAsTheStreamReader) {
  using namespace std::string_view_literals;
  const std::string_view kTexts[] = {
      ""sv, "\n"sv, "a"sv, "a\n"sv, "a\r\n"sv, "a\r\nb"sv, "\r"sv, "\r\r\n"sv, "a\rb\n\n\r\nlast"sv, "x\n\n"sv,
      "nul\0inside\nz"sv,
  };
  for (std::string_view text : kTexts) {
    std::istringstream in{std::string(text)};
    TextLineReader reader(text);
    std::string expected, got;
    std::string_view view;
    bool more = true;
    while (more) {
      expected.clear();
      more = bool(std::getline(in, expected));
      if (!expected.empty() && expected.back() == '\r') expected.pop_back();
      TextLineReader copy = reader;
      EXPECT_EQ(more, reader.next(got)) << text;
      EXPECT_EQ(expected, got) << text;
      EXPECT_EQ(more, copy.next(view)) << text;
      if (more) {
        EXPECT_EQ(expected, view) << text;
      }
    }
  }
}

TEST(StimInterfaces, IdentitiesAreTheComponentsOwn) {
  EXPECT_EQ("{65463AB4-0D56-11D7-B63C-0050DA647FA2}", com::formatGuid(IStimCtrl::iid));
  EXPECT_EQ("{405B2D7A-6544-4D42-85DB-0D128009656F}", com::formatGuid(CLSID_QuilletDlg));
  EXPECT_EQ("{3E01E3D0-0D51-11D7-B63C-0050DA647FA2}", com::formatGuid(LIBID_RAVELINLib));
}

}  // namespace
