// Base fixture for tests of COM objects: every object created in the test must
// be gone and every task-allocated block freed when the test ends.
#pragma once

#include <gtest/gtest.h>

#include "platform/com/MemoryStorage.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"

namespace com {

class ComAuditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fObjects = liveObjectCount();
    fBlocks = liveTaskAllocations();
  }
  void TearDown() override {
    EXPECT_EQ(fObjects, liveObjectCount()) << "objects still alive: a reference was not released";
    EXPECT_EQ(fBlocks, liveTaskAllocations()) << "task memory not freed exactly once";
  }

 private:
  long fObjects = 0;
  long fBlocks = 0;
};

// The audit with a fresh memory storage, released before the audit runs.
class MemoryStorageTest : public ComAuditTest {
 protected:
  void SetUp() override {
    ComAuditTest::SetUp();
    fStorage.attach(MemoryStorage::create());
  }
  void TearDown() override {
    fStorage.reset();
    ComAuditTest::TearDown();
  }
  MemoryStorage* storage() { return fStorage.get(); }

  ComPtr<MemoryStorage> fStorage;
};

}  // namespace com
