// A workbook fixture with the component's module loaded, as the environment
// loads it: what the workbook writes carries the module's version. For the test
// programs built with QUILLET_MODULE, the module's path.
#pragma once

#include <gtest/gtest.h>

#include <new>

#include "platform/com/InprocServer.h"

namespace quillet::test {

template <class Fixture>
class WithModule : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_EQ(S_OK, fModule.load(QUILLET_MODULE));
  }
  void TearDown() override {
    Fixture::TearDown();
    // Unloaded here, once the component is gone.
    fModule.~ComponentModule();
    new (&fModule) com::ComponentModule;
  }
  com::ComponentModule fModule;
};

}  // namespace quillet::test
