// The COM core: GUID text, the slot layout of interfaces, reference counting,
// task memory, wide strings, variants and the error-info record.
#include <gtest/gtest.h>

#include "platform/com/ErrorInfo.h"
#include "platform/com/Guid.h"
#include "platform/com/OleString.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
#include "platform/com/tests/ComAudit.h"

namespace {

using com::ComAuditTest;
using com::ComPtr;

TEST(Guid, ParsesAndFormatsTheRegistryText) {
  // The accepted cases cover both letter cases and missing braces. The refused ones cover a
  // missing brace or hyphen, a non-hex digit, a short last group and empty text.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"{405B2D7A-6544-4D42-85DB-0D128009656F}", true},
      {"{405b2d7a-6544-4d42-85db-0d128009656f}", true},
      {"405B2D7A-6544-4D42-85DB-0D128009656F", true},
      {"{405B2D7A-6544-4D42-85DB-0D128009656F", false},
      {"{405B2D7A-6544-4D42-85DB0D128009656F}", false},
      {"{405B2D7A-6544-4D42-85DB-0D128009656G}", false},
      {"{405B2D7A-6544-4D42-85DB-0D128009656}", false},
      {"", false},
  };
  for (const auto& c : cases) {
    GUID g;
    EXPECT_EQ(c.ok, com::parseGuid(c.text, g)) << c.text;
    if (c.ok) {
      // Every accepted spelling formats to the same upper-case, braced text, so formatting
      // normalises case and adds the braces.
      EXPECT_EQ("{405B2D7A-6544-4D42-85DB-0D128009656F}", com::formatGuid(g)) << c.text;
    }
  }
  // com::guid gives the same GUID at compile time. Data1 takes the first 8 digits, Data2 and Data3
  // the next two groups of 4, and Data4 the last 8 bytes in text order, 0x85 first and 0x6F last.
  constexpr GUID q = com::guid("{405B2D7A-6544-4D42-85DB-0D128009656F}");
  EXPECT_EQ(0x405B2D7Au, q.Data1);
  EXPECT_EQ(0x6544, q.Data2);
  EXPECT_EQ(0x4D42, q.Data3);
  EXPECT_EQ(0x85, q.Data4[0]);
  EXPECT_EQ(0x6F, q.Data4[7]);
  // Every digit in every place, written back as read.
  for (const char* text : {"{01234567-89AB-CDEF-FEDC-BA9876543210}", "{00000000-0000-0000-0000-000000000000}",
                           "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"}) {
    // These texts put each hex digit in each position, plus the all-zero and all-one extremes, and
    // each must round-trip exactly.
    GUID g;
    ASSERT_TRUE(com::parseGuid(text, g)) << text;
    EXPECT_EQ(text, com::formatGuid(g));
  }
  // A refused parse must leave the output GUID as it was.
  GUID untouched = q;
  EXPECT_FALSE(com::parseGuid("nonsense", untouched));
  EXPECT_EQ(q, untouched);
}

TEST(HResult, CodesKeepTheirValues) {
  // HRESULTs compare by their 32-bit value. HRESULT_FROM_WIN32 maps the Win32 access-denied code
  // onto E_ACCESSDENIED, and S_FALSE still counts as success.
  EXPECT_EQ(0x800401F1u, static_cast<uint32_t>(CO_E_ALREADYINITIALIZED));
  EXPECT_EQ(0x80070005u, static_cast<uint32_t>(E_ACCESSDENIED));
  EXPECT_EQ(E_ACCESSDENIED, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

// An interface with a few slots and an object implementing it.
struct ITestSlots : IUnknown {
  static constexpr IID iid = com::guid("{F4B471F9-75B7-4361-8A49-C42504801E2D}");
  virtual HRESULT First(int32_t v) = 0;   // 3
  virtual HRESULT Second(int32_t v) = 0;  // 4
  virtual HRESULT Third(int32_t* v) = 0;  // 5
};

class SlotObject final : public com::Object<SlotObject, ITestSlots> {
 public:
  // Each method records a value, so a call through a raw slot can be checked with Third. Second
  // doubles the value and answers S_FALSE, which tells slot 4 from slot 3.
  HRESULT First(int32_t v) override { return fValue = v, S_OK; }
  HRESULT Second(int32_t v) override { return fValue = v * 2, S_FALSE; }
  HRESULT Third(int32_t* v) override { return *v = fValue, S_OK; }

 private:
  int32_t fValue = 0;
};

using SlotFn = HRESULT (*)(void*, int32_t);

// Fixture that adds the object and task-memory audit to these tests.
class ComObjects : public ComAuditTest {};

// Slot n of the table is the n-th virtual function, IUnknown's three first:
// callers that count slots reach the operation they mean.
TEST_F(ComObjects, SlotsAreTheVirtualFunctionsInDeclarationOrder) {
  ComPtr<ITestSlots> obj(new SlotObject);
  // The first word of the object is its virtual table pointer. Indexes 0 to 5 are QueryInterface,
  // AddRef, Release, First, Second and Third.
  void** table = *reinterpret_cast<void***>(obj.get());
  auto addRef = reinterpret_cast<ULONG (*)(void*)>(table[1]);
  auto release = reinterpret_cast<ULONG (*)(void*)>(table[2]);
  // The ComPtr holds one reference, so AddRef through slot 1 answers 2 and Release through slot 2
  // brings it back to 1.
  EXPECT_EQ(2u, addRef(obj.get()));
  EXPECT_EQ(1u, release(obj.get()));
  // Slot 3 with 21 stores 21. Slot 4 with 21 stores 42 and answers S_FALSE.
  EXPECT_EQ(S_OK, reinterpret_cast<SlotFn>(table[3])(obj.get(), 21));
  int32_t v = 0;
  obj->Third(&v);
  EXPECT_EQ(21, v);
  EXPECT_EQ(S_FALSE, reinterpret_cast<SlotFn>(table[4])(obj.get(), 21));
  obj->Third(&v);
  EXPECT_EQ(42, v);
  void* unknown = nullptr;
  auto query = reinterpret_cast<HRESULT (*)(void*, const IID&, void**)>(table[0]);
  EXPECT_EQ(S_OK, query(obj.get(), IUnknown::iid, &unknown));
  // QueryInterface added a reference, and this Release gives it back so the audit finds no object
  // left.
  static_cast<IUnknown*>(unknown)->Release();
}

TEST_F(ComObjects, QueryInterfaceCountsReferencesAndRefusesUnknownInterfaces) {
  // The object starts at count 0. The first QueryInterface into the ComPtr takes ownership at 1,
  // and the object is deleted once unknown and slots both release.
  auto* raw = new SlotObject;
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(S_OK, raw->QueryInterface(IUnknown::iid, unknown.putVoid()));
  EXPECT_EQ(1u, raw->refCount());
  ComPtr<ITestSlots> slots;
  ASSERT_EQ(S_OK, unknown.as(slots));
  EXPECT_EQ(2u, raw->refCount());
  // p starts non-null, so the check proves that a refused query writes nullptr into it.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, raw->QueryInterface(com::guid("{00000000-0000-0000-0000-000000000001}"), &p));
  EXPECT_EQ(nullptr, p);
  // A null out-pointer is refused before any reference is taken.
  EXPECT_EQ(E_POINTER, raw->QueryInterface(IUnknown::iid, nullptr));
  // Releasing slots drops the count from 2 to 1, and unknown's destructor later frees the object.
  slots.reset();
  EXPECT_EQ(1u, raw->refCount());
}

TEST_F(ComObjects, ServerModuleIsLockedWhileItsObjectsLive) {
  com::ServerModule module;
  {
    // Owned inherits the constructor that takes a ServerModule, and each object locks the module
    // for its lifetime.
    class Owned final : public com::Object<Owned, ITestSlots> {
     public:
      using Object::Object;
      HRESULT First(int32_t) override { return S_OK; }
      HRESULT Second(int32_t) override { return S_OK; }
      HRESULT Third(int32_t*) override { return S_OK; }
    };
    ComPtr<ITestSlots> a(new Owned(&module));
    ComPtr<ITestSlots> b(new Owned(&module));
    EXPECT_EQ(2, module.locks());
    EXPECT_FALSE(module.canUnload());
  }
  // Leaving the block released a and b, which deleted both objects and unlocked the module twice.
  EXPECT_TRUE(module.canUnload());
}

class TaskMemory : public ComAuditTest {};

TEST_F(TaskMemory, CountsLiveBlocksAndInjectsFailures) {
  // Counts are compared against before, because other code may already hold blocks.
  long before = com::liveTaskAllocations();
  void* a = CoTaskMemAlloc(10);
  LPOLESTR s = com::taskStringFromUtf8("Stimulus Controller");
  EXPECT_EQ(before + 2, com::liveTaskAllocations());
  // takeTaskString hands back the text, frees the block and sets s to nullptr, so the count drops
  // by one.
  EXPECT_EQ(u"Stimulus Controller", com::takeTaskString(s));
  EXPECT_EQ(nullptr, s);
  CoTaskMemFree(a);
  // Freeing nullptr is allowed and leaves the count alone.
  CoTaskMemFree(nullptr);
  EXPECT_EQ(before, com::liveTaskAllocations());

  // Only one allocation fails. The taskString of "x" gets nullptr, while the empty-string one
  // succeeds and holds just the terminator.
  com::failNextTaskAllocations(1);
  EXPECT_EQ(nullptr, com::taskString(u"x"));
  LPOLESTR t = com::taskString(u"");
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0, t[0]);
  CoTaskMemFree(t);
}

TEST(OleString, ConvertsBetweenUtf8AndUtf16) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"RB0", u"RB0"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"RB0.\xC3\xA9x", u"RB0.\u00E9x"},  // plain text, then a wider character
  };
  // Each pair must convert both ways and through a task string. The cases cover one-, two-, three-
  // and four-byte UTF-8, and the four-byte one becomes a surrogate pair.
  for (const auto& c : cases) {
    EXPECT_EQ(c.utf16, com::toUtf16(c.utf8)) << c.utf8;
    EXPECT_EQ(c.utf8, com::toUtf8(c.utf16)) << c.utf8;
    LPOLESTR task = com::taskStringFromUtf8(c.utf8);
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(c.utf16, com::oleView(task)) << c.utf8;
    CoTaskMemFree(task);
  }
  // Malformed input becomes the replacement character, never a crash or a skip.
  EXPECT_EQ(u"a\uFFFDb", com::toUtf16("a\xFF" "b"));
  EXPECT_EQ(u"\uFFFD", com::toUtf16("\xE2\x82"));          // cut short
  EXPECT_EQ(u"\uFFFD", com::toUtf16("\xC0\xAF"));          // overlong
  // A lone high surrogate is written as the three-byte UTF-8 form of U+FFFD.
  EXPECT_EQ("\xEF\xBF\xBD" "x", com::toUtf8(std::u16string(u"\xD800x")));  // lone surrogate
  // A null wide string has length zero.
  EXPECT_EQ(0u, com::oleLength(nullptr));
}

class Variants : public ComAuditTest {};

TEST_F(Variants, CopyDuplicatesStringsAndClearFreesThem) {
  // a's string is task-allocated and VariantClear below frees it, which keeps the audit balanced.
  VARIANT a;
  a.vt = VT_BSTR;
  a.bstrVal = com::taskString(u"42");
  VARIANT b;
  ASSERT_EQ(S_OK, VariantCopy(&b, &a));
  // Different pointers show the string was duplicated, not shared, so clearing both frees two
  // blocks.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  int32_t v = 0;
  EXPECT_EQ(S_OK, com::variantToInt(b, v));
  EXPECT_EQ(42, v);
  VariantClear(&a);
  VariantClear(&b);
  EXPECT_EQ(VT_EMPTY, a.vt);
  // variantFromInt gives a VT_I4 that reads back unchanged, negatives included.
  EXPECT_EQ(S_OK, com::variantToInt(com::variantFromInt(-7), v));
  EXPECT_EQ(-7, v);
  VARIANT empty;
  // A default VARIANT is VT_EMPTY, which variantToInt refuses.
  EXPECT_EQ(DISP_E_TYPEMISMATCH, com::variantToInt(empty, v));
}

TEST(ErrorInfo, RecordIsTakenOnce) {
  constexpr CLSID source = com::guid("{65463AB3-0D56-11D7-B63C-0050DA647FA2}");
  HRESULT code = MakeHResult(0x85DD0068u);
  // reportError stores a record with source, interface, text and code, and returns the code so
  // that a caller can return it directly.
  EXPECT_EQ(code, com::reportError(source, ITestSlots::iid, u"Stimulus Controller - NO device", code));
  com::ErrorRecord r;
  ASSERT_TRUE(com::takeErrorInfo(r));
  EXPECT_EQ(source, r.source);
  EXPECT_EQ(ITestSlots::iid, r.iid);
  EXPECT_EQ(u"Stimulus Controller - NO device", r.description);
  EXPECT_EQ(code, r.code);
  // The first take removes the record, so a second take finds none.
  EXPECT_FALSE(com::takeErrorInfo(r));
}

}  // namespace
