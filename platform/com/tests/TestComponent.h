// The small component module built for the tests: one creatable class with one
// interface, a registration script, a type library record and a version block.
#pragma once

#include "platform/com/OleString.h"
#include "platform/com/Unknown.h"

inline constexpr CLSID CLSID_KvTestCounter = com::guid("{50EB4D0D-5556-45EF-87A3-B6B05A492636}");
inline constexpr GUID LIBID_KvTestLib = com::guid("{F4793F8E-67A7-4137-8855-BB003BDCD199}");

struct ITestCounter : IUnknown {
  static constexpr IID iid = com::guid("{1F87485E-B49C-4FFB-AE7D-8DDC837A8A32}");
  virtual HRESULT Add(int32_t amount) = 0;        // 3
  virtual HRESULT Get(int32_t* value) = 0;        // 4
  virtual HRESULT GetName(LPOLESTR* name) = 0;    // 5: task-allocated "Test Counter"
};
